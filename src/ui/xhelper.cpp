#include "ui/xhelper.h"

#include "core/debuglog.h"
#include "ui/windowplacement.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTranslator>

XHelper *XHelper::instance()
{
    // A function-local static is made once, under the compiler's own lock.
    static XHelper *const helper = new XHelper(QString::fromLatin1(kIconFontPath));
    return helper;
}

XHelper::XHelper(const QString &iconFontPath)
{
    const int id = QFontDatabase::addApplicationFont(iconFontPath);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        debugLog(QStringLiteral("ui font load failed"));
        return;
    }
    m_iconFont = QFont(families.first());
}

void XHelper::centreOnDesktop(QWidget *widget) const
{
    widget->move(desktopCentredPos(desktopArea(), widget->size()));
}

void XHelper::setIconGlyph(QPushButton *button, QChar glyph, int pixelSize)
{
    m_iconFont.setPixelSize(pixelSize);
    button->setFont(m_iconFont);
    button->setText(glyph);
}

void XHelper::setLabelGlyph(QLabel *label, QChar glyph, int pixelSize)
{
    m_iconFont.setPixelSize(pixelSize);
    label->setFont(m_iconFont);
    label->setText(glyph);
}

void XHelper::setScaledPixmap(QLabel *label, const QString &path) const
{
    const QImage image(path);
    if (image.isNull()) {
        label->setPixmap(QPixmap());
        return;
    }
    const QImage scaled = image.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(scaled, Qt::AutoColor));
}

QString XHelper::loadStyleSheet(const QString &name) const
{
    QFile file(QStringLiteral(":/image/%1.css").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool XHelper::installTranslator()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->load(QStringLiteral(":/image/qt_zh_CN.qm"));
    return QCoreApplication::installTranslator(translator);
}
