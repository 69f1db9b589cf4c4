#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "device/vesk_bmp.h"
#include "device/veskbuffers.h"
#include "device/vesktemplate.h"
#include "keptfreedmemory.h"
#include "minorfaults.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "runtime/dynamicscene.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenedesktop.h"
#include "runtime/gamesceneexception.h"
#include "runtime/gamescenemain.h"
#include "runtime/scenelist.h"
#include "world/game/gamelayout.h"
#include "world/game/gamesetup.h"
#include "world/game/simulatedgame.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Where a box tick's time goes. One scene recognition as the box loop makes it: the built-in
// scenes (main, pop-ups, desktop), the return to the live screen, then 50 remote scenes of a
// colour count and a template each. Frames (the argument): 0 random noise, on which nothing
// matches; the simulated game's 1 unknown screen (nothing matches either; most of it is palette
// noise), 2 city and 3 world map (the main scene matches at once).
//
// BM_SceneTick runs the recognition through the scene classes. BM_PlainTick makes the same
// captures and colour counts, but searches each template with plain cv::matchTemplate + minMaxLoc
// on the same grown rectangle: the cost of the search before it was bounded. The plain searches
// run warm, with the memory they free kept for their next call (KeptFreedMemory), as the program's
// search keeps its buffers: both fault no page in once they ran (faults_per_tick). The others split the
// tick into its parts, on the searches and counts the tick makes on that frame: the captures
// (BM_TickCapture), the BMP decoding (BM_TickDecode), the matching alone (BM_TickMatch), matching
// and collecting (BM_TickMatchCollect), the colour counts (BM_TickColourCounts), and plain matching
// for comparison (BM_PlainMatch).
//
// Every search of the tick decides as the plain search on the same capture does (a place found,
// or none); the benchmarks of a frame where one does not stop with an error.
//
// Goals, under the program's allocator policy: a no-match tick (noise, unknown) at most 0.2 times
// the warm plain tick, a main-scene tick at most 2 ms of CPU. The program holds the findPic benchmarks
// too (bench_vesk.cpp), so that every goal of the picture search is checked in one run:
//   corvid_bench_scenes --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
namespace {
constexpr int kRemoteScenes = 50;
const char *const kFrameNames[] = {"noise", "unknown", "city", "world map"};

struct Pic
{
    int x1, y1, x2, y2;
    QString name;
    double sim;
};
struct Count
{
    int x1, y1, x2, y2;
    QString pattern;
};

// The built-in scenes' tests, in the order they make them on a screen that shows nothing known.
const Pic kTaskIcon{142, 590, 170, 619, "scene_main_task_icon.bmp", 0.8};
const Count kTopBar{471, 15, 499, 44, "fdb316-353435|fed55a-0f0f0f|b9670b-0f0f0f"};
const Pic kPopupPictures[] = {
    {278, 226, 367, 258, "ab_operate_too_much.bmp", 0.8},
    {221, 228, 354, 261, "ab_downloaded.bmp", 0.8},
    {14, 257, 163, 457, "but_ok.bmp", 0.9},
};
const Count kYellowPopup{50, 40, 414, 229, "FFD14B-00233C"};
const Pic kMorePopupPictures[] = {
    {54, 88, 137, 606, "ab_girl_tip.bmp", 0.8},     {159, 127, 220, 183, "ab_level_up.bmp", 0.8},
    {453, 16, 487, 46, "ab_metiral_page.bmp", 0.8}, {74, 282, 267, 367, "ab_engine_ok_but.bmp", 0.9},
    {58, 400, 140, 434, "ab_score_alert.bmp", 0.9}, {6, 456, 40, 510, "ab_version_update.bmp", 0.9},
};
const Count kVersionDark{435, 557, 468, 602, "050606-0f0f0f"};
const Count kDesktop{36, 127, 121, 210, "f38025-0f0f0f"};
// A remote scene: a colour count over a 20 x 20 square at (x, y) that holds on any frame (every
// colour is within 80 of 808080, black too), then a template searched in a 90 x 70 area at (x, y).
const char kAnyColour[] = "808080-808080";

// The grown and clipped rectangle a search captures, as Vesk grows it.
QRect grown(const Pic &p)
{
    const int left = std::max(0, p.x1 - Vesk::kSearchMargin), top = std::max(0, p.y1 - Vesk::kSearchMargin);
    return QRect(QPoint(left, top), QPoint(std::min(Vesk::kAreaWidth, p.x2 + Vesk::kSearchMargin) - 1,
                                           std::min(Vesk::kAreaHeight, p.y2 + Vesk::kSearchMargin) - 1));
}

// The simulated game's screen, as a window shows it.
QImage gameScreen(const QString &base)
{
    VirtualClock clock;
    ScopedClock installed(clock);
    GameSetup setup = GameSetup::defaults();
    SimulatedGame game(setup, GameLayout::builtIn());
    game.appStarted(QStringLiteral("com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity"), false);
    game.show(base);
    return game.frame().convertToFormat(QImage::Format_RGB32);
}

// What the scenes ask of the finder and the colour count on a frame, in their order, through
// the given finder and count.
using Find = std::function<bool(const Pic &)>;
using CountColour = std::function<int(const Count &)>;
bool recognise(const Find &find, const CountColour &count, const QList<Pic> &remotes)
{
    const bool task = find(kTaskIcon);
    if (count(kTopBar) > 100 && task)
        return true;
    for (const Pic &p : kPopupPictures)
        if (find(p))
            return false;
    if (count(kYellowPopup) > 800)
        return false;
    for (const Pic &p : kMorePopupPictures) {
        if (p.name == QLatin1String("ab_version_update.bmp")) {
            find(p);
            count(kVersionDark);
        } else if (find(p)) {
            return false;
        }
    }
    if (count(kDesktop) > 3000)
        return true;
    for (const Pic &r : remotes) {
        if (count({r.x1, r.y1, r.x1 + 20, r.y1 + 20, QLatin1String(kAnyColour)}) > 10 && find(r))
            return true;
    }
    return false;
}

class ScenesBench
{
public:
    static ScenesBench &instance()
    {
        static ScenesBench bench;
        return bench;
    }

