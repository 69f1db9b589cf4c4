#include "device/qdmsoft.h"
#include "platform/automationserver.h"
#include "platform/recordingwindow.h"
#include "screenfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {
// A box instance bound to a window that shows a noise frame of the game's size.
class BoundBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = ScreenFixtures::noiseFrame(517, 642, 2024);
        window = std::make_unique<RecordingWindow>(frame);
        ASSERT_EQ(dm.BindWindowEx(window->handle(), QStringLiteral("dx.graphic.opengl"), QStringLiteral("dx"),
                                  QStringLiteral("dx"), QStringLiteral("dx.public.fake.window.min"), 6),
                  1);
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(dm.SetPath(folder.path()), 1);
    }

    QByteArray screenBmp(int x1, int y1, int x2, int y2, int *result = nullptr)
    {
        const uchar *data = nullptr;
        int size = -1;
        const int ok = dm.GetScreenDataBmp(x1, y1, x2, y2, data, size);
        if (result)
            *result = ok;
        return data ? QByteArray(reinterpret_cast<const char *>(data), size) : QByteArray();
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QImage frame;
    std::unique_ptr<RecordingWindow> window;
    Qdmsoft dm;
    QTemporaryDir folder;
};
} // namespace

TEST_F(BoundBox, ScreenDataBmpDecodesAsTheSamePixelsForEveryRectangle)
{
    struct Case
    {
        int x1, y1, x2, y2;
        QRect area; // what the BMP must hold
    };
    const Case cases[] = {
        {0, 0, 517, 642, QRect(0, 0, 517, 642)},   // the whole client area, odd width
        {3, 5, 10, 9, QRect(3, 5, 7, 4)},          // width 7: one padding byte a row
        {0, 0, 1, 1, QRect(0, 0, 1, 1)},           // three padding bytes
        {90, 90, 130, 130, QRect(90, 90, 40, 40)}, // no padding
        {510, 600, 517, 642, QRect(510, 600, 7, 42)},
        {-5, 9, 600, 700, QRect(0, 9, 517, 633)}, // clipped to the client area
        {0, 0, 517, 690, QRect(0, 0, 517, 642)},
    };
    for (const Case &c : cases) {
        int ok = 0;
        const QByteArray bmp = screenBmp(c.x1, c.y1, c.x2, c.y2, &ok);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(ScreenFixtures::bmpMismatch(bmp, frame, c.area), QString())
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

TEST_F(BoundBox, ScreenDataStaysValidUntilTheNextScreenDataCall)
{
    const uchar *first = nullptr;
    int firstSize = 0;
    ASSERT_EQ(dm.GetScreenDataBmp(10, 10, 20, 20, first, firstSize), 1);
    const QByteArray copy(reinterpret_cast<const char *>(first), firstSize);

    // Other calls of this instance, and any call of another instance, leave it alone.
    Qdmsoft other;
    other.BindWindowEx(window->handle(), QStringLiteral("dx2"), QStringLiteral("dx"), QStringLiteral("dx"),
                       QString(), 0);
    const uchar *otherData = nullptr;
    int otherSize = 0;
    other.GetScreenDataBmp(0, 0, 300, 300, otherData, otherSize);
    dm.Capture(0, 0, 50, 50, QStringLiteral("c.bmp"));
    dm.GetColorNum(0, 0, 517, 642, QStringLiteral("ffffff-000000"), 1.0);
    dm.findMultiColorPoints(0, 0, 517, 642, QStringLiteral("ffffff-000000"), 1.0, 0);
    dm.MoveTo(3, 3);
    window->setImage(ScreenFixtures::solidFrame(517, 642, qRgb(9, 9, 9)));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(first), firstSize), copy);
}

TEST_F(BoundBox, FailedCapturesAnswerNoDataAndSayWhy)
{
    struct Case
    {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {10, 10, 10, 20}, {10, 10, 20, 10}, {20, 10, 10, 20}, {600, 0, 700, 10}, {0, -50, 10, -1}};
    for (const Case &c : cases) {
        int ok = -1;
        EXPECT_TRUE(screenBmp(c.x1, c.y1, c.x2, c.y2, &ok).isEmpty());
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(dm.GetLastError(), int(AutomationServer::BadArgument));
    }
    Qdmsoft unbound;
    const uchar *data = nullptr;
    int size = 0;
    EXPECT_EQ(unbound.GetScreenDataBmp(0, 0, 10, 10, data, size), 0);
    EXPECT_EQ(unbound.GetLastError(), int(AutomationServer::NotBound));
    window->setImage(QImage());
    EXPECT_EQ(dm.GetScreenDataBmp(0, 0, 10, 10, data, size), 0);
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::NoFrame));
}

