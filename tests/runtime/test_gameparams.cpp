#include "core/adbrunner.h"
#include "core/androidnames.h"
#include "core/configuration.h"
#include "core/programversion.h"
#include "core/qtool.h"
#include "core/remotedatasource.h"
#include "core/tracecapture.h"
#include "device/engine.h"
#include "platform/adbdevices.h"
#include "platform/virtualclock.h"
#include "runtime/dynamicscene.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/remotescenetexts.h"
#include "support/desktoprecorder.h"
#include "support/filebytes.h"
#include "support/httpresponder.h"
#include "support/tempdataroot.h"
#include "world/simulateddevice.h"
#include "world/virtualprocesses.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using Reply = HttpResponder::Reply;

// What the worker announces, as the main window receives it: queued, on this thread.
class Receiver : public QObject
{
public:
    explicit Receiver(GameParams *params)
    {
        connect(
            params, &GameParams::inited, this, [this](int code) { codes << code; }, Qt::QueuedConnection);
        connect(
            params, &GameParams::sceneTextReplaced, this,
            [this](int kind, const QString &text) {
                scenes << qMakePair(kind, text);
                sceneThreads << QThread::currentThread();
            },
            Qt::QueuedConnection);
    }

    // Delivers what arrived (in real time, at the test's own pace) until count codes are there.
    bool waitForCodes(int count)
    {
        QDeadlineTimer deadline(20000);
        while (codes.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Anything sent after the awaited codes would be queued by now.
        QThread::msleep(30);
        QCoreApplication::processEvents();
        return codes.size() >= count;
    }

    QList<int> codes;
    QList<QPair<int, QString>> scenes;
    QList<QThread *> sceneThreads;
};

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject withCode(const QJsonObject &data, const QJsonValue &code = 500)
{
    return QJsonObject{{"code", code}, {"data", data}};
}

// A reply that holds every key of the remote data.
QJsonObject fullData()
{
    return QJsonObject{
        {"version", "1.0.3"},
        {"soft_name", "Corvid Service"},
        {"down_url", "https://service.example/download"},
        {"update_down_url", "https://service.example/update.bin"},
        {"update_log", "fixed things"},
        {"notice", "ignored"},
        {"RemoteMessages",
         "1|https://service.example/n|start_3||Hello|Welcome\r\n0|https://service.example/b|||Button|"
         "color:red;\r\nbroken line"},
        {"QuickSetAlerts", "^farm=1|sure?"},
        {"GantrySet2", "gantry"},
        {"SoftTutorial", "alert hello"},
        {"SoftHelp", "Help=text|https://service.example/help"},
        {"deleteCaseFlag", "2"},
        {"WidgetActionAlert", "checkBox_A=3|-1|https://service.example/a|Text=more\ncheckBox_B=1|1||B"},
        {"RemoteScenes", "scene/90/true/function:isSceneLoading/key:back:0/remote_scene"},
        {"RemoteMainChildScenes", "city/30/true/function:isSceneLoading/key:back:0"},
        {"RemoteWorldMapChildScenes", "map/30/true/function:isSceneLoading/key:back:0"},
        {"RemoteWidgetProps", "checkBox_A|enabled=false"},
        {"GameClients", "0|Sina|0|com.hcg.cok.cn1|com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity\r\n"
                        "1|Other|1|com.hcg.cok|com.hcg.cok/.Main"},
    };
}

// A last good file a test left behind: recognisable by its program name.
QByteArray lastGoodFileBytes()
{
    QJsonObject data = fullData();
    data["soft_name"] = "From The File";
    return jsonBytes(withCode(data));
}

class GameParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::setGameClients({});
        RemoteSceneTexts::clear();
    }
    void TearDown() override
    {
        Engine::setGameClients({});
        RemoteSceneTexts::clear();
    }

    void setAddress(const QString &address)
    {
        Configuration::instance().writeGlobalIniValue("_remoteDataUrl", address);
    }
    QString lastGoodPath() const { return root.dataRoot() + "Corvid/remotedata.json"; }

    // Runs a worker's start-up and answers its one code (0 and a failure when none came).
    int startUp(GameParams &params)
    {
        Receiver receiver(&params);
        params.start();
        EXPECT_TRUE(receiver.waitForCodes(1));
        EXPECT_EQ(receiver.codes.size(), 1) << "exactly one code";
        return receiver.codes.value(0, -1000);
    }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    HttpResponder responder;
    TraceCapture traces;
};

