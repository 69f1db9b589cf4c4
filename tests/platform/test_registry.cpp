#include "platform/inifilecheck.h"
#include "platform/registry.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/protectedfolder.h"
#include "support/tempdataroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kKey = QStringLiteral("SOFTWARE\\BlueStacks");

// What the judgements tell of files they set aside before a save, while it lives.
class KeptAsideReports
{
public:
    KeptAsideReports()
    {
        IniFileCheck::Judgement::setKeptAsideReport(
            [this](const QString &path, const QString &aside, const QString &reason, const QString &key) {
                m_told += line(path, aside, reason, key);
            });
    }
    ~KeptAsideReports() { IniFileCheck::Judgement::setKeptAsideReport({}); }
    KeptAsideReports(const KeptAsideReports &) = delete;
    KeptAsideReports &operator=(const KeptAsideReports &) = delete;
    // What was told, a line a file.
    std::string told() const { return m_told; }
    static std::string line(const QString &path, const QString &aside, const QString &reason,
                            const QString &key)
    {
        return QStringList{path, aside, reason, key}.join(QStringLiteral(" | ")).toStdString() + '\n';
    }

private:
    std::string m_told;
};
} // namespace

TEST(Registry, WritesAndReadsValuesByExactName)
{
    TempDataRoot root;
    EXPECT_FALSE(Registry::readValue(kRoot, kKey, QStringLiteral("Version")).isValid());
    ASSERT_TRUE(Registry::writeValue(kRoot, kKey, QStringLiteral("Version"), QStringLiteral("0.9.26.5")));
    ASSERT_TRUE(
        Registry::writeValue(kRoot, kKey, QStringLiteral("DataDir"), QStringLiteral("C:\\BS\\Data\\")));

    EXPECT_EQ(Registry::readValue(kRoot, kKey, QStringLiteral("Version")).toString(),
              QStringLiteral("0.9.26.5"));
    EXPECT_EQ(Registry::readValue(kRoot, kKey, QStringLiteral("DataDir")).toString(),
              QStringLiteral("C:\\BS\\Data\\"));
    // Names differing only in case, other roots and other keys are other values.
    EXPECT_FALSE(Registry::readValue(kRoot, kKey, QStringLiteral("version")).isValid());
    EXPECT_FALSE(
        Registry::readValue(QStringLiteral("HKEY_CURRENT_USER"), kKey, QStringLiteral("Version")).isValid());
    EXPECT_FALSE(
        Registry::readValue(kRoot, kKey + QStringLiteral("\\Guests"), QStringLiteral("Version")).isValid());
    EXPECT_EQ(Registry::valueNames(kRoot, kKey).size(), 2);
}

TEST(Registry, NestedKeysAndRemoval)
{
    TempDataRoot root;
    const QString nested = QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1");
    ASSERT_TRUE(
        Registry::writeValue(kRoot, nested, QStringLiteral("Path"), QStringLiteral("D:\\x.sparsefs")));
    EXPECT_EQ(Registry::readValue(kRoot, nested, QStringLiteral("Path")).toString(),
              QStringLiteral("D:\\x.sparsefs"));
    EXPECT_TRUE(Registry::removeValue(kRoot, nested, QStringLiteral("Path")));
    EXPECT_FALSE(Registry::removeValue(kRoot, nested, QStringLiteral("Path")));
    EXPECT_FALSE(Registry::readValue(kRoot, nested, QStringLiteral("Path")).isValid());
}

// A write the store cannot keep leaves every value as the file holds it, for this process too.
TEST(Registry, AFailedWriteLeavesTheStoredValues)
{
    TempDataRoot root;
    ASSERT_TRUE(Registry::writeValue(kRoot, kKey, QStringLiteral("DataDir"), QStringLiteral("own data")));
    ProtectedFolder locked(QFileInfo(Registry::storePath()).absolutePath());
    if (!locked.isProtected())
        GTEST_SKIP() << "the registry's folder cannot be protected here";
    EXPECT_FALSE(Registry::writeValue(kRoot, kKey, QStringLiteral("DataDir"), QStringLiteral("other data")));
    EXPECT_FALSE(Registry::writeValue(kRoot, kKey, QStringLiteral("Version"), QStringLiteral("1")));
    EXPECT_EQ(Registry::readValue(kRoot, kKey, QStringLiteral("DataDir")).toString(),
              QStringLiteral("own data"));
    EXPECT_FALSE(Registry::readValue(kRoot, kKey, QStringLiteral("Version")).isValid());
}

