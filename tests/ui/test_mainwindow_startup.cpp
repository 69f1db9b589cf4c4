// The main window's start-up: what each report of the start-up worker does to the window.

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/debuglogwriter.h"
#include "core/programversion.h"
#include "platform/automationplugin.h"
#include "runtime/gameparams.h"
#include "runtime/updatehandoff.h"
#include "runtime/workstation.h"
#include "support/desktoprecorder.h"
#include "support/httpresponder.h"
#include "ui/downloader.h"
#include "ui/loadingdialog.h"
#include "ui/mainwindow.h"
#include "windowfixture.h"
#include "world/virtualprocesses.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <gtest/gtest-spi.h>
#include <vector>

namespace {
bool busyShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<LoadingDialog *>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

// The debug output's lines while it lives.
class DebugLines
{
public:
    DebugLines()
    {
        s_active = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            QMutexLocker lock(&s_active->m_mutex);
            s_active->m_lines << text;
        });
    }
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    bool contains(const QString &line) const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines.contains(line);
    }

private:
    static DebugLines *s_active;
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
DebugLines *DebugLines::s_active = nullptr;

class MainWindowStartUp : public WindowFixture
{
};
} // namespace

TEST_F(MainWindowStartUp, ASuccessfulStartUpShowsTheWindowWithItsBoxAndAccountTabs)
{
    // Looked at right after the window has handled the report, before the adb server's start
    // can have arrived (that comes from the keeper the report's handling starts).
    int enabledAfterReport = -1;
    QObject context;
    AutomationPlugin::setFolder(QString());
    open([&](GameParams &params) {
        QObject::connect(&params, &GameParams::inited, &context, [&](int) {
            QTimer::singleShot(0, &context, [&] {
                enabledAfterReport = child<QPushButton>("pushButton_Start")->isEnabled();
            });
        });
    });
    auto *start = child<QPushButton>("pushButton_Start");
    // Set before the start-up worker and the boxes make plug-in objects.
    EXPECT_EQ(AutomationPlugin::folder(), Configuration::instance().pluginDir());
    EXPECT_EQ(m_window->windowOpacity(), 0.0);
    EXPECT_TRUE(busyShown());
    EXPECT_FALSE(start->isEnabled());

    ASSERT_TRUE(waitReal([&] { return enabledAfterReport != -1; }));
    EXPECT_TRUE(startedUp());
    EXPECT_EQ(enabledAfterReport, 0);
    EXPECT_FALSE(busyShown());
    const QString title = QStringLiteral("Corvid ") + programVersion();
    EXPECT_EQ(m_window->windowTitle(), title);
    EXPECT_EQ(child<QLabel>("lab_Title")->text(), title);
    EXPECT_EQ(Workstation::instance()->boxCount(), 1);
    ASSERT_TRUE(waitReal([start] { return start->isEnabled(); }));

    auto *tabs = child<QTabWidget>("tabWidget_acctSet");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("账号%1").arg(i);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(m_exits.isEmpty());
}

