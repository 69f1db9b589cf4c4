// Account steps of the box content that the scenes call.
#include "runtime/gameboxcontent.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"

int GameBoxContent::changeToNextMirror()
{
    m_properties->setChangeAcctFlag(ChangeAcctDone);
    return 0;
}

int GameBoxContent::changeToNextAcct()
{
    m_properties->setChangeAcctFlag(ChangeAcctDone);
    return 0;
}

int GameBoxContent::loginAgain()
{
    m_properties->setChangeAcctFlag(ChangeAcctWanted);
    GameAcct *acct = currentAcct();
    if (!acct)
        return 0;
    const int number = acct->index() + 1;
    if (acct->settingInt(QStringLiteral("GameClientType")) != 0) {
        m_logger->logLevel1(tr("current acct %1 status is invalid,need login again,but the game type is not "
                               "sina,can not auto change acct")
                                .arg(number));
        acct->setMirrorFlag(false);
        return 0;
    }
    if (acct->name().isEmpty() || acct->password().isEmpty()) {
        m_logger->logLevel1(tr("current acct %1 status is invalid,need login again,but the username or "
                               "password is empty")
                                .arg(number));
        acct->setMirrorFlag(false);
        return 0;
    }
    m_logger->logLevel0(tr("acct invalid ,login again"));
    m_properties->setRunValue(QStringLiteral("loginGameAcctAgain"), true);
    return 1;
}
