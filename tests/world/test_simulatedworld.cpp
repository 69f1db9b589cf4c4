#include "core/adbrunner.h"
#include "core/systemtools.h"
#include "platform/adbdevices.h"
#include "platform/desktop.h"
#include "platform/osversion.h"
#include "platform/paths.h"
#include "platform/processtable.h"
#include "platform/registry.h"
#include "platform/shelltools.h"
#include "platform/virtualclock.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"
#include "world/virtualprocesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kBlueStacksKey = QStringLiteral("SOFTWARE\\BlueStacks");
const QString kFrameBufferKey = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\FrameBuffer\\0");
const QString kNoxKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nox");
const QString kTianTianKey = QStringLiteral("SOFTWARE\\TianTian\\Setup");

// One of each line, with a second Nox and a second TianTian instance.
const char kThreeLines[] = R"({
  "os": "7",
  "emulators": [
    { "type": "BlueStacks", "version": "0.9.30.4239",
      "instances": [ { "id": "Android", "bootSeconds": 20 } ] },
    { "type": "Nox", "version": "3.1.0.0",
      "instances": [ { "id": "nox" }, { "id": "Nox_1", "bootSeconds": 30 } ] },
    { "type": "TianTian", "version": "3.7.1.1037",
      "instances": [ { "id": "TianTian" }, { "id": "TianTian_3", "bootSeconds": 15 } ] }
  ]
})";

QJsonObject worldOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString registry(const QString &key, const QString &name)
{
    return Registry::readValue(kHklm, key, name).toString();
}

// The adb port a machine file gives, read the way the engines read it.
QString forwardedPort(const QString &machineFile, const QString &rule)
{
    QFile file(machineFile);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpressionMatch entry =
        QRegularExpression(QStringLiteral("<Forwarding name=\"%1\"[ \\S]+>").arg(rule)).match(text);
    if (!entry.hasMatch())
        return QString();
    return QRegularExpression(QStringLiteral("hostport=\"(\\d+)\"")).match(entry.captured(0)).captured(1);
}

class SimulatedWorldTest : public ::testing::Test
{
public:
    void SetUp() override { setAdbExePath(QStringLiteral("2|/nonexistent/adb")); }
    void TearDown() override
    {
        world.clear();
        setAdbExePath(QString());
    }

    qint64 start(const QString &type, const QString &tool, const QStringList &arguments = {})
    {
        return ProcessTable::startDetached(world.installDir(type) + tool, arguments);
    }
    SimulatedWorld::InstanceInfo info(const QString &type, const QString &id)
    {
        return world.findInstance(type, id).value_or(SimulatedWorld::InstanceInfo{});
    }
    QString wmic(qint64 pid)
    {
        return QString::fromLocal8Bit(
            ShellTools::run(QStringLiteral("wmic process where processid=%1 get commandline /value").arg(pid),
                            1000)
                .output);
    }

    SimulatedWorld &world = SimulatedWorld::instance();
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
};
} // namespace

