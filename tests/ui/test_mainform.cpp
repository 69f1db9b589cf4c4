#include "core/configuration.h"
#include "ui/xdialog.h"
#include "ui_mainwindow.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
// Registered settings the form has no widget for: they keep their stored value.
const QStringList kSettingsWithoutWidget = {"SetOnlyShowNormalResourceNum", "AutoDetectEmulator",
                                            "MaxWaitLoadingTime",           "TallTasksCycleNum",
                                            "AutoGotDailyReward",           "AutoFillWorkshop",
                                            "AutoCollectSoldier",           "AutoReleaseSoldier",
                                            "CountNormalResource",          "WorldCollectWoodFieldRate",
                                            "WorldCollectFoodFieldRate",    "WorldCollectIronFieldRate",
                                            "WorldCollectSilverFieldRate",  "CheckedFoodFieldAlert",
                                            "AutoLocatedFacilityOrd",       "HasPresetQuickRank2"};

// Prefixed widgets that are not settings: never bound, or serving handlers of their own.
const QStringList kPrefixedNonSettings = {"checkBox_AllowUseGoldWorker",
                                          "checkBox_DebugMode",
                                          "checkBox_CaptureGameWhenBattle",
                                          "checkBox_2",
                                          "spinBox_TheMirrorNO",
                                          "comboBox_GameClientType_2",
                                          "comboBox_HarvestModeToggle"};

// Spin boxes whose range leaves out their registered default, and what they show instead.
const QMap<QString, int> kDefaultsShownClipped = {{"AntiIntervalMinutes_1", 99},
                                                  {"TransportResourceMinWoodNum", 500},
                                                  {"TransportResourceMinFoodNum", 500},
                                                  {"TransportResourceMinIronNum", 100},
                                                  {"TransportResourceMinSilverNum", 100}};

struct KindWidget
{
    SettingKind kind;
    const char *prefix;
    const char *className;
};
const KindWidget kKindWidgets[] = {{SettingKind::Check, "checkBox_", "QCheckBox"},
                                   {SettingKind::Spin, "spinBox_", "QSpinBox"},
                                   {SettingKind::Combo, "comboBox_", "QComboBox"}};

const KindWidget *kindWidget(SettingKind kind)
{
    for (const KindWidget &k : kKindWidgets) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

QString className(const QObject *object)
{
    return QLatin1String(object->metaObject()->className());
}

// The form alone, as the main window builds it on its frameless base.
class MainForm : public ::testing::Test
{
protected:
    void SetUp() override { m_ui.setupUi(&m_window); }

    template <typename T> T *child(const char *name) const
    {
        return m_window.findChild<T *>(QLatin1String(name));
    }

    XDialog m_window;
    Ui::MainWindow m_ui;
};
} // namespace

TEST_F(MainForm, EverySettingWithAWidgetHasExactlyOneOfItsKind)
{
    const Configuration registry;
    QMap<SettingScope, int> withWidget;
    for (const QString &key : registry.keysOfScope(-1)) {
        const KindWidget *kind = kindWidget(registry.itemKind(key));
        if (!kind)
            continue; // texts have no widget
        const QList<QWidget *> named = m_window.findChildren<QWidget *>(QLatin1String(kind->prefix) + key);
        if (kSettingsWithoutWidget.contains(key)) {
            EXPECT_TRUE(named.isEmpty()) << qPrintable(key);
            continue;
        }
        ASSERT_EQ(named.size(), 1) << qPrintable(key);
        EXPECT_EQ(className(named.first()), QLatin1String(kind->className)) << qPrintable(key);
        ++withWidget[registry.itemScope(key)];
    }
    const QMap<SettingScope, int> expected = {{SettingScope::Acct, 34},
                                              {SettingScope::Share, 29},
                                              {SettingScope::Game, 22},
                                              {SettingScope::Global, 2}};
    EXPECT_EQ(withWidget, expected);

    // The other way round: a prefixed widget names a setting of its kind, or is one of the few
    // that are not settings.
    int nonSettings = 0;
    for (const QWidget *widget : m_window.findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        for (const KindWidget &kind : kKindWidgets) {
            if (!name.startsWith(QLatin1String(kind.prefix)))
                continue;
            if (kPrefixedNonSettings.contains(name)) {
                ++nonSettings;
                continue;
            }
            const QString key = name.mid(int(strlen(kind.prefix)));
            EXPECT_TRUE(registry.contains(key) && registry.itemKind(key) == kind.kind) << qPrintable(name);
            EXPECT_EQ(className(widget), QLatin1String(kind.className)) << qPrintable(name);
        }
    }
    EXPECT_EQ(nonSettings, kPrefixedNonSettings.size());
}

