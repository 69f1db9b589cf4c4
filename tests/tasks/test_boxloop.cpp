// The work modes under the box's own loop: the manager, its adb keeper with an adb server of the
// test's own, the flusher and the box's thread, on the default world, in the clock's lockstep.
#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/line.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "device/engine.h"
#include "device/vesk.h"
#include "platform/processtable.h"
#include "platform/virtualclock.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/remotescenetexts.h"
#include "runtime/workmodefactory.h"
#include "runtime/workstation.h"
#include "support/clocksafetystop.h"
#include "support/localports.h"
#include "support/resourcecopy.h"
#include "support/scopedenv.h"
#include "support/tempdataroot.h"
#include "tasks/workmodes.h"
#include "world/game/simulatedgame.h"
#include "world/simulatedworld.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace {
// The box's messages as they are logged on its thread.
class Messages
{
public:
    void listen(Logger *logger)
    {
        QObject::connect(logger, &Logger::active_logger_updated, [this](const Line &line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines << line.text().section(QLatin1Char(' '), 2);
        });
    }
    QStringList lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};
} // namespace

class BoxLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/adb")).isExecutable())
            GTEST_SKIP() << "adb is not installed";
        clock.setLockstep(true);
        clock.threadStarted();
        RemoteSceneTexts::clear();
        const QJsonObject remote = RemoteDataSource::builtInDefault().value(QLatin1String("data")).toObject();
        Engine::setGameClients(parseGameClients(remote.value(QLatin1String("GameClients")).toString()));
        copyResourceFiles(QStringLiteral(":/res/asset"), Configuration::instance().assetDir());
        normal = WorkModeFactory::setMaker(WorkModeFactory::Normal, {});
        harvest = WorkModeFactory::setMaker(WorkModeFactory::Harvest, {});
        registerWorkModes();
    }

    void TearDown() override
    {
        {
            Clock::JoinScope joining;
            delete station;
        }
        if (!adbExePath().isEmpty())
            runAdb(QStringLiteral("kill-server"));
        setAdbExePath(QString());
        SimulatedWorld::instance().clear();
        Engine::setGameClients({});
        RemoteSceneTexts::clear();
        Vesk::loadTemplates();
        WorkModeFactory::setMaker(WorkModeFactory::Normal, normal);
        WorkModeFactory::setMaker(WorkModeFactory::Harvest, harvest);
    }

    // The default world's BlueStacks up at the Android desktop, its key mappings set as a
    // BlueStacks set up for the game has them.
    void bootBlueStacks()
    {
        QJsonObject world = SimulatedWorld::defaultWorld();
        QJsonArray emulators = world.value(QLatin1String("emulators")).toArray();
        QJsonObject blueStacks = emulators.at(0).toObject();
        QJsonArray mappings;
        for (const GameClient &client : Engine::gameClientTable())
            mappings.append(client.package);
        blueStacks.insert(QStringLiteral("keyMappings"), mappings);
        emulators[0] = blueStacks;
        world.insert(QStringLiteral("emulators"), emulators);
        SimulatedWorld &simulated = SimulatedWorld::instance();
        ASSERT_TRUE(simulated.load(world)) << simulated.lastError().toStdString();
        ASSERT_GT(ProcessTable::startDetached(simulated.installDir(QStringLiteral("BlueStacks")) +
                                                  QStringLiteral("HD-StartLauncher.exe"),
                                              {}),
                  0);
        clock.sleepMs(21000);
    }

    QTemporaryDir home;
    ScopedEnv homeEnv{"HOME", home.path().toUtf8()};
    ScopedEnv portEnv{"ANDROID_ADB_SERVER_PORT", QByteArray::number(LocalPorts::freePort())};
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    WorkModeFactory::Maker normal;
    WorkModeFactory::Maker harvest;
    Workstation *station = nullptr;
    Messages messages;
};

// Two accounts of the box: each gets one normal cycle; a completed cycle asks for the next
// account (and counts in the account's cycles), so the second is logged in for its own. The game
// itself must play each account while that account's cycle runs, and the switch, which starts
// where a cycle ends (on the world map), must log the next account in without a game restart.
TEST_F(BoxLoop, TwoAccountsGetACycleEach)
{
    bootBlueStacks();
    station = Workstation::instance();
    station->init();
    station->initBoxes();
    GameBox *box = station->boxAt(0);
    box->content()->logger()->activate();
    messages.listen(box->content()->logger());
    Properties *properties = box->content()->properties();
    properties->setValue(QStringLiteral("GameAccts"),
                         QStringLiteral("corvid_one|first pass||corvid_two|second pass"), false);
    properties->setValue(QStringLiteral("TotalVliadAcctNum"), 2, false);
    properties->buildGameAccts();
    station->start();

    const QList<GameAcct *> accts = properties->gameAccts();
    const std::shared_ptr<SimulatedGame> game = SimulatedWorld::instance().instances().at(0).game;
    // Whom the game plays as, once a second: while an account is online (its cycle runs), and
    // when the box has just logged that it switched ("<account> plays <the game's account>").
    QSet<QString> playedDuringCycle[2];
    QStringList switches;
    const QString success = QStringLiteral("change acct success ");
    int linesSeen = 0;
    for (int second = 0; second < 900 && accts.at(1)->cycleMark() == 0; ++second) {
        clock.sleepMs(1000);
        const QString playing = game->snapshot().account;
        for (int i : {0, 1})
            if (accts.at(i)->state() == GameAcct::Online)
                playedDuringCycle[i] << playing;
        const QStringList logged = messages.lines();
        for (; linesSeen < logged.size(); ++linesSeen)
            if (logged.at(linesSeen).startsWith(success))
                switches << logged.at(linesSeen).mid(success.size()).section(QLatin1Char('|'), 0, 0) +
                                QStringLiteral(" plays ") + playing;
    }

    const QStringList lines = messages.lines();
    EXPECT_NE(accts.at(0)->cycleMark(), 0);
    EXPECT_NE(accts.at(1)->cycleMark(), 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(accts.at(0)->runtimeInt(QStringLiteral("DoWorkNum")), 1);
    EXPECT_EQ(accts.at(1)->runtimeInt(QStringLiteral("DoWorkNum")), 1);
    EXPECT_EQ(switches, QStringList({"corvid_one plays corvid_one", "corvid_two plays corvid_two"}));
    EXPECT_EQ(playedDuringCycle[0], QSet<QString>({QStringLiteral("corvid_one")}));
    EXPECT_EQ(playedDuringCycle[1], QSet<QString>({QStringLiteral("corvid_two")}));

    const int switchStart = lines.indexOf(QStringLiteral("change sina next acct corvid_two"));
    const int switchEnd = lines.indexOf(QStringLiteral("change acct success corvid_two|***"));
    ASSERT_GE(switchStart, 0);
    ASSERT_GT(switchEnd, switchStart);
    EXPECT_FALSE(lines.mid(switchStart, switchEnd - switchStart).contains(QStringLiteral("restart_game")))
        << lines.mid(switchStart, switchEnd - switchStart).join(QLatin1Char('\n')).toStdString();
}
