// The game's parts on their own: the gestures its input makes, its screen tables and the world
// file's game part.
#include "countedcolours.h"
#include "support/tempdataroot.h"
#include "world/game/gamelayout.h"
#include "world/game/gamerenderer.h"
#include "world/game/gamesetup.h"
#include "world/game/gesturedecoder.h"
#include "world/simulatedworld.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
using Event = WindowInputEvent;
using Gesture = GestureDecoder::Gesture;
const auto kLeft = WindowInputEvent::Button::Left;

QString describe(const std::optional<Gesture> &gesture)
{
    if (!gesture)
        return QStringLiteral("none");
    switch (gesture->kind) {
    case Gesture::Kind::Click:
        return QStringLiteral("click %1,%2").arg(gesture->at.x()).arg(gesture->at.y());
    case Gesture::Kind::Drag:
        return QStringLiteral("drag %1,%2 by %3,%4")
            .arg(gesture->at.x())
            .arg(gesture->at.y())
            .arg(gesture->carried.x())
            .arg(gesture->carried.y());
    case Gesture::Kind::Key:
        return QStringLiteral("key ") + gesture->key;
    }
    return {};
}

QJsonObject jsonOf(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

TEST(GestureDecoder, ClicksDragsAndKeys)
{
    const struct
    {
        const char *name;
        QVector<Event> events;
        const char *last; // what the last event completes
    } cases[] = {
        {"click",
         {Event::mouseMove({10, 10}), Event::buttonDown(kLeft, {10, 10}), Event::buttonUp(kLeft, {10, 10})},
         "click 10,10"},
        {"a wobble is still a click where it went down",
         {Event::buttonDown(kLeft, {10, 10}), Event::mouseMove({19, 10}), Event::buttonUp(kLeft, {19, 10})},
         "click 10,10"},
        {"a slide carries what follows the first 40 px",
         {Event::buttonDown(kLeft, {500, 330}), Event::mouseMove({460, 330}), Event::mouseMove({90, 330}),
          Event::buttonUp(kLeft, {90, 330})},
         "drag 500,330 by -370,0"},
        {"the centring drag lands the point in the middle",
         {Event::buttonDown(kLeft, {100, 200}), Event::mouseMove({140, 200}), Event::mouseMove({295, 320}),
          Event::buttonUp(kLeft, {295, 320})},
         "drag 100,200 by 155,120"},
        {"a move that crosses the 40 px carries its part beyond",
         {Event::buttonDown(kLeft, {0, 0}), Event::mouseMove({30, 40}), Event::buttonUp(kLeft, {30, 40})},
         "drag 0,0 by 6,8"},
        {"40 px of travel carry nothing",
         {Event::buttonDown(kLeft, {0, 0}), Event::mouseMove({0, 40}), Event::buttonUp(kLeft, {0, 40})},
         "drag 0,0 by 0,0"},
        {"the release's own move counts",
         {Event::buttonDown(kLeft, {0, 0}), Event::buttonUp(kLeft, {0, 100})},
         "drag 0,0 by 0,60"},
        {"a release without a press", {Event::buttonUp(kLeft, {5, 5})}, "none"},
        {"the right button",
         {Event::buttonDown(WindowInputEvent::Button::Right, {5, 5}),
          Event::buttonUp(WindowInputEvent::Button::Right, {5, 5})},
         "none"},
        {"a key press", {Event::keyPress(QStringLiteral("esc"))}, "key esc"},
        {"a key goes down once", {Event::keyDown(QStringLiteral("back"))}, "key back"},
        {"and comes up for nothing",
         {Event::keyDown(QStringLiteral("back")), Event::keyUp(QStringLiteral("back"))},
         "none"},
    };
    for (const auto &c : cases) {
        GestureDecoder decoder;
        std::optional<Gesture> last;
        for (const Event &event : c.events)
            last = decoder.feed(event);
        EXPECT_EQ(describe(last), QLatin1String(c.last)) << c.name;
    }
}

TEST(GameLayout, TheBuiltInTablesHoldAndDrawOnlyWithThePlaceholderPalette)
{
    GameLayout layout;
    QString error;
    ASSERT_TRUE(GameLayout::parse(GameLayout::builtInObject(), &layout, &error)) << error.toStdString();
    EXPECT_EQ(layout.size(), QSize(517, 642));
    // Backgrounds and textures stay clear of every colour the program counts, as the templates do.
    const QVector<QRgb> &placeholders = placeholderPalette();
    for (const QRgb colour : layout.palette())
        EXPECT_TRUE(placeholders.contains(colour)) << QString::number(colour, 16).toStdString();
    for (const QString &id : layout.screenIds()) {
        const GameLayout::Screen *screen = layout.screen(id);
        if (screen->hasBackground) {
            EXPECT_TRUE(placeholders.contains(screen->background)) << id.toStdString();
        }
    }
    for (const char *kind : {"wood", "food", "iron", "silver"})
        EXPECT_FALSE(layout.fieldTemplate(QLatin1String(kind)).isEmpty()) << kind;
}

TEST(GameLayout, TablesThatDoNotHoldAreRefusedByName)
{
    const struct
    {
        const char *change; // a screen that replaces the built-in one of that id
        const char *reason;
    } cases[] = {
        {R"({"city": {"elements": [{"name": "bar", "block": "fdb316", "rect": [0, 0, 10, 10], "count": 101}]}})",
         "city.bar: count 101 is beyond its rectangle (0, 0)-(10, 10) of 100 pixels"},
        {R"({"city": {"elements": [{"name": "icon", "template": "nothing.bmp", "at": [0, 0]}]}})",
         "city.icon: no template \"nothing.bmp\""},
        {R"({"city": {"elements": [{"name": "icon", "template": "world_tall.bmp", "at": [500, 0]}]}})",
         "city.icon: place (500, 0)-(524, 24) is off the 517 x 642 screen"},
        {R"({"city": {"elements": [{"name": "bar", "block": "fdb316", "rect": [0, 640, 10, 650], "count": 1}]}})",
         "city.bar: place (0, 640)-(10, 650) is off"},
        {R"({"city": {"elements": [{"name": "bar", "block": "fdb316", "rect": [0, 0, 10, 10], "count": 1,
             "size": 3}]}})",
         "city.bar: unknown field \"size\""},
        {R"({"city": {"elements": [{"name": "bar", "rect": [0, 0, 10, 10]}]}})",
         "city.bar: give exactly one"},
        {R"({"city": {"elements": [{"name": "amount", "glyphs": "r", "at": [0, 0], "text": "12x"}]}})",
         "city.amount: \"12x\" cannot be drawn"},
        {R"({"city": {"hits": [{"rect": [0, 0, 10, 10], "do": "open", "to": "nowhere"}]}})",
         "city: a hit opens the unknown screen \"nowhere\""},
        {R"({"city": {"include": ["huds"]}})", "city: no group \"huds\""},
    };
    for (const auto &c : cases) {
        QJsonObject object = GameLayout::builtInObject();
        QJsonObject screens = object.value(QStringLiteral("screens")).toObject();
        const QJsonObject change = jsonOf(c.change);
        for (auto it = change.begin(); it != change.end(); ++it)
            screens.insert(it.key(), it.value());
        object.insert(QStringLiteral("screens"), screens);
        GameLayout layout;
        QString error;
        EXPECT_FALSE(GameLayout::parse(object, &layout, &error)) << c.change;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << error.toStdString();
    }
}

