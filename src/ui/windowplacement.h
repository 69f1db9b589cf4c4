#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the program's windows go when they are centred. Two rules, kept as the windows have
// always been placed, so a window lands on the same pixel as before:
// - on the desktop, each half is taken on its own: left + desktop width / 2 - window width / 2;
// - over an anchor, the difference is halved: anchor x + (anchor width - window width) / 2.
// Integer halves truncate toward zero, so a window larger than the area gets a negative offset.

// The top-left corner of a window of the given size centred on the desktop. The desktop's own
// left and top are added: a desktop that does not start at (0, 0), as when a screen lies left
// of the primary one, still gets the window on a screen.
QPoint desktopCentredPos(const QRect &desktop, const QSize &size);

// The top-left corner of a window of the given size centred over an anchor rectangle.
QPoint anchorCentredPos(const QRect &anchor, const QSize &size);

// The bounding rectangle of all screens; an empty rectangle when there is no screen.
QRect desktopArea();

// The rectangle a window is centred over: the anchor's position (pos()) and size.
QRect anchorArea(const QWidget *anchor);
