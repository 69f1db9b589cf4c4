#include "core/gameacct.h"
#include "device/engine.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/recordingwindow.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenemain.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

// What a running box costs while it has nothing to do: its real loop on the system clock, once a
// second, on the city view (the main scene) with the base work mode, which completes every cycle
// doing nothing. One iteration is 10 s of wall time; the counter core_percent is the process's
// CPU time over that wall time, in percent of one core (the benchmark's own thread only sleeps).
// Goal: at most 1 %.
namespace {
// An emulator that is always there, its render window the benchmark's window.
class IdleEngine : public Engine
{
public:
    explicit IdleEngine(int window) : m_window(window) { m_typeName = QStringLiteral("IdleEngine"); }
    bool isSupportedVersion(const QString &) override { return true; }
    int renderWindow() override { return m_window; }
    bool isAlive() override { return true; }
    bool lock() override
    {
        return content()->dm()->BindWindowEx(m_window, QStringLiteral("dx2"), QStringLiteral("dx"),
                                             QStringLiteral("dx"), QString(), 0) == 1;
    }

private:
    const int m_window;
};

QImage cityView()
{
    QImage frame(Vesk::kAreaWidth, Vesk::kAreaHeight, QImage::Format_RGB32);
    frame.fill(qRgb(40, 40, 40));
    QPainter painter(&frame);
    painter.drawImage(QPoint(144, 592), QImage(QStringLiteral(":/ab/scene_main_task_icon.bmp")));
    painter.fillRect(QRect(471, 15, 28, 10), QColor(0xfd, 0xb3, 0x16));
    return frame;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_IdleRunningBox(benchmark::State &state)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir root;
    qputenv("CORVID_DATA_ROOT", QDir(root.path()).filePath(QStringLiteral("data")).toUtf8() + "/");
    qputenv("CORVID_APP_DIR", root.path().toUtf8());
    Vesk::loadTemplates();
    RecordingWindow window(cityView());
    GameBox box(0);
    box.setEngine(new IdleEngine(window.handle()));
    box.initOnce();
    // A saved account name: the main scene's account check needs no panel.
    box.content()->currentAcct()->saveNameImage(QImage(170, 28, QImage::Format_RGB888));
    box.markStarting();
    box.resetBox();
    box.startBox();
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the loop is up and has run ticks
    if (!box.content()->isRunning() || box.currentScene() != static_cast<GameScene *>(box.mainScene()))
        state.SkipWithError("the box is not running on the main scene");

    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        cpu += processCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["core_percent"] = wall > 0 ? cpu / wall * 100.0 : 0.0;
    box.stopBox(0);
    box.joinThread();
}
BENCHMARK(BM_IdleRunningBox)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
} // namespace
