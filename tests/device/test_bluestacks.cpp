#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/bluestacks_812.h"
#include "device/bluestacks_926.h"
#include "device/qdmsoft.h"
#include "platform/registry.h"
#include "runtime/gameboxcontent.h"
#include "tracingserver.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"
#include "worldfixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <memory>

namespace {
const QString kMachine = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kFrameBufferKey = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\FrameBuffer\\0");
const QString kThemeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes");
const QString kGamePackage = QStringLiteral("com.hcg.cok.cn1");

// The two BlueStacks lines, as the tests drive them.
struct LineCase
{
    const char *typeName;
    const char *version; // an installed version the line drives
    QSize clientSize;    // the client size the line needs (size mode 0)
};
const LineCase kLines[] = {
    {"BlueStacks_926", "0.9.30.4239", {517, 690}},
    {"BlueStacks_812", "0.8.13.6059", {517, 726}},
};

void PrintTo(const LineCase &line, std::ostream *out)
{
    *out << line.typeName << " " << line.version;
}

std::unique_ptr<BlueStacks_926> makeEngine(const LineCase &line, const QString &path, const QString &version)
{
    if (QLatin1String(line.typeName) == QLatin1String("BlueStacks_812"))
        return std::make_unique<BlueStacks_812>(path, version);
    return std::make_unique<BlueStacks_926>(path, version);
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A box whose engine drives the BlueStacks installation of the loaded world.
class BlueStacksBox : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The plug-in's working folder, where a bind leaves its test capture.
        QDir().mkpath(Configuration::instance().assetDir());
        content = std::make_unique<GameBoxContent>(0);
        content->logger()->activate();
        lines = std::make_unique<QSignalSpy>(content->logger(), &Logger::active_logger_updated);
        // Short waits keep the tests quick; the loops they bound are the same.
        content->properties()->setValue(QStringLiteral("ConfigWaitEnterGameTime"), 1, false);
        Engine::setGameClients(gameClients({{0, kGamePackage}}));
    }

    void TearDown() override
    {
        engine.reset();
        lines.reset();
        content.reset();
        Configuration::instance().setValue(QStringLiteral("BSSizeMode"), 0);
        Configuration::instance().setValue(QStringLiteral("ForceCheckWindows7Theme"), true);
        WorldFixture::TearDown();
    }

    // Loads a world of one BlueStacks installation and makes the box's engine for it, as the box
    // manager does from the stored keys.
    void install(const LineCase &line, const QJsonObject &instance = {},
                 const QString &os = QStringLiteral("10"))
    {
        const QJsonArray instances = instance.isEmpty() ? QJsonArray() : QJsonArray{instance};
        loadWorld(
            world({emulator(QStringLiteral("BlueStacks"), QLatin1String(line.version), instances)}, os));
        engine = makeEngine(line, BlueStacks_926::installedDir(), BlueStacks_926::installedVersion());
        engine->setContent(content.get());
        content->setStarting();
    }

    SimulatedWorld::InstanceInfo running() const
    {
        return SimulatedWorld::instance()
            .findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"))
            .value();
    }

    // From now on, once a second, BlueStacks puts the guest size back to its own: a repair
    // written into its registry never shows.
    void refuseGuestSize(const QSize &own)
    {
        everySecond([own] {
            Registry::writeValue(kMachine, kFrameBufferKey, QStringLiteral("WindowWidth"), own.width());
            Registry::writeValue(kMachine, kFrameBufferKey, QStringLiteral("WindowHeight"), own.height());
        });
    }

    std::unique_ptr<GameBoxContent> content;
    std::unique_ptr<QSignalSpy> lines;
    std::unique_ptr<BlueStacks_926> engine;
};

class BlueStacksLines : public BlueStacksBox, public ::testing::WithParamInterface<LineCase>
{
};

std::string lineName(const ::testing::TestParamInfo<LineCase> &info)
{
    return info.param.typeName;
}
} // namespace

