#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/settingset.h"
#include "support/tempdataroot.h"
#include "ui/settingsformbinding.h"
#include "ui/xdialog.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

namespace {
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every "group/key=value" of the settings file.
QStringList iniEntries()
{
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    QStringList entries;
    for (const QString &key : ini.allKeys())
        entries << key + '=' + ini.value(key).toString();
    return entries;
}

// The settings form on its frameless base, bound to box 0 of two boxes.
class SettingsFormBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ui.setupUi(&m_window);
        for (Properties *box : {&m_box0, &m_box1}) {
            box->buildGameAccts();
            box->loadSettings();
        }
    }
    void TearDown() override
    {
        // The application-wide values outlive the test: back to the default, written here.
        Configuration &configuration = Configuration::instance();
        configuration.setValue("ForceCheckWindows7Theme",
                               configuration.defaultValue("ForceCheckWindows7Theme"));
        configuration.writePendingItems();
    }

    // What a box sends the window: every registered setting but the account ones.
    QList<SettingItem> settingsList(const Properties &box) const
    {
        const Configuration &configuration = Configuration::instance();
        QList<SettingItem> items;
        for (const QString &key : configuration.keysOfScope(-1)) {
            const SettingItem item = configuration.item(key);
            if (item.scope() == SettingScope::Acct)
                continue;
            const QVariant value =
                item.scope() == SettingScope::Global ? configuration.value(key) : box.value(key);
            items << SettingItem(key, item.kind(), value, item.scope());
        }
        return items;
    }
    void flush()
    {
        m_box0.onWriteItemsTimer();
        m_box1.onWriteItemsTimer();
        Configuration::instance().writePendingItems();
    }
    template <typename T> T *widget(const QString &name) const { return m_window.findChild<T *>(name); }

    TempDataRoot m_root;
    XDialog m_window;
    Ui::MainWindow m_ui;
    Properties m_box0{0};
    Properties m_box1{1};
    SettingsFormBinding m_binding{&m_window, [] { return 0; },
                                  [this] {
                                      return &m_box0;
                                  }};
};
} // namespace

// Values the form cannot show (beyond a spin box's range, beyond a combo's items) come back
// clamped; showing them must not store the clamped values over the real ones.
TEST_F(SettingsFormBindingTest, ShowingStoresNothing)
{
    {
        QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
        ini.setValue("ACCT_0_1/GameClientType", 5);
        ini.setValue("SHARE_0/TransportType", 1);
    }
    m_box0.loadSettings();
    const QString before = fileText(Configuration::instance().iniPath());

    m_binding.showBoxSettings(0, settingsList(m_box0));
    m_binding.showBoxSettings(0, settingsList(m_box0));
    for (int tab : {0, 1, 0, 1})
        m_binding.showAccount(tab);
    EXPECT_EQ(widget<QSpinBox>("spinBox_AntiIntervalMinutes_1")->value(), 99);        // 100 stored
    EXPECT_EQ(widget<QSpinBox>("spinBox_TransportResourceMinWoodNum")->value(), 500); // 0 stored
    EXPECT_EQ(widget<QComboBox>("comboBox_GameClientType")->currentIndex(), -1);      // 5 stored
    EXPECT_EQ(widget<QComboBox>("comboBox_TransportType")->currentIndex(), 1);

    EXPECT_TRUE(m_box0.pendingItems().isEmpty());
    EXPECT_TRUE(Configuration::instance().pendingItems().isEmpty());
    flush();
    EXPECT_EQ(fileText(Configuration::instance().iniPath()), before);
    EXPECT_EQ(SettingSet::text(m_box0), QStringLiteral("[SHARE]\r\nTransportType=1\r\n"));
    EXPECT_EQ(m_box0.gameAccts().at(1)->settingInt("GameClientType"), 5);
}