TEST_F(BoundBox, RectanglesAtTheIntegerLimitsAreClippedWithoutWrapping)
{
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case
    {
        int x1, y1, x2, y2;
        QRect area; // empty: refused
    };
    const Case cases[] = {
        {kMin, kMin, kMax, kMax, QRect(0, 0, 517, 642)},
        {0, kMin, 5, 5, QRect(0, 0, 5, 5)},
        {kMin, 3, 2, kMax, QRect(0, 3, 2, 639)},
        {kMax - 1, 0, kMax, 5, QRect()},
        {kMin, 0, kMin + 1, 5, QRect()},
        {0, kMax, 5, kMin, QRect()},
    };
    for (const Case &c : cases) {
        int ok = -1;
        const QByteArray bmp = screenBmp(c.x1, c.y1, c.x2, c.y2, &ok);
        EXPECT_EQ(ok, c.area.isEmpty() ? 0 : 1) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        if (!c.area.isEmpty()) {
            EXPECT_EQ(ScreenFixtures::bmpMismatch(bmp, frame, c.area), QString());
        }
        EXPECT_EQ(dm.GetColorNum(c.x1, c.y1, c.x2, c.y2, QStringLiteral("000000-ffffff"), 1.0),
                  c.area.width() * c.area.height());
    }
}

TEST(QdmsoftCapture, AHugeClientAreaCostsOnlyTheRectangleAskedFor)
{
    // The picture covers a corner of the client area; the rest is black. Only the rectangle
    // asked for is ever taken, and one too large to take is refused.
    const QImage picture = ScreenFixtures::solidFrame(30, 20, qRgb(0x40, 0x80, 0xc0));
    DesktopWindow::Identity identity;
    identity.clientSize = QSize(1000000, 1000000);
    RecordingWindow window(picture, identity);
    Qdmsoft dm;
    ASSERT_EQ(dm.BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                              QStringLiteral("dx"), QString(), 0),
              1);
    QImage expected = ScreenFixtures::solidFrame(60, 60, qRgb(0, 0, 0));
    ScreenFixtures::fill(expected, QRect(0, 0, 30, 20), qRgb(0x40, 0x80, 0xc0));
    const uchar *data = nullptr;
    int size = 0;
    ASSERT_EQ(dm.GetScreenDataBmp(20, 10, 50, 40, data, size), 1);
    EXPECT_EQ(ScreenFixtures::bmpMismatch(QByteArray(reinterpret_cast<const char *>(data), size), expected,
                                          QRect(20, 10, 30, 30)),
              QString());
    EXPECT_EQ(dm.GetColorNum(0, 0, 60, 60, QStringLiteral("000000-000000"), 1.0), 60 * 60 - 30 * 20);
    EXPECT_EQ(dm.findMultiColorPoints(25, 0, 35, 1, QStringLiteral("4080c0-000000"), 1.0, 0).size(), 5);

    EXPECT_EQ(dm.GetScreenDataBmp(0, 0, 1000000, 1000000, data, size), 0);
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::BadArgument));
    EXPECT_EQ(dm.GetColorNum(0, 0, 1000000, 1000000, QStringLiteral("000000-000000"), 1.0), 0);
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::BadArgument));
    const int largest = AutomationServer::kMaxCaptureSide;
    EXPECT_EQ(dm.GetColorNum(0, 0, largest, 1, QStringLiteral("000000-000000"), 1.0), largest - 30);
    EXPECT_EQ(dm.GetColorNum(0, 0, largest + 1, 1, QStringLiteral("000000-000000"), 1.0), 0);
}

