#pragma once

#include "core/settingitem.h"
#include "runtime/scenelist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <memory>
#include <mutex>

class ChangeAcctAdapter;
class Engine;
class GameBoxContent;
class GameScene;
class GameSceneDesktop;
class GameSceneException;
class GameSceneMain;
class GameTask;

// One emulator instance driven by the program. The box owns its game context (GameBoxContent),
// its account switcher, its scenes and its emulator engine, and runs on a thread of its own: bind
// the plug-in to the emulator's window, then once a second check that the emulator lives, start an
// account switch when one is due, recognise the scene, count how long it lasts, restart the game
// or the emulator when a scene or an unknown screen lasts too long, and run the scene's work.
//
// Threads: the loop, the scenes, the restart policy and the content's signals run on the box's
// thread. The GUI thread reads the content and the engine and asks for a stop; the box manager
// links and starts the box from its worker. The engine is shared under a lock: a reader holds its
// own reference, so replacing the engine never deletes one another thread is using. The remote
// scenes may be replaced from another thread; replaced scenes are deleted on the box's thread at
// its next tick. The box object stays on the thread that made it; its loop runs on the box's
// thread, which is joined before the box is deleted and before it starts again.
class GameBox : public QObject
{
    Q_OBJECT
public:
    explicit GameBox(int index, QObject *parent = nullptr);
    // Stops the loop and waits for the box's thread before anything goes.
    ~GameBox() override;
    GameBox(const GameBox &) = delete;
    GameBox &operator=(const GameBox &) = delete;

    GameBoxContent *content() const { return m_content.get(); }
    int index() const;
    // The engine, or null; the reference keeps it alive while the caller uses it.
    std::shared_ptr<Engine> engine() const;
    // Replaces the engine (the old one goes once no one holds it) and ties the new one to this
    // box's content for the engine's whole life. Takes ownership.
    void setEngine(Engine *engine);
    void setEngine(std::shared_ptr<Engine> engine);

    // Marks the box starting, under the engine's capture lock: a capture of the stopped box (GUI
    // thread) binds, captures and unbinds the window itself, and must not unbind a started box.
    void markStarting();

    // First call only: the account slots, the settings and a first settings list to the window.
    void initOnce();
    // Prepares a start: run values, account switch wanted, tasks due, counters cleared.
    void resetBox();
    // Starts the loop on the box's thread when the box is starting (after the previous run's
    // thread has ended); false, and nothing done, otherwise.
    bool startBox();
    // Stops the box: when it was not stopped, logs "[index][reason]" and unbinds the emulator.
    void stopBox(int reason);
    // Asks the loop to end at its next status test.
    void requestStop();
    // Waits for the loop's thread to end (it ends once the status leaves running).
    void joinThread();
    bool isThreadRunning() const;
    // The loop's thread, for a join within a bound.
    QThread *loopThread() const;

    void parseRemoteScenes(const QString &text);
    void parseMainChildScenes(const QString &text);
    void parseWorldMapChildScenes(const QString &text);

    int sceneTicks(const QString &sceneName) const;
    void addSceneTick(const QString &sceneName);
    void resetSceneTicks(const QString &sceneName);
    // The tasks that may run with the current scene; none without a current scene.
    QList<GameTask *> pendingTasks() const;
    // Takes a periodic task into the box (it becomes the box's child).
    void addTask(GameTask *task);

    // Recognition: the first matching scene of the built-in quick ones, the built-in others, then
    // the remote ones; null for none.
    GameScene *detectScene();
    void handleUnknownScene();
    // Quits and starts the emulator with the game and binds again; false when the box does not
    // run or binding failed six times (the box is then stopped).
    bool restartEngineAndRebind();
    // Restarts the game and notes whether the start went through (m_gameStartLost).
    void restartGame(Engine &engine);

    GameSceneMain *mainScene() const { return m_mainScene; }
    GameSceneException *exceptionScene() const { return m_exceptionScene; }
    GameSceneDesktop *desktopScene() const { return m_desktopScene; }
    ChangeAcctAdapter *changeAcctAdapter() const { return m_changeAcctAdapter; }
    SceneList &remoteScenes() { return m_remoteScenes; }
    GameScene *lastScene() const { return m_lastScene; }
    GameScene *currentScene() const { return m_currentScene; }
    int unknownTicks() const { return m_unknownTicks; }
    int lightRestartCount() const { return m_lightRestartCount; }

signals:
    void active_settings_updated(int boxIndex, const QList<SettingItem> &items);
    void gameBox_status_changed(int boxIndex);

public slots:
    void run();
    void fixGameRunStatus(int mode);
    void fixGameRunStatus() { fixGameRunStatus(1); }
    void operation(int boxIndex, int acctIndex, int code);
    void emitActiveSettingUpdated();
    void on_gameContent_status_changed(int boxIndex);
    int inputText(const QString &text);
    void checkChangeAcct();
    void resetCurrentSceneTick();
    void setDMFind(int) {}
    void _test_cv() {}

private:
    class LoopThread;

    void runLoop(Engine &engine);
    // The login hook of the scene when one applies now, else the scene's work.
    void workOrHook(GameScene *scene);

    std::unique_ptr<GameBoxContent> m_content;
    LoopThread *m_thread = nullptr;
    mutable std::mutex m_engineLock;
    std::shared_ptr<Engine> m_engine;
    QMetaObject::Connection m_zoomConnection;
    ChangeAcctAdapter *m_changeAcctAdapter = nullptr;
    GameSceneMain *m_mainScene = nullptr;
    GameSceneException *m_exceptionScene = nullptr;
    GameSceneDesktop *m_desktopScene = nullptr;
    QList<GameScene *> m_scenes;
    SceneList m_remoteScenes;
    QList<GameTask *> m_tasks;

    // The loop's own state: the box's thread while it runs, the worker while the box is stopped.
    GameScene *m_lastScene = nullptr;
    GameScene *m_currentScene = nullptr;
    int m_unknownTicks = 0;
    int m_lightRestartCount = 0;
    int m_bindFailCount = 0;
    // The last restart of the game did not go through (adb gave no answer to the start): the game
    // in front may still be the client before it. An emulator restart settles it.
    bool m_gameStartLost = false;
    bool m_initialised = false;
};