TEST_F(SimulatedWorldTest, LoadWritesWhatTheEnginesLookForAndClearRemovesIt)
{
    ASSERT_TRUE(world.load(worldOf(kThreeLines))) << world.lastError().toStdString();
    const QString simulated = root.dataRoot() + QStringLiteral("Corvid/Simulated/");
    EXPECT_EQ(world.osVersion(), QStringLiteral("7"));
    EXPECT_EQ(currentOsVersion(), OsVersion::Win7);

    // BlueStacks: registry, tools, data folders, guest size.
    const QString blueStacks = world.installDir(QStringLiteral("BlueStacks"));
    EXPECT_EQ(blueStacks, simulated + QStringLiteral("BlueStacks/"));
    EXPECT_EQ(registry(kBlueStacksKey, QStringLiteral("Version")), QStringLiteral("0.9.30.4239"));
    EXPECT_EQ(registry(kBlueStacksKey, QStringLiteral("InstallDir")), blueStacks);
    const QString dataDir = registry(kBlueStacksKey, QStringLiteral("DataDir"));
    EXPECT_TRUE(dataDir.startsWith(simulated) && dataDir.endsWith(QLatin1Char('/')));
    for (const char *tool : {"HD-StartLauncher.exe", "HD-Quit.exe", "HD-RunApp.exe", "HD-Restart.exe"})
        EXPECT_TRUE(QFileInfo(Paths::joinWindowsPath(blueStacks, QStringLiteral("\\") + tool)).isFile())
            << tool;
    EXPECT_TRUE(QFileInfo(dataDir + QStringLiteral("Android/Data.sparsefs")).isDir());
    EXPECT_TRUE(QFileInfo(dataDir + QStringLiteral("Android/SDCard.sparsefs")).isDir());
    EXPECT_TRUE(QFileInfo(dataDir + QStringLiteral("UserData/InputMapper/com.hcg.cok.cn1.cfg")).isFile());
    EXPECT_EQ(registry(kFrameBufferKey, QStringLiteral("WindowHeight")), QStringLiteral("690"));
    EXPECT_EQ(registry(kFrameBufferKey, QStringLiteral("GuestWidth")), QStringLiteral("517"));
    EXPECT_EQ(registry(QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1"),
                       QStringLiteral("Path")),
              dataDir + QStringLiteral("Android/Data.sparsefs"));

    // Nox: the uninstaller names the folder of Nox.exe and the machines; conf.ini holds the version.
    const QString uninstaller = registry(kNoxKey, QStringLiteral("UninstallString"));
    const QString nox = world.installDir(QStringLiteral("Nox"));
    EXPECT_EQ(dirOfPath(uninstaller), nox);
    EXPECT_TRUE(QFileInfo(nox + QStringLiteral("Nox.exe")).isFile());
    EXPECT_TRUE(QFileInfo(nox + QStringLiteral("BignoxVMS/nox/nox.vbox")).isFile());
    EXPECT_TRUE(QFileInfo(nox + QStringLiteral("BignoxVMS/Nox_1/Nox_1.vbox")).isFile());
    EXPECT_EQ(readIniValue(QStringLiteral("system"), QStringLiteral("version"),
                           qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/Nox/conf.ini")),
              QStringLiteral("3.1.0.0"));
    EXPECT_EQ(readIniValue(QStringLiteral("system"), QStringLiteral("version"),
                           qEnvironmentVariable("USERPROFILE") +
                               QStringLiteral("/Local Settings/Application Data/Nox/conf.ini")),
              QStringLiteral("3.1.0.0"));

    // TianTian.
    const QString tianTian = registry(kTianTianKey, QStringLiteral("InstallPath"));
    EXPECT_EQ(tianTian, world.installDir(QStringLiteral("TianTian")));
    EXPECT_EQ(registry(kTianTianKey, QStringLiteral("Version")), QStringLiteral("3.7.1.1037"));
    EXPECT_TRUE(QFileInfo(tianTian + QStringLiteral("TianTianPlayer.exe")).isFile());
    EXPECT_TRUE(QFileInfo(tianTian + QStringLiteral("TianTian.exe")).isFile());
    EXPECT_TRUE(QFileInfo(tianTian + QStringLiteral("deployed/TianTian_3/TianTian_3.vbox")).isFile());
    EXPECT_EQ(world.instances().size(), 5);

    // A running instance goes with the world.
    const qint64 pid =
        start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"), {QStringLiteral("-clone:nox")});
    clock.advance(20000);
    ASSERT_TRUE(ProcessTable::isAlive(pid));
    world.clear();
    EXPECT_FALSE(ProcessTable::isAlive(pid));
    EXPECT_TRUE(Desktop::instance().processWindows(pid).isEmpty());
    EXPECT_FALSE(AdbDevices::find(QStringLiteral("127.0.0.1:62001")));
    EXPECT_TRUE(registry(kBlueStacksKey, QStringLiteral("Version")).isEmpty());
    EXPECT_TRUE(registry(kFrameBufferKey, QStringLiteral("WindowHeight")).isEmpty());
    EXPECT_TRUE(registry(kNoxKey, QStringLiteral("UninstallString")).isEmpty());
    EXPECT_TRUE(registry(kTianTianKey, QStringLiteral("InstallPath")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(simulated));
    EXPECT_TRUE(world.installDir(QStringLiteral("Nox")).isEmpty());
    EXPECT_FALSE(qEnvironmentVariableIsSet("LOCALAPPDATA"));
    EXPECT_EQ(world.osVersion(), QStringLiteral("10"));
    EXPECT_EQ(currentOsVersion(), OsVersion::Win10);
}

TEST_F(SimulatedWorldTest, ALoadReplacesTheWorldBeforeIt)
{
    ASSERT_TRUE(world.load(worldOf(kThreeLines)));
    const qint64 nox = start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"));
    ASSERT_TRUE(world.load(worldOf(R"({"emulators": [ {"type": "TianTian"} ]})")));
    EXPECT_FALSE(ProcessTable::isAlive(nox));
    EXPECT_TRUE(registry(kNoxKey, QStringLiteral("UninstallString")).isEmpty());
    EXPECT_TRUE(registry(kBlueStacksKey, QStringLiteral("Version")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.dataRoot() + QStringLiteral("Corvid/Simulated/Nox")));
    EXPECT_TRUE(world.installDir(QStringLiteral("BlueStacks")).isEmpty());
    EXPECT_EQ(world.instances().size(), 1);
    EXPECT_EQ(info(QStringLiteral("TianTian"), QStringLiteral("TianTian")).adbSerial,
              QStringLiteral("127.0.0.1:6555"));
    EXPECT_EQ(info(QStringLiteral("TianTian"), QStringLiteral("TianTian")).version,
              QStringLiteral("3.7.1.1037"));
    EXPECT_EQ(world.worldObject().value(QStringLiteral("emulators")).toArray().size(), 1);
}

TEST_F(SimulatedWorldTest, ABadWorldLeavesAnEmptyOne)
{
    const char *const bad[] = {
        R"({"os": "95"})",
        R"({"emulators": {}})",
        R"({"emulators": [ {"type": "Genymotion"} ]})",
        R"({"emulators": [ {"type": "Nox"}, {"type": "Nox"} ]})",
        R"({"emulators": [ {"type": "Nox", "version": 3} ]})",
        R"({"emulators": [ {"type": "BlueStacks", "instances": [ {}, {"id": "Android2"} ]} ]})",
        R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox-1"} ]} ]})",
        R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox_1"}, {"id": "Nox_1"} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ 3 ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"clientSize": [517]} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"renderSize": [0, 642]} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"adbPort": 70000} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"boots": "yes"} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"bootSeconds": -1} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"packages": "com.hcg.cok"} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"adbState": "gone"} ]} ]})",
        // Numbers that would wrap, overflow or allocate beyond reason.
        R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox_99999"} ]} ]})",
        R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox_2147483647"} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"id": "TianTian_2147483647"} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"bootSeconds": 1e300} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"adbPort": 1e300} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"adbPort": 5555.5} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"clientSize": [100000, 100000]} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"renderSize": [517, 4097]} ]} ]})",
        R"({"emulators": [ {"type": "TianTian", "instances": [ {"renderSize": [1e300, 642]} ]} ]})",
        // Two instances on one serial: one device would replace the other.
        R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "nox"}, {"id": "Nox_1", "adbPort": 62001} ]} ]})",
        R"({"emulators": [ {"type": "BlueStacks"},
                           {"type": "TianTian", "instances": [ {"adbPort": 5555} ]} ]})",
    };
    for (const char *json : bad) {
        ASSERT_TRUE(world.load(worldOf(kThreeLines)));
        EXPECT_FALSE(world.load(worldOf(json))) << json;
        EXPECT_FALSE(world.lastError().isEmpty()) << json;
        EXPECT_TRUE(world.instances().isEmpty()) << json;
        EXPECT_TRUE(world.installDir(QStringLiteral("TianTian")).isEmpty()) << json;
        EXPECT_TRUE(registry(kBlueStacksKey, QStringLiteral("Version")).isEmpty()) << json;
    }

    // The reasons name what was refused.
    const struct
    {
        const char *json;
        const char *reason;
    } named[] = {
        {R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox_99999"} ]} ]})", "Nox_99999"},
        {R"({"emulators": [ {"type": "TianTian", "instances": [ {"bootSeconds": 1e300} ]} ]})",
         "bootSeconds"},
        {R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "nox"}, {"id": "Nox_1", "adbPort": 62001} ]} ]})",
         "127.0.0.1:62001"},
    };
    for (const auto &c : named) {
        EXPECT_FALSE(world.load(worldOf(c.json)));
        EXPECT_TRUE(world.lastError().contains(QLatin1String(c.reason))) << world.lastError().toStdString();
    }
    // The highest clone whose port is one still loads; the next one does not.
    EXPECT_TRUE(
        world.load(worldOf(R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox_147"} ]} ]})")));
    EXPECT_EQ(info(QStringLiteral("Nox"), QStringLiteral("Nox_147")).adbPort, 65529);
    EXPECT_FALSE(
        world.load(worldOf(R"({"emulators": [ {"type": "Nox", "instances": [ {"id": "Nox_148"} ]} ]})")));

    const QString file = root.path(QStringLiteral("world.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kThreeLines);
    out.close();
    EXPECT_TRUE(world.loadFile(file));
    EXPECT_EQ(world.instances().size(), 5);
    EXPECT_FALSE(world.loadFile(root.path(QStringLiteral("missing.json"))));
    EXPECT_TRUE(world.instances().isEmpty());
}

// A registry store an editor saved with a byte order mark first, or one damaged by hand or by the
// disk (a line without "=", bytes of no text), keeps the world from loading not even once.
TEST_F(SimulatedWorldTest, AHandEditedOrDamagedRegistryStoreLoadsTheWorldTheFirstTime)
{
    const QString store = Registry::storePath();
    const QString owner = QStringLiteral("\u5f20\u4e09");
    // Bytes of no text, with no NUL and no "[" (which Qt would find before it reads a group).
    QByteArray noise;
    for (unsigned seed = 5; noise.size() < 300;) {
        seed = seed * 1103515245u + 12345u;
        const char byte = char((seed >> 16) % 255 + 1);
        noise += byte == '[' ? ']' : byte;
    }
    const struct
    {
        const char *name;
        QByteArray text;
        bool damaged;
    } rows[] = {
        {"a byte order mark",
         "\xef\xbb\xbf[HKEY_CURRENT_USER%5CSoftware%5CHand]\r\nOwner=" + owner.toUtf8() + "\r\n", false},
        {"a line without \"=\"", "[HKEY_CURRENT_USER%5CSoftware%5CHand]\r\nOwner\r\n", true},
        {"bytes of no text", noise, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        world.clear();
        QDir().mkpath(QFileInfo(store).absolutePath());
        {
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.text);
        }
        EXPECT_TRUE(world.load(worldOf(kThreeLines))) << world.lastError().toStdString();
        EXPECT_EQ(registry(kBlueStacksKey, QStringLiteral("Version")), QStringLiteral("0.9.30.4239"));
        QFile kept(store + QStringLiteral(".damaged"));
        ASSERT_EQ(kept.exists(), row.damaged);
        if (row.damaged) {
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), row.text);
            kept.remove();
        } else {
            EXPECT_EQ(Registry::readValue(QStringLiteral("HKEY_CURRENT_USER"),
                                          QStringLiteral("Software\\Hand"), QStringLiteral("Owner"))
                          .toString(),
                      owner);
        }
    }
}

