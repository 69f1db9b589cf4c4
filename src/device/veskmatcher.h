#pragma once

#include "device/veskkeptimage.h"
#include "device/veskplace.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/hal.hpp>

#include <cstdint>
#include <vector>

class VeskTemplate;

// Finds where templates correlate with a capture above a threshold, giving exactly the places
// and values that cv::matchTemplate (normalised correlation coefficient) followed by a scan for
// values above the threshold gives, without computing most of the correlation map.
//
// A place is ruled out when an upper bound of its correlation, plus an allowance for what the
// single-precision transforms of cv::matchTemplate can add to a value, stays at or below the
// threshold. The bounds are exact; the allowance is a share of the classic error bound of those
// transforms, still tens of times the largest error they were measured to make. Three bounds,
// cheapest first:
// - a Cauchy-Schwarz bound per block of the template, from the capture's box sums (it rules out
//   most places of screens with flat areas, and costs a few operations per block);
// - a correlation computed through transforms of the whole capture, with its error bound: of the
//   template's projections on its main colour directions plus a Cauchy-Schwarz bound of the rest
//   (two or three transforms), or of all three channels (the capture's transforms shared by all
//   templates searched on it);
// - the exact correlation of the place.
// The places that remain get the value cv::matchTemplate gives, computed the way it computes it
// (the same transform sizes, blocks and operations, bit for bit) on the blocks of its map that
// hold them.
//
// A matcher belongs to one thread (each Vesk keeps one): setCapture computes the sums that the
// templates searched on that capture share, and all memory is kept from one capture to the next.
class VeskMatcher
{
public:
    // The capture the next searches look at, and how many templates will be searched on it. The
    // matcher refers to the image without copying it; it must stay as it is while it is searched.
    void setCapture(const cv::Mat &capture, int templates = 1);

    // The places (top-left corners) where the template correlates with the capture strictly
    // above the threshold, compared at the map's single precision, in no particular order. The
    // template must be of the capture's type and fit in it. May throw cv::Exception.
    void placesAbove(const VeskTemplate &templ, float threshold, std::vector<VeskPlace> &places);

    // What the search allows cv::matchTemplate's single-precision transforms to have moved its
    // correlation sum by at a place of the capture (the template must fit the capture).
    double transformAllowance(const VeskTemplate &templ, cv::Point place) const;

private:
    struct Geometry;
    // Sums over a rectangle of the capture, per channel and of the squares of all channels.
    struct Window
    {
        int64_t sum[3];
        int64_t squares;
    };
    // Box sums of the capture over one block size: per top-left corner, the three channels'
    // sums and the spread (the root of the centred sum of squares, rounded up). Rows are filled
    // when a bound first needs them.
    struct Boxes
    {
        int width = 0;
        int height = 0;
        int cols = 0;
        int rows = 0;
        float *planes[4] = {nullptr, nullptr, nullptr, nullptr};
        std::vector<char> filled;
        // Kept from one capture to the next: the sizes of one box's templates recur.
        VeskKeptImage store;
    };
    // A place the threshold is not ruled out for yet: how far below the threshold (times
    // cv::matchTemplate's denominator) a bound of its correlation sum must stay to rule it out,
    // by how much the last bound missed that, and the window's squared spread.
    struct Candidate
    {
        int x;
        int y;
        double room;
        double excess;
        double spread;
    };
    // The correlation computed through transforms of the whole capture: rank 0 for all three
    // channels, 1 or 2 for the projections. Off the exact sum by at most error + level +
    // residual times the root of the window's spread.
    struct Approximation
    {
        int rank = -1;
        double error = 0;
        double level = 0;
        double residual = 0;
    };

