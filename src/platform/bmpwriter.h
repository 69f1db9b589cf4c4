#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

// Writes pictures in the BMP layout that the picture search reads back: a 14-byte file header,
// a 40-byte information header (image-size field set), 24 bits per pixel (blue, green, red),
// no compression, rows from the bottom of the picture up, each row padded with zero bytes to a
// multiple of four.
class BmpWriter
{
public:
    static constexpr int kHeaderSize = 54;

    // Bytes in one padded row of a picture of the width.
    static int rowStride(int width) { return (width * 3 + 3) & ~3; }
    static int fileSize(int width, int height) { return kHeaderSize + rowStride(width) * height; }

    // Encodes the area of the frame into out, reusing out's memory where it can. The frame must be
    // of Format_RGB32 or Format_ARGB32 (alpha is dropped); whatever of the area it does not reach
    // is black. False, with out empty, for an empty area, one that starts left of or above the
    // frame, or one too large for a single array.
    static bool encode(const QImage &frame, const QRect &area, QByteArray &out);
    // A whole picture of any format; an empty array for a null picture.
    static QByteArray encode(const QImage &image);
    // Writes the area of the picture, cut to the picture, as a BMP file; false when nothing of the
    // area lies on the picture or the file cannot be written whole.
    static bool save(const QImage &image, const QRect &area, const QString &path);
    // Writes encoded bytes as a file; false unless every byte reached it.
    static bool writeFile(const QByteArray &bmp, const QString &path);
    // The picture itself when it is Format_RGB32 or Format_ARGB32, else converted to Format_RGB32.
    static QImage rgb32(const QImage &image);
};
