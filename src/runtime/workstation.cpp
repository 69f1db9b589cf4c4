#include "runtime/workstation.h"

#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/assetbitmaps.h"
#include "device/bluestacks_812.h"
#include "device/bluestacks_926.h"
#include "device/enginekeeper.h"
#include "device/nox_2_5.h"
#include "device/nox_3_1.h"
#include "device/qdmsoft.h"
#include "device/tiantian_35.h"
#include "device/tiantian_37.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "platform/processtable.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/logwriter.h"
#include "runtime/remotescenetexts.h"

#include <QDebug>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <mutex>

namespace {
QMutex &instanceMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}
Workstation *g_instance = nullptr;

// The engines a detection tries, in this order.
const std::function<Engine *()> kDetectionOrder[] = {
    [] { return new BlueStacks_926(QString(), QString()); },
    [] { return new TianTian_35(QString(), QString(), QString()); },
    [] { return new TianTian_37(QString(), QString(), QString()); },
    [] { return new Nox_2_5(QString(), QString(), QString()); },
    [] { return new Nox_3_1(QString(), QString(), QString()); },
    [] { return new BlueStacks_812(QString(), QString()); },
};

// How often a join within a bound looks at the clock.
constexpr unsigned long kJoinPollMs = 50;

// Waits for the thread until the installed clock reaches the deadline; false when it still runs
// then. A thread does not wait for itself.
bool joinBy(QThread *thread, qint64 deadlineMs)
{
    if (thread == QThread::currentThread() || !thread->isRunning())
        return true;
    Clock::JoinScope joining;
    while (!thread->wait(kJoinPollMs)) {
        if (Clock::instance().msecsSinceEpoch() >= deadlineMs)
            return false;
    }
    return true;
}
} // namespace

Workstation *Workstation::instance()
{
    QMutexLocker lock(&instanceMutex());
    if (!g_instance)
        g_instance = new Workstation;
    return g_instance;
}

Workstation::Workstation()
{
    setAdbExePath(adbLaunchValue());
    m_logWriter = new LogWriter;
    m_workerThread = new QThread;
    m_workerThread->setObjectName(QStringLiteral("workstation worker"));
    m_engineKeeper = new EngineKeeper;
    m_keeperThread = new QThread;
    m_keeperThread->setObjectName(QStringLiteral("adb keeper"));
    // The keeper's loop takes part in the clock's lockstep like every long-lived thread.
    connect(
        m_keeperThread, &QThread::started, m_engineKeeper, [] { Clock::instance().threadStarted(); },
        Qt::DirectConnection);
    connect(m_keeperThread, &QThread::started, m_engineKeeper, &EngineKeeper::restartADBServer);
    m_engineKeeper->moveToThread(m_keeperThread);
    listAssetBitmaps();
    m_logWriter->startWriting();
    m_finalSettle.add([this] { settle(); }, ProgramExit::Stage::Settle);
}

Workstation::~Workstation()
{
    m_finalSettle.remove(); // waits while an exit runs it
    // Boxes and the pass first, while the keeper still kills the adb calls they may hang in.
    stopAll(-1);
    waitForPass();
    for (GameBox *box : qAsConst(m_boxes))
        box->joinThread();
    {
        Clock::JoinScope joining;
        m_engineKeeper->stop();
        m_keeperThread->quit();
        m_keeperThread->wait();
        // The flusher's last pass writes what the boxes queued up to here.
        m_logWriter->stop();
        m_logWriter->wait();
    }
    delete m_engineKeeper;
    delete m_keeperThread;
    qDebug().noquote() << QStringLiteral("_log writer delete");
    delete m_logWriter;
    delete m_workerThread;
    {
        std::unique_lock<std::shared_mutex> lock(m_boxesLock);
        qDeleteAll(m_boxes);
        m_boxes.clear();
    }
    Vesk::releaseTemplates();
    Qdmsoft::releaseInstance();
    QMutexLocker lock(&instanceMutex());
    if (g_instance == this)
        g_instance = nullptr;
}

