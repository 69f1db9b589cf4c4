// Linked into the thread-sanitizer build's tests that use OpenCV: OpenCV's thread pool (TBB) is
// not built for the sanitizer and synchronises its workers unseen, so its own bookkeeping looks
// racy. The tests run OpenCV's loops on the calling thread instead; the program's threads stay.
#include <opencv2/core.hpp>

namespace {
const bool g_serialOpenCv = [] {
    cv::setNumThreads(0);
    return true;
}();
} // namespace