// An engine bound to an active box whose device is simulated.
struct SimulatedDeviceEngine
{
    class PlainEngine : public Engine
    {
    public:
        PlainEngine() { m_adbSerial = adbSerial(); }
        bool isSupportedVersion(const QString &) override { return true; }
    };

    SimulatedDeviceEngine()
    {
        setAdbExePath("0|/nonexistent/adb"); // no device command may reach a real adb
        AdbDevices::attach(engine.adbSerial(), device);
        engine.setContent(&content);
        content.setStarting();
    }
    ~SimulatedDeviceEngine()
    {
        AdbDevices::detach(engine.adbSerial());
        setAdbExePath(QString());
    }

    std::shared_ptr<SimulatedDevice> device = std::make_shared<SimulatedDevice>();
    GameBoxContent content{0};
    PlainEngine engine;
};
} // namespace

TEST_F(GameParamsTest, AGoodReplyIsReadWholeAndKept)
{
    const QByteArray reply = jsonBytes(withCode(fullData()));
    responder.setReply(Reply::ok(reply));
    setAddress(responder.url().toString());

    GameParams params;
    EXPECT_EQ(params.status(), -99);
    EXPECT_EQ(startUp(params), 1);
    EXPECT_EQ(params.code(), 500);
    EXPECT_EQ(params.status(), 1);
    EXPECT_EQ(responder.requestCount(), 1);
    EXPECT_TRUE(traces.anyLineContains("remote data: service"));

    EXPECT_EQ(params.version(), "1.0.3");
    EXPECT_FALSE(params.hasNewVersion());
    EXPECT_EQ(params.softName(), "Corvid Service");
    EXPECT_EQ(params.downUrl(), "https://service.example/download");
    EXPECT_EQ(params.updateDownUrl(), "https://service.example/update.bin");
    EXPECT_EQ(params.updateLog(), "fixed things");
    EXPECT_EQ(params.quickSetAlerts(), "^farm=1|sure?");
    EXPECT_EQ(params.gantrySet2(), "gantry");
    EXPECT_EQ(params.softTutorial(), "alert hello");
    EXPECT_EQ(params.softHelp(), "Help=text|https://service.example/help");
    EXPECT_EQ(params.deleteCaseFlag(), 2);
    EXPECT_EQ(params.remoteWidgetProps(), "checkBox_A|enabled=false");
    EXPECT_EQ(params.notices(),
              (QList<GameNotice>{GameNotice("Hello", "Welcome", "https://service.example/n", 1, "start_3"),
                                 GameNotice("Button", "color:red;", "https://service.example/b", 0, "")}));
    EXPECT_EQ(params.widgetAlert("checkBox_A"), "3|-1|https://service.example/a|Text=more");
    EXPECT_EQ(params.widgetAlert("checkBox_B"), "1|1||B");
    EXPECT_EQ(params.widgetAlert("checkBox_None"), "");
    EXPECT_EQ(Engine::gameClientTable(),
              (QMap<int, GameClient>{
                  {0, {0, "Sina", 0, "com.hcg.cok.cn1", "com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"}},
                  {1, {1, "Other", 1, "com.hcg.cok", "com.hcg.cok/.Main"}}}));
    EXPECT_EQ(RemoteSceneTexts::text(RemoteSceneTexts::Scenes), fullData()["RemoteScenes"].toString());
    EXPECT_EQ(RemoteSceneTexts::text(RemoteSceneTexts::MainChildScenes),
              fullData()["RemoteMainChildScenes"].toString());
    EXPECT_EQ(RemoteSceneTexts::text(RemoteSceneTexts::WorldMapChildScenes),
              fullData()["RemoteWorldMapChildScenes"].toString());

    EXPECT_EQ(bytesOf(lastGoodPath()), reply);
    EXPECT_EQ(QDir(root.dataRoot() + "Corvid").entryList({"remotedata*"}, QDir::Files | QDir::Hidden),
              QStringList{"remotedata.json"}); // no temporary file beside it
}

