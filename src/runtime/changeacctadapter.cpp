#include "runtime/changeacctadapter.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "runtime/hookaction.h"

namespace {
// The game clients whose accounts change inside the game (sina) or at its login screen (ewan).
constexpr int kSinaClient = 0;
constexpr int kEwanClient = 5;
constexpr int kRestartGame = 0;
} // namespace

bool HookAction::isHookScene()
{
    return m_content->properties()->changeAcctFlag() == ChangeAcctSwitching;
}

ChangeAcctAdapter::ChangeAcctAdapter(GameBoxContent *content, QObject *parent)
    : QObject(parent), m_content(content)
{}

int ChangeAcctAdapter::changeNextAcct()
{
    GameAcct *next = m_content->nextAcct();
    if (!next || !m_content->isRunning())
        return 0;
    const int type = next->settingInt(QStringLiteral("GameClientType"));
    if (type == kEwanClient) {
        m_content->logger()->logLevel0(tr("change ewan next acct %1").arg(next->name()));
        m_content->properties()->setCurrentAcctIndex(next->index());
        m_content->emitFixGameStatus(kRestartGame);
    } else if (type == kSinaClient) {
        m_content->logger()->logLevel0(tr("change sina next acct %1").arg(next->name()));
        m_content->properties()->setCurrentAcctIndex(next->index());
    }
    return 1;
}
