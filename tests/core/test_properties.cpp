#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/savefailures.h"
#include "core/systemtools.h"
#include "platform/registry.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/tempdataroot.h"
#include "tracecapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// "name/password" and "+" for a valid slot, "-" for an invalid one.
// The file as a new process reads it: Qt in this one may answer from what it read before.
QString copyOf(const QString &path, const QTemporaryDir &dir)
{
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    QFile::remove(copy);
    QFile::copy(path, copy);
    return copy;
}

QString describe(const GameAcct *acct)
{
    return acct->name() + QLatin1Char('/') + acct->password() + QLatin1Char(acct->isValid() ? '+' : '-');
}
} // namespace

class PropertiesTest : public SecretSafeTest
{
protected:
    QString iniPath() const { return Configuration::instance().iniPath(); }

    void writeIni(const QString &group, const QString &key, const QVariant &value) const
    {
        QDir().mkpath(QFileInfo(iniPath()).absolutePath());
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setValue(group + QLatin1Char('/') + key, value);
    }
    QVariant readIni(const QString &group, const QString &key) const
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        return ini.value(group + QLatin1Char('/') + key);
    }
    QStringList keysOf(const QString &group) const
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.beginGroup(group);
        return ini.allKeys();
    }

    TempDataRoot m_root;
};

TEST_F(PropertiesTest, FreshBoxReadsTheDefaults)
{
    Properties box(0);
    EXPECT_EQ(box.intValue(QStringLiteral("WaitGameResponseTimeout")), 20);
    EXPECT_TRUE(box.boolValue(QStringLiteral("AutoSign")));
    EXPECT_EQ(box.intValue(QStringLiteral("ControlMaxTroopNum")), 100000); // no slots yet: the default
    EXPECT_EQ(box.value(QStringLiteral("ClickDesktopGameIconToStartGame")), QVariant(0));
    EXPECT_TRUE(box.gameAccts().isEmpty());
    EXPECT_EQ(box.currentAcct(), nullptr);
    EXPECT_EQ(box.changeAcctFlag(), ChangeAcctWanted);
}

TEST_F(PropertiesTest, SlotsAreBuiltToTheAccountLimitAndOutliveARebuild)
{
    ASSERT_GE(Properties::accountLimit(), 1);
    Properties box(3);
    box.buildGameAccts();
    const QList<GameAcct *> first = box.gameAccts();
    ASSERT_EQ(first.size(), Properties::accountLimit());
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first.at(i)->index(), i);
        EXPECT_EQ(first.at(i)->boxIndex(), 3);
        EXPECT_EQ(first.at(i)->isValid(), i == 0) << i; // the first account is playable without login data
    }

    box.setCurrentAcctIndex(2);
    EXPECT_EQ(box.currentAcct(), first.at(2));
    box.setCurrentAcctIndex(Properties::accountLimit());
    EXPECT_EQ(box.currentAcct(), nullptr);

    first.at(1)->setSetting(QStringLiteral("DonateType"), 2);
    box.buildGameAccts();
    const QList<GameAcct *> second = box.gameAccts();
    EXPECT_EQ(box.currentAcctIndex(), 0);
    EXPECT_NE(second.at(1), first.at(1));
    EXPECT_EQ(second.at(1)->settingInt(QStringLiteral("DonateType")), 0);
    // A pointer another thread took before the rebuild still points at a live slot.
    EXPECT_EQ(first.at(1)->settingInt(QStringLiteral("DonateType")), 2);
}

