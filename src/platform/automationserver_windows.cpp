// Window look-ups, window state and binding.
#include "platform/automationserver.h"

#include "platform/automationplugin.h"
#include "platform/desktop.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <limits>

namespace {
using namespace AutomationPlugin;

// The window states that SetWindowState can set.
struct StateChange
{
    int flag;
    DesktopWindow::State state; // the state afterwards; restore means Normal
    bool keepMaximized;         // a maximised window stays maximised
    bool toFront;               // the window becomes the foreground window
};

const StateChange kStateChanges[] = {
    {1, DesktopWindow::State::Normal, true, true},      // activate: restore, bring to the front
    {2, DesktopWindow::State::Minimized, false, false}, // minimise
    {3, DesktopWindow::State::Maximized, false, true},  // maximise
    {4, DesktopWindow::State::Normal, false, false},    // restore, leave the front window alone
    {5, DesktopWindow::State::Hidden, false, false},    // hide
    {6, DesktopWindow::State::Normal, true, false},     // show what was hidden
};

// Binding modes we accept. The public description may join several of its items by "|" or be empty.
const char *const kDisplayModes[] = {"normal", "dx2", "dx.graphic.opengl"};
const char *const kInputModes[] = {"normal", "windows", "dx"}; // mouse and keypad alike
const char *const kPublicDescriptions[] = {"dx.public.fake.window.min"};
const int kBindModes[] = {0, 6};

template <std::size_t N> bool inTable(const char *const (&table)[N], const QString &value)
{
    for (const char *entry : table)
        if (value == QLatin1String(entry))
            return true;
    return false;
}

bool textMatches(const QString &value, const QString &wanted, int type)
{
    switch (type) {
    case Contains:
        return value.contains(wanted, Qt::CaseInsensitive);
    case Equals:
        return value.compare(wanted, Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

bool numberMatches(qint64 value, const QString &wanted)
{
    bool ok = false;
    const qint64 number = wanted.trimmed().toLongLong(&ok);
    return ok && number != 0 && number == value;
}

bool windowMatches(const DesktopWindow &window, const QString &wanted, int flag, int type)
{
    switch (flag) {
    case ByTitle:
        return textMatches(window.title(), wanted, type);
    case ByClass:
        return textMatches(window.className(), wanted, type);
    case ByProcessName:
        return textMatches(window.exeName(), wanted, type);
    case ByProcessId:
        return numberMatches(window.processId(), wanted);
    case ByOwner:
        return numberMatches(window.owner(), wanted);
    default:
        return false;
    }
}

QList<int> searchWindows(const QString &text1, int flag1, int type1, const QString &text2, int flag2,
                         int type2)
{
    QList<int> handles;
    for (const Desktop::WindowPtr &window : Desktop::instance().windows())
        if (windowMatches(*window, text1, flag1, type1) && windowMatches(*window, text2, flag2, type2))
            handles << window->handle();
    return handles;
}
} // namespace

int AutomationServer::findWindow(const QString &className, const QString &title)
{
    const int handle = Desktop::instance().findWindow(className, title);
    return handle == 0 ? fail(NoSuchWindow) : (succeed(), handle);
}

int AutomationServer::findWindowSuper(const QString &text1, int flag1, int type1, const QString &text2,
                                      int flag2, int type2)
{
    const QList<int> handles = searchWindows(text1, flag1, type1, text2, flag2, type2);
    return handles.isEmpty() ? fail(NoSuchWindow) : (succeed(), handles.first());
}

int AutomationServer::findWindowByProcessId(int processId, const QString &className, const QString &title)
{
    for (const Desktop::WindowPtr &window : Desktop::instance().processWindows(processId)) {
        if (!className.isEmpty() && window->className().compare(className, Qt::CaseInsensitive) != 0)
            continue;
        // Without a title the process's top-level window of the class is meant; with one, any of
        // its windows of that class and title.
        const bool fits = title.isEmpty() ? window->parent() == 0
                                          : window->title().compare(title, Qt::CaseInsensitive) == 0;
        if (fits) {
            succeed();
            return window->handle();
        }
    }
    return fail(NoSuchWindow);
}

QString AutomationServer::enumWindowSuper(const QString &text1, int flag1, int type1, const QString &text2,
                                          int flag2, int type2, int sort)
{
    // The list is always in the order the windows appeared; no other order is asked for.
    Q_UNUSED(sort)
    QStringList handles;
    for (int handle : searchWindows(text1, flag1, type1, text2, flag2, type2))
        handles << QString::number(handle);
    succeed();
    return handles.join(QLatin1Char(','));
}

int AutomationServer::getWindowProcessId(int hwnd)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    if (!window)
        return fail(NoSuchWindow);
    succeed();
    return static_cast<int>(window->processId());
}

QString AutomationServer::getWindowProcessPath(int hwnd)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    if (!window) {
        fail(NoSuchWindow);
        return {};
    }
    succeed();
    return window->exePath();
}

QString AutomationServer::getWindowTitle(int hwnd)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    if (!window) {
        fail(NoSuchWindow);
        return {};
    }
    succeed();
    return window->title();
}