QString Workstation::adbLaunchValue()
{
    bool ok = false;
    int mode = Configuration::instance().readGlobalIniValue(QStringLiteral("ADB_RUN_TYPE")).toInt(&ok);
    if (!ok)
        mode = 0;
#ifdef Q_OS_WIN
    const QString adb = Configuration::instance().pluginDir() + QStringLiteral("adb.exe");
#else
    // The system's adb; the plug-in folder's adb is a Windows program.
    QString adb = QStandardPaths::findExecutable(QStringLiteral("adb"));
    if (adb.isEmpty())
        adb = QStringLiteral("adb");
#endif
    return QStringLiteral("%1|%2").arg(mode).arg(adb);
}

int Workstation::configuredBoxCount()
{
    const int count = Configuration::instance().readGlobalIniValue(QStringLiteral("_gameBoxCount")).toInt();
    return qMax(1, count);
}

void Workstation::init()
{
    if (m_initialised)
        return;
    m_initialised = true;
    Vesk::loadTemplates();
    Configuration::instance().readGlobal();
    listAssetBitmaps();
    setGameBoxCount(configuredBoxCount());
    setCurrentBox(0);
    Clock::instance().announceThread();
    m_keeperThread->start(QThread::InheritPriority);
    connect(GameParams::instance(), &GameParams::sceneTextReplaced, this, &Workstation::sceneTextReplaced);
}

void Workstation::initBoxes()
{
    for (GameBox *box : qAsConst(m_boxes))
        box->initOnce();
}

void Workstation::setGameBoxCount(int count)
{
    const int before = m_boxes.size();
    while (m_boxes.size() < count)
        addGameBox(m_boxes.size());
    while (m_boxes.size() > qMax(count, 0))
        removeLastBox();
    if (m_boxes.size() != before)
        emit gameBoxes_num_changed();
}

void Workstation::addGameBox(int index)
{
    auto *box = new GameBox(index);
    box->setEngine(createEngine(index));
    m_logWriter->addLogger(box->content()->logger());
    m_logWriter->addProperties(box->content()->properties());
    std::unique_lock<std::shared_mutex> lock(m_boxesLock);
    m_boxes.append(box);
}

void Workstation::removeLastBox()
{
    GameBox *box = nullptr;
    {
        std::unique_lock<std::shared_mutex> lock(m_boxesLock);
        box = m_boxes.takeLast();
    }
    if (const std::shared_ptr<Engine> engine = box->engine())
        engine->unlock();
    box->stopBox(0);
    // A pass that took this box ends at its next status test; it must not outlive the box.
    if (m_passBox.load() == box)
        waitForPass();
    box->joinThread();
    m_logWriter->removeLogger(box->content()->logger());
    m_logWriter->removeProperties(box->content()->properties());
    delete box;
}

void Workstation::setCurrentBox(int index)
{
    if (index < 0 || index >= m_boxes.size())
        return;
    m_currentIndex.store(index);
    for (GameBox *box : qAsConst(m_boxes)) {
        box->content()->setCurrent(false);
        box->content()->logger()->deactivate();
    }
    GameBox *shown = m_boxes.at(index);
    shown->content()->setCurrent(true);
    shown->content()->logger()->activate();
}

GameBox *Workstation::currentBox() const
{
    std::shared_lock<std::shared_mutex> lock(m_boxesLock);
    const int index = m_currentIndex.load();
    return index >= 0 && index < m_boxes.size() ? m_boxes.at(index) : nullptr;
}

Logger *Workstation::currentLogger() const
{
    GameBox *box = currentBox();
    return box ? box->content()->logger() : nullptr;
}

