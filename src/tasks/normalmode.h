#pragma once

#include "runtime/workmode.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <initializer_list>

class GameAcct;
struct FacilityPosition;
struct VeskMatch;
class TaskSettings;

// The normal work cycle of an account: the city walk over its six screens with the per-screen
// checks and the eighteen city tasks, the world-map work (gathering, the alliance's field,
// spells, transports) and the schedule of accounts logged in by hand. Runs on the box's thread,
// reaching the game only through the box content.
//
// The work is split by area: normalmode_cycle.cpp (the cycle and its schedule), _walk.cpp (the
// city walk and its checks), _waits.cpp (waits, the game day, readers), _worldmap.cpp, and the
// tasks' own files (_tasks.cpp holds their table in call order, _league, _daily, _care).
class NormalMode : public WorkMode
{
    Q_OBJECT
public:
    NormalMode(GameBoxContent *content, QObject *parent = nullptr);
    ~NormalMode() override;

    int doWork() override;
    void resetAcctFlags() override;

    // ---- The cycle and its schedule (normalmode_cycle.cpp) ----
    // True when it waited out the account's login delay with the game stopped.
    bool waitManualLogin();
    // The end-of-cycle wait for returning marches: 0 manual login off, 1 done, 2 aborted (the
    // march list could not be read again, the cycle's abort flag set) or stopped.
    int scheduleNextLogin();

    // ---- The city walk (normalmode_walk.cpp) ----
    // 1 walked (or the box stopped), 2 aborted, 0 the main scene was lost on the way.
    int runTaskLoop();
    int closeSidePanels();
    static void closePopups(GameBoxContent *box);
    int checkRanksAndKilling();
    int autoOpenCover();
    int autoUseAccelerateCollect();
    static bool isAutoOpenCoverHour(GameBoxContent *box);

    // ---- The eighteen city tasks, in their call order (normalmode_tasks.cpp holds the table) ----
    using CityTask = int (NormalMode::*)();
    static const CityTask kCityTasks[18];
    int autoDouseFire();
    int autoCollect();
    int autoCollectSoldier();
    int autoUpgradeFacility();
    int autoLeagueTreasure();
    int donate();
    int autoLeagueHelp();
    int autoGotDailyReward();
    int autoPlayLuckyTurntable();
    int autoHealWoundedSoldier();
    int productSoldierTankFactory();
    int productSoldierStables();
    int autoRepairWall();
    int autoSign();
    int autoWish();
    int productMaterial();
    int autoUnload();
    int autoResearch();

    // ---- Waits, the game day and readers (normalmode_waits.cpp) ----
    static int waitActivityCenter(GameBoxContent *box);
    // 1 or 2: the layout of the dispatch screen; 3 no march free; 0 time-out.
    static int waitTroopScreen(GameBoxContent *box);
    static void waitEnterGameScreen(GameBoxContent *box);
    static int waitMainScene(GameBoxContent *box);
    static bool waitTroopInfo(GameBoxContent *box);
    static void waitWishPanel(GameBoxContent *box);
    static void waitTurningTable(GameBoxContent *box);
    static void waitWallPanel(GameBoxContent *box);
    static void waitGlowGone(GameBoxContent *box, int x, int y);
    // "yyyy_MM_dd_08" of the game day now running: the day before's before 08:00.
    static QString gameDayStamp();
    static QString gameDayStamp(const QDateTime &localTime);
    // A once-a-day chore takes the stamp once, tests its key with it and stores that same stamp
    // when done, so a chore begun before 08:00 and ended after is booked to the day it began.
    static bool isDateKeyNotToday(GameBoxContent *box, const QString &key, const QString &stamp);
    static void setDateKey(GameBoxContent *box, const QString &key, const QString &stamp);
    void readGold();
    static void recognizeTroopRank(GameBoxContent *box);
    int clearExpiredTrainingTimers();
    // The march slots a rank text names ("3/5": 5); -1 unless it is two whole numbers around one
    // "/".
    static int rankTotalOf(const QString &rankText);

    // ---- World-map work (normalmode_worldmap.cpp) ----
    // 2 troops went gathering, 1 nothing to do or only the alliance's field was served, 0 no
    // march free.
    int autoReleaseSoldier();
    // Recalls the camping marches of the list read on the world map; a list that could not be
    // read there recalls nothing and aborts the cycle.
    void recallMarches();
    bool worldCollectLeagueField(bool *noSoldier);
    int useCollectSpells(bool crazy);
    // 0 nothing to do or refused, 1 done or stopped, 3 the march slots are full.
    int transport();
    // The resource row to send (0 wood, 1 food, 2 iron, 3 silver), -1 none.
    static int pickTransportResource(GameBoxContent *box);

