#include "core/configuration.h"
#include "core/properties.h"
#include "core/settingset.h"
#include "core/systemtools.h"
#include "support/tempdataroot.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
using Entries = QList<QPair<QString, QString>>;
}

TEST(SettingSet, TheTextHoldsTheChangedShareSettingsInKeyOrder)
{
    TempDataRoot root;
    Properties box(0);
    box.loadSettings();
    EXPECT_EQ(SettingSet::text(box), QStringLiteral("[SHARE]\r\n"));

    box.setValue(QStringLiteral("TransportType"), 2, true);
    box.setValue(QStringLiteral("AutoSign"), false, true);
    box.setValue(QStringLiteral("LastMaxFindFieldNum"), 20, true);     // its default: not in the set
    box.setValue(QStringLiteral("WaitGameResponseTimeout"), 25, true); // Game: never in a set
    EXPECT_EQ(SettingSet::text(box), QStringLiteral("[SHARE]\r\nAutoSign=false\r\nTransportType=2\r\n"));
}

// What a load takes from a file read as text (every line end arrives as CR LF).
TEST(SettingSet, TheReaderDropsTheHeaderUnreadAndTakesKeyValueLines)
{
    struct Row
    {
        const char *file;
        Entries expected;
    };
    const Row rows[] = {
        {"[SHARE]\r\nAutoSign=false\r\nTransportType=2\r\n", {{"AutoSign", "false"}, {"TransportType", "2"}}},
        {"[OTHER]\r\nAutoSign=false", {{"AutoSign", "false"}}},          // the first line is not examined
        {"AutoSign=false\r\nTransportType=2", {{"TransportType", "2"}}}, // ... even when it is a setting
        {"[SHARE]\r\nfoo=bar=baz\r\n", {{"foo", "bar=baz"}}},            // the value keeps further "="
        {"[SHARE]\r\n=lost\r\nempty=\r\nno equals\r\n\r\nA=1", {{"A", "1"}}}, // empty key or value, no "="
        {"[SHARE]\r\n  \r\n A=1 \r\n", {{"A", "1"}}},                         // trimmed at both ends
        {"[SHARE]\r\nA=1\rB=2", {{"A", "1B=2"}}},                             // a lone CR is removed
        {"[SHARE]", {}},
        {"", {}},
    };
    for (const Row &row : rows) {
        const QString file = QString::fromUtf8(row.file);
        SCOPED_TRACE(qPrintable(file));
        EXPECT_EQ(SettingSet::lines(SettingSet::body(file)), row.expected);
    }
    EXPECT_EQ(SettingSet::body(QStringLiteral("[SHARE]\r\n  A=1\r\n\r\n")), QStringLiteral("A=1"));
}

TEST(SettingSet, AnExportedSetLoadsBackIntoAnotherBox)
{
    TempDataRoot root;
    Properties source(0);
    source.loadSettings();
    source.setValue(QStringLiteral("TransportType"), 2, true);
    source.setValue(QStringLiteral("AutoSign"), false, true);
    QSettings(Configuration::instance().iniPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("SHARE_1/AutoCollect"), false); // not in the set: back to its default

    Properties target(1);
    target.importShareSettings(SettingSet::body(SettingSet::text(source)));
    target.loadSettings();
    EXPECT_EQ(target.modifiedKeys(), QStringList({"AutoSign", "TransportType"}));
    EXPECT_EQ(SettingSet::text(target), SettingSet::text(source));
}

TEST(SettingSet, ANameStaysInsideTheCaseFolder)
{
    for (const char *name : {"default", "my set", "a.b", "..a", "中文"})
        EXPECT_TRUE(SettingSet::isValidName(QString::fromUtf8(name))) << name;
    for (const char *name : {"", ".", "..", "a/b", "../x", "a\\b", "/abs"})
        EXPECT_FALSE(SettingSet::isValidName(QString::fromUtf8(name))) << name;

    TempDataRoot root;
    EXPECT_EQ(SettingSet::caseFolder(), root.programDir() + "/Corvid/case/");
}

TEST(SettingSet, ALoadTakesOnlyBoxSettingsWhoseValuesFitTheirKindAndRange)
{
    TempDataRoot root;
    const SettingSet::RangeOf rangeOf = [](const QString &key, int *minimum, int *maximum) {
        if (key != QLatin1String("TransportType"))
            return false;
        *minimum = 0;
        *maximum = 3;
        return true;
    };
    const QString body = QStringLiteral("AutoSign=false\r\n"
                                        "NoSuchSetting=1\r\n"                 // not registered
                                        "WaitGameResponseTimeout=25\r\n"      // the game's, not the box's
                                        "AutoCollect=maybe\r\n"               // no check state
                                        "LastMaxFindFieldNum=12x\r\n"         // no whole number
                                        "LastMaxFindFieldNum=99999999999\r\n" // beyond int
                                        "TransportType=7\r\n"                 // beyond the form's range
                                        "TransportType=2\r\n"
                                        "AutoSign=true\r\n") + // the last line of a key wins
                         QStringLiteral("AutoUnload=") +
                         QString(200000, QLatin1Char('x'));
    const SettingSet::Accepted accepted = SettingSet::accepted(body, rangeOf);
    EXPECT_EQ(accepted.lines, Entries({{"AutoSign", "true"}, {"TransportType", "2"}}));
    EXPECT_EQ(accepted.skipped,
              QStringList({"NoSuchSetting", "WaitGameResponseTimeout", "AutoCollect", "LastMaxFindFieldNum",
                           "LastMaxFindFieldNum", "TransportType", "AutoUnload"}));

    Properties box(0);
    box.importShareSettings(body, rangeOf);
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.allKeys(), QStringList({"SHARE_0/TransportType"})); // AutoSign=true is its default
    EXPECT_LT(QFileInfo(Configuration::instance().iniPath()).size(), 1000);
}
