// The main window's form on a started program: the settings binding, the accounts, the setting
// sets and the maintenance buttons.

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/savefailures.h"
#include "core/settingset.h"
#include "platform/registry.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/workstation.h"
#include "support/filesizelimit.h"
#include "ui/mainwindow.h"
#include "ui/settingsformbinding.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <thread>

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class MainWindowForm : public WindowFixture
{
protected:
    // Lets the flusher write what is queued.
    void flush() { runFor(2500); }
    QStringList iniEntries() const
    {
        QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
        QStringList entries;
        for (const QString &key : ini.allKeys())
            entries << key + '=' + ini.value(key).toString();
        return entries;
    }
    // Runs the export with the name typed into the prompt; the boxes that follow are answered
    // with these buttons in turn.
    void exportAs(const QString &name, const QStringList &thenPress)
    {
        m_answerer.press(QStringLiteral("pushButton_ok"), [name](QWidget *prompt) {
            prompt->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(name);
        });
        for (const QString &button : thenPress)
            m_answerer.press(button);
        m_window->on_pushButton_ExportWholeSettings_clicked();
    }
    // The texts of the boxes answered since the mark, one a box.
    QStringList shownTexts(int since = 0) const
    {
        QStringList texts;
        for (int i = since; i < m_answerer.records().size(); ++i)
            texts << m_answerer.records()
                         .at(i)
                         .labels.filter(QRegularExpression(QStringLiteral("\\w{3}")))
                         .join('|');
        return texts;
    }
    // The box of settings that cannot be saved, as it names the file.
    static QString settingsNotSavedText(const QString &iniPath)
    {
        return "Settings cannot be saved in " + iniPath +
               ". Changes made now are kept and written once there is room; they are lost only if the "
               "program ends before that.";
    }
    void removeConfigurationValue(const char *key)
    {
        Configuration &configuration = Configuration::instance();
        configuration.setValue(QLatin1String(key), configuration.defaultValue(QLatin1String(key)));
    }
};
} // namespace

TEST_F(MainWindowForm, ShowingTheSettingsWritesNothingAndOneChangeWritesOnce)
{
    // Stored values the form cannot show as they are.
    writeFile(Configuration::instance().iniPath(),
              "[GAME_0]\nAntiIntervalMinutes_1=120\n[ACCT_0_1]\nGameClientType=9\n");
    openStarted();
    flush();
    const QString before = iniText();
    emit box()->emitActiveSettingUpdated();
    emit box()->emitActiveSettingUpdated();
    auto *tabs = child<QTabWidget>("tabWidget_acctSet");
    for (int tab : {1, 0, 1, 0})
        tabs->setCurrentIndex(tab);
    flush();
    EXPECT_EQ(iniText(), before);
    EXPECT_EQ(m_window->getGlobalINIContent(box()), "[SHARE]\r\n");

    struct Row
    {
        const char *widget;
        int tab;
        std::function<void(QWidget *)> change;
        QString entry;
    };
    const auto click = [](QWidget *w) {
        static_cast<QAbstractButton *>(w)->click();
    };
    const Row rows[] = {
        {"checkBox_ForceCheckWindows7Theme", 0, click, "GLOBAL/ForceCheckWindows7Theme=false"},
        {"checkBox_AutoSign", 1, click, "SHARE_0/AutoSign=false"},
        {"spinBox_WaitGameResponseTimeout", 1, [](QWidget *w) { static_cast<QSpinBox *>(w)->stepUp(); },
         "GAME_0/WaitGameResponseTimeout=21"},
        {"comboBox_DonateType", 1, [](QWidget *w) { static_cast<QComboBox *>(w)->setCurrentIndex(2); },
         "ACCT_0_1/DonateType=2"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.widget);
        tabs->setCurrentIndex(row.tab);
        flush();
        const QStringList entries = iniEntries();
        row.change(child<QWidget>(row.widget));
        EXPECT_EQ(properties()->pendingItems().size() + Configuration::instance().pendingItems().size(), 1);
        flush();
        QStringList gained = iniEntries();
        for (const QString &entry : entries)
            gained.removeOne(entry);
        EXPECT_EQ(gained, QStringList{row.entry});
    }
    removeConfigurationValue("ForceCheckWindows7Theme");
    flush();
}