TEST_F(SettingsFormBindingTest, OneUserChangeIsOneWriteInItsScopesGroup)
{
    struct Row
    {
        QString widget;
        std::function<void(QWidget *)> change;
        QString entry; // what the file gains
    };
    const auto click = [](QWidget *w) {
        static_cast<QAbstractButton *>(w)->click();
    };
    const QList<Row> rows = {
        {"checkBox_ForceCheckWindows7Theme", click, "GLOBAL/ForceCheckWindows7Theme=false"},
        {"checkBox_AutoSign", click, "SHARE_0/AutoSign=false"},
        {"spinBox_WaitGameResponseTimeout", [](QWidget *w) { static_cast<QSpinBox *>(w)->stepUp(); },
         "GAME_0/WaitGameResponseTimeout=21"},
        {"comboBox_DonateType", [](QWidget *w) { static_cast<QComboBox *>(w)->setCurrentIndex(2); },
         "ACCT_0_1/DonateType=2"},
        {"comboBox_BSSizeMode", [](QWidget *w) { static_cast<QComboBox *>(w)->setCurrentIndex(1); },
         "GLOBAL/BSSizeMode=1"},
    };
    m_binding.showBoxSettings(0, settingsList(m_box0));
    m_binding.showBoxSettings(0, settingsList(m_box0));
    m_binding.showAccount(0);
    m_binding.showAccount(1); // the second account's tab
    m_binding.showAccount(1);
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.widget));
        QWidget *w = widget<QWidget>(row.widget);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(m_binding.settingWidgets().contains(w));
        flush();
        const QStringList before = iniEntries();
        row.change(w);
        EXPECT_EQ(m_box0.pendingItems().size() + Configuration::instance().pendingItems().size(), 1);
        flush();
        QStringList gained = iniEntries();
        for (const QString &entry : before)
            gained.removeOne(entry);
        EXPECT_EQ(gained, QStringList{row.entry});
    }
    Configuration::instance().setValue("BSSizeMode", 0);
}

TEST_F(SettingsFormBindingTest, AnotherBoxsListBindsButShowsNothing)
{
    auto *autoSign = widget<QCheckBox>("checkBox_AutoSign");
    auto *timeout = widget<QSpinBox>("spinBox_WaitGameResponseTimeout");
    autoSign->setChecked(true);
    timeout->setValue(20);
    m_box1.setValue("AutoSign", false, false);
    m_box1.setValue("WaitGameResponseTimeout", 30, false);
    m_binding.showBoxSettings(1, settingsList(m_box1));
    EXPECT_TRUE(autoSign->isChecked());
    EXPECT_EQ(timeout->value(), 20);
    EXPECT_EQ(m_binding.settingWidgets().value(autoSign), "AutoSign");

    // Bound, and stored on the current box: box 0.
    autoSign->click();
    EXPECT_FALSE(m_box0.boolValue("AutoSign"));
    EXPECT_EQ(m_box1.pendingItems().size(), 0);
}

TEST_F(SettingsFormBindingTest, OnlyATabSelectionFillsTheAccountWidgets)
{
    m_box0.setAcctValue(1, "DonateType", 3);
    m_box0.setAcctValue(1, "WorldCollectIronField", true);
    m_binding.showBoxSettings(0, settingsList(m_box0));
    auto *donate = widget<QComboBox>("comboBox_DonateType");
    EXPECT_EQ(donate->currentIndex(), 0);
    EXPECT_FALSE(m_binding.settingWidgets().contains(donate));

    m_binding.showAccount(1);
    EXPECT_EQ(m_binding.currentAcctTab(), 1);
    EXPECT_EQ(donate->currentIndex(), 3);
    EXPECT_TRUE(widget<QCheckBox>("checkBox_WorldCollectIronField")->isChecked());
    m_binding.showAccount(0);
    EXPECT_EQ(donate->currentIndex(), 0);
    EXPECT_FALSE(widget<QCheckBox>("checkBox_WorldCollectIronField")->isChecked());
    m_binding.showAccount(-1); // no tab left: nothing changes
    EXPECT_EQ(m_binding.currentAcctTab(), 0);

    // Prefixed widgets that are no setting of their kind are never bound.
    for (const char *name : {"checkBox_DebugMode", "comboBox_GameClientType_2", "comboBox_HarvestModeToggle",
                             "spinBox_TheMirrorNO"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(m_binding.settingWidgets().contains(w)) << name;
    }
}
