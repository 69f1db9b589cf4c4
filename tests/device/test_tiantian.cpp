#include "device/tiantian_35.h"
#include "device/tiantian_37.h"
#include "platform/desktop.h"
#include "vboxlinetest.h"
#include "world/simulatedworld.h"

#include <QJsonObject>
#include <QTemporaryDir>

namespace {
const QString kTianTian = QStringLiteral("TianTian");
const QString kChineseName = QStringLiteral("\u5929\u5929\u6a21\u62df\u5668");

template <class Line>
std::unique_ptr<Engine> makeTianTian(const QString &path, const QString &vboxDirectory, const QString &vboxId)
{
    return std::make_unique<Line>(path, vboxDirectory, vboxId);
}

void launchTianTian(Engine &engine)
{
    static_cast<TianTian_35 &>(engine).launchProcess();
}

// The default instance (started through the launcher) driven by TianTian 3.5, and a second
// instance (started as a player) driven by TianTian 3.7.
const VBoxLine kTianTianLines[] = {
    {"TianTian_35", "TianTian", "3.5.2.1035", "TianTian", "deployed/", "TianTianPlayer.exe", "6555",
     kChineseName, kChineseName, makeTianTian<TianTian_35>, launchTianTian},
    {"TianTian_37", "TianTian", "3.7.1.1037", "TianTian_2", "deployed/", "TianTianPlayer.exe", "6555",
     kChineseName + "2", kChineseName + "2", makeTianTian<TianTian_37>, launchTianTian},
};
} // namespace

INSTANTIATE_TEST_SUITE_P(TianTian, VBoxLineTest, ::testing::ValuesIn(kTianTianLines));

TEST(TianTian, VersionEndsTellTheLines)
{
    struct Case
    {
        const char *version;
        bool line35;
        bool line37;
    } cases[] = {
        {"3.5.2.1035", true, false},  {"1035", true, false}, {"3.7.1.1037", false, true},
        {"3.7.1037", false, true},    {"", false, false},    {"3.5.1035.1", false, false},
        {"3.6.0.1036", false, false},
    };
    TianTian_35 tiantian35{QString(), QString(), QString()};
    TianTian_37 tiantian37{QString(), QString(), QString()};
    for (const Case &c : cases) {
        EXPECT_EQ(tiantian35.isSupportedVersion(QLatin1String(c.version)), c.line35) << c.version;
        EXPECT_EQ(tiantian37.isSupportedVersion(QLatin1String(c.version)), c.line37) << c.version;
    }
    EXPECT_EQ(tiantian35.typeName(), QStringLiteral("TianTian_35"));
    EXPECT_EQ(tiantian37.typeName(), QStringLiteral("TianTian_37"));
}