TEST_F(MainWindowForm, AccountTabsGrowToTheAccountLimit)
{
    openStarted();
    auto *tabs = child<QTabWidget>("tabWidget_acctSet");
    ASSERT_EQ(tabs->count(), 12);
    for (int i = 12; i < Properties::accountLimit(); ++i)
        child<QPushButton>("pushButton_AddTab")->click();
    ASSERT_EQ(tabs->count(), 20);
    EXPECT_EQ(tabs->tabText(19), "账号20");
    EXPECT_EQ(tabs->currentIndex(), 19);
    EXPECT_EQ(m_window->settingsBinding().currentAcctTab(), 19);
    EXPECT_TRUE(m_answerer.records().isEmpty());

    m_answerer.press(QStringLiteral("btnOk"));
    child<QPushButton>("pushButton_AddTab")->click();
    EXPECT_EQ(shownTexts(), QStringList{"Error|max acct num 20"});
    EXPECT_EQ(tabs->count(), 20);
}

TEST_F(MainWindowForm, TheAccountEditorStoresOnlyWhatTheListCanHold)
{
    openStarted();
    auto *editor = child<QTextEdit>("textEdit_GameAccts");
    editor->setPlainText("first|one\nsecond|two");
    EXPECT_EQ(properties()->stringValue("GameAccts"), "first|one||second|two");
    EXPECT_EQ(properties()->gameAccts().at(1)->password(), "two");

    // A line's trailing "|" does not take the next account's name.
    editor->setPlainText("first|\nsecond|two");
    EXPECT_EQ(properties()->gameAccts().at(1)->name(), "second");
    EXPECT_EQ(properties()->gameAccts().at(1)->password(), "two");

    // A line without an account keeps its slot: every later account stays where it was.
    editor->setPlainText("a|1\n|\nc|3");
    const QList<GameAcct *> accts = properties()->gameAccts();
    EXPECT_EQ(accts.at(0)->name(), "a");
    EXPECT_EQ(accts.at(1)->name(), "");
    EXPECT_EQ(accts.at(2)->name(), "c");
    EXPECT_EQ(accts.at(2)->password(), "3");
    EXPECT_TRUE(m_answerer.records().isEmpty());
}

// A line the list cannot hold (a password with "|" would be cut; with "||" it would make a bogus
// account) is named when the user leaves the editor, never while typing; what was typed stays.
TEST_F(MainWindowForm, TheAccountEditorNamesALineItCannotStoreWhenTheUserLeavesIt)
{
    openStarted();
    QApplication::setActiveWindow(m_window.get());
    auto *editor = child<QTextEdit>("textEdit_GameAccts");
    editor->setPlainText("first|one\nsecond|two");
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "a|b||c|d two");
    EXPECT_TRUE(m_answerer.records().isEmpty());
    EXPECT_EQ(editor->toPlainText(), "first|one\nsecond|two\na|b||c|d two");
    // The last list the editor could hold while it was typed.
    const QString stored = QStringLiteral("first|one||second|two||a|b");
    EXPECT_EQ(properties()->stringValue("GameAccts"), stored);

    m_answerer.press(QStringLiteral("btnOk"));
    child<QSpinBox>("spinBox_TotalVliadAcctNum")->setFocus();
    EXPECT_EQ(shownTexts(),
              QStringList{"Error|account line 3 (a): a name or password must not contain \"|\""});
    EXPECT_EQ(m_window->focusWidget(), editor); // the focus when the window is active again
    EXPECT_EQ(editor->toPlainText(), "first|one\nsecond|two\na|b||c|d two");
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);
    EXPECT_EQ(properties()->stringValue("GameAccts"), stored);

    // Mended, the list is stored, and leaving says nothing.
    editor->setPlainText("first|one\nsecond|two\na|bcd");
    child<QSpinBox>("spinBox_TotalVliadAcctNum")->setFocus();
    EXPECT_EQ(properties()->stringValue("GameAccts"), "first|one||second|two||a|bcd");
    EXPECT_EQ(m_answerer.records().size(), 1);
}

