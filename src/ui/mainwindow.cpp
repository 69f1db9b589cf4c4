// The window's skeleton: construction, the start-up continuation, the Start/Stop button, the
// title bar, the adb server's start, the debug level and the ways out.

#include "ui/mainwindow.h"

#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/programversion.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "core/savefailures.h"
#include "core/systemtools.h"
#include "device/enginekeeper.h"
#include "platform/automationplugin.h"
#include "platform/inifilecheck.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/qcopyer.h"
#include "runtime/updatehandoff.h"
#include "runtime/workstation.h"
#include "ui/ask.h"
#include "ui/downloader.h"
#include "ui/enginelist.h"
#include "ui/loadingdialog.h"
#include "ui/mapviewer.h"
#include "ui/moreset.h"
#include "ui/settingsformbinding.h"
#include "ui/xhelper.h"
#include "ui/xmessagebox.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <cstdlib>

namespace {
const QString kLogoPath = QStringLiteral(":/image/logo.png");

QString programFile(const QString &name)
{
    return Paths::programDir() + QLatin1Char('/') + name;
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(
          *GameParams::instance(),
          [](int) { killProcess(QCoreApplication::applicationPid()); }, // ends with code 4
          parent)
{}

MainWindow::MainWindow(GameParams &params, ExitFunction exit, QWidget *parent)
    : XDialog(parent), ui(new Ui::MainWindow), m_params(params), m_exit(std::move(exit))
{
    removeStaleUpdateScript();
    initDebugLevel();
    superDataState = 0;
    // Before the start-up worker and the boxes, which make the plug-in's objects.
    AutomationPlugin::setFolder(Configuration::instance().pluginDir());
    std::srand(unsigned(QTool::currentSecs()));
    ui->setupUi(this);

    // The frame: fixed size, icon-font title buttons, logo.
    setFixedSize(size());
    XHelper *helper = XHelper::instance();
    helper->setIconGlyph(ui->btnMenu_Close, QChar(0xF00D), 12);
    helper->setIconGlyph(ui->btnMenu_Max, QChar(0xF096), 12);
    helper->setIconGlyph(ui->btnMenu_Min, QChar(0xF068), 12);
    helper->setIconGlyph(ui->btnMenu, QChar(0xF0C9), 12);
    ui->btnMenu_Close->setText(QString(QChar(0xF00D)));
    helper->setScaledPixmap(ui->lab_Ico, kLogoPath);
    setWindowIcon(QIcon(kLogoPath));
    ui->btnMenu_Max->hide();
    ui->btnMenu->hide();

    m_settings = new SettingsFormBinding(
        this, [] { return Workstation::instance()->currentIndex(); }, [this] { return currentProperties(); });
    busyDialog = new LoadingDialog;
    Workstation *workstation = Workstation::instance();
    connect(workstation, &Workstation::gameBoxes_num_changed, this, &MainWindow::gameBoxes_num_changed,
            Qt::QueuedConnection);
    mapViewer = new MapViewer;
    engineList = new EngineList;
    ui->textBrowser_RuntimeLogger->document()->setMaximumBlockCount(100);
    updateTimer = new QTimer;
    connect(updateTimer, &QTimer::timeout, this, &MainWindow::on_updateTimer);
    parseTimerUpdateData();
    askDialog = new Ask;
    moreSet = new MoreSet;
    connect(moreSet, &MoreSet::downRemoteSet, this, &MainWindow::downRemoteSet);
    downloader = new Downloader;
    connect(downloader, &Downloader::downloadCompleted, this, &MainWindow::updatedDownloadCompleted);
    connect(downloader, &Downloader::downloadFailed, this, &MainWindow::updateNotInstalled);
    parseTooltips();
    connect(workstation->engineKeeper(), &EngineKeeper::started, this, &MainWindow::on_adbStarted,
            Qt::QueuedConnection);
    connect(&m_params, &GameParams::inited, this, &MainWindow::gameParamsInited);
    connect(&SaveFailures::instance(), &SaveFailures::failed, this, &MainWindow::saveFailed,
            Qt::QueuedConnection);
    connect(&SaveFailures::instance(), &SaveFailures::keptAside, this, &MainWindow::settingsKeptAside,
            Qt::QueuedConnection);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Another program's window taking the focus leaves nothing.
        if (now && now->window() == this)
            checkAccountEditorOnLeaving(old);
    });

