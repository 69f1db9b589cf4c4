#pragma once

#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "runtime/gameboxcontent.h"
#include "support/clocksafetystop.h"
#include "support/tempdataroot.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

// A game screen to show a scene: a flat frame with colour blocks and templates drawn on it.
class Screen
{
public:
    Screen();
    // count pixels of the colour, row by row from the area's top-left.
    Screen &colour(const QRect &area, QRgb color, int count);
    // The template of that name with its top-left at the point.
    Screen &picture(const char *name, const QPoint &at);
    operator QImage() const { return m_frame; }

    // Where the finder reports a template drawn at the point: its centre.
    static QPoint centreOf(const char *name, const QPoint &at);

private:
    QImage m_frame;
};

// A running box content bound to a recording window, on the virtual clock, with its log lines
// collected.
struct SceneFixture : ::testing::Test
{
    TempDataRoot root;
    VirtualClock clock;
    ScopedClock installed{clock};
    ClockSafetyStop safetyStop{clock};
    RecordingWindow window{Screen()};
    GameBoxContent content{0};
    QStringList log; // the box's log messages, without the line prefix

    static void SetUpTestSuite();
    void SetUp() override;

    void show(const QImage &frame) { window.setImage(frame); }
    void setSetting(const char *key, const QVariant &value);
    // The input events since the last call, in their readable form.
    QStringList takeEvents();
};