TEST_F(MainForm, SettingWidgetsShowTheirRegisteredDefaults)
{
    const Configuration registry;
    int clipped = 0;
    for (const QString &key : registry.keysOfScope(-1)) {
        const int value = registry.defaultValue(key).toInt();
        if (auto *spin = m_window.findChild<QSpinBox *>(QStringLiteral("spinBox_") + key)) {
            spin->setValue(value);
            EXPECT_EQ(spin->value(), kDefaultsShownClipped.value(key, value)) << qPrintable(key);
            clipped += kDefaultsShownClipped.contains(key) ? 1 : 0;
        } else if (auto *combo = m_window.findChild<QComboBox *>(QStringLiteral("comboBox_") + key)) {
            combo->setCurrentIndex(value);
            EXPECT_EQ(combo->currentIndex(), value) << qPrintable(key);
        }
    }
    EXPECT_EQ(clipped, kDefaultsShownClipped.size());
}

TEST_F(MainForm, ObjectsOtherPartsFindByNameExistWithTheirClass)
{
    const struct
    {
        const char *className;
        QStringList names;
    } groups[] = {
        {"QWidget",
         {"widget_title", "widget_menu", "widget_main", "verticalLayoutWidget", "tab_runLog", "tab_RunCount",
          "tab_AcctSetting", "tab_7", "tab_changeAcctSet", "tab_contentSet", "tab", "tab_3", "tab_2",
          "tab_sysSet", "tab_Help", "gridLayoutWidget_2"}},
        {"QLabel",
         {"lab_Ico",
          "lab_Title",
          "label_noticeIcon",
          "label_21",
          "label_totalNormalWood",
          "label_totalNormalFood",
          "label_totalNormalIron",
          "label_totalNormalSilver",
          "label_6",
          "label_StartTime",
          "label_5",
          "label_RunnedTime",
          "label_63",
          "label",
          "label_19",
          "label_17",
          "label_18",
          "label_TotalMirrorNum",
          "label_16",
          "label_2",
          "label_22",
          "label_3",
          "label_4",
          "label_12",
          "label_8",
          "label_10",
          "label_9",
          "label_11",
          "label_13",
          "label_14",
          "label_15",
          "label_7",
          "label_20",
          "label_47",
          "label_48",
          "label_49",
          "label_50",
          "label_53",
          "label_54",
          "label_59",
          "label_55",
          "label_23",
          "label_58",
          "label_44"}},
        {"QPushButton",
         {"btnMenu",
          "btnMenu_Min",
          "btnMenu_Max",
          "btnMenu_Close",
          "pushButton_ClearTheLocatedFacilityOrds",
          "pushButton_ClearLocatedFacilityOrds",
          "pushButton_AddTab",
          "pushButton_TotalSetGameClientType",
          "pushButton_OpenMirrorDir",
          "pushButton_StartTheMirror",
          "pushButton_ResetTheMirror",
          "pushButton_StartInitMirror",
          "pushButton_ResetAllMirror",
          "pushButton_InputGameAcct",
          "pushButton_MirrorTip",
          "pushButton_MirrorTutrial",
          "pushButton_MultiClientTip",
          "pushButton_ModifyBSSetting",
          "pushButton_LogMgmt",
          "pushButton_RestoreFactory",
          "pushButton_chinese",
          "pushButton_english",
          "pushButton_Start",
          "pushButton_Capture"}},
        {"QGroupBox",
         {"groupBox_notices", "groupBox_9", "groupBox_11", "groupBox_baseSet", "groupBox_3", "groupBox_6",
          "groupBox_7", "groupBox_MirrorSet", "groupBox_5", "groupBox_8", "groupBox_4", "groupBox_10",
          "groupBox_antiForbidden", "groupBox_12", "groupBox_2", "groupBox"}},
        {"QTabWidget", {"tabWidget", "tabWidget_acctSet", "tabWidget_2"}},
        {"QTextBrowser", {"textBrowser_RuntimeLogger", "textBrowser_mirrorLog"}},
        {"QTableWidget", {"tableWidget_acctInfo"}},
        {"QTextEdit", {"textEdit_GameAccts"}},
        {"QLineEdit", {"lineEdit_feedback"}},
        {"QCheckBox",
         {"checkBox_AllowUseGoldWorker", "checkBox_DebugMode", "checkBox_CaptureGameWhenBattle",
          "checkBox_2"}},
        {"QSpinBox", {"spinBox_TheMirrorNO"}},
        {"QComboBox", {"comboBox_GameClientType_2", "comboBox_HarvestModeToggle"}},
        {"QVBoxLayout",
         {"verticalLayout", "verticalLayout_2", "verticalLayout_notices", "verticalLayout_bottom"}},
        {"QHBoxLayout", {"horizontalLayout", "horizontalLayout_2"}},
        {"QGridLayout", {"gridLayout_helpItems"}},
    };
    for (const auto &group : groups) {
        for (const QString &name : group.names) {
            const QList<QObject *> found = m_window.findChildren<QObject *>(name);
            ASSERT_EQ(found.size(), 1) << qPrintable(name);
            EXPECT_EQ(className(found.first()), QLatin1String(group.className)) << qPrintable(name);
        }
    }
    EXPECT_EQ(m_window.objectName(), QStringLiteral("MainWindow"));
}

