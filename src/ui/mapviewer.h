#pragma once

#include <QPoint>
#include <QWidget>
#include <memory>

namespace Ui {
class MapViewer;
}

// A transparent, frameless overlay that stays on top, for drawing marks over a box's map. The
// main window keeps it hidden; it paints only while marks are switched on.
class MapViewer : public QWidget
{
    Q_OBJECT
public:
    explicit MapViewer(QWidget *parent = nullptr);
    ~MapViewer() override;

    void clear();
    void setPoint(int x, int y, int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::MapViewer> m_ui;
    int m_showMarks = 0;
    QPoint m_markPoint;
    int m_markValue = 0;
    int m_markMode = 0; // 0 nothing, 2 one point stored
};
