#include "platform/crashcapture.h"

#include "platform/crashrecordwriter.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int CaughtSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MaxFrames = 128;
// Room for the unwinder and the symbol lookup, also in sanitizer builds with their larger frames.
constexpr size_t AltStackBytes = 128 * 1024;
// An alternate stack set up by someone else (a sanitizer's) is kept from this size on.
constexpr size_t KeptAltStackBytes = 32 * 1024;
constexpr size_t FolderCapacity = 4096;

// The record folder, ending in "/". Two slots, so a new folder is written while the handler may
// still read the old one, then published by the index; -1 means standard error.
char g_folders[2][FolderCapacity];
std::atomic<int> g_folderSlot{-1};
std::atomic<bool> g_installed{false};
// The thread writing the record; 0 while none does.
std::atomic<pid_t> g_writer{0};

pid_t currentTid()
{
    return pid_t(syscall(SYS_gettid));
}

int64_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// "<folder><ms>_<pid><suffix>" into out; false when it does not fit.
bool recordPath(char *out, size_t capacity, const char *folder, int64_t ms, int64_t pid, const char *suffix)
{
    char number[24];
    size_t size = 0;
    auto add = [&](const char *text) {
        for (; *text != '\0'; ++text) {
            if (size + 1 >= capacity)
                return false;
            out[size++] = *text;
        }
        return true;
    };
    auto addNumber = [&](int64_t value) {
        int count = 0;
        char reversed[24];
        do {
            reversed[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (int i = 0; i < count; ++i)
            number[i] = reversed[count - 1 - i];
        number[count] = '\0';
        return add(number);
    };
    const bool fits = add(folder) && addNumber(ms) && add("_") && addNumber(pid) && add(suffix);
    out[size] = '\0';
    return fits;
}

void writeRecord(const CrashRecordWriter::Facts &facts)
{
    void *frames[MaxFrames];
    const int frameCount = backtrace(frames, MaxFrames);

    const int slot = g_folderSlot.load();
    char partPath[FolderCapacity + 64];
    char recordPathText[FolderCapacity + 64];
    if (slot < 0 ||
        !recordPath(partPath, sizeof(partPath), g_folders[slot], facts.timeMs, facts.pid, ".part") ||
        !recordPath(recordPathText, sizeof(recordPathText), g_folders[slot], facts.timeMs, facts.pid,
                    ".rec")) {
        CrashRecordWriter::write(STDERR_FILENO, facts, frames, frameCount);
        return;
    }
    const int fd = open(partPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        CrashRecordWriter::write(STDERR_FILENO, facts, frames, frameCount);
        return;
    }
    const bool written = CrashRecordWriter::write(fd, facts, frames, frameCount);
    const bool synced = fsync(fd) == 0;
    close(fd);
    // Only a whole record becomes ".rec"; a cut one stays ".part" for the next start to set aside.
    if (written && synced)
        rename(partPath, recordPathText);
}

// True when the calling thread is the one to write the record. A second fault on the writing
// thread itself gets false, so it ends the process at once. Any other thread waits here for
// the writer to end the process.
bool claimWriter()
{
    const pid_t self = currentTid();
    pid_t expected = 0;
    if (g_writer.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;
    for (;;)
        pause();
}

[[noreturn]] void endBy(int signal)
{
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    _exit(128 + signal);
}

uint64_t programCounter(const void *context)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
    if (uc == nullptr)
        return 0;
#if defined(__x86_64__)
    return uint64_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return uint64_t(uint32_t(uc->uc_mcontext.gregs[REG_EIP]));
#elif defined(__aarch64__)
    return uint64_t(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

CrashRecordWriter::Facts baseFacts(int signal, const char *kind)
{
    CrashRecordWriter::Facts facts;
    facts.programVersion = CORVID_VERSION;
    facts.timeMs = nowMs();
    facts.pid = getpid();
    facts.tid = currentTid();
    facts.signal = signal;
    facts.kind = kind;
    return facts;
}

void onFatalSignal(int signal, siginfo_t *info, void *context)
{
    if (claimWriter()) {
        CrashRecordWriter::Facts facts = baseFacts(signal, CrashRecordFormat::KindSignal);
        if (info != nullptr) {
            facts.siCode = info->si_code;
            // A positive si_code comes from the kernel and means si_addr holds the fault's
            // address; raised signals carry a sender in that place instead.
            if (info->si_code > 0)
                facts.address = uint64_t(reinterpret_cast<uintptr_t>(info->si_addr));
        }
        facts.pc = programCounter(context);
        writeRecord(facts);
    }
    endBy(signal);
}

void onTerminate()
{
    if (claimWriter()) {
        CrashRecordWriter::Facts facts = baseFacts(SIGABRT, CrashRecordFormat::KindTerminate);
        const std::type_info *type = abi::__cxa_current_exception_type();
        facts.exceptionType = type != nullptr ? type->name() : nullptr;
        writeRecord(facts);
    }
    endBy(SIGABRT);
}

struct AltStack
{
    void *memory = nullptr;
    size_t size = 0;

    ~AltStack()
    {
        if (memory == nullptr)
            return;
        // Whoever replaced the stack meanwhile may already have freed it as its own.
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || current.ss_sp != memory || (current.ss_flags & SS_DISABLE))
            return;
        stack_t disabled{};
        disabled.ss_flags = SS_DISABLE;
        sigaltstack(&disabled, nullptr);
        munmap(memory, size);
    }
};

thread_local AltStack t_altStack;

} // namespace

void CrashCapture::install()
{
    if (g_installed.exchange(true))
        return;
    // The first backtrace loads the unwinder library, which must not happen inside the handler.
    void *frame[1];
    backtrace(frame, 1);

    struct sigaction action
    {
    };
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : CaughtSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
    prepareThread();
}

bool CrashCapture::setRecordFolder(const QString &folder)
{
    if (folder.isEmpty()) {
        g_folderSlot.store(-1);
        return true;
    }
    if (!QDir().mkpath(folder))
        return false;
    QByteArray encoded = QFile::encodeName(folder);
    if (!encoded.endsWith('/'))
        encoded.append('/');
    if (size_t(encoded.size()) >= FolderCapacity - 64)
        return false;
    const int slot = g_folderSlot.load() == 0 ? 1 : 0;
    std::memcpy(g_folders[slot], encoded.constData(), size_t(encoded.size()) + 1);
    g_folderSlot.store(slot);
    return true;
}

void CrashCapture::prepareThread()
{
    if (t_altStack.memory != nullptr)
        return;
    // A stack someone else set up (a sanitizer's) is kept when it is large enough: replacing it
    // would leave its owner freeing ours.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= KeptAltStackBytes)
        return;
    void *memory = mmap(nullptr, AltStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = AltStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, AltStackBytes);
        return;
    }
    t_altStack.memory = memory;
    t_altStack.size = AltStackBytes;
}
