#include "platform/bmpwriter.h"
#include "support/testpictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Checks every header field and every pixel of the BMP against the area of the source.
void expectBmpOf(const QByteArray &bmp, const QImage &source, const QRect &area)
{
    EXPECT_EQ(TestPictures::bmpMismatch(bmp, source, area), QString());
}
} // namespace

TEST(BmpWriter, EncodesAreasOfEveryWidthPaddingClassWithCorrectHeadersAndPixels)
{
    const QImage source = TestPictures::noiseFrame(23, 9, 42);
    // Widths 1 to 5 cover every padding (0 to 3 bytes), widths 6 to 10 the ends of the runs of four
    // pixels converted at once; the last areas are odd-sized inner cuts.
    const QRect areas[] = {QRect(0, 0, 1, 1),  QRect(2, 3, 2, 4),  QRect(5, 1, 3, 8),  QRect(0, 0, 4, 9),
                           QRect(18, 0, 5, 9), QRect(1, 0, 6, 2),  QRect(0, 4, 7, 3),  QRect(15, 0, 8, 9),
                           QRect(4, 4, 9, 5),  QRect(6, 1, 10, 1), QRect(3, 2, 17, 5), QRect(0, 0, 23, 9)};
    QByteArray out;
    for (const QRect &area : areas) {
        SCOPED_TRACE(QStringLiteral("%1x%2+%3+%4")
                         .arg(area.width())
                         .arg(area.height())
                         .arg(area.x())
                         .arg(area.y())
                         .toStdString());
        BmpWriter::encode(source, area, out); // the same array is reused from area to area
        expectBmpOf(out, source, area);
    }
    EXPECT_EQ(BmpWriter::rowStride(5), 16);
    EXPECT_EQ(BmpWriter::fileSize(5, 2), 54 + 32);
}

TEST(BmpWriter, WhatTheFrameDoesNotReachIsBlackAndAreasItCannotTakeAreRefused)
{
    const QImage source = TestPictures::noiseFrame(23, 9, 5);
    QImage padded(40, 20, QImage::Format_RGB32);
    padded.fill(qRgb(0, 0, 0));
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            padded.setPixel(x, y, source.pixel(x, y));
    QByteArray out;
    for (const QRect &area : {QRect(20, 5, 10, 8), QRect(0, 0, 40, 20), QRect(25, 12, 3, 3)}) {
        ASSERT_TRUE(BmpWriter::encode(source, area, out));
        expectBmpOf(out, padded, area);
    }
    const QRect refused[] = {QRect(), QRect(-1, 0, 4, 4), QRect(0, -1, 4, 4), QRect(0, 0, 100000, 100000),
                             QRect(0, 0, 1000000000, 1)};
    for (const QRect &area : refused) {
        out = "stale";
        EXPECT_FALSE(BmpWriter::encode(source, area, out)) << area.width() << "x" << area.height();
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST(BmpWriter, WholePicturesOfOtherFormatsAndFilesReadBackWithQt)
{
    QImage argb = TestPictures::noiseFrame(13, 6, 7).convertToFormat(QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 0)); // alpha is dropped, colour kept
    const QByteArray bmp = BmpWriter::encode(argb.convertToFormat(QImage::Format_RGB888));
    expectBmpOf(bmp, argb, argb.rect());
    EXPECT_TRUE(BmpWriter::encode(QImage()).isEmpty());

    const QImage decoded = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), argb.size());
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ASSERT_EQ(decoded.pixel(x, y) & 0xffffff, argb.pixel(x, y) & 0xffffff);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.bmp"));
    ASSERT_TRUE(BmpWriter::save(argb, QRect(10, 4, 10, 10), path)); // clipped to the picture
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    expectBmpOf(file.readAll(), argb, QRect(10, 4, 3, 2));
    EXPECT_FALSE(BmpWriter::save(argb, QRect(40, 40, 2, 2), dir.filePath(QStringLiteral("none.bmp"))));
    EXPECT_FALSE(BmpWriter::save(argb, argb.rect(), dir.filePath(QStringLiteral("missing/folder.bmp"))));
    // The bytes fit the file's buffer, so a full disk shows only when they are flushed.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        EXPECT_FALSE(BmpWriter::save(argb, argb.rect(), QStringLiteral("/dev/full")));
    }
}
