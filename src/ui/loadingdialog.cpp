#include "ui/loadingdialog.h"

#include "ui/windowplacement.h"
#include "ui_loadingdialog.h"

#include <QImage>
#include <QMovie>

namespace {
const char kAnimationPath[] = ":/image/loading.gif";
} // namespace

LoadingDialog::LoadingDialog(QWidget *parent) : QDialog(parent), m_ui(new Ui::LoadingDialog)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QSize animationSize = QImage(QLatin1String(kAnimationPath)).size();
    resize(animationSize);
    m_ui->label->setGeometry(QRect(QPoint(0, 0), animationSize));
    m_movie = new QMovie(QLatin1String(kAnimationPath));
    m_ui->label->setMovie(m_movie);
    m_ui->label->setScaledContents(true);
    m_movie->start();
}

LoadingDialog::~LoadingDialog()
{
    m_movie->stop();
    delete m_movie;
}

void LoadingDialog::showCentredOn(QWidget *anchor)
{
    const QRect area = anchor && anchor->isVisible() ? anchorArea(anchor) : desktopArea();
    move(anchorCentredPos(area, size()));
    show();
}