TEST_F(MainWindowForm, TheAccountTableListsTheAccountsInUseWithTheirTotals)
{
    openStarted();
    child<QTextEdit>("textEdit_GameAccts")->setPlainText("first|one\nsecond|two\nthird|three");
    const QList<GameAcct *> accts = properties()->gameAccts();
    const char *wood[] = {"1.5K", "500", "9K"};
    for (int i = 0; i < 3; ++i) {
        accts.at(i)->setAmountText1(QLatin1String(wood[i]));
        accts.at(i)->setCycleMark(int(m_clock.secsSinceEpoch()));
        accts.at(i)->setState(GameAcct::Online);
    }
    accts.at(1)->setCycleMark(0); // no finished cycle: no amounts shown, still counted
    child<QSpinBox>("spinBox_TotalVliadAcctNum")->setValue(2);
    auto *table = child<QTableWidget>("tableWidget_acctInfo");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(child<QLabel>("label_totalNormalWood")->text(), "2K");
    EXPECT_EQ(table->item(0, 1)->text(), "1.5K");
    EXPECT_EQ(table->item(1, 1)->text(), "");
    EXPECT_EQ(table->item(1, 7)->text(), "");
    EXPECT_EQ(table->item(0, 6)->text(), "在线中");
    EXPECT_EQ(properties()->intValue("TotalVliadAcctNum"), 2);

    child<QSpinBox>("spinBox_TotalVliadAcctNum")->setValue(0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(child<QLabel>("label_totalNormalWood")->text(), "");
}

TEST_F(MainWindowForm, AnExportedSetIsTheBoxsChangedShareSettings)
{
    openStarted();
    properties()->setValue("TransportType", 2, true);
    properties()->setValue("AutoSign", false, true);
    const QString path = SettingSet::caseFolder() + "mine.zeq";
    exportAs("mine", {"btnOk", "OK"});
    EXPECT_EQ(bytesOf(path), "[SHARE]\r\nAutoSign=false\r\nTransportType=2\r\n");
    EXPECT_EQ(shownTexts(1), QStringList({"Info|export config success", "file path:\n\n" + path}));

    // Over an existing set only when the user agrees.
    properties()->setValue("TransportType", 1, true);
    exportAs("mine", {"btnCancel"});
    EXPECT_EQ(bytesOf(path), "[SHARE]\r\nAutoSign=false\r\nTransportType=2\r\n");
}

TEST_F(MainWindowForm, AnExportThatCannotBeWrittenOrNamedSaysSo)
{
    openStarted();
    for (const char *name : {"", ".", "..", "a/b", "a\\b", "../up"}) {
        SCOPED_TRACE(name);
        const int mark = m_answerer.records().size();
        exportAs(QString::fromUtf8(name), {"btnOk"});
        EXPECT_EQ(shownTexts(mark + 1), QStringList{"Error|please input valid file name"});
    }
    EXPECT_TRUE(QDir(SettingSet::caseFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_root.programDir() + "/Corvid/up.zeq"));

    // A file where the case folder belongs: the write fails, and no success is claimed.
    QDir(SettingSet::caseFolder()).removeRecursively();
    writeFile(m_root.programDir() + "/Corvid/case", "not a folder");
    const int mark = m_answerer.records().size();
    exportAs("mine", {"btnOk", "OK"});
    const QStringList shown = shownTexts(mark + 1);
    ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join('\n'));
    EXPECT_TRUE(shown.first().startsWith("Error|export config failed")) << qPrintable(shown.first());
    EXPECT_EQ(m_answerer.pendingAnswers(), 1); // no success box came for the second answer
}

