#include "runtime/hookaction.h"

#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"

namespace {
constexpr int kTypingFailed = -1;
} // namespace

bool HookAction::isHookScene()
{
    return m_content->properties()->changeAcctFlag() == ChangeAcctSwitching;
}

GameAcct *HookAction::switchingTo(int clientType) const
{
    GameAcct *next = m_content->nextAcct();
    if (!next || m_content->properties()->changeAcctFlag() != ChangeAcctSwitching)
        return nullptr;
    return next->settingInt(QStringLiteral("GameClientType")) == clientType ? next : nullptr;
}

bool HookAction::typeText(const QString &text)
{
    if (m_content->emitInputText(text) != kTypingFailed)
        return true;
    m_content->emitFixGameStatus(GameBoxContent::FixRestartEngine);
    return false;
}

void HookAction::dropAccount(GameAcct *acct)
{
    acct->setValid(false);
    acct->setState(GameAcct::Invalid);
    m_content->properties()->setChangeAcctFlag(ChangeAcctWanted);
    m_content->emitFixGameStatus(GameBoxContent::FixRestartGame);
}

void HookAction::finishSwitch()
{
    m_content->properties()->setChangeAcctFlag(ChangeAcctDone);
    m_content->properties()->setRunValue(QStringLiteral("SameAcctLastDoWorkCycleNum"), 0);
}