TEST_F(SimulatedWorldTest, MachineFilesGiveTheAdbPortOnlyThroughTheirRule)
{
    ASSERT_TRUE(world.load(worldOf(R"({"emulators": [
        {"type": "Nox", "instances": [ {"id": "nox"}, {"id": "Nox_1"}, {"id": "Nox_2", "adbPort": 62100},
                                       {"id": "Nox_3", "forwardingEntry": false} ]},
        {"type": "TianTian", "instances": [ {"id": "TianTian"}, {"id": "TianTian_3"},
                                            {"id": "TianTian_4", "forwardingEntry": false} ]} ]})")));
    const struct
    {
        const char *type;
        const char *file; // under the installation folder
        const char *rule;
        const char *port; // "" when the rule is missing
        const char *serial;
    } cases[] = {
        {"Nox", "BignoxVMS/nox/nox.vbox", "port2", "62001", "127.0.0.1:62001"},
        {"Nox", "BignoxVMS/Nox_1/Nox_1.vbox", "port2", "62025", "127.0.0.1:62025"},
        {"Nox", "BignoxVMS/Nox_2/Nox_2.vbox", "port2", "62100", "127.0.0.1:62100"},
        {"Nox", "BignoxVMS/Nox_3/Nox_3.vbox", "port2", "", "127.0.0.1:62073"},
        {"TianTian", "deployed/TianTian/TianTian.vbox", "AdbPort", "6555", "127.0.0.1:6555"},
        {"TianTian", "deployed/TianTian_3/TianTian_3.vbox", "AdbPort", "6561", "127.0.0.1:6561"},
        {"TianTian", "deployed/TianTian_4/TianTian_4.vbox", "AdbPort", "", "127.0.0.1:6563"},
    };
    for (const auto &c : cases) {
        const QString path = world.installDir(QLatin1String(c.type)) + QLatin1String(c.file);
        EXPECT_EQ(forwardedPort(path, QLatin1String(c.rule)), QLatin1String(c.port)) << c.file;
        const QString id = QFileInfo(path).completeBaseName();
        EXPECT_EQ(info(QLatin1String(c.type), id).adbSerial, QLatin1String(c.serial)) << c.file;
    }
}

