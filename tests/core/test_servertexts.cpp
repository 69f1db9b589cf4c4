#include "core/servertexts.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

using namespace ServerTexts;

namespace {

QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList tooltipNames(const QList<Tooltip> &tooltips)
{
    QStringList names;
    for (const Tooltip &tooltip : tooltips)
        names.append(tooltip.objectName);
    return names;
}

} // namespace

TEST(ServerTexts, linesDropCarriageReturnsAndEmptyLinesButKeepBlanks)
{
    EXPECT_EQ(lines("a\r\n\r\nb\n\n c \n\r"), QStringList({"a", "b", " c "}));
    EXPECT_TRUE(lines("").isEmpty());
}

TEST(ServerTexts, decodesCarriedTextsAsGbk)
{
    EXPECT_EQ(decodeGbk(QByteArray("\xCC\xE1\xCA\xBE")), QString::fromUtf8("提示"));
    EXPECT_EQ(decodeGbk(QByteArray("ab\0cd", 5)), "ab");
}

TEST(ServerTexts, onlyWebAddressesAreOpenable)
{
    struct Case
    {
        const char *address;
        bool web;
    };
    const Case cases[] = {
        {"http://help.test/a?b=1", true},
        {" https://help.test ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"myapp://open", false},
        {"http://", false},
        {"", false},
        {"help.test", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isWebAddress(QString::fromLatin1(c.address)), c.web) << c.address;
}

TEST(ServerTexts, quickSetAlertsKeepOnlyLinesOfOnePatternAndItsEntries)
{
    const QuickSetAlerts alerts = parseQuickSetAlerts(QString::fromUtf8("极速.+=1|a||0|b\r\n"
                                                                        "p=1|a=b\n" // "=" in the text: void
                                                                        "=1|x\n"    // no pattern
                                                                        "q=\n"      // no entries
                                                                        "r==||1|c||||0|d||\n"
                                                                        "配置=0|first\n"
                                                                        "配置=0|second\n"));
    EXPECT_EQ(alerts.keys(), QStringList({"r", QString::fromUtf8("极速.+"), QString::fromUtf8("配置")}));
    EXPECT_EQ(alerts.value(QString::fromUtf8("极速.+")), QStringList({"1|a", "0|b"}));
    EXPECT_EQ(alerts.value("r"), QStringList({"1|c", "0|d"}));
    EXPECT_EQ(alerts.value(QString::fromUtf8("配置")), QStringList({"0|second"}));
    EXPECT_TRUE(parseQuickSetAlerts("").isEmpty());
}

TEST(ServerTexts, quickSetEntriesOfEveryMatchingPatternInPatternOrder)
{
    QuickSetAlerts alerts;
    alerts.insert(QString::fromUtf8("极速.+"), {"1|a", "0|b"});
    alerts.insert(QString::fromUtf8("配置"), {"0|c"});
    alerts.insert("(", {"0|invalid"});
    alerts.insert("^(a+)+$", {"0|hostile"});

    EXPECT_EQ(quickSetEntriesFor(alerts, QString::fromUtf8("极速配置")), QStringList({"1|a", "0|b", "0|c"}));
    EXPECT_EQ(quickSetEntriesFor(alerts, QString::fromUtf8("普通配置")), QStringList({"0|c"}));
    EXPECT_TRUE(quickSetEntriesFor(alerts, QString::fromUtf8("极速")).isEmpty());
    EXPECT_TRUE(quickSetEntriesFor(alerts, QString(40, QLatin1Char('a')) + "!").isEmpty());

    struct Case
    {
        const char *entry;
        int type;
        const char *text;
    };
    const Case entries[] = {{"1|a|b", 1, "a|b"}, {"x|t", 0, "t"}, {"1", 1, ""}, {"", 0, ""}};
    for (const Case &c : entries) {
        const QuickSetEntry entry = parseQuickSetEntry(QString::fromLatin1(c.entry));
        EXPECT_EQ(entry.type, c.type) << c.entry;
        EXPECT_EQ(entry.text, QString::fromLatin1(c.text)) << c.entry;
    }
}

TEST(ServerTexts, widgetAlertContentAndItsAddress)
{
    const WidgetAlert alert = parseWidgetAlert("2|-1|http://help.test/x|hello|world");
    EXPECT_EQ(alert.times, 2);
    EXPECT_EQ(alert.values, "-1");
    EXPECT_EQ(alert.url, "http://help.test/x");
    EXPECT_EQ(alert.text, "hello|world");
    EXPECT_TRUE(alert.opensUrl());

    const WidgetAlert bare = parseWidgetAlert("many|2");
    EXPECT_EQ(bare.times, 0) << "a times that is no number means unlimited";
    EXPECT_EQ(bare.values, "2");
    EXPECT_EQ(bare.url, "");
    EXPECT_EQ(bare.text, "");

    struct Case
    {
        const char *url;
        bool opens;
    };
    const Case cases[] = {{"http://help.test", true},   {"https://help.test", false},
                          {"HTTP://help.test", false},  {"http://", false},
                          {"file:///etc", false},       {"javascript:x", false},
                          {"http:///etc/passwd", false}};
    for (const Case &c : cases) {
        WidgetAlert withUrl;
        withUrl.url = QString::fromLatin1(c.url);
        EXPECT_EQ(withUrl.opensUrl(), c.opens) << c.url;
    }
}

TEST(ServerTexts, widgetAlertValuesMatchByWidgetKind)
{
    struct Case
    {
        const char *objectName;
        const char *values;
        int current;
        bool matches;
    };
    const Case cases[] = {
        {"checkBox_A", "2", 2, true},   {"checkBox_A", "2", 0, false},  {"checkBox_A", "0_2", 0, true},
        {"checkBox_A", "", 2, false},   {"spinBox_A", "5", 5, true},    {"spinBox_A", "5__6", 6, true},
        {"spinBox_A", "5", 4, false},   {"comboBox_A", "1_x", 0, true}, {"comboBox_A", "1", 2, false},
        {"pushButton_A", "7", 0, true}, {"pushButton_A", "_", 0, true}, {"label_A", "-1", 0, true},
        {"label_A", "1", 1, false},     {"checkBox_A", "-1", 0, true},  {"spinBox_A", "-1_3", -1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(widgetAlertValueMatches(c.objectName, c.values, c.current), c.matches)
            << c.objectName << " " << c.values << " " << c.current;
}

TEST(ServerTexts, widgetPropertyLinesTakeTrimmedPairsOfTheSecondField)
{
    const QList<WidgetPropertyLine> parsed = parseWidgetProperties("label_x|text=a:b:visible = false\r\n"
                                                                   "|text=a\n"
                                                                   "label_y|\n"
                                                                   "label_z\n"
                                                                   "label_w| = :x=:=y\n"
                                                                   "label_v|text=a=b|toolTip=ignored\n");
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.at(0).objectName, "label_x");
    ASSERT_EQ(parsed.at(0).properties.size(), 2);
    EXPECT_EQ(parsed.at(0).properties.at(0).name, "text");
    EXPECT_EQ(parsed.at(0).properties.at(0).value, "a");
    EXPECT_EQ(parsed.at(0).properties.at(1).name, "visible");
    EXPECT_EQ(parsed.at(0).properties.at(1).value, "false");
    EXPECT_EQ(parsed.at(1).objectName, "label_v");
    ASSERT_EQ(parsed.at(1).properties.size(), 1);
    EXPECT_EQ(parsed.at(1).properties.at(0).name, "text");
    EXPECT_EQ(parsed.at(1).properties.at(0).value, "a");
}

TEST(ServerTexts, settingWidgetsTakeOnlyPropertiesOfHowTheyLook)
{
    struct Case
    {
        const char *objectName;
        const char *property;
        bool allowed;
    };
    const Case cases[] = {
        {"spinBox_A", "value", false},         {"spinBox_A", "maximum", false},
        {"spinBox_A", "minimum", false},       {"comboBox_A", "currentIndex", false},
        {"comboBox_A", "maxCount", false},     {"checkBox_A", "checked", false},
        {"checkBox_A", "checkState", false},   {"textEdit_GameAccts", "plainText", false},
        {"textEdit_GameAccts", "html", false}, {"spinBox_A", "Visible", false},
        {"spinBox_A", "text", true},           {"comboBox_A", "toolTip", true},
        {"checkBox_A", "visible", true},       {"textEdit_GameAccts", "enabled", true},
        {"spinBox_A", "styleSheet", true},     {"label_x", "text", true},
        {"label_x", "anything", true},         {"textEdit_Other", "plainText", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isRemotePropertyAllowed(c.objectName, c.property), c.allowed)
            << c.objectName << " " << c.property;
}

TEST(ServerTexts, helpEntriesKeepTheirRowsAndSplitTheirContent)
{
    const QList<HelpEntry> entries =
        parseHelpEntries(QString::fromUtf8("问题=答案|http://help.test\r\n=no title\nplain\nt=a=b|u\n"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).row, 0);
    EXPECT_EQ(entries.at(0).title, QString::fromUtf8("问题"));
    EXPECT_EQ(entries.at(0).content, QString::fromUtf8("答案|http://help.test"));
    EXPECT_EQ(entries.at(1).row, 2);
    EXPECT_EQ(entries.at(1).title, "plain");
    EXPECT_EQ(entries.at(1).content, "");
    EXPECT_EQ(entries.at(2).row, 3);
    EXPECT_EQ(entries.at(2).content, "a=b|u");

    struct Case
    {
        const char *content;
        const char *text;
        const char *url;
    };
    const Case actions[] = {
        {"answer|http://help.test", "answer", "http://help.test"},
        {"|http://help.test", "", "http://help.test"},
        {"  x | y |z ", "x ", "y"},
        {"text only", "text only", ""},
        {"", "", ""},
    };
    for (const Case &c : actions) {
        const HelpAction action = parseHelpAction(QString::fromLatin1(c.content));
        EXPECT_EQ(action.text, QString::fromLatin1(c.text)) << c.content;
        EXPECT_EQ(action.url, QString::fromLatin1(c.url)) << c.content;
    }
}

TEST(ServerTexts, tutorialStepsAndFocusPaths)
{
    const QList<TutorialStep> steps = parseTutorial("focus MainWindow#tabWidget->tab_Help\r\n"
                                                    "alert\n"
                                                    "  alert skipped\n"
                                                    "focusX  next \n"
                                                    "noise\n"
                                                    "alert a  b \n");
    ASSERT_EQ(steps.size(), 4);
    EXPECT_EQ(steps.at(0).kind, TutorialStep::Focus);
    EXPECT_EQ(steps.at(0).argument, "MainWindow#tabWidget->tab_Help");
    EXPECT_EQ(steps.at(1).kind, TutorialStep::Alert);
    EXPECT_EQ(steps.at(1).argument, "");
    EXPECT_EQ(steps.at(2).kind, TutorialStep::Focus);
    EXPECT_EQ(steps.at(2).argument, "next");
    EXPECT_EQ(steps.at(3).argument, "a  b");

    struct Case
    {
        const char *path;
        bool valid;
        const char *tabWidget;
        const char *page;
    };
    const Case paths[] = {
        {"MainWindow#tabWidget->tab_Help", true, "tabWidget", "tab_Help"},
        {"MainWindow#tabWidget_2->tab_3", true, "tabWidget_2", "tab_3"},
        {"#tabWidget->x->tab_y", true, "tabWidget", "x->tab_y"},
        {"MainWindow#other->tab_x", false, "", ""},
        {"tabWidget->tab_x", false, "", ""},
        {"MainWindow#tabWidget->tab_", false, "", ""},
        {"a#b#tabWidget->tab_x", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : paths) {
        const FocusPath focus = parseFocusPath(QString::fromLatin1(c.path));
        EXPECT_EQ(focus.valid, c.valid) << c.path;
        EXPECT_EQ(focus.tabWidget, QString::fromLatin1(c.tabWidget)) << c.path;
        EXPECT_EQ(focus.page, QString::fromLatin1(c.page)) << c.path;
    }
}

TEST(ServerTexts, theCarriedTutorialReadsAsFourFocusAndFourAlertSteps)
{
    const QList<TutorialStep> steps = parseTutorial(decodeGbk(resource(":/cfg/tutorial_zh.ini")));
    ASSERT_EQ(steps.size(), 8);
    for (int i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps.at(i).kind, i % 2 == 0 ? TutorialStep::Focus : TutorialStep::Alert) << i;
        EXPECT_FALSE(steps.at(i).argument.isEmpty()) << i;
    }
    EXPECT_TRUE(parseFocusPath(steps.at(0).argument).valid);
}

TEST(ServerTexts, tooltipsOfTheCarriedFile)
{
    const QList<Tooltip> tooltips = parseTooltips(decodeGbk(resource(":/cfg/tooltips_zh.ini")));
    const QStringList names = tooltipNames(tooltips);
    ASSERT_EQ(names.size(), 17) << names.join(", ").toStdString();
    EXPECT_EQ(names.first(), "label_TrainingTroopTips");
    EXPECT_EQ(names.last(), "\\label_TrainingTroopTips_2");
    EXPECT_EQ(tooltips.first().text.count('\n'), 1);
    EXPECT_FALSE(tooltips.first().text.contains("<BR>"));
    EXPECT_TRUE(tooltips.first().text.startsWith(QString::fromUtf8("经典配兵")));
    EXPECT_EQ(tooltips.at(1).text, QString::fromUtf8("重新定位加速建筑的位置"));

    EXPECT_EQ(tooltipNames(parseTooltips("a=b=c\n=x\n \nx=\nok=tip<BR><BR>end\n")), QStringList({"ok"}));
    EXPECT_EQ(parseTooltips("ok=tip<BR><BR>end").first().text, "tip\n\nend");
}

TEST(ServerTexts, startAlertKeysLimitOnlyANameWithACount)
{
    struct Case
    {
        const char *key;
        bool limited;
        const char *name;
        int times;
    };
    const Case cases[] = {
        {"welcome_2", true, "welcome", 2},
        {"welcome_0", true, "welcome", 0},
        {"w_x", true, "w", 0},
        {"w_", true, "w", 0},
        {"w_-1", true, "w", -1},
        {"welcome", false, "", 0},
        {"a_b_3", false, "", 0},
        {"_3", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case &c : cases) {
        const StartAlertKey key = parseStartAlertKey(QString::fromLatin1(c.key));
        EXPECT_EQ(key.limited, c.limited) << c.key;
        EXPECT_EQ(key.name, QString::fromLatin1(c.name)) << c.key;
        EXPECT_EQ(key.times, c.times) << c.key;
    }
}