// A set the user agreed to export over is replaced only by a whole one: cut by a full disk, the
// old set stays as it was and the export says it failed; with room the next export is whole.
TEST_F(MainWindowForm, AnExportCutByAFullDiskKeepsTheOldSetAndSaysSo)
{
    openStarted();
    const QString path = SettingSet::caseFolder() + "mine.zeq";
    const QByteArray old = "[SHARE]\r\nAutoSign=true\r\n";
    writeFile(path, old);
    properties()->setValue("TransportType", 2, true);
    properties()->setValue("AutoSign", false, true);
    const QByteArray exported = "[SHARE]\r\nAutoSign=false\r\nTransportType=2\r\n";
    {
        FileSizeLimit fullDisk(old.size() + 4);
        const int mark = m_answerer.records().size();
        exportAs("mine", {"btnOk", "btnOk"}); // over the old set: yes; then the error box
        EXPECT_EQ(shownTexts(mark + 2), QStringList{"Error|export config failed: " + path});
    }
    EXPECT_EQ(bytesOf(path), old);
    EXPECT_EQ(QDir(SettingSet::caseFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.zeq"});

    exportAs("mine", {"btnOk", "btnOk", "OK"});
    EXPECT_EQ(bytesOf(path), exported);
}

TEST_F(MainWindowForm, ABoxsFirstRunLoadsTheDefaultSetUnlessItsMarkerSaysFalse)
{
    const struct
    {
        const char *marker;
        bool loaded;
    } rows[] = {{nullptr, true}, {"False", true}, {"false", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.marker ? row.marker : "no marker");
        QFile::remove(Configuration::instance().iniPath());
        writeFile(SettingSet::caseFolder() + "default.ini", "[SHARE]\nAutoSign=false\nTransportType=2\n");
        writeFile(SettingSet::caseFolder() + "default.zeq", "[SHARE]\r\nAutoCollect=false\r\n");
        if (row.marker)
            writeFile(Configuration::instance().iniPath(),
                      QByteArray("[GAME_0]\nFirstRun=") + row.marker + "\n");
        openStarted();
        EXPECT_EQ(properties()->boolValue("AutoSign"), !row.loaded);
        EXPECT_EQ(properties()->intValue("TransportType"), row.loaded ? 2 : 0);
        EXPECT_TRUE(properties()->boolValue("AutoCollect"));
        runFor(100);
        EXPECT_EQ(child<QCheckBox>("checkBox_AutoSign")->isChecked(), !row.loaded);
        EXPECT_EQ(Configuration::instance().readIniValueIn("GAME_0", "FirstRun"), "false");
        EXPECT_EQ(Configuration::instance().readGlobalIniValue("FirstRun"), "false");
        m_window.reset();
        m_params.reset();
    }
}

TEST_F(MainWindowForm, ASetFileTakesOnlyTheBoxsSettingsAndSaysWhatItSkipped)
{
    // The first run's default set: junk keys and out-of-range values never reach cfg.ini.
    QByteArray junk = "[SHARE]\nAutoSign=false\nTransportType=99\n";
    for (int i = 0; i < 20000; ++i)
        junk += "Junk" + QByteArray::number(i) + "=1\n";
    junk += "LastMaxFindFieldNum=" + QByteArray(1000, '9') + "\n";
    writeFile(SettingSet::caseFolder() + "default.ini", junk);
    m_answerer.press(QStringLiteral("OK"));
    openStarted();
    EXPECT_FALSE(properties()->boolValue("AutoSign"));
    EXPECT_EQ(properties()->intValue("TransportType"), 0);
    EXPECT_FALSE(iniText().contains("Junk"));
    EXPECT_LT(QFileInfo(Configuration::instance().iniPath()).size(), 2000);
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join('\n'));
    EXPECT_TRUE(shown.first().startsWith("Error|The setting set default was loaded without 20002 line(s)"))
        << qPrintable(shown.first());
    EXPECT_TRUE(shown.first().contains("TransportType, Junk0, Junk1")) << qPrintable(shown.first());

    // A file past the size limit is not read at all, and no success is claimed.
    QByteArray huge = "[SHARE]\nAutoCollect=false\n";
    huge += QByteArray(int(SettingSet::kMaxFileBytes), '#');
    writeFile(SettingSet::caseFolder() + "huge.ini", huge);
    const int mark = m_answerer.records().size();
    m_answerer.press(QStringLiteral("OK"));
    m_window->loadGlobalINI("huge");
    EXPECT_TRUE(properties()->boolValue("AutoCollect"));
    const QStringList refused = shownTexts(mark);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains("is larger than 1 MB and was not loaded"))
        << qPrintable(refused.first());
}

