#include "online/serviceaddress.h"
#include "online/uploader.h"
#include "platform/virtualclock.h"
#include "support/httpresponder.h"
#include "support/receivedrequest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
const QByteArray kRecord = "corvid-crash 1\nversion=1.0.16\n\x01\xff binary \r\n tail\n";

class UploaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(responder.isListening());
        // A Windows-looking name: only its last part is the form's name.
        path = dir.filePath(QStringLiteral("C:\\dumps\\x.err"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRecord);
    }

    QString uploadAddress() const
    {
        return ServiceAddress::build(responder.url(QString()).toString(),
                                     QLatin1String(ServiceAddress::UploadPath));
    }

    VirtualClock clock{1463045415123LL};
    ScopedClock installed{clock};
    HttpResponder responder;
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST_F(UploaderTest, postsTheFileAsAMultipartForm)
{
    responder.setReply(HttpResponder::Reply::ok("{\"errid\":500}"));
    Uploader uploader;
    EXPECT_TRUE(uploader.upload(uploadAddress(), path));
    EXPECT_EQ(uploader.code(), 500);
    ASSERT_EQ(responder.requestCount(), 1);

    const ReceivedRequest request(responder.requests().first());
    EXPECT_EQ(request.line, "POST /plugin.php?id=zeq:upload HTTP/1.1");
    const QByteArray boundary = request.boundary();
    EXPECT_TRUE(QRegExp("-{27}\\d+").exactMatch(QString::fromLatin1(boundary))) << boundary.constData();
    const QByteArray expected = "\r\n--" + boundary + "\r\n" +
                                "Content-Disposition: form-data; name=\"name\"\r\n"
                                "Content-Transfer-Encoding: 8bit\r\n"
                                "\r\n"
                                "x.err"
                                "\r\n--" +
                                boundary + "\r\n" +
                                "Content-Disposition: form-data; name=\"visibility\"\r\n"
                                "Content-Transfer-Encoding: 8bit\r\n"
                                "\r\n"
                                "0"
                                "\r\n--" +
                                boundary + "\r\n" +
                                "Content-Disposition: form-data; name=\"file\"; filename=\"" +
                                path.toLatin1() + "\"\r\n" +
                                "Content-Transfer-Encoding: 8bit\r\n"
                                "\r\n" +
                                kRecord + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(expected.size()));
}

TEST_F(UploaderTest, theBoundaryChangesOnlyWithTheSecond)
{
    Uploader uploader;
    uploader.upload(uploadAddress(), path);
    clock.advance(800); // ...123 ms to ...923 ms: the same second
    uploader.upload(uploadAddress(), path);
    clock.advance(200);
    uploader.upload(uploadAddress(), path);
    const QList<QByteArray> requests = responder.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(ReceivedRequest(requests.at(0)).boundary(), ReceivedRequest(requests.at(1)).boundary());
    EXPECT_NE(ReceivedRequest(requests.at(1)).boundary(), ReceivedRequest(requests.at(2)).boundary());
}

// Only a whole answer with status 200 is read; whatever else came back is no code.
TEST_F(UploaderTest, readsTheCodeOnlyFromAWholeAnswer)
{
    using Reply = HttpResponder::Reply;
    struct Case
    {
        const char *what;
        Reply reply;
        int code;
    };
    const std::vector<Case> cases = {
        {"errid 500", Reply::ok("{\"errid\":500}"), 500},
        {"another number", Reply::ok("{\"errid\":17}"), 17},
        {"only the bytes before a NUL", Reply::ok(QByteArray("{\"errid\":7}\0{\"errid\":9}", 23)), 7},
        {"errid as text", Reply::ok("{\"errid\":\"500\"}"), -1},
        {"errid 0", Reply::ok("{\"errid\":0}"), -1},
        {"an error page holding errid", Reply::withStatus(500, "{\"errid\":500}"), -1},
        {"a redirect", Reply::redirect("http://127.0.0.1:1/"), -1},
        {"cut short", Reply::endingWith(Reply::CutShort, "{\"errid\":500}          "), -1},
    };
    Uploader uploader;
    for (const Case &c : cases) {
        responder.setReply(c.reply);
        uploader.upload(uploadAddress(), path);
        EXPECT_EQ(uploader.code(), c.code) << c.what;
    }
    EXPECT_EQ(responder.requestCount(), int(cases.size()));

    uploader.upload(QStringLiteral("http://127.0.0.1:%1/u").arg(HttpResponder::closedPort()), path);
    EXPECT_EQ(uploader.code(), -1) << "closed port";
}

