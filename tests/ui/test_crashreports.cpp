#include "core/configuration.h"
#include "core/systemtools.h"
#include "online/uploader.h"
#include "platform/crashrecord.h"
#include "platform/osversion.h"
#include "platform/virtualclock.h"
#include "support/httpresponder.h"
#include "support/modalanswerer.h"
#include "support/receivedrequest.h"
#include "support/tempdataroot.h"
#include "ui/crashreports.h"
#include "ui/windowplacement.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {
const QString kServiceUrl = QStringLiteral("_serviceUrl");

QDateTime crashTime(int second)
{
    return QDateTime(QDate(2016, 5, 12), QTime(9, 30, second, 123));
}

QByteArray recordText(const QDateTime &time, int signal = 11, const QByteArray &version = "1.0.16")
{
    return "corvid-crash 1\nversion=" + version + "\ntime=" + QByteArray::number(time.toMSecsSinceEpoch()) +
           "\npid=4242\ntid=4243\nsignal=" + QByteArray::number(signal) +
           "\nsi_code=1\npc=0x47a3b1\naddress=0x0\nkind=signal\nbacktrace:\n"
           "corvid(_ZN4Game4tickEv+0x1c) [0x47a3b1]\nlibc.so.6(+0x271ca) [0x7f3a2c4271ca]\nend\n";
}

class CrashReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(responder.isListening());
        ASSERT_TRUE(QDir().mkpath(folder));
        useService(responder.url(QString()).toString());
        installation = installationId();
    }
    void TearDown() override { setCurrentOsVersion(OsVersion::Win10); }

    void useService(const QString &base) { Configuration::instance().writeGlobalIniValue(kServiceUrl, base); }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QString reportName(int second) const
    {
        return QStringLiteral("1.0.16_192_%1_%2.err")
            .arg(installation, crashTime(second).toString(QStringLiteral("yyyyMMddHHmmss.zzz")));
    }

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    HttpResponder responder;
    QWidget window;
    const QString folder = CrashReports::folder();
    QString installation;
};
} // namespace

TEST(CrashReportPath, namesTheReportAfterVersionSystemInstallationAndTime)
{
    struct Case
    {
        OsVersion os;
        QByteArray version;
        QString expected;
    };
    const std::vector<Case> cases = {
        {OsVersion::XP, "1.0.16", "/app/Corvid/err//1.0.16_48_id12charsxyz_20160512093015.123.err"},
        {OsVersion::Win7, "1.0.16", "/app/Corvid/err//1.0.16_144_id12charsxyz_20160512093015.123.err"},
        {OsVersion::Win8, "1.0.16", "/app/Corvid/err//1.0.16_160_id12charsxyz_20160512093015.123.err"},
        {OsVersion::Win10, "2.1.0", "/app/Corvid/err//2.1.0_192_id12charsxyz_20160512093015.123.err"},
        // The version comes from a file: it cannot lead the name out of the folder.
        {OsVersion::Win10, "../../x", "/app/Corvid/err//.._.._x_192_id12charsxyz_20160512093015.123.err"},
    };
    for (const Case &c : cases) {
        setCurrentOsVersion(c.os);
        CrashRecord record;
        ASSERT_TRUE(CrashRecord::read(recordText(crashTime(15), 11, c.version), &record));
        EXPECT_EQ(CrashReports::reportPath("/app/Corvid/err/", record, "id12charsxyz"), c.expected);
    }
    setCurrentOsVersion(OsVersion::Win10);
}