int AutomationServer::getClientRect(int hwnd, int &x1, int &y1, int &x2, int &y2)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    if (!window)
        return fail(NoSuchWindow);
    // Desktop coordinates; the simulated windows have no frame, so the client area starts at the
    // window's position.
    const QPoint position = window->position();
    const QSize size = window->clientSize();
    x1 = position.x();
    y1 = position.y();
    // A window moved to the edge of the integer range must not wrap its far corner around.
    const auto farEdge = [](int start, int length) {
        return int(qMin<qint64>(qint64(start) + length, std::numeric_limits<int>::max()));
    };
    x2 = farEdge(position.x(), size.width());
    y2 = farEdge(position.y(), size.height());
    return succeed();
}

int AutomationServer::setWindowState(int hwnd, int flag)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    if (!window)
        return fail(NoSuchWindow);
    for (const StateChange &change : kStateChanges) {
        if (change.flag != flag)
            continue;
        const DesktopWindow::State now = window->state();
        if (!(change.keepMaximized && now == DesktopWindow::State::Maximized))
            window->setState(change.state);
        if (change.toFront)
            Desktop::instance().setForegroundWindow(hwnd);
        return succeed();
    }
    return fail(BadMode);
}

int AutomationServer::moveWindow(int hwnd, int x, int y)
{
    const Desktop::WindowPtr window = Desktop::instance().window(hwnd);
    if (!window)
        return fail(NoSuchWindow);
    window->setPosition(QPoint(x, y));
    return succeed();
}

int AutomationServer::isBind(int hwnd)
{
    // Whether this instance is bound to that window: each box asks of its own instance.
    return hwnd != 0 && hwnd == m_bound && boundWindow() ? 1 : 0;
}

int AutomationServer::bindWindow(int hwnd, const QString &display, const QString &mouse,
                                 const QString &keypad, const QString &publicDesc, int mode)
{
    if (!Desktop::instance().isWindow(hwnd))
        return fail(NoSuchWindow);
    bool publicOk = true;
    for (const QString &item : publicDesc.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        publicOk = publicOk && inTable(kPublicDescriptions, item.trimmed());
    const bool modeOk = std::find(std::begin(kBindModes), std::end(kBindModes), mode) != std::end(kBindModes);
    if (!inTable(kDisplayModes, display) || !inTable(kInputModes, mouse) || !inTable(kInputModes, keypad) ||
        !publicOk || !modeOk)
        return fail(BadMode);
    m_bound = hwnd;
    m_displayMode = display;
    m_mouseMode = mouse;
    m_keypadMode = keypad;
    m_bindMode = mode;
    return succeed();
}

int AutomationServer::unBindWindow()
{
    if (m_bound == 0)
        return fail(NotBound);
    m_bound = 0;
    return succeed();
}