TEST_F(UploaderTest, waitsThirtySecondsOnTheClockForTheAnswer)
{
    responder.setReply(HttpResponder::Reply::endingWith(HttpResponder::Reply::Stall, "{\"errid\":500}"));
    Uploader uploader;
    std::unique_ptr<QThread> thread(QThread::create([&] { uploader.upload(uploadAddress(), path); }));
    QElapsedTimer elapsed;
    elapsed.start();
    thread->start();
    ASSERT_TRUE(responder.waitForRequests(1));
    clock.advance(Uploader::TimeoutMs - 1000);
    EXPECT_FALSE(thread->wait(500)) << "gave up before 30 s";
    clock.advance(1000);
    ASSERT_TRUE(thread->wait(5000));
    EXPECT_EQ(uploader.code(), -1);
    EXPECT_EQ(uploader.lastReply().outcome, HttpReply::TimedOut);
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(clock.totalSleptMs(), 0);
}

TEST_F(UploaderTest, anUnreadableFileSendsNothing)
{
    responder.setReply(HttpResponder::Reply::ok("{\"errid\":500}"));
    Uploader uploader;
    uploader.upload(uploadAddress(), path);
    ASSERT_EQ(responder.requestCount(), 1);
    ASSERT_EQ(uploader.code(), 500);
    uploader.upload(uploadAddress(), dir.filePath(QStringLiteral("missing.err")));
    EXPECT_EQ(uploader.code(), -1);
    uploader.upload(uploadAddress(), dir.path()); // a folder
    EXPECT_EQ(uploader.code(), -1);
    EXPECT_EQ(responder.requestCount(), 1);
}

// A refused address ends before the network layer: nothing is sent, not even a name lookup.
TEST_F(UploaderTest, anAddressTheRuleRefusesSendsNothing)
{
    const QString port = QString::number(responder.port());
    const QStringList bases = {
        "",
        "http://service.example",
        "http://127.0.0.1.service.example:" + port,
        "ftp://127.0.0.1:" + port,
        "file:///tmp",
        "http://user@127.0.0.1:" + port,
        "http://user:pw-Secret-7@127.0.0.1:" + port,
        "https://user@service.example",
    };
    Uploader uploader;
    for (const QString &base : bases) {
        uploader.upload(ServiceAddress::build(base, QLatin1String(ServiceAddress::UploadPath)), path);
        EXPECT_EQ(uploader.code(), -1) << qPrintable(base);
        EXPECT_EQ(uploader.lastReply().outcome, HttpReply::AddressRefused) << qPrintable(base);
    }
    EXPECT_EQ(responder.requestCount(), 0);
}

TEST_F(UploaderTest, postsASetTextWithItsFieldsInKeyOrderOnItsOwnThread)
{
    Uploader uploader;
    const QString name = QString::fromUtf8("极速.zeq");
    ASSERT_TRUE(uploader.uploadSet(uploadAddress(), name, QStringLiteral("[SHARE]\r\na=1\r\n"),
                                   {{"b", QString::fromUtf8("二")}, {"a", "1"}}));
    ASSERT_TRUE(uploader.wait(10000));
    ASSERT_EQ(responder.requestCount(), 1);
    const ReceivedRequest request(responder.requests().first());
    const QByteArray b = request.boundary();
    const QByteArray part = "Content-Transfer-Encoding: 8bit\r\n\r\n";
    const QByteArray expected =
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n" + part + name.toUtf8() +
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n" + part + "1" + "\r\n--" + b +
        "\r\nContent-Disposition: form-data; name=\"b\"\r\n" + part + "二" + "\r\n--" + b +
        "\r\nContent-Disposition: form-data; name=\"visibility\"\r\n" + part + "0" + "\r\n--" + b +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name.toUtf8() + "\"\r\n" + part +
        "[SHARE]\r\na=1\r\n" + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
}
