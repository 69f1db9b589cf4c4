#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gamescenedesktop.h"
#include "runtime/gamesceneexception.h"
#include "runtime/gamescenemain.h"
#include "runtime/scenefixture.h"
#include "runtime/workmode.h"
#include "runtime/workmodefactory.h"
#include "support/testpictures.h"

#include <QDir>
#include <QFile>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QRgb kYellowPopup = qRgb(0xFF, 0xD1, 0x4B);
const QRgb kDesktopOrange = qRgb(0xf3, 0x80, 0x25);

QStringList click(const QPoint &p)
{
    const QString at = QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return {"move " + at, "down left " + at, "up left " + at};
}

// The box's side of the content's signals.
struct BoxSide
{
    QList<int> operations;
    QList<int> restarts; // fixGameStatus modes

    explicit BoxSide(GameBoxContent &content)
    {
        QObject::connect(&content, &GameBoxContent::operation,
                         [this](int, int, int code) { operations << code; });
        QObject::connect(&content, &GameBoxContent::fixGameStatus, [this](int mode) { restarts << mode; });
    }
};

struct PopupScenes : SceneFixture
{
    BoxSide box{content};
    GameSceneException scene{&content};
};

struct PopupCase
{
    const char *name;
    QImage screen;
    QStringList input;
};

std::vector<PopupCase> popupCases()
{
    const QPoint ok(20, 300), girl(60, 300), engineOk(80, 300), score(62, 405);
    return {
        {"downloaded", Screen().picture("ab_downloaded.bmp", QPoint(223, 230)), click({361, 419})},
        {"ok button", Screen().picture("but_ok.bmp", ok), click(Screen::centreOf("but_ok.bmp", ok))},
        {"yellow notice", Screen().colour(QRect(50, 40, 364, 189), kYellowPopup, 801), {"key esc"}},
        {"girl's tip", Screen().picture("ab_girl_tip.bmp", girl),
         click(Screen::centreOf("ab_girl_tip.bmp", girl))},
        {"level up", Screen().picture("ab_level_up.bmp", QPoint(165, 130)), click({440, 39})},
        {"material page", Screen().picture("ab_metiral_page.bmp", QPoint(455, 18)), click({27, 28})},
        {"engine ok", Screen().picture("ab_engine_ok_but.bmp", engineOk),
         click(Screen::centreOf("ab_engine_ok_but.bmp", engineOk))},
        {"score alert", Screen().picture("ab_score_alert.bmp", score),
         click(Screen::centreOf("ab_score_alert.bmp", score))},
    };
}
} // namespace

TEST_F(PopupScenes, EachKnownPopupGetsItsInputAndNoZoomAlert)
{
    for (const PopupCase &c : popupCases()) {
        SCOPED_TRACE(c.name);
        show(c.screen);
        EXPECT_FALSE(scene.match());
        EXPECT_EQ(takeEvents(), c.input);
        EXPECT_TRUE(box.operations.isEmpty());
    }
}

// With none of them showing, the box is asked once per tick to dismiss the zoom alert, also when
// a new version was offered and installed on that tick.
TEST_F(PopupScenes, OtherwiseOneZoomAlertDismissalPerTick)
{
    const QPoint update(8, 460);
    const QImage screens[] = {
        Screen(),
        Screen().colour(QRect(50, 40, 364, 189), kYellowPopup, 800), // one pixel short of a notice
        Screen()
            .picture("ab_version_update.bmp", update)
            .colour(QRect(435, 557, 33, 45), qRgb(5, 6, 6), 1001)
            .colour(QRect(436, 119, 50, 51), kDesktopOrange, 1001),
    };
    int ticks = 0;
    for (const QImage &screen : screens) {
        show(screen);
        EXPECT_FALSE(scene.match());
        EXPECT_EQ(box.operations, QVector<int>(++ticks, 56).toList());
    }
    EXPECT_EQ(takeEvents(), click(Screen::centreOf("ab_version_update.bmp", update)));
    EXPECT_EQ(log, QStringList({"auto install"}));
}

