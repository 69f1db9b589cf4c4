#include "core/tracecapture.h"
#include "platform/virtualclock.h"
#include "support/filesizelimit.h"
#include "support/httpresponder.h"
#include "support/scopedenv.h"
#include "support/tempdataroot.h"
#include "ui/downloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
using Reply = HttpResponder::Reply;

QByteArray buildBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((quint32(i) * 7919u) >> 3);
    return bytes;
}

class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(responder.isListening()); }

    // Runs the download of the address to its end, as the event loop of the program would.
    void download(const QString &url, const std::function<void()> &whileRunning = {})
    {
        downloader.setUrlAndShow(url, true);
        if (whileRunning)
            whileRunning();
        QElapsedTimer patience;
        patience.start();
        while (downloader.isDownloading() && patience.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(downloader.isDownloading());
        QCoreApplication::processEvents(); // the progress still queued
    }

    QString url() const { return responder.url(QStringLiteral("/corvid-new")).toString(); }
    QStringList programFiles() const { return QDir(root.programDir()).entryList(QDir::Files | QDir::Hidden); }
    void leaveAStaleFile()
    {
        QFile stale(Downloader::targetPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an earlier, broken download");
    }
    QProgressBar *bar() { return downloader.findChild<QProgressBar *>(); }
    // One download completed and none failed; the program folder holds the build alone.
    void expectOneWholeDownload(const QByteArray &build)
    {
        EXPECT_EQ(completed.count(), 1);
        EXPECT_EQ(failed.count(), 0);
        QFile file(Downloader::targetPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == build);
        EXPECT_EQ(programFiles(), QStringList{UpdateHandOff::kDownloadName});
    }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    HttpResponder responder;
    Downloader downloader;
    QSignalSpy completed{&downloader, &Downloader::downloadCompleted};
    QSignalSpy failed{&downloader, &Downloader::downloadFailed};
    // The reason of the one failure signalled since the last look; empty when not exactly one.
    QString takeFailure()
    {
        const QString reason = failed.count() == 1 ? failed.first().first().toString() : QString();
        failed.clear();
        return reason;
    }
};
} // namespace

