#include "platform/httpclient.h"
#include "platform/virtualclock.h"
#include "support/httpresponder.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {
class HttpClientTest : public ::testing::Test
{
protected:
    HttpReply fetch(const QUrl &url, qint64 maxBytes = 4 * 1024 * 1024)
    {
        HttpRequest request;
        request.url = url;
        request.maxBytes = maxBytes;
        return HttpClient::fetch(request);
    }

    VirtualClock clock;
    ScopedClock installed{clock};
    HttpResponder responder;
};
} // namespace

TEST(HttpAddress, HttpsAnywhereButPlainHttpOnlyToThisMachine)
{
    struct Case
    {
        const char *address;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://service.example/remote.json", true},
        {"HTTPS://service.example:8443/r?k=1", true},
        {"http://127.0.0.1:8080/remote", true},
        {"http://127.200.3.4/", true},
        {"http://[::1]:99/", true},
        {"http://localhost/", true},
        {"http://LocalHost:1/", true},
        {"http://2130706433/", true}, // 127.0.0.1 written as one number
        {"http://service.example/remote.json", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.service.example/", false},
        {"http://localhost.service.example/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://[::2]/", false},
        {"http://10.0.0.1/", false},
        {"https://user@service.example/", false},
        {"https://user:secret@service.example/", false},
        {"http://:secret@127.0.0.1/", false},
        {"https://@service.example/", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/", false},
        {"javascript:alert(1)", false},
        {"corvid://127.0.0.1/", false},
        {"https:///remote.json", false},
        {"http:127.0.0.1", false},
        {"127.0.0.1:8080/remote", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HttpClient::isAllowedAddress(QUrl(QString::fromUtf8(c.address), QUrl::StrictMode)),
                  c.allowed)
            << c.address;
}

TEST(HttpAddress, LogLinesShowNoUserPart)
{
    EXPECT_EQ(HttpClient::displayAddress(QUrl("https://user:secret@service.example/r?k=1")),
              "https://service.example/r?k=1");
}

TEST_F(HttpClientTest, OnlyAWholeReplyWithStatus200IsUsable)
{
    using Reply = HttpResponder::Reply;
    struct Case
    {
        const char *name;
        Reply reply;
        qint64 maxBytes;
        QString reason;
    };
    const QByteArray body = QByteArray(1000, 'b');
    const std::vector<Case> cases = {
        {"whole", Reply::ok(body), 4096, QString()},
        {"error status with a body", Reply::withStatus(500, body), 4096, "HTTP status 500"},
        {"cut short", Reply::endingWith(Reply::CutShort, body), 4096, "incomplete"},
        {"announced too long", Reply::ok(body), 999, "too large"},
        {"endless", Reply::endingWith(Reply::Endless, QByteArray()), 256 * 1024, "too large"},
    };
    for (const Case &c : cases) {
        responder.setReply(c.reply);
        const HttpReply reply = fetch(responder.url(), c.maxBytes);
        EXPECT_EQ(reply.failureReason(), c.reason) << c.name;
        EXPECT_EQ(reply.isOk(), c.reason.isEmpty()) << c.name;
        if (c.reason.isEmpty()) {
            EXPECT_EQ(reply.body, body) << c.name;
        }
    }
    EXPECT_EQ(responder.requestCount(), int(cases.size()));
}

// The limit of a request left at its default: a reply of exactly that length counts, announced
// or not; one byte more fails.
TEST_F(HttpClientTest, AReplyOfExactlyTheSizeLimitIsTakenAndOneByteMoreIsNot)
{
    using Reply = HttpResponder::Reply;
    constexpr int limit = 4 * 1024 * 1024;
    struct Case
    {
        const char *name;
        Reply::Ending ending;
        int size;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"announced, at the limit", Reply::Whole, limit, QString()},
        {"announced, one byte over", Reply::Whole, limit + 1, "too large"},
        {"unannounced, at the limit", Reply::Chunked, limit, QString()},
        {"unannounced, one byte over", Reply::Chunked, limit + 1, "too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        responder.setReply(Reply::endingWith(c.ending, QByteArray(c.size, 'b')));
        HttpRequest request;
        request.url = responder.url();
        const HttpReply reply = HttpClient::fetch(request);
        EXPECT_EQ(reply.failureReason(), c.reason);
        EXPECT_EQ(reply.body.size(), c.reason.isEmpty() ? c.size : 0);
    }
}

TEST_F(HttpClientTest, ARedirectIsAnAnswerNotAWayOn)
{
    HttpResponder target;
    responder.setReply(HttpResponder::Reply::redirect(target.url().toEncoded()));
    const HttpReply reply = fetch(responder.url());
    EXPECT_EQ(reply.failureReason(), "HTTP status 302");
    EXPECT_EQ(target.requestCount(), 0);
}

TEST_F(HttpClientTest, ARefusedAddressSendsNothing)
{
    QUrl withUser = responder.url();
    withUser.setUserName("user");
    EXPECT_EQ(fetch(withUser).outcome, HttpReply::AddressRefused);
    EXPECT_EQ(fetch(QUrl("file:///etc/hostname")).failureReason(), "address refused");
    EXPECT_EQ(responder.requestCount(), 0);
}

TEST_F(HttpClientTest, NoListenerIsANetworkError)
{
    const HttpReply reply =
        fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(HttpResponder::closedPort())));
    EXPECT_EQ(reply.outcome, HttpReply::NetworkError);
    EXPECT_FALSE(reply.failureReason().isEmpty());
}

TEST_F(HttpClientTest, AStallEndsWhenTheClockPassesTheLimit)
{
    responder.setReply(HttpResponder::Reply::endingWith(HttpResponder::Reply::Stall, "{}"));
    responder.setOnStall([this] { clock.advance(15000); });
    HttpRequest request;
    request.url = responder.url();
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpReply reply = HttpClient::fetch(request);
    EXPECT_EQ(reply.failureReason(), "time-out");
    EXPECT_LT(elapsed.elapsed(), 5000); // the limit is on the clock, not in real time
    EXPECT_EQ(clock.totalSleptMs(), 0);
}

// The stall limit counts from the last body byte: silence ends a request whose time limit is far
// off, while bytes that keep coming hold it off for much longer than the limit.
TEST_F(HttpClientTest, TheStallLimitEndsSilenceButNotASlowTransfer)
{
    using Reply = HttpResponder::Reply;
    constexpr qint64 stallMs = 60000;
    const struct
    {
        const char *name;
        Reply reply;
        qint64 advanceOnStall;  // clock time the silence lasts
        qint64 advancePerChunk; // clock time between two chunks
        QString reason;
    } cases[] = {
        {"silent after the headers", Reply::endingWith(Reply::Stall, "{}"), stallMs, 0, "stalled"},
        {"a byte stream slower than the limit in all", Reply::endingWith(Reply::Endless, QByteArray()), 0,
         stallMs - 1, "too large"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        responder.setReply(c.reply);
        responder.setOnStall([this, &c] { clock.advance(c.advanceOnStall); });
        HttpRequest request;
        request.url = responder.url();
        // Room for many chunks: one read may take whatever piled up meanwhile, a socket buffer's
        // worth (some MiB) when the reader is slow, as under the thread sanitizer.
        request.maxBytes = 24 * 1024 * 1024;
        request.timeoutMs = 3600 * 1000;
        request.stallMs = stallMs;
        int chunks = 0;
        request.onProgress = [&](qint64, qint64) {
            ++chunks;
            clock.advance(c.advancePerChunk);
        };
        const qint64 start = clock.msecsSinceEpoch();
        QElapsedTimer elapsed;
        elapsed.start();
        // A limit that never strikes would hold the test until the time limit: it gives up after
        // real seconds instead, more than the slow stream takes under a sanitizer.
        const HttpReply reply = HttpClient::fetch(request, [&] { return elapsed.elapsed() > 120000; });
        EXPECT_EQ(reply.failureReason(), c.reason);
        if (c.advancePerChunk > 0) {
            EXPECT_GT(chunks, 2);
            EXPECT_GT(clock.msecsSinceEpoch() - start, 2 * stallMs);
        }
    }
}

// A reader slower than the sender (a download written to a slow disk) holds the sender back:
// what the network brought but nobody read yet stays within the socket buffers, rather than piling
// up in memory for as long as the answer lasts. A network thread that had piled up that much
// was still busy when the request ended, and was left running at exit.
TEST_F(HttpClientTest, AReaderThatFallsBehindHoldsTheSenderBack)
{
    constexpr qint64 kPiledUp = 128 * 1024 * 1024;
    responder.setReply(HttpResponder::Reply::endingWith(HttpResponder::Reply::Endless, QByteArray()));
    HttpRequest request;
    request.url = responder.url();
    request.maxBytes = 1024 * 1024 * 1024;
    qint64 sentWhileHeld = -1;
    request.bodySink = [&](const QByteArray &) {
        // The first chunk is held until the sender stops for want of room, or has sent far more
        // than any socket buffer holds.
        QElapsedTimer patience;
        QElapsedTimer quiet;
        patience.start();
        quiet.start();
        qint64 sent = responder.bytesSent();
        while (quiet.elapsed() < 300 && sent < kPiledUp && patience.elapsed() < 30000) {
            QThread::msleep(50);
            const qint64 now = responder.bytesSent();
            if (now != sent)
                quiet.restart();
            sent = now;
        }
        sentWhileHeld = sent;
        return false;
    };
    const HttpReply reply = HttpClient::fetch(request);
    EXPECT_EQ(reply.outcome, HttpReply::Stopped);
    EXPECT_GT(sentWhileHeld, 0);
    EXPECT_LT(sentWhileHeld, kPiledUp / 2);
}

TEST_F(HttpClientTest, AStopRequestEndsAStallWithinASlice)
{
    std::atomic<bool> stop{false};
    responder.setReply(HttpResponder::Reply::endingWith(HttpResponder::Reply::Stall, "{}"));
    responder.setOnStall([&] { stop = true; });
    HttpRequest request;
    request.url = responder.url();
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpReply reply = HttpClient::fetch(request, [&] { return stop.load(); });
    EXPECT_EQ(reply.outcome, HttpReply::Stopped);
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST_F(HttpClientTest, APostCarriesItsBodyAndHeaders)
{
    HttpRequest request;
    request.url = responder.url("/upload");
    request.method = "POST";
    request.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/plain"));
    request.body = "line one\r\nline two";
    EXPECT_TRUE(HttpClient::fetch(request).isOk());
    ASSERT_EQ(responder.requestCount(), 1);
    const QByteArray received = responder.requests().first();
    EXPECT_TRUE(received.startsWith("POST /upload HTTP/1.1\r\n"));
    EXPECT_TRUE(received.contains("Content-Type: text/plain\r\n"));
    EXPECT_TRUE(received.endsWith("\r\n\r\nline one\r\nline two"));
}

TEST_F(HttpClientTest, AnUnverifiedServerGetsNoRequest)
{
    HttpResponder unsigned_(HttpResponder::SelfSignedTls);
    if (!unsigned_.isListening())
        GTEST_SKIP() << "no openssl tool to make a certificate";
    const HttpReply reply = fetch(unsigned_.url());
    EXPECT_EQ(reply.outcome, HttpReply::NetworkError) << qPrintable(reply.failureReason());
    EXPECT_EQ(unsigned_.requestCount(), 0);
}
