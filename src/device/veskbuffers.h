#pragma once

#include "device/veskkeptimage.h"
#include "device/veskmatcher.h"

#include <opencv2/core.hpp>

// Memory a picture search reuses from one call to the next: the capture, the matcher (the
// capture's sums and everything the search works in) and the mask of places already taken. Each
// only ever grows, so after the largest search so far no search allocates again, whatever its
// rectangle and template sizes. Fresh memory for every call costs more in page faults than the
// copying itself.
//
// A set belongs to one thread: each Vesk (one per box thread) keeps its own, and the static
// searches make one per call.
class VeskBuffers
{
public:
    // Images of the size and type on the kept memory, valid until the next call for the same
    // buffer. The contents are whatever was there before.
    cv::Mat capture(int rows, int cols, int type) { return m_capture.take(rows, cols, type); }
    cv::Mat mask(int rows, int cols) { return m_mask.take(rows, cols, CV_8UC1); }
    VeskMatcher &matcher() { return m_matcher; }

private:
    VeskKeptImage m_capture;
    VeskKeptImage m_mask;
    VeskMatcher m_matcher;
};
