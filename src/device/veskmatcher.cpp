#include "device/veskmatcher.h"

#include "device/vesktemplate.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How cv::matchTemplate cuts its correlation map into blocks, each computed by one pair of
// transforms of one size.
struct VeskMatcher::Geometry
{
    Geometry(cv::Size map, cv::Size templ) : map(map)
    {
        // cv::matchTemplate's own choice, step by step.
        const double blockScale = 4.5;
        const int minBlockSize = 256;
        block.width =
            std::min(std::max(cvRound(templ.width * blockScale), minBlockSize - templ.width + 1), map.width);
        block.height = std::min(std::max(cvRound(templ.height * blockScale), minBlockSize - templ.height + 1),
                                map.height);
        transform.width = std::max(cv::getOptimalDFTSize(block.width + templ.width - 1), 2);
        transform.height = cv::getOptimalDFTSize(block.height + templ.height - 1);
        block.width = std::min(transform.width - templ.width + 1, map.width);
        block.height = std::min(transform.height - templ.height + 1, map.height);
        columns = (map.width + block.width - 1) / block.width;
        rows = (map.height + block.height - 1) / block.height;
    }

    int count() const { return columns * rows; }
    // The places of a block of the map.
    cv::Rect places(int index) const
    {
        const int x = (index % columns) * block.width, y = (index / columns) * block.height;
        return cv::Rect(x, y, std::min(block.width, map.width - x), std::min(block.height, map.height - y));
    }
    int blockOf(int x, int y) const { return (y / block.height) * columns + x / block.width; }

    cv::Size map;
    cv::Size block;
    cv::Size transform;
    int columns = 0;
    int rows = 0;
};

namespace {
// Rough costs, in nanoseconds, of the ways to rule places out (measured on the program's usual
// sizes): a transform point times the logarithm of the transform's size; a block of the bound at
// one place; a multiply-add of the exact correlation. They decide whether the places are cheaper
// to rule out by the bound, by the approximation, one by one, or by the blocks of the map that
// hold them.
constexpr double kTransformCost = 0.45;
constexpr double kBoundCost = 0.9;
constexpr double kDirectCost = 0.06;
// Relative margin against the rounding of a double product or quotient in a comparison.
constexpr double kCompareMargin = 1e-12;
// The block bound is tried on rows kSampleStep block heights (at least a template's height)
// apart first; where it leaves more than one place in kWorthBounding there, the other rows go
// without it.
constexpr int kSampleStep = 2;
constexpr size_t kWorthBounding = 4;
// A projection is used when what it leaves of the template is this much below the threshold:
// the projected correlation of a window that does not look like the template is seldom above
// it.
constexpr double kProjectionMargin = 0.3;
// cv::matchTemplate's transforms err far less than the classic bound says: over every template
// of the resources on every screen of the game and on noise (27 million places), by at most
// 1/3000 of it. The bound taken for them is this share of it; the classic bound itself would
// leave every place of a textured screen in doubt, and the search no cheaper than theirs.
constexpr double kBlockErrorShare = 64;
// Transform plans kept per matcher.
constexpr size_t kPlansKept = 64;
const double kUnit = std::ldexp(1.0, -24);

double points(cv::Size size)
{
    return double(size.width) * size.height;
}

double transformCost(cv::Size size)
{
    return points(size) * std::log2(points(size)) * kTransformCost;
}

#if defined(__SSE2__)
// The low 32 bits of the lanes' products (SSE2 multiplies only two lanes at a time).
__m128i multiplyLow(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
#endif
} // namespace

void VeskMatcher::setCapture(const cv::Mat &capture, int templates)
{
    m_capture = capture;
    m_templates = templates;
    m_boxesUsed = 0;
    m_spectraSize = cv::Size();
    m_summed = false;
    if (capture.empty() || capture.type() != CV_8UC3)
        return;
    const int width = capture.cols, height = capture.rows;
    m_cols = width + 1;
    const size_t size = size_t(m_cols) * size_t(height + 1);
    for (std::vector<uint32_t> &sums : m_sums) {
        sums.resize(size);
        std::fill_n(sums.begin(), m_cols, 0u);
    }
    m_squares.resize(size);
    std::fill_n(m_squares.begin(), m_cols, 0u);
    for (int y = 0; y < height; ++y) {
        const uchar *pixel = capture.ptr(y);
        const size_t above = size_t(y) * m_cols, here = above + m_cols;
        uint32_t s0 = 0, s1 = 0, s2 = 0, q = 0;
        m_sums[0][here] = m_sums[1][here] = m_sums[2][here] = m_squares[here] = 0;
        for (int x = 1; x <= width; ++x, pixel += 3) {
            s0 += pixel[0];
            s1 += pixel[1];
            s2 += pixel[2];
            q +=
                uint32_t(pixel[0]) * pixel[0] + uint32_t(pixel[1]) * pixel[1] + uint32_t(pixel[2]) * pixel[2];
            m_sums[0][here + x] = m_sums[0][above + x] + s0;
            m_sums[1][here + x] = m_sums[1][above + x] + s1;
            m_sums[2][here + x] = m_sums[2][above + x] + s2;
            m_squares[here + x] = m_squares[above + x] + q;
        }
    }
    m_summed = true;
}

VeskMatcher::Window VeskMatcher::window(int x, int y, int width, int height) const
{
    const size_t a = size_t(y) * m_cols + x, b = a + width, c = a + size_t(height) * m_cols, d = c + width;
    Window w;
    for (int k = 0; k < 3; ++k)
        w.sum[k] = int64_t(uint32_t(m_sums[k][d] - m_sums[k][b] - m_sums[k][c] + m_sums[k][a]));
    w.squares = int64_t(uint32_t(m_squares[d] - m_squares[b] - m_squares[c] + m_squares[a]));
    return w;
}

double VeskMatcher::denominator(const VeskTemplate &templ, const Window &w)
{
    const double diff2 = spread(templ, w);
    return diff2 == 0 ? 0 : std::sqrt(diff2) * templ.m_norm;
}

float VeskMatcher::value(const VeskTemplate &templ, const Window &w, float sum)
{
    double num = sum;
    for (int k = 0; k < 3; ++k)
        num -= double(w.sum[k]) * templ.m_mean[k];
    const double t = denominator(templ, w);
    if (std::fabs(num) < t)
        num /= t;
    else if (std::fabs(num) < t * 1.125)
        num = num > 0 ? 1 : -1;
    else
        num = 0;
    return float(num);
}

int64_t VeskMatcher::correlation(const cv::Mat &capture, const cv::Mat &templ, int x, int y)
{
    const int length = templ.cols * 3;
    int64_t total = 0;
    for (int r = 0; r < templ.rows; ++r) {
        const uchar *a = capture.ptr(y + r) + 3 * x;
        const uchar *b = templ.ptr(r);
        // One row's products of two bytes stay far below 2^31 per lane.
        int32_t row = 0;
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i sums = zero;
        for (; i + 16 <= length; i += 16) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
            sums =
                _mm_add_epi32(sums, _mm_madd_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero)));
            sums =
                _mm_add_epi32(sums, _mm_madd_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero)));
        }
        int32_t lanes[4];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), sums);
        total += int64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
        for (; i < length; ++i)
            row += int32_t(a[i]) * b[i];
        total += row;
    }
    return total;
}

