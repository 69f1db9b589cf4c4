#include "app/programentry.h"
#include "platform/crashcapture.h"
#include "platform/memorypolicy.h"

#include <opencv2/core.hpp>

int main(int argc, char **argv)
{
    CrashCapture::install();
    MemoryPolicy::apply();
    // OpenCV works on the calling thread, for the whole program: every box searches on a thread
    // of its own already, and a shared pool would only have the boxes wait for each other.
    cv::setNumThreads(1);
    return ProgramEntry::run(argc, argv);
}