TEST_F(MainForm, PagesHeadersAndTheStartButtonAsBuilt)
{
    const struct
    {
        const char *tabWidget;
        QStringList captions;
        int current;
    } tabs[] = {
        {"tabWidget",
         {"运行日志", "运行统计", "账号设置", "换号设置", "全局设置", "系统设置", "常见问题"},
         4},
        {"tabWidget_2", {"常用功能", "收割设置", "模拟器设置"}, 2},
        {"tabWidget_acctSet", {"账号1"}, 0},
    };
    for (const auto &t : tabs) {
        auto *tabWidget = child<QTabWidget>(t.tabWidget);
        QStringList captions;
        for (int i = 0; i < tabWidget->count(); ++i)
            captions.append(tabWidget->tabText(i));
        EXPECT_EQ(captions, t.captions) << t.tabWidget;
        EXPECT_EQ(tabWidget->currentIndex(), t.current) << t.tabWidget;
    }

    auto *table = child<QTableWidget>("tableWidget_acctInfo");
    ASSERT_EQ(table->columnCount(), 8);
    EXPECT_EQ(table->rowCount(), 1);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    EXPECT_EQ(headers,
              QStringList({"账号", "木头", "粮食", "铁矿", "秘银", "总兵力/部队", "运行状态", "下线时间"}));
    for (int column : {6, 7}) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->font().family(), QStringLiteral("微软雅黑 Light"));
        EXPECT_EQ(table->horizontalHeaderItem(column)->font().pointSize(), 8);
    }
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), QStringLiteral("1"));

    auto *start = child<QPushButton>("pushButton_Start");
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->text(), QStringLiteral("启动"));
    EXPECT_TRUE(child<QPushButton>("pushButton_Capture")->isEnabled());
    EXPECT_EQ(child<QLayout>("verticalLayout_notices")->count(), 0);
    EXPECT_EQ(child<QLayout>("gridLayout_helpItems")->count(), 0);
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Corvid"));
    EXPECT_EQ(child<QLabel>("lab_Title")->text(), QStringLiteral("Corvid"));
    EXPECT_EQ(m_window.size(), QSize(696, 483));

    auto *alwaysOn = child<QCheckBox>("checkBox_2");
    EXPECT_TRUE(alwaysOn->isChecked());
    EXPECT_FALSE(alwaysOn->isEnabled());
    for (const char *clients : {"comboBox_GameClientType", "comboBox_GameClientType_2"}) {
        EXPECT_EQ(child<QComboBox>(clients)->count(), 1) << clients;
        EXPECT_EQ(child<QComboBox>(clients)->itemText(0), QStringLiteral("新浪")) << clients;
    }
}