int VeskMatcher::boxesIndex(int width, int height)
{
    for (size_t i = 0; i < m_boxesUsed; ++i)
        if (m_boxes[i].width == width && m_boxes[i].height == height)
            return int(i);
    if (m_boxesUsed == m_boxes.size())
        m_boxes.emplace_back();
    Boxes &boxes = m_boxes[m_boxesUsed];
    boxes.width = width;
    boxes.height = height;
    boxes.cols = m_capture.cols - width + 1;
    boxes.rows = m_capture.rows - height + 1;
    // Rows are filled before they are read: the planes need no clearing.
    cv::Mat planes = boxes.store.take(4 * boxes.rows, boxes.cols, CV_32F);
    for (int k = 0; k < 4; ++k)
        boxes.planes[k] = planes.ptr<float>(k * boxes.rows);
    boxes.filled.assign(size_t(boxes.rows), 0);
    return int(m_boxesUsed++);
}

void VeskMatcher::fillBoxRow(Boxes &boxes, int y)
{
    boxes.filled[size_t(y)] = 1;
    const int width = boxes.width;
    // Blocks have at most 6 x 6 pixels: n times a block's sum of squares, and the squares of its
    // sums, stay below 2^31.
    const int32_t n = width * boxes.height;
    // The spread rounded up: its three single-precision roundings are covered four times over.
    const float scale = float(1.0 / std::sqrt(double(n)) * (1.0 + std::ldexp(1.0, -20)));
    const size_t a = size_t(y) * m_cols, c = a + size_t(boxes.height) * m_cols;
    const size_t at = size_t(y) * boxes.cols;
    float *out[4] = {boxes.planes[0] + at, boxes.planes[1] + at, boxes.planes[2] + at, boxes.planes[3] + at};
    const uint32_t *top[4] = {m_sums[0].data() + a, m_sums[1].data() + a, m_sums[2].data() + a,
                              m_squares.data() + a};
    const uint32_t *bottom[4] = {m_sums[0].data() + c, m_sums[1].data() + c, m_sums[2].data() + c,
                                 m_squares.data() + c};
    int x = 0;
#if defined(__SSE2__)
    const __m128i vn = _mm_set1_epi32(n);
    const __m128 vscale = _mm_set1_ps(scale);
    const auto load = [](const uint32_t *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    };
    for (; x + 4 <= boxes.cols; x += 4) {
        __m128i v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_add_epi32(_mm_sub_epi32(load(bottom[k] + x + width), load(bottom[k] + x)),
                                 _mm_sub_epi32(load(top[k] + x), load(top[k] + x + width)));
        __m128i centred = multiplyLow(vn, v[3]);
        for (int k = 0; k < 3; ++k) {
            _mm_storeu_ps(out[k] + x, _mm_cvtepi32_ps(v[k]));
            centred = _mm_sub_epi32(centred, multiplyLow(v[k], v[k]));
        }
        _mm_storeu_ps(out[3] + x, _mm_mul_ps(_mm_sqrt_ps(_mm_cvtepi32_ps(centred)), vscale));
    }
#endif
    for (; x < boxes.cols; ++x) {
        int32_t v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = int32_t(bottom[k][x + width] - bottom[k][x] - top[k][x + width] + top[k][x]);
        int32_t centred = n * v[3];
        for (int k = 0; k < 3; ++k) {
            out[k][x] = float(v[k]);
            centred -= v[k] * v[k];
        }
        out[3][x] = std::sqrt(float(centred)) * scale;
    }
}