TEST_F(CrashReportsTest, aCrashIsUploadedAtTheNextStartAndDeletedOnceTaken)
{
    setCurrentOsVersion(OsVersion::Win7);
    const QByteArray record = recordText(crashTime(15));
    writeFile(QStringLiteral("1463038215123_4242.rec"), record);
    responder.setReply(HttpResponder::Reply::ok("{\"errid\":500}"));
    ModalAnswerer answerer;
    answerer.press(QStringLiteral("btnOk"));

    CrashReports::reportPendingLater(&window);
    EXPECT_EQ(responder.requestCount(), 0) << "reported before the window's queued calls";
    QElapsedTimer patience;
    patience.start();
    while (answerer.records().isEmpty() && patience.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_EQ(responder.requestCount(), 1);
    const ReceivedRequest request(responder.requests().first());
    const QByteArray b = request.boundary();
    const QString name = QStringLiteral("1.0.16_144_%1_20160512093015.123.err").arg(installation);
    const QByteArray part = "Content-Transfer-Encoding: 8bit\r\n\r\n";
    const QByteArray expected =
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n" + part + name.toLatin1() +
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"visibility\"\r\n" + part + "0" + "\r\n--" +
        b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
        (folder + "/" + name).toLatin1() + "\"\r\n" + part + record + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Length").toInt(), request.body.size());
    EXPECT_TRUE(folder.endsWith("/Corvid/err/"));

    ASSERT_EQ(answerer.records().size(), 1);
    const ModalRecord box = answerer.last();
    EXPECT_TRUE(box.error.isEmpty()) << qPrintable(box.error);
    EXPECT_EQ(box.windowTitle, QStringLiteral("程序崩溃"));
    const QString shown = box.labels.join('\n');
    for (const QString &text : {QStringLiteral("错误代码：b<"), QStringLiteral("错误地址：47a3b1<"),
                                QStringLiteral("反馈结果：500<"), "反馈标识：" + installation + "<"})
        EXPECT_TRUE(shown.contains(text)) << qPrintable(text) << " not in " << qPrintable(shown);
    EXPECT_TRUE(files().isEmpty()) << qPrintable(files().join(','));
}

// Every answer but a whole 500 keeps the report, whatever other code it holds; it is not sent again.
TEST_F(CrashReportsTest, aReportTheServiceDidNotTakeStaysAndIsNotSentAgain)
{
    using Reply = HttpResponder::Reply;
    const QString service = responder.url(QString()).toString();
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(HttpResponder::closedPort());
    struct Case
    {
        const char *what;
        QString base;
        Reply reply;
        int requests;
        int code;
    };
    const std::vector<Case> cases = {
        // Answers the service gives with other codes than 500.
        {"errid 200", service, Reply::ok("{\"errid\":200}"), 1, 200},
        {"errid 404", service, Reply::ok("{\"errid\":404}"), 1, 404},
        {"errid 501", service, Reply::ok("{\"errid\":501}"), 1, 501},
        // No answer at all.
        {"errid as text", service, Reply::ok("{\"errid\":\"500\"}"), 1, -1},
        {"errid 0", service, Reply::ok("{\"errid\":0}"), 1, -1},
        {"no errid", service, Reply::ok("{\"result\":\"ok\"}"), 1, -1},
        {"an error page", service, Reply::withStatus(500, "{\"errid\":500}"), 1, -1},
        {"a stall past 30 s", service, Reply::endingWith(Reply::Stall, "{\"errid\":500}"), 1, -1},
        {"a closed port", closed, Reply(), 0, -1},
        {"no service address", QString(), Reply(), 0, -1},
    };
    responder.setOnStall([this] { clock.advance(Uploader::TimeoutMs + 1); });
    int second = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++second;
        useService(c.base);
        responder.setReply(c.reply);
        const int before = responder.requestCount();
        writeFile(QStringLiteral("%1_4242.rec").arg(second), recordText(crashTime(second)));
        ModalAnswerer answerer;
        answerer.press(QStringLiteral("btnOk"));
        QElapsedTimer elapsed;
        elapsed.start();
        CrashReports::reportPending(&window);
        EXPECT_LT(elapsed.elapsed(), 10000);
        EXPECT_EQ(responder.requestCount() - before, c.requests);
        ASSERT_EQ(answerer.records().size(), 1);
        const QString result = QStringLiteral("反馈结果：%1<").arg(c.code);
        EXPECT_TRUE(answerer.last().labels.join('\n').contains(result)) << qPrintable(result);
        EXPECT_EQ(files(), QStringList{reportName(second)});

        ModalAnswerer again;
        again.press(QStringLiteral("btnOk"));
        CrashReports::reportPending(&window);
        EXPECT_EQ(again.pendingAnswers(), 1) << "a report was shown again";
        EXPECT_EQ(responder.requestCount() - before, c.requests);
        ASSERT_TRUE(QFile::remove(folder + reportName(second)));
    }
    EXPECT_EQ(clock.totalSleptMs(), 0);
}

