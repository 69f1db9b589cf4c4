#include "device/vesktemplate.h"

#include "device/veskfrequencycache.h"

#include <opencv2/core/hal/hal.hpp>

#include <cfloat>
#include <cmath>

namespace {
// The side of the blocks the template is cut into for the bound. Smaller blocks bound more
// tightly and cost more per place.
constexpr int kBlockSide = 6;

// Cuts a length into parts of at most side, as even as possible: the first parts are one longer.
std::vector<int> cut(int length, int side)
{
    const int parts = (length + side - 1) / side;
    std::vector<int> lengths(size_t(parts), length / parts);
    for (int i = 0; i < length % parts; ++i)
        ++lengths[size_t(i)];
    return lengths;
}

float roundedUp(double value)
{
    const float f = float(value);
    return std::nextafter(f, INFINITY);
}
} // namespace

VeskTemplate::VeskTemplate(const cv::Mat &image) : m_image(image)
{
    if (image.empty() || image.type() != CV_8UC3)
        return;
    m_area = image.rows * image.cols;
    m_invArea = 1. / (double(image.rows) * image.cols);
    // The template's figures exactly as cv::matchTemplate computes them.
    cv::Scalar mean, deviation;
    cv::meanStdDev(image, mean, deviation);
    const double norm = deviation[0] * deviation[0] + deviation[1] * deviation[1] +
                        deviation[2] * deviation[2] + deviation[3] * deviation[3];
    for (int c = 0; c < 4; ++c)
        m_mean[c] = mean[c];
    // A flat template correlates as 1 everywhere; the plain search says so.
    if (norm < DBL_EPSILON)
        return;
    m_norm = std::sqrt(norm);
    m_norm /= std::sqrt(m_invArea);

    for (int y = 0; y < image.rows; ++y) {
        const uchar *row = image.ptr(y);
        for (int i = 0; i < image.cols * 3; ++i) {
            m_l1[i % 3] += row[i];
            m_l2[i % 3] += double(row[i]) * row[i];
        }
    }
    for (double &l2 : m_l2)
        l2 = std::sqrt(l2);

    // Calls visit with every pixel less the template's means.
    const auto centred = [&](auto visit) {
        for (int y = 0; y < image.rows; ++y) {
            const uchar *row = image.ptr(y);
            for (int x = 0; x < image.cols; ++x) {
                double d[3];
                for (int c = 0; c < 3; ++c)
                    d[c] = row[3 * x + c] - m_mean[c];
                visit(y, x, d);
            }
        }
    };
    // The main colour directions: the eigenvectors of the channels' covariance, largest first.
    cv::Matx33d covariance = cv::Matx33d::zeros();
    centred([&](int, int, double *d) {
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                covariance(a, b) += d[a] * d[b];
    });
    cv::Mat values, vectors;
    cv::eigen(cv::Mat(covariance), values, vectors);
    double residual[3] = {0, 0, 0}, residualSum[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < 3; ++c)
            m_direction[k][c] = vectors.at<double>(k, c);
        m_projection[k].create(image.size(), CV_32F);
    }
    centred([&](int y, int x, double *d) {
        for (int k = 0; k < 3; ++k) {
            double left = 0;
            for (int c = 0; c < 3; ++c) {
                left += d[c] * d[c];
                residualSum[k][c] += d[c];
            }
            residual[k] += left;
            if (k == 2)
                break;
            const float p =
                float(m_direction[k][0] * d[0] + m_direction[k][1] * d[1] + m_direction[k][2] * d[2]);
            m_projection[k].at<float>(y, x) = p;
            m_projectionL1[k] += std::fabs(double(p));
            m_projectionL2[k] += double(p) * p;
            // What this projection leaves, with the projection as stored.
            for (int c = 0; c < 3; ++c)
                d[c] -= m_direction[k][c] * double(p);
        }
    });
    for (int k = 0; k < 3; ++k) {
        m_residual[k] = std::sqrt(residual[k]) * (1 + 1e-9);
        // The stored projections are rounded: what they leave is not quite centred, and a
        // window's level times that sum adds to its correlation.
        for (int c = 0; c < 3; ++c)
            m_residualLevel[k] += 255.0 * std::fabs(residualSum[k][c]) * (1 + 1e-9);
    }
    for (double &l2 : m_projectionL2)
        l2 = std::sqrt(l2);

    // The blocks, and the most the bound's single-precision arithmetic can be off by.
    const std::vector<int> widths = cut(image.cols, kBlockSide);
    const std::vector<int> heights = cut(image.rows, kBlockSide);
    double magnitude = 0;
    for (int by = 0, y = 0; by < int(heights.size()); y += heights[size_t(by)], ++by) {
        for (int bx = 0, x = 0; bx < int(widths.size()); x += widths[size_t(bx)], ++bx) {
            const int w = widths[size_t(bx)], h = heights[size_t(by)], n = w * h;
            const std::pair<int, int> size(w, h);
            Block block;
            block.x = x;
            block.y = y;
            block.size = 0;
            while (block.size < int(m_sizes.size()) && m_sizes[size_t(block.size)] != size)
                ++block.size;
            if (block.size == int(m_sizes.size()))
                m_sizes.push_back(size);
            int64_t sum[3] = {0, 0, 0}, squares = 0;
            for (int r = y; r < y + h; ++r) {
                const uchar *row = image.ptr(r) + 3 * x;
                for (int i = 0; i < 3 * w; ++i) {
                    sum[i % 3] += row[i];
                    squares += int64_t(row[i]) * row[i];
                }
            }
            // n times the centred sum of squares is an exact integer.
            int64_t centred = n * squares;
            for (const int64_t s : sum)
                centred -= s * s;
            double factors = 0;
            for (int c = 0; c < 3; ++c) {
                block.factor[c] = float(double(sum[c]) / n - m_mean[c]);
                factors += std::fabs(double(block.factor[c])) + 1e-6;
            }
            block.factor[3] = roundedUp(std::sqrt(double(centred)) / std::sqrt(double(n)));
            m_blocks.push_back(block);
            magnitude += 255.0 * n * factors + std::sqrt(3.0 * n) * 127.5 * double(block.factor[3]);
        }
    }
    // Every product and sum of the bound rounds once; twice the classic bound for safety.
    m_boundSlack = 2.0 * (4.0 * double(m_blocks.size()) + 8.0) * std::ldexp(1.0, -24) * magnitude;
    m_bounded = true;
}

