// The program as a user runs it: the corvid executable on a real X server (xvfb), the default
// world with short timings, driven by mouse clicks through xdotool. Checks what a user would
// see: the title, the box playing (its log), and what lands on disk when the window is closed.
//
// With CORVID_E2E_SCREENSHOT set to a PNG path, the window of the playing box is saved there.

#include "core/programversion.h"
#include "support/barekeys.h"
#include "support/localports.h"
#include "ui/xdialog.h"
#include "ui_mainwindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A world whose emulator the player has opened and whose game loads in 2 seconds.
const char *const kWorld = R"({ "emulators": [ { "type": "BlueStacks", "instances": [
    { "id": "Android", "running": true, "bootSeconds": 2, "game": { "timings": { "loading": 2 } } } ] } ] })";

QString runText(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

template <typename Condition> bool waitFor(int timeoutMs, Condition condition)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(200);
    }
    return condition();
}

// Where a widget's centre lies in the main window, as the form lays it out.
QPoint centreInWindow(QWidget *(*pick)(Ui::MainWindow &))
{
    XDialog window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    window.setFixedSize(window.size());
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QWidget *widget = pick(ui);
    const QPoint centre = widget->mapTo(&window, widget->rect().center());
    window.hide();
    return centre;
}

// Peak resident memory and CPU seconds of a process, from /proc.
QString usageOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    QString peak = QStringLiteral("?");
    if (status.open(QIODevice::ReadOnly)) {
        const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+ kB)"));
        const auto match = hwm.match(QString::fromLatin1(status.readAll()));
        if (match.hasMatch())
            peak = match.captured(1);
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    double cpu = -1;
    if (stat.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 12)
            cpu = (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return QStringLiteral("peak RSS %1, CPU %2 s").arg(peak).arg(cpu, 0, 'f', 2);
}

// What the box log says in the interface language of the run: Chinese, as its players see it,
// unless CORVID_E2E_LOCALE=en asks for the English catalogue (ctest runs both).
struct LogTexts
{
    const char *locale;
    QString mainScene;
    QString troops;
    QString closing; // the window's close stops the first box
    QString stopped;
    QString timeOut;
};