void VeskMatcher::boundRow(const VeskTemplate &templ, Boxes *const *sizes, int y, int count)
{
    for (const VeskTemplate::Block &block : templ.m_blocks) {
        Boxes &boxes = *sizes[block.size];
        if (!boxes.filled[size_t(y + block.y)])
            fillBoxRow(boxes, y + block.y);
    }
    float *bound = m_bound.data();
    const VeskTemplate::Block *blocks = templ.m_blocks.data();
    const size_t blockCount = templ.m_blocks.size();
    int x = 0;
#if defined(__SSE2__)
    // Eight places at a time, every block added in registers.
    for (; x + 8 <= count; x += 8) {
        __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
        for (size_t j = 0; j < blockCount; ++j) {
            const VeskTemplate::Block &block = blocks[j];
            const Boxes &boxes = *sizes[block.size];
            const size_t at = size_t(y + block.y) * boxes.cols + block.x + x;
            for (int k = 0; k < 4; ++k) {
                const float *p = boxes.planes[k] + at;
                const __m128 f = _mm_set1_ps(block.factor[k]);
                low = _mm_add_ps(low, _mm_mul_ps(f, _mm_loadu_ps(p)));
                high = _mm_add_ps(high, _mm_mul_ps(f, _mm_loadu_ps(p + 4)));
            }
        }
        _mm_storeu_ps(bound + x, low);
        _mm_storeu_ps(bound + x + 4, high);
    }
#endif
    for (; x < count; ++x) {
        float sum = 0;
        for (size_t j = 0; j < blockCount; ++j) {
            const VeskTemplate::Block &block = blocks[j];
            const Boxes &boxes = *sizes[block.size];
            const size_t at = size_t(y + block.y) * boxes.cols + block.x + x;
            for (int k = 0; k < 4; ++k)
                sum += block.factor[k] * boxes.planes[k][at];
        }
        bound[x] = sum;
    }
}

// The single-precision pre-test of rowPass: its template figures, in single precision.
struct VeskMatcher::QuickTest
{
    QuickTest(const VeskTemplate &templ, bool withMeans, double reachFactor)
        : width(templ.m_image.cols), height(templ.m_image.rows), withMeans(withMeans),
          canRule(reachFactor > 0), invArea(float(templ.m_invArea)),
          reachFactor2(float(reachFactor * reachFactor * (1 - 1e-4)))
    {
        for (int c = 0; c < 3; ++c)
            mean[c] = float(templ.m_mean[c]);
        // Window sums exact in single precision, sums of squares within a signed 32-bit lane.
        const double area = double(width) * height;
        usable = area * 255 < double(1 << 24) && area * 3 * 255 * 255 < 2147483648.0;
    }

    int width;
    int height;
    bool withMeans;
    bool canRule;
    bool usable = true;
    float invArea;
    float reachFactor2;
    float mean[3] = {0, 0, 0};
};

int VeskMatcher::quickRow(const QuickTest &quick, int y, int from, int to, const float *estimates,
                          double error, int *maybe) const
{
    int count = 0;
    if (!quick.usable) {
        for (int x = from; x < to; ++x)
            maybe[count++] = x;
        return count;
    }
    const size_t a = size_t(y) * m_cols, c = a + size_t(quick.height) * m_cols;
    const int w = quick.width;
    const uint32_t *top[4] = {m_sums[0].data() + a, m_sums[1].data() + a, m_sums[2].data() + a,
                              m_squares.data() + a};
    const uint32_t *bottom[4] = {m_sums[0].data() + c, m_sums[1].data() + c, m_sums[2].data() + c,
                                 m_squares.data() + c};
    // Margins: the window's squared spread in single precision is off by at most 9 units of
    // rounding of its sum of squares (16 taken); the estimate and its slack by a few units of
    // their size (1e-5 taken); the comparison of squares by a few units (1e-4 taken above).
    const float errorF = float(error * (1 + 1e-6));
    const float spreadMargin = 16.0f * float(kUnit);
    const float flatShare = 10 * FLT_EPSILON * float(1 - 1e-5);
    const auto test = [&](float s0, float s1, float s2, float q, float estimate) {
        const float meanSquares = (s0 * s0 + s1 * s1 + s2 * s2) * quick.invArea;
        const float d = q - meanSquares, margin = q * spreadMargin + 1e-3f;
        // cv::matchTemplate takes the window for flat: its value is 0.
        if (d + margin <= std::min(0.5f, flatShare * q))
            return false;
        float size = std::fabs(estimate);
        if (quick.withMeans) {
            estimate -= s0 * quick.mean[0] + s1 * quick.mean[1] + s2 * quick.mean[2];
            size +=
                s0 * std::fabs(quick.mean[0]) + s1 * std::fabs(quick.mean[1]) + s2 * std::fabs(quick.mean[2]);
        }
        const float reach = estimate + errorF + 1e-5f * size, low = d - margin;
        return !(quick.canRule && (reach < 0 || (low > 0 && reach * reach < quick.reachFactor2 * low)));
    };
    int x = from;
#if defined(__SSE2__)
    const auto load = [](const uint32_t *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    };
    const __m128 invArea = _mm_set1_ps(quick.invArea), margin = _mm_set1_ps(spreadMargin),
                 flatShare4 = _mm_set1_ps(flatShare), half = _mm_set1_ps(0.5f), tiny = _mm_set1_ps(1e-3f),
                 error4 = _mm_set1_ps(errorF), relative = _mm_set1_ps(1e-5f), zero = _mm_setzero_ps(),
                 reachFactor2 = _mm_set1_ps(quick.reachFactor2),
                 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 rule = quick.canRule ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : zero;
    __m128 mean[3], meanAbs[3];
    for (int k = 0; k < 3; ++k) {
        mean[k] = _mm_set1_ps(quick.withMeans ? quick.mean[k] : 0.0f);
        meanAbs[k] = _mm_and_ps(mean[k], absMask);
    }
    for (; x + 4 <= to; x += 4) {
        __m128 v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_cvtepi32_ps(_mm_add_epi32(_mm_sub_epi32(load(bottom[k] + x + w), load(bottom[k] + x)),
                                                 _mm_sub_epi32(load(top[k] + x), load(top[k] + x + w))));
        const __m128 meanSquares = _mm_mul_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(v[0], v[0]), _mm_mul_ps(v[1], v[1])), _mm_mul_ps(v[2], v[2])),
            invArea);
        const __m128 d = _mm_sub_ps(v[3], meanSquares);
        const __m128 m = _mm_add_ps(_mm_mul_ps(v[3], margin), tiny);
        const __m128 flat = _mm_cmple_ps(_mm_add_ps(d, m), _mm_min_ps(half, _mm_mul_ps(flatShare4, v[3])));
        const __m128 raw = _mm_loadu_ps(estimates + x);
        __m128 estimate = raw, size = _mm_and_ps(raw, absMask);
        for (int k = 0; k < 3; ++k) {
            estimate = _mm_sub_ps(estimate, _mm_mul_ps(v[k], mean[k]));
            size = _mm_add_ps(size, _mm_mul_ps(v[k], meanAbs[k]));
        }
        const __m128 reach = _mm_add_ps(_mm_add_ps(estimate, error4), _mm_mul_ps(relative, size));
        const __m128 low = _mm_sub_ps(d, m);
        const __m128 below =
            _mm_or_ps(_mm_cmplt_ps(reach, zero),
                      _mm_and_ps(_mm_cmpgt_ps(low, zero),
                                 _mm_cmplt_ps(_mm_mul_ps(reach, reach), _mm_mul_ps(reachFactor2, low))));
        int keep = ~_mm_movemask_ps(_mm_or_ps(flat, _mm_and_ps(rule, below))) & 15;
        while (keep) {
            const int lane = __builtin_ctz(unsigned(keep));
            maybe[count++] = x + lane;
            keep &= keep - 1;
        }
    }