    // One frame shown, and what the tick does on it.
    struct Frame
    {
        QImage image;
        QList<Pic> searches;
        QList<Count> counts;
        QList<QByteArray> bmps; // the searches' captures
        QList<cv::Mat> captures;
        // Names the first search whose decision differs from the plain search's; empty when none
        // does.
        std::string disagreement;
    };

    void show(int frame) { window->setImage(frames[frame].image); }

    // A plain search: the same capture, then cv::matchTemplate + minMaxLoc.
    bool plainFind(const Pic &p)
    {
        const QRect area = grown(p);
        const uchar *data = nullptr;
        int size = 0;
        content->dm()->GetScreenDataBmp(area.left(), area.top(), area.right() + 1, area.bottom() + 1, data,
                                        size);
        return plainMatch(veskBmpToMat(data, size), p);
    }

    bool plainMatch(const cv::Mat &capture, const Pic &p)
    {
        const cv::Mat &templ = templates.value(p.name);
        if (capture.empty() || templ.cols > capture.cols || templ.rows > capture.rows)
            return false;
        cv::matchTemplate(capture, templ, map, cv::TM_CCOEFF_NORMED);
        double best = 0;
        cv::minMaxLoc(map, nullptr, &best);
        return float(best) > float(p.sim);
    }

    int count(const Count &c) { return content->dm()->GetColorNum(c.x1, c.y1, c.x2, c.y2, c.pattern, 1.0); }

    QTemporaryDir root;
    Frame frames[4];
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<GameBoxContent> content;
    std::unique_ptr<GameSceneMain> main;
    std::unique_ptr<GameSceneException> exception;
    std::unique_ptr<GameSceneDesktop> desktop;
    SceneList remote;
    QList<Pic> remotes;
    QMap<QString, cv::Mat> templates;
    QMap<QString, std::shared_ptr<VeskTemplate>> prepared;
    cv::Mat map;

private:
    ScenesBench()
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        qputenv("CORVID_DATA_ROOT", QDir(root.path()).filePath(QStringLiteral("data")).toUtf8() + "/");
        qputenv("CORVID_APP_DIR", root.path().toUtf8());
        Vesk::loadTemplates();
        const QStringList names = QDir(QStringLiteral(":/ab")).entryList(QDir::Files);
        for (const QString &name : names) {
            templates.insert(name, Vesk::templateCache().value(QStringLiteral(":/ab/") + name));
            prepared.insert(name, std::make_shared<VeskTemplate>(templates.value(name)));
        }