TEST_F(MainWindowStartUp, AFailedStartUpSaysWhyStopsEveryBoxAndEnds)
{
    inChinese();
    VirtualProcesses::registerWithProcessTable();
    struct Row
    {
        const char *name;
        QJsonObject reply;
        QString conflictingProgram;
        QString text;
        QList<QUrl> opened;
    };
    const std::vector<Row> rows = {
        {"too old",
         remoteData({{"down_url", "https://service.example/download"}}, 361),
         {},
         "软件初始化失败，请手动更新",
         {QUrl("https://service.example/download")}},
        {"too old, no web address",
         remoteData({{"down_url", "file:///etc/passwd"}}, 361),
         {},
         "软件初始化失败，请手动更新",
         {}},
        {"conflicting program",
         remoteData({}),
         "C:/Program Files/360/360Safe/safemon/360Tray.exe",
         "请先关闭“360安全卫士”然后重启辅助，否则辅助不能打开",
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DesktopRecorder::install();
        serve(row.reply);
        const qint64 conflicting =
            row.conflictingProgram.isEmpty()
                ? 0
                : VirtualProcesses::add(row.conflictingProgram, row.conflictingProgram);
        m_exits.clear();
        m_answerer.press(QStringLiteral("btnOk"));
        DebugLines debug;
        open();
        ASSERT_TRUE(waitReal([this] { return !m_exits.isEmpty(); }));
        EXPECT_TRUE(m_answerer.last().labels.contains(row.text))
            << qPrintable(m_answerer.last().labels.join('|'));
        EXPECT_EQ(DesktopRecorder::opened(), row.opened);
        EXPECT_TRUE(debug.contains(QStringLiteral("workstation stop all")));
        EXPECT_EQ(m_exits, QList<int>{4});
        EXPECT_EQ(m_window->windowOpacity(), 0.0);
        if (conflicting)
            VirtualProcesses::finish(conflicting, 0);
        m_window.reset();
        m_params.reset();
    }
}

// A service that answers with another code is a failed service: the program starts on the data
// it has, as when the service cannot be reached, and says nothing.
TEST_F(MainWindowStartUp, AServiceAnsweringAnotherCodeStartsOnTheBuiltInData)
{
    for (const int code : {0, 404}) {
        SCOPED_TRACE(code);
        serve(QJsonObject{{"code", code}, {"msg", "no such app"}});
        openStarted();
        EXPECT_TRUE(m_exits.isEmpty());
        EXPECT_EQ(m_params->status(), 3);
        m_window.reset();
        m_params.reset();
    }
}

// The offer speaks the interface's language, Chinese and English alike.
TEST_F(MainWindowStartUp, ANewerVersionWithoutAnUpdateAddressOpensTheDownloadPageAndGoesOn)
{
    const struct
    {
        const char *language;
        const char *title;
        const char *text;
    } rows[] = {
        {"en", "Automatic update", "New version found: 1.9.99\r\n\r\nfixed things"},
        {"zh", "自动更新", "发现新版本 1.9.99\r\n\r\nfixed things"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/cfg/corvid_%1.qm").arg(QLatin1String(row.language))));
        QCoreApplication::installTranslator(&translator);
        DesktopRecorder::install();
        serve(remoteData({{"version", "1.9.99"},
                          {"update_log", "fixed things"},
                          {"down_url", "https://service.example/download"}}));
        const int mark = m_answerer.records().size();
        m_answerer.press(QStringLiteral("OK"));
        open();
        ASSERT_TRUE(waitReal([&] { return m_answerer.records().size() == mark + 1; }));
        const ModalRecord offer = m_answerer.last();
        EXPECT_EQ(offer.className, "QMessageBox");
        EXPECT_EQ(offer.windowTitle, row.title);
        EXPECT_TRUE(offer.labels.contains(QString::fromUtf8(row.text))) << qPrintable(offer.labels.join('|'));
        EXPECT_EQ(DesktopRecorder::opened(), QList<QUrl>{QUrl("https://service.example/download")});

        // The update is installed by hand; meanwhile this build starts up and is not offered again.
        ASSERT_TRUE(
            waitReal([this] { return startedUp() && child<QPushButton>("pushButton_Start")->isEnabled(); }));
        EXPECT_EQ(Workstation::instance()->boxCount(), 1);
        EXPECT_FALSE(busyShown());
        EXPECT_FALSE(m_window->checkUpdate());
        EXPECT_EQ(m_answerer.records().size(), mark + 1);
        EXPECT_EQ(DesktopRecorder::opened().size(), 1);
        EXPECT_TRUE(m_exits.isEmpty());
        m_window.reset();
        m_params.reset();
        QCoreApplication::removeTranslator(&translator);
    }
}

// An update that cannot be installed is explained in one box; then the program starts up with
// its present build, as if no update had been offered, and does not offer that update again.
TEST_F(MainWindowStartUp, AnUpdateThatCannotBeInstalledIsExplainedOnceAndTheProgramGoesOn)
{
    HttpResponder build;
    ASSERT_TRUE(build.isListening());
    const QByteArray bytes = "#!/bin/sh\n# the new build\n";
    const QString size = QString::number(bytes.size());
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QByteArray other = bytes;
    other[other.size() - 2] = 'X';
    using Reply = HttpResponder::Reply;
    // How a download that stalls ends: the stall limit, or the user's Cancel.
    enum Interruption { None, StallLimit, Cancel };
    const struct
    {
        const char *name;
        QString size, sha;
        Reply reply;
        int requests;
        const char *text; // how the box's text begins
        Interruption interruption = None;
    } rows[] = {
        {"no size or checksum",
         {},
         {},
         Reply::ok(bytes),
         0,
         "update_failed the update gives no size or checksum"},
        {"404", size, sha, Reply::withStatus(404, bytes), 1, "update_failed the download failed: "},
        {"cut short", size, sha, Reply::endingWith(Reply::CutShort, bytes), 1,
         "update_failed the download failed: "},
        {"not the announced build", size, sha, Reply::ok(other), 1,
         "update_failed the download does not have the checksum of the update"},
        {"stalled", size, sha, Reply::endingWith(Reply::Stall, bytes), 1,
         "update_failed the download failed: stalled", StallLimit},
        {"cancelled", size, sha, Reply::endingWith(Reply::Stall, bytes), 1,
         "update_failed the download failed: stopped", Cancel},
    };
    const auto *current = &rows[0];
    build.setOnStall([&] {
        if (current->interruption == StallLimit)
            m_clock.advance(Downloader::StallMs);
    });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        current = &row;
        QJsonObject data{{"version", "1.9.99"},
                         {"update_log", "fixed things"},
                         {"update_down_url", build.url(QStringLiteral("/corvid.new")).toString()}};
        if (!row.size.isNull())
            data.insert("update_size", row.size);
        if (!row.sha.isNull())
            data.insert("update_sha256", row.sha);
        serve(remoteData(data));
        build.setReply(row.reply);
        const int requestsBefore = build.requestCount();
        m_answerer.press(QStringLiteral("OK"));
        m_answerer.press(QStringLiteral("btnOk"));
        const int mark = m_answerer.records().size();
        open();
        if (row.interruption == Cancel) {
            ASSERT_TRUE(waitReal([&] { return build.requestCount() > requestsBefore; }));
            QPushButton *cancel = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (qobject_cast<Downloader *>(window) && window->isVisible())
                    cancel = window->findChild<QPushButton *>(QStringLiteral("pushButton_cancel"));
            }
            ASSERT_TRUE(cancel);
            cancel->click();
        }
        ASSERT_TRUE(
            waitReal([this] { return startedUp() && child<QPushButton>("pushButton_Start")->isEnabled(); }));
        EXPECT_EQ(m_window->windowOpacity(), 1.0);
        ASSERT_EQ(m_answerer.records().size(), mark + 2);
        const QStringList labels = m_answerer.last().labels;
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QString &label) {
            return label.startsWith(QLatin1String(row.text));
        })) << qPrintable(labels.join('|'));
        EXPECT_EQ(build.requestCount() - requestsBefore, row.requests);
        EXPECT_EQ(Workstation::instance()->boxCount(), 1);
        EXPECT_FALSE(QFile::exists(UpdateHandOff::downloadPath()));
        EXPECT_FALSE(m_window->checkUpdate());
        EXPECT_EQ(m_answerer.records().size(), mark + 2);
        EXPECT_TRUE(m_exits.isEmpty());
        m_window.reset();
        m_params.reset();
    }
}

