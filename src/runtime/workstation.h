#pragma once

#include "core/programexit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <shared_mutex>

class Engine;
class EngineKeeper;
class GameBox;
class LogWriter;
class Logger;
class QThread;

// The process-wide manager of the game boxes. It owns every box (index i at position i), the
// settings and log flusher, and the adb keeper with its thread. It makes each box's engine from
// the box's settings, keeps track of the box the main window shows, and links that box to its
// emulator on a worker thread of its own before starting it.
//
// Threads: the GUI thread makes and deletes it, changes the box list and calls every operation
// but the linking pass, which runs on the worker (one pass at a time). The worker reads the box
// list under its lock; the GUI thread, the only one that changes the list, reads it without. The
// manager itself stays on the GUI thread: the worker runs the pass through a direct connection,
// so refreshed scene texts reach the boxes on the GUI thread, where boxes come and go.
class Workstation : public QObject
{
    Q_OBJECT
public:
    // How a linking pass ended.
    enum class LinkResult {
        Linked,  // the emulator runs for the box: start it
        Failed,  // the box stays stopped, with the reason in its log
        Refused, // the box was not stopped when the pass began: it is left alone
    };

    // The one manager, made on first use under a lock. The main window deletes it at the end of
    // the program; a later call makes a new one.
    static Workstation *instance();

    // Stops the pass and every box and joins them while the keeper still kills hung adb calls,
    // then stops the keeper, then the flusher (its last pass), and releases the picture caches
    // and the window-lookup plug-in object.
    ~Workstation() override;
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    // First call only: picture caches, whole-program settings, the configured boxes with their
    // engines, box 0 shown, the keeper started, refreshed scene texts followed.
    void init();
    bool isInitialised() const { return m_initialised; }
    // Each box's one-time start-up (accounts, settings, the first settings list).
    void initBoxes();
    // Adds boxes with the next indexes or stops, unregisters and deletes the last ones until there
    // are count; signals a change.
    void setGameBoxCount(int count);
    // Shows the box at the index; an index out of range is ignored.
    void setCurrentBox(int index);
    int currentIndex() const { return m_currentIndex.load(); }
    // The shown box; null when the index names none.
    GameBox *currentBox() const;
    Logger *currentLogger() const;
    // The index must be valid.
    GameBox *boxAt(int index) const { return m_boxes.at(index); }
    int boxCount() const { return m_boxes.size(); }
    const QList<GameBox *> &boxes() const { return m_boxes; }
    EngineKeeper *engineKeeper() const { return m_engineKeeper; }
    LogWriter *logWriter() const { return m_logWriter; }
    QThread *workerThread() const { return m_workerThread; }

    // The number of boxes the program runs: "_gameBoxCount" of "GLOBAL", at least 1.
    static int configuredBoxCount();
    // adb for the process: "mode|path" with the mode from "ADB_RUN_TYPE"; on Linux the system's adb.
    static QString adbLaunchValue();

    // The engine the box's "GAME_%1" keys name; null for none.
    static Engine *createEngine(int index);
    // A running emulator that no other box uses, tried line by line; null for none.
    Engine *detectEngine(GameBox *box);
    // False when another box that is not stopped has the same emulator.
    bool isEmulatorFree(GameBox *box, Engine *engine);
    // Links the box to its emulator (see LinkResult); the box is then starting.
    LinkResult linkEmulator(GameBox *box);

    // Starts a linking pass for the shown box on the worker thread; a Start during a pass only
    // writes "duplicate start" to the debug output.
    void start();
    // Waits until the worker's pass has ended.
    void waitForPass();
    // Stops every box in index order.
    void stopAll(int reason);
    // The first of the program's final steps: stops every box, then waits for the linking pass
    // and the box loops to end, so the lines and settings they queue last are among the final
    // writes, and then for the adb keeper. Waits SettleBoundMs at most on the installed clock; a thread that
    // calls it is not waited for.
    void settle();
    static constexpr qint64 SettleBoundMs = 10000;

signals:
    void gameBoxes_num_changed();

public slots:
    // The linking pass, on the worker thread.
    void started();
    bool locate() { return true; }
    // A refreshed scene text (a RemoteSceneTexts kind) for every box.
    void sceneTextReplaced(int kind, const QString &text);

private:
    Workstation();
    void addGameBox(int index);
    // Takes the last box out of the list, stops it, joins its thread and deletes it.
    void removeLastBox();

    std::atomic<int> m_currentIndex{0};
    QList<GameBox *> m_boxes;
    mutable std::shared_mutex m_boxesLock; // held by the GUI thread to change the list
    bool m_initialised = false;
    LogWriter *m_logWriter = nullptr;
    QThread *m_workerThread = nullptr;
    QThread *m_keeperThread = nullptr;
    EngineKeeper *m_engineKeeper = nullptr;
    // The box the running pass took at its start.
    std::atomic<GameBox *> m_passBox{nullptr};
    ProgramExit::Registration m_finalSettle;
};
