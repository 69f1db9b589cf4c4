#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window when the user drags it by any part of its surface that takes no
// press itself (labels, empty areas; buttons and edits keep their presses). A left press starts
// the drag; while it lasts, a move with any button held puts the window at the cursor minus the
// offset taken at the press; any release ends it, whichever button was released.
class WindowDrag
{
public:
    void press(QWidget *window, QMouseEvent *event);
    // A locked drag follows no move.
    void move(QWidget *window, QMouseEvent *event, bool locked = false);
    void release() { m_dragging = false; }

    bool dragging() const { return m_dragging; }
    // Global cursor position minus the window position at the last left press.
    QPoint offset() const { return m_offset; }

private:
    QPoint m_offset;
    bool m_dragging = false;
};
