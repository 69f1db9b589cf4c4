#pragma once

#include "soak/soakrecord.h"
#include "world/worldfault.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class GameAcct;

// One soak run: the real box manager with its boxes, flusher and adb keeper, on as many simulated
// emulator instances, for hours of play on the virtual clock's lockstep, with a seeded plan of
// faults and user stops; then what it shows.
//
// Everything stays inside a temporary data root and program folder, and the adb server the keeper
// starts listens on a free loopback port of the run's own.
struct SoakOptions
{
    int boxes = 4;
    qint64 durationMs = 30 * 60 * 1000;
    quint32 seed = 1;
    // The faults of each box come about one gap apart within this window.
    qint64 faultsFromMs = 4 * 60 * 1000;
    qint64 faultsToMs = 22 * 60 * 1000;
    qint64 faultGapMs = 420 * 1000; // the slowest recovery allowed (an offline device)
    int accountsPerBox = 3;
    // Every n-th box's accounts play on the ewan client, whose login form comes at every start of
    // the game (0: none).
    int ewanEvery = 3;
    // Every n-th box from the second on takes turns between accounts of both clients (0: none).
    int mixedEvery = 3;
    // Planned faults whose kind comes more than once give way to a user's Stop of that box, and a
    // Start this long after.
    int userStops = 2;
    qint64 userStopMs = 60 * 1000;
    qint64 sampleEveryMs = 10 * 60 * 1000;
    // The interface language whose catalogue the boxes log through ("zh" or "en").
    QString locale = QStringLiteral("zh");
    // When set, the boxes' logs and the world's fault log are copied here at the end.
    QString keepLogsIn;
    // Told a line now and then while the run goes (long runs).
    std::function<void(const QString &)> progress;
};

struct SoakReport
{
    // How long until a box played again: a cycle of its account began with its status running.
    struct Recovery
    {
        QString kind;     // a fault kind's name, or "userStop"
        QString instance; // "type/id", empty for a fault of every box
        QString detail;
        qint64 atMs = 0;        // after the run's start
        qint64 recoveryMs = -1; // -1: never played again
        qint64 limitMs = 0;
        bool recovered() const { return recoveryMs >= 0 && recoveryMs <= limitMs; }
    };
    // An account's wait for a turn (a cycle begun with the box running): from the box's first
    // Start to the account's first turn, between two turns, or from its last turn to the end of
    // the run. Only play counts: the time the box stood stopped by the user does not.
    struct TurnWait
    {
        int account = -1;  // -1: none (a box never started)
        qint64 fromMs = 0; // after the run's start
        qint64 toMs = 0;
        qint64 playMs = 0;
        // The box's rotation, and when faults or Starts held the box back within the wait, the
        // play they cost it (from each until the box played a cycle through again) and the
        // margin.
        qint64 limitMs = 0;
        int holds = 0;
        int starts = 0; // of the holds, the Starts
        qint64 heldMs = 0;
    };
    // The waits judged, by what fell within them, for the figures the bound rests on: how many, and
    // the longest play (nothing within) or the most play beyond the rotation and what held the box
    // (faults only; a Start).
    struct WaitFigures
    {
        int waits = 0;
        qint64 mostMs = 0;
        void add(qint64 ms) { mostMs = waits++ == 0 ? ms : qMax(mostMs, ms); }
    };
    struct Box
    {
        QString instance;
        qint64 ticks = 0; // ticks with a recognised scene
        int cycles = 0;
        int switches = 0; // cycles on another account than the one before
        int accounts = 0; // accounts that played a cycle
        int lines = 0;    // cycle lines the box was given to log
        QList<int> turns; // per account, the cycles it began with the box running
        // The longest time of play one of its accounts went without a turn.
        TurnWait longestTurnWait;
    };
    // The process, every sampleEveryMs of play.
    struct Sample
    {
        qint64 atMs = 0;
        qint64 residentKb = 0;
        // What the allocator has handed out and not had back: unlike the resident size, it does not
        // count freed memory the allocator keeps for later, so a leak shows here first.
        qint64 heapInUseKb = 0;
        // Of the heap in use, the soak's own: its records that grow as it goes (what it saw of the
        // boxes, the world's logs of faults and tool starts) and the screens of the simulated
        // emulators' windows that are up. The boxes' heap is the rest.
        qint64 harnessKb = 0;
        qint64 boxesHeapKb() const { return heapInUseKb - harnessKb; }
        // Of the boxes' heap, the template spectra the picture search keeps for the capture sizes
        // it met: it fills up to its budget as searches on new sizes come.
        qint64 spectraKb = 0;
        int threads = 0;
        int openFiles = 0;
        double cpuSeconds = 0;
    };