TEST(GameSetup, TheDefaultGameHasTheSinaAndEwanClientsAndTwoSinaAccounts)
{
    GameLayout layout = GameLayout::builtIn();
    GameSetup setup;
    QString error;
    ASSERT_TRUE(GameSetup::parse(QJsonValue(QJsonValue::Undefined), &layout, &setup, &error));
    ASSERT_EQ(setup.clients.size(), 2);
    EXPECT_EQ(setup.clients.at(0).package, QStringLiteral("com.hcg.cok.cn1"));
    EXPECT_EQ(setup.clients.at(0).login, QStringLiteral("sina"));
    EXPECT_TRUE(setup.clients.at(1).package.startsWith(QLatin1String("com.hcg.cok.")));
    EXPECT_EQ(setup.clients.at(1).login, QStringLiteral("ewan"));
    ASSERT_EQ(setup.accounts.size(), 2);
    for (const GameSetup::Account &account : setup.accounts)
        EXPECT_EQ(account.client, QStringLiteral("com.hcg.cok.cn1"));
    EXPECT_EQ(setup.loggedIn, 0);
    // Its amounts are ones a world file could give: they fit the top bar.
    QJsonArray accounts;
    for (const GameSetup::Account &account : setup.accounts)
        accounts.append(
            QJsonObject{{"name", account.name},
                        {"password", account.password},
                        {"resources", QJsonArray::fromStringList(account.resources.mid(
                                          0, account.resources.lastIndexOf(QRegularExpression(".+")) + 1))}});
    GameSetup checked;
    EXPECT_TRUE(GameSetup::parse(QJsonObject{{"accounts", accounts}}, &layout, &checked, &error))
        << error.toStdString();
    EXPECT_EQ(setup.loadingMs, 8000);
    // Clients without the sina one keep none of the default accounts.
    GameSetup ewanOnly;
    ASSERT_TRUE(GameSetup::parse(jsonOf(R"({"clients": [{"package": "com.hcg.cok.ewan", "activity": "a.Main",
                                                          "login": "ewan"}]})"),
                                 &layout, &ewanOnly, &error))
        << error.toStdString();
    EXPECT_TRUE(ewanOnly.accounts.isEmpty());
    EXPECT_EQ(ewanOnly.loggedIn, -1);
    EXPECT_EQ(setup.cloudMs, 3000);
    EXPECT_EQ(setup.mapLoadingMs, 2000);
}

