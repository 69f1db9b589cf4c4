#pragma once

#include "core/gamenotice.h"
#include "core/line.h"
#include "core/settingitem.h"
#include "ui/xdialog.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class Ask;
class Downloader;
class EngineList;
class GameAcct;
class GameBox;
class GameParams;
class LoadingDialog;
class MapViewer;
class MoreSet;
class Properties;
class QCopyer;
class QListWidgetItem;
class QPushButton;
class QTimer;
class SettingsFormBinding;
namespace Ui {
class MainWindow;
}

// The program's one main window: a frameless, fixed-size window with the settings form, the
// current box's Start/Stop button, run log, run time and statistics, the account tabs, editor and
// table, notices and help. It continues the start-up when the start-up worker (GameParams)
// reports, creates and binds the boxes (Workstation), and ends the program.
//
// Every way out but Esc and the window manager's close stops every box and ends the process at
// once with exit code 4 through the program's final steps (queued settings and log lines are
// written); Esc and the window manager's close let the event loop end, and the destructor runs.
// The close button, Esc and the window manager's close first save the settings while the window
// still shows, so that a save that fails is told in a box before the window goes.
//
// GUI thread only. The boxes reach it through queued signals only.
class MainWindow : public XDialog
{
    Q_OBJECT
public:
    // Ends the program with an exit code; the window's default ends its own process.
    using ExitFunction = std::function<void(int code)>;