TEST(BlueStacks, EachLineDrivesItsOwnVersions)
{
    const struct
    {
        const char *version;
        bool line926;
        bool line812;
    } cases[] = {
        {"0.9.3.4", true, false},     {"0.9.2.9999", false, false}, {"0.9.30.4093", true, false},
        {"0.8.10.0", false, true},    {"0.9.0.0", false, false},    {"0.8.9.9999", false, false},
        {"0.8.13.6059", false, true}, {"0.9.3", false, false},      {"", false, false},
        {"1.0.0.0", true, false},
    };
    BlueStacks_926 line926;
    BlueStacks_812 line812{QString(), QString()};
    for (const auto &c : cases) {
        EXPECT_EQ(line926.isSupportedVersion(QLatin1String(c.version)), c.line926) << c.version;
        EXPECT_EQ(line812.isSupportedVersion(QLatin1String(c.version)), c.line812) << c.version;
    }
}

TEST_F(BlueStacksBox, ConstructionNamesTheLineAndTheSizeFollowsTheSizeMode)
{
    BlueStacks_926 known(QStringLiteral("/bs"), QStringLiteral("0.9.30.4239"));
    BlueStacks_812 old(QStringLiteral("/bs"), QStringLiteral("0.8.13.6059"));
    BlueStacks_926 probe;
    EXPECT_EQ(known.typeName(), QStringLiteral("BlueStacks_926"));
    EXPECT_EQ(old.typeName(), QStringLiteral("BlueStacks_812"));
    EXPECT_EQ(probe.typeName(), QStringLiteral("BlueStacks_926"));
    EXPECT_EQ(known.name(), QStringLiteral("BlueStacks 0.9.30.4239"));
    EXPECT_EQ(old.emulatorName(), QStringLiteral("BlueStacks 0.8.13.6059"));
    EXPECT_EQ(known.serial(), QStringLiteral("127.0.0.1:5555"));
    EXPECT_TRUE(probe.name().isEmpty());
    EXPECT_TRUE(known.isSameEngine(&old)); // one installation, one instance

    const struct
    {
        int mode;
        int height;
    } modes[] = {{0, 690}, {1, 678}, {2, 690}, {-1, 690}};
    for (const auto &m : modes) {
        Configuration::instance().setValue(QStringLiteral("BSSizeMode"), m.mode);
        known.applySizeMode();
        EXPECT_EQ(known.expectedClientHeight(), m.height) << m.mode;
        EXPECT_EQ(known.expectedClientWidth(), 517) << m.mode;
    }
}

TEST_F(BlueStacksBox, GuestScreenValuesOfEachLine)
{
    install(kLines[0]);
    const auto values = [] {
        QList<int> read;
        for (const char *name : {"Height", "Width", "WindowHeight", "WindowWidth", "GuestHeight",
                                 "GuestWidth", "Depth", "FullScreen", "WindowState", "HideBootProgress"})
            read << readRegistryValue(kMachine, kFrameBufferKey, QLatin1String(name)).toInt();
        return read;
    };
    Configuration::instance().setValue(QStringLiteral("BSSizeMode"), 1);
    engine->applySizeMode();
    engine->writeFrameBufferSettings();
    EXPECT_EQ(values(), (QList<int>{678, 517, 678, 517, 678, 517, 16, 0, 1, 1}));

    BlueStacks_812 old(BlueStacks_926::installedDir(), QStringLiteral("0.8.13.6059"));
    old.writeFrameBufferSettings(); // the 0.8 line ignores the size mode
    EXPECT_EQ(values(), (QList<int>{726, 517, 726, 517, 726, 517, 16, 0, 1, 1}));
}

