#pragma once

#include "ui/windowdrag.h"

#include <QDialog>
#include <QRect>

// The frameless dialog the program's main window derives from: it starts centred on the
// desktop (by the size it has before a derived window builds its form) and the user moves it
// by dragging it anywhere on its surface.
class XDialog : public QDialog
{
    Q_OBJECT
public:
    explicit XDialog(QWidget *parent = nullptr);

    // Centres the dialog over the anchor (when there is one) and shows it, not modal.
    void showCentredOn(QWidget *anchor);
    // Sets the frameless window flags again and ends any drag.
    void applyFramelessStyle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    WindowDrag m_drag;
    bool m_dragLocked = false; // nothing sets it: dragging is never locked
    QRect m_normalGeometry;    // the geometry after centring; kept, not read
};
