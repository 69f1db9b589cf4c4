#include "core/programversion.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "core/tracecapture.h"
#include "support/filesizelimit.h"
#include "support/httpresponder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

TEST(RemoteMessages, SixFieldLinesBecomeNotices)
{
    struct Case
    {
        QString text;
        QList<GameNotice> expected;
    };
    const GameNotice startAlert("Hello", "Welcome", "https://example.org/n", 1, "start_3");
    const std::vector<Case> cases = {
        {"1|https://example.org/n|start_3||Hello|Welcome", {startAlert}},
        {"", {}},
        // five or seven fields: the title or content held a "|"
        {"1|u|k||Hello", {}},
        {"1|u|k||Hello|Wel|come", {}},
        {"x|u|k||T|C", {GameNotice("T", "C", "u", 0, "k")}},
        {"\r\n0|u0|||A|color:red\r\n\r\n1|https://example.org/n|start_3||Hello|Welcome\r\n",
         {GameNotice("A", "color:red", "u0", 0, ""), startAlert}},
        {"|||||", {GameNotice("", "", "", 0, "")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseRemoteMessages(c.text), c.expected) << qPrintable(c.text);
}

TEST(RemoteWidgetAlerts, KeyIsTheTextBeforeTheFirstEquals)
{
    struct Case
    {
        QString text;
        QMap<QString, QString> expected;
    };
    const std::vector<Case> cases = {
        {"checkBox_A=3|1|http://a.example/?x=1|Text=with=equals",
         {{"checkBox_A", "3|1|http://a.example/?x=1|Text=with=equals"}}},
        {"", {}},
        {"no equals here", {{"no equals here", ""}}},
        {"k=first\r\nk=second\r\n=empty name", {{"k", "second"}, {"", "empty name"}}},
        {"k=", {{"k", ""}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseWidgetActionAlerts(c.text), c.expected) << qPrintable(c.text);
}

TEST(RemoteGameClients, IndexIsThePositionAmongNonEmptyLines)
{
    auto client = [](int index, const QString &name, int flag, const QString &package) {
        return GameClient{index, name, flag, package, package + "/a.B"};
    };
    struct Case
    {
        QString text;
        QMap<int, GameClient> expected;
        bool hasLines;
    };
    const std::vector<Case> cases = {
        {"\r\nx|One|0|p.one|p.one/a.B\r\n\r\nx|Two|1|p.two|p.two/a.B",
         {{0, client(0, "One", 0, "p.one")}, {1, client(1, "Two", 1, "p.two")}},
         true},
        // an empty first field shifts the fields: four remain, the line is skipped but counted
        {"|One|0|p.one|p.one/a.B\nx|Two|0|p.two|p.two/a.B", {{1, client(1, "Two", 0, "p.two")}}, true},
        {"x|One|flag|p.one|p.one/a.B|extra", {{0, client(0, "One", 0, "p.one")}}, true},
        {"x|too|short|p", {}, true},
        {"", {}, false},
        {"\r\n\r\n", {}, false},
    };
    for (const Case &c : cases) {
        bool hasLines = !c.hasLines;
        EXPECT_EQ(parseGameClients(c.text, &hasLines), c.expected) << qPrintable(c.text);
        EXPECT_EQ(hasLines, c.hasLines) << qPrintable(c.text);
    }
}

TEST(RemoteObject, CodeIsAnIntegralNumberAndValuesAreStrings)
{
    struct Case
    {
        const char *json;
        int code;
    };
    const std::vector<Case> cases = {
        {R"({"code":500})", 500},      {R"({"code":500.0})", 500}, {R"({"code":"500"})", 0},
        {R"({"code":500.5})", 0},      {R"({"code":1e300})", 0},   {R"({"code":-1e300})", 0},
        {R"({"code":361})", 361},      {R"({"code":null})", 0},    {R"({})", 0},
        {R"({"code":2147483648})", 0}, {R"({"code":-7})", -7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(remoteCode(objectOf(c.json)), c.code) << c.json;

    const QJsonObject object =
        objectOf(R"({"data":{"text":"t","number":2,"flag":true,"object":{},"null":null,"list":["x"]}})");
    EXPECT_EQ(remoteText(object, "data/text"), "t");
    for (const char *path : {"data/number", "data/flag", "data/object", "data/null", "data/list", "data/none",
                             "none/text", "data"})
        EXPECT_EQ(remoteText(object, path), QString()) << path;
}

TEST(ProgramVersion, IsThreeNumbers)
{
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(programVersion()).hasMatch())
        << qPrintable(programVersion());
}

TEST(ProgramVersion, ComparesPartByPart)
{
    struct Case
    {
        QString a;
        QString b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"1.0.17", "1.0.16", 1},
        {"1.0.9", "1.0.16", -1},
        {"1.0.16", "1.0.16", 0},
        {"1.1", "1.0.16", 0},
        {"1.0.16", "1.1", 0},
        {"", "1.0.16", 0},
        {"1.0.16", "", 0},
        // a large part must not spill into its neighbour
        {"2148.0.0", "2147.999.999", 1},
        {"1.1000.0", "2.0.0", -1},
        {"0.0.4294967297", "0.0.1", 1},
        {"1.2.3.4", "1.2.3", 0},
        {"v1.2.3", "0.2.3", 0},
        {"v1.2.3", "0.2.4", -1},
        {"1.2.3-beta", "1.2.0", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << qPrintable(c.a) << " vs " << qPrintable(c.b);
        EXPECT_EQ(compareVersions(c.b, c.a), -c.expected) << qPrintable(c.b) << " vs " << qPrintable(c.a);
    }
}

TEST(RemoteDataSource, OnlyAStrictJsonObjectIsRemoteData)
{
    struct Case
    {
        QByteArray text;
        bool object;
    };
    const std::vector<Case> cases = {
        {R"({"code":500,"data":{}})", true},
        {" \r\n{\"code\":500}\r\n", true},
        {R"({"code":500,"data":{"version":"1.0.1")", false}, // cut mid-object
        {R"({"code":500} trailing)", false},
        {R"(prefix {"code":500})", false},
        {R"([{"code":500}])", false},
        {"500", false},
        {"", false},
        {"{'code':500}", false},
    };
    for (const Case &c : cases) {
        QJsonObject object;
        QString reason;
        EXPECT_EQ(RemoteDataSource::parseObject(c.text, &object, &reason), c.object) << c.text.constData();
        EXPECT_EQ(reason, c.object ? QString() : QStringLiteral("not a JSON object")) << c.text.constData();
    }
}

// The last good copy is replaced only by a whole reply: cut by a full disk, it stays as it was
// (the reply itself is still used) and the failed write is logged; with room the next is kept.
TEST(RemoteDataSource, AReplyCutByAFullDiskLeavesTheLastGoodCopyAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("remotedata.json");
    const QByteArray old = R"({"code":500,"data":{"soft_name":"kept"}})";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QByteArray reply = R"({"code":500,"data":{"soft_name":")" + QByteArray(2000, 'n') + R"("}})";
    HttpResponder responder;
    ASSERT_TRUE(responder.isListening());
    responder.setReply(HttpResponder::Reply::ok(reply));
    const RemoteDataSource source(responder.url().toString(), path);
    {
        TraceCapture traces;
        FileSizeLimit fullDisk(reply.size() / 2);
        const RemoteDataSource::Result result = source.obtain();
        EXPECT_EQ(result.source, RemoteDataSource::Service);
        EXPECT_EQ(result.object, QJsonDocument::fromJson(reply).object());
        EXPECT_TRUE(traces.anyLineContains("remote data file " + path + " not written"))
            << qPrintable(traces.lines().join('\n'));
    }
    EXPECT_EQ(bytesOf(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"remotedata.json"});

    EXPECT_EQ(source.obtain().source, RemoteDataSource::Service);
    EXPECT_EQ(bytesOf(path), reply);
}
