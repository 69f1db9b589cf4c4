#include "core/configuration.h"
#include "core/programexit.h"
#include "core/properties.h"
#include "core/savefailures.h"
#include "platform/inifilecheck.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/protectedfolder.h"
#include "support/scopedenv.h"
#include "support/tempdataroot.h"
#include "tracecapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

void writeIni(const QString &path, const QString &group, const QString &key, const QVariant &value)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(group + QLatin1Char('/') + key, value);
}

QString readIni(const QString &path, const QString &group, const QString &key)
{
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(group + QLatin1Char('/') + key).toString();
}

// What a new process reads from the file: Qt in this one may answer from what it read before.
QString valueOnDisk(const QString &path, const QString &key)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    QFile::copy(path, copy);
    return QSettings(copy, QSettings::IniFormat).value(key).toString();
}

QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

// Restores the default locale a test changed.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// The two ways a save reaches the file, each setting GLOBAL/global_tabs to 3: the queued changes
// and a single key written at once. True when the save was written.
const std::function<bool(Configuration &)> kSaves[] = {
    [](Configuration &configuration) {
        configuration.setValue(QStringLiteral("global_tabs"), 3);
        configuration.writePendingItems();
        return configuration.pendingItems().isEmpty();
    },
    [](Configuration &configuration) {
        return configuration.writeGlobalIniValue(QStringLiteral("global_tabs"), QStringLiteral("3"));
    },
};
// A sound settings file longer than the lock file Qt writes beside a file it saves, so that the
// saves' own lengths count.
QByteArray longerThanALockFile()
{
    QByteArray text = "[GLOBAL]\n_globalLocale=en\n\n[SHARE_0]\n";
    for (int n = 0; n < 20; ++n)
        text += "Key" + QByteArray::number(n) + "=1\n";
    return text;
}
} // namespace

class ConfigurationTest : public SecretSafeTest
{
protected:
    TempDataRoot m_root;
    Configuration m_configuration;
};

TEST(ConfigurationRegistry, HoldsTheRegisteredItemsInKeyOrder)
{
    const Configuration configuration;
    const QStringList keys = configuration.keysOfScope(-1);
    ASSERT_EQ(keys.size(), 120);
    EXPECT_EQ(keys.first(), QStringLiteral("AcctChangeMode"));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

    struct ScopeCount
    {
        SettingScope scope;
        int count;
    } scopes[] = {{SettingScope::Global, 3},
                  {SettingScope::Game, 25},
                  {SettingScope::Share, 35},
                  {SettingScope::Acct, 57}};
    for (const ScopeCount &s : scopes) {
        const QStringList ofScope = configuration.keysOfScope(s.scope);
        EXPECT_EQ(ofScope.size(), s.count) << int(s.scope);
        EXPECT_TRUE(std::is_sorted(ofScope.begin(), ofScope.end()));
        for (const QString &key : ofScope)
            EXPECT_EQ(configuration.itemScope(key), s.scope) << qPrintable(key);
    }
    EXPECT_TRUE(configuration.keysOfScope(7).isEmpty());

    // Every default has the type its kind reads as, so its text is "true", "20" or the text.
    QMap<SettingKind, int> kinds;
    for (const QString &key : keys) {
        const SettingItem item = configuration.item(key);
        EXPECT_EQ(item.key(), key);
        EXPECT_EQ(item.acctIndex(), -1);
        ++kinds[item.kind()];
        const int type = item.value().userType();
        switch (item.kind()) {
        case SettingKind::Check:
            EXPECT_EQ(type, int(QMetaType::Bool)) << qPrintable(key);
            break;
        case SettingKind::Spin:
        case SettingKind::Combo:
            EXPECT_EQ(type, int(QMetaType::Int)) << qPrintable(key);
            break;
        case SettingKind::Text:
            EXPECT_EQ(type, int(QMetaType::QString)) << qPrintable(key);
            break;
        default:
            ADD_FAILURE() << "no kind: " << qPrintable(key);
        }
    }
    EXPECT_EQ(kinds.value(SettingKind::Check), 52);
    EXPECT_EQ(kinds.value(SettingKind::Spin), 37);
    EXPECT_EQ(kinds.value(SettingKind::Combo), 14);
    EXPECT_EQ(kinds.value(SettingKind::Text), 17);
}

