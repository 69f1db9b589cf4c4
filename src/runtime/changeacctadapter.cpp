#include "runtime/changeacctadapter.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/clock.h"
#include "runtime/ewanloginhookaction.h"
#include "runtime/gameboxcontent.h"
#include "runtime/sinaloginhookaction.h"

#include <utility>

namespace {
// The game clients whose accounts change inside the game (sina) or at its login screen (ewan).
constexpr int kSinaClient = 0;
constexpr int kEwanClient = 5;
} // namespace

ChangeAcctAdapter::ChangeAcctAdapter(GameBoxContent *content, QObject *parent)
    : QObject(parent), m_content(content)
{
    m_hooks.insert(QStringLiteral("ewan_login"), new ewanLoginHookAction(content, this));
    m_hooks.insert(QStringLiteral("GameSceneMain"), new sinaLoginHookAction(content, this));
}

bool ChangeAcctAdapter::isCityBeforeSwitch(bool gameStartLost) const
{
    const GameAcct *next = m_content->nextAcct();
    if (!next || m_content->properties()->changeAcctFlag() != ChangeAcctSwitching)
        return false;
    // Other clients have no login here: their switch leaves the game as it is.
    const int type = next->settingInt(QStringLiteral("GameClientType"));
    return type == kEwanClient || (type == kSinaClient && gameStartLost);
}

int ChangeAcctAdapter::changeNextAcct()
{
    GameAcct *next = m_content->nextAcct();
    if (!next || !m_content->isRunning())
        return 0;
    const QString clientType = QStringLiteral("GameClientType");
    const int type = next->settingInt(clientType);
    // The client in the game is the one of the account that played last; the hooks type into
    // whatever client runs, so another account's client must be started first.
    const GameAcct *last = m_content->currentAcct();
    const bool otherClient = !last || last->settingInt(clientType) != type;
    // A form or a confirmation that a Stop left is no screen the box knows.
    const bool restartGame = std::exchange(m_gameLeftMidLogin, false) || otherClient;
    if (type == kEwanClient) {
        m_content->logger()->logLevel0(tr("change ewan next acct %1").arg(next->name()));
        m_content->properties()->setCurrentAcctIndex(next->index());
        // The client shows its login screen at the start.
        m_content->emitFixGameStatus(GameBoxContent::FixRestartGame);
    } else if (type == kSinaClient) {
        m_content->logger()->logLevel0(tr("change sina next acct %1").arg(next->name()));
        m_content->properties()->setCurrentAcctIndex(next->index());
    }

    const int seconds = GameBoxContent::loginWaitWithMargin(next);
    if (seconds <= 0) {
        if (type == kSinaClient && restartGame)
            m_content->emitFixGameStatus(GameBoxContent::FixRestartGame);
        return 1;
    }
    m_content->logger()->logLevel0(GameBoxContent::loginWaitText(seconds));
    m_content->emitFixGameStatus(GameBoxContent::FixStopGame);
    for (int i = 0; i < seconds && m_content->isRunning(); ++i)
        sleepMs(1000);
    // A Stop ended the wait: the stopped box starts nothing; its next Start starts the game.
    if (m_content->isRunning())
        m_content->emitFixGameStatus(GameBoxContent::FixRestartGame);
    return 1;
}