// Every pending record is uploaded, oldest first, and one box tells them all; records that cannot
// be read whole (cut short, never finished, a crash on a full disk) are set aside and the box
// shows what could still be read of them. Each record used to open a box of its own, and a
// record set aside was never mentioned.
TEST_F(CrashReportsTest, oneBoxTellsEveryRecordAndWhatIsLeftOfTheDamagedOnes)
{
    const QByteArray whole = recordText(crashTime(20));
    writeFile(QStringLiteral("9000_1.rec"), recordText(crashTime(30), 6)); // the name does not order
    writeFile(QStringLiteral("1000_2.rec"), recordText(crashTime(40), 8));
    writeFile(QStringLiteral("5000_3.rec"), whole);
    writeFile(QStringLiteral("6000_4.rec"), whole.left(whole.size() - 4));       // cut short
    writeFile(QStringLiteral("6500_5.rec"), whole.left(60) + QByteArray(40, 0)); // a full disk
    writeFile(QStringLiteral("7000_6.part"), whole.left(100));                   // never finished
    writeFile(QStringLiteral("8000_7.part"), QByteArray());
    responder.setReply(HttpResponder::Reply::ok("{\"errid\":500}"));
    ModalAnswerer answerer;
    for (int i = 0; i < 7; ++i)
        answerer.press(QStringLiteral("btnOk"));

    CrashReports::reportPending(&window);

    const QList<QByteArray> requests = responder.requests();
    ASSERT_EQ(requests.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(requests.at(i).contains(reportName(20 + 10 * i).toLatin1())) << i;
    EXPECT_EQ(files(), (QStringList{"6000_4.bad", "6500_5.bad", "7000_6.bad", "8000_7.bad"}));

    ASSERT_EQ(answerer.records().size(), 1);
    const QString shown = answerer.last().labels.join('\n');
    for (const char *code : {"b", "6", "8"})
        EXPECT_TRUE(shown.contains(QStringLiteral("错误代码：%1<").arg(code))) << code;
    EXPECT_EQ(shown.count(QStringLiteral("反馈结果：500<")), 3);
    const struct
    {
        const char *file;
        const char *lastLine; // the last whole line read, then the end of the part
    } setAside[] = {
        {"6000_4.bad", "libc.so.6(+0x271ca) [0x7f3a2c4271ca]"},
        {"6500_5.bad", "pid=4242"},
        {"7000_6.bad", "pc=0x47a3b1"},
        {"8000_7.bad", "（无可读内容）"},
    };
    for (const auto &record : setAside) {
        const int at = shown.indexOf(QStringLiteral("不完整的崩溃记录：%1</div><div>").arg(record.file));
        ASSERT_GE(at, 0) << record.file << " not in " << qPrintable(shown);
        const int end =
            shown.indexOf(QStringLiteral("</div>"), shown.indexOf(QStringLiteral("<div>"), at + 1));
        EXPECT_TRUE(shown.mid(at, end - at).endsWith(QString::fromUtf8(record.lastLine)))
            << qPrintable(shown.mid(at, end - at));
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("corvid-crash 1<br/>version=1.0.16<br/>time=")));
}

// Many records make a report longer than the screen: the box grows up to a share of the desktop
// and scrolls beyond, its OK button on the screen and the whole report in it. It used to be a
// plain message box taller than the screen, its OK button out of reach.
TEST_F(CrashReportsTest, aReportOfManyRecordsFitsTheScreenAndScrolls)
{
    constexpr int kRecords = 30;
    for (int i = 0; i < kRecords; ++i)
        writeFile(QStringLiteral("%1_4242.rec").arg(1000 + i), recordText(crashTime(i)));
    responder.setReply(HttpResponder::Reply::ok("{\"errid\":500}"));
    const QRect desktop = desktopArea();
    ModalAnswerer answerer;
    answerer.press(QStringLiteral("btnOk"), [&](QWidget *box) {
        EXPECT_TRUE(desktop.contains(box->geometry())) << box->width() << "x" << box->height();
        const auto *ok = box->findChild<QPushButton *>(QStringLiteral("btnOk"));
        const auto *area = box->findChild<QScrollArea *>();
        ASSERT_TRUE(ok && area);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(desktop.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
        // The label holds the whole wrapped report; what the box does not show, it scrolls to.
        QWidget *label = area->widget();
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_EQ(area->verticalScrollBar()->maximum(), label->height() - area->viewport()->height());
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        // The report's markup lays it out and none of it shows: the label's accessible name is the
        // text it shows.
        const QString read = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        EXPECT_FALSE(read.contains(QLatin1Char('<'))) << qPrintable(read.left(200));
        EXPECT_EQ(read.count(QStringLiteral("反馈结果：500")), kRecords);
    });

    CrashReports::reportPending(&window);

    ASSERT_EQ(answerer.records().size(), 1);
    const ModalRecord box = answerer.last();
    EXPECT_TRUE(box.error.isEmpty()) << qPrintable(box.error);
    EXPECT_EQ(box.windowTitle, QStringLiteral("程序崩溃"));
    EXPECT_EQ(box.labels.join('\n').count(QStringLiteral("反馈结果：500<")), kRecords);
}

// What the reader still takes from a record it refuses.
TEST(CrashRecordReadableLines, wholeLinesUpToTheFirstDamage)
{
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"corvid-crash 1\nversion=1.0.16\npc=0x47", {"corvid-crash 1", "version=1.0.16"}},
        {"corvid-crash 1\nversion=1.0.16\n", {"corvid-crash 1", "version=1.0.16"}},
        {QByteArray("corvid-crash 1\npid=42\0\0\0\n", 25), {"corvid-crash 1"}},
        {"corvid-crash 1\nversion=\xff\xfe\npid=1\n", {"corvid-crash 1"}},
        {"corvid-crash 1\nkind=\x1b[2J\npid=1\n", {"corvid-crash 1"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrashRecord::readableLines(c.bytes), c.lines) << c.bytes.toPercentEncoding().constData();
}
