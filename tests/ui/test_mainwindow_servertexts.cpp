// The texts from the remote data that change the main window at run time: quick-set alerts,
// widget alerts with their counters, widget properties and help buttons.

#include "core/configuration.h"
#include "core/properties.h"
#include "runtime/gameparams.h"
#include "runtime/workstation.h"
#include "support/desktoprecorder.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <iterator>

namespace {
// Addresses a remote text may carry that must never be opened.
const char *const kUnsafeAddresses[] = {"file:///etc/passwd", "javascript:alert(1)", "corvid://run/x",
                                        "ftp://files.example/x"};

class MainWindowServerTexts : public WindowFixture
{
protected:
    // The texts of the boxes answered since mark.
    QStringList boxTextsSince(int mark) const
    {
        QStringList texts;
        for (int i = mark; i < m_answerer.records().size(); ++i)
            texts << m_answerer.records().at(i).labels.join(QLatin1Char(' ')).trimmed();
        return texts;
    }
    // Fires a widget's alert the way a user does, the boxes it shows answered with OK.
    void userClicks(QAbstractButton *button, int boxes)
    {
        for (int i = 0; i < boxes; ++i)
            m_answerer.press(QStringLiteral("OK"));
        button->click();
        EXPECT_EQ(m_answerer.pendingAnswers(), 0);
    }
    static void resetCounter(const QString &name) { Configuration::instance().setValue("global_" + name, 0); }
    static int counter(const QString &name) { return Configuration::instance().intValue("global_" + name); }
};
} // namespace

TEST_F(MainWindowServerTexts, QuickSetAlertsAskThenInformAndEndTheWalk)
{
    openWith({{"QuickSetAlerts", "极速.+=1|a||0|b||0|c\n"
                                 "配置=0|d\n"
                                 "x=1|e=f\n"
                                 "[=0|bad pattern"}});
    struct Row
    {
        const char *name;
        QStringList answers;
        bool refused;
        QStringList shown;
    };
    const Row rows[] = {
        // Cancel on the question refuses; OK goes on to the information, which ends the walk.
        {"极速配置", {"Cancel"}, true, {"a"}}, {"极速配置", {"OK", "OK"}, false, {"a", "b"}},
        {"普通配置", {"OK"}, false, {"d"}},    {"x", {}, false, {}},
        {"nothing matches", {}, false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString &answer : row.answers)
            m_answerer.press(answer);
        const int mark = m_answerer.records().size();
        EXPECT_EQ(m_window->interceptQuickSetWarning(QString::fromUtf8(row.name)), row.refused);
        EXPECT_EQ(boxTextsSince(mark), row.shown);
    }
    // Two patterns that match: both lists, in pattern order ("极速.+" sorts before "配置").
    EXPECT_EQ(m_window->filterAllInterceptors(QStringLiteral("极速配置")),
              (QStringList{"1|a", "0|b", "0|c", "0|d"}));
}

TEST_F(MainWindowServerTexts, WidgetAlertsShowAndCountTheirShowingsOverTheInstallationsLife)
{
    // Counted in an earlier run: read back from cfg.ini at the start.
    Configuration::instance().writeGlobalIniValue("global_pushButton_MultiClientTip", "2");
    openWith({{"WidgetActionAlert", "pushButton_InputGameAcct=2|-1|http://alert.example/page|hello\n"
                                    "pushButton_MultiClientTip=2|-1||used up earlier\n"
                                    "checkBox_WorldCollectFoodField=0|2||ticked\n"
                                    "checkBox_WorldCollectIronField=1|2||never\n"
                                    "pushButton_TotalSetGameClientType=0|-1|https://alert.example/s|\n"
                                    "pushButton_ClearLocatedFacilityOrds=0|-1|file:///etc/passwd|local"}});
    for (const char *name : {"pushButton_InputGameAcct", "checkBox_WorldCollectFoodField",
                             "checkBox_WorldCollectIronField", "pushButton_TotalSetGameClientType"})
        resetCounter(name);

    // Two showings with the page, then nothing; cfg.ini keeps the count.
    auto *input = child<QPushButton>("pushButton_InputGameAcct");
    int mark = m_answerer.records().size();
    userClicks(input, 1);
    userClicks(input, 1);
    userClicks(input, 0);
    EXPECT_EQ(boxTextsSince(mark), (QStringList{"hello", "hello"}));
    EXPECT_EQ(DesktopRecorder::opened(),
              (QList<QUrl>{QUrl("http://alert.example/page"), QUrl("http://alert.example/page")}));
    runFor(2500);
    EXPECT_EQ(QSettings(Configuration::instance().iniPath(), QSettings::IniFormat)
                  .value("GLOBAL/global_pushButton_InputGameAcct")
                  .toInt(),
              2);
    mark = m_answerer.records().size();
    userClicks(child<QPushButton>("pushButton_MultiClientTip"), 0);
    EXPECT_EQ(boxTextsSince(mark), QStringList());

    // Unlimited on a check box: shown on every click that leaves it ticked.
    auto *food = child<QCheckBox>("checkBox_WorldCollectFoodField");
    food->setChecked(false);
    mark = m_answerer.records().size();
    userClicks(food, 1); // ticked
    userClicks(food, 0); // cleared
    userClicks(food, 1); // ticked
    EXPECT_EQ(boxTextsSince(mark), (QStringList{"ticked", "ticked"}));
    EXPECT_EQ(counter("checkBox_WorldCollectFoodField"), 0);

    // One showing, used up by a click that clears the box: the text never shows.
    auto *iron = child<QCheckBox>("checkBox_WorldCollectIronField");
    iron->setChecked(true);
    mark = m_answerer.records().size();
    userClicks(iron, 0);
    userClicks(iron, 0);
    EXPECT_EQ(boxTextsSince(mark), QStringList());
    EXPECT_EQ(counter("checkBox_WorldCollectIronField"), 1);

    // Widget alerts open "http://" pages only; nothing else is opened.
    DesktopRecorder::install();
    userClicks(child<QPushButton>("pushButton_TotalSetGameClientType"), 0);
    userClicks(child<QPushButton>("pushButton_ClearLocatedFacilityOrds"), 1);
    EXPECT_TRUE(DesktopRecorder::opened().isEmpty());
}

