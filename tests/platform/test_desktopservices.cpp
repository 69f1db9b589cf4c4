#include "platform/desktopservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(DesktopServices, OpensOnlyWebAddresses)
{
    QList<QUrl> opened;
    DesktopServices::setHandler([&](const QUrl &url) {
        opened << url;
        return true;
    });
    struct Case
    {
        const char *url;
        bool opens;
    } cases[] = {
        {"http://example.org/help", true},
        {"HTTPS://example.org/a?b=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"C:/Windows/system32/calc.exe", false},
        {"smb://host/share", false},
        {"http://", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopServices::openUrl(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
    EXPECT_EQ(opened.size(), 2);
    DesktopServices::setHandler(nullptr);
}

// Folders and texts open only as what they are, and only by absolute path; they reach the same
// handler as addresses, as "file:" addresses.
TEST(DesktopServices, OpensOnlyExistingFoldersAndRegularFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Android"));
    const QString text = dir.filePath(QStringLiteral("guide.txt"));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(text, link));

    QList<QUrl> opened;
    DesktopServices::setHandler([&](const QUrl &url) {
        opened << url;
        return true;
    });
    enum Kind { Folder, Text };
    const struct
    {
        Kind kind;
        QString path;
        bool opens;
    } cases[] = {
        {Folder, folder, true},
        {Folder, folder + QStringLiteral("/../Android"), true},
        {Folder, text, false},
        {Folder, dir.filePath(QStringLiteral("missing")), false},
        {Folder, QStringLiteral("Android"), false},
        {Folder, QString(), false},
        {Text, text, true},
        {Text, link, true},
        {Text, folder, false},
        {Text, pipe, false},
        {Text, QStringLiteral("/dev/null"), false},
        {Text, QStringLiteral("guide.txt"), false},
        {Text, dir.filePath(QStringLiteral("missing.txt")), false},
    };
    for (const auto &c : cases) {
        opened.clear();
        const bool result =
            c.kind == Folder ? DesktopServices::openFolder(c.path) : DesktopServices::openTextFile(c.path);
        EXPECT_EQ(result, c.opens) << qPrintable(c.path);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << qPrintable(c.path);
        if (c.opens && !opened.isEmpty()) {
            EXPECT_TRUE(opened.first().isLocalFile());
            EXPECT_EQ(opened.first().toLocalFile(), QFileInfo(c.path).canonicalFilePath());
        }
    }
    // The handler's answer is the answer.
    DesktopServices::setHandler([](const QUrl &) { return false; });
    EXPECT_FALSE(DesktopServices::openFolder(folder));
    DesktopServices::setHandler(nullptr);
}
