#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

// Pictures and the BMP check that tests of every layer share.
namespace TestPictures {
// A frame of seeded random colours: no two neighbouring areas look alike.
QImage noiseFrame(int width, int height, quint32 seed);
// A frame of one colour.
QImage solidFrame(int width, int height, QRgb color);
// Paints the rectangle of the frame in the colour.
void fill(QImage &frame, const QRect &area, QRgb color);
// Empty when the bytes are a 24-bit bottom-up BMP of exactly the area of the source (every header
// field and every pixel, zero padding), else what is wrong.
QString bmpMismatch(const QByteArray &bmp, const QImage &source, const QRect &area);
} // namespace TestPictures
