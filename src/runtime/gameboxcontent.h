#pragma once

#include "core/rankslot.h"
#include "device/boxcontext.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>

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

    // What fixGameStatus asks of the box (GameBox::fixGameRunStatus); other values restart the
    // game and, after "RestartEmulatorWhenRestartGameNum" of them, the emulator.
    enum FixMode : int {
        FixRestartGame = 0,
        // Counted: past "MAX_LAST_LIGHT_RESTART_GAME_TICK" of them the emulator restarts instead.
        FixRestartGameCounted = 1,
        FixRestartEngine = 2, // the emulator restarts and is bound again
        FixStopGame = 7,      // the game is stopped, as for a login wait
    };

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
    // The box deals with the first of the game's known pop-ups that shows, as on a tick on which it
    // recognises no scene.
    void emitHandleGamePopups() { emit handleGamePopups(); }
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
    // The game on its way in: its loading, or its city (the task icon and the top bar).
    bool isEnteringGame();
    // The emulator's desktop: the game is not in front.
    bool isDesktop();
    bool hasMainRightDownIcon();
    bool checkZoomIndicator();
    bool dismissYellowPopup();
    bool handleVersionUpdate();

    // One polling wait: a test each poll period, up to the tries its setting (or its fixed count)
    // gives (none for 0 or less), ending early when the box stops. True when done answered true.
    struct WaitPlan
    {
        const char *timeoutKey; // the setting that gives the tries; null: tries
        qint64 pollMs;
        bool whileStarting;   // also poll while the box is starting, not only while it runs
        bool endsWhenAborted; // an aborted cycle ends the wait
        bool abortsOnTimeout; // running out of tries (or a stop) aborts the cycle
        std::function<bool()> done;
        std::function<void(int)> onMiss; // after a try that did not succeed, once its pause is over
        int tries = -1; // the number of tries itself, in place of the setting's (a wait without one)
    };
    bool pollWait(const WaitPlan &plan);
    // The tries, a second apart, of the wait for the game to come up after a start (waitEnterGame's)
    // and of the wait for its loading to end (waitLoading's).
    int enterGameTries();
    int loadingTries();
    // How the waits read their tries: the box's settings as stored, until the task layer sets
    // its checked reader.
    using TriesReader = std::function<int(GameBoxContent *box, const QString &key)>;
    void setTriesReader(TriesReader reader) { m_triesReader = std::move(reader); }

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

    // ---- Map navigation, world-map marches, shield and screen reading, next account ----------
    // (gameboxcontent_navigation.cpp, _worldmap.cpp, _reading.cpp, _accounts.cpp)

    // One drag of the map by a screen step; mode 1 the long city drag, any other the shorter
    // world-map one. Each counts in the view position; nothing happens unless the box runs.
    void slideLeft(int mode);
    void slideRight(int mode);
    void slideTop(int mode);
    void slideDown(int mode);
    // |dx| slides left (dx < 1) or right, then |dy| slides up (dy < 1) or down, in the mode given.
    void moveViewTo(const QPoint &offset, int mode = 1);
    // Drags the map so that the point comes to the middle (255, 320); the view position stays.
    void centreOn(const QPoint &point);
    bool isAtTopLeft();
    // Drags up and left, up to count rounds, until the city's top-left screen shows.
    bool slideLeftTop(int count);
    // Whether a list of "x,y" items joined by "|" names the view position ("-1,-1": any).
    bool positionInList(const QString &list) const;
    void toggleCityWorld();
    int enterCityView(); // 1 in the city view, 2 aborted
    int enterWorldMap(); // 1 on the world map, 2 aborted
    void focusWorldTall();

    // Gathering marches over the spiral of views around the own city: false only when no
    // soldier is left to send. The count is not used: every free march goes.
    bool worldCollect(int count);
    // Up to count camping marches on empty spaces; marks the account harvestable. Always 1.
    int campOnEmptySpace(int count);
    QString worldFieldTemplates();
    // Removes the points near a target already marched to from this spiral view.
    void dropLocatedFields(const QPoint &view, QList<QPoint> &points);
    // Removes targets that already carry a march and points in the two screen strips.
    void dropBusyFields(QList<QPoint> &points);
    void recordLocatedField(int viewX, int viewY, int x, int y);
    // On the march screen: whether a march was set off (mode 2 fills every troop slider first).
    bool checkRanksAvailable(double mode);
    void fillAllTroops();
    bool dragTroopSliders();
    void scrollTroopList();
    // Types world coordinates into the map's jump form: 1 when both were typed and the jump
    // confirmed, 0 when x is not positive or a typing did not go through.
    int jumpToWorldPosition(const QPoint &position);

    // The march list of the world map, read into the current account's rank slots.
    QList<RankSlot *> readRankSlots();
    // Reads the march list on the world map, entering it when it is not there. A list read off
    // another screen (the game gone with its device, a capture that failed) would say every march
    // is home and make the account due with its marches out: that is no reading. False then, with
    // the box's work aborted and the account's rows as last read. The account must be set.
    bool readMarchesOnWorldMap();
    RankSlot readRankSlot(int row);
    int ocrRegion(int index);
    void countResources();
    // Whether a shield time bar shows; stores the shield's end time when the bar has a length.
    bool readShieldEndTime();
    int openCover();                   // 0 while the shield holds, else 1 after the attempt
    QPoint findCoverItemRow(int &row); // the first usable shield item row; (-1, -1) and -1: none
    int checkBeAttacked();             // 1 when an attack was seen and a shield tried
    int askHelp();

    GameAcct *chooseNextLoginAcct();
    GameAcct *chooseNextMirrorAcct();
    // Picks the next account and hands it to the login adapter: its answer, 0 when none is left.
    int changeToNextAcct();
    // Points BlueStacks' disks at the next account's own copy and restarts the emulator: 1
    // switched, 2 its disks are missing or could not be set, 0 no account or the box stopped.
    int changeToNextMirror();
    // Prepares a fresh login of the current account at the next switch: 1 prepared, 0 when its
    // client cannot log in again or it has no name or password.
    int loginAgain();
    // "wait %1 minutes then login" for a wait of that many seconds, the minutes cut (not rounded)
    // to hundredths in the shortest form ("2", "1.5", "1.15"); seconds are not negative.
    static QString loginWaitText(int seconds);
    static QString minutesText(int seconds);
    // How long a switch to the account waits before it logs in: the account's own delay with a
    // margin, 0 when it may log in now.
    static int loginWaitWithMargin(const GameAcct *acct);