// Each line's start tool, the process it lists, and what comes up after the boot time.
TEST_F(SimulatedWorldTest, StartedInstancesBootOnTheClockWithTheirWindowsAndDevice)
{
    ASSERT_TRUE(world.load(worldOf(kThreeLines)));
    const struct
    {
        const char *type;
        const char *id;
        const char *tool;
        QStringList arguments;
        qint64 bootMs;
        const char *exe;
        const char *commandLine; // as wmic shows it
        const char *topClass;
        QString topTitle;
        QSize topSize;
        const char *renderTitle;
        const char *serial;
    } cases[] = {
        {"BlueStacks",
         "Android",
         "HD-StartLauncher.exe",
         {"Android"},
         20000,
         "HD-Frontend.exe",
         R"("C:\ProgramData\Corvid\Simulated\BlueStacks\HD-Frontend.exe" Android)",
         "BlueStacksApp",
         QStringLiteral("BlueStacks App Player"),
         QSize(517, 690),
         "BlueStacks Android Plugin",
         "127.0.0.1:5555"},
        {"Nox",
         "Nox_1",
         "Nox.exe",
         {"-clone:Nox_1"},
         30000,
         "Nox.exe",
         R"("C:\ProgramData\Corvid\Simulated\Nox\bin\Nox.exe" -clone:Nox_1)",
         "Qt5QWindowIcon",
         QStringLiteral("夜神模拟器1"),
         QSize(557, 676),
         "ScreenBoardClassWindow",
         "127.0.0.1:62025"},
        {"Nox",
         "nox",
         "Nox.exe",
         {},
         20000,
         "Nox.exe",
         R"("C:\ProgramData\Corvid\Simulated\Nox\bin\Nox.exe")",
         "Qt5QWindowIcon",
         QStringLiteral("夜神模拟器"),
         QSize(557, 676),
         "ScreenBoardClassWindow",
         "127.0.0.1:62001"},
        {"TianTian",
         "TianTian_3",
         "TianTianPlayer.exe",
         {"-n", "TianTian_3", "-t", "天天模拟器3"},
         15000,
         "TianTianPlayer.exe",
         R"("C:\ProgramData\Corvid\Simulated\TianTian\TianTianPlayer.exe" -n TianTian_3 -t 天天模拟器3)",
         "Qt5QWindowIcon",
         QStringLiteral("天天模拟器3"),
         QSize(517, 676),
         "kaopu001_tiantianplayer_opengl_wndWindow",
         "127.0.0.1:6561"},
        {"TianTian",
         "TianTian",
         "TianTian.exe",
         {},
         20000,
         "TianTianPlayer.exe",
         R"("C:\ProgramData\Corvid\Simulated\TianTian\TianTianPlayer.exe" -n default -t 天天模拟器)",
         "Qt5QWindowIcon",
         QStringLiteral("天天模拟器"),
         QSize(517, 676),
         "kaopu001_tiantianplayer_opengl_wndWindow",
         "127.0.0.1:6555"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QString type = QLatin1String(c.type);
        const QString exePath = world.installDir(type) + QLatin1String(c.exe);
        const qint64 toolPid = start(type, QLatin1String(c.tool), c.arguments);
        ASSERT_GE(toolPid, VirtualProcesses::kFirstPid);
        const qint64 pid = info(type, QLatin1String(c.id)).processId;
        ASSERT_NE(pid, 0);
        EXPECT_EQ(ProcessTable::isAlive(toolPid), QLatin1String(c.tool) == QLatin1String(c.exe));
        EXPECT_TRUE(findProcesses(QLatin1String(c.exe)).contains(pid));
        EXPECT_TRUE(wmic(pid).contains(QStringLiteral("CommandLine=") + QString::fromUtf8(c.commandLine) +
                                       QStringLiteral("\r\r\n")))
            << wmic(pid).toStdString();
        bool listed = false;
        for (const ProcessInfo &process : ProcessTable::list())
            listed = listed || (process.pid == pid && process.exePath == exePath);
        EXPECT_TRUE(listed);

        clock.advance(c.bootMs - 1);
        EXPECT_TRUE(Desktop::instance().processWindows(pid).isEmpty());
        EXPECT_FALSE(AdbDevices::find(QLatin1String(c.serial)));
        EXPECT_FALSE(info(type, QLatin1String(c.id)).booted);
        clock.advance(1);
        const SimulatedWorld::InstanceInfo up = info(type, QLatin1String(c.id));
        EXPECT_TRUE(up.booted);
        const QList<Desktop::WindowPtr> windows = Desktop::instance().processWindows(pid);
        ASSERT_EQ(windows.size(), 2);
        EXPECT_EQ(windows.at(0)->handle(), up.topWindow);
        EXPECT_EQ(windows.at(0)->className(), QLatin1String(c.topClass));
        EXPECT_EQ(windows.at(0)->title(), c.topTitle);
        EXPECT_EQ(windows.at(0)->clientSize(), c.topSize);
        EXPECT_EQ(windows.at(0)->parent(), 0);
        EXPECT_EQ(windows.at(0)->exePath(), exePath);
        EXPECT_EQ(windows.at(1)->handle(), up.renderWindow);
        EXPECT_EQ(windows.at(1)->className(), QLatin1String(c.topClass));
        EXPECT_EQ(windows.at(1)->title(), QLatin1String(c.renderTitle));
        EXPECT_EQ(windows.at(1)->clientSize(), QSize(517, 642));
        EXPECT_EQ(windows.at(1)->parent(), up.topWindow);
        // Both windows show the game's screen: the render window as it is, the top window with
        // it where the render window stands.
        const QImage screen = up.game->frame();
        EXPECT_EQ(windows.at(1)->frame(), screen);
        EXPECT_EQ(windows.at(0)->frame().copy(
                      QRect(windows.at(1)->position() - windows.at(0)->position(), screen.size())),
                  screen);
        EXPECT_EQ(AdbDevices::find(QLatin1String(c.serial)), up.device);
        EXPECT_EQ(runAdb(QStringLiteral("-s %1 get-state").arg(QLatin1String(c.serial))),
                  QStringLiteral("device\n"));
    }
    // BlueStacks is found by its title alone.
    EXPECT_EQ(Desktop::instance().findWindow(QString(), QStringLiteral("BlueStacks App Player")),
              info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).topWindow);
}

TEST_F(SimulatedWorldTest, TheEnginesWaitThroughRunProcessWaitSeesTheBoot)
{
    ASSERT_TRUE(world.load(worldOf(kThreeLines)));
    const QString nox = world.installDir(QStringLiteral("Nox"));
    const qint64 before = clock.msecsSinceEpoch();
    EXPECT_TRUE(runProcessWait(Paths::joinWindowsPath(nox, QStringLiteral("\\Nox.exe")),
                               QStringLiteral(" -clone:Nox_1")));
    // The emulator process outlives the 30 s wait; it booted during it.
    EXPECT_EQ(clock.msecsSinceEpoch() - before, 30000);
    EXPECT_TRUE(info(QStringLiteral("Nox"), QStringLiteral("Nox_1")).booted);

    // A launcher returns at once.
    const qint64 launched = clock.msecsSinceEpoch();
    EXPECT_TRUE(runProcessWait(world.installDir(QStringLiteral("BlueStacks")) +
                                   QStringLiteral("HD-StartLauncher.exe"),
                               QStringLiteral(" Android")));
    EXPECT_EQ(clock.msecsSinceEpoch(), launched);
    EXPECT_NE(info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).processId, 0);
}

