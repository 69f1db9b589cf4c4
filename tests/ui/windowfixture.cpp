#include "windowfixture.h"

#include "core/configuration.h"
#include "platform/processtable.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/workstation.h"
#include "support/desktoprecorder.h"
#include "ui/mainwindow.h"
#include "world/simulatedworld.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QThread>

namespace {
// The clock time the test lets pass between two looks at the window.
constexpr qint64 kStepMs = 20;
// How often, and for how many looks in a row, a modal window may show without a queued answer
// before it counts as unexpected (an answered one closes within the answerer's look).
constexpr int kModalWatchMs = 20;
constexpr int kModalWatchPolls = 10;

} // namespace

void WindowFixture::SetUp()
{
    // The test's thread takes part: the program's time passes only while the test waits.
    m_clock.setLockstep(true);
    m_clock.threadStarted();
    SimulatedWorld::instance().loadDefault();
    // Runs inside the modal window's own event loop as well.
    m_modalWatch.setInterval(kModalWatchMs);
    QObject::connect(&m_modalWatch, &QTimer::timeout, [this] { refuseUnexpectedModal(); });
    m_modalWatch.start();
}

void WindowFixture::refuseUnexpectedModal()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || m_answerer.pendingAnswers() > 0 || window != m_unanswered) {
        m_unanswered = window && m_answerer.pendingAnswers() == 0 ? window : nullptr;
        m_unansweredPolls = 0;
        return;
    }
    if (++m_unansweredPolls < kModalWatchPolls)
        return;
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window) && !label->text().isEmpty())
            texts << label->text();
    }
    ADD_FAILURE() << "a modal window no answer was queued for: " << qPrintable(window->windowTitle()) << " | "
                  << qPrintable(texts.join(QStringLiteral(" | ")));
    m_unanswered = nullptr;
    m_unansweredPolls = 0;
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

void WindowFixture::TearDown()
{
    m_modalWatch.stop();
    m_window.reset();
    m_params.reset();
    if (m_chineseInstalled)
        QCoreApplication::removeTranslator(&m_chinese);
    SimulatedWorld::instance().clear();
    // The program's adb server outlives its window.
    QProcess::execute(QStringLiteral("adb"),
                      {QStringLiteral("-P"), QString::number(m_adbPort), QStringLiteral("kill-server")});
    m_clock.setLockstep(false);
}

void WindowFixture::serve(const QJsonObject &reply)
{
    m_responder.setReply(HttpResponder::Reply::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    Configuration::instance().writeGlobalIniValue(QStringLiteral("_remoteDataUrl"),
                                                  m_responder.url().toString());
}

QJsonObject WindowFixture::remoteData(const QJsonObject &data, int code)
{
    return QJsonObject{{"code", code}, {"data", data}};
}

void WindowFixture::open(const std::function<void(GameParams &)> &beforeWindow)
{
    m_params = std::make_unique<GameParams>();
    if (beforeWindow)
        beforeWindow(*m_params);
    m_window = std::make_unique<MainWindow>(*m_params, [this](int code) { m_exits << code; });
    m_window->show();
}

void WindowFixture::openStarted()
{
    open();
    ASSERT_TRUE(waitReal([this] {
        return startedUp() && child<QPushButton>("pushButton_Start")->isEnabled();
    })) << "the start-up did not succeed";
}

void WindowFixture::openWith(const QJsonObject &data)
{
    serve(remoteData(data));
    DesktopRecorder::install();
    openStarted();
}

bool WindowFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return poll(condition, timeoutMs, true);
}

bool WindowFixture::waitReal(const std::function<bool()> &condition, int timeoutMs)
{
    return poll(condition, timeoutMs, false);
}

bool WindowFixture::poll(const std::function<bool()> &condition, int timeoutMs, bool clockMoves)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QCoreApplication::processEvents();
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        if (clockMoves)
            m_clock.sleepMs(kStepMs);
        // Real threads (adb, the web service) keep up with the clock.
        QThread::msleep(1);
    }
}

void WindowFixture::runFor(qint64 ms)
{
    const qint64 end = m_clock.msecsSinceEpoch() + ms;
    while (m_clock.msecsSinceEpoch() < end) {
        m_clock.sleepMs(std::min<qint64>(kStepMs, end - m_clock.msecsSinceEpoch()));
        QCoreApplication::processEvents();
    }
}

void WindowFixture::bootEmulator()
{
    SimulatedWorld &world = SimulatedWorld::instance();
    ASSERT_GT(ProcessTable::startDetached(world.installDir(QStringLiteral("BlueStacks")) +
                                              QStringLiteral("HD-StartLauncher.exe"),
                                          {}),
              0);
    runFor(21000);
    ASSERT_TRUE(world.findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android"))->booted);
}

void WindowFixture::startBox()
{
    child<QPushButton>("pushButton_Start")->click();
    ASSERT_TRUE(waitFor([this] { return content() && content()->isRunning(); })) << "the box did not start";
}

void WindowFixture::setStatus(int status)
{
    switch (status) {
    case GameBoxContent::Starting:
        content()->setStarting();
        break;
    case GameBoxContent::Running:
        content()->setRunning();
        break;
    case GameBoxContent::StopRequested:
        content()->setStopRequested();
        break;
    default:
        content()->stop(false);
        break;
    }
}

void WindowFixture::inChinese()
{
    ASSERT_TRUE(m_chinese.load(QStringLiteral(":/cfg/corvid_zh.qm")));
    QCoreApplication::installTranslator(&m_chinese);
    m_chineseInstalled = true;
}

bool WindowFixture::startedUp() const
{
    return m_window && m_window->windowOpacity() == 1.0;
}

GameBox *WindowFixture::box() const
{
    return Workstation::instance()->currentBox();
}

GameBoxContent *WindowFixture::content() const
{
    GameBox *current = box();
    return current ? current->content() : nullptr;
}

Properties *WindowFixture::properties() const
{
    GameBoxContent *current = content();
    return current ? current->properties() : nullptr;
}

QString WindowFixture::iniText() const
{
    QFile file(Configuration::instance().iniPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