TEST_F(PropertiesTest, LoadingKeepsOnlyValuesThatDifferFromTheDefault)
{
    writeIni(QStringLiteral("GAME_0"), QStringLiteral("WaitGameResponseTimeout"), QStringLiteral("20"));
    writeIni(QStringLiteral("SHARE_0"), QStringLiteral("LastMaxFindFieldNum"), QStringLiteral("30"));
    writeIni(QStringLiteral("ACCT_0_1"), QStringLiteral("GameClientType"), QStringLiteral("2"));
    writeIni(QStringLiteral("GAME_1"), QStringLiteral("WaitGameResponseTimeout"), QStringLiteral("45"));
    // Keys stored in a group their scope does not belong to are never box values.
    writeIni(QStringLiteral("SHARE_0"), QStringLiteral("BSSizeMode"), QStringLiteral("2"));
    writeIni(QStringLiteral("GAME_0"), QStringLiteral("GameClientType"), QStringLiteral("3"));
    writeIni(QStringLiteral("SHARE_0"), QStringLiteral("ControlMaxTroopNum"), QStringLiteral("5"));

    Properties box(0);
    box.buildGameAccts();
    box.loadSettings();
    EXPECT_EQ(box.modifiedKeys(), QStringList({"LastMaxFindFieldNum"}));
    EXPECT_EQ(box.value(QStringLiteral("WaitGameResponseTimeout")), QVariant(20)); // the registered default
    EXPECT_EQ(box.value(QStringLiteral("LastMaxFindFieldNum")), QVariant(QStringLiteral("30")));
    EXPECT_EQ(box.intValue(QStringLiteral("BSSizeMode")), 0);
    EXPECT_EQ(box.intValue(QStringLiteral("GameClientType")), 0);
    EXPECT_EQ(box.intValue(QStringLiteral("ControlMaxTroopNum")), 100000);
    EXPECT_EQ(box.gameAccts().at(1)->settingInt(QStringLiteral("GameClientType")), 2);
    EXPECT_EQ(box.gameAccts().at(0)->settingInt(QStringLiteral("GameClientType")), 0);
    box.setCurrentAcctIndex(1);
    EXPECT_EQ(box.intValue(QStringLiteral("GameClientType")), 2);

    // A reload rebuilds the box values but only adds to the account values.
    writeIni(QStringLiteral("GAME_0"), QStringLiteral("WaitGameResponseTimeout"), QStringLiteral("25"));
    writeIni(QStringLiteral("SHARE_0"), QStringLiteral("LastMaxFindFieldNum"), QStringLiteral("20"));
    writeIni(QStringLiteral("ACCT_0_1"), QStringLiteral("GameClientType"), QStringLiteral("0"));
    box.loadSettings();
    EXPECT_EQ(box.modifiedKeys(), QStringList({"WaitGameResponseTimeout"}));
    EXPECT_EQ(box.intValue(QStringLiteral("WaitGameResponseTimeout")), 25);
    EXPECT_EQ(box.intValue(QStringLiteral("LastMaxFindFieldNum")), 20);
    EXPECT_EQ(box.intValue(QStringLiteral("GameClientType")), 2);
}

