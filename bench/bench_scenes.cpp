#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "device/vesk_bmp.h"
#include "platform/recordingwindow.h"
#include "runtime/dynamicscene.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenedesktop.h"
#include "runtime/gamesceneexception.h"
#include "runtime/gamescenemain.h"
#include "runtime/scenelist.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <opencv2/core.hpp>

// One scene recognition of a box tick, as the box loop makes it: the built-in scenes (main,
// pop-ups, desktop), the return to the live screen, then 50 remote scenes of a colour count and a
// template each. BM_SceneTick runs it through the scene classes; BM_DirectSearches makes the same
// captures, counts and template searches straight on Vesk and Qdmsoft. Argument 0: a noise frame
// on which nothing matches (every search runs); 1: the city view, recognised by the main scene
// at once. Goals: no-match tick at most 1.2 times the direct searches, main-scene tick at most
// 2 ms CPU. Compare in one run: --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=10.
namespace {
constexpr int kRemoteScenes = 50;

struct Pic
{
    int x1, y1, x2, y2;
    const char *name;
    double sim;
};
struct Count
{
    int x1, y1, x2, y2;
    const char *pattern;
};

// The built-in scenes' searches in the order they make them on a screen that shows nothing known.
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

// A remote scene: a colour count over a 20 x 20 square at (x, y) that holds on the noise frame,
// then a template searched in a 90 x 70 area at (x, y), absent from it.
struct Remote
{
    int x, y;
    QString name;
};
const char kAnyColour[] = "808080-7f7f7f";

class ScenesBench
{
public:
    static ScenesBench &instance()
    {
        static ScenesBench bench;
        return bench;
    }

    QTemporaryDir root;
    QImage frames[2];
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<GameBoxContent> content;
    std::unique_ptr<GameSceneMain> main;
    std::unique_ptr<GameSceneException> exception;
    std::unique_ptr<GameSceneDesktop> desktop;
    SceneList remote;
    QList<Remote> remotes;

private:
    ScenesBench()
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        qputenv("CORVID_DATA_ROOT", QDir(root.path()).filePath(QStringLiteral("data")).toUtf8() + "/");
        qputenv("CORVID_APP_DIR", root.path().toUtf8());
        Vesk::loadTemplates();

        cv::Mat noise(Vesk::kAreaHeight, Vesk::kAreaWidth, CV_8UC3);
        cv::RNG rng(12345);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        frames[0] = veskMatToQImage(noise).convertToFormat(QImage::Format_RGB32);
        frames[1] = frames[0].copy();
        frames[1].fill(qRgb(40, 40, 40));
        {
            QPainter painter(&frames[1]);
            painter.drawImage(QPoint(144, 592), QImage(QStringLiteral(":/ab/scene_main_task_icon.bmp")));
            painter.fillRect(QRect(471, 15, 28, 10), QColor(0xfd, 0xb3, 0x16));
        }

        window = std::make_unique<RecordingWindow>(frames[0]);
        content = std::make_unique<GameBoxContent>(0);
        content->dm()->BindWindowEx(window->handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                    QStringLiteral("dx"), QString(), 0);
        content->setRunning();
        main = std::make_unique<GameSceneMain>(content.get());
        exception = std::make_unique<GameSceneException>(content.get());
        desktop = std::make_unique<GameSceneDesktop>(content.get());

        const QStringList templates = QDir(QStringLiteral(":/ab")).entryList(QDir::Files);
        QStringList lines;
        for (int i = 0; i < kRemoteScenes; ++i) {
            const int x = 20 + (i * 37) % 400, y = 30 + (i * 53) % 520;
            const Remote scene{x, y, templates.at((i * 7) % templates.size())};
            remotes.append(scene);
            // Right and bottom are inclusive in a definition line.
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
                         .arg(scene.name);
        }
        remote.replace(DynamicScene::parseText(content.get(), lines.join(QLatin1Char('\n'))));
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

bool hasPic(Vesk *vesk, const Pic &p)
{
    return vesk->hasPic(p.x1, p.y1, p.x2, p.y2, QLatin1String(p.name), p.sim);
}

int count(Qdmsoft *dm, const Count &c)
{
    return dm->GetColorNum(c.x1, c.y1, c.x2, c.y2, QLatin1String(c.pattern), 1.0);
}

// What the scenes ask of the finder and the plug-in, without the scenes.
bool directSearches(ScenesBench &bench)
{
    Vesk *vesk = bench.content->vesk();
    Qdmsoft *dm = bench.content->dm();
    const bool task = hasPic(vesk, kTaskIcon);
    const bool main = count(dm, kTopBar) > 100 && task;
    if (main) {
        dm->SetDisplayInput(QStringLiteral("screen"));
        return true;
    }
    bool any = false;
    for (const Pic &p : kPopupPictures)
        any = hasPic(vesk, p) || any;
    any = count(dm, kYellowPopup) > 800 || any;
    for (const Pic &p : kMorePopupPictures)
        any = hasPic(vesk, p) || any;
    any = count(dm, kVersionDark) > 1000 || any;
    any = count(dm, kDesktop) > 3000 || any;
    dm->SetDisplayInput(QStringLiteral("screen"));
    for (const Remote &r : bench.remotes) {
        if (dm->GetColorNum(r.x, r.y, r.x + 20, r.y + 20, QLatin1String(kAnyColour), 1.0) > 10)
            any = vesk->hasPic(r.x, r.y, r.x + 90, r.y + 70, r.name, 0.8) || any;
    }
    return any;
}

void BM_SceneTick(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    bench.window->setImage(bench.frames[state.range(0)]);
    const GameScene *expected = state.range(0) == 1 ? bench.main.get() : nullptr;
    if (detectScene(bench) != expected)
        state.SkipWithError("the frame was not recognised as intended");
    for (auto _ : state)
        benchmark::DoNotOptimize(detectScene(bench));
}
BENCHMARK(BM_SceneTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DirectSearches(benchmark::State &state)
{
    ScenesBench &bench = ScenesBench::instance();
    bench.window->setImage(bench.frames[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(directSearches(bench));
}
BENCHMARK(BM_DirectSearches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