TEST_F(PopupScenes, TwoPopupsAreClearedOnePerTickInTableOrder)
{
    const QPoint ok(20, 300);
    show(Screen().picture("ab_level_up.bmp", QPoint(165, 130)).picture("but_ok.bmp", ok));
    scene.match();
    EXPECT_EQ(takeEvents(), click(Screen::centreOf("but_ok.bmp", ok)));
    show(Screen().picture("ab_level_up.bmp", QPoint(165, 130)));
    scene.match();
    EXPECT_EQ(takeEvents(), click({440, 39}));
}

TEST_F(PopupScenes, TooManyOperationsChangesTheAccountOnlyInMirrorMode)
{
    show(Screen().picture("ab_operate_too_much.bmp", QPoint(280, 228)));
    for (int mode : {0, 2, 1}) {
        SCOPED_TRACE(mode);
        setSetting("AcctChangeMode", mode);
        content.properties()->setRunValue(QStringLiteral("SameAcctLastDoWorkCycleNum"), 3);
        content.properties()->setChangeAcctFlag(ChangeAcctSwitching);
        log.clear();
        EXPECT_FALSE(scene.match());
        EXPECT_EQ(log, QStringList({"operate too much change next acct"}));
        EXPECT_EQ(content.properties()->runInt(QStringLiteral("SameAcctLastDoWorkCycleNum")), 0);
        // The mirror switch (no mirror account here) marks the switch done.
        EXPECT_EQ(content.properties()->changeAcctFlag(), mode == 1 ? ChangeAcctDone : ChangeAcctSwitching);
        EXPECT_TRUE(takeEvents().isEmpty());
        EXPECT_TRUE(box.operations.isEmpty());
    }
}

TEST_F(SceneFixture, TheDesktopNeedsMoreThan3000OrangePixelsAndRestartsTheGame)
{
    BoxSide box(content);
    GameSceneDesktop desktop(&content);
    show(Screen().colour(QRect(36, 127, 85, 83), kDesktopOrange, 3000));
    EXPECT_FALSE(desktop.match());
    show(Screen().colour(QRect(36, 127, 85, 83), kDesktopOrange, 3001));
    EXPECT_TRUE(desktop.match());
    EXPECT_EQ(desktop.work(), 0);
    EXPECT_EQ(box.restarts, QList<int>({1}));
}

TEST_F(SceneFixture, BuiltInScenesNamesAndLimits)
{
    GameSceneMain main(&content);
    GameSceneException exception(&content);
    GameSceneDesktop desktop(&content);
    const struct
    {
        GameScene *scene;
        const char *objectName;
        int maxTick;
        const char *description;
    } expected[] = {{&main, "GameSceneMain", -1, "scene main ui"},
                    {&exception, "GameSceneUnknown", 90, ""},
                    {&desktop, "GameSceneOK", 90, "scene desktop"}};
    for (const auto &e : expected) {
        EXPECT_EQ(e.scene->objectName(), QLatin1String(e.objectName));
        EXPECT_EQ(e.scene->maxTick(), e.maxTick);
        EXPECT_TRUE(e.scene->quickMatch());
        EXPECT_EQ(e.scene->isDynamic(), 0);
        EXPECT_EQ(e.scene->description(), QLatin1String(e.description));
    }
}