TEST_F(GameParamsTest, AFailedFetchFallsBackToTheLastGoodFileThenToTheDefault)
{
    const QByteArray good = jsonBytes(withCode(fullData()));
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(HttpResponder::closedPort());
    const QString fileWithGoodData = root.path("elsewhere.json");
    writeBytes(fileWithGoodData, good);
    responder.setOnStall([this] { clock.advance(RemoteDataSource::kTimeoutMs); });

    struct Row
    {
        const char *name;
        Reply reply;
        QString address; // empty: the responder's
        QString reason;  // empty: any text (Qt's own words)
    };
    const std::vector<Row> rows = {
        {"broken JSON", Reply::ok(R"({"code":500,"data":{)"), {}, "not a JSON object"},
        {"HTTP 500 with a usable body", Reply::withStatus(500, good), {}, "HTTP status 500"},
        {"body shorter than announced", Reply::endingWith(Reply::CutShort, good), {}, "incomplete"},
        {"headers then a stall", Reply::endingWith(Reply::Stall, good), {}, "time-out"},
        {"endless body", Reply::endingWith(Reply::Endless, {}), {}, "too large"},
        {"closed port", Reply::ok(good), closed, {}},
        {"redirect", Reply::redirect(closed.toUtf8()), {}, "HTTP status 302"},
        {"file address", Reply::ok(good), QUrl::fromLocalFile(fileWithGoodData).toString(),
         "address refused"},
        {"no address", Reply::ok(good), "-", {}},
    };
    for (const Row &row : rows) {
        for (const bool withFile : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (withFile ? " with a last good file" : " without a file"));
            QFile::remove(lastGoodPath());
            if (withFile)
                writeBytes(lastGoodPath(), lastGoodFileBytes());
            responder.setReply(row.reply);
            const QString address = row.address == "-"      ? QString()
                                    : row.address.isEmpty() ? responder.url().toString()
                                                            : row.address;
            setAddress(address);
            const int requestsBefore = responder.requestCount();
            TraceCapture lines;

            GameParams params;
            EXPECT_EQ(startUp(params), 1);

            const QString failed = QStringLiteral("remote data from %1 failed: %2").arg(address, row.reason);
            if (address.isEmpty()) {
                EXPECT_FALSE(lines.anyLineContains("failed"));
            } else {
                EXPECT_TRUE(lines.anyLineContains(failed)) << qPrintable(lines.lines().join('\n'));
            }
            if (withFile) {
                EXPECT_EQ(params.status(), 2);
                EXPECT_EQ(params.softName(), "From The File");
                EXPECT_TRUE(lines.anyLineContains("remote data: file " + lastGoodPath()));
                EXPECT_EQ(bytesOf(lastGoodPath()), lastGoodFileBytes());
            } else {
                EXPECT_EQ(params.status(), 3);
                EXPECT_EQ(params.softName(), "Corvid");
                EXPECT_TRUE(lines.anyLineContains("remote data: built-in default"));
                EXPECT_FALSE(QFileInfo::exists(lastGoodPath()));
            }
            const bool reachesResponder = address == responder.url().toString();
            EXPECT_EQ(responder.requestCount() - requestsBefore, reachesResponder ? 1 : 0);
        }
    }
}