    // Transparent, behind the busy indicator, until the start-up succeeds.
    setWindowOpacity(0);
    busyDialog->showCentredOn(nullptr);
    m_params.start();

    ui->tabWidget->setCurrentWidget(ui->tab_runLog);
    ui->lineEdit_feedback->setText(installationId());
    setDependentVisibility();
    updateChangeModePage();
    ui->spinBox_TotalVliadAcctNum->setMaximum(Properties::accountLimit());
    ui->textBrowser_mirrorLog->hide();
    ui->tableWidget_acctInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget_acctInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    buildWidgetAlerts(this);
    statisticsOverrideText = readTextFile(programFile(QStringLiteral("___data___.ini")));
}

MainWindow::~MainWindow()
{
    if (mirrorCopier) {
        // A copy cut short here leaves temporaries; the next run removes them.
        mirrorCopier->wait();
        delete mirrorCopier;
    }
    updateTimer->stop();
    delete updateTimer;
    delete busyDialog;
    delete ui;
    ui = nullptr; // from here on the box slots return at once
    delete m_settings;
    // Stops the boxes and waits for the log writer; queued box signals may still arrive meanwhile.
    delete Workstation::instance();
    // The settings registry lives on (box threads may still read it): what it queued is written.
    Configuration::instance().writePendingItems();
    delete askDialog;
    m_params.stop();
    delete mapViewer;
    delete downloader;
    delete engineList;
    delete moreSet;
    clearAdbProcessTable();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    // Nothing of its own beyond the widgets.
}

void MainWindow::initDebugLevel()
{
    setDebugLevel(0);
    setDebugLogPath(programFile(QStringLiteral("debug.log")));
    if (QFileInfo::exists(programFile(QStringLiteral("debug.log"))))
        setDebugLevel(1);
    if (QFileInfo::exists(programFile(QStringLiteral("debug.mapviewer"))))
        setDebugLevel(2);
}

void MainWindow::saveFailed(int kind, const QString &path)
{
    // The way out may tell it at once, before the queued report arrives.
    if (m_toldSaveFailures.contains(kind))
        return;
    m_toldSaveFailures.insert(kind);
    const QString text =
        kind == SaveFailures::Settings
            ? tr("Settings cannot be saved in %1. Changes made now are kept and written once there is room; "
                 "they are lost only if the program ends before that.")
                  .arg(path)
            : tr("Box logs cannot be written in %1. Their lines are kept in memory until the folder can be "
                 "written again, and lost when the program ends.")
                  .arg(QFileInfo(path).absolutePath());
    xMessageBoxError(text, this);
}

QString MainWindow::keptAsideText(const QString &file, const QString &aside, const QString &reason,
                                  const QString &key, bool atStart)
{
    // The store holds what the simulated emulators' installations record (their folders,
    // versions and data disks): those write it anew, and no setting is touched.
    if (file == Registry::storePath()) {
        return key.isEmpty()
                   ? QObject::tr("The registry store %1, which records the simulated emulators' "
                                 "installations (their folders, versions and data disks), could not "
                                 "be read (%2). It was kept as %3, and the store was written anew "
                                 "from the emulators of this start; the settings are not touched.")
                         .arg(file, reason, aside)
                   : QObject::tr("The registry store %1, which records the simulated emulators' "
                                 "installations (their folders, versions and data disks), holds the "
                                 "key \"%2\", which a save would make unreadable. It was kept as %3, "
                                 "and the store was written anew from the emulators of this start; "
                                 "the settings are not touched.")
                         .arg(file, IniFileCheck::keyAsWritten(aside, key), aside);
    }
    if (atStart) {
        return key.isEmpty()
                   ? QObject::tr("The settings file %1 could not be read (%2). It was kept as %3, and "
                                 "the program starts with default settings.")
                         .arg(file, reason, aside)
                   : QObject::tr("The settings file %1 holds the key \"%2\", which a save would make "
                                 "unreadable. It was kept as %3, and the program starts with default "
                                 "settings.")
                         .arg(file, key, aside);
    }
    return key.isEmpty()
               ? QObject::tr("The settings file %1 could not be read (%2). It was kept as %3, and "
                             "the settings file begins anew with default settings.")
                     .arg(file, reason, aside)
               : QObject::tr("The settings file %1 holds the key \"%2\", which a save would make "
                             "unreadable. It was kept as %3, and the settings file begins anew with "
                             "default settings.")
                     .arg(file, key, aside);
}

