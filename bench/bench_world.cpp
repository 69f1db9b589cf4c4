// Costs of the simulated game as a box sees it: a change of the game's state, the frame drawn
// again and the whole frame captured through Qdmsoft. Built into the automation benchmark, so
// that one run compares them with BM_PlainFrameCopy there. The goal: change, render and capture
// together cost at most five times the plain copy, and a frame whose state did not change is not
// drawn again (the "renders" counter).
//   corvid_bench_automation --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
#include "device/qdmsoft.h"
#include "platform/desktop.h"
#include "platform/processtable.h"
#include "platform/virtualclock.h"
#include "platform/windowinputevent.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kWidth = 517;
constexpr int kHeight = 642;

// One booted BlueStacks of the default world showing the city, and a box's plug-in object bound
// to its render window. Built once: the world is a process-wide object.
struct BootedGame
{
    BootedGame()
    {
        qputenv("CORVID_DATA_ROOT", (root.path() + QLatin1Char('/')).toLocal8Bit());
        ScopedClock installed(clock);
        SimulatedWorld &world = SimulatedWorld::instance();
        world.loadDefault();
        ProcessTable::startDetached(
            world.installDir(QStringLiteral("BlueStacks")) + QStringLiteral("HD-StartLauncher.exe"), {});
        clock.advance(20000);
        const SimulatedWorld::InstanceInfo info =
            world.findInstance(QStringLiteral("BlueStacks"), QStringLiteral("Android")).value();
        game = info.game;
        window = Desktop::instance().window(info.renderWindow);
        info.device->startApp(QStringLiteral("com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"));
        clock.advance(8000);
        dm.BindWindowEx(info.renderWindow, QStringLiteral("dx2"), QStringLiteral("dx"), QStringLiteral("dx"),
                        QString(), 0);
    }

    // A drag to the next city screen and back, one screen each call: a change the game draws.
    void slide()
    {
        const int dx = right ? -410 : 410;
        const QPoint start = right ? QPoint(500, 330) : QPoint(0, 320);
        window->sendInput(WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, start));
        window->sendInput(WindowInputEvent::mouseMove(start + QPoint(dx, 0)));
        window->sendInput(WindowInputEvent::buttonUp(WindowInputEvent::Button::Left, start + QPoint(dx, 0)));
        right = !right;
    }

    ~BootedGame()
    {
        window.reset();
        game.reset();
        SimulatedWorld::instance().clear(); // before its folder goes
    }

    static BootedGame &instance()
    {
        static BootedGame booted;
        return booted;
    }

    QTemporaryDir root;
    VirtualClock clock;
    std::shared_ptr<SimulatedGame> game;
    std::shared_ptr<DesktopWindow> window;
    Qdmsoft dm;
    bool right = true;
};

void capture(Qdmsoft &dm)
{
    const uchar *data = nullptr;
    int size = 0;
    dm.GetScreenDataBmp(0, 0, kWidth, kHeight, data, size);
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
}
} // namespace

static void BM_ChangeRenderCapture(benchmark::State &state)
{
    BootedGame &booted = BootedGame::instance();
    ScopedClock installed(booted.clock);
    const int before = booted.game->renders();
    for (auto _ : state) {
        booted.slide();
        capture(booted.dm);
    }
    state.counters["renders"] =
        benchmark::Counter(booted.game->renders() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChangeRenderCapture);

static void BM_UnchangedCapture(benchmark::State &state)
{
    BootedGame &booted = BootedGame::instance();
    ScopedClock installed(booted.clock);
    capture(booted.dm);
    const int before = booted.game->renders();
    for (auto _ : state)
        capture(booted.dm);
    state.counters["renders"] =
        benchmark::Counter(booted.game->renders() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UnchangedCapture);
