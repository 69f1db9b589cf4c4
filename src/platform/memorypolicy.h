#pragma once

// How the process's allocator keeps memory. Every box thread decodes a capture a second into
// buffers of a megabyte or more; with one allocator arena per thread, each arena keeps its own
// freed buffers, and the resident size of a long run keeps creeping up while the memory in use
// stays flat. A few shared arenas serve the small allocations of every thread, and buffers of a
// capture's size are mapped on their own and given back to the system when freed, so the resident
// size follows the memory in use instead of the highest it has ever been.
namespace MemoryPolicy {
// Captures and the pictures made from them are a megabyte or more; smaller buffers stay in the
// arenas, where mapping each anew would cost more than it saves.
constexpr int kMappedFromBytes = 1 << 20;

// Call once, first thing in main, before any thread starts.
void apply();
} // namespace MemoryPolicy
