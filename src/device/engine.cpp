#include "device/engine.h"

#include "core/adbrunner.h"
#include "core/androidnames.h"
#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/boxcontext.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/processtable.h"
#include "platform/windowsystem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_clientsMutex;
QMap<int, GameClient> g_gameClients;

QMutex g_threadsMutex;
QHash<quint32, Engine *> g_threadEngines;

// Where a box's window stands: ten places on a diagonal, so windows of many boxes stay apart.
constexpr int kArrangeSlots = 10;
constexpr int kArrangeStepX = 50;
constexpr int kArrangeStepY = 60;
constexpr int kHiddenPos = -2000;

// The emulator's whole client area, title strip included, as the capture button shows it.
constexpr int kCaptureWidth = 517;
constexpr int kCaptureHeight = 690;
} // namespace

EngineText &EngineText::operator=(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = text;
    return *this;
}

QString EngineText::value() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

Engine::Engine(QObject *parent) : QObject(parent)
{
    static const int statusType = qRegisterMetaType<DeviceStatus>("DeviceStatus");
    Q_UNUSED(statusType)
}

Engine::~Engine()
{
    QMutexLocker lock(&g_threadsMutex);
    for (auto it = g_threadEngines.begin(); it != g_threadEngines.end();) {
        if (it.value() == this)
            it = g_threadEngines.erase(it);
        else
            ++it;
    }
}

bool Engine::isBoxActive() const
{
    return m_content && m_content->isActive();
}

void Engine::setContent(BoxContext *content)
{
    if (m_contentSet)
        return; // an engine serves one box for its whole life
    m_contentSet = true;
    m_content = content;
    m_content->setGameSettingValue(QStringLiteral("EmulatorPath"), m_path.value());
    m_content->setGameSettingValue(QStringLiteral("EmulatorType"), m_typeName.value());
    m_content->setGameSettingValue(QStringLiteral("EmulatorVersion"), m_version.value());
}

bool Engine::instanceFlag()
{
    return true;
}

QString Engine::emulatorPath()
{
    return m_path;
}

bool Engine::isAlive()
{
    if (m_processId == 0)
        return false;
    if (isProcessAlive(m_processId))
        return true;
    refreshWindows();
    return isProcessAlive(m_processId);
}

void Engine::refreshWindows()
{
    m_renderWindow = renderWindow();
    m_topWindow = topWindow();
    m_processId = Qdmsoft::instance()->GetWindowProcessId(m_renderWindow);
}

bool Engine::restartWithGame()
{
    quitEmulator();
    startEmulator();
    restartGame();
    return isAlive() && isBoxActive();
}

bool Engine::autoFixEmulatorSettings()
{
    qDebug() << "engine autoFixEmulatorSettings";
    return false;
}

void Engine::arrangeWindow()
{
    const int slot = m_content ? m_content->boxIndex() % kArrangeSlots : 0;
    Qdmsoft::instance()->MoveWindow(m_topWindow, slot * kArrangeStepX, slot * kArrangeStepY);
}

bool Engine::restartEmulator()
{
    qDebug() << "engine restartEmulator";
    quitEmulator();
    return startEmulator();
}

bool Engine::quitEmulator()
{
    if (!isBoxActive())
        return false;
    killProcess(m_processId);
    Clock::instance().sleepMs(1000);
    return true;
}

bool Engine::startEmulator()
{
    qDebug() << "engine startEmulator";
    return false;
}

bool Engine::restartGame()
{
    if (!isBoxActive())
        return false;
    qDebug() << "engine restartGame";
    m_content->logger()->logLevel0(tr("restart_game"));

    const int type = m_content->properties()->intValue(QStringLiteral("GameClientType"));
    const QMap<int, GameClient> clients = gameClientTable();
    if (!clients.contains(type))
        return false;
    const GameClient client = clients.value(type);

    if (client.flag != 0) {
        // Decide where the icon is before stopping the game, so a client without a usable
        // icon position is not left stopped.
        Properties *settings = m_content->properties();
        int x = 0;
        int y = 0;
        if (settings->boolValue(QStringLiteral("ClickDesktopGameIconToStartGame")) &&
            settings->intValue(QStringLiteral("DesktopGameIcon_X")) >= 1) {
            x = settings->intValue(QStringLiteral("DesktopGameIcon_X"));
            y = settings->intValue(QStringLiteral("DesktopGameIcon_Y"));
        } else {
            x = settings->runInt(QStringLiteral("GuoPanDestopIcon_X"));
            y = settings->runInt(QStringLiteral("GuoPanDestopIcon_Y"));
        }
        if (x < 1)
            return false;
        if (!isValidPackageName(client.package)) {
            m_content->logger()->logLevel1(tr("refused game client package %1").arg(client.package));
            return false;
        }
        runDeviceCmd(QStringLiteral(" shell am force-stop %1").arg(client.package));
        runDeviceCmd(QStringLiteral(" shell input keyevent 3"));
        sleepMs(2000);
        m_content->dm()->clickAt(x, y, 1, 30);
    } else {
        // An activity that is refused starts nothing: there is no game to wait for. Nor is there
        // for a start adb gave no answer to: the client before may still be in front, and a wait
        // for the game would take it for the one started.
        if (!startGameByActivity(client.activity))
            return false;
    }
    m_content->waitEnterGame();
    return true;
}