TEST_F(GameParamsTest, OnlyASuccessOr361CountsAndAnyOtherCodeIsAFailedService)
{
    struct Row
    {
        QByteArray reply;
        int inited;
        int code;
        int status;       // 1 the service, 2 the last good file, 3 the built-in data
        QString answered; // what the failure line says the service answered
        bool kept;        // becomes the last good file
    };
    const std::vector<Row> rows = {
        {R"({"code":361,"data":{"down_url":"https://service.example/download"}})", 361, 361, 1, {}, false},
        {R"({"code":500.0,"data":{"version":"1.0.0"}})", 1, 500, 1, {}, true},
        {R"({"code":500})", 1, 500, 1, {}, true},
        {R"({"code":0})", 1, 500, 3, "code 0", false},
        {R"({"code":404,"msg":"no such app"})", 1, 500, 3, "code 404", false},
        {R"({"code":"500","data":{"version":"1.0.0"}})", 1, 500, 3, R"(code "500")", false},
        {R"({"code":500.5,"data":{"version":"1.0.0"}})", 1, 500, 3, "code 500.5", false},
        {R"({"code":1e300,"data":{"version":"1.0.0"}})", 1, 500, 3, "code 1e+300", false},
        {R"({"data":{"version":"1.0.0"}})", 1, 500, 3, "no code", false},
    };
    const QMap<int, GameClient> previous{{3, {3, "Kept", 0, "com.hcg.cok", "com.hcg.cok/.Main"}}};
    const QString address = responder.url().toString();
    setAddress(address);
    for (const Row &row : rows) {
        for (const bool withFile : {false, true}) {
            SCOPED_TRACE(std::string(row.reply.constData()) + (withFile ? " with a last good file" : ""));
            QFile::remove(lastGoodPath());
            if (withFile)
                writeBytes(lastGoodPath(), lastGoodFileBytes());
            Engine::setGameClients(previous);
            responder.setReply(Reply::ok(row.reply));
            TraceCapture lines;

            GameParams params;
            EXPECT_EQ(startUp(params), row.inited);
            EXPECT_EQ(params.code(), row.code);
            const bool fallsBack = row.status != 1;
            EXPECT_EQ(params.status(), fallsBack && withFile ? 2 : row.status);
            if (fallsBack) {
                EXPECT_TRUE(lines.anyLineContains(
                    QStringLiteral("remote data from %1 failed: the service answered %2")
                        .arg(address, row.answered)))
                    << qPrintable(lines.lines().join('\n'));
            } else {
                EXPECT_EQ(QFileInfo::exists(lastGoodPath()), row.kept || withFile);
                EXPECT_EQ(Engine::gameClientTable(), previous); // no client text: the table stays
            }
            if (!withFile) {
                EXPECT_EQ(QFileInfo::exists(lastGoodPath()), row.kept);
            }
            if (row.inited == 361) {
                EXPECT_EQ(params.downUrl(), "https://service.example/download");
            }
        }
    }
}

TEST_F(GameParamsTest, ALastGoodFileWithAnyCodeButTheNumber500IsNoGoodFile)
{
    setAddress(QString());
    for (const QByteArray &text : {QByteArray(R"({"code":"500","data":{"soft_name":"From The File"}})"),
                                   QByteArray(R"({"code":404,"data":{"soft_name":"From The File"}})"),
                                   QByteArray(R"({"data":{"soft_name":"From The File"}})")}) {
        SCOPED_TRACE(text.constData());
        writeBytes(lastGoodPath(), text);
        TraceCapture lines;
        GameParams params;
        EXPECT_EQ(startUp(params), 1);
        EXPECT_EQ(params.status(), 3);
        EXPECT_EQ(params.softName(), "Corvid");
        EXPECT_TRUE(lines.anyLineContains(
            QStringLiteral("remote data from %1 failed: it holds").arg(lastGoodPath())));
    }
}

TEST_F(GameParamsTest, ANewerVersionStopsBeforeTheTextsAndTheExtraction)
{
    QJsonObject data = fullData();
    data["version"] = "99.0.0";
    responder.setReply(Reply::ok(jsonBytes(withCode(data))));
    setAddress(responder.url().toString());

    GameParams params;
    EXPECT_EQ(startUp(params), 2);
    EXPECT_TRUE(params.hasNewVersion());
    EXPECT_EQ(params.updateLog(), "fixed things");
    EXPECT_TRUE(params.notices().isEmpty());
    EXPECT_TRUE(Engine::gameClientTable().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Configuration::instance().assetDir()));
}

