// Many boxes started and stopped over and over on the simulated Nox, the box count changed while
// they run and the manager destroyed in the middle of a pass: nothing may abort, leak or race (the
// sanitizer builds run this too).
#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/properties.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "device/engine.h"
#include "device/vesk.h"
#include "platform/processtable.h"
#include "runtime/boxfixture.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "support/resourcecopy.h"
#include "world/simulatedworld.h"

#include <QFile>
#include <QJsonArray>
#include <QStringList>
#include <QTemporaryDir>

namespace {
constexpr int kBoxes = 8;
constexpr int kRounds = 20;

QString instanceId(int index)
{
    return index == 0 ? QStringLiteral("nox") : QStringLiteral("Nox_%1").arg(index);
}

class BoxStress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setLockstep(true);
        clock.threadStarted();
        Vesk::loadTemplates();
        const QString adb = m_dir.filePath(QStringLiteral("adb"));
        QFile script(adb);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\ncase \"$1\" in\n  devices) printf 'List of devices attached\\n\\n' ;;\nesac\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        m_adb = QStringLiteral("0|") + adb;
        copyResourceFiles(QStringLiteral(":/res/asset"), Configuration::instance().assetDir());
        const QJsonObject remote = RemoteDataSource::builtInDefault().value(QLatin1String("data")).toObject();
        Engine::setGameClients(parseGameClients(remote.value(QLatin1String("GameClients")).toString()));

        QJsonArray instances;
        for (int i = 0; i < kBoxes; ++i)
            instances.append(QJsonObject{{"id", instanceId(i)}});
        SimulatedWorld &world = SimulatedWorld::instance();
        ASSERT_TRUE(world.load(QJsonObject{
            {"emulators",
             QJsonArray{QJsonObject{{"type", "Nox"}, {"version", "3.1.0.0"}, {"instances", instances}}}}}))
            << world.lastError().toStdString();
        // Each box drives its own instance, as the emulator list leaves it in the box's settings.
        Configuration &configuration = Configuration::instance();
        const QString dir = world.installDir(QStringLiteral("Nox"));
        for (int i = 0; i < kBoxes; ++i) {
            const QString group = QStringLiteral("GAME_%1").arg(i);
            configuration.writeIniValueIn(group, QStringLiteral("EmulatorType"), QStringLiteral("Nox_3_1"));
            configuration.writeIniValueIn(group, QStringLiteral("EmulatorPath"), dir);
            configuration.writeIniValueIn(group, QStringLiteral("EmulatorVBoxDirectory"),
                                          dir + QStringLiteral("BignoxVMS/"));
            configuration.writeIniValueIn(group, QStringLiteral("EmulatorVBoxID"), instanceId(i));
        }
    }

    void TearDown() override
    {
        delete station;
        SimulatedWorld::instance().clear();
        Engine::setGameClients({});
        setAdbExePath(QString());
        Vesk::loadTemplates();
    }

    void addBoxes(int count)
    {
        station->setGameBoxCount(count);
        for (GameBox *box : station->boxes()) {
            box->initOnce();
            box->content()->properties()->setValue(QStringLiteral("AutoDetectEmulator"), false, false);
        }
    }
    void startEach()
    {
        for (int i = 0; i < station->boxCount(); ++i) {
            station->setCurrentBox(i);
            station->start();
            station->waitForPass();
        }
    }
    int running() const
    {
        int count = 0;
        for (GameBox *box : station->boxes())
            count += box->content()->isRunning() ? 1 : 0;
        return count;
    }
    // The boxes whose loop has not ended: "index:status" each.
    QString notEnded() const
    {
        QStringList boxes;
        for (GameBox *box : station->boxes())
            if (!box->content()->isStopped() || box->isThreadRunning())
                boxes << QStringLiteral("%1:%2").arg(box->index()).arg(box->content()->status());
        return boxes.join(QLatin1Char(' '));
    }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock, 7LL * 24 * 3600 * 1000};
    CountingModes modes;
    Workstation *station = nullptr;
    QString m_adb;

private:
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(BoxStress, EightBoxesStartAndStopForTwentyRoundsWhileTheCountChanges)
{
    station = Workstation::instance();
    setAdbExePath(m_adb);
    addBoxes(kBoxes);
    for (int round = 0; round < kRounds; ++round) {
        startEach();
        clock.sleepMs(5000);
        if (round == kRounds / 2) {
            // The count changes under running boxes: seven are stopped, joined and deleted, then
            // seven new ones come and start.
            station->setGameBoxCount(1);
            clock.sleepMs(2000);
            addBoxes(kBoxes);
            startEach();
            clock.sleepMs(3000);
        }
        EXPECT_EQ(running(), kBoxes) << "round " << round;
        if (round % 2 == 0) {
            for (GameBox *box : station->boxes())
                box->requestStop();
        } else {
            station->stopAll(-1);
        }
        clock.sleepMs(2500);
        EXPECT_EQ(notEnded(), QString()) << "round " << round;
    }
    EXPECT_GT(modes.cycles, 0);

    // The manager goes while a pass starts a box's emulator, which is down.
    const auto noxThree = SimulatedWorld::instance().findInstance(QStringLiteral("Nox"), instanceId(3));
    ASSERT_TRUE(noxThree && noxThree->processId > 0);
    ASSERT_TRUE(ProcessTable::kill(noxThree->processId, 0));
    station->setCurrentBox(3);
    station->start();
    clock.sleepMs(3000);
    delete station;
    station = nullptr;
}