bool Engine::exists()
{
    qDebug() << "engine exists";
    return false;
}

bool Engine::find()
{
    qDebug() << "engine find";
    return false;
}

bool Engine::lock()
{
    qDebug() << "engine lock";
    return false;
}

bool Engine::unlock()
{
    if (m_content && m_content->dm()->UnBindWindow() == 1) {
        qDebug() << "engine unlock success ";
        return true;
    }
    return false;
}

bool Engine::isSameEngine(Engine *other)
{
    if (!other)
        return false;
    const int window = m_renderWindow;
    if (window != 0 && window == other->m_renderWindow)
        return true;
    return instanceFlag() == other->instanceFlag() && emulatorPath() == other->emulatorPath() &&
           vboxId() == other->vboxId();
}

int Engine::renderWindow()
{
    return 0;
}

int Engine::topWindow()
{
    return renderWindow();
}

bool Engine::zoomViewAngle()
{
    return false;
}

QString Engine::name()
{
    return m_displayName;
}

int Engine::dismissZoomAlert()
{
    return 1;
}

QString Engine::adbSerial()
{
    return QStringLiteral("127.0.0.1:6555");
}

void Engine::on_zoomViewAngle()
{
    zoomViewAngle();
}

QString Engine::emulatorName()
{
    return m_displayName;
}

int Engine::hide()
{
    if (!isAlive() || m_visible != 1)
        return 0;
    Qdmsoft::instance()->MoveWindow(m_topWindow, kHiddenPos, kHiddenPos);
    m_visible = 0;
    return 1;
}

int Engine::show()
{
    if (m_visible != 0)
        return 0;
    arrangeWindow();
    Qdmsoft::instance()->SetWindowState(m_topWindow, 1);
    m_visible = 1;
    return 1;
}

void Engine::setDeviceStatusByTid(int tid, DeviceStatus status)
{
    setDeviceStatusOfThread(static_cast<quint32>(tid), status);
}

QString Engine::captureBoundWindow(const QString &targetDir)
{
    // A capture each second would otherwise share a name; a counter keeps them apart.
    const QString stamp = Clock::instance().currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString name = stamp + QStringLiteral(".bmp");
    for (int n = 2; QFile::exists(targetDir + name); ++n)
        name = QStringLiteral("%1 (%2).bmp").arg(stamp).arg(n);
    const QString source = Configuration::instance().assetDir() + name;
    const QString target = targetDir + name;
    if (m_content->dm()->Capture(0, 0, kCaptureWidth, kCaptureHeight, name) != 1 || !QFile::exists(source)) {
        forceRemoveFile(source);
        return {};
    }
    const bool copied = QFile::copy(source, target);
    forceRemoveFile(source);
    return copied ? target : QString();
}

QString Engine::captureToFile()
{
    if (!m_content)
        return {};
    const QString targetDir = Paths::programDir() + QStringLiteral("/Corvid/pic/capture/");
    QDir().mkpath(targetDir);
    // While the box's thread works (starting, running or stopping) it owns the binding and the
    // engine's window fields: capture through its binding and leave both alone. A stopped box
    // cannot start while the lock is held, so its emulator stays ours until it is unbound.
    std::unique_lock<std::mutex> hold(m_captureLock);
    if (!m_content->isStopped()) {
        hold.unlock();
        return captureBoundWindow(targetDir);
    }
    if (!isAlive() || !lock())
        return {};
    const QString target = captureBoundWindow(targetDir);
    unlock();
    return target;
}

QString Engine::packageName(int type)
{
    if (type < 0 && m_content)
        type = m_content->properties()->intValue(QStringLiteral("GameClientType"));
    return gameClient(type).package;
}

GameClient Engine::gameClient(int type)
{
    QMutexLocker lock(&g_clientsMutex);
    return g_gameClients.value(type);
}

QStringList Engine::gameClientNames()
{
    const QMap<int, GameClient> clients = gameClientTable();
    QStringList names;
    for (int i = 0; i < clients.size(); ++i)
        names << (clients.contains(i) ? clients.value(i).name : QStringLiteral("||||"));
    return names;
}

void Engine::setGameClients(const QMap<int, GameClient> &clients)
{
    QMutexLocker lock(&g_clientsMutex);
    g_gameClients = clients;
}

QMap<int, GameClient> Engine::gameClientTable()
{
    QMutexLocker lock(&g_clientsMutex);
    return g_gameClients;
}

void Engine::recordCallingThread()
{
    QMutexLocker lock(&g_threadsMutex);
    g_threadEngines.insert(ProcessTable::currentThreadId(), this);
}

QSize Engine::clientSizeOf(int hwnd)
{
    return WindowSystem::clientSize(hwnd);
}

bool Engine::setDeviceStatusOfThread(quint32 threadId, DeviceStatus status)
{
    QMutexLocker lock(&g_threadsMutex);
    Engine *engine = g_threadEngines.value(threadId, nullptr);
    if (!engine)
        return false;
    engine->setDeviceStatus(status);
    return true;
}