TEST_F(SimulatedWorldTest, ABootThatNeverFinishesLeavesTheProcessWithoutWindowsOrDevice)
{
    ASSERT_TRUE(world.load(worldOf(R"({"emulators": [ {"type": "TianTian", "instances": [
        {"id": "TianTian_1", "boots": false} ]} ]})")));
    const QStringList arguments{QStringLiteral("-n"), QStringLiteral("TianTian_1"), QStringLiteral("-t"),
                                QStringLiteral("天天模拟器1")};
    const qint64 pid = start(QStringLiteral("TianTian"), QStringLiteral("TianTianPlayer.exe"), arguments);
    clock.advance(3600 * 1000);
    EXPECT_TRUE(ProcessTable::isAlive(pid));
    EXPECT_TRUE(Desktop::instance().processWindows(pid).isEmpty());
    EXPECT_FALSE(AdbDevices::find(QStringLiteral("127.0.0.1:6557")));

    // Once it boots again, the next start comes up; the start under way stays down.
    EXPECT_TRUE(world.setBoots(QStringLiteral("TianTian"), QStringLiteral("TianTian_1"), true));
    EXPECT_FALSE(world.setBoots(QStringLiteral("TianTian"), QStringLiteral("TianTian_9"), true));
    clock.advance(3600 * 1000);
    EXPECT_TRUE(Desktop::instance().processWindows(pid).isEmpty());
    EXPECT_TRUE(killProcess(pid));
    const qint64 second = start(QStringLiteral("TianTian"), QStringLiteral("TianTianPlayer.exe"), arguments);
    EXPECT_NE(second, pid);
    clock.advance(20000);
    EXPECT_EQ(Desktop::instance().processWindows(second).size(), 2);
    EXPECT_TRUE(AdbDevices::find(QStringLiteral("127.0.0.1:6557")));
}

// Every way an instance ends takes its windows and its device along, also mid-boot.
TEST_F(SimulatedWorldTest, QuitToolsAndKillsEndTheInstance)
{
    ASSERT_TRUE(world.load(worldOf(kThreeLines)));
    const struct
    {
        const char *type;
        const char *id;
        const char *startTool;
        QStringList arguments;
        const char *serial;
        std::function<void(SimulatedWorldTest &, qint64 pid)> end;
    } cases[] = {
        {"BlueStacks",
         "Android",
         "HD-StartLauncher.exe",
         {"Android"},
         "127.0.0.1:5555",
         [](SimulatedWorldTest &t, qint64) {
             EXPECT_TRUE(runProcessWait(t.world.installDir(QStringLiteral("BlueStacks")) +
                                            QStringLiteral("HD-Quit.exe"),
                                        QString()));
         }},
        {"Nox",
         "Nox_1",
         "Nox.exe",
         {"-clone:Nox_1"},
         "127.0.0.1:62025",
         [](SimulatedWorldTest &, qint64 pid) {
             EXPECT_TRUE(killProcess(pid));
         }},
        {"TianTian",
         "TianTian_3",
         "TianTianPlayer.exe",
         {"-n", "TianTian_3"},
         "127.0.0.1:6561",
         [](SimulatedWorldTest &, qint64 pid) {
             EXPECT_TRUE(runCmd(QStringLiteral("taskkill /f /pid %1").arg(pid)));
         }},
        {"Nox",
         "nox",
         "Nox.exe",
         {"-clone:nox"},
         "127.0.0.1:62001",
         [](SimulatedWorldTest &, qint64) {
             EXPECT_TRUE(runCmd(QStringLiteral("taskkill /f /fi \"imagename eq Nox.exe\"")));
         }},
    };
    for (const auto &c : cases) {
        for (const bool booted : {true, false}) {
            SCOPED_TRACE(std::string(c.id) + (booted ? " booted" : " booting"));
            const QString type = QLatin1String(c.type);
            start(type, QLatin1String(c.startTool), c.arguments);
            const qint64 pid = info(type, QLatin1String(c.id)).processId;
            ASSERT_NE(pid, 0);
            if (booted)
                clock.advance(30000);
            EXPECT_EQ(Desktop::instance().processWindows(pid).size(), booted ? 2 : 0);
            c.end(*this, pid);
            EXPECT_FALSE(ProcessTable::isAlive(pid));
            EXPECT_EQ(info(type, QLatin1String(c.id)).processId, 0);
            EXPECT_TRUE(Desktop::instance().processWindows(pid).isEmpty());
            EXPECT_FALSE(AdbDevices::find(QLatin1String(c.serial)));
            // A boot that was due does not bring anything back.
            clock.advance(60000);
            EXPECT_TRUE(Desktop::instance().processWindows(pid).isEmpty());
            EXPECT_FALSE(info(type, QLatin1String(c.id)).booted);
        }
    }
    // Killing one Nox instance leaves the other running.
    const qint64 first =
        start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"), {QStringLiteral("-clone:nox")});
    const qint64 second =
        start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"), {QStringLiteral("-clone:Nox_1")});
    clock.advance(30000);
    EXPECT_TRUE(killProcess(first));
    EXPECT_TRUE(ProcessTable::isAlive(second));
    EXPECT_EQ(Desktop::instance().processWindows(second).size(), 2);
    EXPECT_TRUE(AdbDevices::find(QStringLiteral("127.0.0.1:62025")));
}