TEST_F(PropertiesTest, SetValueQueuesRegisteredKeysIntoTheirScopesGroup)
{
    Properties box(0);
    box.setValue(QStringLiteral("AutoSign"), true, true);
    box.setValue(QStringLiteral("AutoSign"), false, true);
    box.setValue(QStringLiteral("AutoCollect"), false, false);
    box.setValue(QStringLiteral("WaitGameResponseTimeout"), 31, true);
    box.setValue(QStringLiteral("BSSizeMode"), 1, true);
    box.setValue(QStringLiteral("SettingZoomSightLastTime"), 5, true); // unregistered: memory only

    EXPECT_FALSE(box.boolValue(QStringLiteral("AutoSign")));
    EXPECT_FALSE(box.boolValue(QStringLiteral("AutoCollect")));
    EXPECT_EQ(box.intValue(QStringLiteral("SettingZoomSightLastTime")), 5);
    EXPECT_EQ(box.pendingItems().size(), 4);
    EXPECT_FALSE(QFileInfo::exists(iniPath()));

    box.onWriteItemsTimer();
    EXPECT_TRUE(box.pendingItems().isEmpty());
    EXPECT_EQ(readIni(QStringLiteral("SHARE_0"), QStringLiteral("AutoSign")).toString(),
              QStringLiteral("false"));
    EXPECT_EQ(readIni(QStringLiteral("GAME_0"), QStringLiteral("WaitGameResponseTimeout")).toString(),
              QStringLiteral("31"));
    EXPECT_EQ(readIni(QStringLiteral("GLOBAL"), QStringLiteral("BSSizeMode")).toString(),
              QStringLiteral("1"));
    EXPECT_FALSE(readIni(QStringLiteral("SHARE_0"), QStringLiteral("AutoCollect")).isValid());
    EXPECT_TRUE(keysOf(QStringLiteral("SHARE_0")).contains(QStringLiteral("AutoSign")));
    EXPECT_FALSE(keysOf(QStringLiteral("SHARE_0")).contains(QStringLiteral("SettingZoomSightLastTime")));
    EXPECT_EQ(QFile::permissions(iniPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(PropertiesTest, AccountValuesGoToTheFirstValidAccountsOrOneSlot)
{
    Properties box(2);
    box.buildGameAccts();
    box.setValue(QStringLiteral("TotalVliadAcctNum"), 3, false);
    box.setAcctValue(-1, QStringLiteral("GameClientType"), 4);
    const QList<GameAcct *> accts = box.gameAccts();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(accts.at(i)->settingInt(QStringLiteral("GameClientType")), i < 3 ? 4 : 0) << i;
    const QList<SettingItem> pending = box.pendingItems();
    ASSERT_EQ(pending.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pending.at(i).acctIndex(), i);
        EXPECT_EQ(pending.at(i).scope(), SettingScope::Acct);
    }

    // More valid accounts wanted than the box has: every slot, nothing beyond.
    box.setValue(QStringLiteral("TotalVliadAcctNum"), Properties::accountLimit() + 5, false);
    box.setAcctValue(-1, QStringLiteral("DonateType"), 1);
    EXPECT_EQ(accts.last()->settingInt(QStringLiteral("DonateType")), 1);
    EXPECT_EQ(box.pendingItems().size(), 3 + Properties::accountLimit());

    const int before = box.pendingItems().size();
    box.setAcctValue(Properties::accountLimit(), QStringLiteral("DonateType"), 2);
    box.setAcctValue(-2, QStringLiteral("DonateType"), 2);
    box.setAcctValue(1, QStringLiteral("CaptureGameWhenBattle"), true); // unregistered: slot only
    EXPECT_EQ(box.pendingItems().size(), before);
    EXPECT_TRUE(accts.at(1)->settingBool(QStringLiteral("CaptureGameWhenBattle")));

    box.onWriteItemsTimer();
    EXPECT_EQ(readIni(QStringLiteral("ACCT_2_2"), QStringLiteral("GameClientType")).toString(),
              QStringLiteral("4"));
    EXPECT_FALSE(readIni(QStringLiteral("ACCT_2_3"), QStringLiteral("GameClientType")).isValid());
    EXPECT_FALSE(readIni(QStringLiteral("ACCT_2_1"), QStringLiteral("CaptureGameWhenBattle")).isValid());
}

TEST_F(PropertiesTest, AccountScopeKeysSetOnTheBoxBelongToTheCurrentAccount)
{
    Properties box(0);
    box.setValue(QStringLiteral("DonateType"), 1, true); // no slots yet: memory only
    EXPECT_EQ(box.intValue(QStringLiteral("DonateType")), 1);
    EXPECT_TRUE(box.pendingItems().isEmpty());

    box.buildGameAccts();
    box.setCurrentAcctIndex(2);
    box.setValue(QStringLiteral("DonateType"), 2, true);
    box.setValue(QStringLiteral("PrevWishDate"), QStringLiteral("2016-03-05"), false);
    EXPECT_EQ(box.intValue(QStringLiteral("DonateType")), 2);
    EXPECT_EQ(box.stringValue(QStringLiteral("PrevWishDate")), QStringLiteral("2016-03-05"));
    EXPECT_EQ(box.gameAccts().at(2)->settingInt(QStringLiteral("DonateType")), 2);
    const QList<SettingItem> pending = box.pendingItems();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().acctIndex(), 2);

    box.onWriteItemsTimer();
    EXPECT_EQ(readIni(QStringLiteral("ACCT_0_2"), QStringLiteral("DonateType")).toString(),
              QStringLiteral("2"));
    EXPECT_FALSE(readIni(QStringLiteral("ACCT_0_2"), QStringLiteral("PrevWishDate")).isValid());
    EXPECT_TRUE(keysOf(QStringLiteral("ACCT_0_-1")).isEmpty());
    box.setCurrentAcctIndex(0);
    EXPECT_EQ(box.intValue(QStringLiteral("DonateType")), 0);
}

// Both queue writers of "cfg.ini" keep their queue while the file cannot be written, and say so
// once, not on every pass.
TEST_F(PropertiesTest, ChangesQueuedWhileTheFileIsUnwritableWaitForTheNextPass)
{
    Configuration global;
    Properties box(1);
    struct Writer
    {
        const char *name;
        std::function<void()> queue;
        std::function<void()> flush;
        std::function<int()> pending;
        const char *groupKey;
    } writers[] = {
        {"global", [&] { global.setValue(QStringLiteral("global_kept"), 9); },
         [&] { global.writePendingItems(); }, [&] { return global.pendingItems().size(); },
         "GLOBAL/global_kept"},
        {"box", [&] { box.setValue(QStringLiteral("AutoSign"), false, true); },
         [&] { box.onWriteItemsTimer(); }, [&] { return box.pendingItems().size(); }, "SHARE_1/AutoSign"},
    };
    const auto failureTraces = [this] {
        int count = 0;
        for (const QString &line : m_traces.lines())
            count += line.startsWith(QStringLiteral("could not write ")) ? 1 : 0;
        return count;
    };
    SaveFailures::instance().clear();
    QSignalSpy told(&SaveFailures::instance(), &SaveFailures::failed);
    for (const Writer &w : writers) {
        QFile::remove(iniPath());
        ASSERT_TRUE(QDir().mkpath(iniPath())); // a folder where the file should be
        const int tracesBefore = failureTraces();
        w.queue();
        w.flush();
        w.flush();
        EXPECT_EQ(w.pending(), 1) << w.name;
        EXPECT_EQ(failureTraces(), tracesBefore + 1) << w.name;

        ASSERT_TRUE(QDir().rmdir(iniPath()));
        w.flush();
        EXPECT_EQ(w.pending(), 0) << w.name;
        EXPECT_TRUE(QSettings(iniPath(), QSettings::IniFormat).contains(QString::fromLatin1(w.groupKey)))
            << w.name;
    }
    // The window tells the user once for the file, whichever writer failed first.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.at(0).at(0).toInt(), int(SaveFailures::Settings));
    EXPECT_EQ(told.at(0).at(1).toString(), iniPath());
}

// A disk that fills meets a save with some room left, less than the file needs: every writer of
// the settings and the registry store keeps the file byte for byte and says the save failed, and
// the next save once there is room is whole. Qt's own save used to put a cut file in place of the
// whole one and report success, and the accounts were gone at the next start.
TEST_F(PropertiesTest, ASaveTheDiskCutsShortLeavesTheFileAsItWasAndIsWholeOnceThereIsRoom)
{
    Configuration global;
    Properties box(1);
    const QString storePath = Registry::storePath();
    const QString storeGroup = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Pad");
    struct Writer
    {
        const char *name;
        QString path;
        QString group;              // of the keys the file starts with
        QByteArray mark;            // before the file's text
        std::function<bool()> save; // true when the writer says it saved
        QString savedKey;           // what a whole save holds besides the keys before it
    } writers[] = {
        {"global",
         iniPath(),
         QStringLiteral("GLOBAL"),
         {},
         [&] {
             global.setValue(QStringLiteral("global_kept"), 9);
             global.writePendingItems();
             return global.pendingItems().isEmpty();
         },
         QStringLiteral("GLOBAL/global_kept")},
        {"box",
         iniPath(),
         QStringLiteral("GLOBAL"),
         {},
         [&] {
             box.setValue(QStringLiteral("AutoSign"), false, true);
             box.onWriteItemsTimer();
             return box.pendingItems().isEmpty();
         },
         QStringLiteral("SHARE_1/AutoSign")},
        {"a value written at once",
         iniPath(),
         QStringLiteral("GLOBAL"),
         {},
         [&] { return global.writeGlobalIniValue(QStringLiteral("_globalLocale"), QStringLiteral("en")); },
         QStringLiteral("GLOBAL/_globalLocale")},
        {"the registry store",
         storePath,
         storeGroup,
         {},
         [&] {
             return Registry::writeValue(QStringLiteral("HKEY_LOCAL_MACHINE"),
                                         QStringLiteral("SOFTWARE\\Kept"), QStringLiteral("Version"),
                                         QStringLiteral("1.0"));
         },
         QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept/Version")},
        {"the byte order mark dropped at the start", iniPath(), QStringLiteral("GLOBAL"), "\xef\xbb\xbf",
         [&] {
             global.setAsideUnreadableIni();
             return !bytesOf(iniPath()).startsWith("\xef\xbb\xbf");
         },
         QString()},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        QFile::remove(iniPath());
        QFile::remove(storePath);
        // About 11 KB, in Qt's own form, so that a save writes the same lines and more; the file
        // with the mark holds names typed in UTF-8, which Qt writes back escaped, longer.
        QTemporaryDir dir;
        const auto value = [&w](int n) {
            return (w.mark.isEmpty() ? QStringLiteral("account%1|password")
                                     : QStringLiteral("\u8d26%1|password"))
                .arg(n);
        };
        QByteArray before = w.mark;
        if (w.mark.isEmpty()) {
            {
                QSettings qtForm(dir.filePath(QStringLiteral("pad.ini")), QSettings::IniFormat);
                for (int n = 0; n < 400; ++n)
                    qtForm.setValue(w.group + QStringLiteral("/pad%1").arg(n, 3, 10, QLatin1Char('0')),
                                    value(n));
            }
            before += bytesOf(dir.filePath(QStringLiteral("pad.ini")));
        } else {
            before += "[" + w.group.toUtf8() + "]\n";
            for (int n = 0; n < 400; ++n)
                before += QStringLiteral("pad%1=%2\n").arg(n, 3, 10, QLatin1Char('0')).arg(value(n)).toUtf8();
        }
        writeBytes(w.path, before);
        {
            const FileSizeLimit nearlyFull(rlim_t(before.size()) + 8);
            EXPECT_FALSE(w.save());
            EXPECT_EQ(bytesOf(w.path), before);
            EXPECT_FALSE(w.save()); // tried again, still no room
            EXPECT_EQ(bytesOf(w.path), before);
        }
        EXPECT_TRUE(w.save());
        QSettings after(copyOf(w.path, dir), QSettings::IniFormat);
        EXPECT_EQ(after.value(w.group + QStringLiteral("/pad399")).toString(), value(399));
        EXPECT_EQ(after.allKeys().size(), 400 + (w.savedKey.isEmpty() ? 0 : 1));
        if (!w.savedKey.isEmpty()) {
            EXPECT_TRUE(after.contains(w.savedKey));
        }
    }
}

TEST_F(PropertiesTest, ImportReplacesTheShareGroup)
{
    writeIni(QStringLiteral("SHARE_0"), QStringLiteral("TransportType"), QStringLiteral("2"));
    writeIni(QStringLiteral("SHARE_0"), QStringLiteral("LastMaxFindFieldNum"), QStringLiteral("30"));
    writeIni(QStringLiteral("SHARE_1"), QStringLiteral("AutoSign"), QStringLiteral("false"));
    writeIni(QStringLiteral("GAME_0"), QStringLiteral("WaitGameResponseTimeout"), QStringLiteral("25"));

    Properties box(0);
    box.setValue(QStringLiteral("AutoSign"), true, true); // queued before the import, must not win
    box.importShareSettings(QStringLiteral("[SHARE]\r\nAutoSign=false\r\nAutoSign2=\r\nTransportType=0\r\n"
                                           "\r\nfoo=bar=baz\r\n=lost\r\n"));
    box.onWriteItemsTimer();

    QStringList keys = keysOf(QStringLiteral("SHARE_0"));
    keys.sort();
    EXPECT_EQ(keys, QStringList({"AutoSign"})); // "foo" is no setting of a box: never stored
    EXPECT_EQ(readIni(QStringLiteral("SHARE_0"), QStringLiteral("AutoSign")).toString(),
              QStringLiteral("false"));
    EXPECT_EQ(readIni(QStringLiteral("SHARE_1"), QStringLiteral("AutoSign")).toString(),
              QStringLiteral("false"));
    EXPECT_EQ(readIni(QStringLiteral("GAME_0"), QStringLiteral("WaitGameResponseTimeout")).toString(),
              QStringLiteral("25"));

    EXPECT_TRUE(box.boolValue(QStringLiteral("AutoSign"))); // memory changes with the reload only
    box.loadSettings();
    EXPECT_FALSE(box.boolValue(QStringLiteral("AutoSign")));
    EXPECT_EQ(box.modifiedKeys(), QStringList({"AutoSign", "WaitGameResponseTimeout"}));
}

TEST_F(PropertiesTest, DeletingAccountGroups)
{
    Properties box(0);
    box.buildGameAccts();
    for (int i = 0; i < 3; ++i)
        box.setAcctValue(i, QStringLiteral("DonateType"), i + 1);
    box.onWriteItemsTimer();
    box.setAcctValue(1, QStringLiteral("PrevWishDate"), QStringLiteral("2016-03-05")); // still queued

    for (int outside : {Properties::accountLimit(), -2}) {
        box.deleteAcctSection(outside);
        EXPECT_EQ(keysOf(QStringLiteral("ACCT_0_2")), QStringList({"DonateType"})) << outside;
    }

    box.deleteAcctSection(1);
    box.onWriteItemsTimer();
    EXPECT_TRUE(keysOf(QStringLiteral("ACCT_0_1")).isEmpty());
    EXPECT_TRUE(box.gameAccts().at(1)->settingKeys().isEmpty());
    EXPECT_EQ(keysOf(QStringLiteral("ACCT_0_0")), QStringList({"DonateType"}));
    EXPECT_EQ(box.gameAccts().at(2)->settingInt(QStringLiteral("DonateType")), 3);

    box.deleteAcctSection(-1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(keysOf(QStringLiteral("ACCT_0_%1").arg(i)).isEmpty()) << i;
        EXPECT_EQ(box.gameAccts().at(i)->settingInt(QStringLiteral("DonateType")), 0) << i;
    }
}

TEST_F(PropertiesTest, RunValuesAndTheResetBeforeAStart)
{
    Properties box(0);
    box.buildGameAccts();
    EXPECT_FALSE(box.runValue(QStringLiteral("ExceptionNum")).isValid());
    EXPECT_EQ(box.runString(QStringLiteral("ExceptionNum")), QString());
    for (int i = 0; i < 3; ++i)
        box.addRunValue(QStringLiteral("ExceptionNum"), 1);
    EXPECT_EQ(box.runInt(QStringLiteral("ExceptionNum")), 3);
    box.setRunValue(QStringLiteral("LastRestartGameNum"), QStringLiteral("4"));
    box.addRunValue(QStringLiteral("LastRestartGameNum"), 1);
    EXPECT_EQ(box.runVariant(QStringLiteral("LastRestartGameNum")), QVariant(5));
    box.putRunValue(QStringLiteral("FirstChangedAcct"), true);

    box.setValue(QStringLiteral("TotalVliadAcctNum"), 2, false);
    const QList<GameAcct *> accts = box.gameAccts();
    for (int i = 0; i < 3; ++i) {
        accts.at(i)->setRuntimeValue(QStringLiteral("DoWorkNum"), 1);
        accts.at(i)->setState(GameAcct::Online);
    }
    box.setChangeAcctFlag(ChangeAcctDone);

    box.resetValidAccts();
    EXPECT_EQ(box.runInt(QStringLiteral("ExceptionNum")), 0);
    EXPECT_FALSE(box.runBool(QStringLiteral("FirstChangedAcct")));
    EXPECT_EQ(box.changeAcctFlag(), ChangeAcctWanted);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accts.at(i)->runtimeInt(QStringLiteral("DoWorkNum")), i < 2 ? 0 : 1) << i;
        EXPECT_EQ(accts.at(i)->state(), i < 2 ? GameAcct::NotLoggedIn : GameAcct::Online) << i;
    }

    box.setAllAcctRunValue(QStringLiteral("ToReturnAllCampedRanks"), true);
    for (const GameAcct *acct : accts)
        EXPECT_TRUE(acct->runtimeBool(QStringLiteral("ToReturnAllCampedRanks")));
    EXPECT_FALSE(box.runValue(QStringLiteral("ToReturnAllCampedRanks")).isValid());
}

