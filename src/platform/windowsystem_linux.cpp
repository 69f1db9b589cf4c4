#include "platform/windowsystem.h"

#include "platform/desktop.h"

QSize WindowSystem::clientSize(int hwnd)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    return window ? window->clientSize() : QSize();
}