TEST_F(SimulatedWorldTest, StartsThatCannotStartOrFindTheInstanceRunning)
{
    ASSERT_TRUE(world.load(worldOf(kThreeLines)));
    const QString nox = world.installDir(QStringLiteral("Nox")) + QStringLiteral("Nox.exe");

    // An unknown clone: Nox ends at once with an error.
    const ProcessRunResult unknown = ProcessTable::run(nox, {QStringLiteral("-clone:Nox_7")});
    EXPECT_TRUE(unknown.started);
    EXPECT_TRUE(unknown.finished);
    EXPECT_EQ(unknown.exitCode, 1);
    // A quit tool with nothing to quit ends well.
    const ProcessRunResult quit =
        ProcessTable::run(world.installDir(QStringLiteral("BlueStacks")) + QStringLiteral("HD-Quit.exe"), {});
    EXPECT_TRUE(quit.finished);
    EXPECT_EQ(quit.exitCode, 0);

    // A second start of a running clone hands over and ends; one process stays.
    const qint64 first = ProcessTable::startDetached(nox, {QStringLiteral("-clone:Nox_1")});
    const qint64 again = ProcessTable::startDetached(nox, {QStringLiteral("-clone:Nox_1")});
    EXPECT_NE(first, again);
    EXPECT_TRUE(ProcessTable::isAlive(first));
    EXPECT_FALSE(ProcessTable::isAlive(again));
    EXPECT_EQ(findProcesses(QStringLiteral("Nox.exe")).size(), 1);

    // A tool whose file is gone cannot start, as on Windows.
    QFile::remove(world.installDir(QStringLiteral("TianTian")) + QStringLiteral("TianTian.exe"));
    EXPECT_EQ(start(QStringLiteral("TianTian"), QStringLiteral("TianTian.exe")), 0);
    EXPECT_FALSE(runProcessWait(world.installDir(QStringLiteral("TianTian")) + QStringLiteral("TianTian.exe"),
                                QString()));
}

TEST_F(SimulatedWorldTest, BlueStacksTakesItsGuestSizeFromTheRegistryAtEachStart)
{
    ASSERT_TRUE(world.load(worldOf(R"({"emulators": [ {"type": "BlueStacks", "version": "0.8.10.3602",
        "instances": [ {"bootSeconds": 5} ]} ]})")));
    start(QStringLiteral("BlueStacks"), QStringLiteral("HD-StartLauncher.exe"), {QStringLiteral("Android")});
    clock.advance(5000);
    const int top = info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).topWindow;
    EXPECT_EQ(Desktop::instance().window(top)->clientSize(), QSize(517, 726)); // the 0.8 line

    // What a settings repair writes shows after the restart.
    Registry::writeValue(kHklm, kFrameBufferKey, QStringLiteral("WindowHeight"), 690);
    start(QStringLiteral("BlueStacks"), QStringLiteral("HD-Restart.exe"));
    EXPECT_FALSE(Desktop::instance().isWindow(top));
    clock.advance(5000);
    const int restarted = info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).topWindow;
    EXPECT_EQ(Desktop::instance().window(restarted)->clientSize(), QSize(517, 690));

    // A size no window can have is not taken from the registry: the instance's own is.
    for (const int height : {0, -690, 5000, 2000000000}) {
        Registry::writeValue(kHklm, kFrameBufferKey, QStringLiteral("WindowHeight"), height);
        start(QStringLiteral("BlueStacks"), QStringLiteral("HD-Restart.exe"));
        clock.advance(5000);
        const int window = info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).topWindow;
        EXPECT_EQ(Desktop::instance().window(window)->clientSize(), QSize(517, 726)) << height;
        EXPECT_EQ(Desktop::instance().window(window)->frame().size(), QSize(517, 726)) << height;
    }
}

