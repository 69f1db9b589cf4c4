#include "core/tracecapture.h"
#include "runtime/dynamicscene.h"
#include "runtime/scenefixture.h"

#include <gtest/gtest.h>

namespace {
const QRgb kRed = qRgb(0xff, 0, 0);

// The parsed fields as name|time-out|enable key|object name|conditions|actions.
QString parsed(const DynamicScene &scene)
{
    return QStringList{scene.name(),
                       QString::number(scene.maxTick()),
                       scene.enableKey(),
                       scene.objectName(),
                       scene.conditions().describe().join(QLatin1Char(';')),
                       scene.actions().describe().join(QLatin1Char(';'))}
        .join(QLatin1Char('|'));
}

QStringList refusals(const TraceCapture &trace)
{
    return trace.lines().filter(QStringLiteral("refused scene line"));
}

struct ParseCase
{
    const char *line;
    const char *parsed; // null: the line gives no valid scene
    bool refused;       // refused with a debug line (short lines are dropped silently)
};

const ParseCase kParseCases[] = {
    {"loading/5/true/function:isSceneLoading/key:esc:0", "loading|5|true||function isSceneLoading|key esc 0",
     false},
    {"login/0/ GameKey /FindPic:10,20,30,40:a.bmp:0.8:extra&&GetColorNum:1,2,3,4:ff0000-000000:1.0:3000"
     "&&FindMultiColor:5,6,7,8:ff0000-000000,1|2|00ff00:0.9/click:120,300:500=>key:back:0/LoginHook/ignored",
     "login|90|GameKey|LoginHook|FindPic 10,20,30,40 a.bmp 0.8;GetColorNum 1,2,3,4 ff0000-000000 1 3000;"
     "FindMultiColor 5,6,7,8 ff0000-000000,1|2|00ff00 0.9|click 120,300 500;key back 0",
     false},
    {"slow/soon/true/function:isSceneLoading/key:esc:0", "slow|90|true||function isSceneLoading|key esc 0",
     false},
    {"endless/-1/true/function:isSceneLoading/key:esc:0",
     "endless|-1|true||function isSceneLoading|key esc 0", false},
    // An empty piece is no piece: the fields after it move up.
    {"shifted//7/true/function:isSceneLoading/key:esc:0", "shifted|7|true||function isSceneLoading|key esc 0",
     false},
    {"noKey/5//function:isSceneLoading/key:esc:0", nullptr, false},
    {"short/5/true/function:isSceneLoading", nullptr, false},
    // Malformed actions are dropped and unreadable action numbers read as 0, as always.
    {"acts/5/true/function:isSceneLoading/click:120:0=>click:1,2=>click:3,4:soon=>tap:1,2:3=>key:esc:0:1"
     "=>key:enter:200",
     "acts|5|true||function isSceneLoading|click 120,0 0;click 3,4 0;key enter 200", false},
    // An unknown function stays and never holds; a key that is not exactly "true" is a setting.
    {"other/5/True/function:isLoading/key:esc:0", "other|5|True||function isLoading|key esc 0", false},
    {"emptyRectParts/5/true/FindPic:1,,2,3,4:a.bmp:0.8/key:esc:0",
     "emptyRectParts|5|true||FindPic 1,2,3,4 a.bmp 0.8|key esc 0", false},

    // Conditions that would be dropped or read as 0 refuse the whole line.
    {"lowerCase/5/true/Findpic:1,2,3,4:a.bmp:0.8/key:esc:0", nullptr, true},
    {"threeNumbers/5/true/FindPic:1,2,3:a.bmp:0.8/key:esc:0", nullptr, true},
    {"badCoordinate/5/true/FindPic:1,2,3x,4:a.bmp:0.8/key:esc:0", nullptr, true},
    {"badSimilarity/5/true/FindPic:1,2,3,4:a.bmp:high/key:esc:0", nullptr, true},
    {"similarityAboveOne/5/true/FindPic:1,2,3,4:a.bmp:1.5/key:esc:0", nullptr, true},
    {"shortPicture/5/true/FindPic:1,2,3,4:a.bmp/key:esc:0", nullptr, true},
    {"badCount/5/true/GetColorNum:1,2,3,4:ff0000-000000:1.0:many/key:esc:0", nullptr, true},
    {"negativeCount/5/true/GetColorNum:1,2,3,4:ff0000-000000:1.0:-1/key:esc:0", nullptr, true},
    {"shortCount/5/true/GetColorNum:1,2,3,4:ff0000-000000:1.0/key:esc:0", nullptr, true},
    {"badShape/5/true/FindMultiColor:1,2,3,4:ff0000-000000:x/key:esc:0", nullptr, true},
    {"namelessFunction/5/true/function:&&FindPic:1,2,3,4:a.bmp:0.8/key:esc:0", nullptr, true},
    {"noCondition/5/true/&&/key:esc:0", nullptr, true},
    {"oneBadOfTwo/5/true/function:isSceneLoading&&GetColorNum:1,2,3,4/key:esc:0", nullptr, true},
};
} // namespace

