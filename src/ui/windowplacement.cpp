#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint desktopCentredPos(const QRect &desktop, const QSize &size)
{
    return QPoint(desktop.left() + desktop.width() / 2 - size.width() / 2,
                  desktop.top() + desktop.height() / 2 - size.height() / 2);
}

QPoint anchorCentredPos(const QRect &anchor, const QSize &size)
{
    return QPoint(anchor.x() + (anchor.width() - size.width()) / 2,
                  anchor.y() + (anchor.height() - size.height()) / 2);
}

QRect desktopArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

QRect anchorArea(const QWidget *anchor)
{
    return QRect(anchor->pos(), anchor->size());
}
