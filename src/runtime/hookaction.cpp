#include "runtime/hookaction.h"

#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"

namespace {
constexpr int kTypingFailed = -1;
// Typings of one login: the first, one after a refusal and one after a cover.
constexpr int kTypings = 3;
constexpr int kRefusalsForAVerdict = 2;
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

HookAction::Typed HookAction::typeUntilVerdict(const std::function<Typed()> &typeOnce,
                                               const std::function<bool()> &reopen)
{
    int refusals = 0;
    for (int typing = 0; typing < kTypings && m_content->isRunning(); ++typing) {
        if (typing > 0 && !reopen())
            break;
        const Typed typed = typeOnce();
        if (typed == Typed::Covered || (typed == Typed::Refused && ++refusals < kRefusalsForAVerdict))
            continue;
        return typed;
    }
    return Typed::Covered;
}

int HookAction::restartUnlessStopped() const
{
    // A wait that a Stop cut short saw nothing wrong with the game.
    return m_content->isRunning() ? RestartGame : NothingMore;
}
