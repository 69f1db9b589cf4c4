#include "core/crijndael.h"
#include "core/jsontool.h"
#include "support/servicecipher.h"

#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString alphabet = QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

} // namespace

TEST(JsonToolText, trimsToTheOutermostBraces)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"HTTP banner: ok\r\n{\"code\":0,\"data\":{\"a\":1}}\n", "{\"code\":0,\"data\":{\"a\":1}}"},
        {"", ""},
        {"no braces at all\n", "no braces at all\n"},
        {"lead {\"a\":1", "{\"a\":1"},
        {"\"a\":1} tail", "\"a\":1}"},
        {"x}{y", "{y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(trimToJsonBraces(c.text), c.expected);
    }
}

TEST(JsonToolText, readsTheObjectOutOfAReply)
{
    const QJsonObject object = jsonObjectFromText("banner\n{\"code\":7,\"name\":\"Grüße\"}\r\n");
    EXPECT_EQ(object.value("code").toInt(), 7);
    EXPECT_EQ(object.value("name").toString(), QString::fromUtf8("Grüße"));

    EXPECT_TRUE(jsonObjectFromText("[{\"a\":1},{\"b\":2}]").isEmpty());
    EXPECT_TRUE(jsonObjectFromText("[1,2,3]").isEmpty());
    EXPECT_TRUE(jsonObjectFromText("{\"a\":").isEmpty());
    EXPECT_TRUE(jsonObjectFromText("").isEmpty());
}

TEST(JsonToolPath, followsMemberPaths)
{
    const QJsonObject object = jsonObjectFromText("{\"data\":{\"a\":\"x\",\"n\":{\"k\":5}},\"top\":true}");
    ASSERT_FALSE(object.isEmpty());
    const QJsonValue null;
    const QJsonValue emptyString(QStringLiteral(""));

    struct Case
    {
        QString path;
        QJsonValue expected;
    };
    const std::vector<Case> cases = {
        {"data/a", QJsonValue("x")},
        {"data/n/k", QJsonValue(5)},
        {"top", QJsonValue(true)},
        {"data/b", emptyString},
        {"missing", emptyString},
        {"missing/a", emptyString},
        {"data/a/b", emptyString},
        {"top/a", emptyString},
        {"", null},
        {"data/", null},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QJsonValue value = jsonValueByPath(object, c.path);
        EXPECT_EQ(value.type(), c.expected.type());
        EXPECT_EQ(value, c.expected);
    }

    const QJsonValue inner = jsonValueByPath(object, "data");
    ASSERT_TRUE(inner.isObject());
    EXPECT_EQ(inner.toObject().value("a").toString(), "x");

    EXPECT_TRUE(jsonValueByPath(QJsonObject(), "data").isNull());
}

TEST(JsonToolScramble, swapsBytesByRules)
{
    struct Case
    {
        QString text;
        QStringList rules;
        bool forward;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"abcd", {"0=>3"}, true, "dbca"},
        {"abcd", {"0=>9"}, true, "abcd"},
        {"abcd", {"-1=>2"}, true, "abcd"},
        {"abcd", {"4=>0"}, true, "abcd"},
        // Rule order matters: forward applies first to last, backward last to first.
        {"abc", {"0=>1", "1=>2"}, true, "bca"},
        {"abc", {"0=>1", "1=>2"}, false, "cab"},
        // Only the text up to a third "=>" counts, and what is not a number is 0.
        {"abcd", {"1=>3=>0"}, true, "adcb"},
        {"abcd", {"x=>2"}, true, "cbad"},
        // Characters beyond Latin-1 are replaced, and a NUL ends the result.
        {QString::fromUtf8("a\u20acb"), {}, true, "a?b"},
        {QString("ab") + QChar(0) + "c", {"0=>2"}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.text + " " + c.rules.join('|')).toStdString());
        EXPECT_EQ(JsonTool::swapByRules(c.text, c.rules, c.forward), c.expected);
    }
}

TEST(JsonToolScramble, backwardUndoesForward)
{
    const QString text = "token=Q2x7;user=42;time=1700000000";
    const QStringList rules = {"0=>5", "5=>11", "3=>30", "11=>0", "7=>7", "2=>99"};
    const QString scrambled = JsonTool::swapByRules(text, rules, true);
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(JsonTool::swapByRules(scrambled, rules, false), text);
}

TEST(JsonToolScramble, takesHexEncodedRules)
{
    EXPECT_EQ(JsonTool::reencodeText("0=>1"), "303d3e31");
    EXPECT_EQ(JsonTool::reencodeText(QString::fromUtf8("ü")), "c3bc");

    EXPECT_EQ(JsonTool::scrambleText("abcd", JsonTool::reencodeText("0=>3|1=>2"), true), "dcba");
    // Empty pieces are dropped; the overlapping rules show the order.
    const QString rules = JsonTool::reencodeText("|0=>1||1=>2|");
    EXPECT_EQ(JsonTool::scrambleText("abc", rules, true), "bca");
    EXPECT_EQ(JsonTool::scrambleText("abc", rules, false), "cab");
    // Upper-case hex and a NUL ending the rule text are accepted.
    EXPECT_EQ(JsonTool::scrambleText("abcd", "303D3E3300313D3E32", true), "dbca");
    EXPECT_EQ(JsonTool::scrambleText("abcd", "", true), "abcd");
}