TEST_F(PropertiesTest, AccountListFillsTheSlots)
{
    Properties box(0);
    box.buildGameAccts();
    EXPECT_EQ(describe(box.gameAccts().at(0)), QStringLiteral("/+"));
    struct Step
    {
        const char *accounts;
        const char *expected[3];
    } steps[] = {
        {"a|1||b|2", {"a/1+", "b/2+", "/-"}},
        {"||c|3", {"c/3+", "/-", "/-"}},
        {"solo|", {"/+", "/-", "/-"}}, // an entry without password empties its slot, the first too
        {"a|1||b| ||c|3", {"a/1+", "/-", "c/3+"}}, // an incomplete entry still takes its number
        {" x | 9 |more|| y|8", {"x/9+", "y/8+", "/-"}},
        {"", {"/+", "/-", "/-"}}, // a removed account is gone from its slot, the first too
    };
    for (const Step &step : steps) {
        box.setValue(QStringLiteral("GameAccts"), text(step.accounts), false);
        box.updateGameAccts();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(describe(box.gameAccts().at(i)), text(step.expected[i]))
                << step.accounts << " slot " << i;
    }

    // More entries than slots: the extra ones are ignored.
    QStringList entries;
    for (int i = 0; i < Properties::accountLimit() + 5; ++i)
        entries << QStringLiteral("n%1|p%1").arg(i);
    box.setValue(QStringLiteral("GameAccts"), entries.join(QStringLiteral("||")), false);
    box.updateGameAccts();
    const QList<GameAcct *> accts = box.gameAccts();
    EXPECT_EQ(describe(accts.last()), QStringLiteral("n%1/p%1+").arg(Properties::accountLimit() - 1));

    // One slot re-applies its own name, which recomputes its valid flag.
    accts.at(2)->setValid(false);
    box.updateGameAccts(2);
    EXPECT_TRUE(accts.at(2)->isValid());
    box.updateGameAccts(Properties::accountLimit());
    box.updateGameAccts(-7);
    EXPECT_EQ(describe(accts.at(3)), QStringLiteral("n3/p3+"));
}

