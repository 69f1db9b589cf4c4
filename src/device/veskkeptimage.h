#pragma once

#include <opencv2/core.hpp>

#include <cstddef>

// Memory a search keeps for the next one, handed out as an image of whatever size and type the
// search needs. It only ever grows, so after the largest search no search allocates it again.
// Under the program's allocator policy a freed buffer of a capture's size goes back to the system
// and is faulted in page by page when allocated again: re-creating it on every search costs more
// than the work done in it.
class VeskKeptImage
{
public:
    // An image on the kept memory, valid until the next call. Its contents are whatever the last
    // user left there.
    cv::Mat take(int rows, int cols, int type)
    {
        const size_t rowBytes = size_t(cols) * CV_ELEM_SIZE(type);
        if (m_store.total() < size_t(rows) * rowBytes)
            m_store.create(rows, int(rowBytes), CV_8UC1);
        return cv::Mat(rows, cols, type, m_store.data);
    }

private:
    cv::Mat m_store;
};