    // ---- Helpers of the tasks' own areas ----
    // normalmode_league.cpp: 1 the alliance window is open, 0 no alliance or it did not open.
    int openLeague();
    static QPoint findLeagueFieldButton(GameBoxContent *box);
    // normalmode_daily.cpp
    static bool isRefreshCardsShown(GameBoxContent *box);
    // normalmode_care.cpp: whether the accelerator bar shows (its end time stored when it has a
    // length); the first free accelerator item row, (-1, -1) and -1 when none.
    static bool readCollectBoostTimer(GameBoxContent *box);
    static QPoint findFreeBoostRow(GameBoxContent *box, int *row);

    // ---- Facility positions and upgrades (normalmode_facilities.cpp) ----
    // Stores the positions of the facilities the current screen shows (the once-found kinds
    // while their key is empty, the lists' kinds until a walk completed).
    static void locateFacilities(GameBoxContent *box);
    static bool facilityListHasNear(int column, int row, int x, int y, const QString &list);
    static bool facilityListHasNearUpperRow(const QPoint &centre, const QString &list);
    static QStringList facilityEntriesOnScreen(int index, const QPoint &screenOrd, const QString &list);
    // "index_position" of the current screen's facilities to upgrade, in index order, without
    // those that refused in this cycle.
    static QStringList upgradeCandidates(GameBoxContent *box);
    static bool isOnSoldierFacilityScreen(GameBoxContent *box);
    static bool minResourcesOk(GameBoxContent *box);
    static bool workerAvailable(GameBoxContent *box);
    // The usable positions of a position key; junk items are skipped and said once a cycle.
    static QList<FacilityPosition> facilityPositions(GameBoxContent *box, const QString &key);
    // The first usable position of a single facility's key, when it stands on the current screen.
    static bool facilityPlace(GameBoxContent *box, const QString &key, FacilityPosition *place);

    // ---- Troop training (normalmode_training.cpp) ----
    static void pickTroop(GameBoxContent *box, bool tankFactory);
    static void scrollListUp(GameBoxContent *box, int n);
    // Marks the account's second quick rank as preset; nothing calls it.
    static int presetQuickRank2(GameBoxContent *box);

    // ---- League (normalmode_league.cpp) ----
    static int selectDonateTab(GameBoxContent *box, int tab);
    static QPoint pickDonateTarget(GameBoxContent *box, int tab);

    // ---- Daily (normalmode_daily.cpp) ----
    static int freeWishCount(GameBoxContent *box);
    // The wish button of a kind, 1 wood to 4 silver.
    static QPoint wishButton(int kind);
    static void resetTurntableCards(GameBoxContent *box);
    static void giveUpTurn(GameBoxContent *box);
    static void swipeTurntable(GameBoxContent *box);

    // ---- Workshop and college (normalmode_workshop.cpp) ----
    static bool isWorkshopUnopened(GameBoxContent *box);
    static void pressGreenButtonWhileLit(GameBoxContent *box);
    static QPoint materialPoint(GameBoxContent *box, int type);
    static int freeQueueSlots(GameBoxContent *box);
    static QPoint researchBranchPoint(GameBoxContent *box);
    static QPoint pickResearchItem(GameBoxContent *box);
    static QPoint topmostMatchPoint(const QList<VeskMatch> &matches);

private:
    // The guard every city task and check begins with: the cycle not aborted, the box running
    // and the main scene showing.
    bool taskMayRun() const;
    TaskSettings settings() const;
    GameAcct *acct() const;
    // A drag as the game's panels and lists take it: from the point, pressed after settleMs,
    // along each move with moveMs after it, let go, and releaseMs to settle.
    static void drag(GameBoxContent *box, const QPoint &from, int settleMs,
                     std::initializer_list<QPoint> moves, int moveMs, int releaseMs);
    // The two factories' training (normalmode_training.cpp).
    int productSoldier(bool tankFactory);
    // Seconds waited out a poll a second, ending within a poll of a stop.
    void waitSeconds(int seconds);
    // Reads the march list again at the end of a cycle, on the world map as the box's
    // readMarchesOnWorldMap does; after troops went out over the map it goes by the city first,
    // which brings the map back to the own city.
    bool rereadMarches();
    // Marches of the list just read whose time could not be read hold the account back for a
    // while, with a line each, in place of making it due at once.
    void holdUnreadMarches();
};