// The skipped key names come from the file: one that looks like markup is shown as written.
TEST_F(MainWindowForm, SkippedKeyNamesAreShownAsWrittenNotDrawnAsMarkup)
{
    openStarted();
    writeFile(SettingSet::caseFolder() + "marked.ini", "[SHARE]\n<b>Bold</b>=1\n<i>Tilted</i>=2\n");
    QString text;
    bool plain = false;
    m_answerer.press(QStringLiteral("btnOk"), [&](QWidget *box) {
        const auto *label = box->findChild<QLabel *>(QStringLiteral("labInfo"));
        ASSERT_TRUE(label);
        text = label->text();
        plain = label->textFormat() == Qt::PlainText ||
                (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
    });
    EXPECT_TRUE(m_window->loadGlobalINI("marked"));
    EXPECT_TRUE(text.endsWith("<b>Bold</b>, <i>Tilted</i>")) << qPrintable(text);
    EXPECT_TRUE(plain);
}

TEST_F(MainWindowForm, SettingsOrLogsThatCannotBeSavedAreToldOnceWithTheirPlace)
{
    openStarted();
    SaveFailures::instance().clear();
    const int mark = m_answerer.records().size();
    m_answerer.press(QStringLiteral("OK"));
    m_answerer.press(QStringLiteral("OK"));
    // As the flusher reports them, from its own thread.
    std::thread([] {
        SaveFailures::instance().report(SaveFailures::Settings, "/ro/Corvid/cfg.ini");
        SaveFailures::instance().report(SaveFailures::Settings, "/ro/Corvid/cfg.ini");
        SaveFailures::instance().report(SaveFailures::Log, "/ro/app/Corvid/logs/a [1].log");
        SaveFailures::instance().report(SaveFailures::Log, "/ro/app/Corvid/logs/b [2].log");
    }).join();
    ASSERT_TRUE(waitReal([&] { return m_answerer.records().size() >= mark + 2; }, 10000));
    runFor(100);
    const QStringList shown = shownTexts(mark);
    // One box each; the second may open while the first waits, so in either order.
    ASSERT_EQ(shown.size(), 2) << qPrintable(shown.join('\n'));
    EXPECT_EQ(shown.filter("Settings cannot be saved in /ro/Corvid/cfg.ini.").size(), 1);
    EXPECT_EQ(shown.filter("Box logs cannot be written in /ro/app/Corvid/logs.").size(), 1);
}

// The final write runs after the event loop, where no box can show any more: the ways out a user
// takes save first, and a save that fails is told while the window still shows, once.
TEST_F(MainWindowForm, LeavingWithChangesThatCannotBeSavedSaysSoBeforeTheWindowGoes)
{
    const struct
    {
        const char *way;
        std::function<void(MainWindow &)> leave;
        QList<int> exits;
    } rows[] = {
        {"the close button",
         [](MainWindow &window) { window.findChild<QPushButton *>("btnMenu_Close")->click(); },
         {4}},
        {"Esc", [](MainWindow &window) { QTest::keyClick(&window, Qt::Key_Escape); }, {}},
        {"the window manager's close", [](MainWindow &window) { window.close(); }, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.way);
        openStarted();
        SaveFailures::instance().clear();
        const QString iniPath = Configuration::instance().iniPath();
        ASSERT_TRUE(QFile::remove(iniPath));
        ASSERT_TRUE(QDir().mkpath(iniPath));            // a folder where the file should be
        child<QCheckBox>("checkBox_AutoSign")->click(); // queued for the flusher's next pass
        const int mark = m_answerer.records().size();
        bool windowShown = false;
        m_answerer.press(QStringLiteral("OK"),
                         [&](QWidget *) { windowShown = m_window->isVisible() && m_exits.isEmpty(); });
        row.leave(*m_window);
        EXPECT_TRUE(windowShown);
        EXPECT_EQ(m_exits, row.exits);
        EXPECT_EQ(m_window->isVisible(), !row.exits.isEmpty()); // the exit is only recorded here
        // The failure's queued report brings no second box.
        runFor(100);
        EXPECT_EQ(shownTexts(mark), QStringList{"Error|" + settingsNotSavedText(iniPath)});
        ASSERT_TRUE(QDir().rmdir(iniPath));
        m_window.reset();
        m_params.reset();
        m_exits.clear();
    }
}

// The program's own settings count as much as the boxes': with every box's change written, a
// change of a program-wide setting that cannot be saved is still told while the window shows (the
// failure's queued report would come only after it is gone).
TEST_F(MainWindowForm, LeavingWithOnlyAProgramWideChangeUnsavedSaysSo)
{
    openStarted();
    SaveFailures::instance().clear();
    for (GameBox *each : Workstation::instance()->boxes()) {
        Properties *boxProperties = each->content()->properties();
        boxProperties->onWriteItemsTimer();
        ASSERT_TRUE(boxProperties->pendingItems().isEmpty());
    }
    const QString iniPath = Configuration::instance().iniPath();
    ASSERT_TRUE(QFile::remove(iniPath));
    ASSERT_TRUE(QDir().mkpath(iniPath)); // a folder where the file should be
    child<QTabWidget>("tabWidget_acctSet")->setCurrentIndex(0);
    child<QCheckBox>("checkBox_ForceCheckWindows7Theme")->click();
    ASSERT_EQ(Configuration::instance().pendingItems().size(), 1);
    const int mark = m_answerer.records().size();
    bool windowShown = false;
    m_answerer.press(QStringLiteral("OK"), [&](QWidget *) { windowShown = m_window->isVisible(); });
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    EXPECT_TRUE(windowShown);
    runFor(100);
    EXPECT_EQ(shownTexts(mark), QStringList{"Error|" + settingsNotSavedText(iniPath)});
    ASSERT_TRUE(QDir().rmdir(iniPath));
    removeConfigurationValue("ForceCheckWindows7Theme");
    Configuration::instance().writePendingItems();
}

// A save that found the settings file damaged set it aside: told from the saver's thread, in the
// start's words for why, with where the file was kept. The registry store, set aside at its first
// write, is told as the store, whose loss touches no setting.
TEST_F(MainWindowForm, ASettingsFileASaveKeptAsideIsToldWithWhyAndWhere)
{
    openStarted();
    const int mark = m_answerer.records().size();
    for (int i = 0; i < 3; ++i)
        m_answerer.press(QStringLiteral("OK"));
    const QString store = Registry::storePath();
    std::thread([store] {
        SaveFailures::instance().reportKeptAside("/u/Corvid/cfg.ini", "/u/Corvid/cfg.ini.damaged",
                                                 "a format error", QString());
        SaveFailures::instance().reportKeptAside("/u/Corvid/cfg.ini", "/u/Corvid/cfg.ini.damaged.1",
                                                 "a key that a save would make unreadable", "GLOBAL/a/");
        SaveFailures::instance().reportKeptAside(store, store + ".damaged", "a format error", QString());
    }).join();
    ASSERT_TRUE(waitReal([&] { return m_answerer.records().size() >= mark + 3; }, 10000));
    runFor(100);
    const QStringList shown = shownTexts(mark);
    ASSERT_EQ(shown.size(), 3) << qPrintable(shown.join('\n'));
    // One box each; one may open while another waits, so in any order.
    for (const QString &text :
         {QStringLiteral(
              "The settings file /u/Corvid/cfg.ini could not be read (a format error). It was kept as "
              "/u/Corvid/cfg.ini.damaged, and the settings file begins anew with default settings."),
          QStringLiteral(
              "The settings file /u/Corvid/cfg.ini holds the key \"GLOBAL/a/\", which a save would "
              "make unreadable. It was kept as /u/Corvid/cfg.ini.damaged.1, and the settings file "
              "begins anew with default settings."),
          "The registry store " + store +
              ", which records the simulated emulators' installations (their folders, versions and data "
              "disks), could not be read (a format error). It was kept as " +
              store +
              ".damaged, and the store was written anew from the emulators of this start; the settings are "
              "not touched."})
        EXPECT_EQ(shown.filter(text).size(), 1) << qPrintable(text) << "\n" << qPrintable(shown.join('\n'));
}

TEST_F(MainWindowForm, TheFactoryResetAsksStopsTheBoxesAndLeavesNothingBehind)
{
    openStarted();
    m_answerer.press(QStringLiteral("btnCancel"));
    child<QPushButton>("pushButton_RestoreFactory")->click();
    EXPECT_TRUE(m_exits.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Configuration::instance().iniPath()));

    bootEmulator();
    startBox();
    child<QCheckBox>("checkBox_AutoSign")->click(); // queued when the reset comes
    m_answerer.press(QStringLiteral("btnOk"));
    m_answerer.press(QStringLiteral("btnOk"));
    child<QPushButton>("pushButton_RestoreFactory")->click();
    EXPECT_EQ(m_exits, QList<int>{4});
    EXPECT_TRUE(m_answerer.last().labels.contains("reset success,please restart"));
    EXPECT_TRUE(content()->isStopped());
    EXPECT_FALSE(box()->isThreadRunning());

    const QString programCorvid = m_root.programDir() + "/Corvid";
    const auto nothingLeft = [&] {
        return !QFileInfo::exists(Configuration::instance().iniPath()) && !QFileInfo::exists(programCorvid);
    };
    EXPECT_TRUE(nothingLeft());
    runFor(10000); // the flusher's passes find nothing to write
    EXPECT_TRUE(nothingLeft());
}