#endif
    for (; x < to; ++x) {
        float v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = float(int32_t(bottom[k][x + w] - bottom[k][x] - top[k][x + w] + top[k][x]));
        if (test(v[0], v[1], v[2], v[3], estimates[x]))
            maybe[count++] = x;
    }
    return count;
}

double VeskMatcher::spread(const VeskTemplate &templ, const Window &w)
{
    // cv::matchTemplate's arithmetic on the same (exact, integral) sums: the same doubles.
    double wndMean2 = 0;
    for (const int64_t sum : w.sum) {
        const double t = double(sum);
        wndMean2 += t * t;
    }
    wndMean2 *= templ.m_invArea;
    const double wndSum2 = double(w.squares);
    const double diff2 = std::max(wndSum2 - wndMean2, 0.);
    return diff2 <= std::min(0.5, 10 * FLT_EPSILON * wndSum2) ? 0 : diff2;
}

void VeskMatcher::rowPass(const VeskTemplate &templ, const Geometry &geometry, double factor, bool bounding,
                          int step, bool sampled)
{
    const cv::Mat &image = templ.m_image;
    const int cols = geometry.map.width, rows = geometry.map.height;
    Boxes *sizes[4] = {nullptr, nullptr, nullptr, nullptr};
    if (bounding) {
        int sizeIndex[4] = {0, 0, 0, 0};
        for (size_t s = 0; s < templ.m_sizes.size(); ++s)
            sizeIndex[s] = boxesIndex(templ.m_sizes[s].first, templ.m_sizes[s].second);
        for (size_t s = 0; s < templ.m_sizes.size(); ++s)
            sizes[s] = &m_boxes[size_t(sizeIndex[s])];
    }
    m_bound.resize(size_t(cols));
    m_maybe.resize(size_t(cols));
    // An estimate of a correlation sum rules a place out when estimate + slack (+ what
    // cv::matchTemplate's transforms may add) stays below reachFactor times the root of the
    // window's spread: the threshold's share less what the estimate leaves out per unit of spread.
    const Approximation &a = m_approximation;
    const double slack = bounding ? templ.m_boundSlack : a.error + a.level;
    const double reachFactor = factor * templ.m_norm - (bounding ? 0 : a.residual);
    const bool withMeans = !bounding && a.rank == 0;
    const QuickTest quick(templ, withMeans, reachFactor);
    for (int y = 0; y < rows; ++y) {
        if ((y % step == 0) != sampled)
            continue;
        if (bounding)
            boundRow(templ, sizes, y, cols);
        const float *estimates = bounding ? m_bound.data() : m_approximated.ptr<float>(y);
        const int blockRow = (y / geometry.block.height) * geometry.columns;
        // The places a single-precision test with generous margins cannot rule out, then the
        // exact test on those.
        int maybe = 0;
        for (int column = 0; column < geometry.columns; ++column) {
            const int from = column * geometry.block.width, to = std::min(from + geometry.block.width, cols);
            const double error = m_errors[size_t(blockRow + column)] + slack;
            maybe += quickRow(quick, y, from, to, estimates, error, m_maybe.data() + maybe);
        }
        for (int i = 0; i < maybe; ++i) {
            const int x = m_maybe[size_t(i)];
            const Window w = window(x, y, image.cols, image.rows);
            const double windowSpread = spread(templ, w);
            // A window cv::matchTemplate takes for flat has the value 0.
            if (windowSpread == 0)
                continue;
            double estimate = estimates[x];
            if (withMeans) {
                for (int k = 0; k < 3; ++k)
                    estimate -= double(w.sum[k]) * templ.m_mean[k];
            }
            const double error = m_errors[size_t(blockRow + x / geometry.block.width)];
            const double reach = estimate + slack + error;
            if (reachFactor > 0 && (reach < 0 || reach * reach < reachFactor * reachFactor * windowSpread))
                continue;
            const double root = std::sqrt(windowSpread);
            const double room = factor * (root * templ.m_norm) - error;
            const double bound = estimate + slack + (bounding ? 0 : a.residual * root);
            m_candidates.push_back({x, y, room, bound - room, windowSpread});
        }
    }
}