TEST_F(SceneFixture, DefinitionLinesParseOrAreRefusedWithOneDebugLine)
{
    for (const ParseCase &c : kParseCases) {
        SCOPED_TRACE(c.line);
        TraceCapture trace;
        DynamicScene scene(&content, QString::fromUtf8(c.line));
        EXPECT_EQ(scene.isValid(), c.parsed != nullptr);
        if (c.parsed) {
            EXPECT_EQ(parsed(scene), QString::fromUtf8(c.parsed));
        }
        const QStringList refused = refusals(trace);
        ASSERT_EQ(refused.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(refused.first().contains(QString::fromUtf8(c.line).section(QLatin1Char('/'), 0, 0)));
        }
        if (!scene.isValid()) {
            EXPECT_FALSE(scene.match()); // not even a scene without conditions
        }
    }
}

TEST_F(SceneFixture, ASceneTextKeepsTheValidLinesInOrder)
{
    TraceCapture trace;
    const QList<GameScene *> scenes = DynamicScene::parseText(
        &content, QStringLiteral("first/5/true/function:isSceneLoading/key:esc:0\r\n\r\n"
                                 "typo/5/true/FindPic:1,2,3,4:a.bmp:O.8/key:esc:0\r\n"
                                 "short/5/true\n"
                                 "second/-1/true/function:isSceneLoading/click:1,2:0/Named\n"));
    QStringList names;
    for (GameScene *scene : scenes)
        names << scene->description() + QLatin1Char(':') + scene->objectName();
    qDeleteAll(scenes);
    EXPECT_EQ(names, QStringList({"first:", "second:Named"}));
    const QStringList refused = refusals(trace);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains(QStringLiteral("typo/5/true/FindPic:1,2,3,4:a.bmp:O.8")));
    EXPECT_TRUE(DynamicScene::parseText(&content, QStringLiteral("\r\n\n")).isEmpty());
}

TEST_F(SceneFixture, AnEnableKeyOtherThanTrueIsABoxSetting)
{
    show(Screen().colour(QRect(0, 0, 10, 10), kRed, 1));
    const auto scene = [&](const char *key) {
        return new DynamicScene(
            &content, QStringLiteral("s/5/%1/GetColorNum:0,0,9,9:ff0000-000000:1.0:0/key:esc:0").arg(key),
            &content);
    };
    EXPECT_TRUE(scene("true")->match());
    EXPECT_FALSE(scene("True")->match()); // no such setting: off
    setSetting("True", true);
    EXPECT_TRUE(scene("True")->match());

    // A disabled scene still looks at the screen, but never matches.
    setSetting("SceneSwitch", false);
    DynamicScene *off = scene("SceneSwitch");
    const int frames = window.frameCount();
    EXPECT_FALSE(off->match());
    EXPECT_GT(window.frameCount(), frames);
    setSetting("SceneSwitch", true);
    EXPECT_TRUE(off->match());
}