    int boxes = 0;
    qint64 durationMs = 0;
    // When every box had played (the last one's first cycle; its Start when it never played):
    // until then each box that comes adds what it keeps while it plays, so memory growth is
    // measured from here.
    qint64 allPlayingMs = 0;
    double cpuSeconds = 0;
    double realSeconds = 0;
    QList<Recovery> recoveries;
    QList<Box> boxFigures;
    QList<Sample> samples;
    QStringList settingFaults; // "group/key: queued X, file Y"
    QStringList logFaults;     // a box log that lacks lines
    QStringList keyLines;      // "type/id: line" of a box log line that shows a bare key
    QStringList kindsSeen;
    // Accounts with the world's login data that a box set invalid: "type/id: name at N s".
    QStringList refusals;
    // Waits for a turn of accounts with the world's login data that went past their limit.
    QStringList turnFaults;
    WaitFigures nothingWithin;
    WaitFigures faultsOnlyWithin;
    WaitFigures startWithin;
    qint64 rotationMs = 0;
    // adb commands the devices held, and how many of them the keeper's kill ended (the others the
    // runner's time limit), with the longest hold.
    int heldCommands = 0;
    int heldCommandsKilled = 0;
    qint64 longestHoldMs = 0;

    // The report for people: per kind how often and how long until the boxes played again (the
    // slowest), per box ticks, cycles and switches, CPU, and the samples.
    QString text() const;
    // The sample taken at or after msecs of play; the last one when none was.
    const Sample *sampleAt(qint64 msecs) const;
};

class SoakRun
{
public:
    // What held a box back from play, so that a wait for a turn may take what it cost on top of the
    // rotation: a fault of the box's own or of every box, or a Start (the first one or one after
    // the user's Stop). A fault of another box is none: the waits that only such faults fall
    // within take no longer than the ones nothing falls within.
    struct Hold
    {
        qint64 atMs = 0;    // after the run's start
        qint64 overMs = -1; // when the box played a cycle through again; -1: never
        bool start = false; // a Start, not a fault
    };
    // One box's turns as the run saw them, times after the run's start.
    struct BoxTurns
    {
        qint64 firstStartMs = -1; // -1: never started
        QList<SoakRecord::Cycle> turns;
        // Spans the box stood stopped by the user, to the end of the run when not started again.
        QList<std::pair<qint64, qint64>> stopped;
        QList<Hold> holds;
    };

    // How long a box may take to play again after each kind of fault, from what the box loop's
    // ladders allow for it; 0 for an unknown kind.
    static qint64 recoveryLimitMs(const QString &kind);
    // What a fault of that kind (its name; empty for a Start) at atMs held its box back, on the
    // record's clock: until a cycle begun once the fault's cost was behind the box worked its time
    // through, as a cycle begun just as the fault came may be cut short by it. Most faults act as
    // they come; a hung info panel and a device that holds its commands act when the box next
    // opens the panel or sends a command, which may be at the switch after the next cycle.
    static Hold holdOf(const SoakRecord &record, int box, const QString &kind, qint64 atMs);
    // How long until the box played again after a fault of that kind (or a Start) at atMs: a cycle
    // begun with its status running once its cost was behind the box; -1: never.
    static qint64 recoveryMs(const SoakRecord &record, int box, const QString &kind, qint64 atMs);
    // How long a box takes to come round its accounts: each account's cycle and the switch to it.
    static qint64 rotationMs(int accounts);
    // What a wait with holds within it is allowed on top of the rotation and the play they cost:
    // two turns (a cycle and the switch to the next account). A fault or a Stop cuts a turn short,
    // which its account may play again, and a Start begins the rotation at the first account
    // again, which may pass the waiting one over once more.
    static const qint64 kHoldMarginMs;
    // Every wait for a turn of each of the box's accounts until toMs, with its limit: the rotation,
    // and when holds fall within the wait, the play within it that they held the box back
    // (overlapping ones counted once) and the margin.
    static QList<SoakReport::TurnWait> turnWaits(const BoxTurns &box, int accounts, qint64 toMs);
    // Judges the turns of the run's boxes into the report's figures of them (boxFigures, one per
    // box, in order): each box's turns per account and its longest wait, and a turn fault for every
    // wait past its limit (every account has the world's login data).
    static void judgeTurns(const QList<BoxTurns> &boxes, const SoakOptions &options, SoakReport *report);
    // The accounts of the box that have the world's login data and that the box set invalid.
    static QList<int> refusedAccounts(int box, const QList<GameAcct *> &accts);

    static SoakReport run(const SoakOptions &options);
};
