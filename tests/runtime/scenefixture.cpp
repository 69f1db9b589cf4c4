#include "runtime/scenefixture.h"

#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"

#include <QPainter>

namespace {
QImage templateImage(const char *name)
{
    return QImage(QStringLiteral(":/ab/") + QLatin1String(name));
}
} // namespace

Screen::Screen() : m_frame(517, 642, QImage::Format_RGB32)
{
    m_frame.fill(qRgb(40, 40, 40));
}

Screen &Screen::colour(const QRect &area, QRgb color, int count)
{
    for (int y = area.top(); y <= area.bottom() && count > 0; ++y)
        for (int x = area.left(); x <= area.right() && count > 0; ++x, --count)
            m_frame.setPixel(x, y, color);
    return *this;
}

Screen &Screen::picture(const char *name, const QPoint &at)
{
    QPainter painter(&m_frame);
    painter.drawImage(at, templateImage(name));
    return *this;
}

QPoint Screen::centreOf(const char *name, const QPoint &at)
{
    const QSize size = templateImage(name).size();
    return at + QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
}

void SceneFixture::SetUpTestSuite()
{
    Vesk::loadTemplates();
}

void SceneFixture::SetUp()
{
    ASSERT_EQ(content.dm()->BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                         QStringLiteral("dx"), QString(), 0),
              1);
    content.setRunning();
    QObject::connect(content.logger(), &Logger::active_logger_updated, [this](const Line &line) {
        log << line.text().section(QLatin1Char(' '), 2); // after "[box-acct]MM-dd hh:mm:ss"
    });
    content.logger()->activate();
}

void SceneFixture::setSetting(const char *key, const QVariant &value)
{
    content.properties()->setValue(QLatin1String(key), value, false);
}

QStringList SceneFixture::takeEvents()
{
    const QStringList events = window.describedEvents();
    window.clearEvents();
    return events;
}
