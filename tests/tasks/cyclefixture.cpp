#include "cyclefixture.h"

#include "core/gameacct.h"
#include "core/line.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"
#include "world/simulatedworld.h"
#include "world/worldfault.h"

#include <QJsonArray>

void CycleTest::SetUp()
{
    GameFixture::SetUp();
    log.clear();
    levels.clear();
    operations.clear();
    fixModes.clear();
    m_logTaken = 0;
    m_clicksTaken = 0;
}

void CycleTest::TearDown()
{
    m_mode.reset();
    GameFixture::TearDown();
}

QJsonObject CycleTest::oneAccount(const QJsonObject &keys, const QJsonObject &more)
{
    QJsonObject account{{"name", "corvid_one"}, {"password", "first pass"}};
    for (auto it = keys.begin(); it != keys.end(); ++it)
        account.insert(it.key(), it.value());
    QJsonObject game = more;
    game.insert(QStringLiteral("accounts"), QJsonArray{account});
    return game;
}

void CycleTest::start(const QJsonValue &game)
{
    boot(game);
    startClient();
    GameBoxContent &box = content();
    box.properties()->setValue(QStringLiteral("GameAccts"),
                               QStringLiteral("corvid_one|first pass||corvid_two|second pass"), false);
    box.properties()->buildGameAccts();
    QObject::connect(box.logger(), &Logger::active_logger_updated, [this](const Line &line) {
        log << line.text().section(QLatin1Char(' '), 2); // after "[box-acct]MM-dd hh:mm:ss"
        levels << line.level();
    });
    box.logger()->activate();
    QObject::connect(&box, &GameBoxContent::operation, [this](int, int, int code) { operations << code; });
    QObject::connect(&box, &GameBoxContent::fixGameStatus, [this](int fixMode) {
        fixModes << fixMode;
        if (fixMode == 7)
            shell(QStringLiteral("am force-stop com.hcg.cok.cn1"));
    });
    // Typing, as the engine's: nothing once the box no longer runs.
    QObject::connect(&box, &GameBoxContent::inputText, [this, &box](const QString &text) {
        if (!box.isActive())
            return 0;
        shell(QStringLiteral("input text ") + text);
        return 1;
    });
    // The city tasks that are on by default stay off: the cycle's own steps are the subject here.
    for (const char *task :
         {"AutoCollect", "AutoCollectSoldier", "AutoLeagueHelp", "AutoGotDailyReward",
          "AutoPlayLuckyTurntable", "AutoHealWoundedSoldier", "AutoRepairWall", "AutoSign", "AutoUnload"})
        box.properties()->setValue(QLatin1String(task), false, false);
    m_mode = std::make_unique<NormalMode>(&box);
}

void CycleTest::startThreeAccounts(const char *marchTime)
{
    start(oneAccount({{"marchSlots", 1},
                      {"marches", QJsonArray{QJsonObject{{"state", QString::fromUtf8("采集")},
                                                         {"time", QLatin1String(marchTime)}}}}}));
    Properties *properties = content().properties();
    properties->setValue(
        QStringLiteral("GameAccts"),
        QStringLiteral("corvid_one|first pass||corvid_two|second pass||corvid_three|third pass"), false);
    properties->buildGameAccts();
    set("TotalVliadAcctNum", 3);
    content().enterWorldMap();
}

QStringList CycleTest::playTurns(int turns, qint64 cycleMs, const std::function<void()> &beforeEnd)
{
    QStringList chosen;
    for (int turn = 0; turn < turns; ++turn) {
        GameAcct *next = content().chooseNextLoginAcct();
        if (!next)
            break;
        chosen << next->name();
        content().properties()->setCurrentAcctIndex(next->index());
        acct()->setRankTotal(1);
        if (beforeEnd)
            beforeEnd();
        EXPECT_EQ(mode().scheduleNextLogin(), WorkMode::Done);
        clock.sleepMs(cycleMs);
    }
    return chosen;
}

void CycleTest::takeDeviceOffline()
{
    WorldFault offline;
    offline.kind = WorldFault::Kind::DeviceOffline;
    offline.instance = QStringLiteral("BlueStacks/Android");
    offline.closeGame = true;
    SimulatedWorld::instance().inject(offline);
}

void CycleTest::takeDeviceOfflineAfterCaptures(int captures)
{
    auto left = std::make_shared<int>(captures);
    takeDeviceOfflineWhen([left] { return (*left)-- == 0; });
}

void CycleTest::takeDeviceOfflineWhen(const std::function<bool()> &lost)
{
    const std::shared_ptr<DesktopWindow> window = Desktop::instance().window(renderWindow());
    ASSERT_TRUE(window);
    const std::weak_ptr<DesktopWindow> shown = window;
    auto taken = std::make_shared<bool>(false);
    window->setFrameSource([this, shown, lost, taken] {
        if (!*taken && lost()) {
            *taken = true;
            takeDeviceOffline();
        }
        const std::shared_ptr<DesktopWindow> held = shown.lock();
        return game().windowFrame(held ? held->clientSize() : QSize(), QPoint());
    });
}

void CycleTest::set(const char *key, const QVariant &value)
{
    content().properties()->setValue(QString::fromLatin1(key), value, false);
}

GameAcct *CycleTest::acct() const
{
    return const_cast<CycleTest *>(this)->content().currentAcct();
}

QStringList CycleTest::takeLog()
{
    const QStringList taken = log.mid(m_logTaken);
    m_logTaken = log.size();
    return taken;
}

bool CycleTest::logged(const QString &text) const
{
    return countLogged(text) > 0;
}

int CycleTest::countLogged(const QString &text) const
{
    int n = 0;
    for (const QString &message : log)
        n += message.contains(text) ? 1 : 0;
    return n;
}

QStringList CycleTest::takeClicks()
{
    const QVector<QPoint> clicks = state().clicks;
    QStringList taken;
    for (int i = m_clicksTaken; i < clicks.size(); ++i)
        taken << QStringLiteral("%1,%2").arg(clicks.at(i).x()).arg(clicks.at(i).y());
    m_clicksTaken = clicks.size();
    return taken;
}

qint64 CycleTest::now() const
{
    return Clock::instance().secsSinceEpoch();
}