namespace {
// A work mode that answers what the test queues (then Done) and writes down its calls.
struct ModeScript
{
    QList<int> results;
    QStringList calls;
};

class ScriptedMode : public WorkMode
{
public:
    ScriptedMode(ModeScript &script, const char *name, GameBoxContent *content, QObject *parent)
        : WorkMode(content, parent), m_script(script), m_name(QLatin1String(name))
    {}
    int doWork() override
    {
        m_script.calls << m_name + QStringLiteral(" work");
        return m_script.results.isEmpty() ? Done : m_script.results.takeFirst();
    }
    void resetAcctFlags() override { m_script.calls << m_name + QStringLiteral(" reset"); }

private:
    ModeScript &m_script;
    QString m_name;
};

WorkModeFactory::Maker scripted(ModeScript &script, const char *name)
{
    return [&script, name](GameBoxContent *content, QObject *parent) {
        return new ScriptedMode(script, name, content, parent);
    };
}

const QPoint kInfoMark(96, 564), kInfoCorner(24, 41);

// The account panel showing a player's name (drawn as a template).
Screen infoPanel(const char *name = "ab_downloaded.bmp")
{
    return Screen()
        .picture("ab_info.bmp", kInfoMark)
        .picture("ab_info_left_top.bmp", kInfoCorner)
        .picture(name, QPoint(180, 19));
}

struct MainScene : SceneFixture
{
    ModeScript script;
    ScopedWorkModeMaker normalMaker{WorkModeFactory::Normal, scripted(script, "normal")};
    ScopedWorkModeMaker harvestMaker{WorkModeFactory::Harvest, scripted(script, "harvest")};
    std::unique_ptr<BoxSide> box;
    std::unique_ptr<GameSceneMain> main;

    void SetUp() override
    {
        SceneFixture::SetUp();
        content.properties()->buildGameAccts();
        box = std::make_unique<BoxSide>(content);
        main = std::make_unique<GameSceneMain>(&content);
    }
    GameAcct *acct() { return content.currentAcct(); }
    void giveSavedName() { acct()->saveNameImage(TestPictures::solidFrame(170, 28, qRgb(0, 0, 0))); }
    Properties *properties() { return content.properties(); }
};
} // namespace

TEST_F(MainScene, WithASavedNameTheCycleRunsAtOnce)
{
    giveSavedName();
    properties()->setChangeAcctFlag(ChangeAcctDone);
    EXPECT_EQ(main->work(), 0);
    EXPECT_EQ(script.calls, QStringList({"normal reset", "normal work"}));
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(clock.totalSleptMs(), 0);
    EXPECT_EQ(acct()->state(), 2);
    EXPECT_EQ(box->operations, QList<int>({11}));
    EXPECT_EQ(properties()->changeAcctFlag(), ChangeAcctWanted);
    EXPECT_EQ(acct()->runtimeInt(QStringLiteral("DoWorkNum")), 1);
}

