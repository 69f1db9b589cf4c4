// One normal work cycle of an account of the default world, with every switch of the cycle, the
// walk and the world-map work on, as a box runs it on the virtual clock, under the program's
// allocator policy. The first and later cycles of the process run on a box and world booted
// afresh, so that each does the same work: it locates the facilities, does the daily tasks and
// finds the marches home; what a cycle finds from the cycles before it is what the process keeps,
// the templates and their spectra.
//
// BM_FirstCycle empties the template spectra cache first: the work of the process's first
// cycle, which computes every spectrum it needs (first_of_process is 1 on the process's very
// first cycle, which also faults its heap in). BM_LaterCycle first runs the same cycle untimed,
// so that the spectra kept are those of the same work; its argument is the budget of the spectra
// cache: 0 the program's own, 99 a hundredth below what a cycle's spectra take, so that they
// push each other out. The box's own search buffers start empty in these.
//
// BM_PlayingBoxCycle is a box that plays on: its cycles run one after the other on the same box
// and world, the cycles before the one measured untimed; its argument is which of the box's
// cycles is measured. Its facilities are located and its buffers kept from the cycles before, so
// it does less work than the others, and what it faults in is what playing on costs.
//
// The goals: a cycle costs at most 1.04 s of CPU and at most 1/16 of the virtual time it takes,
// so one core keeps 16 boxes going ("virtual_per_cpu" at least 16); the later cycles of the
// process no slower one after the other; a later cycle of a box that plays on faults no page in
// ("faults" 0 in BM_PlayingBoxCycle). Counters: the virtual seconds of the cycle, the captures
// the box made and the frames the game drew again (the same in every case of a box booted
// afresh), the cycle's CPU seconds and minor page faults, and the template spectra cache: its size
// and budget at the end, its hit rate and evictions over the cycle. The cases compared:
//   corvid_bench_cycle --benchmark_enable_random_interleaving=true --benchmark_repetitions=8
// The box that plays on, also as the process's first box:
//   corvid_bench_cycle --benchmark_filter=PlayingBox --benchmark_repetitions=5
// The process's first cycle, once a process:
//   corvid_bench_cycle --benchmark_filter=First
#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "device/veskfrequencycache.h"
#include "minorfaults.h"
#include "platform/processtable.h"
#include "platform/virtualclock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/normalmode.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {
// The switches of the cycle, the walk and the world-map work, all on.
const char *const kSwitches[] = {"AutoReleaseSoldier",
                                 "WorldCollectLeagueField",
                                 "SetOnlyCollectLeagueFieldWhenKilling",
                                 "AutoUseHarvestSpell",
                                 "AutoUseCrazyCollectSpell",
                                 "TransportUnderCover",
                                 "AutoOpenCover",
                                 "AutoUseAccelerateCollect",
                                 "AutoAskHelp",
                                 "AutoOpenCoverWhenBeAttacked",
                                 "ManualLoginAcct"};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A booted BlueStacks instance of the default world with the game in its city, and a box content
