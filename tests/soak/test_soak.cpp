// The CI size of the soak: four boxes, half an hour of play, every kind of fault at least once.
#include "soak/soakrun.h"
#include "support/barekeys.h"

#include <QFileInfo>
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

// An account's wait for a turn counts the play of its box between its turns, from the box's first
// Start to the end of the run: not the time the user had the box stopped, nor turns of another
// account or ones begun while the box was not running. An account that stops getting turns waits
// until the end.
TEST(SoakReport, AnAccountsWaitForATurnCountsOnlyThePlayOfItsBox)
{
    const auto turn = [](int account, qint64 ms, bool running = true) {
        SoakRecord::Cycle cycle;
        cycle.account = account;
        cycle.msecs = ms;
        cycle.running = running;
        return cycle;
    };
    const QList<SoakRecord::Cycle> turns{turn(0, 100), turn(1, 150),  turn(0, 300), turn(1, 320, false),
                                         turn(1, 900), turn(0, 1000), turn(1, 1500)};
    const QList<std::pair<qint64, qint64>> stopped{{400, 600}, {1100, 1200}};
    const QList<SoakReport::TurnWait> waits = SoakRun::longestTurnWaits(turns, stopped, 3, 50, 2000);
    ASSERT_EQ(waits.size(), 3);
    const struct
    {
        qint64 fromMs, toMs, playMs;
    } expected[] = {{1000, 2000, 900}, {150, 900, 550}, {50, 2000, 1650}};
    for (int account = 0; account < 3; ++account) {
        SCOPED_TRACE(account);
        EXPECT_EQ(waits.at(account).account, account);
        EXPECT_EQ(waits.at(account).fromMs, expected[account].fromMs);
        EXPECT_EQ(waits.at(account).toMs, expected[account].toMs);
        EXPECT_EQ(waits.at(account).playMs, expected[account].playMs);
    }
    // The limit is the rotation of three accounts and three times the slowest recovery.
    EXPECT_EQ(SoakRun::turnLimitMs(3),
              3 * 50000 + 3 * SoakRun::recoveryLimitMs(QStringLiteral("deviceOffline")));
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