// Without the update the start-up goes on from the data it had: the texts, the clients, the
// extraction, then ready. Once only, and never after a start-up that did not stop for an update.
TEST_F(GameParamsTest, AStartUpStoppedForAnUpdateGoesOnWithoutIt)
{
    QJsonObject data = fullData();
    data["version"] = "99.0.0";
    responder.setReply(Reply::ok(jsonBytes(withCode(data))));
    setAddress(responder.url().toString());

    GameParams params;
    Receiver receiver(&params);
    params.start();
    ASSERT_TRUE(receiver.waitForCodes(1));
    ASSERT_EQ(receiver.codes, QList<int>{2});
    QMetaObject::invokeMethod(&params, &GameParams::goOnWithoutUpdate, Qt::QueuedConnection);
    ASSERT_TRUE(receiver.waitForCodes(2));
    EXPECT_EQ(receiver.codes, (QList<int>{2, 1}));
    EXPECT_EQ(responder.requestCount(), 1);
    EXPECT_FALSE(params.notices().isEmpty());
    EXPECT_FALSE(Engine::gameClientTable().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Configuration::instance().assetDir()));

    // Run on the worker's thread to its end: what it would send is queued by then.
    QMetaObject::invokeMethod(&params, &GameParams::goOnWithoutUpdate, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.codes.size(), 2);
}

// The update's size and checksum come with its address; a value that is not one is none.
TEST_F(GameParamsTest, TheUpdateSizeAndChecksumAreReadWithTheUpdateAddress)
{
    const QString sha = QStringLiteral("9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08");
    const struct
    {
        QJsonValue size;
        QJsonValue checksum;
        qint64 readSize;
        QString readChecksum;
    } cases[] = {
        {"1048576", sha, 1048576, sha.toLower()},
        {QJsonValue::Undefined, QJsonValue::Undefined, -1, QString()},
        {1048576, "", -1, QString()},
        {"0", sha.left(63), -1, QString()},
        {"-5", sha + "0", -1, QString()},
        {" 12", " " + sha, -1, QString()},
        {"12 ", QString(sha).replace(0, 1, "g"), -1, QString()},
        {"0x10", "sha256:" + sha, -1, QString()},
        {"99999999999999999999", sha.left(32), -1, QString()},
    };
    for (const auto &c : cases) {
        QJsonObject data = fullData();
        data["version"] = "99.0.0";
        if (!c.size.isUndefined())
            data["update_size"] = c.size;
        if (!c.checksum.isUndefined())
            data["update_sha256"] = c.checksum;
        responder.setReply(Reply::ok(jsonBytes(withCode(data))));
        setAddress(responder.url().toString());
        GameParams params;
        EXPECT_EQ(startUp(params), 2);
        EXPECT_EQ(params.updateSize(), c.readSize) << qPrintable(c.size.toVariant().toString());
        EXPECT_EQ(params.updateSha256(), c.readChecksum) << qPrintable(c.checksum.toString());
    }
}

TEST_F(GameParamsTest, ALastGoodFileCutMidObjectGivesTheDefault)
{
    writeBytes(lastGoodPath(), lastGoodFileBytes().left(lastGoodFileBytes().size() / 2));
    GameParams params;
    EXPECT_EQ(startUp(params), 1);
    EXPECT_EQ(params.status(), 3);
    EXPECT_TRUE(traces.anyLineContains(
        QStringLiteral("remote data from %1 failed: not a JSON object").arg(lastGoodPath())));
}

