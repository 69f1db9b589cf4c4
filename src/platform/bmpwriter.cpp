#include "platform/bmpwriter.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <limits>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace {
void put32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

void put16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

void writeHeaders(char *data, int width, int height)
{
    const quint32 imageSize = static_cast<quint32>(BmpWriter::rowStride(width) * height);
    std::memset(data, 0, BmpWriter::kHeaderSize);
    data[0] = 'B';
    data[1] = 'M';
    put32(data + 2, BmpWriter::kHeaderSize + imageSize); // file size
    put32(data + 10, BmpWriter::kHeaderSize);            // offset of the pixels
    put32(data + 14, 40);                                // information header size
    put32(data + 18, static_cast<quint32>(width));
    put32(data + 22, static_cast<quint32>(height)); // positive: rows bottom-up
    put16(data + 26, 1);                            // planes
    put16(data + 28, 24);                           // bits per pixel
    put32(data + 30, 0);                            // no compression
    put32(data + 34, imageSize);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CORVID_BMP_SSSE3 1
// Four pixels a step with one byte shuffle: twelve colour bytes out of sixteen. The four bytes
// stored past them are written again by the next step or by the pixels after the loop, so the
// loop keeps at least two pixels back. Answers how many pixels it converted.
__attribute__((target("ssse3"))) int convertRowSsse3(const quint32 *src, int width, uchar *dst)
{
    const __m128i colours = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4, dst += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_shuffle_epi8(pixels, colours));
    }
    return x;
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// One row of RGB32 pixels (0xffRRGGBB words) into blue, green, red bytes.
void convertRow(const quint32 *src, int width, uchar *dst)
{
    int x = 0;
#ifdef CORVID_BMP_SSSE3
    if (hasSsse3())
        x = convertRowSsse3(src, width, dst);
    dst += x * 3;
#endif
    for (; x < width; ++x, dst += 3) {
        dst[0] = static_cast<uchar>(src[x]);
        dst[1] = static_cast<uchar>(src[x] >> 8);
        dst[2] = static_cast<uchar>(src[x] >> 16);
    }
}
} // namespace

bool BmpWriter::encode(const QImage &frame, const QRect &area, QByteArray &out)
{
    const int width = area.width();
    const int height = area.height();
    const qint64 pixelBytes = (qint64(width) * 3 + 3) / 4 * 4 * height;
    if (area.isEmpty() || area.left() < 0 || area.top() < 0 ||
        pixelBytes > std::numeric_limits<int>::max() - kHeaderSize) {
        out.clear();
        return false;
    }
    const int stride = rowStride(width);
    out.resize(fileSize(width, height));
    char *data = out.data();
    // The headers are built on the stack and copied in whole; writing the fields straight into
    // the array's memory trips the compiler's overflow check, which cannot see the resize.
    char headers[kHeaderSize];
    writeHeaders(headers, width, height);
    std::memcpy(data, headers, kHeaderSize);
    // The columns of the area that the frame holds; the rest, and the padding, are black.
    const int shown = frame.isNull() ? 0 : qBound(0, frame.width() - area.left(), width);
    for (int row = 0; row < height; ++row) {
        // File row 0 is the bottom row of the area.
        const int y = area.bottom() - row;
        uchar *dst = reinterpret_cast<uchar *>(data + kHeaderSize + row * stride);
        const int converted = y < frame.height() ? shown : 0;
        if (converted > 0)
            convertRow(reinterpret_cast<const quint32 *>(frame.constScanLine(y)) + area.left(), converted,
                       dst);
        for (int at = converted * 3; at < stride; ++at)
            dst[at] = 0;
    }
    return true;
}

QByteArray BmpWriter::encode(const QImage &image)
{
    QByteArray out;
    if (!image.isNull())
        encode(rgb32(image), image.rect(), out);
    return out;
}

bool BmpWriter::save(const QImage &image, const QRect &area, const QString &path)
{
    QByteArray bytes;
    return !image.isNull() && encode(rgb32(image), area & image.rect(), bytes) && writeFile(bytes, path);
}

bool BmpWriter::writeFile(const QByteArray &bmp, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The bytes may sit in the file's buffer until the flush; a full disk shows only there.
    return file.write(bmp) == bmp.size() && file.flush();
}

QImage BmpWriter::rgb32(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
               ? image
               : image.convertToFormat(QImage::Format_RGB32);
}