TEST_F(SimulatedWorldTest, TheDeviceAnswersAdbCommandsAsTheEmulatorsAndroidDoes)
{
    ASSERT_TRUE(
        world.load(worldOf(R"({"emulators": [ {"type": "BlueStacks", "instances": [ {"bootSeconds": 5} ]},
        {"type": "Nox", "instances": [ {"id": "nox", "packages": ["com.other.app"]} ]} ]})")));
    // HD-RunApp starts the emulator and the game once it is up.
    start(QStringLiteral("BlueStacks"), QStringLiteral("HD-RunApp.exe"),
          {QStringLiteral("-p"), QStringLiteral("com.hcg.cok.cn1"), QStringLiteral("-a"),
           QStringLiteral(".Main")});
    const std::shared_ptr<SimulatedDevice> device =
        info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).device;
    EXPECT_TRUE(device->runningPackage().isEmpty());
    clock.advance(5000);
    EXPECT_EQ(device->runningPackage(), QStringLiteral("com.hcg.cok.cn1"));

    const QString s = QStringLiteral("-s 127.0.0.1:5555 ");
    const struct
    {
        const char *command;
        const char *output;
        const char *running; // the app running afterwards
        const char *front;   // the app in front afterwards
    } cases[] = {
        {" shell pm path com.hcg.cok.cn1", "package:/data/app/com.hcg.cok.cn1-1/base.apk\r\n",
         "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell pm path com.hcg.cok.gp", "package:/data/app/com.hcg.cok.gp-1/base.apk\r\n",
         "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell pm path com.other.app", "", "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell input keyevent 3", "", "com.hcg.cok.cn1", ""},
        {" shell am force-stop com.hcg.cok.cn1", "", "", ""},
        {" shell am start -S com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity",
         "Stopping: com.hcg.cok.cn1\r\nStarting: Intent { cmp=com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity "
         "}\r\n",
         "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        // The game's clients start only with their own activity.
        {" shell am start -S com.hcg.cok.cn1/.MainActivity",
         "Stopping: com.hcg.cok.cn1\r\nStarting: Intent { cmp=com.hcg.cok.cn1/.MainActivity }\r\nError type "
         "3\r\n"
         "Error: Activity class {com.hcg.cok.cn1/.MainActivity} does not exist.\r\n",
         "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell am start -S com.other.app/.Main",
         "Starting: Intent { cmp=com.other.app/.Main }\r\nError type 3\r\n"
         "Error: Activity class {com.other.app/.Main} does not exist.\r\n",
         "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell input text \"hello\"", "", "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell input text \"a;reboot\"",
         "/system/bin/sh: syntax error: refused to run 'input text a;reboot'\r\n", "com.hcg.cok.cn1",
         "com.hcg.cok.cn1"},
        {" shell whoami", "/system/bin/sh: whoami: not found\r\n", "com.hcg.cok.cn1", "com.hcg.cok.cn1"},
        {" shell  /system/bin/screencap -p  /sdcard/screenshot.png", "", "com.hcg.cok.cn1",
         "com.hcg.cok.cn1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(runAdb(s + QLatin1String(c.command)), QString::fromUtf8(c.output)) << c.command;
        EXPECT_EQ(device->runningPackage(), QLatin1String(c.running)) << c.command;
        EXPECT_EQ(device->foregroundPackage(), QLatin1String(c.front)) << c.command;
    }
    EXPECT_EQ(device->refused(), QStringList{QStringLiteral("input text a;reboot")});
    EXPECT_EQ(device->commands().first(), QStringLiteral("pm path com.hcg.cok.cn1"));

    // The screenshot comes to this machine as a PNG of the screen.
    const QString local = root.path(QStringLiteral("shot.png"));
    EXPECT_TRUE(runAdb(s + QStringLiteral(" pull /sdcard/screenshot.png \"%1\"").arg(local))
                    .contains(QStringLiteral("bytes in")));
    const QImage shot(local);
    EXPECT_EQ(shot.size(), QSize(517, 642));
    EXPECT_EQ(runAdb(s + QStringLiteral(" pull /sdcard/other.png \"%1\"").arg(local)),
              QStringLiteral("remote object '/sdcard/other.png' does not exist\n"));

    // A quit stops the game with the emulator; the next boot starts with nothing running.
    start(QStringLiteral("BlueStacks"), QStringLiteral("HD-Quit.exe"));
    EXPECT_TRUE(device->runningPackage().isEmpty());
    EXPECT_FALSE(AdbDevices::find(QStringLiteral("127.0.0.1:5555")));

    // An instance with its own package list has only those.
    start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"));
    clock.advance(20000);
    EXPECT_EQ(runAdb(QStringLiteral("-s 127.0.0.1:62001  shell pm path com.other.app")),
              QStringLiteral("package:/data/app/com.other.app-1/base.apk\r\n"));
    EXPECT_TRUE(runAdb(QStringLiteral("-s 127.0.0.1:62001  shell pm path com.hcg.cok.cn1")).isEmpty());
}

TEST_F(SimulatedWorldTest, TheDefaultWorldIsOneBlueStacksWithTheGame)
{
    // Without a world file the program gets the default world, its emulator already open.
    qunsetenv("CORVID_WORLD_FILE");
    world.ensureLoaded();
    ASSERT_EQ(world.instances().size(), 1);
    const SimulatedWorld::InstanceInfo blueStacks = world.instances().first();
    EXPECT_EQ(blueStacks.type, QStringLiteral("BlueStacks"));
    EXPECT_TRUE(blueStacks.version.startsWith(QStringLiteral("0.9.")));
    EXPECT_EQ(registry(kBlueStacksKey, QStringLiteral("Version")), blueStacks.version);
    EXPECT_EQ(world.osVersion(), QStringLiteral("10"));
    EXPECT_TRUE(blueStacks.booted);
    EXPECT_TRUE(world.toolStarts().isEmpty());

    const int window = Desktop::instance().findWindow(QString(), QStringLiteral("BlueStacks App Player"));
    ASSERT_NE(window, 0);
    EXPECT_EQ(Desktop::instance().window(window)->clientSize(), QSize(517, 690));
    EXPECT_TRUE(runAdb(QStringLiteral("-s 127.0.0.1:5555  shell pm path com.hcg.cok.cn1"))
                    .startsWith(QStringLiteral("package:")));
    EXPECT_EQ(SimulatedWorld::openedDefaultWorld(), world.worldObject());

    // A loaded world stays as it is, running instances and all.
    const qint64 pid = info(QStringLiteral("BlueStacks"), QStringLiteral("Android")).processId;
    world.ensureLoaded();
    EXPECT_TRUE(ProcessTable::isAlive(pid));

    // A world file given in the environment is loaded instead; a bad one leaves no world.
    const QString file = root.path(QStringLiteral("world.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"os": "XP", "emulators": [ {"type": "TianTian"} ]})");
    out.close();
    qputenv("CORVID_WORLD_FILE", file.toLocal8Bit());
    world.clear();
    world.ensureLoaded();
    EXPECT_EQ(world.osVersion(), QStringLiteral("XP"));
    EXPECT_FALSE(world.installDir(QStringLiteral("TianTian")).isEmpty());
    EXPECT_TRUE(world.installDir(QStringLiteral("BlueStacks")).isEmpty());
    qputenv("CORVID_WORLD_FILE", root.path(QStringLiteral("missing.json")).toLocal8Bit());
    world.clear();
    world.ensureLoaded();
    EXPECT_TRUE(world.instances().isEmpty());
    qunsetenv("CORVID_WORLD_FILE");
}

TEST_F(SimulatedWorldTest, OsVersionsOfTheWorldFile)
{
    const struct
    {
        const char *os;
        OsVersion version;
    } cases[] = {{"XP", OsVersion::XP},    {"7", OsVersion::Win7},   {"8", OsVersion::Win8},
                 {"8.1", OsVersion::Win8}, {"10", OsVersion::Win10}, {nullptr, OsVersion::Win10}};
    for (const auto &c : cases) {
        QJsonObject object;
        if (c.os)
            object.insert(QStringLiteral("os"), QLatin1String(c.os));
        ASSERT_TRUE(world.load(object));
        EXPECT_EQ(currentOsVersion(), c.version) << (c.os ? c.os : "none");
        EXPECT_EQ(world.osVersion(), osVersionText(c.version));
    }
}

// Boxes start and kill instances from their own threads while the time runs on.
TEST_F(SimulatedWorldTest, InstancesStartAndEndFromManyThreads)
{
    ASSERT_TRUE(world.load(worldOf(R"({"emulators": [ {"type": "Nox", "instances": [
        {"id": "nox", "bootSeconds": 1}, {"id": "Nox_1", "bootSeconds": 1}, {"id": "Nox_2", "bootSeconds": 1},
        {"id": "Nox_3", "bootSeconds": 1} ]} ]})")));
    const QString nox = world.installDir(QStringLiteral("Nox")) + QStringLiteral("Nox.exe");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            const QString clone = i == 0 ? QStringLiteral("nox") : QStringLiteral("Nox_%1").arg(i);
            for (int round = 0; round < 20; ++round) {
                const qint64 pid = ProcessTable::startDetached(nox, {QStringLiteral("-clone:") + clone});
                Clock::instance().sleepMs(600);
                Desktop::instance().processWindows(pid);
                findProcesses(QStringLiteral("Nox.exe"));
                ProcessTable::kill(pid, 4);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_TRUE(findProcesses(QStringLiteral("Nox.exe")).isEmpty());
    for (const SimulatedWorld::InstanceInfo &instance : world.instances()) {
        EXPECT_EQ(instance.processId, 0);
        EXPECT_FALSE(AdbDevices::find(instance.adbSerial));
    }
}

// Without a virtual clock the boot runs on the world's timer after that much real time.
TEST(SimulatedWorldSystemClock, BootsAfterRealTime)
{
    TempDataRoot root;
    SimulatedWorld &world = SimulatedWorld::instance();
    ASSERT_TRUE(
        world.load(worldOf(R"({"emulators": [ {"type": "Nox", "instances": [ {"bootSeconds": 0.05} ]} ]})")));
    const qint64 pid =
        ProcessTable::startDetached(world.installDir(QStringLiteral("Nox")) + QStringLiteral("Nox.exe"), {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Desktop::instance().processWindows(pid).size() == 2; }, 5000));
    EXPECT_TRUE(AdbDevices::find(QStringLiteral("127.0.0.1:62001")));
    world.clear();
    EXPECT_FALSE(AdbDevices::find(QStringLiteral("127.0.0.1:62001")));
}