TEST_F(DownloaderTest, aWholeAnswerBecomesTheFileAndIsSignalledOnce)
{
    const QByteArray build = buildBytes(700 * 1024 + 13);
    const struct
    {
        const char *what;
        Reply reply;
        int barMaximum;
    } cases[] = {
        {"announced length", Reply::ok(build), build.size()},
        {"chunked", Reply::endingWith(Reply::Chunked, build), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        completed.clear();
        leaveAStaleFile();
        responder.setReply(c.reply);
        download(url());
        expectOneWholeDownload(build);
        EXPECT_FALSE(downloader.isVisible());
        EXPECT_EQ(bar()->maximum(), c.barMaximum);
    }
    EXPECT_EQ(responder.requestCount(), 2);
}

// Nothing but a whole answer with status 200, every byte written, leaves a file: the hand-off
// would put anything else in place of the program.
TEST_F(DownloaderTest, anIncompleteDownloadLeavesNoFileAndNoSignal)
{
    const QByteArray build = buildBytes(64 * 1024);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(HttpResponder::closedPort());
    QUrl withUser = responder.url();
    withUser.setUserName(QStringLiteral("user"));
    const struct
    {
        const char *what;
        Reply reply;
        QString address; // empty: the responder's
        int requests;
        bool abort;
    } cases[] = {
        {"404", Reply::withStatus(404, build), QString(), 1, false},
        {"302", Reply::redirect(closed.toLatin1()), QString(), 1, false},
        {"aborted", Reply::endingWith(Reply::Stall, build), QString(), 1, true},
        {"refused address", Reply::ok(build), withUser.toString(), 0, false},
        {"closed port", Reply::ok(build), closed, 0, false},
        // Last: the request Qt may send once more can come after the case has ended.
        {"cut short", Reply::endingWith(Reply::CutShort, build), QString(), 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        leaveAStaleFile();
        responder.setReply(c.reply);
        const int before = responder.requestCount();
        download(c.address.isEmpty() ? url() : c.address, [&] {
            if (c.abort) {
                ASSERT_TRUE(responder.waitForRequests(before + 1));
                downloader.stop();
            }
        });
        const int requests = responder.requestCount() - before;
        if (c.reply.ending == Reply::CutShort) {
            // Qt's HTTP layer sends a request once more when the server closes mid-reply before it
            // has read what came; which happens first is a race of its own.
            EXPECT_GE(requests, 1);
            EXPECT_LE(requests, 2);
        } else {
            EXPECT_EQ(requests, c.requests);
        }
        EXPECT_EQ(completed.count(), 0);
        EXPECT_TRUE(takeFailure().startsWith(QStringLiteral("the download failed: ")));
        EXPECT_EQ(programFiles(), QStringList());
        EXPECT_FALSE(downloader.isVisible());
    }
}

// A download cut by a full disk while its last bytes are written is a failed download that leaves
// no file; with room the next one is whole.
TEST_F(DownloaderTest, aDownloadCutByAFullDiskFailsAndTheNextIsWhole)
{
    const QByteArray build = buildBytes(12000); // less than a buffered file holds back
    responder.setReply(Reply::ok(build));
    {
        FileSizeLimit fullDisk(build.size() / 2);
        download(url());
    }
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(takeFailure().startsWith(QStringLiteral("the download failed: ")));
    EXPECT_EQ(programFiles(), QStringList());

    download(url());
    expectOneWholeDownload(build);
}

TEST_F(DownloaderTest, anEndlessAnswerStopsAtTheLimit)
{
    TraceCapture trace;
    responder.setReply(Reply::endingWith(Reply::Endless, QByteArray()));
    download(url());
    EXPECT_EQ(completed.count(), 0);
    EXPECT_EQ(takeFailure(), QStringLiteral("the download failed: too large"));
    EXPECT_EQ(programFiles(), QStringList());
    EXPECT_TRUE(trace.lines().contains(QStringLiteral("update download failed: too large")))
        << qPrintable(trace.lines().join('\n'));
}

TEST_F(DownloaderTest, aFolderThatCannotBeWrittenSendsNothing)
{
    QFile blocker(root.path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    {
        const ScopedEnv appDir("CORVID_APP_DIR", blocker.fileName().toLocal8Bit() + "/app");
        download(url());
    }
    EXPECT_EQ(responder.requestCount(), 0);
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(takeFailure().startsWith(QStringLiteral("the download cannot be written to ")));
    EXPECT_FALSE(downloader.isVisible());
}

TEST_F(DownloaderTest, aStartDuringADownloadIsIgnored)
{
    responder.setReply(Reply::endingWith(Reply::Stall, "build"));
    download(url(), [&] {
        ASSERT_TRUE(responder.waitForRequests(1));
        downloader.start();
        downloader.setUrlAndShow(url(), true);
        EXPECT_FALSE(responder.waitForRequests(2, 300));
        downloader.stop();
    });
    EXPECT_EQ(responder.requestCount(), 1);
    EXPECT_EQ(completed.count(), 0);
}

// A download that stops receiving, or that the user cancels, must not hold the program until the
// time limit: it ends as a failed download, told once, and leaves no file.
TEST_F(DownloaderTest, aStalledOrCancelledDownloadFailsOnceAtOnce)
{
    const struct
    {
        const char *what;
        std::function<void()> end; // once the request has arrived; none: the stall limit ends it
        const char *reason;
    } cases[] = {
        {"stalled", {}, "the download failed: stalled"},
        {"Cancel",
         [this] {
             auto *cancel = downloader.findChild<QPushButton *>(QStringLiteral("pushButton_cancel"));
             ASSERT_TRUE(cancel);
             EXPECT_TRUE(cancel->isVisible());
             cancel->click();
         },
         "the download failed: stopped"},
        {"Esc",
         [this] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&downloader, &escape);
         },
         "the download failed: stopped"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        responder.setReply(Reply::endingWith(Reply::Stall, buildBytes(1024)));
        responder.setOnStall([this, &c] {
            if (!c.end)
                clock.advance(Downloader::StallMs);
        });
        const int before = responder.requestCount();
        const qint64 start = clock.msecsSinceEpoch();
        download(url(), [&] {
            ASSERT_TRUE(responder.waitForRequests(before + 1));
            if (c.end)
                c.end();
        });
        EXPECT_LT(clock.msecsSinceEpoch() - start, Downloader::TimeoutMs);
        EXPECT_EQ(completed.count(), 0);
        EXPECT_EQ(takeFailure(), QLatin1String(c.reason));
        EXPECT_EQ(programFiles(), QStringList());
        EXPECT_FALSE(downloader.isVisible());
        // A later Cancel or Esc finds nothing to end and tells nothing more.
        downloader.cancel();
        downloader.reject();
        QCoreApplication::processEvents();
        EXPECT_EQ(failed.count(), 0);
    }
    responder.setOnStall({});
}
