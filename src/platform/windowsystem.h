#pragma once

#include <QSize>

// What the window system tells the program about another program's window, by its handle, where
// the program asks it directly rather than through the automation plug-in. On Linux the windows
// are those of the simulated desktop.
namespace WindowSystem {
// The size of the window's client area; an invalid size when there is no such window (a handle
// of 0, or a window that has closed).
QSize clientSize(int hwnd);
} // namespace WindowSystem
