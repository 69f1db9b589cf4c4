// Choosing and preparing the next account of the box content: the login choice, the switch of
// BlueStacks' data disks to an account's own copy, and the login wait's log line.
#include "runtime/gameboxcontent.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/clock.h"
#include "runtime/mirrordisks.h"

#include <QFileInfo>
#include <algorithm>

namespace {
const QString kTakingPart = QStringLiteral("TotalVliadAcctNum");
const QString kLoginAgain = QStringLiteral("loginGameAcctAgain");
const QString kFirstChanged = QStringLiteral("FirstChangedAcct");

// The emulator quits before a login wait and restarts once the data disks are switched.
constexpr int kOperationRestartEngine = 55;
constexpr int kOperationQuitEmulator = 57;
// A login delay is waited out with this much to spare.
constexpr int kLoginWaitMarginSeconds = 30;
} // namespace

QString GameBoxContent::minutesText(int seconds)
{
    // Hundredths of a minute, cut in integers: 69 s is 1.15, where 69 / 60.0 * 100 would cut
    // to 114.
    const qint64 hundredths = qint64(seconds) * 100 / 60;
    const qint64 whole = hundredths / 100;
    const qint64 rest = hundredths % 100;
    if (rest == 0)
        return QString::number(whole);
    if (rest % 10 == 0)
        return QStringLiteral("%1.%2").arg(whole).arg(rest / 10);
    return QStringLiteral("%1.%2").arg(whole).arg(rest, 2, 10, QLatin1Char('0'));
}

int GameBoxContent::loginWaitWithMargin(const GameAcct *acct)
{
    const int wait = acct->loginWaitSeconds();
    return wait > 0 ? wait + kLoginWaitMarginSeconds : 0;
}

QString GameBoxContent::loginWaitText(int seconds)
{
    return tr("wait %1 minutes then login").arg(minutesText(seconds));
}

void GameBoxContent::reportIncompleteAccts()
{
    const QList<GameAcct *> accts = m_properties->gameAccts();
    const int count = qMin(m_properties->intValue(kTakingPart), accts.size());
    for (int i = 0; i < count; ++i)
        if (accts.at(i)->name().isEmpty() || accts.at(i)->password().isEmpty())
            m_logger->logLevel1(tr("acct %1 has no name or password").arg(i + 1));
}

GameAcct *GameBoxContent::pickAfterCurrent(bool byMirror)
{
    const QList<GameAcct *> accts = m_properties->gameAccts();
    if (accts.isEmpty())
        return nullptr;
    // Only an account with its login data can be typed into the game: an emptied slot, the first
    // one too, is never switched to.
    const auto hasLoginData = [](const GameAcct *acct) {
        return !acct->name().isEmpty() && !acct->password().isEmpty();
    };
    if (!m_properties->runValue(kFirstChanged).isValid()) {
        // The first switch of a run goes to the first account with its login data, whatever its
        // state.
        m_properties->setRunValue(kFirstChanged, true);
        reportIncompleteAccts();
        if (byMirror)
            return accts.first();
        const auto end = accts.cbegin() + qBound(0, m_properties->intValue(kTakingPart), accts.size());
        const auto first = std::find_if(accts.cbegin(), end, hasLoginData);
        return first == end ? nullptr : *first;
    }
    const int count = qMin(m_properties->intValue(kTakingPart), accts.size());
    if (count <= 0)
        return nullptr;
    const int current = m_properties->currentAcctIndex();
    QList<GameAcct *> candidates;
    for (int i = 0; i < count; ++i) {
        GameAcct *acct = accts.at(((current + 1 + i) % count + count) % count);
        if (byMirror ? acct->mirrorFlag() : acct->isValid() && hasLoginData(acct))
            candidates << acct;
    }
    // Accounts that may log in at once first; equal waits keep the rotation order. An end time
    // that has passed counts as no wait: an account never played is as due as one whose marches
    // are home, and the turn decides between them.
    QList<QPair<int, GameAcct *>> byWait;
    for (GameAcct *acct : qAsConst(candidates))
        byWait << qMakePair(qMax(0, acct->loginWaitSeconds()), acct);
    std::stable_sort(
        byWait.begin(), byWait.end(),
        [](const QPair<int, GameAcct *> &a, const QPair<int, GameAcct *> &b) { return a.first < b.first; });
    return byWait.isEmpty() ? nullptr : byWait.first().second;
}

GameAcct *GameBoxContent::chooseNextLoginAcct()
{
    if (m_properties->runBool(kLoginAgain)) {
        m_properties->setRunValue(kLoginAgain, false);
        return currentAcct();
    }
    const QList<GameAcct *> accts = m_properties->gameAccts();
    const auto firstValid =
        std::find_if(accts.cbegin(), accts.cend(), [](GameAcct *a) { return a->isValid(); });
    const int first = firstValid == accts.cend() ? -1 : int(firstValid - accts.cbegin());
    // The only account taking part is in the game already.
    if (m_properties->intValue(kTakingPart) == 1 && first == m_properties->currentAcctIndex())
        return nullptr;
    return pickAfterCurrent(false);
}

GameAcct *GameBoxContent::chooseNextMirrorAcct()
{
    return pickAfterCurrent(true);
}

int GameBoxContent::changeToNextAcct()
{
    GameAcct *acct = chooseNextLoginAcct();
    if (!acct) {
        m_properties->setChangeAcctFlag(ChangeAcctDone);
        return 0;
    }
    setNextAcct(acct);
    return emit changeNextAcctAdapter();
}

int GameBoxContent::changeToNextMirror()
{
    // The emulator's disks change under the game: no login choice made earlier applies.
    setNextAcct(nullptr);
    GameAcct *acct = chooseNextMirrorAcct();
    if (!acct) {
        m_properties->setChangeAcctFlag(ChangeAcctDone);
        return 0;
    }
    const int number = acct->index() + 1;
    const QStringList images = MirrorDisks::diskFolders(MirrorDisks::installation().dataDir, number);
    if (!QFileInfo::exists(images.at(0)) || !QFileInfo::exists(images.at(1))) {
        m_logger->logLevel1(tr("acct %1 mirror error,set the acct invalid!").arg(number));
        acct->setMirrorFlag(false);
        acct->setState(GameAcct::Invalid);
        return 2;
    }

    // An emulator booting one account's data disk with another's SD card would mix two accounts,
    // and one booting its old disks must not count as switched.
    const QString failed = MirrorDisks().writeDiskPaths(images);
    if (!failed.isEmpty()) {
        m_logger->logLevel1(tr("can not write the registry key %1").arg(failed));
        return 2;
    }

    m_properties->setCurrentAcctIndex(acct->index());
    m_logger->logLevel0(tr("change next mirror %1").arg(number));
    const int wait = loginWaitWithMargin(acct);
    if (wait > 0) {
        m_logger->logLevel0(loginWaitText(wait));
        emitOperation(kOperationQuitEmulator);
        for (int i = 0; i < wait; ++i) {
            if (!isRunning())
                return 0;
            sleepMs(1000);
        }
    }
    if (!isRunning())
        return 0;
    emitOperation(kOperationRestartEngine);
    m_properties->setChangeAcctFlag(ChangeAcctDone);
    return 1;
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