VeskTemplate::~VeskTemplate()
{
    VeskFrequencyCache::shared().removeOwner(this);
}

cv::Mat VeskTemplate::spectra(int kind, int width, int height) const
{
    VeskFrequencyCache &cache = VeskFrequencyCache::shared();
    const VeskFrequencyCache::Key key{this, kind, width, height};
    const cv::Mat kept = cache.find(key);
    if (!kept.empty())
        return kept;
    // Each plane, transformed in place as cv::matchTemplate transforms a channel: the template
    // at the top left, zeros to the right, and only its rows taken as non-zero.
    const int count = kind == 0 ? 3 : kind;
    cv::Mat planes(height * count, width, CV_32F, cv::Scalar(0));
    const cv::Ptr<cv::hal::DFT2D> transform =
        cv::hal::DFT2D::create(width, height, CV_32F, 1, 1, CV_HAL_DFT_IS_INPLACE, m_image.rows);
    for (int c = 0; c < count; ++c) {
        cv::Mat plane(planes, cv::Rect(0, c * height, width, height));
        const cv::Rect corner(0, 0, m_image.cols, m_image.rows);
        if (kind == 0) {
            cv::Mat channel;
            cv::extractChannel(m_image, channel, c);
            channel.convertTo(plane(corner), CV_32F);
        } else {
            m_projection[c].copyTo(plane(corner));
        }
        transform->apply(plane.data, plane.step, plane.data, plane.step);
    }
    cache.insert(key, planes);
    return planes;
}