// A game part the world refuses leaves no world, and the reason names what was wrong.
TEST(GameSetup, BadGamePartsRefuseTheWholeWorld)
{
    TempDataRoot root;
    const struct
    {
        const char *game;
        const char *reason;
    } cases[] = {
        {R"({"acounts": []})", "unknown key \"acounts\""},
        {R"({"switches": {"hungpanel": true}})", "unknown key \"hungpanel\""},
        {R"({"accounts": [{"name": "a", "password": "b", "level": 3}]})", "unknown key \"level\""},
        {R"({"overrides": {"desktop.icon": {"count": 7056}}})", "count 7056 is beyond its rectangle"},
        {R"({"overrides": {"city.topLeft": {"template": "ab_missing.bmp"}}})",
         "no template \"ab_missing.bmp\""},
        {R"({"overrides": {"hud.taskIcon": {"at": [600, 10]}}})",
         "hud.taskIcon: place (600, 10)-(624, 34) is off"},
        {R"({"overrides": {"city.nothing": {"count": 1}}})", "no element is named city.nothing"},
        {R"({"overrides": {"desktop.icon": {"size": 1}}})", "unknown field \"size\""},
        // Sizes beyond the screen cost at every frame, and their pixel counts leave the int range.
        {R"({"overrides": {"cityChores.facilityBlock": {"rect": [-100000, -100000, 100000, 100000]}}})",
         "cityChores.facilityBlock: rectangle (-100000, -100000)-(100000, 100000) is larger than the 517 x "
         "642 "
         "screen"},
        {R"({"overrides": {"cityChores.facilityBlock": {"rect": [-259, -20, 259, 20]}}})",
         "rectangle (-259, -20)-(259, 20) is larger than the 517 x 642 screen"},
        {R"({"overrides": {"desktop.icon": {"rect": [-100000, -100000, 100000, 100000]}}})",
         "desktop.icon: rectangle (-100000, -100000)-(100000, 100000) is larger"},
        {R"({"accounts": [{"name": "a", "password": "b", "client": "com.other"}]})", "no client com.other"},
        {R"({"accounts": [{"name": "a", "password": "b", "resources": ["1K", "2Q"]}]})",
         "\"2Q\" cannot be drawn"},
        {R"({"accounts": [{"name": "a", "password": "b", "resources": ["1K", "1234567"]}]})",
         "\"1234567\" does not fit"},
        {R"({"accounts": [{"name": "a", "password": "b", "marchSlots": 1,
             "marches": [{"state": "采集", "time": "1"}, {"state": "采集", "time": "1"}]}]})",
         "more marches than march slots"},
        {R"({"accounts": [{"name": "a", "password": "b", "marches": [{"state": "march", "time": "1"}]}]})",
         "\"march\" cannot be drawn"},
        {R"({"accounts": [{"name": "a", "password": "b", "marchSlots": 6}]})", "\"marchSlots\" must be"},
        {R"({"loggedIn": "nobody"})", "names no sina account: nobody"},
        {R"({"fields": [{"kind": "gold", "at": [1, 2]}]})", "no field kind \"gold\""},
        {R"({"fields": [{"kind": "wood", "at": [1e300, 2]}]})", "a place must be"},
        {R"({"fields": [{"kind": "wood", "at": [1, 2]}, {"kind": "wood", "at": "here"}]})",
         "field 1: a place must be"},
        {R"({"accounts": [{"name": "a", "password": "b", "shieldItems": [1, 0, 0]}]})",
         "\"shieldItems\" must hold four counts"},
        {R"({"accounts": [{"name": "a", "password": "b", "shieldItems": [1, -1, 0, 0]}]})",
         "shield item 2 must be a count"},
        {R"({"accounts": [{"name": "a", "password": "b", "gold": -5}]})", "\"gold\" must be"},
        {R"({"accounts": [{"name": "a", "password": "b", "shield": 1e9}]})", "\"shield\" must be"},
        {R"({"accounts": [{"name": "a", "password": "b", "protected": ["1K", "2Q"]}]})",
         "protected amount 2: \"2Q\" cannot be drawn"},
        {R"({"accounts": [{"name": "a", "password": "b", "attacked": 1}]})",
         "\"attacked\" must be true or false"},
        {R"({"accounts": [{"name": "a", "password": "b", "marches": [{"state": "采集", "time": "1", "league": "yes"}]}]})",
         "\"league\" must be true or false"},
        {R"({"timings": {"march": -1}})", "\"march\" must be a number from 0 to 3600"},
        {R"({"timings": {"loading": 1e300}})", "\"loading\" must be a number from 0 to 3600"},
        {R"({"switches": {"popup": 10}})", "\"popup\" must be 1 to 9 or \"version\""},
        {R"({"clients": [{"package": "com.hcg.cok.cn1", "activity": "Main;reboot", "login": "sina"}]})",
         "is not an activity class"},
        {R"({"clients": [{"package": "com.hcg.cok.cn1", "activity": "Main", "login": "qq"}]})",
         "\"login\" must be"},
        {R"({"clients": []})", "\"clients\" must be a list of at least one client"},
    };
    SimulatedWorld &world = SimulatedWorld::instance();
    // The first refusal takes a loaded world away; the same refusal runs for every case.
    ASSERT_TRUE(world.load(jsonOf(R"({"emulators": [{"type": "BlueStacks"}]})")));
    for (const auto &c : cases) {
        QJsonObject instance{{"id", "Android"}};
        instance.insert(QStringLiteral("game"), QJsonDocument::fromJson(QByteArray(c.game)).object());
        const QJsonObject file{{"emulators", QJsonArray{QJsonObject{{"type", "BlueStacks"},
                                                                    {"instances", QJsonArray{instance}}}}}};
        EXPECT_FALSE(world.load(file)) << c.game;
        EXPECT_TRUE(world.lastError().startsWith(QLatin1String("BlueStacks Android: game"))) << c.game;
        EXPECT_TRUE(world.lastError().contains(QString::fromUtf8(c.reason)))
            << world.lastError().toStdString();
        EXPECT_TRUE(world.instances().isEmpty()) << c.game;
    }
    world.clear();
}