cv::Ptr<cv::hal::DFT2D> VeskMatcher::plan(cv::Size size, int flags, int rows)
{
    for (const Plan &kept : m_plans)
        if (kept.size == size && kept.flags == flags && kept.rows == rows)
            return kept.plan;
    // The sizes of one box's searches come from a few tables; the oldest plan goes should they not.
    if (m_plans.size() == kPlansKept)
        m_plans.erase(m_plans.begin());
    m_plans.push_back(
        {size, flags, rows, cv::hal::DFT2D::create(size.width, size.height, CV_32F, 1, 1, flags, rows)});
    return m_plans.back().plan;
}

VeskMatcher::Approximation VeskMatcher::approximation(const VeskTemplate &templ, cv::Size transform,
                                                      int rank) const
{
    // The norms of the two sides: |x|2 |t|1 + |x|1 |t|2 summed over the channels, or over the
    // projections (a projected capture has |y|1 <= sum of |d_c| |x_c|1 and |y|2 <= |d| |x|2).
    const Window whole = window(0, 0, m_capture.cols, m_capture.rows);
    double spread = 0;
    if (rank == 0) {
        double l1Squares = 0;
        for (int c = 0; c < 3; ++c) {
            l1Squares += templ.m_l1[c] * templ.m_l1[c];
            spread += double(whole.sum[c]) * templ.m_l2[c];
        }
        spread += std::sqrt(double(whole.squares)) * std::sqrt(l1Squares);
    } else {
        for (int k = 0; k < rank; ++k) {
            const double *d = templ.m_direction[k];
            const double l1 = std::fabs(d[0]) * double(whole.sum[0]) +
                              std::fabs(d[1]) * double(whole.sum[1]) + std::fabs(d[2]) * double(whole.sum[2]);
            const double l2 =
                std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * std::sqrt(double(whole.squares));
            spread += (l2 * templ.m_projectionL1[k] + l1 * templ.m_projectionL2[k]) * (1 + 1e-6);
        }
    }
    Approximation a;
    a.rank = rank;
    a.error = transformError(points(transform), spread) +
              4.0 * kUnit * 255.0 * (templ.m_l1[0] + templ.m_l1[1] + templ.m_l1[2]);
    a.level = rank == 0 ? 0 : templ.m_residualLevel[rank];
    a.residual = rank == 0 ? 0 : templ.m_residual[rank];
    return a;
}

void VeskMatcher::approximate(const VeskTemplate &templ, cv::Size transform, int rank)
{
    const cv::Mat &image = templ.m_image;
    const int planes = rank == 0 ? 3 : rank;
    const int mapRows = m_capture.rows - image.rows + 1;
    const cv::Ptr<cv::hal::DFT2D> forward = plan(transform, CV_HAL_DFT_IS_INPLACE, m_capture.rows);
    const cv::Rect captureArea(0, 0, m_capture.cols, m_capture.rows);
    cv::Mat *source = &m_spectra;
    if (rank == 0) {
        if (m_spectraSize != transform) {
            m_spectra = m_spectraStore.take(transform.height * 3, transform.width, CV_32F);
            m_channel = m_channelStore.take(m_capture.rows, m_capture.cols, CV_8UC1);
            for (int c = 0; c < 3; ++c) {
                cv::Mat plane(m_spectra,
                              cv::Rect(0, c * transform.height, transform.width, transform.height));
                plane = cv::Scalar::all(0);
                cv::extractChannel(m_capture, m_channel, c);
                m_channel.convertTo(plane(captureArea), CV_32F);
                forward->apply(plane.data, plane.step, plane.data, plane.step);
            }
            m_spectraSize = transform;
        }
    } else {
        // The capture's pixels projected on the template's colour directions, through tables of
        // each channel's share. The rounding of the directions and of the projected pixels is
        // within the error bound's slack.
        m_planes = m_planesStore.take(transform.height * rank, transform.width, CV_32F);
        float shares[2][3][256];
        for (int k = 0; k < rank; ++k)
            for (int c = 0; c < 3; ++c)
                for (int v = 0; v < 256; ++v)
                    shares[k][c][v] = float(templ.m_direction[k][c]) * float(v);
        for (int k = 0; k < rank; ++k) {
            const float(*share)[256] = shares[k];
            for (int y = 0; y < transform.height; ++y) {
                float *out = m_planes.ptr<float>(k * transform.height + y);
                int x = 0;
                if (y < m_capture.rows) {
                    const uchar *pixel = m_capture.ptr(y);
                    for (; x < m_capture.cols; ++x, pixel += 3)
                        out[x] = share[0][pixel[0]] + share[1][pixel[1]] + share[2][pixel[2]];
                }
                std::fill(out + x, out + transform.width, 0.0f);
            }
            cv::Mat plane(m_planes, cv::Rect(0, k * transform.height, transform.width, transform.height));
            forward->apply(plane.data, plane.step, plane.data, plane.step);
        }
        source = &m_planes;
    }
    m_approximated = m_approximatedStore.take(transform.height, transform.width, CV_32F);
    accumulateProducts(*source, templ.spectra(rank, transform.width, transform.height), planes,
                       m_approximated);
    plan(transform, CV_HAL_DFT_IS_INPLACE | CV_HAL_DFT_INVERSE | CV_HAL_DFT_SCALE, mapRows)
        ->apply(m_approximated.data, m_approximated.step, m_approximated.data, m_approximated.step);
    m_approximation = approximation(templ, transform, rank);
}