TEST_F(GameParamsTest, TheBuiltInDataStartsTheSimulatedGame)
{
    GameParams params;
    EXPECT_EQ(startUp(params), 1);
    EXPECT_EQ(params.status(), 3);
    EXPECT_EQ(params.version(), programVersion());
    EXPECT_FALSE(params.hasNewVersion());
    EXPECT_EQ(params.softName(), "Corvid");

    const QMap<int, GameClient> clients = Engine::gameClientTable();
    EXPECT_EQ(clients.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(clients.value(0).name, "新浪");
    EXPECT_EQ(clients.value(0).package, "com.hcg.cok.cn1");
    SimulatedDeviceEngine box;
    for (const GameClient &client : clients) {
        SCOPED_TRACE(qPrintable(client.name));
        EXPECT_TRUE(isValidPackageName(client.package));
        EXPECT_TRUE(isValidActivity(client.activity));
        EXPECT_TRUE(client.activity.startsWith(client.package + "/"));
        EXPECT_EQ(client.flag, 0);
    }
    for (const int type : {0, 5}) {
        EXPECT_TRUE(box.engine.isPackageInstalled(box.engine.packageName(type))) << type;
        box.engine.startGameByActivity(clients.value(type).activity);
        EXPECT_EQ(box.device->foregroundPackage(), clients.value(type).package) << type;
    }

    // One scene line: the ewan login form, known to the login hook by its object name.
    const QStringList scenes =
        RemoteSceneTexts::text(RemoteSceneTexts::Scenes).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(scenes.size(), 1);
    GameBoxContent content(0);
    const QList<GameScene *> parsed =
        DynamicScene::parseText(&content, RemoteSceneTexts::text(RemoteSceneTexts::Scenes));
    ASSERT_EQ(parsed.size(), scenes.size()); // every line parses, none is refused
    EXPECT_EQ(parsed.first()->objectName(), "ewan_login");
    EXPECT_GT(parsed.first()->maxTick(), 10); // longer than the game's loading screens
    qDeleteAll(parsed);
    EXPECT_TRUE(RemoteSceneTexts::text(RemoteSceneTexts::MainChildScenes).isEmpty());
    EXPECT_TRUE(RemoteSceneTexts::text(RemoteSceneTexts::WorldMapChildScenes).isEmpty());
}

TEST_F(GameParamsTest, AConflictingProgramStopsEverything)
{
    VirtualProcesses::registerWithProcessTable();
    setAddress(responder.url().toString());
    struct Row
    {
        QString exePath;
        int inited;
    };
    const std::vector<Row> rows = {
        {"C:/Program Files/360/360Safe/safemon/360Tray.exe", -1},
        {"C:/Tools/X360Tray.exe", -1}, // names are found inside the path
        {"C:/Tools/360Tray.exe.bak/other.exe", -1},
        {"C:/Tools/360Tra.exe", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.exePath));
        const qint64 pid = VirtualProcesses::add(row.exePath, '"' + row.exePath + '"');
        QDir(Configuration::instance().assetDir()).removeRecursively();
        const int before = responder.requestCount();

        GameParams params;
        EXPECT_EQ(startUp(params), row.inited);
        VirtualProcesses::finish(pid, 0);
        if (row.inited == -1) {
            EXPECT_EQ(params.conflictingSoftware(), "360安全卫士");
            EXPECT_EQ(responder.requestCount(), before);
            EXPECT_FALSE(QFileInfo::exists(Configuration::instance().assetDir()));
            EXPECT_EQ(params.status(), -99);
        } else {
            EXPECT_EQ(params.conflictingSoftware(), "");
        }
    }
}

TEST_F(GameParamsTest, AnAssetFolderThatCannotBeMadeIsReported)
{
    writeBytes(root.dataRoot() + "Corvid/asset", "a file where the folder belongs");
    GameParams params;
    EXPECT_EQ(startUp(params), -3);
    EXPECT_EQ(Configuration::instance().readGlobalIniValue("Initialize_" + programVersion()), "false");
}

