#include "world/game/gesturedecoder.h"

#include <QtMath>

void GestureDecoder::moveTo(QPoint pos)
{
    if (m_pressed) {
        const QPointF step = pos - m_cursor;
        const double length = qSqrt(step.x() * step.x() + step.y() * step.y());
        const double dead = qMax(0.0, kDeadTravel - m_travel);
        if (length > dead)
            m_carried += step * ((length - dead) / length);
        m_travel += length;
    }
    m_cursor = pos;
}

std::optional<GestureDecoder::Gesture> GestureDecoder::feed(const WindowInputEvent &event)
{
    using Kind = WindowInputEvent::Kind;
    switch (event.kind) {
    case Kind::MouseMove:
        moveTo(event.pos);
        return std::nullopt;
    case Kind::ButtonDown:
        if (event.button != WindowInputEvent::Button::Left)
            return std::nullopt;
        m_cursor = event.pos;
        m_pressed = true;
        m_pressedAt = event.pos;
        m_travel = 0.0;
        m_carried = QPointF();
        return std::nullopt;
    case Kind::ButtonUp: {
        if (event.button != WindowInputEvent::Button::Left || !m_pressed)
            return std::nullopt;
        moveTo(event.pos);
        m_pressed = false;
        Gesture gesture;
        gesture.at = m_pressedAt;
        if (m_travel < kClickTravel)
            return gesture;
        gesture.kind = Gesture::Kind::Drag;
        gesture.carried = m_carried.toPoint();
        gesture.to = event.pos;
        return gesture;
    }
    case Kind::KeyPress:
    case Kind::KeyDown: {
        // A key pressed and released is one key; its release adds nothing.
        Gesture gesture;
        gesture.kind = Gesture::Kind::Key;
        gesture.key = event.key;
        return gesture;
    }
    case Kind::KeyUp:
    case Kind::Wheel:
        return std::nullopt;
    }
    return std::nullopt;
}

void GestureDecoder::reset()
{
    m_pressed = false;
    m_travel = 0.0;
    m_carried = QPointF();
}
