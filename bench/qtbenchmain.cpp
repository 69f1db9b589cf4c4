#include "platform/memorypolicy.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

// The main of the benchmarks that need Qt's application object (objects, threads, images). They
// run as the program runs: under its allocator policy, which decides what a freed capture buffer
// costs the next search, and with OpenCV on the calling thread, also for the plain baselines.
int main(int argc, char **argv)
{
    MemoryPolicy::apply();
    cv::setNumThreads(1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
