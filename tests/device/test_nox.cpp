#include "core/logger.h"
#include "core/systemtools.h"
#include "device/nox_2_5.h"
#include "device/nox_3_1.h"
#include "platform/adbdevices.h"
#include "platform/desktop.h"
#include "vboxlinetest.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
const QString kNox = QStringLiteral("Nox");
const QString kChineseName = QStringLiteral("\u591c\u795e");

template <class Line>
std::unique_ptr<Engine> makeNox(const QString &path, const QString &vboxDirectory, const QString &vboxId)
{
    return std::make_unique<Line>(path, vboxDirectory, vboxId);
}

void launchNox(Engine &engine)
{
    static_cast<Nox_3_1 &>(engine).launchClone();
}

// A clone driven by Nox 3.1, and the default instance driven by Nox 2.5.
const VBoxLine kNoxLines[] = {
    {"Nox_3_1", "Nox", "3.1.0.0", "Nox_1", "BignoxVMS/", "Nox.exe", "62001", kChineseName + "1",
     kChineseName + "13.1.0.0", makeNox<Nox_3_1>, launchNox},
    {"Nox_2_5", "Nox", "2.6.1.0", "nox", "BignoxVMS/", "Nox.exe", "62001", kChineseName,
     kChineseName + "2.6.1.0", makeNox<Nox_2_5>, launchNox},
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Nox, VBoxLineTest, ::testing::ValuesIn(kNoxLines));

TEST(Nox, VersionBoundariesOfTheTwoLines)
{
    struct Case
    {
        const char *version;
        bool from31;
        bool from25;
    } cases[] = {
        {"3.1.0.0", true, false},  {"3.8.2.1", true, false}, {"10.0.0.0", true, false},
        {"3.0.9.9", false, true},  {"2.5.0.0", false, true}, {"2.10.0.0", false, true},
        {"2.4.9.9", false, false}, {"", false, false},       {"1.0.0.0", false, false},
    };
    Nox_3_1 nox31{QString(), QString(), QString()};
    Nox_2_5 nox25{QString(), QString(), QString()};
    for (const Case &c : cases) {
        EXPECT_EQ(nox31.isSupportedVersion(QLatin1String(c.version)), c.from31) << c.version;
        EXPECT_EQ(nox25.isSupportedVersion(QLatin1String(c.version)), c.from25) << c.version;
    }
    EXPECT_EQ(nox31.typeName(), QStringLiteral("Nox_3_1"));
    EXPECT_EQ(nox25.typeName(), QStringLiteral("Nox_2_5"));
}