TEST(ConfigurationRegistry, DefaultsKindsAndScopesFromTheTables)
{
    const Configuration configuration;
    struct Case
    {
        const char *key;
        SettingKind kind;
        SettingScope scope;
        QVariant defaultValue;
    } cases[] = {
        {"WaitGameResponseTimeout", SettingKind::Spin, SettingScope::Game, 20},
        {"FacilityOrdsCastle", SettingKind::Text, SettingScope::Acct, text("0,0_242,191_0")},
        {"FacilityOrdsWall", SettingKind::Text, SettingScope::Acct, text("1,1_303,228_0")},
        {"FacilityOrdsWarehouse", SettingKind::Text, SettingScope::Acct, text("0,0_412,151")},
        {"ControlMaxTroopNum", SettingKind::Spin, SettingScope::Acct, 100000},
        {"ForceCheckWindows7Theme", SettingKind::Check, SettingScope::Global, true},
        {"BSSizeMode", SettingKind::Combo, SettingScope::Global, 0},
        {"GameAccts", SettingKind::Text, SettingScope::Game, text("")},
        {"TotalVliadAcctNum", SettingKind::Spin, SettingScope::Game, 1},
        {"MAX_LAST_LIGHT_RESTART_GAME_TICK", SettingKind::Spin, SettingScope::Game, 3},
        {"AutoSign", SettingKind::Check, SettingScope::Share, true},
        {"TransportResourceTragetPosY", SettingKind::Spin, SettingScope::Share, 0},
        {"AutoUpgradeFacilityMinFoodNum", SettingKind::Spin, SettingScope::Acct, 500},
        {"GameClientType", SettingKind::Combo, SettingScope::Acct, 0},
    };
    for (const Case &c : cases) {
        const QString key = text(c.key);
        EXPECT_TRUE(configuration.contains(key)) << c.key;
        EXPECT_EQ(configuration.itemKind(key), c.kind) << c.key;
        EXPECT_EQ(configuration.itemScope(key), c.scope) << c.key;
        EXPECT_EQ(configuration.defaultValue(key), c.defaultValue) << c.key;
    }
}

