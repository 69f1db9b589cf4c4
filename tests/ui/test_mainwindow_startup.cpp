// The main window's start-up: what each report of the start-up worker does to the window.

#include "core/debuglog.h"
#include "core/debuglogwriter.h"
#include "core/programversion.h"
#include "runtime/gameparams.h"
#include "runtime/workstation.h"
#include "support/desktoprecorder.h"
#include "ui/loadingdialog.h"
#include "ui/mainwindow.h"
#include "windowfixture.h"
#include "world/virtualprocesses.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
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
    open([&](GameParams &params) {
        QObject::connect(&params, &GameParams::inited, &context, [&](int) {
            QTimer::singleShot(0, &context, [&] {
                enabledAfterReport = child<QPushButton>("pushButton_Start")->isEnabled();
            });
        });
    });
    auto *start = child<QPushButton>("pushButton_Start");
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
        {"no usable data", QJsonObject{{"code", 0}}, {}, "辅助初始化失败请尝试重新启动 0:0:1", {}},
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

TEST_F(MainWindowStartUp, ANewerVersionIsOfferedInsteadOfStarting)
{
    inChinese();
    serve(remoteData({{"version", "1.9.99"},
                      {"update_log", "fixed things"},
                      {"down_url", "https://service.example/download"}}));
    m_answerer.press(QStringLiteral("OK"));
    open();
    ASSERT_TRUE(waitReal([this] { return m_answerer.records().size() == 1; }));
    const ModalRecord offer = m_answerer.last();
    EXPECT_EQ(offer.className, "QMessageBox");
    EXPECT_EQ(offer.windowTitle, "自动更新");
    EXPECT_TRUE(offer.labels.contains("发现新版本 1.9.99\r\n\r\nfixed things"))
        << qPrintable(offer.labels.join('|'));
    EXPECT_EQ(DesktopRecorder::opened(), QList<QUrl>{QUrl("https://service.example/download")});
    EXPECT_EQ(Workstation::instance()->boxCount(), 0);
    EXPECT_EQ(m_window->windowOpacity(), 0.0);
    EXPECT_FALSE(busyShown());

    // Start has no box to start.
    m_window->on_pushButton_Start_clicked();
    EXPECT_EQ(Workstation::instance()->boxCount(), 0);
    EXPECT_TRUE(m_exits.isEmpty());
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