void VeskMatcher::accumulateProducts(const cv::Mat &a, const cv::Mat &b, int planes, cv::Mat &out)
{
    // The sum over the planes of a times the conjugate of b, the spectra packed as the real
    // transform packs them: complex pairs in the inner columns, and the first column (and the
    // last, for an even width) a real transform of its own, packed down the rows.
    const int rows = out.rows, cols = out.cols;
    const int lastImaginary = cols % 2 == 0 ? cols - 2 : cols - 1;
    for (int r = 0; r < rows; ++r) {
        float *o = out.ptr<float>(r);
        const float *pa[3], *pb[3];
        for (int c = 0; c < planes; ++c) {
            pa[c] = a.ptr<float>(c * rows + r);
            pb[c] = b.ptr<float>(c * rows + r);
        }
        int j = 1;
#if defined(__SSE2__)
        // Two complex pairs at a time: (ar br + ai bi, ai br - ar bi).
        for (; j + 3 <= lastImaginary; j += 4) {
            __m128 sum = _mm_setzero_ps();
            for (int c = 0; c < planes; ++c) {
                const __m128 va = _mm_loadu_ps(pa[c] + j), vb = _mm_loadu_ps(pb[c] + j);
                const __m128 real = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(2, 2, 0, 0));
                const __m128 imag = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 3, 1, 1));
                const __m128 swapped = _mm_shuffle_ps(va, va, _MM_SHUFFLE(2, 3, 0, 1));
                const __m128 signs = _mm_set_ps(-1.0f, 1.0f, -1.0f, 1.0f);
                sum = _mm_add_ps(
                    sum, _mm_add_ps(_mm_mul_ps(va, real), _mm_mul_ps(_mm_mul_ps(swapped, imag), signs)));
            }
            _mm_storeu_ps(o + j, sum);
        }
#endif
        for (; j + 1 <= lastImaginary; j += 2) {
            float re = 0, im = 0;
            for (int c = 0; c < planes; ++c) {
                re += pa[c][j] * pb[c][j] + pa[c][j + 1] * pb[c][j + 1];
                im += pa[c][j + 1] * pb[c][j] - pa[c][j] * pb[c][j + 1];
            }
            o[j] = re;
            o[j + 1] = im;
        }
    }
    for (const int column : {0, cols % 2 == 0 ? cols - 1 : -1}) {
        if (column < 0)
            continue;
        const auto at = [&](const cv::Mat &m, int c, int r) {
            return m.at<float>(c * rows + r, column);
        };
        float first = 0;
        for (int c = 0; c < planes; ++c)
            first += at(a, c, 0) * at(b, c, 0);
        out.at<float>(0, column) = first;
        for (int r = 1; r + 1 < rows; r += 2) {
            float re = 0, im = 0;
            for (int c = 0; c < planes; ++c) {
                re += at(a, c, r) * at(b, c, r) + at(a, c, r + 1) * at(b, c, r + 1);
                im += at(a, c, r + 1) * at(b, c, r) - at(a, c, r) * at(b, c, r + 1);
            }
            out.at<float>(r, column) = re;
            out.at<float>(r + 1, column) = im;
        }
        if (rows % 2 == 0) {
            float last = 0;
            for (int c = 0; c < planes; ++c)
                last += at(a, c, rows - 1) * at(b, c, rows - 1);
            out.at<float>(rows - 1, column) = last;
        }
    }
}

bool VeskMatcher::hopeless(const VeskTemplate &templ, const Geometry &geometry, double factor,
                           const Approximation &a, int step) const
{
    const cv::Mat &image = templ.m_image;
    size_t counted = 0, beyond = 0;
    for (int y = 0; y < geometry.map.height; y += step) {
        const int blockRow = (y / geometry.block.height) * geometry.columns;
        for (int x = 0; x < geometry.map.width; ++x) {
            const double windowSpread = spread(templ, window(x, y, image.cols, image.rows));
            if (windowSpread == 0)
                continue;
            const double root = std::sqrt(windowSpread);
            const double room =
                factor * (root * templ.m_norm) - m_errors[size_t(blockRow + x / geometry.block.width)];
            ++counted;
            beyond += room < a.error + a.level + a.residual * root ? 1 : 0;
        }
    }
    return beyond * 2 > counted;
}

void VeskMatcher::approximateFilter(const VeskTemplate &templ)
{
    const cv::Mat &image = templ.m_image;
    const Approximation &a = m_approximation;
    size_t kept = 0;
    for (const Candidate &candidate : m_candidates) {
        double estimate = m_approximated.at<float>(candidate.y, candidate.x);
        if (a.rank == 0) {
            const Window w = window(candidate.x, candidate.y, image.cols, image.rows);
            for (int k = 0; k < 3; ++k)
                estimate -= double(w.sum[k]) * templ.m_mean[k];
        }
        const double reach = estimate + a.error + a.level + a.residual * std::sqrt(candidate.spread);
        if (reach < candidate.room)
            continue;
        m_candidates[kept] = candidate;
        m_candidates[kept++].excess = reach - candidate.room;
    }
    m_candidates.resize(kept);
}