TEST(JsonToolDecrypt, recoversServerText)
{
    struct Case
    {
        const char *name;
        QByteArray plain;
        QByteArray encryptionKey;
        QString key;
    };
    const std::vector<Case> cases = {
        {"one short block", "{\"token\":\"abc\"}", "0123456789abcdef", "0123456789abcdef"},
        {"whole block of padding", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef",
         "0123456789abcdef"},
        {"non-ASCII last byte", "{\"name\":\"Gr\xc3\xbc\xc3\x9f\xc3\xa9\"} \xc3\xbc", "0123456789abcdef",
         "0123456789abcdef"},
        {"short key repeated", "{\"a\":\"short key\"}", "k3yk3yk3yk3yk3yk", "k3y"},
        {"long key cut", "{\"a\":\"long key\"}", "0123456789abcdef", "0123456789abcdefXYZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base64 = QString::fromLatin1(serviceCipherText(c.plain, c.encryptionKey));
        EXPECT_EQ(JsonTool::decryptText(base64, c.key), QString::fromUtf8(c.plain));
    }
}

TEST(JsonToolDecrypt, stripsTrailingControlBytesOnly)
{
    // Zero padding, mixed with other bytes up to 16, goes too; 17 is text.
    const QByteArray key = "0123456789abcdef";
    QByteArray plain = "text\x11";
    plain += QByteArray("\x10\x00\x05\x00\x01\x00\x00\x00\x00\x00\x00", 11);
    ASSERT_EQ(plain.size(), 16);
    QByteArray encrypted(16, '\0');
    CRijndael cipher;
    cipher.setKey(key.constData(), nullptr);
    cipher.encryptBuffer(plain.constData(), encrypted.data(), 16);
    EXPECT_EQ(JsonTool::decryptText(QString::fromLatin1(encrypted.toBase64()), "0123456789abcdef"),
              "text\x11");
}

TEST(JsonToolDecrypt, failsToEmptyText)
{
    const QString good = QString::fromLatin1(serviceCipherText("{\"a\":1}", "0123456789abcdef"));
    struct Case
    {
        const char *name;
        QString text;
        QString key;
    };
    const std::vector<Case> cases = {
        {"20 bytes", QString::fromLatin1(QByteArray(20, 'x').toBase64()), "0123456789abcdef"},
        {"empty text", "", "0123456789abcdef"},
        {"no base64 data", "!!!!", "0123456789abcdef"},
        {"empty key", good, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(JsonTool::decryptText(c.text, c.key).isEmpty());
    }
}

TEST(JsonToolRandom, drawsStringsFromTheAlphabet)
{
    EXPECT_TRUE(randomString(0).isEmpty());
    EXPECT_TRUE(randomString(-3).isEmpty());

    const QString hundred = randomString(100);
    EXPECT_EQ(hundred.size(), 100);
    for (const QChar c : hundred)
        EXPECT_TRUE(alphabet.contains(c)) << c.unicode();

    // Calls in the same millisecond must not repeat each other.
    EXPECT_NE(randomString(32), randomString(32));

    // Every character shows up; missing one in 20000 draws has a chance far below 1e-100.
    QSet<QChar> seen;
    for (const QChar c : randomString(20000))
        seen.insert(c);
    EXPECT_EQ(seen.size(), alphabet.size());
}

TEST(JsonToolRandom, drawsNumbersBelowTheBound)
{
    EXPECT_EQ(randomBelow(0), 0);
    EXPECT_EQ(randomBelow(-5), -5);
    EXPECT_EQ(randomBelow(1), 0);

    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = randomBelow(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7);
}

TEST(JsonToolConversion, decodesBytesToText)
{
    EXPECT_TRUE(isNullOrEmptyString(QString()));
    EXPECT_TRUE(isNullOrEmptyString(QString("")));
    EXPECT_FALSE(isNullOrEmptyString(" "));

    EXPECT_EQ(JsonTool::stringUntilNul(QByteArray("Gr\xc3\xbc\0tail", 9)), QString::fromUtf8("Grü"));
    EXPECT_EQ(JsonTool::stringUntilNul(QByteArray("no nul")), "no nul");
    EXPECT_EQ(JsonTool::stringUntilNul(QByteArray()), "");

    const char bytes[] = "ab\0cd";
    EXPECT_EQ(localToQString(bytes), "ab");
    EXPECT_EQ(localToQString(bytes, 5), QString("ab") + QChar(0) + "cd");
    EXPECT_EQ(localToQString(bytes, 1), "a");
    EXPECT_EQ(localToQString("\xc3\xbc"), QString::fromUtf8("ü"));
    EXPECT_TRUE(localToQString(nullptr).isEmpty());
}
