#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "device/vesk_bmp.h"
#include "keptfreedmemory.h"
#include "minorfaults.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "world/game/gamelayout.h"
#include "world/game/gamesetup.h"
#include "world/game/simulatedgame.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Vesk::findPic against a bare search over the same grown region of a 517 x 642 window: the
// window's 32-bit pixels turned into the 3-channel image every search needs, then
// cv::matchTemplate + minMaxLoc, each into memory kept from the last run, as findPic keeps its
// own, and with the memory cv::matchTemplate frees kept for its next call (KeptFreedMemory): a
// warm baseline, which faults no page in either. findPic adds the capture through the automation server (a
// BMP in the server's memory), the BMP decoding, the collection of places and the trace line, and bounds the
// search. The first argument is the frame: 0 random noise with the template at (250, 300) (found), 1 the
// simulated game's city (not found); the second the rectangle: 0 the city view, 1 the whole game area. The
// goals: findPic on the city view at most 0.5 times the bare search, with the same decision (the
// same place found, or none: the benchmark stops when they differ); once the largest search has
// run, no search faults a page in (the counter faults_per_search, from the process's count of
// minor faults). They run in the scene benchmark's program, under the program's allocator policy,
// compared in one run: corvid_bench_scenes --benchmark_filter='Vesk|Bare'
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
namespace {
struct Scene
{
    const char *name;
    int x1, y1, x2, y2; // the search rectangle as callers pass it
};

// A facility search over most of the city view, and the whole game area.
const Scene kScenes[] = {{"ab_camp.bmp", 87, 126, 455, 443}, {"ab_camp.bmp", 0, 0, 517, 642}};

class VeskBench
{
public:
    static VeskBench &instance()
    {
        static VeskBench bench;
        return bench;
    }

    // The bare search: the window's pixels of the grown rectangle as a 3-channel image, then
    // cv::matchTemplate + minMaxLoc. The centre of the best place when it is above the threshold,
    // as findPic gives it; (0, 0) when it is not.
    QPoint bareFind(int frame, const Scene &scene)
    {
        const QImage &shown = frames[frame];
        const int left = std::max(0, scene.x1 - Vesk::kSearchMargin);
        const int top = std::max(0, scene.y1 - Vesk::kSearchMargin);
        const cv::Rect grown(left, top, std::min(Vesk::kAreaWidth, scene.x2 + Vesk::kSearchMargin) - left,
                             std::min(Vesk::kAreaHeight, scene.y2 + Vesk::kSearchMargin) - top);
        // Format_RGB32 holds blue, green, red, 255 in memory on a little-endian machine.
        const cv::Mat pixels(shown.height(), shown.width(), CV_8UC4, const_cast<uchar *>(shown.constBits()),
                             size_t(shown.bytesPerLine()));
        cv::cvtColor(pixels(grown), capture, cv::COLOR_BGRA2BGR);
        cv::matchTemplate(capture, templ, map, cv::TM_CCOEFF_NORMED);
        double best = 0;
        cv::Point where;
        cv::minMaxLoc(map, nullptr, &best, nullptr, &where);
        if (!(float(best) > kSim))
            return QPoint(0, 0);
        return QPoint(left + (2 * where.x + templ.cols - 1) / 2, top + (2 * where.y + templ.rows - 1) / 2);
    }

    QPoint findPic(int frame, const Scene &scene)
    {
        window->setImage(frames[frame]);
        return vesk->findPic(scene.x1, scene.y1, scene.x2, scene.y2, QLatin1String(scene.name), kSim);
    }

    static constexpr float kSim = 0.8f;
    QImage frames[2]; // the windows' pixels, 32 bits each
    cv::Mat templ;
    cv::Mat capture;
    cv::Mat map;
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<Vesk> vesk;

private:
    VeskBench()
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        Vesk::loadTemplates();
        templ = Vesk::templateCache().value(QStringLiteral(":/ab/ab_camp.bmp"));
        cv::Mat frame(Vesk::kAreaHeight, Vesk::kAreaWidth, CV_8UC3);
        cv::RNG rng(12345);
        rng.fill(frame, cv::RNG::UNIFORM, 0, 256);
        templ.copyTo(frame(cv::Rect(250, 300, templ.cols, templ.rows)));
        frames[0] = veskMatToQImage(frame).convertToFormat(QImage::Format_RGB32);
        {
            VirtualClock clock;
            ScopedClock installed(clock);
            SimulatedGame game(GameSetup::defaults(), GameLayout::builtIn());
            game.appStarted(QStringLiteral("com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"), false);
            game.show(QStringLiteral("city"));
            frames[1] = game.frame().convertToFormat(QImage::Format_RGB32);
        }
        window = std::make_unique<RecordingWindow>(frames[0]);
        vesk = std::make_unique<Vesk>();
        vesk->dmsoft()->BindWindowEx(window->handle(), QStringLiteral("normal"), QStringLiteral("normal"),
                                     QStringLiteral("normal"), QString(), 0);
    }
};

void BM_VeskFindPic(benchmark::State &state)
{
    VeskBench &bench = VeskBench::instance();
    const int frame = int(state.range(0));
    const Scene &scene = kScenes[state.range(1)];
    if (bench.findPic(frame, scene) != bench.bareFind(frame, scene)) {
        state.SkipWithError("findPic and the bare search disagree");
        return;
    }
    // The largest search first, on both frames: from then on the search's memory is all there.
    for (int shown = 0; shown < 2; ++shown)
        bench.findPic(shown, kScenes[1]);
    bench.window->setImage(bench.frames[frame]);
    const QString name = QLatin1String(scene.name);
    const long faults = minorFaults();
    for (auto _ : state) {
        const QPoint found =
            bench.vesk->findPic(scene.x1, scene.y1, scene.x2, scene.y2, name, VeskBench::kSim);
        benchmark::DoNotOptimize(found);
    }
    state.counters["faults_per_search"] =
        benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VeskFindPic)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_BareMatchTemplate(benchmark::State &state)
{
    VeskBench &bench = VeskBench::instance();
    const int frame = int(state.range(0));
    const Scene &scene = kScenes[state.range(1)];
    KeptFreedMemory kept;
    bench.bareFind(frame, scene);
    const long faults = minorFaults();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.bareFind(frame, scene));
    state.counters["faults_per_search"] =
        benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareMatchTemplate)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
} // namespace