TEST_F(BlueStacksBox, KeyMappingFilesFollowTheClientRecordsAndExistingOnesStay)
{
    install(kLines[0]);
    const QString folder = BlueStacks_926::keyMappingFolder();
    ASSERT_TRUE(folder.startsWith(root.dataRoot())) << folder.toStdString();
    ASSERT_TRUE(QFile::exists(folder + kGamePackage + QStringLiteral(".cfg"))); // the world's own file
    QFile mine(folder + kGamePackage + QStringLiteral(".cfg"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine\n");
    mine.close();

    // Types 0, 1 and 3: type 2 is a gap, type 3 the last record. A client whose package is no
    // package name never becomes a file name.
    Engine::setGameClients(gameClients({{0, kGamePackage}, {1, "com.hcg.cok.uc"}, {3, "com.hcg.cok.gp"}}));
    QMap<int, GameClient> clients = Engine::gameClientTable();
    clients.insert(4, GameClient{4, "bad", 0, "../../escape", "../../escape/.A"});
    Engine::setGameClients(clients);
    EXPECT_FALSE(engine->checkKeyMappingFile(folder));

    EXPECT_TRUE(engine->repairSettings());
    EXPECT_TRUE(engine->checkKeyMappingFile(folder));
    const QString templateText = readFile(QStringLiteral(":/res/com.hcg.cok.cn1.cfg"));
    ASSERT_FALSE(templateText.isEmpty());
    EXPECT_EQ(readFile(folder + QStringLiteral("com.hcg.cok.uc.cfg")), templateText);
    EXPECT_EQ(readFile(folder + QStringLiteral("com.hcg.cok.gp.cfg")), templateText);
    EXPECT_EQ(readFile(folder + kGamePackage + QStringLiteral(".cfg")), QStringLiteral("mine\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"com.hcg.cok.cn1.cfg", "com.hcg.cok.gp.cfg", "com.hcg.cok.uc.cfg"}));

    // The last record counts as much as the first.
    Engine::setGameClients(gameClients({{0, kGamePackage}, {1, "com.hcg.cok.uc"}, {3, "com.hcg.cok.gp"}}));
    EXPECT_TRUE(engine->checkKeyMappingFile(folder));
    QFile::remove(folder + QStringLiteral("com.hcg.cok.gp.cfg"));
    EXPECT_FALSE(engine->checkKeyMappingFile(folder));
    // No clients: nothing to map.
    Engine::setGameClients({});
    EXPECT_TRUE(engine->checkKeyMappingFile(folder));
}

TEST_F(BlueStacksBox, WithoutDataFolderNoKeyMappingIsCheckedOrWritten)
{
    install(kLines[0]);
    Registry::writeValue(kMachine, QStringLiteral("SOFTWARE\\BlueStacks"), QStringLiteral("DataDir"),
                         QString());
    EXPECT_TRUE(BlueStacks_926::keyMappingFolder().isEmpty());
    EXPECT_FALSE(engine->checkKeyMappingFile(BlueStacks_926::keyMappingFolder()));
    EXPECT_FALSE(engine->repairSettings()); // honest: nothing could be written
}

TEST_F(BlueStacksBox, OnlyWindows7WithTheCheckOnDemandsABasicOrClassicTheme)
{
    const struct
    {
        const char *os;
        bool force;
        const char *current;
        const char *last;
        bool ok;
    } cases[] = {
        {"10", true, "C:\\Windows\\Resources\\Themes\\aero.theme", "", true},
        {"XP", true, "C:\\Windows\\Resources\\Themes\\aero.theme", "", true},
        {"7", true, "C:\\Windows\\Resources\\Themes\\aero.theme", "", false},
        {"7", true, "C:\\Windows\\Resources\\Ease of Access Themes\\Basic.Theme", "", true},
        {"7", true, "C:\\Windows\\Resources\\Ease of Access Themes\\classic.theme", "", true},
        {"7", true, "", "C:\\Windows\\Resources\\Ease of Access Themes\\classic.theme", true},
        {"7", true, "C:\\Windows\\Resources\\Themes\\aero.theme", "C:\\x\\basic.theme", false},
        {"7", true, "", "", false},
        {"7", false, "C:\\Windows\\Resources\\Themes\\aero.theme", "", true},
    };
    for (const auto &c : cases) {
        loadWorld(world({}, QLatin1String(c.os)));
        Configuration::instance().setValue(QStringLiteral("ForceCheckWindows7Theme"), c.force);
        writeRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), kThemeKey, QStringLiteral("CurrentTheme"),
                           QLatin1String(c.current));
        writeRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), kThemeKey, QStringLiteral("LastTheme"),
                           QLatin1String(c.last));
        BlueStacks_926 probe;
        EXPECT_EQ(probe.checkWindowsTheme(), c.ok) << c.os << " " << c.current << " | " << c.last;
    }
}

