// The pop-up, desktop and main scenes on the simulated game: each known pop-up is gone on the box's
// next capture after the scene's input, and the thresholds hold at the game's painted counts.
#include "core/logger.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenedesktop.h"
#include "runtime/gamesceneexception.h"
#include "runtime/gamescenemain.h"
#include "world/gamefixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
struct PopupsInGame : GameFixture
{
    QList<int> operations;
    QStringList log;

    // Boots the game (with count overrides, if any), starts it and shows the city with overlays.
    void showCity(const QStringList &overlays, const QJsonObject &overrides = {})
    {
        QJsonObject part{{"timings", QJsonObject{{"loading", 3600}, {"cloud", 3600}, {"mapLoading", 3600}}}};
        if (!overrides.isEmpty())
            part.insert(QStringLiteral("overrides"), overrides);
        boot(part);
        startClient();
        game().show(QStringLiteral("city"), overlays);
        operations.clear();
        log.clear();
        QObject::connect(&content(), &GameBoxContent::operation,
                         [this](int, int, int code) { operations << code; });
        QObject::connect(content().logger(), &Logger::active_logger_updated,
                         [this](const Line &line) { log << line.text().section(QLatin1Char(' '), 2); });
        content().logger()->activate();
    }
};
} // namespace

TEST_F(PopupsInGame, EachKnownPopupIsGoneOnTheNextCaptureAfterItsInput)
{
    for (int popup = 2; popup <= 9; ++popup) {
        const QString name = QStringLiteral("popup%1").arg(popup);
        SCOPED_TRACE(name.toStdString());
        showCity({name});
        GameSceneException scene(&content());
        EXPECT_FALSE(scene.match());
        EXPECT_TRUE(operations.isEmpty());
        EXPECT_EQ(state().screen, QStringLiteral("city"));
        EXPECT_TRUE(content().isMainScene()); // the box's next capture sees the city
        EXPECT_FALSE(scene.match());
        EXPECT_EQ(operations, QList<int>({56}));
    }
}

TEST_F(PopupsInGame, TooManyOperationsIsLoggedAndLeftShowing)
{
    showCity({QStringLiteral("popup1")});
    GameSceneException scene(&content());
    content().properties()->setRunValue(QStringLiteral("SameAcctLastDoWorkCycleNum"), 4);
    EXPECT_FALSE(scene.match());
    EXPECT_EQ(log, QStringList({"operate too much change next acct"}));
    EXPECT_EQ(content().properties()->runInt(QStringLiteral("SameAcctLastDoWorkCycleNum")), 0);
    EXPECT_EQ(state().screen, QStringLiteral("popup1"));
    EXPECT_TRUE(operations.isEmpty());
}

// The level-up notice under the ok button: the earlier case of the table (the ok button) first,
// the notice on the next tick, then nothing is left but the zoom-alert request.
TEST_F(PopupsInGame, TwoPopupsGoOnePerTickEarlierCaseFirst)
{
    showCity({QStringLiteral("popup6"), QStringLiteral("popup3")});
    GameSceneException scene(&content());
    scene.match();
    EXPECT_EQ(state().overlays, QStringList({"popup6"}));
    scene.match();
    EXPECT_EQ(state().overlays, QStringList());
    EXPECT_TRUE(operations.isEmpty());
    scene.match();
    EXPECT_EQ(operations, QList<int>({56}));
}

// Nothing known showing: one zoom-alert request per tick, for as many ticks as it lasts.
TEST_F(PopupsInGame, OneZoomAlertRequestPerTickWithoutAPopup)
{
    showCity({});
    GameSceneException scene(&content());
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(scene.match());
        EXPECT_EQ(operations.size(), tick);
    }
    EXPECT_EQ(operations, QList<int>({56, 56, 56}));
    EXPECT_EQ(state().screen, QStringLiteral("city"));
}

TEST_F(PopupsInGame, YellowNoticeAndDesktopThresholds)
{
    for (int painted : {800, 801}) {
        SCOPED_TRACE(painted);
        showCity({QStringLiteral("popup4")}, QJsonObject{{"popup4.yellow", QJsonObject{{"count", painted}}}});
        GameSceneException scene(&content());
        scene.match();
        EXPECT_EQ(state().screen, painted > 800 ? QStringLiteral("city") : QStringLiteral("popup4"));
        EXPECT_EQ(operations, painted > 800 ? QList<int>() : QList<int>({56}));
    }
    for (int painted : {3000, 3001}) {
        SCOPED_TRACE(painted);
        showCity({}, QJsonObject{{"desktop.icon", QJsonObject{{"count", painted}}}});
        shell(QStringLiteral("input keyevent 3"));
        GameSceneDesktop desktop(&content());
        EXPECT_EQ(desktop.match(), painted > 3000);
    }
}

// The main scene is the city with both its task icon and its top bar: the game drawing one without
// the other is neither the main scene nor a game that has come up.
TEST_F(PopupsInGame, TheMainSceneNeedsBothTheTaskIconAndTheTopBar)
{
    const struct
    {
        const char *name;
        QJsonObject overrides;
        bool main;
    } cases[] = {
        {"both", {}, true},
        {"no top bar", QJsonObject{{"hud.topBar", QJsonObject{{"count", 0}}}}, false},
        {"a thin top bar", QJsonObject{{"hud.topBar", QJsonObject{{"count", 100}}}}, false},
        {"the task icon elsewhere", QJsonObject{{"hud.taskIcon", QJsonObject{{"at", QJsonArray{300, 300}}}}},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showCity({}, c.overrides);
        EXPECT_EQ(content().isMainScene(), c.main);
        GameSceneMain scene(&content());
        EXPECT_EQ(scene.match(), c.main);
        setSetting("ConfigWaitEnterGameTime", 3);
        const qint64 before = clock.totalSleptMs();
        content().waitEnterGame();
        EXPECT_EQ(clock.totalSleptMs() - before, c.main ? 0 : 3000);
    }
}