TEST_F(MainWindowServerTexts, TheWindowsOwnChangesNeitherShowNorCountAlerts)
{
    // Answers for the boxes the window's own changes (from the start-up on) must not show, so a
    // fault fails the test instead of leaving a box open; the user's change below uses one.
    for (int i = 0; i < 4; ++i)
        m_answerer.press(QStringLiteral("OK"));
    openWith({{"WidgetActionAlert", "spinBox_NetworkTimeoutTick=5|-1||timeout\n"
                                    "checkBox_WorldCollectWoodField=5|-1||wood\n"
                                    "comboBox_GameClientType=5|-1||client\n"
                                    "comboBox_AutoWishType=5|-1||wish"}});
    const QStringList names = {"spinBox_NetworkTimeoutTick", "comboBox_GameClientType",
                               "comboBox_AutoWishType"};
    for (const QString &name : names)
        resetCounter(name);
    Properties *box = properties();
    ASSERT_NE(box, nullptr);
    box->setAcctValue(1, "AutoWishType", 2);
    const int mark = 0;

    // Settings shown, an account tab switched, the client lists filled again.
    m_window->activeBoxSettingsUpdated(
        Workstation::instance()->currentIndex(),
        {SettingItem("NetworkTimeoutTick", SettingKind::Spin, 77, SettingScope::Game)});
    EXPECT_EQ(child<QSpinBox>("spinBox_NetworkTimeoutTick")->value(), 77);
    child<QTabWidget>("tabWidget_acctSet")->setCurrentIndex(1);
    EXPECT_EQ(child<QComboBox>("comboBox_AutoWishType")->currentIndex(), 2);
    m_window->parseGameClients();
    runFor(100);
    ASSERT_EQ(boxTextsSince(mark), QStringList());
    for (const QString &name : names)
        EXPECT_EQ(counter(name), 0) << qPrintable(name);

    // The user's own change shows the alert.
    child<QSpinBox>("spinBox_NetworkTimeoutTick")->setValue(78);
    EXPECT_EQ(boxTextsSince(mark), QStringList{"timeout"});
    EXPECT_EQ(counter("spinBox_NetworkTimeoutTick"), 1);
}