// adb connects a device the first time and finds it connected after; a device the world puts
// offline or unauthorized is listed so and refuses every command.
TEST_F(SimulatedWorldTest, AdbConnectsOnceAndSeesTheDevicesStateOfTheWorldFile)
{
    ASSERT_TRUE(world.load(worldOf(R"({"emulators": [ {"type": "Nox", "instances": [
        {"id": "nox", "bootSeconds": 1}, {"id": "Nox_1", "bootSeconds": 1, "adbState": "offline"},
        {"id": "Nox_2", "bootSeconds": 1, "adbState": "unauthorized"} ]} ]})")));
    for (const char *clone : {"nox", "Nox_1", "Nox_2"})
        start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"),
              {QStringLiteral("-clone:") + QLatin1String(clone)});
    clock.advance(1000);
    EXPECT_EQ(runAdb(QStringLiteral("connect 127.0.0.1:62001")),
              QStringLiteral("connected to 127.0.0.1:62001\n"));
    EXPECT_EQ(runAdb(QStringLiteral("connect 127.0.0.1:62001")),
              QStringLiteral("already connected to 127.0.0.1:62001\n"));
    const QString devices = AdbDevices::withSimulatedDevices(QString());
    EXPECT_TRUE(devices.contains(QStringLiteral("127.0.0.1:62001\tdevice\n")));
    EXPECT_TRUE(devices.contains(QStringLiteral("127.0.0.1:62025\toffline\n")));
    EXPECT_TRUE(devices.contains(QStringLiteral("127.0.0.1:62049\tunauthorized\n")));
    EXPECT_EQ(runAdb(QStringLiteral("-s 127.0.0.1:62025 shell pm path com.hcg.cok.cn1")),
              QStringLiteral("error: device offline\n"));
    EXPECT_TRUE(runAdb(QStringLiteral("-s 127.0.0.1:62049 shell pm path com.hcg.cok.cn1"))
                    .startsWith(QStringLiteral("error: device unauthorized.")));
    EXPECT_TRUE(info(QStringLiteral("Nox"), QStringLiteral("Nox_1")).device->commands().isEmpty());
    // A restart comes up unconnected again.
    start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"), {QStringLiteral("-clone:nox")});
    ProcessTable::kill(info(QStringLiteral("Nox"), QStringLiteral("nox")).processId, 0);
    start(QStringLiteral("Nox"), QStringLiteral("Nox.exe"), {QStringLiteral("-clone:nox")});
    clock.advance(1000);
    EXPECT_EQ(runAdb(QStringLiteral("connect 127.0.0.1:62001")),
              QStringLiteral("connected to 127.0.0.1:62001\n"));
}

TEST_F(SimulatedWorldTest, AnInstanceMarkedRunningIsUpWhenTheWorldLoads)
{
    const struct
    {
        const char *world;
        QString type;
        QString id;
        bool up;
    } rows[] = {
        {R"({"emulators": [{"type": "BlueStacks", "instances": [{"id": "Android", "running": true}]}]})",
         "BlueStacks", "Android", true},
        {R"({"emulators": [{"type": "Nox", "instances": [{"id": "nox"}, {"id": "Nox_1", "running": true}]}]})",
         "Nox", "Nox_1", true},
        {R"({"emulators": [{"type": "Nox", "instances": [{"id": "nox", "running": true}, {"id": "Nox_1"}]}]})",
         "Nox", "Nox_1", false},
        {R"({"emulators": [{"type": "TianTian", "instances": [{"id": "TianTian", "running": true}]}]})",
         "TianTian", "TianTian", true},
        {R"({"emulators": [{"type": "TianTian", "instances": [{"id": "TianTian", "running": false}]}]})",
         "TianTian", "TianTian", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.world);
        ASSERT_TRUE(world.load(QJsonDocument::fromJson(row.world).object())) << qPrintable(world.lastError());
        const SimulatedWorld::InstanceInfo up = info(row.type, row.id);
        EXPECT_EQ(up.booted, row.up);
        EXPECT_EQ(up.processId != 0, row.up);
        EXPECT_EQ(up.topWindow != 0, row.up);
        // The player opened it: no tool start of the program's.
        EXPECT_TRUE(world.toolStarts().isEmpty());
    }
    EXPECT_FALSE(
        world.load(QJsonDocument::fromJson(
                       R"({"emulators": [{"type": "BlueStacks", "instances": [{"running": "yes"}]}]})")
                       .object()));
    EXPECT_TRUE(world.lastError().contains(QStringLiteral("\"running\"")));
}