TEST_F(PropertiesTest, NoTraceShowsAPassword)
{
    m_traces.watchSecret(QStringLiteral("Secr3t-Alpha"));
    m_traces.watchSecret(QStringLiteral("Secr3t-Beta"));
    const QString accounts = QStringLiteral("knight|Secr3t-Alpha||queen|Secr3t-Beta");
    {
        Properties box(0);
        box.buildGameAccts();
        box.setValue(QStringLiteral("GameAccts"), accounts, true);
        box.updateGameAccts();
        box.setAcctValue(1, QStringLiteral("PrevWishDate"), QStringLiteral("2016-03-05"));
        box.onWriteItemsTimer();
        box.loadSettings();
        box.setAcctValue(0, QStringLiteral("GameAccts"), accounts); // even where it does not belong
        EXPECT_EQ(box.gameAccts().at(1)->password(), QStringLiteral("Secr3t-Beta"));
    }
    EXPECT_TRUE(m_traces.anyLineContains(QStringLiteral("knight|***||queen|***")));
    EXPECT_EQ(readIni(QStringLiteral("GAME_0"), QStringLiteral("GameAccts")).toString(), accounts);
}

TEST_F(PropertiesTest, MirrorFlagsFollowTheDataDiskCopies)
{
    Properties box(0);
    box.buildGameAccts();
    const QList<GameAcct *> accts = box.gameAccts();
    for (const GameAcct *acct : accts)
        EXPECT_EQ(acct->mirrorFlag(), acct->index() == 0) << "no emulator installed";

    const QString dataDir = m_root.path(QStringLiteral("BlueStacks"));
    for (const char *folder :
         {"Data.sparsefs", "Data2.sparsefs", "SDCard4.sparsefs", "Data7", "DataX.sparsefs"})
        QDir().mkpath(dataDir + QStringLiteral("/Android/") + text(folder));
    ASSERT_TRUE(writeRegistryValue(QStringLiteral("HKEY_LOCAL_MACHINE"),
                                   QStringLiteral("SOFTWARE\\BlueStacks"), QStringLiteral("DataDir"),
                                   dataDir));
    box.updateMirror();
    const QList<bool> expected = {true, true, false, true, false, false, false};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(accts.at(i)->mirrorFlag(), expected.at(i)) << i;

    QDir().mkpath(dataDir + QStringLiteral("/Android/Data3.sparsefs"));
    QDir(dataDir + QStringLiteral("/Android/Data2.sparsefs")).removeRecursively();
    box.updateMirror(2);
    EXPECT_TRUE(accts.at(2)->mirrorFlag());
    EXPECT_TRUE(accts.at(1)->mirrorFlag()); // only the named slot is looked at
    box.updateMirror(1);
    EXPECT_FALSE(accts.at(1)->mirrorFlag());
    box.updateMirror(Properties::accountLimit());
    box.updateMirror(-4);
    EXPECT_TRUE(accts.at(0)->mirrorFlag());
    EXPECT_TRUE(accts.at(3)->mirrorFlag());
}

