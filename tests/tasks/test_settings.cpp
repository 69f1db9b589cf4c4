// The work modes' reader of spin box, combo box and check box settings.
#include "cyclefixture.h"

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"
#include "tasks/tasksettings.h"

#include <QMap>
#include <QSettings>

TEST(TaskSettings, OnlyWholeNumbersAndSwitchesAreUsable)
{
    const struct
    {
        QVariant stored;
        bool whole;
        int number;
        bool isSwitch;
        bool on;
    } cases[] = {
        {QVariant(QStringLiteral("20")), true, 20, false, false},
        {QVariant(QStringLiteral(" -3 ")), true, -3, false, false},
        {QVariant(7), true, 7, false, false},
        {QVariant(QStringLiteral("abc")), false, 0, false, false},
        {QVariant(QStringLiteral("12x")), false, 0, false, false},
        {QVariant(QStringLiteral("")), false, 0, false, false},
        {QVariant(QStringLiteral("99999999999")), false, 0, false, false},
        {QVariant(QStringLiteral("true")), false, 0, true, true},
        {QVariant(QStringLiteral("False")), false, 0, true, false},
        {QVariant(QStringLiteral("1")), true, 1, true, true},
        {QVariant(QStringLiteral("0")), true, 0, true, false},
        {QVariant(true), false, 0, true, true},
        {QVariant(2), true, 2, false, false},
        {QVariant(QStringLiteral("maybe")), false, 0, false, false},
        {QVariant(QStringLiteral("noon")), false, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        int number = -99;
        bool on = false;
        EXPECT_EQ(TaskSettings::readWhole(c.stored, &number), c.whole);
        if (c.whole) {
            EXPECT_EQ(number, c.number);
        }
        EXPECT_EQ(TaskSettings::readSwitch(c.stored, &on), c.isSwitch);
        if (c.isSwitch) {
            EXPECT_EQ(on, c.on);
        }
    }
}

namespace {
QMap<QString, QString> iniContents()
{
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString &key : ini.allKeys())
        values.insert(key, ini.value(key).toString());
    return values;
}
} // namespace

// Unusable texts put into cfg.ini by hand read as their defaults, each said once a cycle at
// level 1 without the text; the cycle runs as with the defaults and writes nothing back.
TEST_F(CycleTest, UnusableSettingsReadAsTheirDefaults)
{
    start();
    {
        QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("GAME_0/WaitGameResponseTimeout"), QStringLiteral("abc"));
        ini.setValue(QStringLiteral("SHARE_0/TransportType"), 1);
        ini.setValue(QStringLiteral("SHARE_0/TransportResourceTragetPosX"), QStringLiteral("12x"));
        ini.setValue(QStringLiteral("SHARE_0/AutoOpenCover"), true);
        ini.setValue(QStringLiteral("SHARE_0/AutoOpenCoverTime"), QStringLiteral("noon"));
        ini.setValue(QStringLiteral("SHARE_0/AutoReleaseSoldier"), QStringLiteral("maybe"));
    }
    content().properties()->loadSettings();
    const QMap<QString, QString> before = iniContents();

    EXPECT_EQ(mode().doWork(), WorkMode::Done);

    const struct
    {
        const char *key;
        const char *fallback;
    } unusable[] = {{"WaitGameResponseTimeout", "20"},
                    {"TransportResourceTragetPosX", "0"},
                    {"AutoOpenCoverTime", "0"},
                    {"AutoReleaseSoldier", "true"}};
    for (const auto &u : unusable) {
        const QString line = QStringLiteral("setting %1 is unusable, default %2 used")
                                 .arg(QLatin1String(u.key), QLatin1String(u.fallback));
        EXPECT_EQ(countLogged(line), 1) << u.key;
        EXPECT_EQ(levels.value(log.indexOf(line)), 1) << u.key;
    }
    for (const char *text : {"abc", "12x", "noon", "maybe"})
        EXPECT_EQ(countLogged(QLatin1String(text)), 0) << text;
    EXPECT_TRUE(logged(QStringLiteral("transport target coordinate is invalid")));
    EXPECT_EQ(state().marches.size(), 5);

    content().properties()->onWriteItemsTimer();
    QMap<QString, QString> after = iniContents();
    EXPECT_EQ(after.take(QStringLiteral("ACCT_0_0/AutoLocatedFacilityOrd")), QStringLiteral("true"));
    after.remove(QStringLiteral("ACCT_0_0/CheckedFoodFieldAlert")); // the food field's warning, seen once
    // The facilities the walk located and the once-a-day chores it did (the file's switches are
    // the defaults here) are written as they should be.
    for (const QString &key : after.keys())
        if (key.startsWith(QLatin1String("ACCT_0_0/FacilityOrd")) ||
            key.startsWith(QLatin1String("ACCT_0_0/Prev")))
            after.remove(key);
    EXPECT_EQ(after, before) << after.keys().join(' ').toStdString();

    // Said once a cycle: again only in the next one.
    const TaskSettings read(&content());
    const QString line = QStringLiteral("setting WaitGameResponseTimeout is unusable");
    EXPECT_EQ(read.intValue(QStringLiteral("WaitGameResponseTimeout")), 20);
    EXPECT_EQ(countLogged(line), 1);
    read.startCycle();
    EXPECT_EQ(read.intValue(QStringLiteral("WaitGameResponseTimeout")), 20);
    EXPECT_EQ(countLogged(line), 2);
}