// Where a caption leaves a run of blanks, the spin box sits in it, so caption and number read as
// one sentence.
TEST_F(MainForm, SpinBoxesSitInTheGapsOfTheirCaptions)
{
    const struct
    {
        const char *caption;
        QStringList spinBoxes;
    } gaps[] = {
        {"label_16", {"spinBox_LastMaxFindFieldNum"}},
        {"checkBox_2", {"spinBox_NetworkTimeoutTick"}},
        {"checkBox_AutoOpenCover", {"spinBox_AutoOpenCoverTime"}},
        {"label_22", {"spinBox_MaxRuntimeWaitFootingTime"}},
        {"label_3", {"spinBox_TransportResourceTragetPosX", "spinBox_TransportResourceTragetPosY"}},
        {"label_12", {"spinBox_TransportResourceNumBeforeCollect"}},
        {"label_8", {"spinBox_TransportResourceMinWoodNum"}},
        {"label_10", {"spinBox_TransportResourceMinFoodNum"}},
        {"label_9", {"spinBox_TransportResourceMinIronNum"}},
        {"label_11", {"spinBox_TransportResourceMinSilverNum"}},
        {"label_14", {"spinBox_HarvestModeAcctMinNO", "spinBox_HarvestModeAcctMaxNO"}},
        {"label_15", {"spinBox_HarvestModeTotalTime"}},
        {"label_7", {"spinBox_AntiEndHour_1", "spinBox_AntiIntervalMinutes_1"}},
        {"label_20", {"spinBox_AntiEndHour_2", "spinBox_AntiIntervalMinutes_2"}},
        {"label_59", {"spinBox_SettingMaxWaitStartEmulatorTime"}},
        {"label_55", {"spinBox_WaitGameResponseTimeout"}},
        {"checkBox_AutoUpgradeFacilityMinWood", {"spinBox_AutoUpgradeFacilityMinWoodNum"}},
        {"checkBox_AutoUpgradeFacilityMinFood", {"spinBox_AutoUpgradeFacilityMinFoodNum"}},
    };
    for (const auto &gap : gaps) {
        auto *caption = child<QWidget>(gap.caption);
        const QString text = caption->property("text").toString();
        EXPECT_TRUE(text.contains(QStringLiteral("     "))) << gap.caption << " has a gap";
        for (const QString &spinName : gap.spinBoxes) {
            auto *spin = m_window.findChild<QSpinBox *>(spinName);
            ASSERT_NE(spin, nullptr) << qPrintable(spinName);
            EXPECT_EQ(spin->parentWidget(), caption->parentWidget()) << qPrintable(spinName);
            EXPECT_TRUE(caption->geometry().intersects(spin->geometry())) << qPrintable(spinName);
            EXPECT_GT(spin->parentWidget()->children().indexOf(spin),
                      spin->parentWidget()->children().indexOf(caption))
                << qPrintable(spinName) << " is drawn over its caption";
        }
    }
}

namespace {
// A window with a designer slot, as the main window has them.
class StartProbe : public XDialog
{
    Q_OBJECT
public:
    StartProbe() { m_ui.setupUi(this); }
    Ui::MainWindow m_ui;
    int m_starts = 0;

public slots:
    void on_pushButton_Start_clicked() { ++m_starts; }
};
} // namespace

TEST(MainFormSlots, ADesignerSlotRunsOncePerClick)
{
    StartProbe probe;
    probe.m_ui.pushButton_Start->setEnabled(true);
    probe.m_ui.pushButton_Start->click();
    probe.m_ui.pushButton_Start->click();
    EXPECT_EQ(probe.m_starts, 2);
}

#include "test_mainform.moc"