        cv::Mat noise(Vesk::kAreaHeight, Vesk::kAreaWidth, CV_8UC3);
        cv::RNG rng(12345);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        frames[0].image = veskMatToQImage(noise).convertToFormat(QImage::Format_RGB32);
        frames[1].image = gameScreen(QStringLiteral("unknown"));
        frames[2].image = gameScreen(QStringLiteral("city"));
        frames[3].image = gameScreen(QStringLiteral("worldMap"));

        window = std::make_unique<RecordingWindow>(frames[0].image);
        content = std::make_unique<GameBoxContent>(0);
        content->dm()->BindWindowEx(window->handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                    QStringLiteral("dx"), QString(), 0);
        content->setRunning();
        main = std::make_unique<GameSceneMain>(content.get());
        exception = std::make_unique<GameSceneException>(content.get());
        desktop = std::make_unique<GameSceneDesktop>(content.get());

        QStringList lines;
        for (int i = 0; i < kRemoteScenes; ++i) {
            const int x = 20 + (i * 37) % 400, y = 30 + (i * 53) % 520;
            // The finder gets the definition's inclusive corners plus one.
            remotes.append({x, y, x + 90, y + 70, names.at((i * 7) % names.size()), 0.8});
            lines << QStringLiteral("remote%1/90/true/GetColorNum:%2,%3,%4,%5:%6:1.0:10"
                                    "&&FindPic:%2,%3,%7,%8:%9:0.8/click:1,1:0")
                         .arg(i)
                         .arg(x)
                         .arg(y)
                         .arg(x + 19)
                         .arg(y + 19)
                         .arg(QLatin1String(kAnyColour))
                         .arg(x + 89)
                         .arg(y + 69)
                         .arg(remotes.last().name);
        }
        remote.replace(DynamicScene::parseText(content.get(), lines.join(QLatin1Char('\n'))));

        // What the tick does on each frame, and the captures of its searches.
        for (int f = 0; f < 4; ++f) {
            Frame &frame = frames[f];
            show(f);
            recognise(
                [&](const Pic &p) {
                    frame.searches.append(p);
                    const QRect area = grown(p);
                    const uchar *data = nullptr;
                    int size = 0;
                    content->dm()->GetScreenDataBmp(area.left(), area.top(), area.right() + 1,
                                                    area.bottom() + 1, data, size);
                    frame.bmps.append(QByteArray(reinterpret_cast<const char *>(data), size));
                    frame.captures.append(veskBmpToMat(data, size));
                    const bool found = content->vesk()->hasPic(p.x1, p.y1, p.x2, p.y2, p.name, p.sim);
                    if (found != plainMatch(frame.captures.last(), p) && frame.disagreement.empty())
                        frame.disagreement =
                            "the search and the plain search disagree on " + p.name.toStdString();
                    return found;
                },
                [&](const Count &c) {
                    frame.counts.append(c);
                    return count(c);
                },
                remotes);
        }
    }
};

GameScene *detectScene(ScenesBench &bench)
{
    for (GameScene *scene :
         {static_cast<GameScene *>(bench.main.get()), static_cast<GameScene *>(bench.exception.get()),
          static_cast<GameScene *>(bench.desktop.get())}) {
        if (scene->match()) {
            bench.content->useScreenInput();
            return scene;
        }
    }
    bench.content->useScreenInput();
    return bench.remote.firstMatch();
}

// Whether the frame's searches decide as the plain ones; stops the benchmark when they do not.
bool agrees(benchmark::State &state, const ScenesBench::Frame &frame)
{
    if (frame.disagreement.empty())
        return true;
    state.SkipWithError(frame.disagreement.c_str());
    return false;
}

void label(benchmark::State &state, const ScenesBench::Frame &frame)
{
    state.SetLabel(std::string(kFrameNames[state.range(0)]) + ", " + std::to_string(frame.searches.size()) +
                   " searches, " + std::to_string(frame.counts.size()) + " counts");
}