TEST_F(PropertiesTest, NamePicturesLoadIntoTheirBoxAndSlot)
{
    const QString folder = m_root.programDir() + QStringLiteral("/Corvid/name/");
    QDir().mkpath(folder);
    const auto picture = [](int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    };
    ASSERT_TRUE(picture(10, 4).save(folder + QStringLiteral("0_1.bmp")));
    ASSERT_TRUE(picture(8, 3).save(folder + QStringLiteral("1_0.bmp")));
    ASSERT_TRUE(picture(6, 6).save(folder + QStringLiteral("0_%1.bmp").arg(Properties::accountLimit())));
    ASSERT_TRUE(picture(5, 5).save(folder + QStringLiteral("0_x.bmp")));
    ASSERT_TRUE(picture(7, 7).save(folder + QStringLiteral("0_0.png"))); // not "<box>_<account>.bmp"

    Properties box0(0);
    box0.buildGameAccts();
    EXPECT_EQ(box0.gameAccts().at(1)->nameImage().size(), QSize(10, 4));
    EXPECT_TRUE(box0.gameAccts().at(0)->nameImage().isNull());

    Properties box1(1);
    box1.buildGameAccts();
    EXPECT_EQ(box1.gameAccts().at(0)->nameImage().size(), QSize(8, 3));
    EXPECT_TRUE(box1.gameAccts().at(1)->nameImage().isNull());
}