void VeskMatcher::exactFilter(const VeskTemplate &templ, const Geometry &geometry)
{
    // The likeliest places first: once one surely passes, whatever cv::matchTemplate's transforms
    // add, its block of the map is computed anyway, and the others there need no check.
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.excess > b.excess; });
    m_blockUsed.assign(size_t(geometry.count()), 0);
    const cv::Mat &image = templ.m_image;
    size_t kept = 0;
    for (const Candidate &candidate : m_candidates) {
        const int block = geometry.blockOf(candidate.x, candidate.y);
        if (!m_blockUsed[size_t(block)]) {
            const Window w = window(candidate.x, candidate.y, image.cols, image.rows);
            double num = double(correlation(m_capture, image, candidate.x, candidate.y));
            for (int k = 0; k < 3; ++k)
                num -= double(w.sum[k]) * templ.m_mean[k];
            if (num < candidate.room)
                continue;
            if (num > candidate.room + 2 * m_errors[size_t(block)])
                m_blockUsed[size_t(block)] = 1;
        }
        m_candidates[kept++] = candidate;
    }
    m_candidates.resize(kept);
}

double VeskMatcher::transformError(double points, double spread)
{
    // For transforms of n points in single precision, the classic bound of the error of a
    // correlation computed through them is about log2(n) units of rounding times
    // |x|2 |t|1 + |x|1 |t|2 (x and t the two sides); measured errors stay below a hundredth of
    // it. Twice that, and a little more for the rounding of the pictures put in.
    return (2.0 * std::log2(points) + 4.0) * kUnit * spread;
}

double VeskMatcher::blockError(const VeskTemplate &templ, cv::Rect area, cv::Size transform) const
{
    const Window w = window(area.x, area.y, area.width, area.height);
    double l1Squares = 0, spread = 0;
    for (int c = 0; c < 3; ++c) {
        l1Squares += templ.m_l1[c] * templ.m_l1[c];
        spread += double(w.sum[c]) * templ.m_l2[c];
    }
    spread += std::sqrt(double(w.squares)) * std::sqrt(l1Squares);
    // Plus the rounding of a sum to single precision, and of the doubles after it.
    return (transformError(points(transform), spread) +
            4.0 * kUnit * 255.0 * (templ.m_l1[0] + templ.m_l1[1] + templ.m_l1[2])) /
           kBlockErrorShare;
}

double VeskMatcher::transformAllowance(const VeskTemplate &templ, cv::Point place) const
{
    const cv::Mat &image = templ.m_image;
    const Geometry geometry(cv::Size(m_capture.cols - image.cols + 1, m_capture.rows - image.rows + 1),
                            image.size());
    const cv::Rect block = geometry.places(geometry.blockOf(place.x, place.y));
    return blockError(templ,
                      cv::Rect(block.x, block.y, block.width + image.cols - 1, block.height + image.rows - 1),
                      geometry.transform);
}

void VeskMatcher::blockSums(const VeskTemplate &templ, const Geometry &geometry, int block)
{
    // crossCorr of cv::matchTemplate for one block: each channel's block of the capture,
    // transformed (only the rows it fills taken as non-zero), multiplied by the conjugate of the
    // template's spectrum, transformed back and scaled, the channels added in order.
    const cv::Mat &image = templ.m_image;
    const cv::Rect places = geometry.places(block);
    const cv::Size filled(places.width + image.cols - 1, places.height + image.rows - 1);
    const cv::Mat source = m_capture(cv::Rect(places.tl(), filled));
    const cv::Mat spectra = templ.spectra(0, geometry.transform.width, geometry.transform.height);
    const bool whole = places.height == geometry.block.height;
    cv::Ptr<cv::hal::DFT2D> forward, inverse;
    if (whole) {
        forward = plan(geometry.transform, CV_HAL_DFT_IS_INPLACE, geometry.block.height + image.rows - 1);
        inverse = plan(geometry.transform, CV_HAL_DFT_IS_INPLACE | CV_HAL_DFT_INVERSE | CV_HAL_DFT_SCALE,
                       geometry.block.height);
    }
    m_transform = m_transformStore.take(geometry.transform.height, geometry.transform.width, CV_32F);
    m_sumsBlock = m_sumsBlockStore.take(places.height, places.width, CV_32F);
    m_channel = m_channelStore.take(filled.height, filled.width, CV_8UC1);
    for (int c = 0; c < 3; ++c) {
        m_transform = cv::Scalar::all(0);
        cv::extractChannel(source, m_channel, c);
        m_channel.convertTo(m_transform(cv::Rect(cv::Point(), filled)), CV_32F);
        if (whole)
            forward->apply(m_transform.data, m_transform.step, m_transform.data, m_transform.step);
        else
            cv::dft(m_transform, m_transform, 0, filled.height);
        const cv::Mat spectrum(spectra, cv::Rect(0, c * geometry.transform.height, geometry.transform.width,
                                                 geometry.transform.height));
        cv::mulSpectrums(m_transform, spectrum, m_transform, 0, true);
        if (whole)
            inverse->apply(m_transform.data, m_transform.step, m_transform.data, m_transform.step);
        else
            cv::dft(m_transform, m_transform, cv::DFT_INVERSE + cv::DFT_SCALE, places.height);
        const cv::Mat sums = m_transform(cv::Rect(cv::Point(), places.size()));
        if (c == 0)
            sums.convertTo(m_sumsBlock, CV_32F, 1, 0);
        else
            cv::add(sums, m_sumsBlock, m_sumsBlock);
    }
}

