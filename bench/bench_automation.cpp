// Capture, colour-count and picture-search costs of the automation server, through Qdmsoft as the
// program calls it, on a frame of the game's client size. The capture goal: GetScreenDataBmp of the
// whole frame costs at most three times a plain copy of the frame's pixels. Compare the two in one
// run:
//   corvid_bench_automation --benchmark_filter='PlainFrameCopy|GetScreenDataBmp'
//       --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
#include "device/qdmsoft.h"
#include "platform/recordingwindow.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {
constexpr int kWidth = 517;
constexpr int kHeight = 642;

QImage gameFrame()
{
    QRandomGenerator random(517642);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// A box bound to a window that shows the frame.
struct BoundBox
{
    BoundBox() : window(gameFrame())
    {
        dm.BindWindowEx(window.handle(), QStringLiteral("dx.graphic.opengl"), QStringLiteral("dx"),
                        QStringLiteral("dx"), QStringLiteral("dx.public.fake.window.min"), 6);
    }
    RecordingWindow window;
    Qdmsoft dm;
};
} // namespace

static void BM_PlainFrameCopy(benchmark::State &state)
{
    const QImage frame = gameFrame();
    QByteArray copy(static_cast<int>(frame.sizeInBytes()), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.constBits(), static_cast<size_t>(frame.sizeInBytes()));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame.sizeInBytes());
}
BENCHMARK(BM_PlainFrameCopy);

static void BM_GetScreenDataBmp(benchmark::State &state)
{
    BoundBox box;
    for (auto _ : state) {
        const uchar *data = nullptr;
        int size = 0;
        box.dm.GetScreenDataBmp(0, 0, kWidth, kHeight, data, size);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_GetScreenDataBmp);

static void BM_GetColorNumOnePattern(benchmark::State &state)
{
    BoundBox box;
    int count = 0;
    for (auto _ : state) {
        count = box.dm.GetColorNum(0, 0, kWidth, kHeight, QStringLiteral("fe6700-0f0f0f"), 1.0);
        benchmark::DoNotOptimize(count);
    }
    state.counters["pixels"] = count;
}
BENCHMARK(BM_GetColorNumOnePattern);

static void BM_GetColorNumThreePatterns(benchmark::State &state)
{
    BoundBox box;
    int count = 0;
    for (auto _ : state) {
        count = box.dm.GetColorNum(0, 0, kWidth, kHeight,
                                   QStringLiteral("aeafac-0f0f0f|cfd0cb-0f0f0f|f9f9f9-0f0f0f"), 1.0);
        benchmark::DoNotOptimize(count);
    }
    state.counters["pixels"] = count;
}
BENCHMARK(BM_GetColorNumThreePatterns);

// The worst case of the picture search: a flat picture on a flat frame matches at every place, and
// every hit covers places that later ones must pass over.
static void BM_FindPicExSFlatPicture(benchmark::State &state)
{
    QImage flat(kWidth, kHeight, QImage::Format_RGB32);
    flat.fill(qRgb(0x55, 0x55, 0x55));
    RecordingWindow window(flat);
    QTemporaryDir folder;
    flat.copy(0, 0, 4, 4).save(folder.filePath(QStringLiteral("flat.bmp")));
    Qdmsoft dm;
    dm.BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"), QStringLiteral("dx"),
                    QString(), 0);
    dm.SetPath(folder.path());
    QString hits;
    for (auto _ : state) {
        hits = dm.FindPicExS(0, 0, kWidth, kHeight, QStringLiteral("flat.bmp"), QString(), 1.0, 0);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits.count(QLatin1Char('|')) + 1;
}
BENCHMARK(BM_FindPicExSFlatPicture)->Unit(benchmark::kMillisecond);