void MainWindow::settingsKeptAside(const QString &path, const QString &aside, const QString &reason,
                                   const QString &key)
{
    xMessageBoxError(keptAsideText(path, aside, reason, key, false), this);
}

void MainWindow::gameParamsInited(int code)
{
    busyDialog->hide();
    switch (code) {
    case 1:
        initRemoteUI();
        parseGameClients();
        parseQuickSetAlerts();
        parseSoftHelp();
        updateRuntimeNotcie(m_params.notices());
        startWork();
        readGameAccts();
        initAcctSetTab();
        parseRemoteWidgetProps();
        updateGameAcctInfo(-1, -1);
        setWindowOpacity(1);
        m_startedUp = true;
        showStartAlret();
        return;
    case 2:
        offerUpdate();
        return;
    case 4:
        updateRuntimeNotcie(m_params.notices());
        return;
    case 5:
        parseQuickSetAlerts();
        return;
    case 6:
        parseSoftHelp();
        return;
    case 7:
        parseRemoteWidgetProps();
        return;
    case 361:
        xMessageBoxError(tr("init_failed_please_update_soft"));
        QTool::openUrl(m_params.downUrl());
        terminate();
        return;
    case -1:
        xMessageBoxError(tr("please_close_%1_first_then_restart_me").arg(m_params.conflictingSoftware()));
        terminate();
        return;
    default:
        if (code <= 0) {
            xMessageBoxError(
                tr("software_init_failed_please_try_restart %1")
                    .arg(QStringLiteral("%1:%2:%3").arg(code).arg(m_params.code()).arg(m_params.status())));
            terminate();
        }
        return;
    }
}

void MainWindow::offerUpdate()
{
    const QString version = m_params.version();
    // An update this run could not install is not offered again.
    if (!m_settledUpdateVersion.isEmpty() && version == m_settledUpdateVersion) {
        goOnWithoutUpdate();
        return;
    }
    const QString updateUrl = m_params.updateDownUrl();
    const QString text =
        tr("New version found: %1").arg(version) + QStringLiteral("\r\n\r\n") + m_params.updateLog();
    QMessageBox::warning(nullptr, tr("auto_update"), text, QMessageBox::Ok);
    if (updateUrl.isEmpty()) {
        // Installed by hand from the download page; this build goes on meanwhile.
        QTool::openUrl(m_params.downUrl());
        goOnWithoutUpdate();
        return;
    }
    // Refused before a byte is fetched: the hand-off would refuse the download.
    const QString refusal = UpdateHandOff::checkAnnouncement(m_params.updateSize(), m_params.updateSha256());
    if (!refusal.isEmpty()) {
        updateNotInstalled(refusal);
        return;
    }
    downloader->setUrlAndShow(updateUrl, true);
}

void MainWindow::updateNotInstalled(const QString &reason)
{
    debugLog(QStringLiteral("update not installed: ") + reason);
    xMessageBoxError(UpdateHandOff::failureText(reason));
    goOnWithoutUpdate();
}

void MainWindow::goOnWithoutUpdate()
{
    m_settledUpdateVersion = m_params.version();
    if (m_startedUp)
        return;
    // The start-up stopped at the offer: it goes on, and its report builds the boxes.
    busyDialog->showCentredOn(nullptr);
    QMetaObject::invokeMethod(&m_params, &GameParams::goOnWithoutUpdate, Qt::QueuedConnection);
}