TEST(Registry, StoreIsReadableByOwnerOnly)
{
    TempDataRoot root;
    ASSERT_TRUE(Registry::writeValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software\\X"),
                                     QStringLiteral("Secret"), QStringLiteral("pw")));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Registry::storePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Registry, StoreLiesInTheProgramsFolderNotBesideOtherPrograms)
{
    TempDataRoot root;
    // Another program's file of the same name directly in the shared data root.
    const QString foreign = root.dataRoot() + QStringLiteral("registry.ini");
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[theirs]\nkept=1\n");
    }
    ASSERT_TRUE(QFile::setPermissions(foreign, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                   QFile::ReadOther));
    const QFileDevice::Permissions before = QFile::permissions(foreign);

    EXPECT_EQ(Registry::storePath(), root.dataRoot() + QStringLiteral("Corvid/registry.ini"));
    ASSERT_TRUE(Registry::writeValue(kRoot, kKey, QStringLiteral("Version"), QStringLiteral("1")));
    EXPECT_EQ(Registry::readValue(kRoot, kKey, QStringLiteral("Version")).toString(), QStringLiteral("1"));

    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[theirs]\nkept=1\n"));
    EXPECT_EQ(QFile::permissions(foreign), before);
}

TEST(Registry, ADamagedStoreIsKeptAsideAndBuiltAnew)
{
    QByteArray utf16("\xff\xfe", 2);
    for (const char c : QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks]\r\nVersion=1\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // Bytes of no text, with no NUL and no "[" (which Qt would find before it reads a group).
    QByteArray noise;
    for (unsigned seed = 3; noise.size() < 300;) {
        seed = seed * 1103515245u + 12345u;
        const char byte = char((seed >> 16) % 255 + 1);
        noise += byte == '[' ? ']' : byte;
    }
    for (const QByteArray &damaged :
         {utf16, QByteArray("[HKEY_LOCAL_MACHINE\r\nVersion=\"1\r\n"),
          // Qt finds these only when it reads the group.
          QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks]\r\nVersion=1\r\nhand typed\r\n"), noise,
          // Read, but saved as a line Qt cannot read again ("Version\=1").
          QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks]\r\nVersion/=1\r\n"),
          // A name in GBK after a UTF-8 byte order mark: read as UTF-8, it would be lost.
          QByteArray("\xef\xbb\xbf[HKEY_CURRENT_USER%5CSoftware%5CHand]\r\nOwner=\xd5\xc5\xc8\xfd\r\n")}) {
        SCOPED_TRACE(damaged.left(40).toHex().toStdString());
        TempDataRoot root;
        QDir().mkpath(QFileInfo(Registry::storePath()).absolutePath());
        {
            QFile file(Registry::storePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        const QString aside = Registry::setAsideDamagedStore();
        EXPECT_EQ(aside, Registry::storePath() + ".damaged");
        QFile kept(aside);
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        EXPECT_TRUE(Registry::writeValue(kRoot, kKey, QStringLiteral("Version"), QStringLiteral("2")));
        EXPECT_EQ(Registry::readValue(kRoot, kKey, QStringLiteral("Version")).toString(), "2");
        EXPECT_TRUE(Registry::setAsideDamagedStore().isEmpty()); // a sound store stays
    }
}

// A store an editor saved with a byte order mark first is read as UTF-8, like "cfg.ini", and kept in
// Qt's own form; a write into it before that is no failure either.
TEST(Registry, AStoreWithAByteOrderMarkIsReadAsUtf8)
{
    const QString owner = QStringLiteral("\u5f20\u4e09");
    const QByteArray marked =
        "\xef\xbb\xbf[HKEY_CURRENT_USER%5CSoftware%5CHand]\r\nOwner=" + owner.toUtf8() + "\r\n";
    for (const bool setAsideFirst : {true, false}) {
        SCOPED_TRACE(setAsideFirst ? "checked at the start" : "written at once");
        TempDataRoot root;
        QDir().mkpath(QFileInfo(Registry::storePath()).absolutePath());
        {
            QFile file(Registry::storePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(marked);
        }
        if (setAsideFirst) {
            EXPECT_TRUE(Registry::setAsideDamagedStore().isEmpty());
            QFile file(Registry::storePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().startsWith("\xef\xbb\xbf"));
        }
        EXPECT_TRUE(Registry::writeValue(kRoot, kKey, QStringLiteral("Version"), QStringLiteral("2")));
        EXPECT_EQ(Registry::readValue(kRoot, kKey, QStringLiteral("Version")).toString(), "2");
        EXPECT_EQ(Registry::readValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software\\Hand"),
                                      QStringLiteral("Owner"))
                      .toString(),
                  owner);
        EXPECT_FALSE(QFileInfo::exists(Registry::storePath() + ".damaged"));
    }
}

// A start with no room beside the store to judge it leaves the store byte for byte as it is, its
// byte order mark too (rewritten before it is judged, a damaged store would lose what Qt cannot
// read, with no copy kept). The first write that has room judges it: a damaged store is set aside
// as the start would have done and told, and the write begins the store anew.
TEST(Registry, AStoreTheStartCouldNotJudgeIsJudgedBeforeTheFirstWrite)
{
    const QByteArray group = "[HKEY_LOCAL_MACHINE%5CSOFTWARE%5CBlueStacks]\r\n";
    // Longer than the lock file Qt writes beside a file it saves, so that the saves' own lengths count.
    QByteArray values;
    for (int n = 0; n < 20; ++n)
        values += "Value" + QByteArray::number(n) + "=1\r\n";
    const struct
    {
        const char *name;
        QByteArray text;
        bool roomForTheStoreOnly; // else no room at all
        QString reason;
        QString key;
    } rows[] = {
        {"a line without \"=\", no room at all",
         group + values + "hand typed\r\n",
         false,
         "a format error",
         {}},
        // Room for the store as it is, which its rewrite without the mark would take, but not for
        // the check's trial save.
        {"a byte order mark and a key a save would spoil, room for the store only",
         "\xef\xbb\xbf" + group + values + "Version/=1\r\n", true, "a key that a save would make unreadable",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\BlueStacks/Version/"},
    };
    const struct
    {
        const char *name;
        std::function<void()> write;
    } writes[] = {
        {"a value written",
         [] {
             Registry::writeValue(kRoot, kKey, QStringLiteral("Version"), "2");
         }},
        {"a value removed",
         [] {
             Registry::removeValue(kRoot, kKey, QStringLiteral("Value0"));
         }},
    };
    for (const auto &row : rows)
        for (const auto &write : writes) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(write.name);
            TempDataRoot root;
            const QString path = Registry::storePath();
            writeBytes(path, row.text);
            {
                const FileSizeLimit fullDisk(row.roomForTheStoreOnly ? rlim_t(row.text.size()) : 0);
                EXPECT_TRUE(Registry::setAsideDamagedStore().isEmpty());
            }
            EXPECT_EQ(bytesOf(path), row.text);
            KeptAsideReports reports;
            write.write();
            const QString aside = path + QStringLiteral(".damaged");
            EXPECT_EQ(bytesOf(aside), row.text);
            EXPECT_EQ(reports.told(), KeptAsideReports::line(path, aside, row.reason, row.key));
            EXPECT_FALSE(Registry::readValue(kRoot, kKey, QStringLiteral("Value1")).isValid()); // begun anew
        }
}