TEST_F(PropertiesTest, DestructionWritesWhatIsStillQueued)
{
    {
        Properties box(4);
        box.buildGameAccts();
        box.setValue(QStringLiteral("AutoSign"), false, true);
        box.setAcctValue(0, QStringLiteral("DonateType"), 2);
    }
    EXPECT_EQ(readIni(QStringLiteral("SHARE_4"), QStringLiteral("AutoSign")).toString(),
              QStringLiteral("false"));
    EXPECT_EQ(readIni(QStringLiteral("ACCT_4_0"), QStringLiteral("DonateType")).toString(),
              QStringLiteral("2"));
}

TEST_F(PropertiesTest, SettingsOfEveryScopeSurviveARoundTripThroughTheFile)
{
    const QString accounts = QStringLiteral("knight|k-pw||queen|q-pw");
    m_traces.watchSecret(QStringLiteral("k-pw"));
    m_traces.watchSecret(QStringLiteral("q-pw"));
    {
        Configuration global;
        global.setValue(QStringLiteral("BSSizeMode"), 2);
        global.setValue(QStringLiteral("global_tabs"), 12);
        global.writePendingItems();

        Properties box(1);
        box.buildGameAccts();
        box.setValue(QStringLiteral("LastMaxFindFieldNum"), 35, true);        // Share
        box.setValue(QStringLiteral("AutoSign"), true, true);                 // Share, the default
        box.setValue(QStringLiteral("WaitGameResponseTimeout"), 25, true);    // Game
        box.setValue(QStringLiteral("GameAccts"), accounts, true);            // Game
        box.setValue(QStringLiteral("ForceCheckWindows7Theme"), false, true); // Global, through a box
        box.setAcctValue(2, QStringLiteral("FacilityOrdsCamp"), QStringLiteral("1,0_50,60_1"));
        box.setAcctValue(2, QStringLiteral("ControlMaxTroopNum"), 100000);       // Acct, the default
        box.setAcctValue(0, QStringLiteral("AutoUpgradeFacilityCastle"), false); // Acct
        box.onWriteItemsTimer();
    }

    Configuration global;
    global.readGlobal();
    EXPECT_EQ(global.intValue(QStringLiteral("BSSizeMode")), 2);
    EXPECT_EQ(global.intValue(QStringLiteral("global_tabs")), 12);
    EXPECT_FALSE(global.boolValue(QStringLiteral("ForceCheckWindows7Theme")));

    Properties box(1);
    box.buildGameAccts();
    box.loadSettings();
    box.updateGameAccts();
    EXPECT_EQ(box.intValue(QStringLiteral("LastMaxFindFieldNum")), 35);
    EXPECT_EQ(box.intValue(QStringLiteral("WaitGameResponseTimeout")), 25);
    EXPECT_EQ(box.modifiedKeys(),
              QStringList({"GameAccts", "LastMaxFindFieldNum", "WaitGameResponseTimeout"}));
    // A value equal to its default's text is not kept: the registered default (a bool) answers.
    EXPECT_EQ(box.value(QStringLiteral("AutoSign")).userType(), int(QMetaType::Bool));
    EXPECT_EQ(describe(box.gameAccts().at(0)), QStringLiteral("knight/k-pw+"));
    EXPECT_EQ(describe(box.gameAccts().at(1)), QStringLiteral("queen/q-pw+"));

    const QList<GameAcct *> accts = box.gameAccts();
    EXPECT_EQ(accts.at(2)->settingString(QStringLiteral("FacilityOrdsCamp")), QStringLiteral("1,0_50,60_1"));
    EXPECT_EQ(accts.at(2)->settingKeys(), QStringList({"FacilityOrdsCamp"}));
    EXPECT_FALSE(accts.at(0)->settingBool(QStringLiteral("AutoUpgradeFacilityCastle")));
    box.setCurrentAcctIndex(2);
    EXPECT_EQ(box.stringValue(QStringLiteral("FacilityOrdsCamp")), QStringLiteral("1,0_50,60_1"));
    EXPECT_TRUE(box.boolValue(QStringLiteral("AutoUpgradeFacilityCastle")));
}