void BM_SceneTick(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    if (!agrees(state, bench.frames[state.range(0)]))
        return;
    bench.show(int(state.range(0)));
    const GameScene *expected = state.range(0) >= 2 ? bench.main.get() : nullptr;
    if (detectScene(bench) != expected)
        state.SkipWithError("the frame was not recognised as intended");
    const long faults = minorFaults();
    for (auto _ : state)
        benchmark::DoNotOptimize(detectScene(bench));
    state.counters["faults_per_tick"] =
        benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
    label(state, bench.frames[state.range(0)]);
}
BENCHMARK(BM_SceneTick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PlainTick(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    if (!agrees(state, bench.frames[state.range(0)]))
        return;
    bench.show(int(state.range(0)));
    const auto tick = [&] {
        const bool found = recognise([&](const Pic &p) { return bench.plainFind(p); },
                                     [&](const Count &c) { return bench.count(c); }, bench.remotes);
        bench.content->useScreenInput();
        return found;
    };
    KeptFreedMemory kept;
    tick();
    const long faults = minorFaults();
    for (auto _ : state)
        benchmark::DoNotOptimize(tick());
    state.counters["faults_per_tick"] =
        benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
    label(state, bench.frames[state.range(0)]);
}
BENCHMARK(BM_PlainTick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_TickCapture(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    const ScenesBench::Frame &frame = bench.frames[state.range(0)];
    bench.show(int(state.range(0)));
    for (auto _ : state) {
        for (const Pic &p : frame.searches) {
            const QRect area = grown(p);
            const uchar *data = nullptr;
            int size = 0;
            bench.content->dm()->GetScreenDataBmp(area.left(), area.top(), area.right() + 1,
                                                  area.bottom() + 1, data, size);
            benchmark::DoNotOptimize(data);
        }
    }
    label(state, frame);
}
BENCHMARK(BM_TickCapture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_TickDecode(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    const ScenesBench::Frame &frame = bench.frames[state.range(0)];
    VeskBuffers buffers;
    for (auto _ : state) {
        for (const QByteArray &bmp : frame.bmps)
            benchmark::DoNotOptimize(
                veskBmpToMat(reinterpret_cast<const uchar *>(bmp.constData()), bmp.size(), buffers).data);
    }
    label(state, frame);
}
BENCHMARK(BM_TickDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_TickMatch(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    const ScenesBench::Frame &frame = bench.frames[state.range(0)];
    if (!agrees(state, frame))
        return;
    VeskMatcher matcher;
    std::vector<VeskPlace> places;
    for (auto _ : state) {
        for (int i = 0; i < frame.searches.size(); ++i) {
            matcher.setCapture(frame.captures.at(i));
            matcher.placesAbove(*bench.prepared.value(frame.searches.at(i).name),
                                float(frame.searches.at(i).sim), places);
            benchmark::DoNotOptimize(places.data());
        }
    }
    label(state, frame);
}
BENCHMARK(BM_TickMatch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_TickMatchCollect(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    const ScenesBench::Frame &frame = bench.frames[state.range(0)];
    if (!agrees(state, frame))
        return;
    VeskBuffers buffers;
    for (auto _ : state) {
        for (int i = 0; i < frame.searches.size(); ++i)
            benchmark::DoNotOptimize(Vesk::matchTemplates(frame.captures.at(i), frame.searches.at(i).name,
                                                          frame.searches.at(i).sim, buffers));
    }
    label(state, frame);
}
BENCHMARK(BM_TickMatchCollect)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_PlainMatch(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    const ScenesBench::Frame &frame = bench.frames[state.range(0)];
    if (!agrees(state, frame))
        return;
    const auto match = [&] {
        for (int i = 0; i < frame.searches.size(); ++i)
            benchmark::DoNotOptimize(bench.plainMatch(frame.captures.at(i), frame.searches.at(i)));
    };
    KeptFreedMemory kept;
    match();
    const long faults = minorFaults();
    for (auto _ : state)
        match();
    state.counters["faults_per_tick"] =
        benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
    label(state, frame);
}
BENCHMARK(BM_PlainMatch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_TickColourCounts(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    const ScenesBench::Frame &frame = bench.frames[state.range(0)];
    bench.show(int(state.range(0)));
    for (auto _ : state) {
        for (const Count &c : frame.counts)
            benchmark::DoNotOptimize(bench.count(c));
    }
    label(state, frame);
}
BENCHMARK(BM_TickColourCounts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace
