#include "platform/wholefile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Smaller than the 16 KiB a buffered file holds back until it is closed.
const QByteArray kNewText = QByteArray(12000, 'n');
const QByteArray kOldText = QByteArray(3000, 'o');
constexpr rlim_t kRoom = 6000;
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

TEST(WholeFile, AWriteCutByAFullDiskLeavesTheFileAsItWasAndTheNextOneIsWhole)
{
    const struct
    {
        const char *what;
        bool existing;
    } cases[] = {{"over a file", true}, {"a new file", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.ini");
        if (c.existing) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(kOldText), kOldText.size());
            old.close();
            ASSERT_TRUE(QFile::setPermissions(path, kOwnerOnly));
        }
        const QByteArray before = bytesOf(path);
        const QFileDevice::Permissions rights = QFile::permissions(path);
        {
            FileSizeLimit fullDisk(kRoom);
            EXPECT_FALSE(WholeFile::write(path, kNewText));
        }
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(QFile::permissions(path), rights);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  c.existing ? QStringList{"kept.ini"} : QStringList());

        EXPECT_TRUE(WholeFile::write(path, kNewText));
        EXPECT_EQ(bytesOf(path), kNewText);
        if (c.existing) {
            EXPECT_EQ(QFile::permissions(path), rights);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.ini"});
    }
}

// Why WholeFile exists: what a buffered QSaveFile holds back is written while it closes, and
// commit() puts the cut file in place and reports success.
TEST(WholeFile, ABufferedSaveFileCommitsAFileCutWhileClosing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.ini");
    FileSizeLimit fullDisk(kRoom);
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(kNewText), kNewText.size());
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(QFileInfo(path).size(), qint64(kRoom));
}

// Settings and copies go to folders a fresh data root does not have yet.
TEST(WholeFile, AMissingFolderIsMadeForTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data/copies/kept.ini");
    EXPECT_TRUE(WholeFile::write(path, kNewText));
    EXPECT_EQ(bytesOf(path), kNewText);
    EXPECT_EQ(QDir(dir.filePath("data/copies")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"kept.ini"});
}