LogTexts logTexts()
{
    if (qEnvironmentVariable("CORVID_E2E_LOCALE") == QLatin1String("en"))
        return {"en",
                QStringLiteral("The game main screen"),
                QStringLiteral(" Troops: "),
                QStringLiteral("The box is stopping (index 0, reason -1)."),
                QStringLiteral("The box stopped."),
                QStringLiteral("timed out")};
    return {"zh",
            QStringLiteral("游戏主界面"),
            QStringLiteral(" 部队数"),
            QStringLiteral("盒子正在停止运行（序号0，原因-1）"),
            QStringLiteral("已停止运行"),
            QStringLiteral("超时")};
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *folder : {"data", "app", "home"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        QFile world(m_dir.filePath("world.json"));
        ASSERT_TRUE(world.open(QIODevice::WriteOnly));
        world.write(kWorld);
        world.close();
        m_adbPort = LocalPorts::freePort();
        ASSERT_NE(m_adbPort, 0);
        QDir(m_dir.path()).mkpath("data/Corvid");
        QSettings(m_dir.filePath("data/Corvid/cfg.ini"), QSettings::IniFormat)
            .setValue("GLOBAL/_globalLocale", logTexts().locale);
    }
    void TearDown() override
    {
        if (m_corvid.state() != QProcess::NotRunning) {
            m_corvid.kill();
            m_corvid.waitForFinished(10000);
        }
        // The program's adb server outlives it.
        QProcess::execute(QStringLiteral("adb"),
                          {QStringLiteral("-P"), QString::number(m_adbPort), QStringLiteral("kill-server")});
    }

    void startCorvid()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVID_DATA_ROOT", m_dir.filePath("data"));
        environment.insert("CORVID_APP_DIR", m_dir.filePath("app"));
        environment.insert("HOME", m_dir.filePath("home"));
        environment.insert("ANDROID_ADB_SERVER_PORT", QString::number(m_adbPort));
        environment.insert("CORVID_WORLD_FILE", m_dir.filePath("world.json"));
        environment.insert("CORVID_OPENED_URLS_FILE", m_dir.filePath("opened-urls"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("XDG_DATA_HOME");
        m_corvid.setProcessEnvironment(environment);
        m_corvid.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_corvid.setStandardOutputFile(m_dir.filePath("corvid.out"));
        m_corvid.start(QStringLiteral(CORVID_EXECUTABLE), QStringList());
        ASSERT_TRUE(m_corvid.waitForStarted(10000));
    }

    // The window's id once its title shows; empty when it never does.
    QString findWindow(const QString &title)
    {
        QString id;
        waitFor(60000, [&] {
            id = runText("xdotool", {"search", "--name", "^" + QRegularExpression::escape(title) + "$"})
                     .section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        });
        return id;
    }

    void click(const QString &window, const QPoint &at)
    {
        runText("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                            "click", "1"});
    }

    QString boxLog() const
    {
        const QFileInfoList logs =
            QDir(m_dir.filePath("app/Corvid/logs")).entryInfoList({"*.log"}, QDir::Files);
        if (logs.isEmpty())
            return QString();
        QFile file(logs.first().filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    quint16 m_adbPort = 0;
    QProcess m_corvid;
};
} // namespace

TEST_F(EndToEnd, ABoxPlaysUntilTheWindowIsClosed)
{
    const QPoint start = centreInWindow([](Ui::MainWindow &ui) -> QWidget * { return ui.pushButton_Start; });
    const QPoint close = centreInWindow([](Ui::MainWindow &ui) -> QWidget * { return ui.btnMenu_Close; });
    startCorvid();

    const QString window = findWindow(QStringLiteral("Corvid ") + programVersion());
    ASSERT_FALSE(window.isEmpty()) << "the title never showed";
    // Start is enabled once the program's adb server answers.
    ASSERT_TRUE(waitFor(60000, [&] { return LocalPorts::listens(m_adbPort); })) << "no adb server";
    QThread::msleep(2000);
    click(window, start);

    // The main scene recognised, then a line of the account's work cycle (its march count).
    const LogTexts texts = logTexts();
    const bool playing = waitFor(60000, [&] {
        const QString log = boxLog();
        return log.contains(texts.mainScene) && log.contains(texts.troops);
    });
    const QString log = boxLog();
    EXPECT_TRUE(playing) << qPrintable(log.right(3000));
    std::printf("corvid while playing: %s\n", qPrintable(usageOf(m_corvid.processId())));
    const QString screenshot = qEnvironmentVariable("CORVID_E2E_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QDir().mkpath(QFileInfo(screenshot).absolutePath());
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"),
                           QStringLiteral("xwd -silent -id \"$0\" | convert xwd:- \"png:$1\""), window,
                           screenshot});
    }

    click(window, close);
    ASSERT_TRUE(m_corvid.waitForFinished(30000));
    EXPECT_EQ(m_corvid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_corvid.exitCode(), 4);

    QSettings ini(m_dir.filePath("data/Corvid/cfg.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("GAME_0/FirstRun").toString(), "false");
    EXPECT_EQ(ini.value("GAME_0/EmulatorType").toString(), "BlueStacks_926");
    // Every line shows a text of the language, none the key of one. The close stops the box; the
    // box's own last line reaches the file too, and a cycle the stop cut short reports no time-out.
    const QString finalLog = boxLog().trimmed();
    const QStringList keys = BareKeys::linesOf(finalLog);
    EXPECT_TRUE(keys.isEmpty()) << qPrintable(keys.join(QLatin1Char('\n')));
    const int stopped = finalLog.lastIndexOf(texts.closing);
    ASSERT_GE(stopped, 0) << qPrintable(finalLog.right(500));
    EXPECT_TRUE(finalLog.endsWith(texts.stopped)) << qPrintable(finalLog.right(500));
    EXPECT_FALSE(finalLog.mid(stopped).contains(texts.timeOut)) << qPrintable(finalLog.right(500));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("opened-urls")));
}
