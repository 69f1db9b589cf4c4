#include "online/sharedsetlist.h"
#include "support/servicecipher.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

const QString listKey = QStringLiteral("k3Y0f16charsAbCd");

// What the service answers: the list padded as PKCS#7, encrypted under the key, in Base64.
QByteArray serviceReply(const QByteArray &plain, const QString &key = listKey)
{
    return serviceCipherText(plain, key.toLatin1());
}

QList<int> levelsOf(const QList<SharedSetLevel> &levels)
{
    QList<int> numbers;
    for (const SharedSetLevel &level : levels)
        numbers.append(level.level);
    return numbers;
}

const QByteArray fullSet = R"({"setid":"17","uid":"4","down_num":"30","laud_num":"5","step_num":"2",
    "count_num":"9","dateline":"1463045415","name":"极速配置","hash":"ab12",
    "hour_got_gold_num":"1200","hour_got_elixir_num":"900","hour_got_dark_elixir_num":"12"})";

} // namespace

TEST(SharedSetList, readsEverySetFieldFromTexts)
{
    const QList<SharedSetLevel> levels =
        SharedSetList::fromReply(serviceReply("{\"9\":[" + fullSet + "]}"), listKey);
    ASSERT_EQ(levelsOf(levels), QList<int>{9});
    ASSERT_EQ(levels.first().entries.size(), 1);
    const SharedSetEntry &set = levels.first().entries.first();
    EXPECT_EQ(set.setid, 17);
    EXPECT_EQ(set.uid, 4);
    EXPECT_EQ(set.downNum, 30);
    EXPECT_EQ(set.laudNum, 5);
    EXPECT_EQ(set.stepNum, 2);
    EXPECT_EQ(set.countNum, 9);
    EXPECT_EQ(set.dateline, 1463045415);
    EXPECT_EQ(set.name, QString::fromUtf8("极速配置"));
    EXPECT_EQ(set.hash, "ab12");
    EXPECT_EQ(set.hourGotGoldNum, 1200);
    EXPECT_EQ(set.hourGotElixirNum, 900);
    EXPECT_EQ(set.hourGotDarkElixirNum, 12);
}

TEST(SharedSetList, takesLevelsHighestFirstAndOnlyArraysOfObjects)
{
    struct Case
    {
        const char *what;
        QByteArray plain;
        QList<int> levels;
        QList<int> entryCounts;
    };
    const std::vector<Case> cases = {
        {"two levels in any member order", R"({"5":[{"setid":"1"}],"9":[{"setid":"2"}]})", {9, 5}, {1, 1}},
        {"levels outside 3 to 11", R"({"12":[{}],"2":[{}],"3":[{}],"11":[{}]})", {11, 3}, {1, 1}},
        {"a level that is no array", R"({"9":{"setid":"2"},"4":"x","5":[{}]})", {5}, {1}},
        {"elements that are no objects", R"({"9":[1,"a",[{}],null,{"setid":"3"}]})", {9}, {1}},
        {"an empty array", R"({"9":[]})", {9}, {0}},
        {"levels of null", R"({"9":null,"8":false})", {}, {}},
        {"no JSON", "<html>busy</html>", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<SharedSetLevel> levels = SharedSetList::fromReply(serviceReply(c.plain), listKey);
        EXPECT_EQ(levelsOf(levels), c.levels);
        QList<int> counts;
        for (const SharedSetLevel &level : levels)
            counts.append(level.entries.size());
        EXPECT_EQ(counts, c.entryCounts);
    }
}

TEST(SharedSetList, membersThatAreNoDecimalTextReadAsZero)
{
    const QList<SharedSetLevel> levels = SharedSetList::fromText(
        R"({"7":[{"setid":17,"hour_got_gold_num":1200,"uid":"4x","down_num":"99999999999","name":5,
                  "laud_num":" 8 ","step_num":"0x10"}]})");
    ASSERT_EQ(levelsOf(levels), QList<int>{7});
    const SharedSetEntry &set = levels.first().entries.first();
    EXPECT_EQ(set.setid, 0);
    EXPECT_EQ(set.hourGotGoldNum, 0);
    EXPECT_EQ(set.uid, 0);
    EXPECT_EQ(set.downNum, 0);
    EXPECT_EQ(set.name, "");
    EXPECT_EQ(set.stepNum, 0);
}

TEST(SharedSetList, aReplyThatDoesNotDecryptGivesNoLevels)
{
    const QByteArray good = serviceReply(R"({"9":[{"setid":"2"}]})");
    ASSERT_EQ(SharedSetList::fromReply(good, listKey).size(), 1);

    struct Case
    {
        const char *what;
        QByteArray reply;
        QString key;
    };
    const std::vector<Case> cases = {
        {"another key", good, QStringLiteral("another16charkey")},
        {"no Base64", "!!!not base64 at all!!!", listKey},
        {"20 bytes of cipher", QByteArray(20, 'x').toBase64(), listKey},
        {"cut to one block", QByteArray::fromBase64(good).left(16).toBase64(), listKey},
        {"an empty reply", QByteArray(), listKey},
        {"a NUL before the text", QByteArray(1, '\0') + good, listKey},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(SharedSetList::fromReply(c.reply, c.key).isEmpty()) << c.what;

    // Whatever follows a NUL is not part of the reply.
    EXPECT_EQ(SharedSetList::fromReply(good + QByteArray(1, '\0') + "trailing", listKey).size(), 1);
}