TEST_F(BoundBox, FramesOfAnotherSizeOrFormatAreCapturedAtTheClientSize)
{
    // A frame smaller than the client area leaves the rest black; other formats read the same.
    QImage small = ScreenFixtures::noiseFrame(300, 200, 5).convertToFormat(QImage::Format_RGB888);
    window->setImage(small);
    QImage expected = ScreenFixtures::solidFrame(517, 642, qRgb(0, 0, 0));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            expected.setPixel(x, y, small.pixel(x, y));
    EXPECT_EQ(ScreenFixtures::bmpMismatch(screenBmp(290, 190, 310, 210), expected, QRect(290, 190, 20, 20)),
              QString());
    int black = 0;
    for (int y = 0; y < 642; ++y)
        for (int x = 0; x < 517; ++x)
            black += (expected.pixel(x, y) & 0xffffff) == 0 ? 1 : 0;
    EXPECT_GE(black, 517 * 642 - 300 * 200);
    EXPECT_EQ(dm.GetColorNum(0, 0, 517, 642, QStringLiteral("000000-000000"), 1.0), black);
}

TEST_F(BoundBox, CaptureWritesTheSameBmpUnderTheWorkingFolder)
{
    EXPECT_EQ(dm.Capture(0, 0, 319, 574, QStringLiteral("testxxx.bmp")), 1);
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("testxxx.bmp"))), screenBmp(0, 0, 319, 574));
    // The emulator capture asks for more rows than the client area has.
    const QString absolute = folder.filePath(QStringLiteral("abs.bmp"));
    EXPECT_EQ(dm.Capture(0, 0, 517, 690, absolute), 1);
    EXPECT_EQ(ScreenFixtures::bmpMismatch(fileBytes(absolute), frame, QRect(0, 0, 517, 642)), QString());

    EXPECT_EQ(dm.Capture(0, 0, 10, 10, QStringLiteral("no/such/folder/x.bmp")), 0);
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::FileError));
    EXPECT_EQ(dm.Capture(0, 0, 10, 10, QString()), 0);
    EXPECT_EQ(dm.SetPath(folder.filePath(QStringLiteral("missing"))), 0);
    EXPECT_EQ(dm.Capture(5, 5, 10, 10, QStringLiteral("still.bmp")), 1); // the old folder stays
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("still.bmp"))));
}

TEST_F(BoundBox, DisplayInputPictureReplacesTheWindowUntilScreenAgain)
{
    const QImage picture = ScreenFixtures::noiseFrame(60, 40, 77);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("shot.png"))));
    EXPECT_EQ(dm.SetDisplayInput(QStringLiteral("pic:shot.png")), 1);
    EXPECT_EQ(ScreenFixtures::bmpMismatch(screenBmp(0, 0, 100, 100), picture, picture.rect()), QString());
    EXPECT_EQ(dm.FreePic(QStringLiteral("*.png")), 1); // read again from the file on the next capture
    EXPECT_EQ(ScreenFixtures::bmpMismatch(screenBmp(5, 5, 9, 9), picture, QRect(5, 5, 4, 4)), QString());
    EXPECT_EQ(dm.SetDisplayInput(QStringLiteral("screen")), 1);
    EXPECT_EQ(ScreenFixtures::bmpMismatch(screenBmp(0, 0, 100, 100), frame, QRect(0, 0, 100, 100)),
              QString());

    const struct
    {
        const char *mode;
        int result;
        int error;
    } modes[] = {{"default", 1, 0},
                 {"pic:missing.png", 0, AutomationServer::FileError},
                 {"pic:", 0, AutomationServer::FileError},
                 {"memory", 0, AutomationServer::BadMode}};
    for (const auto &c : modes) {
        EXPECT_EQ(dm.SetDisplayInput(QString::fromLatin1(c.mode)), c.result) << c.mode;
        EXPECT_EQ(dm.GetLastError(), c.error) << c.mode;
    }
}

TEST_F(BoundBox, ImageToBmpConvertsAPictureFile)
{
    const QImage picture = ScreenFixtures::noiseFrame(13, 7, 3);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("in.png"))));
    EXPECT_EQ(dm.ImageToBmp(QStringLiteral("in.png"), QStringLiteral("out.bmp")), 1);
    EXPECT_EQ(ScreenFixtures::bmpMismatch(fileBytes(folder.filePath(QStringLiteral("out.bmp"))), picture,
                                          picture.rect()),
              QString());
    EXPECT_EQ(dm.ImageToBmp(QStringLiteral("none.png"), QStringLiteral("out.bmp")), 0);
}