TEST(Nox, InstanceNameFromTheCloneArgument)
{
    struct Case
    {
        QString output;
        const char *instance;
    } cases[] = {
        {fixtureText("wmic/nox-clone-nox_2.txt"), "Nox_2"},
        {fixtureText("wmic/nox-clone-nox_0.txt"), "nox"},
        {fixtureText("wmic/nox-no-clone.txt"), "nox"},
        // A folder of the program's path is no argument.
        {fixtureText("wmic/nox-clone-in-folder.txt"), "nox"},
        {fixtureText("wmic/no-instance.txt"), "nox"},
        {QStringLiteral("\r\r\n\r\r\nCommandLine=\"C:\\Nox\\bin\\Nox.exe\" -CLONE:Nox_3 \r\r\n\r\r\n"),
         "Nox_3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Nox_3_1::instanceFromWmicOutput(c.output), QLatin1String(c.instance))
            << qPrintable(c.output);
}

TEST(Nox, DisplayNameFromTheInstanceNumber)
{
    const std::pair<const char *, QString> cases[] = {
        {"Nox_2", kChineseName + "2"},
        {"Nox_12", kChineseName + "12"},
        {"nox", kChineseName},
        {"Nox_0", kChineseName},
        {"", kChineseName},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Nox_3_1(QString(), QString(), QLatin1String(c.first)).name(), c.second) << c.first;
        EXPECT_EQ(Nox_2_5(QString(), QString(), QLatin1String(c.first)).emulatorName(), c.second) << c.first;
    }
}

TEST(Nox, AdbSerialFromTheMachineFilesPort2Rule)
{
    QTemporaryDir machines;
    placeMachineFile(machines.path(), QStringLiteral("Nox_1"), "vbox/nox-port2.vbox");
    placeMachineFile(machines.path(), QStringLiteral("Nox_2"), "vbox/nox-no-port2.vbox");
    const QString folder = machines.path() + QStringLiteral("/");
    const std::pair<const char *, const char *> cases[] = {
        {"Nox_1", "127.0.0.1:62025"},
        {"Nox_2", "127.0.0.1:62001"}, // no "port2" rule
        {"Nox_3", "127.0.0.1:62001"}, // no machine file
        {"", "127.0.0.1:62001"},      // an engine made for detection
    };
    for (const auto &c : cases) {
        Nox_3_1 engine(QStringLiteral("C:/Nox/bin/"), c.first[0] ? folder : QString(),
                       QLatin1String(c.first));
        EXPECT_EQ(engine.serial(), QLatin1String(c.second)) << c.first;
        EXPECT_EQ(engine.adbSerial(), QLatin1String(c.second)) << c.first;
    }
}

TEST_F(VBoxWorldTest, NoxSettingsFileAndInstanceNamesFollowTheSystem)
{
    struct Case
    {
        const char *os;
        const char *variable;
        const char *file;
        const char *clone; // what the running clone Nox_1 is called
    } cases[] = {
        {"10", "LOCALAPPDATA", "/Nox/conf.ini", "Nox_1"},
        {"7", "LOCALAPPDATA", "/Nox/conf.ini", "Nox_1"},
        {"XP", "USERPROFILE", "/Local Settings/Application Data/Nox/conf.ini", "nox"},
    };
    for (const Case &c : cases) {
        loadEmulator(kNox, QStringLiteral("3.2.0.1"), {QJsonObject{{"id", "Nox_1"}}}, QLatin1String(c.os));
        EXPECT_EQ(Nox_3_1::confIniPath(),
                  QDir::cleanPath(qEnvironmentVariable(c.variable) + QLatin1String(c.file)))
            << c.os;
        EXPECT_EQ(Nox_3_1::readConfIni(), QStringLiteral("3.2.0.1")) << c.os;

        const QString dir = installDir(kNox);
        Nox_3_1 engine(dir, dir + QStringLiteral("BignoxVMS/"), QStringLiteral("Nox_1"));
        engine.launchClone();
        const qint64 pid = instance(kNox, QStringLiteral("Nox_1")).processId;
        ASSERT_NE(pid, 0) << c.os;
        EXPECT_EQ(Nox_3_1::instanceFromCommandLine(pid), QLatin1String(c.clone)) << c.os;
    }
}

TEST_F(VBoxWorldTest, NoxIsNotStartedWhileItsTopWindowOwnsAPopUp)
{
    loadEmulator(kNox, QStringLiteral("3.1.0.0"), {QJsonObject{{"id", "Nox_1"}}});
    const QString dir = installDir(kNox);
    Nox_3_1 engine(dir, dir + QStringLiteral("BignoxVMS/"), QStringLiteral("Nox_1"));
    engine.setContent(&content);
    engine.launchClone();
    const SimulatedWorld::InstanceInfo up = instance(kNox, QStringLiteral("Nox_1"));
    ASSERT_TRUE(up.booted);

    DesktopWindow::Identity dialog;
    dialog.processId = up.processId;
    dialog.exePath = dir + QStringLiteral("Nox.exe");
    dialog.className = QStringLiteral("#32770");
    dialog.title = QStringLiteral("Nox");
    dialog.owner = up.topWindow;
    dialog.clientSize = QSize(300, 120);
    const int popUp = Desktop::instance().addWindow(std::make_shared<DesktopWindow>(dialog));
    EXPECT_TRUE(Nox_3_1::windowEnumNotEmpty(up.topWindow));
    EXPECT_FALSE(engine.isEmulatorStarted());

    Desktop::instance().removeWindow(popUp);
    EXPECT_FALSE(Nox_3_1::windowEnumNotEmpty(up.topWindow));
    EXPECT_FALSE(Nox_3_1::windowEnumNotEmpty(0));
    EXPECT_TRUE(engine.isEmulatorStarted());
    EXPECT_EQ(engine.processId(), up.processId);
}

// Nox 2.5's repair also wants the device online; Nox 3.1 is content with the port.
TEST_F(VBoxWorldTest, NoxOfflineDeviceIsRepairedByTheOlderLineOnly)
{
    struct Case
    {
        const char *version;
        bool restarts;
    } cases[] = {{"3.1.0.0", false}, {"2.5.0.0", true}};
    for (const Case &c : cases) {
        loadEmulator(kNox, QLatin1String(c.version), {QJsonObject{{"id", "Nox_1"}}});
        GameBoxContent box(1);
        QSignalSpy boxLines(box.logger(), &Logger::active_logger_updated);
        box.logger()->activate();
        box.setStarting();
        const QString dir = installDir(kNox);
        std::unique_ptr<Nox_3_1> engine;
        if (c.restarts)
            engine =
                std::make_unique<Nox_2_5>(dir, dir + QStringLiteral("BignoxVMS/"), QStringLiteral("Nox_1"));
        else
            engine =
                std::make_unique<Nox_3_1>(dir, dir + QStringLiteral("BignoxVMS/"), QStringLiteral("Nox_1"));
        engine->setContent(&box);
        engine->launchClone();
        engine->refreshWindows();
        const SimulatedWorld::InstanceInfo before = instance(kNox, QStringLiteral("Nox_1"));
        AdbDevices::detach(before.adbSerial); // adb no longer lists the device

        EXPECT_TRUE(engine->autoFixEmulatorSettings()) << c.version;
        EXPECT_EQ(countLogged(boxLines, QStringLiteral("modify_engine_settings")), c.restarts ? 1 : 0)
            << c.version;
        const SimulatedWorld::InstanceInfo after = instance(kNox, QStringLiteral("Nox_1"));
        EXPECT_EQ(after.processId != before.processId, c.restarts) << c.version;
        EXPECT_EQ(engine->deviceStatus() == DeviceOnline, c.restarts) << c.version;
        EXPECT_TRUE(box.isStarting()) << c.version;
    }
}