Engine *Workstation::createEngine(int index)
{
    const Configuration &configuration = Configuration::instance();
    const QString group = QStringLiteral("GAME_%1").arg(index);
    const auto read = [&](const char *key) {
        return configuration.readIniValueIn(group, QLatin1String(key));
    };
    const QString type = read("EmulatorType");
    if (type.isEmpty())
        return nullptr;
    const QString path = read("EmulatorPath");
    const QString vboxId = read("EmulatorVBoxID");
    const QString vboxDirectory = read("EmulatorVBoxDirectory");
    const QString version = read("EmulatorVersion");
    if (type == QLatin1String("TianTian_37"))
        return new TianTian_37(path, vboxDirectory, vboxId);
    if (type == QLatin1String("TianTian_35"))
        return new TianTian_35(path, vboxDirectory, vboxId);
    if (type == QLatin1String("BlueStacks_926"))
        return new BlueStacks_926(path, version);
    if (type == QLatin1String("Nox_3_1"))
        return new Nox_3_1(path, vboxDirectory, vboxId);
    if (type == QLatin1String("Nox_2_5"))
        return new Nox_2_5(path, vboxDirectory, vboxId);
    if (type == QLatin1String("BlueStacks_812"))
        return new BlueStacks_812(path, version);
    return nullptr;
}

Engine *Workstation::detectEngine(GameBox *box)
{
    for (const auto &make : kDetectionOrder) {
        Engine *candidate = make();
        if (candidate->find() && isEmulatorFree(box, candidate))
            return candidate;
        delete candidate;
    }
    return nullptr;
}

bool Workstation::isEmulatorFree(GameBox *box, Engine *engine)
{
    std::shared_lock<std::shared_mutex> lock(m_boxesLock);
    for (GameBox *other : qAsConst(m_boxes)) {
        if (other == box || other->content()->isStopped())
            continue;
        const std::shared_ptr<Engine> used = other->engine();
        if (used && used->isSameEngine(engine))
            return false;
    }
    return true;
}

Workstation::LinkResult Workstation::linkEmulator(GameBox *box)
{
    GameBoxContent *content = box->content();
    if (!content->isStopped())
        return LinkResult::Refused;
    // The previous run may still be finishing its tick; its end must not stop this start.
    box->joinThread();
    box->markStarting();
    Logger *log = content->logger();
    const bool autoDetect = content->properties()->boolValue(QStringLiteral("AutoDetectEmulator"));
    log->logLevel1(tr("try_to_link_emulator"));
    if (autoDetect) {
        if (Engine *detected = detectEngine(box))
            box->setEngine(detected);
    }
    const std::shared_ptr<Engine> engine = box->engine();
    if (!engine) {
        log->logLevel1(tr("please_start_one_emulator"));
        return LinkResult::Failed;
    }
    if (!engine->exists()) {
        log->logLevel1(autoDetect ? tr("emulator_dont_exists") : tr("linked_emulator_dont_exists"));
        return LinkResult::Failed;
    }
    if (!isEmulatorFree(box, engine.get())) {
        log->logLevel1(tr("emulator_dulipcate_linked"));
        return LinkResult::Failed;
    }
    bool alive = engine->isAlive();
    if (!alive) {
        engine->refreshWindows();
        alive = engine->isAlive();
    }
    if (!alive)
        alive = engine->restartWithGame() && engine->isAlive() && isEmulatorFree(box, engine.get());
    if (!alive) {
        log->logLevel1(tr("auto_start_emulator_failed"));
        return LinkResult::Failed;
    }
    log->logLevel0(tr("emulator %1").arg(engine->emulatorName()));
    if (!content->isStarting())
        return LinkResult::Failed; // stopped meanwhile: no reason line
    if (!engine->forceCheckGameVersion()) {
        log->logLevel1(tr("zeq_game_version_select_error"));
        return LinkResult::Failed;
    }
    engine->autoFixEmulatorSettings();
    if (!content->isStarting())
        return LinkResult::Failed; // stopped meanwhile: no reason line
    if (engine->isAlive())
        return LinkResult::Linked;
    log->logLevel1(tr("auto_fix_emulator_resolution_failed"));
    return LinkResult::Failed;
}

