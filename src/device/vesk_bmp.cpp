#include "device/vesk_bmp.h"

#include "device/veskbuffers.h"

#include <QtEndian>
#include <cstring>
#include <opencv2/imgproc.hpp>

namespace {
constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kInfoHeaderSize = 40;

quint16 u16At(const uchar *data, qint64 offset)
{
    return qFromLittleEndian<quint16>(data + offset);
}

quint32 u32At(const uchar *data, qint64 offset)
{
    return qFromLittleEndian<quint32>(data + offset);
}

qint32 s32At(const uchar *data, qint64 offset)
{
    return qFromLittleEndian<qint32>(data + offset);
}

// The reading of veskBmpToMat; allocate gives the image to copy into for rows, columns and type.
template <typename Allocate> cv::Mat bmpToMat(const uchar *data, qint64 size, Allocate allocate)
{
    if (!data || size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return cv::Mat();
    // The file-size field may not claim more than the buffer holds (a cut-off capture); 0 is
    // read as "the whole buffer".
    const qint64 fileSize = u32At(data, 2) == 0 ? size : qint64(u32At(data, 2));
    const qint64 pixelOffset = u32At(data, 10);
    const qint64 infoSize = u32At(data, 14);
    const qint64 width = s32At(data, 18);
    const qint64 height = s32At(data, 22);
    const int bitCount = u16At(data, 28);
    const quint32 compression = u32At(data, 30);
    const qint64 imageSize = u32At(data, 34);
    if (fileSize > size || infoSize < kInfoHeaderSize || pixelOffset < kFileHeaderSize + infoSize)
        return cv::Mat();
    // Only bottom-up pictures of 24 or 32 bits without compression, as the server writes them.
    if ((bitCount != 24 && bitCount != 32) || compression != 0 || width <= 0 || height <= 0)
        return cv::Mat();
    const int channels = bitCount / 8;
    const qint64 rowBytes = width * channels;
    // The row length is the image size spread over the rows; writers that leave the field 0
    // pad every row to four bytes.
    const qint64 stride = imageSize > 0 ? imageSize / height : (rowBytes + 3) & ~qint64(3);
    // Divided, not multiplied: fields near their limits would overflow the product.
    if (stride < rowBytes || pixelOffset > fileSize || height > (fileSize - pixelOffset) / stride)
        return cv::Mat();

    cv::Mat image = allocate(int(height), int(width), CV_8UC(channels));
    for (qint64 y = 0; y < height; ++y) {
        const uchar *source = data + pixelOffset + (height - 1 - y) * stride;
        std::memcpy(image.ptr(int(y)), source, size_t(rowBytes));
    }
    return image;
}
} // namespace

cv::Mat veskBmpToMat(const uchar *data, qint64 size)
{
    return bmpToMat(data, size, [](int rows, int cols, int type) { return cv::Mat(rows, cols, type); });
}

cv::Mat veskBmpToMat(const uchar *data, qint64 size, VeskBuffers &buffers)
{
    return bmpToMat(data, size,
                    [&buffers](int rows, int cols, int type) { return buffers.capture(rows, cols, type); });
}

cv::Mat veskQImageToMat(const QImage &image)
{
    if (image.isNull())
        return cv::Mat();
    // Format_BGR888 holds blue, green, red bytes whatever the machine's byte order.
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    cv::Mat converted(bgr.height(), bgr.width(), CV_8UC3);
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(converted.ptr(y), bgr.constScanLine(y), size_t(bgr.width()) * 3);
    return converted;
}

cv::Mat veskFileToMat(const QString &path)
{
    return veskQImageToMat(QImage(path));
}

QImage veskMatToQImage(const cv::Mat &image)
{
    if (image.empty() || image.depth() != CV_8U || (image.channels() != 3 && image.channels() != 4))
        return QImage();
    QImage picture(image.cols, image.rows, QImage::Format_RGB888);
    cv::Mat target(image.rows, image.cols, CV_8UC3, picture.bits(), size_t(picture.bytesPerLine()));
    cv::cvtColor(image, target, image.channels() == 3 ? cv::COLOR_BGR2RGB : cv::COLOR_BGRA2RGB);
    return picture;
}
