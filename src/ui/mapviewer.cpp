#include "ui/mapviewer.h"

#include "ui_mapviewer.h"

#include <QPainter>

MapViewer::MapViewer(QWidget *parent) : QWidget(parent), m_ui(new Ui::MapViewer)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

MapViewer::~MapViewer() = default;

void MapViewer::clear()
{
    m_markMode = 0;
    m_showMarks = 0;
    update();
}

void MapViewer::setPoint(int x, int y, int value)
{
    m_markPoint = QPoint(x, y);
    m_markMode = 2;
    m_markValue = value;
    update();
}

void MapViewer::paintEvent(QPaintEvent *)
{
    if (m_showMarks == 0)
        return;
    QPainter painter(this);
    painter.setPen(QColor(Qt::blue));
    painter.drawPoint(1, 1);
}
