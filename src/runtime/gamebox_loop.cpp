// The box's loop on its own thread: recognition, tick counting, the restart policy, the account
// switch check and the operations the content asks for.
#include "runtime/gamebox.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/engine.h"
#include "device/qdmsoft.h"
#include "platform/clock.h"
#include "platform/processtable.h"
#include "runtime/changeacctadapter.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescene.h"
#include "runtime/gamescenemain.h"
#include "runtime/gametask.h"
#include "runtime/hookaction.h"

#include <QDebug>

namespace {
constexpr qint64 kTickMs = 1000;
// Binding attempts after an engine restart before the box gives up.
constexpr int kMaxBindFailures = 5;

// The game client that a stop of the game stops (the account's own type is asked for by -1).
constexpr int kStopGameClient = 1;

// What the content's operation signal asks of the box.
enum Operation {
    RestartEngineAndRebind = 55,
    DismissZoomAlert = 56,
    QuitEmulator = 57,
    FixCityMap = 58,
};
} // namespace

void GameBox::run()
{
    Clock::instance().threadStarted();
    // Whatever the box's work pauses for, a Stop or the program's way out does not wait for it.
    GameBoxContent *const content = m_content.get();
    const Clock::PausesEndWhen stopped([content] { return !content->isActive(); });
    const std::shared_ptr<Engine> bound = engine();
    qDebug().noquote() << QStringLiteral("box %1 thread %2 plug-in %3")
                              .arg(index())
                              .arg(ProcessTable::currentThreadId())
                              .arg(m_content->dm()->Ver());
    if (!bound || !bound->lock()) {
        // A bind that a Stop overtook did not fail for the user: the box just stops.
        if (m_content->isStarting())
            m_content->logger()->logLevel1(tr("bind_failed"));
    } else if (m_content->setRunningFromStarting()) {
        runLoop(*bound);
    }
    // A Stop that came before the loop (status no longer starting) ends the run here as well.
    if (bound)
        bound->unlock();
    m_content->stop(true);
}

void GameBox::runLoop(Engine &engine)
{
    Properties *properties = m_content->properties();
    while (m_content->isRunning()) {
        sleepMs(kTickMs);
        if (!m_content->isRunning())
            break;
        // Scenes replaced from another thread since the last tick; the last one seen stays.
        m_remoteScenes.deleteRetired(m_lastScene);
        if (!engine.isAlive()) {
            m_content->logger()->logLevel1(tr("emulator_has_dead_then_restart_it"));
            restartEngineAndRebind();
            continue;
        }
        checkChangeAcct();
        m_currentScene = detectScene();
        if (!m_content->isRunning())
            break;
        GameScene *scene = m_currentScene;
        if (!scene) {
            handleUnknownScene();
            continue;
        }
        m_unknownTicks = 0;
        const QString name = scene->objectName();
        if (scene != m_lastScene) {
            const QString description = scene->description();
            if (!description.isEmpty())
                m_content->logger()->logLevel0(description);
            if (m_lastScene)
                resetSceneTicks(m_lastScene->objectName());
            m_lastScene = scene;
            properties->addRunValue(QStringLiteral("COUNT_%1").arg(name), 1);
        } else if (scene->maxTick() != GameScene::kNoTickLimit) {
            addSceneTick(name);
            if (sceneTicks(name) > scene->maxTick()) {
                m_content->logger()->logLevel1(tr("%1 time out").arg(scene->description()));
                resetSceneTicks(name);
                fixGameRunStatus(GameBoxContent::FixRestartGameCounted);
                continue;
            }
        }
        workOrHook(scene);
        if (!m_content->isRunning())
            break;
        if (m_content->runTasks())
            for (GameTask *task : pendingTasks())
                task->execute();
    }
}

void GameBox::workOrHook(GameScene *scene)
{
    if (scene == m_mainScene && m_changeAcctAdapter->isCityBeforeSwitch(m_gameStartLost)) {
        const GameAcct *next = m_content->nextAcct();
        m_content->logger()->logLevel1(tr("the city shows before acct %1 logged in,restart the game")
                                           .arg(next ? next->name() : QString()));
        fixGameRunStatus(GameBoxContent::FixRestartGameCounted);
        return;
    }
    const QString name = scene->objectName();
    if (!name.isEmpty() && m_changeAcctAdapter->hasHook(name)) {
        HookAction *hook = m_changeAcctAdapter->hook(name);
        if (hook && hook->isHookScene()) {
            if (hook->performHook() == HookAction::RestartGame)
                fixGameRunStatus(GameBoxContent::FixRestartGameCounted);
            return;
        }
        if (hook && hook->handleOutsideSwitch(sceneTicks(name)))
            return;
    }
    scene->work();
}