TEST_F(GameParamsTest, ARefreshReplacesWhatItNamesOnce)
{
    GameParams params;
    Receiver receiver(&params);
    params.start();
    ASSERT_TRUE(receiver.waitForCodes(1));
    ASSERT_EQ(receiver.codes, QList<int>{1});
    const QList<GameNotice> notices = params.notices();

    struct Row
    {
        QJsonObject data;
        QString names;
        QList<int> codes; // after the start-up's 1
    };
    const std::vector<Row> rows = {
        {{{"SoftHelp", "new help"}, {"RemoteWidgetProps", "w|x=1"}},
         "SoftHelp,,SoftHelp,RemoteWidgetProps",
         {6, 7}},
        // an empty notice text keeps the notices and says nothing
        {{{"RemoteMessages", ""}, {"QuickSetAlerts", "a=1|b"}}, "RemoteMessages,QuickSetAlerts", {5}},
        {{{"version", "99.0.0"},
          {"WidgetActionAlert", "w=1|-1||hi"},
          {"GantrySet2", "g2"},
          {"SoftTutorial", "t"}},
         "version,WidgetActionAlert,GantrySet2,SoftTutorial,QuickSetAlerts,Unknown",
         {}},
        {{{"RemoteMessages", "1|u|k||T|C"}}, "RemoteMessages", {4}},
        {{{"SoftHelp", "ignored"}}, "", {}},
    };
    QList<int> expected{1};
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.names));
        params.setRemoteUpdate(QJsonObject{{"code", 500}, {"data", row.data}}, row.names);
        QMetaObject::invokeMethod(&params, "parseRemoteUpdateData", Qt::QueuedConnection);
        expected += row.codes;
        receiver.waitForCodes(expected.size());
        EXPECT_EQ(receiver.codes, expected);
    }
    EXPECT_EQ(params.softHelp(), "new help");
    EXPECT_EQ(params.remoteWidgetProps(), "w|x=1");
    EXPECT_EQ(params.quickSetAlerts(), "a=1|b");
    EXPECT_TRUE(params.hasNewVersion());
    EXPECT_EQ(params.widgetAlert("w"), "1|-1||hi");
    EXPECT_EQ(params.gantrySet2(), "g2");
    EXPECT_EQ(params.softTutorial(), ""); // not refreshed
    EXPECT_EQ(params.notices(), (QList<GameNotice>{GameNotice("T", "C", "u", 1, "k")}));
    EXPECT_NE(params.notices(), notices);
    EXPECT_TRUE(receiver.scenes.isEmpty());
}