private:
    enum class SlideKind { Left, Right, Top, Down };
    void slide(SlideKind kind, int mode);
    struct SpiralSearch;
    void walkSpiral(int rings, const SpiralSearch &search);
    void collectAtView(const QPoint &view, const QString &templates, int &remaining, bool &goOn, int &depth);
    void campAtView(const QPoint &view, const QString &templates, int &remaining, bool &goOn, int &depth);
    bool findsPic(int x1, int y1, int x2, int y2, const char *name, double sim);
    QPoint findPicAt(int x1, int y1, int x2, int y2, const char *name, double sim);
    GameAcct *pickAfterCurrent(bool byMirror);
    void reportIncompleteAccts();

public:
    // ---- end of the navigation, world-map, reading and account block ------------------------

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
    void handleGamePopups();

private:
    int waitTries(const char *timeoutKey);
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
    TriesReader m_triesReader; // set before the box's thread runs
};

// The smallest x of the points, searched from 517; -1 for no points.
int pointsMinX(const QList<QPoint> &points);
// The largest x of the points; -1 for no points.
int pointsMaxX(const QList<QPoint> &points);

// March state of a march list row's text: 1 marching, 2 camping, 3 gathering (also for a text
// that names none), 4 returning.
int marchStatusOfText(const QString &text);
// Seconds of a remaining time read off the screen: the digits before the last six are days,
// those six hours, minutes and seconds ("1d02:03:04" is 93784); 0 for a shorter text.
int durationTextToSeconds(const QString &text);