TEST_F(MainScene, AnAbortedCycleRestartsTheGameAndFailedOnesMoveOnAfterFiveRetries)
{
    giveSavedName();
    script.results = {WorkMode::Aborted};
    main->work();
    EXPECT_EQ(log, QStringList({"time out then restart game"}));
    EXPECT_EQ(box->restarts, QList<int>({1}));

    log.clear();
    properties()->setChangeAcctFlag(ChangeAcctDone);
    script.results = QVector<int>(6, WorkMode::Failed).toList();
    for (int cycle = 1; cycle <= 5; ++cycle) {
        main->work();
        EXPECT_EQ(properties()->runInt(QStringLiteral("SameAcctLastDoWorkCycleNum")), cycle);
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(properties()->changeAcctFlag(), ChangeAcctDone);
    main->work();
    EXPECT_EQ(log, QStringList({"last cycle error 5,next cycle"}));
    EXPECT_EQ(properties()->runInt(QStringLiteral("SameAcctLastDoWorkCycleNum")), 0);
    EXPECT_EQ(properties()->changeAcctFlag(), ChangeAcctWanted);
    EXPECT_EQ(box->restarts, QList<int>({1}));
    EXPECT_EQ(acct()->runtimeInt(QStringLiteral("DoWorkNum")), 0);
}

// Without a saved name the panel is opened, the name captured and saved, and the cycle goes on;
// with the check on, a later cycle that sees another name logs the account in again.
TEST_F(MainScene, TheAccountNameIsSavedThenChecked)
{
    show(infoPanel());
    main->work();
    EXPECT_EQ(takeEvents(), click({27, 28}) + click({27, 28}));
    EXPECT_EQ(acct()->nameImage().size(), QSize(170, 28));
    EXPECT_TRUE(QFile::exists(root.programDir() + QStringLiteral("/Corvid/name/0_0.bmp")));
    EXPECT_EQ(script.calls.size(), 2);

    setSetting("CheckSinaGameProgess", true);
    main->work(); // the same name
    EXPECT_EQ(script.calls.size(), 4);
    EXPECT_EQ(takeEvents().size(), 6);

    show(infoPanel("ab_score_alert.bmp"));
    properties()->setChangeAcctFlag(ChangeAcctDone);
    log.clear();
    main->work();
    EXPECT_EQ(script.calls.size(), 4);
    EXPECT_EQ(log.first(), QStringLiteral("acct valid ,login game acct again"));
    EXPECT_EQ(properties()->changeAcctFlag(), ChangeAcctWanted);
}

TEST_F(MainScene, APanelThatNeverOpensRestartsTheGame)
{
    main->work();
    EXPECT_EQ(box->restarts, QList<int>({1}));
    EXPECT_TRUE(script.calls.isEmpty());
    EXPECT_EQ(takeEvents(), click({27, 28}));
    // The panel is looked for 30 times, a second apart, as every polling wait does.
    EXPECT_EQ(clock.totalSleptMs(), 30 + 30 + 500 + 1000 + 30 * 1000);
}

TEST_F(MainScene, HarvestModeRunsForTheAccountsInItsRange)
{
    giveSavedName();
    const struct
    {
        int harvest, min, max, acctIndex;
        const char *mode;
    } cases[] = {
        {1, 1, 5, 0, "harvest"}, {1, 1, 5, 4, "harvest"}, {1, 1, 5, 5, "normal"},
        {1, 3, 2, 2, "normal"},  {0, 1, 5, 0, "normal"},  {1, 2, 2, 1, "harvest"},
    };
    properties()->setStartHarvestTime(int(clock.secsSinceEpoch()));
    for (const auto &c : cases) {
        properties()->setHarvestMode(c.harvest);
        setSetting("HarvestModeAcctMinNO", c.min);
        setSetting("HarvestModeAcctMaxNO", c.max);
        properties()->setCurrentAcctIndex(c.acctIndex);
        acct()->saveNameImage(TestPictures::solidFrame(1, 1, qRgb(0, 0, 0)));
        script.calls.clear();
        main->work();
        EXPECT_EQ(script.calls,
                  QStringList({"normal reset", QLatin1String(c.mode) + QStringLiteral(" work")}))
            << c.min << "-" << c.max << " account " << c.acctIndex + 1;
    }
}

TEST_F(MainScene, HarvestTimeUsedUpEndsHarvestModeAndTheCycleRunsNormally)
{
    giveSavedName();
    setSetting("HarvestModeTotalTime", 60);
    properties()->setHarvestMode(1);
    properties()->setStartHarvestTime(int(clock.secsSinceEpoch()) - 3600);
    main->work();
    EXPECT_EQ(script.calls.last(), QStringLiteral("harvest work"));
    EXPECT_EQ(properties()->harvestMode(), 1);

    clock.advance(1000);
    script.calls.clear();
    main->work();
    EXPECT_EQ(script.calls.last(), QStringLiteral("normal work"));
    EXPECT_EQ(properties()->harvestMode(), 0);
    EXPECT_EQ(log, QStringList({"harvest time out ,close harvest mode"}));
    EXPECT_EQ(box->operations, QList<int>({11, 11, 13}));
    for (GameAcct *each : properties()->gameAccts())
        EXPECT_TRUE(each->runtimeBool(QStringLiteral("ToReturnAllCampedRanks")));
}
