#pragma once

#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "runtime/gameboxcontent.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in the failure messages of the tests.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Pictures of the game screen painted for one test: the colours and templates the box content
// looks for, placed where a test wants them. Rectangles are the plug-in's: x2 and y2 lie outside.
namespace BoxScreen {
QImage blank();
// Paints exactly count pixels of the colour, row by row from the rectangle's top-left.
void paint(QImage &frame, int x1, int y1, int x2, int y2, QRgb color, int count);
// Paints a template with its top-left corner at the point.
void paste(QImage &frame, const QString &name, const QPoint &topLeft);
// Paints a template so that its centre (where the finders report it) is at the point.
void pasteCentred(QImage &frame, const QString &name, const QPoint &centre);
// Copies the program's glyph dictionaries into the asset folder of the data root.
bool installAssets();
// Draws text with a glyph dictionary of the asset folder ("troop_status.txt").
void write(QImage &frame, const QString &dictionary, const QPoint &at, const QString &text, QRgb ink);
} // namespace BoxScreen

// A running box content bound to a window that shows what the test paints, on the virtual clock,
// with a fresh data root and account slots built from the box's settings.
class BoxScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    void show(const QImage &frame) { window.setImage(frame); }
    // Shows the frame once the clock has gone ms further.
    void showAfter(qint64 ms, const QImage &frame);
    void setSetting(const QString &key, const QVariant &value);
    // Applies the account list and rebuilds the slots.
    void setAccounts(const QString &accountList);
    GameAcct *account(int index) const;
    // The box log's lines so far, without their time stamps.
    QStringList logLines() const { return m_lines; }
    // The input the window got, in readable form, and forgets it.
    QStringList takeInput();
    // Where the left button went down ("x,y"), in order, and forgets the input.
    QStringList takePresses();
    qint64 slept() const { return clock.totalSleptMs() - m_sleptAtStart; }

    TempDataRoot root;
    // The glyph dictionaries lie in the asset folder before the content loads them.
    bool assetsInstalled = BoxScreen::installAssets();
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    RecordingWindow window{BoxScreen::blank()};
    GameBoxContent content{0};

private:
    QStringList m_lines;
    qint64 m_sleptAtStart = 0;
};