TEST_F(BlueStacksBox, AWrongThemeStopsTheBoxBeforeAnythingIsRepaired)
{
    install(kLines[0], {}, QStringLiteral("7"));
    writeRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), kThemeKey, QStringLiteral("CurrentTheme"),
                       QStringLiteral("C:\\Windows\\Resources\\Themes\\aero.theme"));
    ASSERT_TRUE(engine->startEmulator());
    const qint64 pid = running().processId;
    EXPECT_FALSE(engine->autoFixEmulatorSettings());
    EXPECT_TRUE(content->isStopped());
    EXPECT_EQ(loggedMessages(*lines).mid(lines->size() - 2),
              (QStringList{"game_stopped", "please modify windows theme to basic"}));
    EXPECT_EQ(countLogged(*lines, QStringLiteral("modify_engine_settings")), 0);
    EXPECT_EQ(running().processId, pid); // the emulator was left alone
}

TEST_P(BlueStacksLines, StartFindBindQuitAndRestartWithTheGame)
{
    const LineCase line = GetParam();
    install(line);
    EXPECT_TRUE(engine->exists());
    EXPECT_FALSE(engine->isAlive());

    EXPECT_TRUE(engine->startEmulator());
    EXPECT_TRUE(running().booted);
    EXPECT_EQ(engine->processId(), running().processId);
    EXPECT_EQ(engine->deviceStatus(), DeviceOnline);
    EXPECT_EQ(BlueStacks_926::clientSizeOf(engine->renderWindow()), line.clientSize);
    EXPECT_TRUE(engine->checkClientSize());
    EXPECT_TRUE(engine->autoFixEmulatorSettings()); // nothing to repair
    EXPECT_EQ(countLogged(*lines, QStringLiteral("modify_engine_settings")), 0);

    // Detection finds the running instance, and only the line of its version does.
    auto probe = makeEngine(line, QString(), QString());
    std::unique_ptr<BlueStacks_926> other;
    if (QLatin1String(line.typeName) == QLatin1String("BlueStacks_926"))
        other = std::make_unique<BlueStacks_812>(QString(), QString());
    else
        other = std::make_unique<BlueStacks_926>();
    ASSERT_TRUE(probe->find());
    EXPECT_FALSE(other->find());
    EXPECT_EQ(probe->processId(), running().processId);
    EXPECT_EQ(probe->version(), QLatin1String(line.version));
    EXPECT_EQ(probe->name(), QStringLiteral("BlueStacks ") + QLatin1String(line.version));
    EXPECT_EQ(probe->emulatorPath(), SimulatedWorld::instance().installDir(QStringLiteral("BlueStacks")));
    EXPECT_EQ(probe->serial(), QStringLiteral("127.0.0.1:5555"));
    EXPECT_EQ(probe->deviceStatus(), DeviceOnline);
    EXPECT_TRUE(probe->isSameEngine(engine.get()));

    EXPECT_TRUE(engine->lock());
    EXPECT_EQ(content->dm()->IsBind(engine->renderWindow()), 1);
    EXPECT_TRUE(engine->lock()); // bound already
    if (QLatin1String(line.typeName) == QLatin1String("BlueStacks_926")) {
        EXPECT_TRUE(QFile::exists(Configuration::instance().assetDir() + QStringLiteral("testxxx.bmp")));
    }
    EXPECT_TRUE(engine->isAlive());

    EXPECT_TRUE(engine->quitEmulator());
    EXPECT_FALSE(engine->isAlive());
    EXPECT_EQ(running().processId, 0);

    EXPECT_TRUE(engine->restartWithGame());
    EXPECT_TRUE(engine->isAlive());
    EXPECT_EQ(engine->deviceStatus(), DeviceOnline);
    EXPECT_EQ(running().device->runningPackage(), kGamePackage);
    EXPECT_EQ(countLogged(*lines, QStringLiteral("start_emulator_failed_then_try_again")), 0);
}

