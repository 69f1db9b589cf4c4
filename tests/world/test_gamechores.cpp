// The world file's chores of an account and the world's own amount texts.
#include "world/game/gamechores.h"
#include "world/game/gamelayout.h"
#include "world/game/gamesetup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(GameChores, BadChoresRefuseTheWholeWorld)
{
    const struct
    {
        const char *account; // the keys after name and password
        const char *reason;
    } cases[] = {
        {R"("troopInfo": {"layout": "C"})", "\"layout\" must be \"A\" or \"B\""},
        {R"("troopInfo": {"rank": "3/x"})", "\"3/x\" cannot be drawn"},
        {R"("troopInfo": {"rank": "12345/12345"})", "does not fit"},
        {R"("troopInfo": {"colour": 1})", "unknown key \"colour\""},
        {R"("gold": 123456)", "\"123456\" does not fit"},
        {R"("items": {"pricedAccelerator": [2]})", "must list rows 0 to 1"},
        {R"("items": {"pricedAccelerator": [0, 0]})", "must list rows 0 to 1"},
        {R"("spells": {"harvest": -1})", "\"harvest\" must be"},
        {R"("transportTarget": [1])", "a place must be"},
        {R"("dispatchLayout2": 1.5)", "\"dispatchLayout2\" must be a whole number"},
        {R"("marches": [{"state": "采集"}])", "\"time\" is missing"},
        {R"("marches": [{"state": "采集", "seconds": -4}])", "\"seconds\" must be"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account);
        const QByteArray text =
            QByteArray(R"({"accounts": [{"name": "a", "password": "b", )") + c.account + "}]}";
        GameLayout layout = GameLayout::builtIn();
        GameSetup setup;
        QString error;
        EXPECT_FALSE(GameSetup::parse(QJsonDocument::fromJson(text).object(), &layout, &setup, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }

    for (const char *bad : {R"({"closePopupAt": "3,0"})", R"({"attackAt": "1;1"})", R"({"sidePanels": 1})"}) {
        SCOPED_TRACE(bad);
        GameLayout layout = GameLayout::builtIn();
        GameSetup setup;
        QString error;
        const QByteArray text = QByteArray(R"({"switches": )") + bad + "}";
        EXPECT_FALSE(GameSetup::parse(QJsonDocument::fromJson(text).object(), &layout, &setup, &error));
        EXPECT_TRUE(error.startsWith(QLatin1String("game: switches"))) << error.toStdString();
    }
}

TEST(GameChores, AmountsAreWrittenAsTheTopBarShowsThem)
{
    const struct
    {
        const char *text;
        qint64 value;
        const char *written;
    } cases[] = {{"930", 930, "930"},
                 {"12.5K", 12500, "12.5K"},
                 {"88K", 88000, "88K"},
                 {"1.2M", 1200000, "1.2M"},
                 {"2.55K", 2550, "2.5K"},
                 {"", 0, "0"},
                 {"x", 0, "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameAmounts::parse(QLatin1String(c.text)), c.value);
        EXPECT_EQ(GameAmounts::format(c.value).toStdString(), c.written);
    }
}