TEST_F(MainWindowServerTexts, RemotePropertiesNeverChangeWhatASettingWidgetStores)
{
    openWith({{"RemoteWidgetProps", "spinBox_NetworkTimeoutTick|value=5:maximum=1:toolTip=seconds\n"
                                    "comboBox_AutoWishType|maxCount=1:currentIndex=0:enabled=false\n"
                                    "checkBox_WorldCollectWoodField|checked=false\n"
                                    "textEdit_GameAccts|plainText=intruder:toolTip=accounts\n"
                                    "label_18|text=a:b:visible = false\n"
                                    "label_nowhere|text=x"}});
    // What the boxes and accounts store (the program-wide group also holds the flusher's own).
    const auto storedSettings = [] {
        QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
        QStringList entries;
        for (const QString &key : ini.allKeys())
            if (!key.startsWith(QLatin1String("GLOBAL/")))
                entries << key + '=' + ini.value(key).toString();
        return entries;
    };
    auto *spin = child<QSpinBox>("spinBox_NetworkTimeoutTick");
    auto *combo = child<QComboBox>("comboBox_AutoWishType");
    auto *check = child<QCheckBox>("checkBox_WorldCollectWoodField");
    auto *accounts = child<QTextEdit>("textEdit_GameAccts");
    // Start-up applied the lines; a refresh applies them again.
    m_window->parseRemoteWidgetProps();
    runFor(2500);
    EXPECT_EQ(spin->value(), 60); // the stored default
    EXPECT_NE(spin->maximum(), 1);
    EXPECT_EQ(spin->toolTip(), QStringLiteral("seconds"));
    EXPECT_GT(combo->count(), 1);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(accounts->toPlainText().contains(QStringLiteral("intruder")));
    EXPECT_EQ(accounts->toolTip(), QStringLiteral("accounts"));
    const QStringList stored = storedSettings();
    EXPECT_TRUE(stored.filter(QStringLiteral("intruder")).isEmpty());
    for (const QString &entry : stored.filter(QStringLiteral("/NetworkTimeoutTick=")))
        EXPECT_TRUE(entry.endsWith(QStringLiteral("=60"))) << qPrintable(entry);
    for (const QString &entry : stored.filter(QStringLiteral("/WorldCollectWoodField=")))
        EXPECT_TRUE(entry.endsWith(QStringLiteral("=true"))) << qPrintable(entry);
    auto *label = child<QLabel>("label_18");
    EXPECT_EQ(label->text(), QStringLiteral("a"));
    EXPECT_TRUE(label->isHidden());
}

TEST_F(MainWindowServerTexts, HelpButtonsShowTheirTextAsPlainTextAndOpenWebPagesOnly)
{
    QString help = QStringLiteral("问题=答案|http://help.example/q\n"
                                  "=no title\n"
                                  "page only=|https://help.example/p\n"
                                  "markup=<a href=\"file:///etc/passwd\">click</a>|\n");
    for (const char *address : kUnsafeAddresses)
        help += QStringLiteral("unsafe=|") + address + QLatin1Char('\n');
    openWith({{"SoftHelp", help}});
    auto *grid = child<QGridLayout>("gridLayout_helpItems");
    ASSERT_NE(grid, nullptr);
    auto buttonAt = [grid](int row) {
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        return item ? qobject_cast<QPushButton *>(item->widget()) : nullptr;
    };
    ASSERT_NE(buttonAt(0), nullptr);
    EXPECT_EQ(buttonAt(0)->text(), QStringLiteral("问题"));
    EXPECT_EQ(buttonAt(1), nullptr); // the line without a title keeps its row empty

    m_answerer.press(QStringLiteral("OK"));
    buttonAt(0)->click();
    EXPECT_EQ(m_answerer.last().labels.join(' ').trimmed(), QStringLiteral("答案"));
    buttonAt(2)->click();
    EXPECT_EQ(m_answerer.records().size(), 1); // the page alone, no box
    EXPECT_EQ(DesktopRecorder::opened(),
              (QList<QUrl>{QUrl("http://help.example/q"), QUrl("https://help.example/p")}));

    DesktopRecorder::install();
    Qt::TextFormat format = Qt::RichText;
    m_answerer.press(QStringLiteral("OK"), [&format](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box))
            format = message->textFormat();
    });
    buttonAt(3)->click();
    EXPECT_EQ(format, Qt::PlainText);
    for (int row = 4; row < 4 + int(std::size(kUnsafeAddresses)); ++row)
        buttonAt(row)->click();
    EXPECT_TRUE(DesktopRecorder::opened().isEmpty());

    // A refresh replaces the buttons; the old ones go once the event loop runs.
    QPointer<QPushButton> old = buttonAt(0);
    m_window->parseSoftHelp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(buttonAt(0), nullptr);
    EXPECT_EQ(buttonAt(0)->text(), QStringLiteral("问题"));
}

// None of the carried tooltips names a widget of the form; widgets of those names get them.
TEST_F(MainWindowServerTexts, TooltipsComeFromTheCarriedFileOfTheInterfaceLanguage)
{
    openWith({});
    auto *level = new QLabel(m_window.get());
    level->setObjectName("label_Tall_icon");
    auto *troops = new QLabel(m_window.get());
    troops->setObjectName("label_TrainingTroopTips");
    ASSERT_TRUE(Configuration::instance().setUiLocale("en"));
    m_window->parseTooltips();
    EXPECT_TRUE(level->toolTip().isEmpty());

    ASSERT_TRUE(Configuration::instance().setUiLocale("zh"));
    m_window->parseTooltips();
    EXPECT_EQ(level->toolTip(), QStringLiteral("大本等级"));
    EXPECT_EQ(troops->toolTip().count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(troops->toolTip().contains(QStringLiteral("<BR>")));
    EXPECT_TRUE(troops->toolTip().startsWith(QStringLiteral("经典配兵")));
}