void Workstation::start()
{
    if (m_workerThread->isRunning()) {
        qDebug().noquote() << QStringLiteral("duplicate start");
        return;
    }
    disconnect(m_workerThread, &QThread::started, this, nullptr);
    // Direct: the pass runs on the worker thread while the manager stays on the GUI thread.
    connect(m_workerThread, &QThread::started, this, &Workstation::started, Qt::DirectConnection);
    qDebug().noquote() << QStringLiteral("From main thread: %1").arg(ProcessTable::currentThreadId());
    Clock::instance().announceThread();
    m_workerThread->start(QThread::InheritPriority);
}

void Workstation::started()
{
    Clock::instance().threadStarted();
    qDebug().noquote() << QStringLiteral("call from  %1").arg(ProcessTable::currentThreadId());
    // The pass takes its box once: a box shown later is not the one being linked. It is noted
    // under the list's lock, so a removal either sees it and waits or came first.
    GameBox *box = nullptr;
    {
        std::shared_lock<std::shared_mutex> lock(m_boxesLock);
        const int index = m_currentIndex.load();
        if (index >= 0 && index < m_boxes.size())
            box = m_boxes.at(index);
        m_passBox.store(box);
    }
    if (box) {
        GameBoxContent *content = box->content();
        content->setLinking(true);
        const LinkResult result = linkEmulator(box);
        content->setLinking(false);
        if (result == LinkResult::Linked) {
            box->resetBox();
            // A Stop after linking: the box is no longer starting and no thread would end it.
            if (!box->startBox())
                content->stop(true);
        } else if (result == LinkResult::Failed) {
            content->stop(true);
        }
    }
    m_passBox.store(nullptr);
    // Ends the worker once this slot returns; a later start runs it again.
    m_workerThread->quit();
}

void Workstation::waitForPass()
{
    if (!m_workerThread->isRunning())
        return;
    Clock::JoinScope joining;
    m_workerThread->wait();
}

void Workstation::stopAll(int reason)
{
    debugLog(QStringLiteral("workstation stop all"));
    for (GameBox *box : qAsConst(m_boxes))
        box->stopBox(reason);
}

void Workstation::settle()
{
    const qint64 deadline = Clock::instance().msecsSinceEpoch() + SettleBoundMs;
    // Any thread may be on its way out: the list is read under its lock.
    QList<GameBox *> boxes;
    {
        std::shared_lock<std::shared_mutex> lock(m_boxesLock);
        boxes = m_boxes;
    }
    for (GameBox *box : qAsConst(boxes))
        box->stopBox(-1);
    bool ended = joinBy(m_workerThread, deadline);
    for (GameBox *box : qAsConst(boxes))
        ended = joinBy(box->loopThread(), deadline) && ended;
    // Last, once no box can hang in an adb call it would kill: a way out through exit() tears
    // down the process's static objects after the final steps, and the keeper's watch reads the
    // table of adb calls among them.
    m_engineKeeper->stop();
    m_keeperThread->quit();
    ended = joinBy(m_keeperThread, deadline) && ended;
    if (!ended)
        debugLog(QStringLiteral("workstation settle: threads still running after %1 ms").arg(SettleBoundMs));
}

void Workstation::sceneTextReplaced(int kind, const QString &text)
{
    for (GameBox *box : qAsConst(m_boxes)) {
        switch (kind) {
        case RemoteSceneTexts::Scenes:
            box->parseRemoteScenes(text);
            break;
        case RemoteSceneTexts::MainChildScenes:
            box->parseMainChildScenes(text);
            break;
        case RemoteSceneTexts::WorldMapChildScenes:
            box->parseWorldMapChildScenes(text);
            break;
        default:
            break;
        }
    }
}