    void plainPlaces(const VeskTemplate &templ, float threshold, std::vector<VeskPlace> &places);
    Window window(int x, int y, int width, int height) const;
    // Adds the places of the rows (every step-th row, or the others) that the block bound, or the
    // approximation, cannot rule out.
    void rowPass(const VeskTemplate &templ, const Geometry &geometry, double factor, bool bounding, int step,
                 bool sampled);
    int boxesIndex(int width, int height);
    void fillBoxRow(Boxes &boxes, int y);
    void boundRow(const VeskTemplate &templ, Boxes *const *sizes, int y, int count);
    // Writes the places from .. to of a row that a single-precision test with generous margins
    // cannot rule out; their count.
    struct QuickTest;
    int quickRow(const QuickTest &quick, int y, int from, int to, const float *estimates, double error,
                 int *maybe) const;
    // cv::matchTemplate's squared spread of a window: 0 where it takes the window for flat.
    static double spread(const VeskTemplate &templ, const Window &w);
    // The error terms of the approximation of a rank, and the approximation itself (into
    // m_approximated and m_approximation).
    Approximation approximation(const VeskTemplate &templ, cv::Size transform, int rank) const;
    void approximate(const VeskTemplate &templ, cv::Size transform, int rank);
    static void accumulateProducts(const cv::Mat &a, const cv::Mat &b, int planes, cv::Mat &out);
    // Whether the approximation's error covers the threshold at most places of every step-th row.
    bool hopeless(const VeskTemplate &templ, const Geometry &geometry, double factor, const Approximation &a,
                  int step) const;
    // Keeps the candidates that the approximation, or the exact correlation, cannot rule out.
    void approximateFilter(const VeskTemplate &templ);
    void exactFilter(const VeskTemplate &templ, const Geometry &geometry);
    // The error bound of a correlation through single-precision transforms of n points, from the
    // norms of the two sides: 2 log2(n) + 4 units of rounding times |x|2 |t|1 + |x|1 |t|2.
    static double transformError(double points, double spread);
    // What the search allows cv::matchTemplate's transforms on one block of its map to add to a
    // correlation sum.
    double blockError(const VeskTemplate &templ, cv::Rect area, cv::Size transform) const;
    // cv::matchTemplate's correlation sums on one block of its map, computed as it computes them.
    void blockSums(const VeskTemplate &templ, const Geometry &geometry, int block);
    // A transform plan of OpenCV's, made once per size and kind.
    cv::Ptr<cv::hal::DFT2D> plan(cv::Size size, int flags, int rows);

    // cv::matchTemplate's denominator for a window: 0 where it takes the window for flat.
    static double denominator(const VeskTemplate &templ, const Window &w);
    // cv::matchTemplate's value from its correlation sum and the window.
    static float value(const VeskTemplate &templ, const Window &w, float sum);
    // The exact correlation sum of the template at a place.
    static int64_t correlation(const cv::Mat &capture, const cv::Mat &templ, int x, int y);

    cv::Mat m_capture;
    int m_templates = 1;
    bool m_summed = false;
    int m_cols = 0; // of the sums: the capture's width + 1
    std::vector<uint32_t> m_sums[3];
    // Wraps around: differences over any window of a template's size are exact.
    std::vector<uint32_t> m_squares;
    std::vector<Boxes> m_boxes;
    size_t m_boxesUsed = 0;
    // The capture's channels' spectra, shared by the templates searched on it.
    cv::Mat m_spectra;
    cv::Size m_spectraSize;
    Approximation m_approximation;
    // The correlation sums the approximation gives, over the whole capture.
    cv::Mat m_approximated;

    struct Plan
    {
        cv::Size size;
        int flags;
        int rows;
        cv::Ptr<cv::hal::DFT2D> plan;
    };
    std::vector<Plan> m_plans;

    // Working memory kept between searches, one store for each use: the whole capture's
    // transforms and a block's are of different sizes, and would otherwise re-create each other's
    // memory on every search.
    std::vector<float> m_bound;
    std::vector<int> m_maybe;
    std::vector<Candidate> m_candidates;
    std::vector<double> m_errors;
    std::vector<char> m_blockUsed;
    VeskKeptImage m_mapStore;
    VeskKeptImage m_spectraStore;
    VeskKeptImage m_approximatedStore;
    VeskKeptImage m_planesStore;
    VeskKeptImage m_channelStore;
    VeskKeptImage m_transformStore;
    VeskKeptImage m_sumsBlockStore;
    cv::Mat m_planes;
    cv::Mat m_channel;
    // One block's transform, and cv::matchTemplate's correlation sums on it.
    cv::Mat m_transform;
    cv::Mat m_sumsBlock;
};