GameScene *GameBox::detectScene()
{
    GameScene *found = nullptr;
    for (GameScene *scene : qAsConst(m_scenes)) {
        if (scene->quickMatch() && scene->match()) {
            found = scene;
            break;
        }
    }
    // The first pass may have held a capture; later tests look at the live screen.
    m_content->useScreenInput();
    if (found)
        return found;
    for (GameScene *scene : qAsConst(m_scenes))
        if (!scene->quickMatch() && scene->match())
            return scene;
    return m_remoteScenes.firstMatch();
}

void GameBox::handleUnknownScene()
{
    ++m_unknownTicks;
    const int maxTicks = m_content->properties()->intValue(QStringLiteral("UnknownMaxTick"));
    if (m_unknownTicks % 10 == 0)
        m_content->logger()->logLevel1(
            tr("unknown_scene_will_restart_game %1").arg(maxTicks - m_unknownTicks));
    if (m_unknownTicks > maxTicks) {
        m_content->properties()->addRunValue(QStringLiteral("ExceptionNum"), 1);
        m_unknownTicks = 0;
        fixGameRunStatus(GameBoxContent::FixRestartGameCounted);
    }
}

void GameBox::fixGameRunStatus(int mode)
{
    const std::shared_ptr<Engine> current = engine();
    if (!current)
        return;
    Properties *properties = m_content->properties();
    switch (mode) {
    case GameBoxContent::FixRestartGame:
        restartGame(*current);
        break;
    case GameBoxContent::FixRestartGameCounted:
        // Not cleared by a restart that works: only the engine restart below, mode 2 and a new
        // start of the box begin the count again.
        ++m_lightRestartCount;
        if (m_lightRestartCount > properties->intValue(QStringLiteral("MAX_LAST_LIGHT_RESTART_GAME_TICK"))) {
            m_content->logger()->logLevel1(tr("restart_game_failed_too_many_then_restart_engine"));
            m_lightRestartCount = 0;
            restartEngineAndRebind();
        } else {
            restartGame(*current);
        }
        break;
    case GameBoxContent::FixRestartEngine:
        m_lightRestartCount = 0;
        restartEngineAndRebind();
        break;
    case GameBoxContent::FixStopGame:
        current->forceStop(kStopGameClient);
        break;
    default: {
        const QString key = QStringLiteral("LastRestartGameNum");
        properties->addRunValue(key, 1);
        const int count = properties->runInt(key);
        qDebug().noquote() << QStringLiteral("LastRestartGameNum %1").arg(count);
        if (properties->intValue(QStringLiteral("RestartEmulatorWhenRestartGameNum")) < count) {
            properties->setRunValue(key, 0);
            m_content->logger()->logLevel1(tr("restart_engine"));
            restartEngineAndRebind();
        } else {
            restartGame(*current);
        }
        break;
    }
    }
}

void GameBox::restartGame(Engine &engine)
{
    m_gameStartLost = !engine.restartGame();
}

bool GameBox::restartEngineAndRebind()
{
    const std::shared_ptr<Engine> current = engine();
    if (!current)
        return false;
    for (;;) {
        current->unlock();
        if (!m_content->isRunning())
            return false;
        current->restartWithGame();
        if (current->lock()) {
            m_bindFailCount = 0;
            m_gameStartLost = false;
            return true;
        }
        // An emulator start that a Stop cut short leaves no window to bind; that is no failure:
        // the next round unbinds and gives up.
        if (!m_content->isRunning())
            continue;
        m_content->logger()->logLevel1(tr("bind_failed"));
        if (++m_bindFailCount > kMaxBindFailures) {
            m_content->stop(true);
            return false;
        }
    }
}

void GameBox::checkChangeAcct()
{
    Properties *properties = m_content->properties();
    if (properties->changeAcctFlag() != ChangeAcctWanted)
        return;
    properties->setChangeAcctFlag(ChangeAcctSwitching);
    const bool byLogin = properties->intValue(QStringLiteral("AcctChangeMode")) == 0 ||
                         properties->runBool(QStringLiteral("loginGameAcctAgain"));
    if (byLogin)
        m_content->changeToNextAcct();
    else
        m_content->changeToNextMirror();
    properties->setRunValue(QStringLiteral("SameAcctLastDoWorkCycleNum"), 0);
}

void GameBox::operation(int, int, int code)
{
    const std::shared_ptr<Engine> current = engine();
    switch (code) {
    case RestartEngineAndRebind:
        restartEngineAndRebind();
        break;
    case DismissZoomAlert:
        if (current)
            current->dismissZoomAlert();
        break;
    case QuitEmulator:
        if (current)
            current->quitEmulator();
        break;
    case FixCityMap:
        m_mainScene->fixCityMapException();
        break;
    default:
        break;
    }
}

void GameBox::resetCurrentSceneTick()
{
    if (m_currentScene)
        resetSceneTicks(m_currentScene->objectName());
}
