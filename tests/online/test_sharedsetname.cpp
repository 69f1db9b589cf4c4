#include "online/sharedsetname.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace {
const QString longName = QString(70, QLatin1Char('n'));
// 63 characters and one outside the basic plane, which takes two.
const QString pairAtTheLimit = QString(63, QLatin1Char('n')) + QString::fromUtf8("\xF0\x9F\x98\x80");
} // namespace

TEST(SharedSetName, keepsTheServicesNameInsideTheCaseFolder)
{
    struct Case
    {
        QString name;
        QString expected;
    };
    const std::vector<Case> cases = {
        {QString::fromUtf8("极速配置"), QString::fromUtf8("极速配置")},
        {"normal set 2", "normal set 2"},
        {"../x", "_x"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"/x", "_x"},
        {"a\\b", "a_b"},
        {"C:\\Windows\\x", "C__Windows_x"},
        {"a:b", "a_b"},
        {"..", "set_7"},
        {".", "set_7"},
        {"", "set_7"},
        {" . .hidden", "hidden"},
        {"\t\nx", "__x"},
        {QString("a") + QChar(0) + "b" + QChar(0x7f) + QChar(0x85), "a_b__"},
        {"trailing. ", "trailing. "},
        {longName, QString(64, QLatin1Char('n'))},
        {pairAtTheLimit, QString(63, QLatin1Char('n'))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SharedSetName::baseName(c.name, 7), c.expected) << c.name.toStdString();

    const QString caseFolder = QStringLiteral("/tmp/corvid-app/Corvid/case/");
    for (const Case &c : cases) {
        const QString path = SharedSetName::targetPath(caseFolder, c.name, 7);
        EXPECT_EQ(path, QStringLiteral("/tmp/corvid-app/Corvid/case/") + c.expected + ".zeq");
        EXPECT_EQ(QFileInfo(path).absolutePath(), QStringLiteral("/tmp/corvid-app/Corvid/case"));
    }
}