TEST_F(MainWindowForm, EveryAccountGetsTheClientChosen)
{
    openStarted();
    auto *all = child<QComboBox>("comboBox_GameClientType_2");
    all->setCurrentIndex(1);
    child<QTabWidget>("tabWidget_acctSet")->setCurrentIndex(3);
    child<QPushButton>("pushButton_TotalSetGameClientType")->click();
    const QList<GameAcct *> accts = properties()->gameAccts();
    EXPECT_EQ(accts.at(0)->settingInt("GameClientType"), 1); // "TotalVliadAcctNum" is 1
    EXPECT_EQ(accts.at(3)->settingInt("GameClientType"), 1); // the tab's account
    EXPECT_EQ(accts.at(1)->settingInt("GameClientType"), 0);

    // Without clients there is nothing to give.
    all->clear();
    const int pending = properties()->pendingItems().size();
    child<QPushButton>("pushButton_TotalSetGameClientType")->click();
    EXPECT_EQ(properties()->pendingItems().size(), pending);
    EXPECT_EQ(accts.at(0)->settingInt("GameClientType"), 1);
}

TEST_F(MainWindowForm, ClearingOneAccountNeedsARow)
{
    openStarted();
    GameAcct *first = properties()->gameAccts().at(0);
    properties()->setAcctValue(0, "FacilityOrdsCamp", "0,0_1,1_0");
    auto *table = child<QTableWidget>("tableWidget_acctInfo");
    table->setCurrentCell(-1, -1);
    child<QPushButton>("pushButton_ClearTheLocatedFacilityOrds")->click();
    EXPECT_EQ(first->settingString("FacilityOrdsCamp"), "0,0_1,1_0");

    table->setCurrentCell(0, 1);
    child<QPushButton>("pushButton_ClearTheLocatedFacilityOrds")->click();
    EXPECT_EQ(first->settingString("FacilityOrdsCamp"), "");
    EXPECT_TRUE(child<QPushButton>("pushButton_ClearTheLocatedFacilityOrds")->isEnabled());
}