TEST_P(BlueStacksLines, AWrongClientSizeIsRepairedAndCheckedAgain)
{
    const LineCase line = GetParam();
    install(line, QJsonObject{{"clientSize", QJsonArray{517, 600}}});
    Engine::setGameClients(gameClients({{0, kGamePackage}, {1, "com.hcg.cok.uc"}}));
    ASSERT_TRUE(engine->startEmulator());
    EXPECT_FALSE(engine->checkClientSize());
    const qint64 firstRun = running().processId;

    EXPECT_TRUE(engine->autoFixEmulatorSettings());
    EXPECT_EQ(countLogged(*lines, QStringLiteral("modify_engine_settings")), 1);
    EXPECT_NE(running().processId, firstRun); // restarted
    EXPECT_EQ(BlueStacks_926::clientSizeOf(engine->renderWindow()), line.clientSize);
    EXPECT_TRUE(QFile::exists(BlueStacks_926::keyMappingFolder() + QStringLiteral("com.hcg.cok.uc.cfg")));
    EXPECT_TRUE(content->isActive());
}

TEST_P(BlueStacksLines, ASizeTheEmulatorRefusesStopsTheBoxWithTheResolutionMessage)
{
    const LineCase line = GetParam();
    install(line, QJsonObject{{"clientSize", QJsonArray{517, 600}}});
    refuseGuestSize(QSize(517, 600));
    ASSERT_TRUE(engine->startEmulator());

    EXPECT_FALSE(engine->autoFixEmulatorSettings());
    EXPECT_TRUE(content->isStopped());
    const QString message = QStringLiteral("now_resolution_is_517*600__please_modify_to_%1*%2_and_restart_me")
                                .arg(line.clientSize.width())
                                .arg(line.clientSize.height());
    EXPECT_EQ(loggedMessages(*lines).mid(lines->size() - 2), (QStringList{"game_stopped", message}));
    EXPECT_EQ(running().device->runningPackage(), QString()); // the game was not started
}