// bound to its render window with the box's accounts built and every switch on.
struct BootedBox
{
    BootedBox()
    {
        qputenv("CORVID_DATA_ROOT", (root.path() + QLatin1Char('/')).toLocal8Bit());
        const QString assets = Configuration::instance().assetDir();
        QDir().mkpath(assets);
        for (QDirIterator it(QStringLiteral(":/res/asset")); it.hasNext();) {
            const QString file = it.next();
            QFile::copy(file, assets + QFileInfo(file).fileName());
        }
        // Once for the process, as the program loads them: the cycles after the first find the
        // templates and their kept spectra there.
        static const bool loaded = (Vesk::loadTemplates(), true);
        Q_UNUSED(loaded);
        SimulatedWorld &world = SimulatedWorld::instance();
        world.loadDefault();
        ProcessTable::startDetached(
            world.installDir(QStringLiteral("BlueStacks")) + QStringLiteral("HD-StartLauncher.exe"), {});
        clock.advance(20000);
        const SimulatedWorld::InstanceInfo info =
            world.findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android")).value();
        game = info.game;
        info.device->startApp(QStringLiteral("com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
        clock.advance(8000);
        content = std::make_unique<GameBoxContent>(0);
        content->dm()->BindWindowEx(info.renderWindow, QStringLiteral("dx2"), QStringLiteral("dx"),
                                    QStringLiteral("dx"), QString(), 0);
        content->setRunning();
        // The engine types into the game's device; here the text goes to the game at once.
        QObject::connect(content.get(), &GameBoxContent::inputText,
                         [shown = game.get()](const QString &text) {
                             shown->textTyped(text);
                             return 1;
                         });
        Properties *properties = content->properties();
        properties->setValue(QStringLiteral("GameAccts"), QStringLiteral("corvid_one|first pass"), false);
        properties->buildGameAccts();
        for (const char *key : kSwitches)
            properties->setValue(QString::fromLatin1(key), true, false);
        properties->setValue(QStringLiteral("TransportType"), 1, false);
        properties->setValue(QStringLiteral("TransportResourceTragetPosX"), 123, false);
        properties->setValue(QStringLiteral("TransportResourceTragetPosY"), 456, false);
        mode = std::make_unique<NormalMode>(content.get());
    }

    ~BootedBox()
    {
        mode.reset();
        content.reset();
        game.reset();
        SimulatedWorld::instance().clear(); // before its folder goes
    }

    QTemporaryDir root;
    VirtualClock clock;
    ScopedClock installed{clock};
    std::shared_ptr<SimulatedGame> game;
    std::unique_ptr<GameBoxContent> content;
    std::unique_ptr<NormalMode> mode;
};

// The cycles this process ran so far.
int cyclesRun = 0;

// The account's own cycle may only come once the login wait it set has passed: with manual login
// on, a cycle while it lasts only waits, as on a box that plays.
void passLoginWait(BootedBox &box)
{
    const GameAcct *acct = box.content->currentAcct();
    if (acct && acct->loginWaitSeconds() > 0)
        box.mode->doWork();
}

// The box's next cycle, untimed.
void playCycle(BootedBox &box)
{
    passLoginWait(box);
    box.mode->doWork();
    ++cyclesRun;
}

// A cycle on a box of its own, untimed.
void runCycle()
{
    BootedBox box;
    playCycle(box);
}

// Empties the template spectra cache, keeping its budget.
void emptySpectra()
{
    VeskFrequencyCache &cache = VeskFrequencyCache::shared();
    const size_t budget = cache.budget();
    cache.setBudget(0);
    cache.setBudget(budget);
}

// What the template spectra of one cycle take: the cache emptied, a cycle, and the size it left.
size_t cycleNeed()
{
    static const size_t need = [] {
        emptySpectra();
        runCycle();
        return VeskFrequencyCache::shared().figures().bytes;
    }();
    return need;
}

// The box's next cycle, timed, with its counters.
void measureCycle(benchmark::State &state, BootedBox &box)
{
    VeskFrequencyCache &cache = VeskFrequencyCache::shared();
    const bool firstOfProcess = cyclesRun == 0;
    passLoginWait(box);
    const qint64 startMs = box.clock.msecsSinceEpoch();
    const int captures = box.game->frameRequests();
    const int redraws = box.game->renders();
    const VeskFrequencyCache::Figures spectra = cache.figures();
    const long faults = minorFaults();
    const double cpu = processCpuSeconds();
    int result = 0;
    for (auto _ : state)
        result = box.mode->doWork();
    const double cpuSeconds = processCpuSeconds() - cpu;
    ++cyclesRun;
    state.counters["cpu_s"] = cpuSeconds;
    state.counters["faults"] = double(minorFaults() - faults);
    state.counters["first_of_process"] = firstOfProcess ? 1 : 0;
    const VeskFrequencyCache::Figures kept = cache.figures();
    const double lookups = double(kept.hits + kept.misses - spectra.hits - spectra.misses);
    state.counters["spectra_mb"] = double(kept.bytes) / (1 << 20);
    state.counters["spectra_budget_mb"] = double(cache.budget()) / (1 << 20);
    state.counters["spectra_hit_rate"] = lookups > 0 ? double(kept.hits - spectra.hits) / lookups : 0.0;
    state.counters["spectra_evictions"] = double(kept.evictions - spectra.evictions);
    const double virtualSeconds = (box.clock.msecsSinceEpoch() - startMs) / 1000.0;
    state.counters["result"] = result;
    state.counters["virtual_s"] = virtualSeconds;
    state.counters["captures"] = box.game->frameRequests() - captures;
    state.counters["redraws"] = box.game->renders() - redraws;
    state.counters["virtual_per_cpu"] = virtualSeconds / cpuSeconds;
}

// One timed cycle on a box booted afresh.
void measureCycle(benchmark::State &state)
{
    BootedBox box;
    measureCycle(state, box);
}
} // namespace

static void BM_FirstCycle(benchmark::State &state)
{
    emptySpectra();
    measureCycle(state);
}
BENCHMARK(BM_FirstCycle)->Iterations(1)->Unit(benchmark::kMillisecond);

// The argument: the spectra cache's budget, 0 the program's own, otherwise that share in percent
// of what a cycle's spectra take, measured on a cycle run before.
static void BM_LaterCycle(benchmark::State &state)
{
    VeskFrequencyCache &cache = VeskFrequencyCache::shared();
    const size_t ownBudget = cache.budget();
    if (state.range(0) > 0)
        cache.setBudget(cycleNeed() * size_t(state.range(0)) / 100);
    runCycle(); // the cycle before: what it keeps under this budget is what the next one finds
    measureCycle(state);
    cache.setBudget(ownBudget);
}
BENCHMARK(BM_LaterCycle)
    ->ArgName("spectra_budget_percent")
    ->Arg(0)
    ->Arg(99)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The argument: which cycle of the box is measured, the ones before it played untimed on the same
// box and world.
static void BM_PlayingBoxCycle(benchmark::State &state)
{
    BootedBox box;
    for (int64_t cycle = 1; cycle < state.range(0); ++cycle)
        playCycle(box);
    measureCycle(state, box);
}
BENCHMARK(BM_PlayingBoxCycle)->ArgName("cycle")->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
