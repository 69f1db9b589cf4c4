#pragma once

#include "device/testengine.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "runtime/scenefixture.h"
#include "runtime/workmode.h"
#include "runtime/workmodefactory.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

class GameBox;
class GameBoxContent;
class Logger;

// An engine that records what the box asks of it: game and emulator restarts, binds and unbinds,
// zoom alerts and quits. The emulator lives while alive is set (an emulator restart brings it up
// when comesUp is set); binding fails failLocks times; installed answers exists.
class RecordingEngine : public TestEngine
{
public:
    using TestEngine::TestEngine;

    std::atomic<int> restartGames{0};
    std::atomic<int> restartsWithGame{0};
    std::atomic<int> locks{0};
    std::atomic<int> unlocks{0};
    std::atomic<int> zoomAlerts{0};
    std::atomic<int> quits{0};
    std::atomic<bool> alive{true};
    std::atomic<bool> comesUp{true};
    std::atomic<bool> installed{true};
    std::atomic<int> failLocks{0};
    std::function<void()> onLock;     // runs first in each bind, on the binding thread
    std::function<void()> onSettings; // runs in the settings check of a linking pass
    std::function<void()> onAlive;    // runs first in each life check

    bool isAlive() override;
    bool exists() override { return installed; }
    bool restartGame() override;
    bool restartWithGame() override;
    bool lock() override;
    bool unlock() override;
    int dismissZoomAlert() override;
    bool quitEmulator() override;
    bool autoFixEmulatorSettings() override;
};

// A box's log lines as they are logged (from any thread), without their heads.
class LogLines
{
public:
    void listen(Logger *logger);
    QStringList lines() const;
    int count(const QString &line) const { return lines().count(line); }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// Work modes that finish every cycle and count them; each cycle first runs duringCycle, when set
// (before the box starts), on the box's thread.
struct CountingModes
{
    std::atomic<int> cycles{0};
    std::function<void(GameBoxContent *content)> duringCycle;
    ScopedWorkModeMaker normal;
    ScopedWorkModeMaker harvest;
    CountingModes();
};

// Gives a manager's box a recording engine of an emulator of its own ("/emulators/box<index>")
// bound to the window, its accounts with a saved name picture (the main scene's account check then
// needs no panel) and detection off: a linking pass then takes that engine.
RecordingEngine *giveRecordingEngine(GameBox *box, int window);

// The screens the box's built-in scenes know, drawn as the scene tests draw them.
QImage mainScreen();
// The main scene on the world map: the city/world button shows the way back to the city.
QImage worldMapScreen();
QImage desktopScreen();
QImage unknownScreen();

// One box with a recording engine bound to a window of fixed frames, on the lockstep clock; the
// test thread takes part, so time passes only while the test sleeps.
struct BoxFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    RecordingWindow window{unknownScreen()};
    CountingModes modes;
    std::unique_ptr<GameBox> box;
    RecordingEngine *engine = nullptr;
    LogLines log;
    qint64 startedAt = 0;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void show(const QImage &frame) { window.setImage(frame); }
    // Starts the box's loop as a linking pass would; its ticks come every second from now.
    void startLoop();
    // Sleeps until half a second after the box's n-th tick.
    void afterTick(int n);
    // Stops the box and waits for its thread.
    void stopAndJoin();
};