namespace {
struct ConditionCase
{
    const char *condition;
    QImage screen;
    bool holds;
};
} // namespace

// Right and bottom edges are inside the rectangle; counts and found points are strict.
TEST_F(SceneFixture, ConditionsOnFixedScreens)
{
    const ConditionCase cases[] = {
        {"GetColorNum:10,20,30,40:ff0000-000000:1.0:0", Screen().colour(QRect(30, 40, 1, 1), kRed, 1), true},
        {"GetColorNum:10,20,30,40:ff0000-000000:1.0:0", Screen().colour(QRect(31, 40, 1, 1), kRed, 1), false},
        {"GetColorNum:10,20,30,40:ff0000-000000:1.0:0", Screen().colour(QRect(30, 41, 1, 1), kRed, 1), false},
        {"GetColorNum:0,0,99,49:ff0000-000000:1.0:3000", Screen().colour(QRect(0, 0, 100, 50), kRed, 3000),
         false},
        {"GetColorNum:0,0,99,49:ff0000-000000:1.0:3000", Screen().colour(QRect(0, 0, 100, 50), kRed, 3001),
         true},
        {"FindMultiColor:0,0,20,20:ff0000-000000:1.0", Screen().colour(QRect(0, 5, 1, 1), kRed, 1), false},
        {"FindMultiColor:0,0,20,20:ff0000-000000:1.0", Screen().colour(QRect(1, 5, 1, 1), kRed, 1), true},
        {"FindMultiColor:5,5,20,20:ff0000-000000:1.0", Screen().colour(QRect(20, 20, 1, 1), kRed, 1), true},
        {"FindMultiColor:5,5,20,20:ff0000-000000:1.0", Screen().colour(QRect(21, 20, 1, 1), kRed, 1), false},
        {"FindPic:100,100,150,150:ab_info.bmp:0.9", Screen().picture("ab_info.bmp", QPoint(130, 130)), true},
        {"FindPic:100,100,150,150:ab_info.bmp:0.9", Screen(), false},
        {"function:isSceneLoading", Screen().picture("scene_loading.bmp", QPoint(290, 600)), true},
        {"function:isSceneLoading", Screen(), false},
        {"function:isLoading", Screen().picture("scene_loading.bmp", QPoint(290, 600)), false},
    };
    for (const ConditionCase &c : cases) {
        SCOPED_TRACE(c.condition);
        show(c.screen);
        DynamicScene scene(&content, QStringLiteral("s/5/true/%1/key:esc:0").arg(QLatin1String(c.condition)));
        ASSERT_TRUE(scene.isValid());
        EXPECT_EQ(scene.match(), c.holds);
    }
}

TEST_F(SceneFixture, ActionsRunInOrderWithTheirDelays)
{
    DynamicScene scene(&content,
                       QStringLiteral("s/5/true/function:x/click:120,300:500=>key:back:0=>click:7:0"));
    EXPECT_EQ(scene.work(), 1);
    EXPECT_EQ(takeEvents(), QStringList({"move 120,300", "down left 120,300", "up left 120,300", "key back",
                                         "move 7,0", "down left 7,0", "up left 7,0"}));
    EXPECT_EQ(clock.totalSleptMs(), 30 + 30 + 500 + 30 + 30);
}

// A delay from the remote text may be any length: the box's stop ends it within a second.
TEST_F(SceneFixture, AnActionDelayEndsWhenTheBoxStops)
{
    DynamicScene scene(&content, QStringLiteral("s/5/true/function:x/key:esc:600000=>key:enter:0"));
    clock.callAt(clock.msecsSinceEpoch() + 2500, [this] { content.setStopRequested(); });
    scene.work();
    EXPECT_EQ(clock.totalSleptMs(), 3000);
    EXPECT_EQ(takeEvents(), QStringList({"key esc", "key enter"}));

    scene.work(); // not running: no wait at all
    EXPECT_EQ(clock.totalSleptMs(), 3000);
}
