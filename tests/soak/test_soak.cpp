// The CI size of the soak: four boxes, half an hour of play, every kind of fault at least once.
#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"
#include "runtime/scenefixture.h"
#include "soak/soakmode.h"
#include "soak/soakrecord.h"
#include "soak/soakrun.h"
#include "soak/soakworld.h"
#include "support/barekeys.h"

#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {
// Growth allowed after the first ten minutes of play, when every box has started once: a user's
// stop takes a box's thread away for a while and a linking pass adds the worker's, so a few
// threads come and go; memory settles within the allocator's slack.
constexpr int kThreadSlack = 3;
constexpr int kOpenFileSlack = 4;
constexpr qint64 kResidentSlackKb = 40 * 1024;
// What the allocator has handed out moves by the screen captures in flight (a few MiB each).
constexpr qint64 kHeapSlackKb = 12 * 1024;
} // namespace

// In each interface language: the boxes' logs show texts, never the keys they are looked up by.
class Soak : public ::testing::TestWithParam<const char *>
{
};

TEST_P(Soak, FourBoxesGetOverEveryFaultForHalfAnHourOfPlayAndKeepEverything)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/adb")).isExecutable())
        GTEST_SKIP() << "adb is not installed";
    SoakOptions options;
    options.locale = QLatin1String(GetParam());
    const SoakReport report = SoakRun::run(options);
    std::cout << report.text().toStdString() << std::flush;

    QStringList kinds;
    for (WorldFault::Kind kind : WorldFault::kinds())
        kinds << WorldFault::kindName(kind);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(report.kindsSeen, kinds);
    int userStops = 0;
    for (const SoakReport::Recovery &recovery : report.recoveries) {
        EXPECT_TRUE(recovery.recovered())
            << recovery.kind.toStdString() << " on " << recovery.instance.toStdString() << " at "
            << recovery.atMs / 1000 << " s (" << recovery.detail.toStdString() << "): "
            << (recovery.recoveryMs < 0 ? std::string("never played again")
                                        : std::to_string(recovery.recoveryMs / 1000) + " s");
        userStops += recovery.kind == QLatin1String("userStop") ? 1 : 0;
    }
    EXPECT_EQ(userStops, options.userStops);
    // A device that answers nothing is got over by the keeper's kill, not the runner's time limit.
    EXPECT_GT(report.heldCommands, 0);
    EXPECT_EQ(report.heldCommandsKilled, report.heldCommands);
    EXPECT_LE(report.longestHoldMs, 22 * 1000);
    for (const SoakReport::Box &box : report.boxFigures) {
        EXPECT_GT(box.cycles, 10) << box.instance.toStdString();
        EXPECT_GT(box.ticks, 0) << box.instance.toStdString();
        EXPECT_GT(box.switches, 5) << box.instance.toStdString(); // its accounts take turns
        // Every account plays, whatever client the one before it played on.
        EXPECT_EQ(box.accounts, options.accountsPerBox) << box.instance.toStdString();
    }
    // Every account has the world's login data: none is refused, each gets its turns.
    EXPECT_TRUE(report.refusals.isEmpty()) << report.refusals.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.turnFaults.isEmpty()) << report.turnFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.settingFaults.isEmpty()) << report.settingFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.logFaults.isEmpty()) << report.logFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.keyLines.isEmpty()) << report.keyLines.join(QLatin1Char('\n')).toStdString();

    const SoakReport::Sample *settled = report.sampleAt(10 * 60 * 1000);
    ASSERT_TRUE(settled);
    for (const SoakReport::Sample &later : report.samples) {
        if (later.atMs <= settled->atMs)
            continue;
        EXPECT_LE(later.threads, settled->threads + kThreadSlack) << later.atMs / 60000 << " min";
        EXPECT_LE(later.openFiles, settled->openFiles + kOpenFileSlack) << later.atMs / 60000 << " min";
#ifndef CORVID_ADDRESS_SANITIZER
        // The address sanitizer holds freed memory back in its quarantine: its resident size only
        // grows, and it allocates apart from the C library, whose figures stay still; its leak
        // check stands in for these ones there.
        EXPECT_LE(later.residentKb, settled->residentKb + kResidentSlackKb) << later.atMs / 60000 << " min";
        EXPECT_LE(later.heapInUseKb, settled->heapInUseKb + kHeapSlackKb) << later.atMs / 60000 << " min";
#endif
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Soak, ::testing::Values("zh", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// The memory growth line starts once every box plays: on a run shorter than the three hours it
// covers, not inside the boxes' start-up, while each box that comes adds its share. The soak's own
// records grow as it goes, apart from the boxes' heap.
TEST(SoakReport, MemoryGrowthIsMeasuredFromWhenEveryBoxPlaysApartFromTheSoaksRecords)
{
    SoakReport report;
    report.boxes = 16;
    report.durationMs = 60 * 60 * 1000;
    report.allPlayingMs = 27 * 60 * 1000;
    for (int minute = 0; minute <= 60; minute += 10) {
        SoakReport::Sample sample;
        sample.atMs = minute * 60 * 1000;
        sample.residentKb = 100000 + qMin(minute, 27) * 2000;
        sample.harnessKb = minute * 100;
        sample.heapInUseKb = sample.residentKb + sample.harnessKb;
        sample.spectraKb = minute * 20;
        report.samples << sample;
    }
    const QString text = report.text();
    EXPECT_TRUE(text.contains(
        QStringLiteral("memory from minute 30 to 60: resident 154000 -> 154000 KB "
                       "(+0.0 %, trend +0.0 %), heap in use 157000 -> 160000 KB (+1.9 %, "
                       "trend +1.9 %), the boxes' heap (less the soak's own) 154000 "
                       "-> 154000 KB (+0.0 %, trend +0.0 %), the kept spectra 600 -> 1200 KB\n")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("    60: 154000 KB, 160000 KB (soak 6000 KB, spectra 1200 KB), ")))
        << text.toStdString();
}

namespace {
SoakRecord::Cycle turn(int account, qint64 ms, bool running = true)
{
    SoakRecord::Cycle cycle;
    cycle.account = account;
    cycle.msecs = ms;
    cycle.running = running;
    return cycle;
}

// The options of a run of boxes of three accounts each, as long as toMs.
SoakOptions runOf(int boxes, qint64 toMs)
{
    SoakOptions options;
    options.boxes = boxes;
    options.accountsPerBox = 3;
    options.durationMs = toMs;
    return options;
}

// A report's figures of boxes, named for the turn faults.
SoakReport reportOf(int boxes)
{
    SoakReport report;
    for (int box = 0; box < boxes; ++box) {
        SoakReport::Box figures;
        figures.instance = QStringLiteral("Nox/box%1").arg(box);
        report.boxFigures << figures;
    }
    return report;
}

// A box that plays its three accounts in turn, a cycle and a switch apart, from fromMs to toMs;
// skip says whether the rotation passes over the account at its n-th offer of a turn, at ms.
SoakRun::BoxTurns rotation(qint64 fromMs, qint64 toMs, const std::function<bool(int, int, qint64)> &skip = {})
{
    SoakRun::BoxTurns box;
    box.firstStartMs = fromMs;
    const qint64 turnMs = SoakRun::rotationMs(1);
    QVector<int> offered(3, 0);
    int account = 0;
    for (qint64 ms = fromMs + turnMs; ms < toMs; ms += turnMs) {
        while (skip && skip(account, offered[account]++, ms))
            account = (account + 1) % 3;
        box.turns << turn(account, ms);
        account = (account + 1) % 3;
    }
    return box;
}

// The box stood still for forMs after afterMs: its later turns come that much later.
void holdBack(SoakRun::BoxTurns &box, qint64 afterMs, qint64 forMs, qint64 toMs)
{
    QList<SoakRecord::Cycle> turns;
    for (SoakRecord::Cycle cycle : qAsConst(box.turns)) {
        cycle.msecs += cycle.msecs > afterMs ? forMs : 0;
        if (cycle.msecs < toMs)
            turns << cycle;
    }
    box.turns = turns;
}

// A fault at atMs that held the box until its next turn, as one that changes nothing the box meets.
SoakRun::Hold untilNextTurn(const SoakRun::BoxTurns &box, qint64 atMs)
{
    for (const SoakRecord::Cycle &cycle : box.turns)
        if (cycle.msecs > atMs)
            return SoakRun::Hold{atMs, cycle.msecs};
    return SoakRun::Hold{atMs, -1};
}
} // namespace

// An account's wait for a turn counts the play of its box between its turns, from the box's first
// Start to the end of the run: not the time the user had the box stopped, nor turns of another
// account or ones begun while the box was not running. An account that stops getting turns waits
// until the end.
TEST(SoakReport, AnAccountsWaitForATurnCountsOnlyThePlayOfItsBox)
{
    SoakRun::BoxTurns box;
    box.firstStartMs = 50;
    box.turns = {turn(0, 100), turn(1, 150),  turn(0, 300), turn(1, 320, false),
                 turn(1, 900), turn(0, 1000), turn(1, 1500)};
    box.stopped = {{400, 600}, {1100, 1200}};
    QMap<int, SoakReport::TurnWait> longest;
    for (const SoakReport::TurnWait &wait : SoakRun::turnWaits(box, 3, 2000))
        if (wait.playMs > longest.value(wait.account).playMs)
            longest[wait.account] = wait;
    ASSERT_EQ(longest.size(), 3);
    const struct
    {
        qint64 fromMs, toMs, playMs;
    } expected[] = {{1000, 2000, 900}, {150, 900, 550}, {50, 2000, 1650}};
    for (int account = 0; account < 3; ++account) {
        SCOPED_TRACE(account);
        EXPECT_EQ(longest[account].account, account);
        EXPECT_EQ(longest[account].fromMs, expected[account].fromMs);
        EXPECT_EQ(longest[account].toMs, expected[account].toMs);
        EXPECT_EQ(longest[account].playMs, expected[account].playMs);
    }
}

// The bound of a wait: the rotation alone with nothing within it; with faults or Starts within it,
// the rotation, the play they held the box back from each until the box played again (overlapping
// ones once, the user's Stop no play, one never got over to the end) and the margin. A fault the
// box got over by the turn that began the wait is not within it; one got over by the turn that
// ends it is.
TEST(SoakReport, AWaitIsBoundByThePlayTheHoldsWithinItCostItsBox)
{
    constexpr qint64 kS = 1000;
    // Account 0 waits from its turn at 100 s to its turn at 1000 s, and from there to the end at
    // 2000 s.
    SoakRun::BoxTurns box;
    box.firstStartMs = 0;
    box.turns = {turn(0, 100 * kS), turn(1, 150 * kS), turn(0, 1000 * kS)};
    const struct
    {
        const char *what;
        qint64 waitFromS;
        QList<SoakRun::Hold> holds; // in seconds, as the stopped spans
        QList<std::pair<qint64, qint64>> stopped;
        int holdsWithin;
        qint64 heldS;
    } cases[] = {
        {"nothing within", 100, {}, {}, 0, 0},
        {"a fault got over within", 100, {{300, 400}}, {}, 1, 100},
        {"a fault got over by the turn that began it", 100, {{50, 100}}, {}, 0, 0},
        {"a fault got over by the turn that ends it", 100, {{900, 1000}}, {}, 1, 100},
        {"a fault after it", 100, {{1000, 1100}}, {}, 0, 0},
        {"two faults at once count once", 100, {{300, 500}, {400, 600}}, {}, 2, 300},
        {"one fault after the other", 100, {{300, 400}, {400, 450}}, {}, 2, 150},
        {"the user's Stop within a hold is no play", 100, {{300, 500}}, {{350, 450}}, 1, 100},
        {"a fault never got over holds to the end", 1000, {{1500, -1}}, {}, 1, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SoakRun::BoxTurns held = box;
        for (const SoakRun::Hold &hold : c.holds)
            held.holds << SoakRun::Hold{hold.atMs * kS, hold.overMs < 0 ? -1 : hold.overMs * kS};
        for (const auto &span : c.stopped)
            held.stopped << std::make_pair(span.first * kS, span.second * kS);
        const SoakReport::TurnWait *wait = nullptr;
        const QList<SoakReport::TurnWait> waits = SoakRun::turnWaits(held, 3, 2000 * kS);
        for (const SoakReport::TurnWait &w : waits)
            if (w.account == 0 && w.fromMs == c.waitFromS * kS)
                wait = &w;
        ASSERT_TRUE(wait);
        EXPECT_EQ(wait->holds, c.holdsWithin);
        EXPECT_EQ(wait->heldMs, c.heldS * kS);
        EXPECT_EQ(wait->limitMs,
                  SoakRun::rotationMs(3) + (c.holdsWithin > 0 ? c.heldS * kS + SoakRun::kHoldMarginMs : 0));
    }
}

// A wait is allowed the rotation of its own box's accounts and what the faults within it cost the
// box: turns late by a third of the rotation with nothing that held the box back are faults, on a
// run of many boxes too; so are turns later than the faults within held the box, by more than the
// margin, however long such a fault may take at worst.
TEST(SoakReport, AWaitIsAllowedTheRotationOfItsBoxAndWhatTheFaultsWithinItCostIt)
{
    constexpr qint64 kEndMs = 3600 * 1000;
    constexpr qint64 kS = 1000;
    const qint64 rotationMs = SoakRun::rotationMs(3);
    const qint64 marginMs = SoakRun::kHoldMarginMs;
    // Box 2 stands still after account 0's turn at 1100 s: the waits of its accounts that began
    // at 1000, 1050 and 1100 s last that much longer than the rotation. A fault at 1110 s, 40 s
    // before the turn that would have come, that held the box until it played again held it those
    // 40 s more than the box stood still.
    const qint64 afterMs = 1100 * kS;
    const qint64 faultMs = afterMs + 10 * kS;
    const qint64 nextMs = afterMs + 50 * kS;
    const qint64 stillMs = 600 * kS;
    const struct
    {
        const char *what;
        qint64 stillMs;
        QList<SoakRun::Hold> holds;
        QList<int> late; // accounts with a turn fault
    } cases[] = {
        {"in time", 0, {}, {}},
        {"late with nothing within", rotationMs / 3, {}, {0, 1, 2}},
        {"a fault that held the box all the while", stillMs, {{faultMs, nextMs + stillMs}}, {}},
        {"a fault got over before the box played again, by the margin",
         stillMs,
         {{faultMs, nextMs + stillMs - 40 * kS - marginMs}},
         {}},
        {"a fault got over before the box played again, past the margin",
         stillMs,
         {{faultMs, nextMs + stillMs - 40 * kS - marginMs - kS}},
         {0, 1, 2}},
        {"a fault got over at once", stillMs, {{faultMs, nextMs}}, {0, 1, 2}},
        {"a fault got over before the last one began", rotationMs / 3, {{1000 * kS, 1050 * kS}}, {0, 2}},
        {"one fault after the other",
         stillMs,
         {{faultMs, afterMs + 300 * kS}, {afterMs + 300 * kS, nextMs + stillMs}},
         {}},
        {"two faults at once count once",
         150 * kS + marginMs,
         {{faultMs, afterMs + 150 * kS}, {faultMs + 10 * kS, afterMs + 150 * kS}},
         {0, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<SoakRun::BoxTurns> boxes;
        for (int box = 0; box < 4; ++box)
            boxes << rotation(0, kEndMs);
        holdBack(boxes[2], afterMs, c.stillMs, kEndMs);
        boxes[2].holds = c.holds;
        SoakReport report = reportOf(4);
        SoakRun::judgeTurns(boxes, runOf(4, kEndMs), &report);
        QStringList expected;
        for (const int account : c.late) {
            const qint64 fromS = 1000 + 50 * ((account + 2) % 3); // account 1's turn came first
            expected << QStringLiteral("Nox/box2: soak2x%1 had no turn from %2 s to %3 s")
                            .arg(account)
                            .arg(fromS)
                            .arg(fromS + (rotationMs + c.stillMs) / 1000);
        }
        QStringList seen;
        for (const QString &fault : qAsConst(report.turnFaults))
            seen << fault.section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

// A rotation that passes over one account five times in six starves it of turns: the soak fails
// on that account alone, and the report shows its few turns against the others' and its longest
// wait with its limit; a box only a fault held back passes.
TEST(SoakReport, AnAccountPassedOverFiveTimesInSixFailsTheSoak)
{
    constexpr qint64 kEndMs = 120 * 60 * 1000;
    QList<SoakRun::BoxTurns> boxes{rotation(100 * 1000, kEndMs),
                                   rotation(200 * 1000, kEndMs, [](int account, int offered, qint64) {
                                       return account == 1 && offered % 6 != 0;
                                   })};
    // The first box stands still for as long as getting over an offline device may take, from a
    // fault that came with its turn.
    const qint64 offlineMs = SoakRun::recoveryLimitMs(QStringLiteral("deviceOffline"));
    const qint64 faultMs = 3000 * 1000;
    holdBack(boxes[0], faultMs - 1, offlineMs, kEndMs);
    boxes[0].holds << untilNextTurn(boxes[0], faultMs);

    SoakReport report = reportOf(2);
    SoakRun::judgeTurns(boxes, runOf(2, kEndMs), &report);
    ASSERT_FALSE(report.turnFaults.isEmpty());
    for (const QString &fault : qAsConst(report.turnFaults))
        EXPECT_TRUE(fault.startsWith(QStringLiteral("Nox/box1: soak1x1 had no turn from ")))
            << fault.toStdString();
    // Account 1 has one turn in thirteen.
    EXPECT_EQ(report.boxFigures.at(1).turns, QList<int>({64, 11, 64}));
    EXPECT_EQ(report.boxFigures.at(0).longestTurnWait.playMs, SoakRun::rotationMs(3) + offlineMs);
    const QString text = report.text();
    EXPECT_TRUE(
        text.contains(QStringLiteral("turns 64/11/64; longest wait 650 s of soak1x1 from 300 s to 950 s, "
                                     "limit 150 s (faults or Starts within it: 0, holding the box 0 s)\n")))
        << text.toStdString();
}

// A rotation that passes over one account two turns in three, for the middle third of the run
// only, while a fault of every box comes every four minutes, each holding the boxes until their
// next turn as one that changes nothing they meet: the soak fails on that account, within that
// third; the box beside it, with the same faults, passes.
TEST(SoakReport, AnAccountPassedOverTwoTurnsInThreeWhileFaultsOfEveryBoxComeFailsTheSoak)
{
    constexpr qint64 kMinuteMs = 60 * 1000;
    constexpr qint64 kEndMs = 120 * kMinuteMs;
    const auto middle = [](qint64 ms) {
        return ms >= 40 * kMinuteMs && ms < 80 * kMinuteMs;
    };
    QList<SoakRun::BoxTurns> boxes{rotation(100 * 1000, kEndMs),
                                   rotation(130 * 1000, kEndMs, [&](int account, int offered, qint64 ms) {
                                       return account == 1 && middle(ms) && offered % 3 != 0;
                                   })};
    for (SoakRun::BoxTurns &box : boxes)
        for (qint64 ms = 5 * kMinuteMs + 17 * 1000; ms < kEndMs; ms += 4 * kMinuteMs)
            box.holds << untilNextTurn(box, ms);

    SoakReport report = reportOf(2);
    SoakRun::judgeTurns(boxes, runOf(2, kEndMs), &report);
    ASSERT_FALSE(report.turnFaults.isEmpty());
    for (const QString &fault : qAsConst(report.turnFaults)) {
        EXPECT_TRUE(fault.startsWith(QStringLiteral("Nox/box1: soak1x1 had no turn from ")))
            << fault.toStdString();
        // "... from N s to M s, ...": the wait overlaps the middle third.
        const qint64 fromMs = fault.section(QLatin1Char(' '), 6, 6).toLongLong() * 1000;
        const qint64 toMs = fault.section(QLatin1Char(' '), 9, 9).toLongLong() * 1000;
        EXPECT_TRUE(fromMs < 80 * kMinuteMs && toMs > 40 * kMinuteMs) << fault.toStdString();
    }
}

// A box played again after a time at the first cycle begun after it with its status running; it
// got over a fault at the first such cycle that also worked its time through, as a cycle begun
// just as the fault came is cut short by it.
TEST(SoakRecord, ABoxGotOverAFaultWhenACycleAfterItWorkedItsTimeThrough)
{
    SoakRecord record(2);
    record.cycleStarted(1, 100, 0, true);
    record.cycleWhole(1);
    record.cycleStarted(1, 200, 1, true); // cut short
    record.cycleStarted(1, 300, 2, false);
    record.cycleWhole(1); // worked through with the box not running
    record.cycleStarted(1, 400, 0, true);
    record.cycleWhole(1);
    const struct
    {
        qint64 afterMs;
        bool whole;
        qint64 cycleMs; // -1: none
    } cases[] = {{50, false, 100}, {50, true, 100}, {150, false, 200}, {150, true, 400}, {400, true, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("after %1, whole %2").arg(c.afterMs).arg(c.whole).toStdString());
        SoakRecord::Cycle cycle;
        const SoakRecord::Cycle *found = record.firstCycleAfter(1, c.afterMs, &cycle, c.whole);
        EXPECT_EQ(found ? found->msecs : -1, c.cycleMs);
    }
    SoakRecord::Cycle cycle;
    EXPECT_FALSE(record.firstCycleAfter(0, 0, &cycle, true)); // another box's cycles are not its
}

// A fault's hold and its recovery are measured from when its cost is behind the box: most faults
// act as they come, but a hung info panel only when the box next opens it (the account check
// before a cycle, the sina switch after one) and a device that holds its next adb command only when
// the box next sends one. One box's record, in seconds: its accounts take turns a cycle (20 s) and
// a switch (30 s) apart; the switch after the cycle at 200 s met a hung panel (the panel's tries,
// the game's restart) and the one after 580 s a held command (602 to 624 s); the cycle at 395 s
// was cut short by a closed game, whose restart's command was held (400 to 422 s).
TEST(SoakReport, AFaultHoldsItsBoxUntilACycleBegunAfterItsCostWorkedThrough)
{
    constexpr qint64 kS = 1000;
    SoakRecord record(1);
    const struct
    {
        qint64 atS;
        int account;
        bool whole;
    } cycles[] = {{100, 0, true}, {150, 1, true},  {200, 2, true}, {295, 0, true},
                  {345, 1, true}, {395, 2, false}, {480, 2, true}, {530, 0, true},
                  {580, 1, true}, {675, 2, true},  {725, 0, true}, {775, 1, true}};
    for (const auto &c : cycles) {
        record.cycleStarted(0, c.atS * kS, c.account, true);
        if (c.whole)
            record.cycleWhole(0);
    }
    record.commandHeld(0, 602 * kS, 624 * kS);
    record.commandHeld(0, 400 * kS, 422 * kS);
    const struct
    {
        const char *what;
        const char *kind;
        qint64 atMs;
        qint64 overS; // the hold's end
        qint64 recoveryMs;
    } cases[] = {
        {"a hung panel within a cycle's work: the switch after it", "panelHangs", 210 * kS, 295, 85 * kS},
        {"a hung panel just before a cycle: the switch after that cycle", "panelHangs", 199500, 295, 95500},
        {"a pop-up just before a cycle acts at once", "popup", 199500, 200, 500},
        {"a command held at the switch after the next cycle", "adbHangs", 579500, 675, 95500},
        {"a command held at once, the cycle cut short", "adbHangs", 396 * kS, 480, 84 * kS},
        {"no command after it, none held", "adbHangs", 760 * kS, 775, 15 * kS},
        {"a Start", "", 90 * kS, 100, 10 * kS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SoakRun::Hold hold = SoakRun::holdOf(record, 0, QLatin1String(c.kind), c.atMs);
        EXPECT_EQ(hold.atMs, c.atMs);
        EXPECT_EQ(hold.overMs, c.overS * kS);
        EXPECT_EQ(hold.start, *c.kind == 0);
        EXPECT_EQ(SoakRun::recoveryMs(record, 0, QLatin1String(c.kind), c.atMs), c.recoveryMs);
    }
}

namespace {
// A box on its city screen, bound to a window, on the virtual clock; its work cycles scripted.
struct SoakCycle : SceneFixture
{
    SoakRecord record{1};
    SoakMode mode{&content, nullptr, &record};

    // The city: the task icon and the top bar's coins; without them, no city.
    static QImage city(bool shown = true)
    {
        if (!shown)
            return Screen();
        return Screen()
            .picture("scene_main_task_icon.bmp", QPoint(144, 592))
            .colour(QRect(471, 15, 28, 29), qRgb(0xfd, 0xb3, 0x16), 101);
    }
};
} // namespace

// A cycle counts as worked through only once its time is up: one the city's going or the box's
// Stop cut short, in its first second or its last, is recorded begun but not whole, and fails.
TEST_F(SoakCycle, ACycleIsWholeOnlyWhenItWorkedItsTimeThrough)
{
    const struct
    {
        const char *what;
        int cutAfterS; // -1: nothing cuts it
        bool stop;     // the box's Stop, else the city goes
    } cases[] = {
        {"worked through", -1, false},
        {"the city gone at once", 0, false},
        {"the city gone in the last second", SoakMode::kWorkSeconds - 1, false},
        {"stopped in the last second", SoakMode::kWorkSeconds - 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window.setImage(city());
        content.setRunning();
        const qint64 begun = clock.msecsSinceEpoch();
        if (c.cutAfterS >= 0)
            clock.callAt(begun + c.cutAfterS * 1000 + 500, [this, c] {
                if (c.stop)
                    content.setStopRequested();
                else
                    window.setImage(city(false));
            });
        const int result = mode.doWork();
        const bool whole = c.cutAfterS < 0;
        EXPECT_EQ(result, whole ? WorkMode::Done : WorkMode::Failed);
        const QList<SoakRecord::Cycle> cycles = record.cycles(0);
        ASSERT_FALSE(cycles.isEmpty());
        EXPECT_EQ(cycles.last().msecs, begun);
        EXPECT_EQ(cycles.last().whole, whole);
        EXPECT_EQ(clock.msecsSinceEpoch() - begun, (whole ? SoakMode::kWorkSeconds : c.cutAfterS + 1) * 1000);
    }
}

// Only an account with the world's login data that its box set invalid or whose state says invalid
// is refused, whichever account of whichever box it is; one the user gave other login data is not.
TEST(SoakReport, ARightAccountTheBoxSetInvalidIsRefused)
{
    const struct
    {
        int box;
        int account;
        bool byState; // the state says invalid, not the valid flag
        bool otherPassword;
        bool refused;
    } cases[] = {{0, 0, false, false, true},
                 {2, 1, false, false, true},
                 {1, 2, true, false, true},
                 {3, 1, false, true, false},
                 {2, 2, true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("box %1 account %2").arg(c.box).arg(c.account).toStdString());
        QList<GameAcct *> accts;
        for (int i = 0; i < 3; ++i)
            accts << new GameAcct(c.box, i, SoakWorld::accountName(c.box, i),
                                  SoakWorld::accountPassword(c.box, i));
        GameAcct *acct = accts.at(c.account);
        if (c.otherPassword)
            acct->setPassword(QStringLiteral("typed"));
        if (c.byState)
            acct->setState(GameAcct::Invalid);
        else
            acct->setValid(false);
        EXPECT_EQ(SoakRun::refusedAccounts(c.box, accts), c.refused ? QList<int>{c.account} : QList<int>{});
        qDeleteAll(accts);
    }
}

// The check the end-to-end and soak runs make on their box logs: a key that reached the log is
// found, with its numbers or as bracketed numbers; a line of either language, a name or a number
// is not.
TEST(BareKeys, AKeyIsFoundAndTheTextsOfEitherLanguagePass)
{
    const QString log = QStringLiteral(
        "[1-1]03-05 10:00:00 start_emulator\r\n"
        "[1-1]03-05 10:00:01 游戏主界面\r\n"
        "[1-2]03-05 10:00:02 unknown_scene_will_restart_game 3\r\n"
        "[1-2]03-05 10:00:03 The screen is not recognised; the game restarts after 3 more checks.\r\n"
        "[1-2]03-05 10:00:04 now_resolution_is_800*600__please_modify_to_540*960_and_restart_me\r\n"
        "[1-2]03-05 10:00:05 当前分辨率为800*600，请改为540*960后重启辅助\r\n"
        "[2-1]03-05 10:00:06 [0][-1]\r\n"
        "[2-1]03-05 10:00:07 ewan_login\r\n"
        "[2-1]03-05 10:00:08 soak cycle 12\r\n"
        "[2-1]03-05 10:00:09 BlueStacks\r\n"
        "[2-1]03-05 10:00:10 1280\r\n"
        "[2-1]03-05 10:00:11 Switching to the next Ewan account alice_2.\r\n"
        "[2-1]03-05 10:00:12 [12:30] 部队数 3/5\r\n");
    EXPECT_EQ(
        BareKeys::linesOf(log),
        QStringList({"[1-1]03-05 10:00:00 start_emulator",
                     "[1-2]03-05 10:00:02 unknown_scene_will_restart_game 3",
                     "[1-2]03-05 10:00:04 now_resolution_is_800*600__please_modify_to_540*960_and_restart_me",
                     "[2-1]03-05 10:00:06 [0][-1]", "[2-1]03-05 10:00:07 ewan_login"}));
}