TEST_F(GameParamsTest, ARefreshedSceneTextReachesTheBoxManagerOnItsOwnThread)
{
    responder.setReply(Reply::ok(jsonBytes(withCode(fullData()))));
    setAddress(responder.url().toString());
    GameParams params;
    Receiver receiver(&params);
    params.start();
    ASSERT_TRUE(receiver.waitForCodes(1));

    const QJsonObject data{{"RemoteScenes", "a/1/true/function:x/key:back:0"},
                           {"RemoteWorldMapChildScenes", "b/1/true/function:x/key:back:0"}};
    params.setRemoteUpdate(QJsonObject{{"code", 500}, {"data", data}},
                           "RemoteWorldMapChildScenes,RemoteScenes,RemoteMainChildScenes");
    QMetaObject::invokeMethod(&params, "parseRemoteUpdateData", Qt::QueuedConnection);
    QDeadlineTimer deadline(20000);
    while (receiver.scenes.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(receiver.scenes, (QList<QPair<int, QString>>{
                                   {RemoteSceneTexts::WorldMapChildScenes, "b/1/true/function:x/key:back:0"},
                                   {RemoteSceneTexts::Scenes, "a/1/true/function:x/key:back:0"}}));
    EXPECT_EQ(receiver.sceneThreads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    EXPECT_EQ(RemoteSceneTexts::text(RemoteSceneTexts::Scenes), "a/1/true/function:x/key:back:0");
    // A name the data does not hold leaves the text as it was.
    EXPECT_EQ(RemoteSceneTexts::text(RemoteSceneTexts::MainChildScenes),
              fullData()["RemoteMainChildScenes"].toString());
}

TEST_F(GameParamsTest, HostileDataReachesNeitherTheDesktopNorTheDevice)
{
    const QStringList addresses = {"file:///etc/passwd", "javascript:alert(1)", "corvid://open/x",
                                   "smb://host/share"};
    const QStringList clientLines = {
        "0|semicolon|0|com.hcg.cok;reboot|com.hcg.cok;reboot/.Main",
        "1|substitution|0|$(id)|$(id)/.Main",
        "2|blank|0|com.hcg cok|com.hcg cok/.Main",
        "3|bad activity|0|com.hcg.cok|com.hcg.cok/.Main;reboot",
        "4|quoted activity|0|com.hcg.cok|com.hcg.cok/'$(id)'",
    };
    QJsonObject data = fullData();
    data["down_url"] = addresses.at(0);
    data["update_down_url"] = addresses.at(1);
    data["RemoteMessages"] = QStringLiteral("1|%1|||T|C\n0|%2|||T|C").arg(addresses.at(2), addresses.at(3));
    data["WidgetActionAlert"] = QStringLiteral("w=1|-1|%1|text").arg(addresses.at(0));
    data["GameClients"] = clientLines.join('\n');
    responder.setReply(Reply::ok(jsonBytes(withCode(data))));
    setAddress(responder.url().toString());

    GameParams params;
    EXPECT_EQ(startUp(params), 1);

    QStringList held = {params.downUrl(), params.updateDownUrl(), params.widgetAlert("w").section('|', 2, 2)};
    for (const GameNotice &notice : params.notices())
        held << notice.url();
    EXPECT_EQ(held.size(), 5);
    for (const QString &address : held)
        QTool::openUrl(address);
    EXPECT_TRUE(DesktopRecorder::opened().isEmpty());

    const QMap<int, GameClient> clients = Engine::gameClientTable();
    ASSERT_EQ(clients.size(), clientLines.size());
    SimulatedDeviceEngine box;
    for (const GameClient &client : clients) {
        SCOPED_TRACE(qPrintable(client.name));
        EXPECT_EQ(box.engine.forceStop(client.index), client.index < 3 ? 0 : 1);
        if (client.index < 3) {
            EXPECT_FALSE(box.engine.isPackageInstalled(box.engine.packageName(client.index)));
        }
        box.engine.startGameByActivity(client.activity);
    }
    // Only the force-stops of the two clients whose package is sound reached the device.
    EXPECT_EQ(box.device->commands(), (QStringList{"am force-stop com.hcg.cok", "input keyevent 3",
                                                   "am force-stop com.hcg.cok", "input keyevent 3"}));
    EXPECT_TRUE(box.device->refused().isEmpty());
    EXPECT_TRUE(traces.anyLineContains("refused game client package com.hcg.cok;reboot"));
    EXPECT_TRUE(traces.anyLineContains("refused package $(id)"));
    EXPECT_TRUE(traces.anyLineContains("refused activity com.hcg.cok/.Main;reboot"));
}

TEST_F(GameParamsTest, DeletingTheWorkerDuringAStallReturnsAtOnce)
{
    responder.setReply(Reply::endingWith(Reply::Stall, "{}"));
    setAddress(responder.url().toString());
    auto *params = new GameParams;
    Receiver receiver(params);
    params->start();
    ASSERT_TRUE(responder.waitForRequests(1));

    QElapsedTimer elapsed;
    elapsed.start();
    delete params;
    EXPECT_LT(elapsed.elapsed(), 2000); // the clock never passes the time limit: only the stop ends it
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.codes.isEmpty());
    EXPECT_FALSE(traces.anyLineContains("Destroyed while thread is still running"));
}

TEST(GameParamsInstance, IsOneObjectForEveryThread)
{
    std::vector<std::unique_ptr<QThread>> threads;
    QList<GameParams *> seen[8];
    for (QList<GameParams *> &list : seen)
        threads.emplace_back(QThread::create([&list] { list << GameParams::instance(); }));
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        thread->wait();
    for (const QList<GameParams *> &list : seen)
        EXPECT_EQ(list, QList<GameParams *>{GameParams::instance()});
}