    // The program's window: reports of the program's GameParams, exits through killProcess.
    explicit MainWindow(QWidget *parent = nullptr);
    // For tests: the start-up worker to start and follow, and what ends the program.
    MainWindow(GameParams &params, ExitFunction exit, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up, boxes and run time.
    void startWork();
    void bindGameBoxes();
    void refreshRunTime();
    void parseTimerUpdateData();
    void selectActiveBox(int box);
    static QString boxStatusName(int status);
    static QString boxSummaryText(GameBox *box);
    static QString acctStateName(GameAcct *acct, bool manualLogin);
    // The box's text for a settings file kept as aside, why it could not be read (reason, and the
    // key a save would make unreadable when that is why): set aside at the start, which goes on
    // with defaults, or at a save, which begins the file anew. The registry store (at the start or
    // at its first write) has words of its own: no setting is lost with it.
    static QString keptAsideText(const QString &file, const QString &aside, const QString &reason,
                                 const QString &key, bool atStart);

    // Server texts, notices, mirrors and the update.
    QStringList filterAllInterceptors(const QString &name) const;
    // Counts one showing of a widget's alert; false when its times are used up (0 or less: no limit).
    bool consumeAlertQuota(const QString &name, int times);
    bool isValidValue(QWidget *widget, const QString &values) const;
    // Counts one showing of a start alert by its key "<name>_<times>".
    bool consumeStartAlertQuota(const QString &key);
    void focusWidgetXPath(const QString &path);
    // Opens a guide carried under ":/cfg/" from its copy in the program's help folder.
    void showNodepadTip(const QString &file);
    int countMirrors();
    bool mirrorFilesExist(int mirror);
    void removeStaleUpdateScript();
    // Runs what the window changes on its own: widget alerts take it for no user's doing.
    template <typename Change> void changeOnItsOwn(Change change);

    // Named like slots of widgets the form does not have, so nothing connects them by name.
    // The export of the current box's setting set (the name asked for, the file written).
    void on_pushButton_ExportWholeSettings_clicked();
    // The list of shared setting sets, shown.
    void on_pushButton_MoreSet_clicked();
    // Empty.
    void on_pushButton_ImportWholeSettings_clicked();
    void on_comboBox_ADB_RUN_TYPE_currentIndexChanged(int index);
    void on_listWidget_multi_itemDoubleClicked(QListWidgetItem *item);
    void on_pushButton_activeBox_clicked();
    void on_pushButton_relateBox_clicked();
    void on_pushButton_cancelRelateBox_clicked();
    void on_pushButton_RemoveTab_clicked();
    void on_pushButton_operateAcct_clicked();

    // The binding of the settings form (its bound widgets and the selected account tab).
    const SettingsFormBinding &settingsBinding() const { return *m_settings; }

public slots:
    // Run time and statistics.
    void on_updateTimer();
    void updateRuntimeCapture();
    // Start-up and the title bar.
    void on_pushButton_Start_clicked();
    void on_pushButton_Capture_clicked();
    void on_btnMenu_Close_clicked();
    // Esc and the window manager's close.
    void reject() override;
    void on_btnMenu_Min_clicked();
    void on_pushButton_LogMgmt_clicked();
    // The current box.
    void activeBoxSettingsUpdated(int box, const QList<SettingItem> &items);
    void activeBoxLoggerUpdated(const Line &line);
    void activeBoxStatusChanged(const int &box);
    void updateRuntimeNotcie(const QList<GameNotice> &notices);
    void gameParamsInited(int code);
    // Tells the user that settings or logs cannot be saved, and where.
    void saveFailed(int kind, const QString &path);
    // Tells the user that a save found the settings file damaged and kept it as aside.
    void settingsKeptAside(const QString &path, const QString &aside, const QString &reason,
                           const QString &key);
    void on_adbStarted(int ok);
    void activeBoxPaintBattleMap(int mode);
    void updatedDownloadCompleted();
    // The update was not installed: the reason is shown once, and the program goes on without it.
    void updateNotInstalled(const QString &reason);
    // Setting sets.
    QString getGlobalINIContent(GameBox *box);
    void onSharedINIClicked();
    // Loads a stored set into the current box; false when nothing was loaded.
    bool loadGlobalINI(const QString &name);
    void updateMultiBox();
    void initDebugLevel();
    void whenGlobalFirstRun();
    void parseTooltips();
    void exitGantry(int keepBoxes);
    void exitGantry();
    bool checkUserSet();
    void parseQuickSetAlerts();
    bool interceptQuickSetWarning(const QString &name);
    void showTutorial();
    void parseSoftHelp();
    void whenGameFirstRun();
    void loadSuperData();
    void gameBoxes_num_changed();
    void operation(int box, int acct, int code);
    bool checkUpdate();
    void downRemoteSet(int id, const QString &name);
    void parseGameClients();
    // Accounts.
    void updateGameAcctInfo(int box, int row);
    void on_textEdit_GameAccts_textChanged();
    void readGameAccts();
    void initRemoteUI();
    void initAcctSetTab();
    void on_tabWidget_acctSet_currentChanged(int index);
    void on_pushButton_AddTab_clicked();
    // Combo boxes that change the form or the box's harvest mode.
    void on_comboBox_HarvestModeToggle_currentIndexChanged(int index);
    void on_comboBox_ProductSoldierType_currentIndexChanged(int index);
    void on_comboBox_ControlMaxTroopType_currentIndexChanged(int index);
    void on_comboBox_DonateType_currentIndexChanged(int index);
    void on_comboBox_ProductMaterialType_currentIndexChanged(int index);
    // Maintenance.
    void on_pushButton_ClearLocatedFacilityOrds_clicked();
    void clearGameState(int acct);
    void on_pushButton_ClearTheLocatedFacilityOrds_clicked();
    void on_comboBox_AcctChangeMode_currentIndexChanged(int index);
    void updateChangeModePage();
    void on_pushButton_RestoreFactory_clicked();
    void clearLocateOrds(int acct);
    void buildWidgetAlerts(QWidget *root);
    void showStartAlret();
    void parseRemoteWidgetProps();
    void on_spinBox_TotalVliadAcctNum_valueChanged(int value);
    void parseData(const QString &text);
    void on_pushButton_InputGameAcct_clicked();
    void on_pushButton_TotalSetGameClientType_clicked();
    // Server texts, notices and the tutorial.
    void widgetAlert();
    void onHelpItemClicked();
    void onNoticeClicked();
    void on_pushButton_MirrorTip_clicked();
    void on_pushButton_MirrorTutrial_clicked();
    void on_pushButton_MultiClientTip_clicked();
    // Mirrors.
    void on_pushButton_ResetAllMirror_clicked();
    void on_pushButton_ResetTheMirror_clicked();
    void on_pushButton_StartTheMirror_clicked();
    void on_pushButton_StartInitMirror_clicked();
    void startTheMirror(int mirror);
    void copyerProgess(int state);
    void mirrorLog(const QString &text);
    void on_pushButton_OpenMirrorDir_clicked();
    void on_pushButton_ModifyBSSetting_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The termination sequence: every box stopped (unless keepBoxes), then the exit with code 4.
    void terminate(bool stopBoxes = true);
    // Writes what every box and the whole program queued; when some of it could not be written,
    // says so in the box of a failed save (unless it was said already), before the window goes.
    void saveSettingsBeforeLeaving();
    // The offer of a newer version (start-up code 2) and its download, or the download page.
    void offerUpdate();
    // The program keeps its present build: a start-up that stopped at the offer goes on, and the
    // version is not offered again in this run.
    void goOnWithoutUpdate();
    void setDependentVisibility();
    Properties *currentProperties() const;
    void addAcctTab(int index);
    // When the focus left the account editor: a line that cannot be stored is named in a box, and
    // the editor takes the focus back with the text as typed.
    void checkAccountEditorOnLeaving(QWidget *left);
    // Counts one showing on the counter of name, kept over the installation's life; false once
    // times showings were counted.
    bool consumeShowing(const QString &name, int times);
    // A message box whose text is shown as it stands (remote texts may hold markup and links).
    int plainMessageBox(int icon, const QString &title, const QString &text, int buttons);
    // Opens an address of a remote text when it is a web address; anything else is only traced.
    static void openRemoteAddress(const QString &url);
    void startCopier(const QList<int> &mirrors, bool recreateExisting);

    Ui::MainWindow *ui;
    SettingsFormBinding *m_settings = nullptr;
    GameParams &m_params;
    ExitFunction m_exit;
    MoreSet *moreSet = nullptr;
    LoadingDialog *busyDialog = nullptr;
    QTimer *updateTimer = nullptr;
    QMap<QString, int> statisticLabelTypes;
    Ask *askDialog = nullptr;
    MapViewer *mapViewer = nullptr;
    Downloader *downloader = nullptr;
    EngineList *engineList = nullptr;
    int superDataState = 0;
    QMap<QString, QString> superData;
    QMap<QString, int> boundBoxSignals;
    QString statisticsOverrideText;
    QMap<int, QWidget *> acctTabPages;
    // Buttons that stand for a stored setting set, and its name; nothing fills it yet.
    QMap<QObject *, QString> sharedIniButtons;
    // The account editor's line check on leaving it runs (its box takes the focus meanwhile).
    bool m_checkingAccountEditor = false;
    // Set while the window itself changes widgets (filling lists, setting values).
    bool m_changingOnItsOwn = false;
    QMap<QString, QStringList> quickSetInterceptors;
    QMap<QPushButton *, QString> helpItems;
    QList<QPushButton *> noticeButtons;
    QMap<QPushButton *, QString> noticeUrls;
    QCopyer *mirrorCopier = nullptr;
    // The code-1 sequence ran: the boxes exist and the window shows.
    bool m_startedUp = false;
    // The newer version this run goes on without (its update failed or is installed by hand).
    QString m_settledUpdateVersion;
    // The kinds of failed saves (SaveFailures::Kind) told in a box.
    QSet<int> m_toldSaveFailures;
};

template <typename Change> void MainWindow::changeOnItsOwn(Change change)
{
    const bool before = m_changingOnItsOwn;
    m_changingOnItsOwn = true;
    change();
    m_changingOnItsOwn = before;
}
