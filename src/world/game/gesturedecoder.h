#pragma once

#include "platform/windowinputevent.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <optional>

// Turns a window's input events into what the game acts on: a click where the left button went
// down and up without travelling, a drag with the move it carries, or a key. The game's drags
// carry nothing over the first kDeadTravel pixels of travel after the press and move 1:1 after
// that, so the drag that brings a point to the middle of the screen starts with a 40 px move.
class GestureDecoder
{
public:
    static constexpr double kDeadTravel = 40.0;
    // A press that travelled less than this is a click where it went down.
    static constexpr double kClickTravel = 10.0;

    struct Gesture
    {
        enum class Kind { Click, Drag, Key };
        Kind kind = Kind::Click;
        QPoint at;      // a click's point; where a drag was pressed
        QPoint carried; // a drag's move beyond the dead travel
        QPoint to;      // where a drag was released
        QString key;    // a key's canonical name
    };

    // The gesture the event completes, if it completes one.
    std::optional<Gesture> feed(const WindowInputEvent &event);
    // Forgets a press under way (the screen went away under it).
    void reset();

private:
    void moveTo(QPoint pos);

    QPoint m_cursor;
    bool m_pressed = false;
    QPoint m_pressedAt;
    double m_travel = 0.0;
    QPointF m_carried;
};
