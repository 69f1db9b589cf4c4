#include "app/programentry.h"

#include "app/quitsignals.h"
#include "core/configuration.h"
#include "core/gamenotice.h"
#include "core/line.h"
#include "core/programexit.h"
#include "core/settingitem.h"
#include "platform/crashcapture.h"
#include "platform/desktopservices.h"
#include "platform/localencoding.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "tasks/workmodes.h"
#include "ui/crashreports.h"
#include "ui/mainwindow.h"
#include "ui/xhelper.h"
#include "ui/xmessagebox.h"
#include "world/simulatedworld.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

const char *const ProgramEntry::kInstanceName = "{24573275-E1E5-4CFA-A59F-2130E6F02D27}";

namespace {
// CORVID_OPENED_URLS_FILE names a file that takes every address the program would open in the
// browser, one a line, instead of the browser (for runs without a desktop).
void recordOpenedUrls(const QString &path)
{
    DesktopServices::setHandler([path](const QUrl &url) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        file.write(url.toEncoded() + '\n');
        return true;
    });
}

QPointer<QWidget> &shownWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget *ProgramEntry::mainWindow()
{
    return shownWindow().data();
}

int ProgramEntry::run(int argc, char **argv, const Hooks &hooks)
{
    qDebug() << "dpi";
    qRegisterMetaType<Line>("Line");
    qRegisterMetaType<QList<SettingItem>>("QList<SettingItem>");
    qRegisterMetaType<QList<GameNotice>>("QList<GameNotice>");

    QApplication application(argc, argv);
    // The final steps run when the event loop ends and once more when this function returns.
    ProgramExit::EntryGuard exitGuard(application);
    // A signal that asks the program to end leaves it the way the close button does.
    QuitSignals quitSignals([](int signal) {
        if (auto *window = qobject_cast<MainWindow *>(mainWindow()))
            window->exitGantry();
        else
            ProgramExit::exitNow(128 + signal);
    });
    CrashCapture::setRecordFolder(Paths::programDir() + QStringLiteral("/Corvid/err/"));
    if (hooks.applicationCreated)
        hooks.applicationCreated(application);

    // Taken before the world loads: loading rebuilds the data root's simulated installations.
    SingleInstance instance{QString::fromLatin1(kInstanceName)};
    if (instance.acquire() == SingleInstance::Result::HeldElsewhere) {
        QMessageBox::critical(nullptr, QObject::tr("An instance of this application has been run!"),
                              QObject::tr("Only one instance can be run at a time!"), QMessageBox::Ok);
        return 1;
    }

    // Before anything reads or writes settings: a damaged file would be overwritten.
    const Configuration::SetAside damagedIni = Configuration::instance().setAsideUnreadableIni();
    // The simulated installations' registry store, told the same way; the world's load finds it
    // sound after this.
    Configuration::SetAside damagedStore;
    damagedStore.path = Registry::setAsideDamagedStore(&damagedStore.reason, &damagedStore.key);
    // The last run may have ended where no box could show that its last changes were lost.
    const bool lostChanges = Configuration::instance().takeLostChangesNote();
    initLocal8Bit();
    const QString openedUrls = qEnvironmentVariable("CORVID_OPENED_URLS_FILE");
    if (!openedUrls.isEmpty())
        recordOpenedUrls(openedUrls);
    SimulatedWorld::registerWithPlatform();
    SimulatedWorld &world = SimulatedWorld::instance();
    world.ensureLoaded();
    if (!world.lastError().isEmpty()) {
        xMessageBoxError(world.lastError());
        return 2;
    }
    registerWorkModes();

    const QString uiLocale = Configuration::instance().uiLocale();
    // Qt's own texts (the buttons of the standard boxes) from the system's Qt translations, when
    // they are installed; qt_zh_CN names qtbase_zh_CN as its dependency and loads it too. Installed
    // first, so the program's own catalogue is asked before it.
    QTranslator qtTranslator;
    if (uiLocale == QLatin1String("zh") &&
        qtTranslator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtTranslator);
    QTranslator translator;
    translator.load(QStringLiteral(":/cfg/corvid_%1.qm").arg(uiLocale));
    application.installTranslator(&translator);

    XHelper *helper = XHelper::instance();
    helper->initialise();
    helper->loadStyleSheet(QStringLiteral("navy"));

    MainWindow window;
    window.show();
    CrashReports::reportPendingLater(&window);
    // Told once the window shows, each in a box of its own.
    QStringList startTexts;
    const QString iniPath = Configuration::instance().iniPath();
    if (!damagedIni.path.isEmpty())
        startTexts << MainWindow::keptAsideText(iniPath, damagedIni.path, damagedIni.reason, damagedIni.key,
                                                true);
    if (!damagedStore.path.isEmpty())
        startTexts << MainWindow::keptAsideText(Registry::storePath(), damagedStore.path, damagedStore.reason,
                                                damagedStore.key, true);
    if (lostChanges)
        startTexts << QObject::tr(
                          "The last changes to the settings could not be saved in %1 when the program "
                          "ended the last time, and are lost. Check the settings changed last.")
                          .arg(iniPath);
    for (const QString &text : qAsConst(startTexts))
        QTimer::singleShot(0, &window, [&window, text] { xMessageBoxError(text, &window); });
    shownWindow() = &window;
    if (hooks.windowShown)
        hooks.windowShown(window);
    const int code = application.exec();
    shownWindow() = nullptr;
    return code;
}
