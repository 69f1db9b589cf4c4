#include "support/testpictures.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace TestPictures {
QImage noiseFrame(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

QImage solidFrame(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void fill(QImage &frame, const QRect &area, QRgb color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            frame.setPixel(x, y, color);
}

QString bmpMismatch(const QByteArray &bmp, const QImage &source, const QRect &area)
{
    const auto field = [&](int offset) {
        return qFromLittleEndian<quint32>(bmp.constData() + offset);
    };
    const auto field16 = [&](int offset) {
        return qFromLittleEndian<quint16>(bmp.constData() + offset);
    };
    const int width = area.width(), height = area.height();
    const int stride = (width * 3 + 3) / 4 * 4;
    if (bmp.size() != 54 + stride * height)
        return QStringLiteral("size %1, expected %2").arg(bmp.size()).arg(54 + stride * height);
    if (bmp.left(2) != "BM" || field(2) != quint32(bmp.size()) || field(10) != 54 || field(14) != 40 ||
        field(18) != quint32(width) || field(22) != quint32(height) || field16(26) != 1 ||
        field16(28) != 24 || field(30) != 0 || field(34) != quint32(stride * height))
        return QStringLiteral("header fields");
    for (int row = 0; row < height; ++row) {
        const auto *line = reinterpret_cast<const uchar *>(bmp.constData()) + 54 + row * stride;
        const int y = area.bottom() - row;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = source.pixel(area.left() + x, y);
            if (line[x * 3] != qBlue(pixel) || line[x * 3 + 1] != qGreen(pixel) ||
                line[x * 3 + 2] != qRed(pixel))
                return QStringLiteral("pixel %1,%2").arg(area.left() + x).arg(y);
        }
        for (int pad = width * 3; pad < stride; ++pad)
            if (line[pad] != 0)
                return QStringLiteral("padding of row %1").arg(row);
    }
    return {};
}
} // namespace TestPictures
