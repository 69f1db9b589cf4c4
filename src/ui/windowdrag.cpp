#include "ui/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace {
QPoint globalPoint(const QMouseEvent *event)
{
    return event->screenPos().toPoint();
}
} // namespace

void WindowDrag::press(QWidget *window, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_offset = globalPoint(event) - window->pos();
    event->accept();
}

void WindowDrag::move(QWidget *window, QMouseEvent *event, bool locked)
{
    if (!m_dragging || event->buttons() == Qt::NoButton || locked)
        return;
    window->move(globalPoint(event) - m_offset);
    event->accept();
}
