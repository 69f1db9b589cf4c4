#pragma once

#include "platform/virtualclock.h"
#include "support/clocksafetystop.h"
#include "support/httpresponder.h"
#include "support/localports.h"
#include "support/modalanswerer.h"
#include "support/scopedenv.h"
#include "support/tempdataroot.h"
#include "ui/mainwindow.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class GameBox;
class GameBoxContent;
class GameParams;
class Properties;

// The main window as the program builds it: the real box manager on the default world, the real
// start-up worker fed by a local web service, the program's adb server on a port of the test's
// own, the lockstep clock. Exits are recorded, not taken. Modal boxes are answered by answerer; a
// modal window that opens while no answer is queued fails the test and is closed at once, so a
// fault shows in a moment instead of blocking the test until it times out.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The remote data the start-up worker gets ({"code":500} with the data); without a call, the
    // program's built-in data.
    void serve(const QJsonObject &reply);
    // The start-up worker's answer: the code and the data.
    static QJsonObject remoteData(const QJsonObject &data, int code = 500);
    // Builds the window; its start-up runs at once. beforeWindow runs once the start-up worker
    // exists, before the window connects to it.
    void open(const std::function<void(GameParams &)> &beforeWindow = {});
    // Builds the window and waits for a successful start-up with Start enabled.
    void openStarted();
    // Serves this remote data, records the addresses the window opens and opens it started.
    void openWith(const QJsonObject &data);
    // Lets clock time pass in small steps, delivering events after each, until the condition
    // holds; false when it did not within the real time given.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000);
    // Delivers events, the clock standing still, until the condition holds: for what the
    // program does in real time (the start-up worker's request, the adb server's start).
    bool waitReal(const std::function<bool()> &condition, int timeoutMs = 60000);
    // Lets the program's threads run for this much clock time (the GUI thread delivering events).
    void runFor(qint64 ms);
    // Starts the default world's BlueStacks and lets it boot, as a player opens an emulator.
    void bootEmulator();
    // Starts the current box with the Start button and waits until it plays.
    void startBox();
    // Puts the current box's content into a run status (a GameBoxContent::Status) without a run.
    void setStatus(int status);
    // Installs the Chinese translation for the rest of the test.
    void inChinese();

    bool startedUp() const;
    GameBox *box() const;
    GameBoxContent *content() const;
    Properties *properties() const;
    template <typename T> T *child(const char *name) const;
    // The settings file's whole text.
    QString iniText() const;

    bool poll(const std::function<bool()> &condition, int timeoutMs, bool clockMoves);
    // Fails the test on a modal window nobody answers, and closes it.
    void refuseUnexpectedModal();

    TempDataRoot m_root;
    VirtualClock m_clock;
    ScopedClock m_installed{m_clock};
    ClockSafetyStop m_safetyStop{m_clock};
    HttpResponder m_responder;
    ModalAnswerer m_answerer;
    QTimer m_modalWatch;
    QPointer<QWidget> m_unanswered; // the modal window seen without a queued answer
    int m_unansweredPolls = 0;
    QTranslator m_chinese;
    bool m_chineseInstalled = false;
    QList<int> m_exits;
    std::unique_ptr<GameParams> m_params;
    std::unique_ptr<MainWindow> m_window;
    quint16 m_adbPort = LocalPorts::freePort();
    ScopedEnv m_adbPortEnv{"ANDROID_ADB_SERVER_PORT", QByteArray::number(m_adbPort)};
};

template <typename T> T *WindowFixture::child(const char *name) const
{
    return m_window->findChild<T *>(QLatin1String(name));
}