TEST_F(MainWindowStartUp, OtherPositiveReportsOnlyHideTheBusyIndicator)
{
    open();
    ASSERT_TRUE(busyShown());
    m_window->gameParamsInited(8);
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(m_window->windowOpacity(), 0.0);
    EXPECT_EQ(Workstation::instance()->boxCount(), 0);
    EXPECT_TRUE(m_exits.isEmpty());
    EXPECT_EQ(m_answerer.records().size(), 0);
}

TEST_F(MainWindowStartUp, AnAdbServerThatDidNotStartEndsTheProgram)
{
    inChinese();
    openStarted();
    m_answerer.press(QStringLiteral("btnOk"));
    m_window->on_adbStarted(0);
    EXPECT_TRUE(m_answerer.last().labels.contains("初始化失败，请卸载360等所有卫士和杀软，然后重启电脑！"))
        << qPrintable(m_answerer.last().labels.join('|'));
    EXPECT_EQ(m_exits, QList<int>{4});
}

// adb cannot write its log into a temp folder that is a file (which even root cannot write
// into): the box keeps its usual words and adds adb's own, which name the real cause.
TEST_F(MainWindowStartUp, AnAdbServerThatDidNotStartIsToldWithWhatAdbSaid)
{
    inChinese();
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    m_answerer.press(QStringLiteral("btnOk"));
    {
        const ScopedEnv temp("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        open();
        ASSERT_TRUE(waitReal([this] { return m_answerer.records().size() == 1; }));
    }
    const QString text = m_answerer.last().labels.join('|');
    for (const QString &part :
         {QStringLiteral("初始化失败，请卸载360等所有卫士和杀软，然后重启电脑！"),
          QStringLiteral("adb 的输出："), notAFolder.fileName() + QStringLiteral("/adb."),
          QStringLiteral("Not a directory")})
        EXPECT_TRUE(text.contains(part)) << qPrintable(part) << " in " << qPrintable(text);
    EXPECT_EQ(m_exits, QList<int>{4});
}

// Another program on the adb port keeps the server from starting: the box names it and says it
// was left running, where the cause would otherwise be only in the debug log.
TEST_F(MainWindowStartUp, AProgramHoldingTheAdbPortIsNamedInTheBox)
{
    // Drops every connection, as a program that speaks no adb would.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, m_adbPort));
    QObject::connect(&holder, &QTcpServer::newConnection, [&holder] {
        while (QTcpSocket *socket = holder.nextPendingConnection())
            socket->abort();
    });
    m_answerer.press(QStringLiteral("btnOk"));
    open();
    ASSERT_TRUE(waitReal([this] { return m_answerer.records().size() == 1; }));
    const QString text = m_answerer.last().labels.join('|');
    for (const QString &part : {QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                QString::number(QCoreApplication::applicationPid()),
                                QString::number(m_adbPort), QStringLiteral("left running")}) {
        EXPECT_TRUE(text.contains(part)) << qPrintable(part) << " in " << qPrintable(text);
    }
    EXPECT_EQ(m_exits, QList<int>{4});
}

TEST_F(MainWindowStartUp, MarkerFilesBesideTheProgramChooseTheDebugLevel)
{
    open();
    const struct
    {
        bool log, mapViewer;
        int level;
    } rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 2}};
    for (const auto &row : rows) {
        for (const auto &[name, present] :
             {std::pair{"debug.log", row.log}, {"debug.mapviewer", row.mapViewer}}) {
            QFile marker(m_root.programDir() + '/' + name);
            if (present)
                ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            else
                marker.remove();
        }
        m_window->initDebugLevel();
        EXPECT_EQ(debugLevel(), row.level) << row.log << row.mapViewer;
    }
    setDebugLevel(0);
    // The debug log's writer sleeps on the test's clock: it ends before the clock goes.
    Clock::JoinScope joining;
    DebugLogWriter::instance().stop();
}

// A modal window no answer was queued for fails the test and is closed, instead of blocking it
// until the test run's time-out.
TEST_F(MainWindowStartUp, AModalWindowNobodyAnswersFailsTheTestAtOnce)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QMessageBox::warning(nullptr, QStringLiteral("unexpected"), QStringLiteral("nobody answers"),
                             QMessageBox::Ok);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(failures.GetTestPartResult(0).message()).contains("unexpected | nobody answers"))
        << failures.GetTestPartResult(0).message();
}
