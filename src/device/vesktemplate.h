#pragma once

#include <opencv2/core.hpp>

#include <utility>
#include <vector>

class VeskMatcher;

// A template prepared for the search, once, when the template caches load: the figures
// cv::matchTemplate derives from a template on every call (its channel means and its norm), the
// figures the search bounds its correlation with (the template cut into small blocks, each with
// its mean and its spread), and the template's spectra for the capture sizes it was searched on.
//
// Shared read-only by every box thread; the spectra are kept in the shared spectra cache.
class VeskTemplate
{
public:
    explicit VeskTemplate(const cv::Mat &image);
    ~VeskTemplate();
    VeskTemplate(const VeskTemplate &) = delete;
    VeskTemplate &operator=(const VeskTemplate &) = delete;

    const cv::Mat &image() const { return m_image; }
    // Whether the bounded search applies: a 3-channel picture that is not one flat colour (a flat
    // template correlates as 1 everywhere; it is searched the plain way).
    bool bounded() const { return m_bounded; }

private:
    friend class VeskMatcher;

    // One block of the template: its place, the index of its size in m_sizes, and the factors of
    // the bound: the block's mean minus the template's mean per channel, and the block's spread
    // (the root of its centred sum of squares over all channels), rounded up.
    struct Block
    {
        int x = 0;
        int y = 0;
        int size = 0;
        float factor[4] = {0, 0, 0, 0};
    };

    // The template's spectra for one transform size: kind 0 the three channels, stacked, computed
    // as cv::matchTemplate computes them; kind 1 and 2 the first one or two projections, stacked.
    // Kept in the shared cache while the template lives, as long as they were used recently enough.
    cv::Mat spectra(int kind, int width, int height) const;

    cv::Mat m_image;
    bool m_bounded = false;
    int m_area = 0;
    // As cv::matchTemplate derives them: channel means, and the norm of the template around them.
    double m_mean[4] = {0, 0, 0, 0};
    double m_norm = 0;
    double m_invArea = 0;
    // Per channel: the sum and the root of the sum of squares of the pixel values.
    double m_l1[3] = {0, 0, 0};
    double m_l2[3] = {0, 0, 0};
    // The template around its means, projected on its two main colour directions (unit vectors
    // over blue, green, red): most of a template's spread lies along the first. residual[r] is
    // the norm of what the first r projections leave (residual[0] is the whole norm), rounded up.
    // A capture's correlation with the template is its correlation with the projections (its
    // pixels projected the same way) plus at most its window's spread times the residual.
    double m_direction[2][3] = {{0, 0, 0}, {0, 0, 0}};
    cv::Mat m_projection[2];
    double m_projectionL1[2] = {0, 0};
    double m_projectionL2[2] = {0, 0};
    double m_residual[3] = {0, 0, 0};
    // The most a window's level can add through what is left not being exactly centred.
    double m_residualLevel[3] = {0, 0, 0};
    std::vector<std::pair<int, int>> m_sizes; // block width and height
    std::vector<Block> m_blocks;
    // What rounding can add to a bound computed in single precision.
    double m_boundSlack = 0;
};
