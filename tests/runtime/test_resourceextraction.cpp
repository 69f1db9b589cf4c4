#include "core/configuration.h"
#include "platform/paths.h"
#include "runtime/resourceextraction.h"
#include "support/filesizelimit.h"
#include "support/tempdataroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(ResourceExtraction, AssetsAreCopiedOutAndReplacedAtEveryStart)
{
    TempDataRoot root;
    ResourceExtraction::extractPlugins();

    const QString assetDir = Configuration::instance().assetDir();
    const QStringList resources = QDir(":/res/asset/").entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(resources.isEmpty());
    EXPECT_EQ(QDir(assetDir).entryList(QDir::Files, QDir::Name), resources);
    for (const QString &name : resources)
        EXPECT_EQ(bytesOf(assetDir + name), bytesOf(":/res/asset/" + name)) << qPrintable(name);

    // An asset the user edited and marked read-only is the resource's again after the next start.
    const QString edited = assetDir + resources.first();
    writeBytes(edited, "edited");
    QFile::setPermissions(edited, QFileDevice::ReadOwner);
    ResourceExtraction::extractPlugins();
    EXPECT_EQ(bytesOf(edited), bytesOf(":/res/asset/" + resources.first()));
    EXPECT_TRUE(QFileInfo(edited).permissions() & QFileDevice::WriteOwner);

    // This build carries no plug-in files and no setting sets.
    EXPECT_TRUE(QFileInfo(Configuration::instance().pluginDir()).isDir());
    EXPECT_TRUE(QDir(Configuration::instance().pluginDir()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Paths::programDir() + "/Corvid/case"));
    EXPECT_TRUE(QDir(assetDir).entryList({"*.new*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ResourceExtraction, AFailedCopyKeepsTheOldFile)
{
    QTemporaryDir source;
    QTemporaryDir target;
    writeBytes(source.filePath("small.txt"), "new small");
    writeBytes(source.filePath("large.txt"), QByteArray(64 * 1024, 'n'));
    writeBytes(target.filePath("large.txt"), "old large");
    {
        FileSizeLimit fullDisk(16 * 1024);
        EXPECT_FALSE(ResourceExtraction::replaceFiles(source.path(), target.path()));
    }
    EXPECT_EQ(bytesOf(target.filePath("large.txt")), "old large");
    EXPECT_EQ(bytesOf(target.filePath("small.txt")), "new small");
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left beside
}

// A copy small enough to be held back until the file closes is cut there by a full disk: the
// target stays as it was and the copy counts as failed, and the next copy with room is whole.
TEST(ResourceExtraction, ACopyCutWhileClosingKeepsTheTargetAndIsMadeWholeLater)
{
    const QByteArray resource(12000, 'r');
    const struct
    {
        const char *what;
        const char *before; // nullptr: no file there yet
        std::function<bool(const QString &source, const QString &target)> copy;
    } cases[] = {
        {"replaced", "the old copy",
         [](const QString &source, const QString &target) {
             return ResourceExtraction::replaceFiles(source, target);
         }},
        {"copied when missing", nullptr,
         [](const QString &source, const QString &target) {
             return ResourceExtraction::copyMissingFiles(source, {"*.zeq"}, target);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir source;
        QTemporaryDir target;
        writeBytes(source.filePath("set.zeq"), resource);
        if (c.before)
            writeBytes(target.filePath("set.zeq"), c.before);
        {
            FileSizeLimit fullDisk(6000);
            EXPECT_FALSE(c.copy(source.path(), target.path()));
        }
        EXPECT_EQ(bytesOf(target.filePath("set.zeq")), c.before ? QByteArray(c.before) : "<missing>");
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), c.before ? 1 : 0);

        EXPECT_TRUE(c.copy(source.path(), target.path()));
        EXPECT_EQ(bytesOf(target.filePath("set.zeq")), resource);
    }
}

TEST(ResourceExtraction, SettingSetsAreCopiedOnlyWhenMissing)
{
    QTemporaryDir source;
    QTemporaryDir target;
    const QString caseDir = target.filePath("case/");
    EXPECT_TRUE(ResourceExtraction::copyMissingFiles(source.path(), {"*.case", "*.zeq"}, caseDir));
    EXPECT_FALSE(QFileInfo::exists(caseDir)); // nothing to copy, no folder

    writeBytes(source.filePath("a.case"), "built-in a");
    writeBytes(source.filePath("b.zeq"), "built-in b");
    writeBytes(source.filePath("c.txt"), "not a set");
    ASSERT_TRUE(QDir().mkpath(caseDir));
    writeBytes(caseDir + "a.case", "the user's a");
    EXPECT_TRUE(ResourceExtraction::copyMissingFiles(source.path(), {"*.case", "*.zeq"}, caseDir));
    EXPECT_EQ(bytesOf(caseDir + "a.case"), "the user's a");
    EXPECT_EQ(bytesOf(caseDir + "b.zeq"), "built-in b");
    EXPECT_FALSE(QFileInfo::exists(caseDir + "c.txt"));
}