// A redraw clears only what the drawing before it painted: whatever was shown before, the frame
// equals one drawn afresh.
TEST(GameRenderer, ARedrawEqualsAFreshDrawingWhateverCameBefore)
{
    const GameLayout &layout = GameLayout::builtIn();
    const auto values = [](int shift, bool flags) {
        GameValues v;
        v.texts = {{"amount1", flags ? "12.5K" : "1"},
                   {"amount2", "88K"},
                   {"amount3", "1.2M"},
                   {"amount4", "930"},
                   {"name", flags ? "n" : "m"}};
        if (flags)
            v.flags = {"resource3",  "resource4", "atTopLeft",  "row1",         "wrongPassword",
                       "verifyCode", "noRanks",   "noSoldiers", "marchRefused", "hasSoldiers"};
        if (flags)
            v.lists.insert(QStringLiteral("marches"), {{{"state", "采集"}, {"time", "01:02:03"}},
                                                       {{"state", "返回"}, {"time", "1d00:00:09"}}});
        else
            v.lists.insert(QStringLiteral("marches"), {{{"state", "到"}, {"time", "00:00:01"}}});
        v.lists.insert(QStringLiteral("fields"), {{{"template", "ab_world_wood_field.bmp"},
                                                   {"centre", QStringLiteral("%1,200").arg(100 + shift)},
                                                   {"corner", QStringLiteral("%1,180").arg(76 + shift)},
                                                   {"gathering", flags ? "1" : ""}},
                                                  {{"template", "ab_empty_space1.bmp"},
                                                   {"centre", QStringLiteral("510,%1").arg(300 + shift)},
                                                   {"corner", QStringLiteral("486,%1").arg(284 + shift)},
                                                   {"camped", flags ? "" : "1"}}});
        return v;
    };
    const GameValues before = values(0, true);
    const GameValues after = values(37, false);
    GameRenderer renderer(layout);
    const QStringList screens = layout.screenIds();
    QHash<QString, QImage> fresh;
    for (const QString &screen : screens)
        fresh.insert(screen, renderer.render(QStringLiteral("city"), screen, after));
    // One image for every pair, as the world keeps its frame: a new image of a screen's size costs
    // far more to fill than the drawing, and a drawing told nothing of what the image held fills
    // it whole, as it fills a new one.
    QImage image;
    for (const QString &first : screens) {
        for (const QString &second : screens) {
            GameRenderer::Painted painted;
            renderer.renderInto(image, QStringLiteral("city"), first, before, &painted);
            renderer.renderInto(image, QStringLiteral("city"), second, after, &painted);
            ASSERT_EQ(image, fresh.value(second)) << first.toStdString() << " then " << second.toStdString();
        }
    }
}