TEST_P(BlueStacksLines, ABootThatNeverEndsIsStartedAgainUntilTheBoxStops)
{
    install(GetParam(), QJsonObject{{"boots", false}});
    content->properties()->setValue(QStringLiteral("SettingMaxWaitStartEmulatorTime"), 20, false);
    const qint64 start = clock.msecsSinceEpoch();
    QSet<qint64> processes;
    everySecond([&] {
        if (running().processId != 0)
            processes << running().processId;
    });
    clock.callAt(start + 65'000, [&] { content->stop(false); });

    EXPECT_FALSE(engine->startEmulator());
    EXPECT_GE(countLogged(*lines, QStringLiteral("start_emulator_failed_then_try_again")), 2);
    EXPECT_GE(processes.size(), 3); // every try is a fresh start
    EXPECT_GE(countLogged(*lines, QStringLiteral("waited 10 seconds")), 3);
    EXPECT_LT(clock.msecsSinceEpoch() - start, 65'000 + 3'000); // ended once the box stopped
}

TEST_P(BlueStacksLines, BindingFollowsTheSystem)
{
    const LineCase line = GetParam();
    const bool line926 = QLatin1String(line.typeName) == QLatin1String("BlueStacks_926");
    const struct
    {
        const char *os;
        int mode; // -1: refused
    } cases[] = {{"10", 6}, {"8", 6}, {"7", 0}, {"XP", line926 ? -1 : 0}};
    Qdmsoft::instance(); // window look-ups stay with the shared object
    for (const auto &c : cases) {
        TracingServer tracing; // serves the box's own object, made below
        engine.reset();
        lines.reset();
        content = std::make_unique<GameBoxContent>(0);
        content->logger()->activate();
        lines = std::make_unique<QSignalSpy>(content->logger(), &Logger::active_logger_updated);
        install(line, {}, QLatin1String(c.os));
        ASSERT_TRUE(engine->startEmulator()) << c.os;
        const QString window = QString::number(engine->renderWindow());
        EXPECT_EQ(engine->lock(), c.mode >= 0) << c.os;
        const QStringList binds = tracing.calls(QStringLiteral("BindWindowEx"));
        if (c.mode < 0) {
            EXPECT_TRUE(binds.isEmpty());
            EXPECT_EQ(loggedMessages(*lines).last(),
                      QStringLiteral("windows xp is not support bs9,please try tiantian"));
            continue;
        }
        const QString expected = line926
                                     ? QStringLiteral("BindWindowEx %1 \"dx2\" \"dx\" \"dx\" \"\" %2")
                                     : QStringLiteral("BindWindowEx %1 \"dx.graphic.opengl\" \"dx\" \"dx\" "
                                                      "\"dx.public.fake.window.min\" %2");
        EXPECT_EQ(binds, QStringList{expected.arg(window).arg(c.mode)}) << c.os;
        EXPECT_EQ(content->dm()->IsBind(engine->renderWindow()), 1) << c.os;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BlueStacksLines, ::testing::ValuesIn(kLines), lineName);

TEST_F(BlueStacksBox, AnUnknownClientTypeLeavesTheEmulatorRunning)
{
    install(kLines[0]);
    ASSERT_TRUE(engine->startEmulator());
    const qint64 pid = running().processId;
    content->properties()->setValue(QStringLiteral("GameClientType"), 5, false);
    EXPECT_FALSE(engine->restartWithGame());
    EXPECT_EQ(loggedMessages(*lines).last(), QStringLiteral("error game client type 5"));
    EXPECT_EQ(running().processId, pid);
    EXPECT_TRUE(engine->isAlive());
}

// The client's names become HD-RunApp's arguments: remote data with other names than Android's
// starts nothing, and the running emulator stays.
TEST_F(BlueStacksBox, AClientWithBadNamesIsRefusedBeforeTheEmulatorGoesDown)
{
    install(kLines[0]);
    ASSERT_TRUE(engine->startEmulator());
    const qint64 pid = running().processId;
    const int startsBefore = SimulatedWorld::instance().toolStarts().size();
    Engine::setGameClients({{0, GameClient{0, QStringLiteral("bad"), 0, QStringLiteral("com.x;reboot"),
                                           QStringLiteral("com.x;reboot/.Main")}}});
    EXPECT_FALSE(engine->restartWithGame());
    EXPECT_EQ(loggedMessages(*lines).last(),
              QStringLiteral("refused game client activity com.x;reboot/.Main"));
    EXPECT_EQ(SimulatedWorld::instance().toolStarts().size(), startsBefore);
    EXPECT_EQ(running().processId, pid);
}

TEST_F(BlueStacksBox, ZoomPressesSpaceAndNoAlertMeansNoClick)
{
    TracingServer tracing; // serves the box's own object, made below
    lines.reset();
    content = std::make_unique<GameBoxContent>(0);
    install(kLines[0]);
    ASSERT_TRUE(engine->startEmulator());
    ASSERT_TRUE(engine->lock());

    const qint64 slept = clock.totalSleptMs();
    EXPECT_TRUE(engine->zoomViewAngle());
    EXPECT_EQ(clock.totalSleptMs() - slept, 3 * 200 + 2000);
    EXPECT_EQ(tracing.calls(QStringLiteral("KeyPressChar")),
              (QStringList{"KeyPressChar \"space\"", "KeyPressChar \"space\"", "KeyPressChar \"space\""}));

    EXPECT_EQ(engine->dismissZoomAlert(), 1); // the screen shows no alert
    EXPECT_TRUE(tracing.calls(QStringLiteral("LeftClick")).isEmpty());
}

TEST_F(BlueStacksBox, TheEmbeddedDefaultWorldStartsAndBinds)
{
    qunsetenv("CORVID_WORLD_FILE");
    SimulatedWorld::instance().loadDefault();
    ASSERT_FALSE(BlueStacks_926::installedVersion().isEmpty());
    BlueStacks_926 probe;
    ASSERT_TRUE(probe.isSupportedVersion(BlueStacks_926::installedVersion()));
    engine =
        std::make_unique<BlueStacks_926>(BlueStacks_926::installedDir(), BlueStacks_926::installedVersion());
    engine->setContent(content.get());
    content->setStarting();
    ASSERT_TRUE(engine->exists());
    ASSERT_TRUE(engine->startEmulator());
    EXPECT_TRUE(engine->autoFixEmulatorSettings());
    EXPECT_TRUE(engine->lock());
    EXPECT_EQ(content->dm()->IsBind(engine->renderWindow()), 1);
    EXPECT_TRUE(engine->isPackageInstalled(kGamePackage));
}
