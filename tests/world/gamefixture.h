#pragma once

#include "platform/virtualclock.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"
#include "world/game/simulatedgame.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class GameBoxContent;
class SimulatedDevice;

// A booted BlueStacks instance of the simulated world with its game, on the virtual clock, and a
// box content bound to its render window, running, as a box's thread would hold it. adb is a
// stand-in that lists no device of its own, so the instance's device answers every command.
class GameFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads a world of one BlueStacks instance whose "game" is the object (none: the default
    // game), starts it and lets it boot; fails the test when the world refuses it.
    void boot(const QJsonValue &game = QJsonValue(QJsonValue::Undefined));
    void bootWorld(const QJsonObject &world);
    // Starts the game's client by adb, as the engines do, and waits out its loading.
    void startClient(const QString &package = QStringLiteral("com.hcg.cok.cn1"));
    // Brings the city to the screen of that column and row by the box's own slides.
    void goToCityView(QPoint view);
    // Runs a shell command line on the instance's device through adb; its output.
    QString shell(const QString &commandLine);

    SimulatedGame &game() { return *m_game; }
    std::shared_ptr<SimulatedDevice> device() const { return m_device; }
    GameBoxContent &content() { return *m_content; }
    int renderWindow() const { return m_renderWindow; }
    SimulatedGame::Snapshot state() { return m_game->snapshot(); }
    // Sets a box setting of the content (wait tries and the like) for this test.
    void setSetting(const char *key, int value);

    // The box's view of the screen: a capture of a rectangle through the box's plug-in object.
    QImage capture(int x1, int y1, int x2, int y2);
    int colourCount(int x1, int y1, int x2, int y2, const char *pattern);

    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};

private:
    QTemporaryDir m_dir;
    std::shared_ptr<SimulatedGame> m_game;
    std::shared_ptr<SimulatedDevice> m_device;
    std::unique_ptr<GameBoxContent> m_content;
    int m_renderWindow = 0;
};