TEST(TianTian, InstanceNameFromTheNameArgument)
{
    struct Case
    {
        QString output;
        const char *instance;
    } cases[] = {
        {fixtureText("wmic/tiantian-n-tiantian_3.txt"), "TianTian_3"},
        {fixtureText("wmic/tiantian-n-default.txt"), "TianTian"},
        {fixtureText("wmic/tiantian-no-n.txt"), "TianTian"},
        {fixtureText("wmic/tiantian-n-twice.txt"), "TianTian"},
        // A folder of the program's path is no argument.
        {fixtureText("wmic/tiantian-n-in-folder.txt"), "TianTian_2"},
        {fixtureText("wmic/tiantian-unquoted.txt"), "TianTian_5"},
        {fixtureText("wmic/no-instance.txt"), "TianTian"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TianTian_35::instanceFromWmicOutput(c.output), QLatin1String(c.instance))
            << qPrintable(c.output);
}

TEST(TianTian, LaunchCommandOfTheInstance)
{
    const QString path = QStringLiteral("D:\\TianTian\\");
    const QString player = QStringLiteral("D:/TianTian/TianTianPlayer.exe");
    struct Case
    {
        const char *vboxId;
        QString program;
        QString arguments;
        QString displayName;
    } cases[] = {
        {"TianTian_3", player, " -n TianTian_3 -t " + kChineseName + "3", kChineseName + "3"},
        {"TianTian", QStringLiteral("D:/TianTian/TianTian.exe"), QString(), kChineseName},
        {"TianTian_0", player, QStringLiteral(" -n TianTian_0 -t TianTian_0"), kChineseName},
        {"TianTian_12", player, " -n TianTian_12 -t " + kChineseName + "12", kChineseName + "12"},
    };
    for (const Case &c : cases) {
        TianTian_37 engine(path, path + QStringLiteral("deployed\\"), QLatin1String(c.vboxId));
        const TianTian_35::Launch launch = engine.launchCommand();
        EXPECT_EQ(launch.program, c.program) << c.vboxId;
        EXPECT_EQ(launch.arguments, c.arguments) << c.vboxId;
        EXPECT_EQ(engine.name(), c.displayName) << c.vboxId;
    }
}

TEST(TianTian, AdbSerialFromTheMachineFilesAdbPortRule)
{
    QTemporaryDir machines;
    placeMachineFile(machines.path(), QStringLiteral("TianTian_1"), "vbox/tiantian-adbport.vbox");
    placeMachineFile(machines.path(), QStringLiteral("TianTian_2"), "vbox/tiantian-no-adbport.vbox");
    placeMachineFile(machines.path(), QStringLiteral("TianTian_3"), "vbox/tiantian-adbport-no-hostport.vbox");
    const QString folder = machines.path() + QStringLiteral("/");
    const std::pair<const char *, const char *> cases[] = {
        {"TianTian_1", "127.0.0.1:6557"}, {"TianTian_2", "127.0.0.1:6555"}, // no "AdbPort" rule
        {"TianTian_3", "127.0.0.1:6555"},                                   // a rule without a host port
        {"TianTian_4", "127.0.0.1:6555"},                                   // no machine file
        {"", "127.0.0.1:6555"},                                             // an engine made for detection
    };
    for (const auto &c : cases) {
        TianTian_35 engine(QStringLiteral("D:/TianTian/"), c.first[0] ? folder : QString(),
                           QLatin1String(c.first));
        EXPECT_EQ(engine.serial(), QLatin1String(c.second)) << c.first;
        EXPECT_EQ(engine.adbSerial(), QLatin1String(c.second)) << c.first;
    }
}

// Every TianTian instance is listed as 3.7; detection tells 3.5 from 3.7 by the installed version.
TEST_F(VBoxWorldTest, TianTianDetectionTellsTheLineByVersion)
{
    struct Case
    {
        const char *version;
        bool line35;
        bool line37;
    } cases[] = {{"3.7.1.1037", false, true}, {"3.5.2.1035", true, false}, {"3.6.0.1036", false, false}};
    for (const Case &c : cases) {
        loadEmulator(kTianTian, QLatin1String(c.version), {QJsonObject{{"id", "TianTian_1"}}});
        const QString dir = installDir(kTianTian);
        TianTian_37 listed(dir, dir + QStringLiteral("deployed/"), QStringLiteral("TianTian_1"));
        listed.launchProcess();
        ASSERT_TRUE(instance(kTianTian, QStringLiteral("TianTian_1")).booted) << c.version;

        TianTian_35 probe35{QString(), QString(), QString()};
        TianTian_37 probe37{QString(), QString(), QString()};
        EXPECT_EQ(probe35.find(), c.line35) << c.version;
        EXPECT_EQ(probe37.find(), c.line37) << c.version;
    }
}

TEST_F(VBoxWorldTest, TianTianFindWantsItsNameInTheTopWindowsTitle)
{
    loadEmulator(kTianTian, QStringLiteral("3.7.1.1037"), {QJsonObject{{"id", "TianTian_1"}}});
    const QString dir = installDir(kTianTian);
    TianTian_37 listed(dir, dir + QStringLiteral("deployed/"), QStringLiteral("TianTian_1"));
    listed.launchProcess();
    const SimulatedWorld::InstanceInfo up = instance(kTianTian, QStringLiteral("TianTian_1"));
    const Desktop::WindowPtr top = Desktop::instance().window(up.topWindow);
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->title().contains(kChineseName));

    const QString title = top->title();
    top->setTitle(QStringLiteral("Another Player"));
    TianTian_37 probe{QString(), QString(), QString()};
    EXPECT_FALSE(probe.find());
    top->setTitle(title);
    EXPECT_TRUE(probe.find());
    EXPECT_EQ(probe.vboxId(), QStringLiteral("TianTian_1"));
}

TEST_F(VBoxWorldTest, TianTianOnXpKnowsOnlyTheDefaultInstance)
{
    loadEmulator(kTianTian, QStringLiteral("3.7.1.1037"), {QJsonObject{{"id", "TianTian_1"}}},
                 QStringLiteral("XP"));
    const QString dir = installDir(kTianTian);
    TianTian_37 listed(dir, dir + QStringLiteral("deployed/"), QStringLiteral("TianTian_1"));
    listed.launchProcess();
    const qint64 pid = instance(kTianTian, QStringLiteral("TianTian_1")).processId;
    ASSERT_NE(pid, 0);
    EXPECT_EQ(TianTian_35::processCommandLine(pid), QStringLiteral("TianTian"));
    listed.refreshWindows(); // no process of "TianTian_1" can be told
    EXPECT_EQ(listed.processId(), 0);
}