// One thread reads account and box settings and run values while another writes, flushes,
// reloads, resets and rebuilds them. Run under the sanitizers, it shows the locking holds.
TEST(PropertiesStress, ReadersAndWritersOnTwoThreads)
{
    TempDataRoot root;
    TraceCapture traces(false);
    traces.watchSecret(QStringLiteral("Stress-Pw-1"));
    traces.watchSecret(QStringLiteral("Stress-Pw-2"));
    constexpr int kIterations = 100000;
    Configuration &global = Configuration::instance();

    Properties box(0);
    box.buildGameAccts();
    box.setValue(QStringLiteral("TotalVliadAcctNum"), 3, true);
    box.setValue(QStringLiteral("GameAccts"), QStringLiteral("knight|Stress-Pw-1||queen|Stress-Pw-2"), true);
    box.updateGameAccts();

    std::atomic<bool> writerDone{false};
    std::thread writer([&] {
        for (int i = 0; i < kIterations; ++i) {
            box.setValue(QStringLiteral("WaitGameResponseTimeout"), 21 + i % 7, i % 100 == 0);
            box.setAcctValue(i % 3, QStringLiteral("ControlMaxTroopNum"), i);
            box.setRunValue(QStringLiteral("SCENE_TICK_GameSceneMain"), i);
            box.addRunValue(QStringLiteral("ExceptionNum"), 1);
            box.setCurrentAcctIndex(i % 3);
            if (GameAcct *acct = box.currentAcct()) {
                acct->setRuntimeValue(QStringLiteral("DoWorkNum"), i);
                acct->setAmountText1(QStringLiteral("1.234.567"));
            }
            if (i % 64 == 0)
                global.setValue(QStringLiteral("global_stress"), i);
            if (i % 1000 == 0) {
                box.onWriteItemsTimer();
                global.writePendingItems();
                box.loadSettings();
            }
            if (i % 5000 == 0) {
                box.resetValidAccts();
                box.updateGameAccts();
            }
            if (i % 25000 == 0)
                box.buildGameAccts();
        }
        writerDone = true;
    });

    int readerRounds = 0;
    for (int i = 0; i < kIterations || !writerDone; ++i) {
        const int timeout = box.intValue(QStringLiteral("WaitGameResponseTimeout"));
        EXPECT_TRUE(timeout == 20 || (timeout >= 21 && timeout <= 27)) << timeout;
        box.intValue(QStringLiteral("ControlMaxTroopNum"));
        box.runInt(QStringLiteral("ExceptionNum"));
        box.runString(QStringLiteral("SCENE_TICK_GameSceneMain"));
        if (GameAcct *acct = box.currentAcct()) {
            acct->settingInt(QStringLiteral("ControlMaxTroopNum"));
            acct->runtimeInt(QStringLiteral("DoWorkNum"));
            acct->amountText1();
            acct->name();
        }
        EXPECT_EQ(box.gameAccts().size(), Properties::accountLimit());
        if (i % 100 == 0) {
            box.modifiedKeys();
            box.pendingItems();
            global.pendingItems();
        }
        global.intValue(QStringLiteral("global_stress"));
        ++readerRounds;
        if (i >= 4 * kIterations) // the writer is far behind; enough overlap was had
            break;
    }
    writer.join();
    box.onWriteItemsTimer();
    global.writePendingItems();

    EXPECT_GE(readerRounds, kIterations);
    EXPECT_EQ(global.intValue(QStringLiteral("global_stress")), (kIterations - 1) / 64 * 64);
    EXPECT_EQ(global.readGlobalIniValue(QStringLiteral("global_stress")),
              QString::number((kIterations - 1) / 64 * 64));
    // Counted after the last reset, which ends iteration 95000.
    EXPECT_EQ(box.runInt(QStringLiteral("ExceptionNum")), kIterations - 95001);
    EXPECT_TRUE(traces.linesWithSecrets().isEmpty()) << qPrintable(traces.linesWithSecrets().value(0));
    EXPECT_GT(traces.lineCount(), kIterations);
}