TEST(ConfigurationRegistry, UnregisteredKeysAndTypedDefaultReaders)
{
    const Configuration configuration;
    const QString unknown = QStringLiteral("ClickDesktopGameIconToStartGame");
    EXPECT_FALSE(configuration.contains(unknown));
    EXPECT_TRUE(configuration.item(unknown).isEmpty());
    EXPECT_EQ(configuration.itemKind(unknown), SettingKind::Invalid);
    EXPECT_EQ(configuration.itemScope(unknown), SettingScope::Invalid);
    EXPECT_EQ(configuration.defaultValue(unknown), QVariant(0));
    EXPECT_EQ(configuration.keysOfScope(-1).size(), 120); // lookups never register anything

    struct Case
    {
        const char *key;
        bool asBool;
        int asInt;
        const char *asText;
    } cases[] = {
        {"AutoSign", true, 0, ""},
        {"ControlMaxTroopNum", false, 100000, ""},
        {"AcctChangeMode", false, 0, ""},
        {"FacilityOrdsWall", false, 0, "1,1_303,228_0"},
        {"ClickDesktopGameIconToStartGame", false, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(configuration.defaultBool(text(c.key)), c.asBool) << c.key;
        EXPECT_EQ(configuration.defaultInt(text(c.key)), c.asInt) << c.key;
        EXPECT_EQ(configuration.defaultText(text(c.key)), text(c.asText)) << c.key;
    }
}

TEST(ConfigurationFiles, PathsLieUnderTheDataRoot)
{
    TempDataRoot root;
    const QString deeper = root.path(QStringLiteral("not/yet/there"));
    qputenv("CORVID_DATA_ROOT", deeper.toLocal8Bit());
    const Configuration configuration;
    EXPECT_EQ(configuration.dataRoot(), deeper + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(deeper).isDir());
    EXPECT_EQ(configuration.iniPath(), deeper + QStringLiteral("/Corvid/cfg.ini"));
    EXPECT_EQ(configuration.assetDir(), deeper + QStringLiteral("/Corvid/asset/"));
    EXPECT_EQ(configuration.pluginDir(), deeper + QStringLiteral("/Corvid/plugin/"));
    EXPECT_FALSE(QFileInfo::exists(configuration.assetDir()));
    EXPECT_FALSE(QFileInfo::exists(configuration.iniPath()));
}

TEST_F(ConfigurationTest, OnlyApplicationWideKeysHaveValues)
{
    // No file: the defaults.
    EXPECT_EQ(m_configuration.intValue(QStringLiteral("BSSizeMode")), 0);
    EXPECT_TRUE(m_configuration.boolValue(QStringLiteral("ForceCheckWindows7Theme")));
    EXPECT_EQ(m_configuration.intValue(QStringLiteral("global_neverSet")), 0);

    // A key of another scope has no application-wide value, whatever the file holds.
    writeIni(m_configuration.iniPath(), QStringLiteral("GAME_0"), QStringLiteral("WaitGameResponseTimeout"),
             33);
    writeIni(m_configuration.iniPath(), QStringLiteral("GLOBAL"), QStringLiteral("WaitGameResponseTimeout"),
             34);
    m_configuration.readGlobal();
    EXPECT_TRUE(m_configuration.value(QStringLiteral("WaitGameResponseTimeout")).isNull());
    EXPECT_EQ(m_configuration.intValue(QStringLiteral("WaitGameResponseTimeout")), 0);

    m_configuration.setValue(QStringLiteral("AutoSign"), false);
    m_configuration.setValue(QStringLiteral("UnregisteredKey"), 9);
    EXPECT_TRUE(m_configuration.value(QStringLiteral("AutoSign")).isNull());
    EXPECT_TRUE(m_configuration.value(QStringLiteral("UnregisteredKey")).isNull());
    EXPECT_TRUE(m_configuration.pendingItems().isEmpty());

    m_configuration.setValue(QStringLiteral("global_count"), 3);
    EXPECT_EQ(m_configuration.intValue(QStringLiteral("global_count")), 3);
    EXPECT_EQ(m_configuration.pendingItems().size(), 1);
}

TEST_F(ConfigurationTest, FlushWritesTheQueueInOrderIntoGlobal)
{
    m_configuration.setValue(QStringLiteral("global_speed"), 1);
    m_configuration.setValue(QStringLiteral("BSSizeMode"), 2);
    m_configuration.setValue(QStringLiteral("global_speed"), 2);
    const QList<SettingItem> pending = m_configuration.pendingItems();
    ASSERT_EQ(pending.size(), 3);
    EXPECT_EQ(pending.at(0).kind(), SettingKind::Invalid);
    EXPECT_EQ(pending.at(1).kind(), SettingKind::Combo);
    for (const SettingItem &item : pending)
        EXPECT_EQ(item.scope(), SettingScope::Global);
    EXPECT_FALSE(QFileInfo::exists(m_configuration.iniPath())); // nothing on disk before the flush

    m_configuration.writePendingItems();
    EXPECT_TRUE(m_configuration.pendingItems().isEmpty());
    EXPECT_EQ(readIni(m_configuration.iniPath(), QStringLiteral("GLOBAL"), QStringLiteral("global_speed")),
              QStringLiteral("2"));
    EXPECT_EQ(readIni(m_configuration.iniPath(), QStringLiteral("GLOBAL"), QStringLiteral("BSSizeMode")),
              QStringLiteral("2"));
    EXPECT_EQ(QFile::permissions(m_configuration.iniPath()), ownerOnly());

    Configuration fresh;
    EXPECT_EQ(fresh.intValue(QStringLiteral("BSSizeMode")), 0);
    fresh.readGlobal();
    EXPECT_EQ(fresh.intValue(QStringLiteral("BSSizeMode")), 2);
    EXPECT_EQ(fresh.intValue(QStringLiteral("global_speed")), 2);
}

TEST_F(ConfigurationTest, ReadGlobalLoadsTheWholeGroupAsText)
{
    const QString ini = m_configuration.iniPath();
    writeIni(ini, QStringLiteral("GLOBAL"), QStringLiteral("FirstRun"), QStringLiteral("false"));
    writeIni(ini, QStringLiteral("GLOBAL"), QStringLiteral("ForceCheckWindows7Theme"),
             QStringLiteral("false"));
    writeIni(ini, QStringLiteral("GLOBAL"), QStringLiteral("global_tabs"), QStringLiteral("5"));
    writeIni(ini, QStringLiteral("SHARE_0"), QStringLiteral("BSSizeMode"), QStringLiteral("2"));

    m_configuration.readGlobal();
    EXPECT_FALSE(m_configuration.boolValue(QStringLiteral("ForceCheckWindows7Theme")));
    EXPECT_EQ(m_configuration.value(QStringLiteral("global_tabs")), QVariant(QStringLiteral("5")));
    EXPECT_EQ(m_configuration.intValue(QStringLiteral("global_tabs")), 5);
    EXPECT_EQ(m_configuration.intValue(QStringLiteral("BSSizeMode")), 0);
    // Neither registered nor "global_": loaded, but no application-wide value; read directly.
    EXPECT_EQ(m_configuration.stringValue(QStringLiteral("FirstRun")), QString());
    EXPECT_EQ(m_configuration.readGlobalIniValue(QStringLiteral("FirstRun")), QStringLiteral("false"));
    EXPECT_TRUE(m_traces.anyLineContains(QStringLiteral("read Global  global_tabs => 5")));
}

TEST_F(ConfigurationTest, DirectReadsAndWritesAreOnDiskAtOnceAndOwnerOnly)
{
    EXPECT_EQ(m_configuration.readIniValueIn(QStringLiteral("GAME_1"), QStringLiteral("EmulatorType")),
              QString());
    EXPECT_TRUE(m_configuration.writeIniValueIn(QStringLiteral("GAME_1"), QStringLiteral("EmulatorType"),
                                                QStringLiteral("Nox_3_1")));
    EXPECT_EQ(readIni(m_configuration.iniPath(), QStringLiteral("GAME_1"), QStringLiteral("EmulatorType")),
              QStringLiteral("Nox_3_1"));
    EXPECT_EQ(QFile::permissions(m_configuration.iniPath()), ownerOnly());

    // A file left readable by others is closed to them by the next write.
    QFile::setPermissions(m_configuration.iniPath(),
                          ownerOnly() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(m_configuration.writeGlobalIniValue(QStringLiteral("FirstRun"), QStringLiteral("false")));
    EXPECT_EQ(m_configuration.readGlobalIniValue(QStringLiteral("FirstRun")), QStringLiteral("false"));
    EXPECT_EQ(m_configuration.readIniValueIn(QStringLiteral("GAME_1"), QStringLiteral("EmulatorType")),
              QStringLiteral("Nox_3_1"));
    EXPECT_EQ(QFile::permissions(m_configuration.iniPath()), ownerOnly());
}

TEST_F(ConfigurationTest, InterfaceLanguage)
{
    struct Case
    {
        const char *systemLocale;
        const char *stored; // nullptr: the key is absent
        const char *language;
    } cases[] = {
        {"zh_TW", nullptr, "zh"}, {"zh_CN", nullptr, "zh"}, {"en_US", nullptr, "en"},
        {"de_DE", nullptr, "en"}, {"en_US", "EN", "zh"},    {"en_US", "en", "en"},
        {"zh_CN", "en", "en"},    {"en_US", "fr", "zh"},
    };
    for (const Case &c : cases) {
        ScopedDefaultLocale locale{QLocale(text(c.systemLocale))};
        QFile::remove(m_configuration.iniPath());
        if (c.stored) {
            ASSERT_TRUE(m_configuration.setUiLocale(text(c.stored)));
        }
        EXPECT_EQ(m_configuration.uiLocale(), text(c.language))
            << c.systemLocale << " " << (c.stored ? c.stored : "(absent)");
    }
}

TEST(ConfigurationTrace, AccountPasswordsAreMasked)
{
    struct Case
    {
        const char *key, *value, *trace;
    } cases[] = {
        {"GameAccts", "knight|s3cret||queen|0ther", "knight|***||queen|***"},
        {"GameAccts", "solo|pw|extra", "solo|***"},
        {"GameAccts", "a|1|||b|2", "a|***|||***"},
        {"GameAccts", "nameonly", "nameonly"},
        {"gameaccts", "x|y", "x|***"},
        {"FacilityOrdsWall", "1|2", "1|2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Configuration::traceText(text(c.key), text(c.value)), text(c.trace)) << c.value;
}

TEST_F(ConfigurationTest, TracesOfTheGlobalGroupHideAccountPasswords)
{
    m_traces.watchSecret(QStringLiteral("Pw-Global-77"));
    writeIni(m_configuration.iniPath(), QStringLiteral("GLOBAL"), QStringLiteral("GameAccts"),
             QStringLiteral("knight|Pw-Global-77"));
    m_configuration.readGlobal();
    EXPECT_TRUE(m_traces.anyLineContains(QStringLiteral("knight|***")));
}

TEST(ConfigurationExit, QueuedGlobalValuesAreWrittenOnTheWayOut)
{
    TempDataRoot root;
    EXPECT_EXIT(
        {
            Configuration::instance().setValue(QStringLiteral("global_leftAtExit"), 7);
            ProgramExit::exitNow(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readIni(root.dataRoot() + QStringLiteral("Corvid/cfg.ini"), QStringLiteral("GLOBAL"),
                      QStringLiteral("global_leftAtExit")),
              QStringLiteral("7"));
}

// The final write may fail when no box can show any more (a signal, a lost display): the changes
// it loses leave a note that the next start takes, once. The note is made on a disk that has no
// room left, and in the data root when the program's folder takes no new file; a final write that
// writes everything leaves none.
TEST(ConfigurationExit, ChangesTheFinalWriteLosesLeaveANoteForTheNextStart)
{
    enum Cut { NoCut, FolderInPlace, DiskFull, FolderLocked };
    const struct
    {
        const char *name;
        Cut cut;
        bool box; // the change is a box's (else the whole program's)
    } rows[] = {
        {"nothing in the way", NoCut, true},
        {"a folder where the file belongs, a box's change", FolderInPlace, true},
        {"a folder where the file belongs, a global change", FolderInPlace, false},
        {"a full disk", DiskFull, true},
        {"the program's folder takes no new file", FolderLocked, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TempDataRoot root;
        const QString iniPath = root.dataRoot() + QStringLiteral("Corvid/cfg.ini");
        writeIni(iniPath, QStringLiteral("GLOBAL"), QStringLiteral("global_before"), 1);
        if (row.cut == FolderInPlace) {
            ASSERT_TRUE(QFile::remove(iniPath));
            ASSERT_TRUE(QDir().mkpath(iniPath));
        }
        std::unique_ptr<ProtectedFolder> locked;
        if (row.cut == FolderLocked) {
            locked = std::make_unique<ProtectedFolder>(QFileInfo(iniPath).absolutePath());
            // The last row: the rows before it are checked already.
            if (!locked->isProtected())
                GTEST_SKIP() << "the program's folder cannot be protected here";
        }
        EXPECT_EXIT(
            {
                std::unique_ptr<FileSizeLimit> full;
                if (row.cut == DiskFull)
                    full = std::make_unique<FileSizeLimit>(QFileInfo(iniPath).size());
                Properties box(1);
                if (row.box)
                    box.setValue(QStringLiteral("AutoSign"), false, true);
                else
                    Configuration::instance().setValue(QStringLiteral("global_leftAtExit"), 7);
                ProgramExit::exitNow(0);
            },
            ::testing::ExitedWithCode(0), "");
        locked.reset();
        const bool lost = row.cut != NoCut;
        const Configuration nextStart;
        EXPECT_EQ(nextStart.takeLostChangesNote(), lost);
        EXPECT_FALSE(nextStart.takeLostChangesNote());
        if (!lost)
            EXPECT_EQ(valueOnDisk(iniPath, QStringLiteral("SHARE_1/AutoSign")), QStringLiteral("false"));
    }
}

TEST(Configuration, ASettingsFileThatCannotBeReadIsKeptAsideBeforeAnythingIsWritten)
{
    const QByteArray plain = "[GLOBAL]\r\n_globalLocale=en\r\n";
    QByteArray utf16le("\xff\xfe", 2);
    QByteArray utf16be("\xfe\xff", 2);
    QByteArray utf16NoMark;
    for (const char c : plain) {
        utf16le += QByteArray(1, c) + QByteArray(1, '\0');
        utf16be += QByteArray(1, '\0') + QByteArray(1, c);
        utf16NoMark += QByteArray(1, c) + QByteArray(1, '\0');
    }
    struct Row
    {
        const char *name;
        QByteArray text;
        QString reason;   // empty: the file is read as it is
        QString key = {}; // the key a save would make unreadable, as Qt reads it
    };
    const QString kUnsaveable = QStringLiteral("a key that a save would make unreadable");
    const std::vector<Row> rows = {
        {"plain", plain, {}},
        {"UTF-8 byte order mark", QByteArray("\xef\xbb\xbf") + plain, {}},
        // An account name in GBK: read as UTF-8, as the mark says, it would be lost.
        {"UTF-8 byte order mark before text that is not UTF-8",
         QByteArray("\xef\xbb\xbf") + plain + "[GAME_0]\r\nGameAccts=\xd5\xc5\xc8\xfd|pw\r\n",
         "text that is not UTF-8 after a UTF-8 byte order mark"},
        {"UTF-16 little-endian", utf16le, "UTF-16 text"},
        {"UTF-16 big-endian", utf16be, "UTF-16 text"},
        {"UTF-16 without a mark", utf16NoMark, "NUL bytes"},
        {"a NUL inside", QByteArray("[GLOBAL]\r\n_globalLocale=en\0\r\n", 27), "NUL bytes"},
        {"an open group", "[GLOBAL\r\n_globalLocale=\"en\r\n", "a format error"},
        // Qt finds these only when it reads their group, which may be long after the start.
        {"a \"#\" comment", "[GLOBAL]\r\n_globalLocale=en\r\n# typed by hand\r\n", "a format error"},
        {"a line without \"=\" in a later group", "[GLOBAL]\r\n_globalLocale=en\r\n[SHARE_0]\r\nAutoSign\r\n",
         "a format error"},
        // Keys Qt reads but saves as lines it cannot read again ("a/" in a group becomes "a\").
        {"a key ending in \"/\"", plain + "a/=1\r\n", kUnsaveable, "GLOBAL/a/"},
        {"a key of one \"/\"", plain + "/=1\r\n", kUnsaveable, "GLOBAL//"},
        {"a key ending in an escaped \"/\"", plain + "a%2F=1\r\n", kUnsaveable, "GLOBAL/a/"},
        {"a key ending in \"//\" before any group", "a//=1\r\n" + plain, kUnsaveable, "a//"},
        {"a key of \"//\" before any group", "//=1\r\n" + plain, kUnsaveable, "//"},
        {"a key ending in \"\\/\" before any group", "a\\/=1\r\n" + plain, kUnsaveable, "a//"},
        // Saved readably once, but read back as another key, which the next save spoils.
        {"a key of slashes before any group and a line of \"=\"", "/////=1\r\n==\r\n" + plain, kUnsaveable,
         "/////"},
        // A key Qt reads under a name it cannot look up, and saves under another.
        {"a key in a group without a name", plain + "[]\r\na=1\r\n", kUnsaveable, "/a"},
        // Saved in a form Qt reads again.
        {"a key ending in \"/\" before any group", "a/=1\r\n" + plain, {}},
        {"a key starting with \"/\"", plain + "/a=1\r\n", {}},
        {"a key ending in \"//\"", plain + "a//=1\r\n", {}},
        // Keys the check itself might have used.
        {"a group named after the check", plain + "[IniFileCheck]\r\nsaved=\r\n", {}},
        {"groups named after the check and its next name",
         plain + "[IniFileCheck]\r\nsaved=\r\n[IniFileCheck~]\r\nsaved=\r\n",
         {}},
    };
    // The check tries a save beside the file, where the program's saves go: a temp folder that
    // cannot take it (here a file, which no one can write into) must not let a file through.
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    for (const QByteArray &tempFolder : {QDir::tempPath().toLocal8Bit(), notAFolder.fileName().toLocal8Bit()})
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(tempFolder.constData());
            TempDataRoot root;
            const ScopedEnv temp("TMPDIR", tempFolder);
            Configuration &configuration = Configuration::instance();
            const QString path = configuration.iniPath();
            QDir().mkpath(QFileInfo(path).absolutePath());
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(row.text);
                file.setPermissions(file.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
            }
            const Configuration::SetAside aside = configuration.setAsideUnreadableIni();
            EXPECT_EQ(aside.reason, row.reason);
            EXPECT_EQ(aside.key, row.key);
            if (row.reason.isEmpty()) {
                EXPECT_TRUE(aside.path.isEmpty());
                EXPECT_EQ(configuration.readGlobalIniValue(QStringLiteral("_globalLocale")), "en");
                continue;
            }
            EXPECT_EQ(aside.path, path + ".damaged");
            QFile kept(aside.path);
            EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), row.text);
            EXPECT_EQ(kept.permissions(), ownerOnly()); // it holds the passwords as the file did
            EXPECT_FALSE(
                QFileInfo::exists(path)); // defaults from here on, and a clean file at the first write
            // A second damaged file does not replace the first one's copy.
            QFile again(path);
            ASSERT_TRUE(again.open(QIODevice::WriteOnly));
            again.write(row.text);
            again.close();
            EXPECT_EQ(configuration.setAsideUnreadableIni().path, path + ".damaged.1");
        }
}

// Editors on the user's system may save "cfg.ini" with a byte order mark first. The start reads it
// as UTF-8 and keeps it in Qt's own form, so that a hand-typed account name reads the same at every
// later start, and the next save is no failure.
TEST_F(ConfigurationTest, ASettingsFileWithAByteOrderMarkKeepsItsHandTypedNames)
{
    const QString account = QStringLiteral("\u5f20\u4e09|pw");
    QByteArray text = "\xef\xbb\xbf[GAME_0]\r\nGameAccts=" + account.toUtf8() + "\r\n";
    // As many keys as a real file, in many groups: Qt reads a group only when it is first asked for.
    for (int box = 0; box < 8; ++box) {
        text += "[SHARE_" + QByteArray::number(box) + "]\r\n";
        for (int key = 0; key < 48; ++key)
            text += "Key" + QByteArray::number(key) + '=' + QByteArray::number(box) + "\r\n";
    }
    const QString path = m_configuration.iniPath();
    writeBytes(path, text);

    EXPECT_TRUE(m_configuration.setAsideUnreadableIni().path.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
    SaveFailures::instance().clear();
    QSignalSpy told(&SaveFailures::instance(), &SaveFailures::failed);
    m_configuration.setValue(QStringLiteral("global_tabs"), 3);
    m_configuration.writePendingItems();
    EXPECT_TRUE(m_configuration.pendingItems().isEmpty());
    EXPECT_TRUE(told.isEmpty());

    EXPECT_EQ(valueOnDisk(path, "GAME_0/GameAccts"), account);
    EXPECT_EQ(valueOnDisk(path, "SHARE_7/Key47"), "7");
    EXPECT_EQ(valueOnDisk(path, "GLOBAL/global_tabs"), "3");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().startsWith("\xef\xbb\xbf"));
    EXPECT_EQ(written.permissions(), ownerOnly());
}

// A file changed by hand while the program runs is read as well as Qt can; a save that was
// written is no failure, whatever Qt met while reading.
// Boxes save on threads of their own: a save on one thread keeps what another saved meanwhile.
TEST_F(ConfigurationTest, SavesOnTwoThreadsKeepEachOthersKeys)
{
    constexpr int kSaves = 40;
    const auto saveAll = [this](const QString &group) {
        for (int n = 0; n < kSaves; ++n)
            m_configuration.writeIniValueIn(group, QStringLiteral("key%1").arg(n), QString::number(n));
    };
    std::thread first(saveAll, QStringLiteral("SHARE_1"));
    std::thread second(saveAll, QStringLiteral("SHARE_2"));
    first.join();
    second.join();
    for (const char *group : {"SHARE_1", "SHARE_2"}) {
        for (int n = 0; n < kSaves; ++n)
            EXPECT_EQ(valueOnDisk(m_configuration.iniPath(), QStringLiteral("%1/key%2").arg(group).arg(n)),
                      QString::number(n))
                << group << n;
    }
}

// A full disk can cut a save at any point of its new text, also right after a line: the cut text
// then reads as a whole file with fewer keys. Wherever the room ends before the whole text, the
// file stays as it was and the changes stay queued; with room the save is whole.
TEST_F(ConfigurationTest, ASaveTheDiskCutsAtAnyLineEndLeavesTheFileAsItWas)
{
    const QString path = m_configuration.iniPath();
    const QByteArray before = "[GLOBAL]\nglobal_m=kept\n\n[SHARE_1]\nAutoSign=false\n";
    const auto queueChanges = [this] {
        for (const char *key : {"global_a", "global_b", "global_c", "global_x", "global_y", "global_z"})
            m_configuration.setValue(QString::fromLatin1(key), QStringLiteral("changed"));
    };
    writeBytes(path, before);
    queueChanges();
    m_configuration.writePendingItems();
    const QByteArray whole = bytesOf(path);
    ASSERT_EQ(valueOnDisk(path, QStringLiteral("GLOBAL/global_z")), QStringLiteral("changed"));
    ASSERT_EQ(valueOnDisk(path, QStringLiteral("SHARE_1/AutoSign")), QStringLiteral("false"));

    writeBytes(path, before);
    queueChanges();
    for (int end = whole.indexOf('\n'); end >= 0 && end + 1 < whole.size();
         end = whole.indexOf('\n', end + 1)) {
        SCOPED_TRACE(whole.left(end + 1).toStdString());
        {
            const FileSizeLimit fullDisk(rlim_t(end) + 1);
            m_configuration.writePendingItems();
        }
        EXPECT_EQ(m_configuration.pendingItems().size(), 6);
        EXPECT_EQ(bytesOf(path).toStdString(), before.toStdString());
    }
    m_configuration.writePendingItems();
    EXPECT_TRUE(m_configuration.pendingItems().isEmpty());
    EXPECT_EQ(bytesOf(path), whole);
}

TEST(Configuration, ASaveIsJudgedByTheWriteNotByWhatWasRead)
{
    const struct
    {
        const char *name;
        QByteArray text;
    } rows[] = {
        {"a \"#\" line", "[GLOBAL]\r\n# typed by hand\r\n_globalLocale=en\r\n"},
        {"a byte order mark", "\xef\xbb\xbf[GLOBAL]\r\n_globalLocale=en\r\n"},
    };
    for (const auto &row : rows) {
        for (const auto &save : kSaves) {
            SCOPED_TRACE(row.name);
            TempDataRoot root;
            Configuration configuration;
            const QString path = configuration.iniPath();
            writeBytes(path, row.text);
            SaveFailures::instance().clear();
            QSignalSpy told(&SaveFailures::instance(), &SaveFailures::failed);

            EXPECT_TRUE(save(configuration));
            EXPECT_TRUE(told.isEmpty());
            EXPECT_EQ(valueOnDisk(path, "GLOBAL/global_tabs"), "3");
            EXPECT_EQ(valueOnDisk(path, "GLOBAL/_globalLocale"), "en");
        }
    }
}

// With no room beside the file for its trial copy the start lets the file through unjudged; the
// first save that has room judges it before replacing it, however many saves before it had no room
// to judge it. A damaged file is set aside as the start would have done, the window is told and
// the save begins the file anew; a sound file is saved without a word, and a file is judged once.
TEST(Configuration, AFileTheStartCouldNotJudgeIsJudgedBeforeTheFirstSaveReplacesIt)
{
    const QByteArray plain = "[GLOBAL]\r\n_globalLocale=en\r\n";
    const struct
    {
        const char *name;
        QByteArray text;
        QString reason; // empty: the file is sound
        QString key = {};
    } rows[] = {
        {"sound", plain, {}},
        {"a line without \"=\"", plain + "[SHARE_0]\r\nAutoSign\r\nTabs=2\r\n", "a format error"},
        {"a \"#\" comment", plain + "# typed by hand\r\n", "a format error"},
        {"a key ending in \"/\"", plain + "a/=1\r\n", "a key that a save would make unreadable", "GLOBAL/a/"},
    };
    for (const auto &row : rows)
        for (const auto &save : kSaves)
            for (const int refused : {0, 1}) {
                SCOPED_TRACE(row.name);
                SCOPED_TRACE(refused ? "a save refused first" : "the first save");
                TempDataRoot root;
                Configuration configuration;
                const QString path = configuration.iniPath();
                writeBytes(path, row.text);
                {
                    const FileSizeLimit noRoom(0);
                    EXPECT_TRUE(configuration.setAsideUnreadableIni().path.isEmpty());
                    for (int n = 0; n < refused; ++n)
                        EXPECT_FALSE(save(configuration));
                }
                ASSERT_EQ(bytesOf(path), row.text);
                SaveFailures::instance().clear();
                QSignalSpy failed(&SaveFailures::instance(), &SaveFailures::failed);
                QSignalSpy keptAside(&SaveFailures::instance(), &SaveFailures::keptAside);

                EXPECT_TRUE(save(configuration));
                EXPECT_TRUE(failed.isEmpty());
                EXPECT_EQ(valueOnDisk(path, "GLOBAL/global_tabs"), "3");
                EXPECT_EQ(QFile::permissions(path), ownerOnly());
                const QString aside = path + QStringLiteral(".damaged");
                if (row.reason.isEmpty()) {
                    EXPECT_EQ(valueOnDisk(path, "GLOBAL/_globalLocale"), "en");
                    EXPECT_TRUE(keptAside.isEmpty());
                    EXPECT_FALSE(QFileInfo::exists(aside));
                    continue;
                }
                EXPECT_EQ(valueOnDisk(path, "GLOBAL/_globalLocale"), ""); // begun anew
                ASSERT_EQ(keptAside.size(), 1);
                EXPECT_EQ(keptAside.at(0), (QVariantList{path, aside, row.reason, row.key}));
                EXPECT_EQ(bytesOf(aside), row.text);
                EXPECT_EQ(QFile::permissions(aside), ownerOnly());
                // Judged once: the file is the program's own from here on.
                EXPECT_TRUE(save(configuration));
                EXPECT_EQ(keptAside.size(), 1);
                EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged.1")));
            }
}

// Room for a save but not for the check's trial save (which adds a group of its own, longer than
// the key saved): the file still cannot be judged, and whatever it holds, the save is refused and
// the file stays as it was for the save that can judge it.
TEST(Configuration, ASaveThatCannotJudgeTheUncheckedFileLeavesItAsItWas)
{
    const QByteArray text = longerThanALockFile();
    // How long Qt's own save of the change makes the file.
    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("scratch.ini"));
    writeBytes(scratch, text);
    {
        QSettings ini(scratch, QSettings::IniFormat);
        ini.setValue(QStringLiteral("GLOBAL/global_tabs"), 3);
    }
    const qint64 savedSize = QFileInfo(scratch).size();
    ASSERT_GE(savedSize, text.size());
    for (const auto &save : kSaves) {
        TempDataRoot root;
        Configuration configuration;
        const QString path = configuration.iniPath();
        writeBytes(path, text);
        {
            const FileSizeLimit noRoom(0);
            EXPECT_TRUE(configuration.setAsideUnreadableIni().path.isEmpty());
        }
        {
            const FileSizeLimit roomForTheSaveOnly(savedSize);
            EXPECT_FALSE(save(configuration));
        }
        EXPECT_EQ(bytesOf(path), text);
    }
}

// A file the first save judged is the program's own from then on: a later save needs room for
// itself only, not for the check's trial copies, which add a group of their own.
TEST(Configuration, AFileJudgedBeforeASaveIsNotJudgedAgain)
{
    for (const auto &save : kSaves) {
        TempDataRoot root;
        Configuration configuration;
        const QString path = configuration.iniPath();
        writeBytes(path, longerThanALockFile());
        {
            const FileSizeLimit noRoom(0);
            EXPECT_TRUE(configuration.setAsideUnreadableIni().path.isEmpty());
        }
        ASSERT_TRUE(save(configuration));
        {
            // The value as long as the one saved: the file keeps its length.
            const FileSizeLimit roomForTheSaveOnly(QFileInfo(path).size());
            EXPECT_TRUE(
                configuration.writeGlobalIniValue(QStringLiteral("global_tabs"), QStringLiteral("4")));
        }
        EXPECT_EQ(valueOnDisk(path, "GLOBAL/global_tabs"), "4");
    }
}

// Where the start has room to write a file back without its byte order mark but none to judge it,
// the file keeps its mark and every byte: rewritten unjudged, a damaged file would lose the user's
// bytes with no copy kept. The first save with room judges it, and then drops the mark of a sound
// file or sets a damaged one aside as the start would have done.
TEST(Configuration, AMarkedFileTheStartCouldNotJudgeIsRewrittenOnlyOnceJudged)
{
    const QString account = QStringLiteral("\u5f20\u4e09|pw");
    const QByteArray sound =
        "\xef\xbb\xbf[GAME_0]\r\nGameAccts=" + account.toUtf8() + "\r\n" + longerThanALockFile();
    const struct
    {
        const char *name;
        QByteArray text;
        QString reason; // empty: the file is sound
        QString key;
    } rows[] = {
        {"sound", sound, {}, {}},
        {"a key ending in \"/\"", sound + "[SHARE_1]\r\na/=1\r\n",
         QStringLiteral("a key that a save would make unreadable"), QStringLiteral("SHARE_1/a/")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TempDataRoot root;
        Configuration configuration;
        const QString path = configuration.iniPath();
        writeBytes(path, row.text);
        // Room for the file and its rewrite without the mark, but not for the check's trial save,
        // which adds a group of its own.
        QTemporaryDir dir;
        const QString scratch = dir.filePath(QStringLiteral("scratch.ini"));
        writeBytes(scratch, row.text);
        ASSERT_TRUE(IniFileCheck::dropByteOrderMark(scratch));
        {
            const FileSizeLimit roomForTheRewrite(
                rlim_t(std::max(qint64(row.text.size()), QFileInfo(scratch).size())));
            EXPECT_TRUE(configuration.setAsideUnreadableIni().path.isEmpty());
        }
        EXPECT_EQ(bytesOf(path), row.text);
        SaveFailures::instance().clear();
        QSignalSpy keptAside(&SaveFailures::instance(), &SaveFailures::keptAside);

        EXPECT_TRUE(kSaves[0](configuration));
        EXPECT_EQ(valueOnDisk(path, "GLOBAL/global_tabs"), "3");
        EXPECT_FALSE(bytesOf(path).startsWith("\xef\xbb\xbf"));
        const QString aside = path + QStringLiteral(".damaged");
        if (row.reason.isEmpty()) {
            EXPECT_EQ(valueOnDisk(path, "GAME_0/GameAccts"), account);
            EXPECT_TRUE(keptAside.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(aside));
            continue;
        }
        EXPECT_EQ(bytesOf(aside), row.text);
        ASSERT_EQ(keptAside.size(), 1);
        EXPECT_EQ(keptAside.at(0), (QVariantList{path, aside, row.reason, row.key}));
    }
}
