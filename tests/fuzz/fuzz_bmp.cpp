// BMP files as the automation server hands captures over, read into OpenCV images.
#include "device/vesk_bmp.h"
#include "fuzzsupport.h"
#include "platform/bmpwriter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {
bool samePixels(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const cv::Mat image = veskBmpToMat(data, qint64(size));
    if (image.empty())
        return 0;
    Fuzz::require(image.channels() == 3 || image.channels() == 4, "a BMP reads as 3 or 4 channels");
    cv::Mat bgr = image;
    if (image.channels() == 4)
        cv::cvtColor(image, bgr, cv::COLOR_BGRA2BGR);

    // The pixels survive the picture's way through QImage and the server's BMP writer.
    const QImage picture = veskMatToQImage(image);
    Fuzz::require(samePixels(veskQImageToMat(picture), bgr), "a picture converts back to the same pixels");
    const QByteArray written = BmpWriter::encode(picture);
    const cv::Mat reread = veskBmpToMat(reinterpret_cast<const uchar *>(written.constData()), written.size());
    Fuzz::require(samePixels(reread, bgr), "a written BMP reads back as the same pixels");
    return 0;
}
