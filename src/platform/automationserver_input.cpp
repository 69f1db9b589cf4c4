// Mouse and keyboard input to the bound window.
#include "platform/automationserver.h"

#include "platform/desktopwindow.h"
#include "platform/windowinputevent.h"

namespace {
// Key names we accept, with the name the window receives. Single letters and digits are keys of
// their own and need no entry. Names are matched without regard to case.
struct KeyName
{
    const char *name;
    const char *key;
};

const KeyName kKeyNames[] = {
    {"space", "space"},   {"back", "back"},     {"backspace", "back"}, {"enter", "enter"},
    {"return", "enter"},  {"esc", "esc"},       {"escape", "esc"},     {"tab", "tab"},
    {"shift", "shift"},   {"ctrl", "ctrl"},     {"alt", "alt"},        {"capslock", "capslock"},
    {"home", "home"},     {"end", "end"},       {"pageup", "pageup"},  {"pagedown", "pagedown"},
    {"insert", "insert"}, {"delete", "delete"}, {"del", "delete"},     {"up", "up"},
    {"down", "down"},     {"left", "left"},     {"right", "right"},    {"f1", "f1"},
    {"f2", "f2"},         {"f3", "f3"},         {"f4", "f4"},          {"f5", "f5"},
    {"f6", "f6"},         {"f7", "f7"},         {"f8", "f8"},          {"f9", "f9"},
    {"f10", "f10"},       {"f11", "f11"},       {"f12", "f12"},
};

// Virtual-key codes of the ts key calls. Letters (65-90) and digits (48-57) are their characters.
struct KeyCode
{
    int code;
    const char *key;
};

const KeyCode kKeyCodes[] = {
    {8, "back"},      {9, "tab"},   {13, "enter"}, {16, "shift"},  {17, "ctrl"},     {18, "alt"},
    {20, "capslock"}, {27, "esc"},  {32, "space"}, {33, "pageup"}, {34, "pagedown"}, {35, "end"},
    {36, "home"},     {37, "left"}, {38, "up"},    {39, "right"},  {40, "down"},     {45, "insert"},
    {46, "delete"},   {112, "f1"},  {113, "f2"},   {114, "f3"},    {115, "f4"},      {116, "f5"},
    {117, "f6"},      {118, "f7"},  {119, "f8"},   {120, "f9"},    {121, "f10"},     {122, "f11"},
    {123, "f12"},
};

// How far from the client area's corner the pointer may stand in either direction: beyond any
// screen, and far enough inside the integer range that a relative move never wraps.
constexpr int kPointerLimit = 1 << 24;

int pointerCoordinate(int value)
{
    return qBound(-kPointerLimit, value, kPointerLimit);
}

QString keyForName(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    if (lower.size() == 1 && ((lower.at(0) >= QLatin1Char('a') && lower.at(0) <= QLatin1Char('z')) ||
                              (lower.at(0) >= QLatin1Char('0') && lower.at(0) <= QLatin1Char('9'))))
        return lower;
    for (const KeyName &entry : kKeyNames)
        if (lower == QLatin1String(entry.name))
            return QString::fromLatin1(entry.key);
    return {};
}

QString keyForCode(int code)
{
    if (code >= 'A' && code <= 'Z')
        return QString(QChar(code - 'A' + 'a'));
    if (code >= '0' && code <= '9')
        return QString(QChar(code));
    for (const KeyCode &entry : kKeyCodes)
        if (entry.code == code)
            return QString::fromLatin1(entry.key);
    return {};
}
} // namespace

bool AutomationServer::sendInput(const WindowInputEvent &event)
{
    const std::shared_ptr<DesktopWindow> window = boundWindow();
    if (!window)
        return fail(NotBound);
    if (!window->sendInput(event))
        return fail(NoReceiver);
    return succeed();
}

int AutomationServer::moveTo(int x, int y)
{
    m_cursor = QPoint(pointerCoordinate(x), pointerCoordinate(y));
    return sendInput(WindowInputEvent::mouseMove(m_cursor)) ? 1 : 0;
}

int AutomationServer::moveR(int dx, int dy)
{
    // The pointer and each step are within the limit, so the sum cannot wrap.
    m_cursor = QPoint(pointerCoordinate(m_cursor.x() + pointerCoordinate(dx)),
                      pointerCoordinate(m_cursor.y() + pointerCoordinate(dy)));
    return sendInput(WindowInputEvent::mouseMove(m_cursor)) ? 1 : 0;
}

int AutomationServer::leftClick()
{
    if (!sendInput(WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, m_cursor)))
        return 0;
    return sendInput(WindowInputEvent::buttonUp(WindowInputEvent::Button::Left, m_cursor)) ? 1 : 0;
}

int AutomationServer::leftDoubleClick()
{
    return leftClick() && leftClick() ? 1 : 0;
}

int AutomationServer::leftDown()
{
    return sendInput(WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, m_cursor)) ? 1 : 0;
}

int AutomationServer::leftUp()
{
    return sendInput(WindowInputEvent::buttonUp(WindowInputEvent::Button::Left, m_cursor)) ? 1 : 0;
}

int AutomationServer::rightDown()
{
    return sendInput(WindowInputEvent::buttonDown(WindowInputEvent::Button::Right, m_cursor)) ? 1 : 0;
}

int AutomationServer::rightUp()
{
    return sendInput(WindowInputEvent::buttonUp(WindowInputEvent::Button::Right, m_cursor)) ? 1 : 0;
}

int AutomationServer::wheelDown()
{
    return sendInput(WindowInputEvent::wheel(-1, m_cursor)) ? 1 : 0;
}

int AutomationServer::keyPressChar(const QString &keyName)
{
    const QString key = keyForName(keyName);
    if (key.isEmpty())
        return fail(UnknownKey);
    return sendInput(WindowInputEvent::keyPress(key)) ? 1 : 0;
}

int AutomationServer::keyDownCode(int virtualKey)
{
    const QString key = keyForCode(virtualKey);
    if (key.isEmpty())
        return fail(UnknownKey);
    return sendInput(WindowInputEvent::keyDown(key)) ? 1 : 0;
}

int AutomationServer::keyUpCode(int virtualKey)
{
    const QString key = keyForCode(virtualKey);
    if (key.isEmpty())
        return fail(UnknownKey);
    return sendInput(WindowInputEvent::keyUp(key)) ? 1 : 0;
}

int AutomationServer::keyPressCode(int virtualKey)
{
    const QString key = keyForCode(virtualKey);
    if (key.isEmpty())
        return fail(UnknownKey);
    return sendInput(WindowInputEvent::keyPress(key)) ? 1 : 0;
}
