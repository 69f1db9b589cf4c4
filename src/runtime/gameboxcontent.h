#pragma once

#include "device/boxcontext.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <atomic>

class GameAcct;
class Logger;
class Properties;
class Qdmsoft;
class Vesk;

// The game context of one box: its run status and the flags that steer a work cycle, its picture
// search, plug-in object, settings view and log, and the library of game actions that scenes,
// account switching and task bodies call. All actions run on the box's own thread; the status,
// the flags and the start time are also read and written by the GUI and the box manager's
// worker, so they are atomics. The engine serving the box sees it as its BoxContext.
class GameBoxContent : public QObject, public BoxContext
{
    Q_OBJECT
public:
    enum Status : int { Stopped = 0, Starting = 1, Running = 2, StopRequested = 3 };

    // waitCloud and waitLoading answer whether they ran out of tries: true means the game never
    // got there, false means it did.
    static constexpr bool kWaitTimedOut = true;
    static constexpr bool kWaitDone = false;

    GameBoxContent(int boxIndex, QObject *parent = nullptr);
    ~GameBoxContent() override;

    Qdmsoft *dm() const override { return m_dm; }
    Vesk *vesk() const override { return m_vesk; }
    Properties *properties() const override { return m_properties; }
    Logger *logger() const override { return m_logger; }
    GameAcct *currentAcct() const;
    GameAcct *nextAcct() const { return m_nextAcct.load(); }
    void setNextAcct(GameAcct *acct) { m_nextAcct.store(acct); }
    int boxIndex() const override { return m_boxIndex; }
    QPoint viewPos() const { return m_viewPos; }
    void setViewPos(const QPoint &pos) { m_viewPos = pos; }

    int status() const { return m_status.load(); }
    int statusValue() const { return m_status.load(); }
    bool isStopped() const override { return status() == Stopped; }
    bool isStarting() const { return status() == Starting; }
    bool isRunning() const { return status() == Running; }
    bool isActive() const override { return status() == Starting || status() == Running; }
    int startTime() const { return m_startTime.load(); }
    bool isCurrent() const { return m_current.load(); }
    bool isLinking() const { return m_linking.load(); }
    bool runTasks() const { return m_runTasks.load(); }
    bool isAborted() const { return m_aborted.load(); }
    bool isCaptureCurrent() const { return true; }

    void setStarting() { setStatus(Starting); }
    void setRunning() { setStatus(Running); }
    // Starting -> running in one step; false (and nothing changed) when the box is no longer
    // starting, as after a Stop that came before its loop.
    bool setRunningFromStarting();
    void setStopRequested() { setStatus(StopRequested); }
    void stop(bool log) override;
    void setCurrent(bool current) { m_current.store(current); }
    void setLinking(bool linking) { m_linking.store(linking); }
    void setRunTasks(bool run) { m_runTasks.store(run); }
    void setStartTime(int secs) { m_startTime.store(secs); }
    void setAborted(bool aborted) override { m_aborted.store(aborted); }
    void clearAborted() { m_aborted.store(false); }

    void emitOperation(int code);
    void emitFixGameStatus(int mode);
    // 0 without typing while the cycle is aborted; otherwise what the typing answered.
    int emitInputText(const QString &text);

    // Input primitives.
    void clickAt(const QPoint &point);
    void clickAtXY(int x, int y);
    void clickTimes(const QPoint &point, int count, int delayMs);
    void clickBack();
    void clickClose();
    void clickCloseThen(const QPoint &point);
    void pressEsc();
    void pressSpace();
    bool useScreenInput();

    // Single keys of the box's "GAME_%1" group, read and written at once.
    QString gameSettingValue(const QString &key) const;
    void setGameSettingValue(const QString &key, const QVariant &value) override;

    // Screen tests.
    bool hasTaskIcon();
    bool hasTopBarIcon();
    bool isMainScene();
    bool isWorldMap();
    bool isSceneLoading();
    bool isLoadingColour();
    bool hasMainRightDownIcon();
    bool checkZoomIndicator();
    bool dismissYellowPopup();
    bool handleVersionUpdate();

    // Polling waits: one test a poll period, up to the tries their setting gives, ending early
    // when the box stops. See each for its answer.
    bool waitPanelResponse(); // true when a panel came up
    bool waitCloud();         // kWaitDone when the cloud went away, kWaitTimedOut otherwise
    void waitCityView();
    void waitWorldMap();
    bool waitLoading(); // kWaitDone when loading ended, kWaitTimedOut otherwise
    void waitAttackPanel();
    void waitMarchPanel();
    int waitFieldPanel(const QPoint &field); // 1 when the field's panel came up, else 0
    void waitEnterGame() override;

    // Account steps the scenes call (gameboxcontent_scenes.cpp).
    // Switches to the next account's emulator data disks: 1 switched, 2 its disks are missing,
    // 0 no account or the box stopped. Until mirror switching exists there is never an account:
    // the switch is marked done and 0 answered.
    int changeToNextMirror();
    // Picks the next account to log in and hands it to the box's login adapter: the adapter's
    // answer, 0 when none is left (the switch is then marked done). Until the account choice
    // exists no account is ever picked.
    int changeToNextAcct();
    // Prepares a fresh login of the current account at the next tick: 1 prepared, 0 impossible.
    int loginAgain();

signals:
    void gameContent_status_changed(int boxIndex);
    void zoomViewAngle();
    void fixGameStatus(int mode);
    void resetCurrentSceneTick();
    void activeSettingUpdated();
    void paintMap(int value);
    void setDMFind(int value);
    void operation(int boxIndex, int acctIndex, int code);
    int inputText(const QString &text);
    int fixWorldMapChildScene();
    int changeNextAcctAdapter();

private:
    struct WaitPlan;
    bool pollWait(const WaitPlan &plan);
    void setStatus(Status status);
    int colorCount(int x1, int y1, int x2, int y2, const char *pattern);

    QPoint m_viewPos;
    Vesk *m_vesk = nullptr;
    Properties *m_properties = nullptr;
    Qdmsoft *m_dm = nullptr;
    Logger *m_logger = nullptr;
    std::atomic<int> m_status{Stopped};
    std::atomic<bool> m_current{false};
    const int m_boxIndex;
    std::atomic<bool> m_linking{false};
    std::atomic<bool> m_runTasks{false};
    std::atomic<int> m_startTime{0};
    std::atomic<bool> m_aborted{false};
    std::atomic<GameAcct *> m_nextAcct{nullptr};
};

// The smallest x of the points, searched from 517; -1 for no points.
int pointsMinX(const QList<QPoint> &points);
// The largest x of the points; -1 for no points.
int pointsMaxX(const QList<QPoint> &points);