void MainWindow::initRemoteUI()
{
    const QString title = m_params.softName() + QLatin1Char(' ') + programVersion();
    ui->lab_Title->setText(title);
    setWindowTitle(title);
}

void MainWindow::startWork()
{
    Workstation::instance()->init();
    bindGameBoxes();
    whenGameFirstRun();
    whenGlobalFirstRun();
    updateTimer->start(2000);
}

void MainWindow::on_pushButton_Start_clicked()
{
    Workstation *workstation = Workstation::instance();
    GameBox *box = workstation->currentBox();
    if (!box)
        return;
    GameBoxContent *content = box->content();
    if (content->isStopped()) {
        workstation->start();
    } else if (content->isActive()) {
        box->requestStop();
    }
}

void MainWindow::on_btnMenu_Close_clicked()
{
    saveSettingsBeforeLeaving();
    terminate();
}

void MainWindow::reject()
{
    saveSettingsBeforeLeaving();
    XDialog::reject();
}

void MainWindow::saveSettingsBeforeLeaving()
{
    // The final write runs after the event loop, where a box can no longer show: what it would
    // lose is written here instead, while the window can still say so.
    bool unsaved = false;
    for (GameBox *box : Workstation::instance()->boxes()) {
        Properties *properties = box->content()->properties();
        properties->onWriteItemsTimer();
        unsaved = unsaved || !properties->pendingItems().isEmpty();
    }
    Configuration &configuration = Configuration::instance();
    configuration.writePendingItems();
    unsaved = unsaved || !configuration.pendingItems().isEmpty();
    if (unsaved)
        saveFailed(SaveFailures::Settings, configuration.iniPath());
}

void MainWindow::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void MainWindow::exitGantry(int keepBoxes)
{
    terminate(keepBoxes != 1);
}

void MainWindow::exitGantry()
{
    exitGantry(0);
}

void MainWindow::terminate(bool stopBoxes)
{
    if (stopBoxes)
        Workstation::instance()->stopAll(-1);
    m_exit(4);
}

void MainWindow::on_adbStarted(int ok)
{
    if (ok == 1) {
        ui->pushButton_Start->setEnabled(true);
        return;
    }
    // A program that holds the adb port is the likely cause, and the user can close it.
    const Engine::AdbPortHolder holder = Workstation::instance()->engineKeeper()->adbPortHolder();
    if (holder.pid > 0) {
        const QString name = holder.imageName.isEmpty() ? tr("an unknown program") : holder.imageName;
        xMessageBoxError(tr("The adb server could not start: its port %1 is held by %2 (process %3), "
                            "which was left running. Close that program, then start this one again.")
                             .arg(holder.port, name)
                             .arg(holder.pid));
    } else {
        // The text names the usual cause; what adb said may name another (a temp folder it cannot
        // write its log into), which the user could never learn from the text alone.
        const QString said = Workstation::instance()->engineKeeper()->adbStartFailure();
        const QString text = tr("init failed,please uninstall 360 and restart your computer!");
        xMessageBoxError(said.isEmpty() ? text
                                        : text + QStringLiteral("\n\n") + tr("adb said:\n%1").arg(said));
    }
    terminate();
}

bool MainWindow::checkUpdate()
{
    if (!m_params.hasNewVersion() || m_params.version() == m_settledUpdateVersion)
        return false;
    gameParamsInited(2);
    return true;
}

bool MainWindow::checkUserSet()
{
    return true;
}

void MainWindow::downRemoteSet(int, const QString &)
{
    // A downloaded set lands in the case folder; nothing more to do here.
}

void MainWindow::on_pushButton_MoreSet_clicked()
{
    moreSet->refreshList();
    moreSet->show();
}

Properties *MainWindow::currentProperties() const
{
    GameBox *box = Workstation::instance()->currentBox();
    return box ? box->content()->properties() : nullptr;
}
