#include "runtime/cellaction.h"
#include "runtime/cellactionsequence.h"

#include "device/qdmsoft.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"

#include <algorithm>

namespace {
// A delay is slept in steps of this length; the box's stop is seen between them.
constexpr int kSleepStepMs = 1000;
} // namespace

void CellAction::act() {}

QString CellAction::describe() const
{
    return QStringLiteral("none");
}

void CellAction::sleepAfter()
{
    int left = m_sleepMs;
    while (left > 0 && m_content->isRunning()) {
        const int step = std::min(left, kSleepStepMs);
        ::sleepMs(step); // the member of that name is the pause after the action
        left -= step;
    }
}

CellActionClick::CellActionClick(GameBoxContent *content, const QPoint &point, int sleepMs)
    : CellAction(content, sleepMs), m_point(point)
{}

void CellActionClick::act()
{
    content()->dm()->clickAtPoint(m_point, 1, 30);
}

QString CellActionClick::describe() const
{
    return QStringLiteral("click %1,%2 %3").arg(m_point.x()).arg(m_point.y()).arg(sleepMs());
}

CellActionKey::CellActionKey(GameBoxContent *content, const QString &keyName, int sleepMs)
    : CellAction(content, sleepMs), m_keyName(keyName)
{}

void CellActionKey::act()
{
    content()->dm()->KeyPressChar(m_keyName);
}

QString CellActionKey::describe() const
{
    return QStringLiteral("key %1 %2").arg(m_keyName).arg(sleepMs());
}

int CellActionSequence::runAll() const
{
    for (const std::unique_ptr<CellAction> &action : m_actions) {
        action->act();
        action->sleepAfter();
    }
    return 1;
}

QStringList CellActionSequence::describe() const
{
    QStringList texts;
    for (const std::unique_ptr<CellAction> &action : m_actions)
        texts << action->describe();
    return texts;
}