// A texture partly off the screen shows the very pixels it shows where the whole of it is on it.
TEST(GameRenderer, ATextureOffTheScreenShowsItsOwnPixels)
{
    const GameLayout &layout = GameLayout::builtIn();
    QImage whole(layout.size(), QImage::Format_RGB32);
    QImage clipped(layout.size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    clipped.fill(Qt::black);
    const QRect texture(QPoint(-10, -20), QSize(40, 50));
    GameRenderer::drawTexture(whole, texture.translated(30, 40), QStringLiteral("seed"), layout.palette());
    GameRenderer::drawTexture(clipped, texture, QStringLiteral("seed"), layout.palette());
    EXPECT_EQ(clipped.copy(0, 0, 30, 30), whole.copy(30, 40, 30, 30));
    EXPECT_EQ(clipped.pixel(30, 0), QRgb(0xff000000u));
    EXPECT_EQ(clipped.pixel(0, 30), QRgb(0xff000000u));
}

// The README's example of a world file is one the world takes.
TEST(GameSetup, TheReadmesWorldFileLoads)
{
    TempDataRoot root;
    QFile readme(QStringLiteral(CORVID_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const int section = text.indexOf(QStringLiteral("## The world file"));
    ASSERT_GE(section, 0);
    QString example;
    bool inBlock = false;
    for (const QString &line : text.mid(section).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("    "))) {
            inBlock = true;
            example += line.mid(4) + QLatin1Char('\n');
        } else if (inBlock && !line.isEmpty()) {
            break;
        }
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(example.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    SimulatedWorld &world = SimulatedWorld::instance();
    EXPECT_TRUE(world.load(document.object())) << world.lastError().toStdString();
    EXPECT_EQ(world.instances().size(), 1);
    world.clear();
}