void VeskMatcher::plainPlaces(const VeskTemplate &templ, float threshold, std::vector<VeskPlace> &places)
{
    const cv::Mat &image = templ.image();
    const int rows = m_capture.rows - image.rows + 1, cols = m_capture.cols - image.cols + 1;
    // Sized here so that matchTemplate writes into the kept memory instead of its own.
    cv::Mat map = m_mapStore.take(rows, cols, CV_32FC1);
    cv::matchTemplate(m_capture, image, map, cv::TM_CCOEFF_NORMED);
    for (int y = 0; y < rows; ++y) {
        const float *row = map.ptr<float>(y);
        for (int x = 0; x < cols; ++x)
            if (row[x] > threshold)
                places.push_back({x, y, row[x]});
    }
}

void VeskMatcher::placesAbove(const VeskTemplate &templ, float threshold, std::vector<VeskPlace> &places)
{
    places.clear();
    // No value is above 1.
    if (!(threshold < 1.0f))
        return;
    if (!m_summed || !templ.bounded() || !(threshold > 0.0f)) {
        plainPlaces(templ, threshold, places);
        return;
    }
    const cv::Mat &image = templ.m_image;
    const int cols = m_capture.cols - image.cols + 1, rows = m_capture.rows - image.rows + 1;
    const Geometry geometry(cv::Size(cols, rows), image.size());
    m_errors.resize(size_t(geometry.count()));
    for (int i = 0; i < geometry.count(); ++i) {
        const cv::Rect block = geometry.places(i);
        m_errors[size_t(i)] = blockError(
            templ, cv::Rect(block.x, block.y, block.width + image.cols - 1, block.height + image.rows - 1),
            geometry.transform);
    }
    // Compared with a hair less than the threshold, so that the rounding of the products never
    // rules a place out wrongly.
    const double factor = double(threshold) * (1 - kCompareMargin);
    const cv::Size whole(std::max(cv::getOptimalDFTSize(m_capture.cols), 2),
                         cv::getOptimalDFTSize(m_capture.rows));
    // The approximation to use: the channels' when the capture's spectra are there or will serve
    // several templates, else the fewest projections that leave the threshold in reach.
    int rank = 0;
    if (m_spectraSize != whole && m_templates < 3) {
        for (int r = 1; r <= 2 && rank == 0; ++r)
            if (templ.m_residual[r] < (factor - kProjectionMargin) * templ.m_norm)
                rank = r;
    }
    const double approximateCost = transformCost(whole) * (rank > 0                 ? rank + 1
                                                           : m_spectraSize == whole ? 1
                                                                                    : 4);
    m_approximation = Approximation();

    // The block bound, where it costs less per place than the approximation: on a few rows
    // first, far enough apart that they need few of the box rows; where it leaves too many places
    // there, the other rows get the approximation instead.
    m_candidates.clear();
    const int step = std::max(kSampleStep * templ.m_sizes.front().second, image.rows);
    bool approximateRows = true, sampledBound = false;
    if (kBoundCost * double(templ.m_blocks.size()) * rows * cols < approximateCost) {
        rowPass(templ, geometry, factor, true, step, true);
        sampledBound = true;
        const size_t sampled = size_t((rows + step - 1) / step) * size_t(cols);
        if (m_candidates.size() * kWorthBounding <= sampled) {
            rowPass(templ, geometry, factor, true, step, false);
            approximateRows = false;
        }
    }
    if (approximateRows) {
        // Where the approximation cannot rule out most places either (windows of so little spread
        // that its error covers the threshold), cv::matchTemplate itself is cheapest.
        if (hopeless(templ, geometry, factor, approximation(templ, whole, rank), step)) {
            plainPlaces(templ, threshold, places);
            return;
        }
        approximate(templ, whole, rank);
        approximateFilter(templ);
        if (sampledBound)
            rowPass(templ, geometry, factor, false, step, false);
        else
            rowPass(templ, geometry, factor, false, 1, true);
    }

    // The cheapest way on: the exact correlation of each candidate, the approximation, or
    // cv::matchTemplate's own sums on the blocks that hold candidates.
    const double directCost = kDirectCost * 3.0 * image.rows * image.cols;
    const auto usedBlocks = [&] {
        m_blockUsed.assign(size_t(geometry.count()), 0);
        int blocks = 0;
        for (const Candidate &candidate : m_candidates) {
            char &used = m_blockUsed[size_t(geometry.blockOf(candidate.x, candidate.y))];
            blocks += used ? 0 : 1;
            used = 1;
        }
        return blocks * 6.0 * transformCost(geometry.transform);
    };
    double blocksCost = usedBlocks();
    if (m_approximation.rank < 0 && double(m_candidates.size()) * directCost > approximateCost &&
        blocksCost > approximateCost) {
        approximate(templ, whole, rank);
        approximateFilter(templ);
        blocksCost = usedBlocks();
    }
    if (double(m_candidates.size()) * directCost < blocksCost) {
        exactFilter(templ, geometry);
        usedBlocks();
    }

    // The values cv::matchTemplate gives at the places that remain.
    for (int block = 0; block < geometry.count(); ++block) {
        if (!m_blockUsed[size_t(block)])
            continue;
        blockSums(templ, geometry, block);
        const cv::Rect area = geometry.places(block);
        for (const Candidate &candidate : m_candidates) {
            if (!area.contains(cv::Point(candidate.x, candidate.y)))
                continue;
            const float v = value(templ, window(candidate.x, candidate.y, image.cols, image.rows),
                                  m_sumsBlock.at<float>(candidate.y - area.y, candidate.x - area.x));
            if (v > threshold)
                places.push_back({candidate.x, candidate.y, v});
        }
    }
}
