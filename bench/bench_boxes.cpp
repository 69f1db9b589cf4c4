#include "core/gameacct.h"
#include "cpusampler.h"
#include "device/engine.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/processtable.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenemain.h"
#include "soak/soakrun.h"
#include "world/game/simulatedgame.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

// What many running boxes cost together, in two cases, under the program's allocator policy.
//
// BM_RunningBoxes: boxes on as many instances of the simulated world (Nox clones, booted on the
// system clock), each showing the game's city, each box running its real loop once a second on the
// system clock (the main scene, whose work mode completes every cycle doing nothing): boxes that
// sit idle. One iteration is 60 s of wall time. Counters: core_percent, the process's CPU time
// over the wall time in percent of one core; base_rss_mb, the resident memory when the case began;
// rss_mb and peak_rss_mb, the resident memory at the end and at its highest during the case, both
// less base_rss_mb, so that a case's figures do not depend on the cases run before it in the
// process; ticks_min and ticks_max over the boxes; interval_max_ms, the longest time between two
// ticks of one box (a box slower to react shows there).
//
// BM_PlayingBoxes: boxes that play, as the soak runs them (tests/soak) without its faults and user
// stops: the real box manager with its boxes, flusher and adb keeper on one simulated instance per
// box, three accounts each, the soak's scripted work cycle looking at the screen every second, on
// the virtual clock's lockstep. The boxes are started one after the other, each after a linking
// pass of at most a minute and a half; the case measures from the first whole ten minutes of play
// by then (all_playing_min: when the last box began to play) for the minutes of the second
// argument. Counters: core_percent, the CPU time over the time played in percent of one
// core, split by sampling into the program's share (program_core_percent) and what the harness
// costs besides: the simulated world with its emulation of the emulators, adb and their processes
// (world_core_percent), the virtual clock (clock_core_percent), the soak's driver
// (soak_core_percent) and threads of the libraries alone (libraries_core_percent); rss_mb, the
// resident memory at the end (less the sampler's own); heap_mb, the heap in use, of which
// harness_heap_mb is the soak's records and the world's logs and screens and spectra_mb the
// template spectra the picture search keeps; program_heap_mb the heap in use less the harness's.
//
// Goals for 16 boxes: playing, the program's own share at most 3 % of one core and at most 150 MB
// resident; idle, at most 150 MB (base_rss_mb + peak_rss_mb) and every box still ticking once a
// second (intervals as with one box).
//   corvid_bench_boxes [--benchmark_filter=Playing]
namespace {
constexpr int kSeconds = 60;
const char kClient[] = "com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity";

// The simulated instance's render window as the box's emulator, always alive; it notes the time
// of every life check, which the loop makes once a tick.
class InstanceEngine : public Engine
{
public:
    explicit InstanceEngine(int window) : m_window(window) { m_typeName = QStringLiteral("Nox_3_1"); }
    bool isSupportedVersion(const QString &) override { return true; }
    int renderWindow() override { return m_window; }
    bool isAlive() override
    {
        const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        QMutexLocker lock(&m_ticksLock);
        m_ticks.push_back(now);
        return true;
    }
    bool lock() override
    {
        return content()->dm()->BindWindowEx(m_window, QStringLiteral("dx2"), QStringLiteral("dx"),
                                             QStringLiteral("dx"), QString(), 0) == 1;
    }
    std::vector<qint64> ticks()
    {
        QMutexLocker lock(&m_ticksLock);
        return m_ticks;
    }

private:
    const int m_window;
    QMutex m_ticksLock;
    std::vector<qint64> m_ticks;
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts the highest resident size of the process afresh, at its current size.
void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// The world of n Nox clones, booted and showing the city; their render windows.
std::vector<int> bootInstances(int count)
{
    QJsonArray instances;
    for (int i = 0; i < count; ++i)
        instances.append(QJsonObject{{"id", i == 0 ? QStringLiteral("nox") : QStringLiteral("Nox_%1").arg(i)},
                                     {"bootSeconds", 1}});
    SimulatedWorld &world = SimulatedWorld::instance();
    if (!world.load(
            QJsonObject{{"emulators", QJsonArray{QJsonObject{{"type", "Nox"}, {"instances", instances}}}}}))
        return {};
    std::vector<QString> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(instances.at(i).toObject().value(QLatin1String("id")).toString());
        ProcessTable::startDetached(world.installDir(QStringLiteral("Nox")) + QStringLiteral("Nox.exe"),
                                    {QStringLiteral("-clone:") + ids.back()});
    }
    std::vector<int> windows;
    for (const QString &id : ids) {
        for (int wait = 0; wait < 100; ++wait) {
            const auto info = world.findInstance(QStringLiteral("Nox"), id);
            if (info && info->booted) {
                info->device->startApp(QLatin1String(kClient));
                info->game->show(QStringLiteral("city"));
                windows.push_back(info->renderWindow);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return windows;
}

void BM_RunningBoxes(benchmark::State &state)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const double baseResident = statusMegabytes("VmRSS:");
    resetPeakResident();
    QTemporaryDir root;
    qputenv("CORVID_DATA_ROOT", QDir(root.path()).filePath(QStringLiteral("data")).toUtf8() + "/");
    qputenv("CORVID_APP_DIR", root.path().toUtf8());
    Vesk::loadTemplates();
    const int count = int(state.range(0));
    const std::vector<int> windows = bootInstances(count);
    if (int(windows.size()) != count) {
        state.SkipWithError("the simulated instances did not boot");
        return;
    }
    std::vector<std::unique_ptr<GameBox>> boxes;
    std::vector<std::shared_ptr<InstanceEngine>> engines;
    for (int i = 0; i < count; ++i) {
        boxes.push_back(std::make_unique<GameBox>(i));
        engines.push_back(std::make_shared<InstanceEngine>(windows[size_t(i)]));
        GameBox &box = *boxes.back();
        box.setEngine(engines.back());
        box.initOnce();
        // A saved account name: the main scene's account check needs no panel.
        box.content()->currentAcct()->saveNameImage(QImage(170, 28, QImage::Format_RGB888));
        box.markStarting();
        box.resetBox();
        box.startBox();
    }
    std::this_thread::sleep_for(std::chrono::seconds(3)); // every loop is up and has run ticks
    for (const auto &box : boxes)
        if (!box->content()->isRunning() || box->currentScene() != static_cast<GameScene *>(box->mainScene()))
            state.SkipWithError("a box is not running on the main scene");

    double cpu = 0, wall = 0;
    size_t firstTick[64] = {};
    for (int i = 0; i < count; ++i)
        firstTick[i] = engines[size_t(i)]->ticks().size();
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        cpu += processCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    size_t fewest = SIZE_MAX, most = 0;
    qint64 longest = 0;
    for (int i = 0; i < count; ++i) {
        const std::vector<qint64> ticks = engines[size_t(i)]->ticks();
        const size_t measured = ticks.size() - std::min(ticks.size(), firstTick[i]);
        fewest = std::min(fewest, measured);
        most = std::max(most, measured);
        for (size_t t = std::max<size_t>(firstTick[i], 1); t < ticks.size(); ++t)
            longest = std::max(longest, ticks[t] - ticks[t - 1]);
    }
    bool onMain = true;
    for (const auto &box : boxes)
        onMain = onMain && box->currentScene() == static_cast<GameScene *>(box->mainScene());
    state.counters["core_percent"] = wall > 0 ? cpu / wall * 100.0 : 0.0;
    state.counters["base_rss_mb"] = baseResident;
    state.counters["rss_mb"] = statusMegabytes("VmRSS:") - baseResident;
    state.counters["peak_rss_mb"] = statusMegabytes("VmHWM:") - baseResident;
    state.counters["ticks_min"] = double(fewest);
    state.counters["ticks_max"] = double(most);
    state.counters["interval_max_ms"] = double(longest);
    state.counters["on_main_scene"] = onMain ? 1 : 0;
    for (const auto &box : boxes)
        box->stopBox(0);
    for (const auto &box : boxes)
        box->joinThread();
    boxes.clear();
    SimulatedWorld::instance().clear();
}
BENCHMARK(BM_RunningBoxes)->Arg(1)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The soak's parts of the process: the simulated world with what it emulates (the emulators, their
// devices and processes, adb's answers for them), the virtual clock and the soak's own driver.
const QList<CpuSampler::Part> kCalledParts = {
    {QStringLiteral("world"),
     {QStringLiteral("Simulated"), QStringLiteral("VirtualProcess"), QStringLiteral("WorldScheduler"),
      QStringLiteral("WorldFault"), QStringLiteral("FaultSchedule"), QStringLiteral("CityGame"),
      QStringLiteral("CitySetup"), QStringLiteral("GameArt"), QStringLiteral("GameLayout"),
      QStringLiteral("GameRenderer"), QStringLiteral("GameSetup"), QStringLiteral("GestureDecoder"),
      QStringLiteral("SetupReader"), QStringLiteral("AdbDevices")}},
    {QStringLiteral("clock"), {QStringLiteral("VirtualClock")}}};
const QList<CpuSampler::Part> kDriverParts = {
    {QStringLiteral("soak"),
     {QStringLiteral("SoakRun"), QStringLiteral("SoakRecord"), QStringLiteral("SoakWorld")}}};
constexpr int kSampleEveryUs = 5000;
constexpr qint64 kMinuteMs = 60 * 1000;

void BM_PlayingBoxes(benchmark::State &state)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    SoakOptions options;
    options.boxes = int(state.range(0));
    // Every box plays after its linking pass of at most a minute and a half, one after the other.
    const qint64 measuredFromMs = (options.boxes * 100 * 1000 / (10 * kMinuteMs) + 1) * 10 * kMinuteMs;
    options.durationMs = measuredFromMs + state.range(1) * kMinuteMs;
    options.faultsToMs = options.faultsFromMs; // no faults
    options.userStops = 0;
    options.sampleEveryMs = 10 * kMinuteMs;
    CpuSampler sampler(200000);
    options.progress = [&](const QString &line) {
        if (line.startsWith(QString::number(measuredFromMs / kMinuteMs) + QStringLiteral(" min")))
            sampler.start(kSampleEveryUs);
    };
    SoakReport report;
    for (auto _ : state)
        report = SoakRun::run(options);
    sampler.stop();
    const SoakReport::Sample *from = report.sampleAt(measuredFromMs);
    if (!from || report.samples.isEmpty() || from == &report.samples.last()) {
        state.SkipWithError("the soak took no samples");
        return;
    }
    if (report.allPlayingMs > measuredFromMs) {
        state.SkipWithError("a box did not play before the measured time");
        return;
    }
    const SoakReport::Sample &last = report.samples.last();
    const double played = double(last.atMs - from->atMs) / 1000.0;
    const double corePercent = (last.cpuSeconds - from->cpuSeconds) / played * 100.0;
    int cycles = 0;
    for (const SoakReport::Box &box : report.boxFigures)
        cycles += box.cycles;
    state.counters["all_playing_min"] = double(report.allPlayingMs) / kMinuteMs;
    state.counters["cycles"] = cycles;
    state.counters["core_percent"] = corePercent;
    const QMap<QString, int> parts = sampler.samplesByPart(kCalledParts, kDriverParts);
    const double samples = qMax(1, sampler.samples());
    for (const QString &part : {QStringLiteral("program"), QStringLiteral("world"), QStringLiteral("clock"),
                                QStringLiteral("soak"), QStringLiteral("libraries")})
        state.counters[(part + QStringLiteral("_core_percent")).toStdString()] =
            corePercent * parts.value(part) / samples;
    state.counters["samples"] = samples;
    constexpr double kKbPerMb = 1024.0;
    state.counters["rss_mb"] =
        (double(last.residentKb) - double(sampler.residentBytes()) / 1024.0) / kKbPerMb;
    state.counters["heap_mb"] = double(last.heapInUseKb) / kKbPerMb;
    state.counters["harness_heap_mb"] = double(last.harnessKb) / kKbPerMb;
    state.counters["program_heap_mb"] = double(last.boxesHeapKb()) / kKbPerMb;
    state.counters["spectra_mb"] = double(last.spectraKb) / kKbPerMb;
}
// 16 boxes, and 20 minutes of play once every one plays.
BENCHMARK(BM_PlayingBoxes)->Args({16, 20})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
} // namespace
