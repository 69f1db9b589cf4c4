#include "ui/xdialog.h"

#include "ui/windowplacement.h"
#include "ui/xhelper.h"

namespace {
constexpr Qt::WindowFlags kFramelessFlags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
} // namespace

XDialog::XDialog(QWidget *parent) : QDialog(parent)
{
    XHelper::instance()->centreOnDesktop(this);
    setWindowFlags(kFramelessFlags);
    m_normalGeometry = geometry();
}

void XDialog::showCentredOn(QWidget *anchor)
{
    if (anchor)
        move(anchorCentredPos(anchorArea(anchor), size()));
    show();
}

void XDialog::applyFramelessStyle()
{
    setWindowFlags(kFramelessFlags);
    m_normalGeometry = geometry();
    m_drag.release();
}

bool XDialog::eventFilter(QObject *watched, QEvent *event)
{
    return QDialog::eventFilter(watched, event);
}

void XDialog::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event);
}

void XDialog::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.release();
}

void XDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event, m_dragLocked);
}
