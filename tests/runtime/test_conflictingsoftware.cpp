#include "runtime/conflictingsoftware.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

TEST(ConflictingSoftware, TheShippedListReadsAsGbk)
{
    const QString list = ConflictingSoftware::readList();
    EXPECT_TRUE(list.contains(QStringLiteral("360安全卫士|360Tray,360Safe"))) << qPrintable(list);
    EXPECT_TRUE(list.contains(QStringLiteral("百度卫士|BaiduAn")));
}

TEST(ConflictingSoftware, TheFirstListedProgramRunningIsNamed)
{
    const QString shipped =
        QStringLiteral("360安全卫士|360Tray,360Safe\r\n360杀毒|360sd\r\nQQ电脑管家|QQPCTray\r\n");
    struct Case
    {
        QString list;
        QSet<QString> running;
        QString expected;
    };
    const std::vector<Case> cases = {
        {shipped, {"360Safe.exe"}, "360安全卫士"},
        {shipped, {"QQPCTray.exe", "360sd.exe"}, "360杀毒"},
        {shipped, {"360Tray"}, ""}, // the name is looked for with ".exe"
        {shipped, {}, ""},
        {"", {"360Tray.exe"}, ""},
        {"360Tray\r\n", {"360Tray.exe", ".exe"}, ""},       // no "|"
        {"Name|\r\n|360Tray", {"360Tray.exe", ".exe"}, ""}, // empty process list, empty name
        {"Name|,,A,|ignored", {"A.exe"}, "Name"},           // empty names skipped, third section ignored
        {"  \r\n\r\nName|A\r\n  ", {"A.exe"}, "Name"},
    };
    for (const Case &c : cases) {
        const QString found = ConflictingSoftware::firstRunning(
            c.list, [&c](const QString &process) { return c.running.contains(process); });
        EXPECT_EQ(found, c.expected) << qPrintable(c.list);
    }
}
