#include "runtime/boxscreen.h"

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/ocrdictionary.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace BoxScreen {

QImage blank()
{
    QImage frame(517, 642, QImage::Format_RGB32);
    frame.fill(qRgb(40, 40, 40));
    return frame;
}

void paint(QImage &frame, int x1, int y1, int x2, int y2, QRgb color, int count)
{
    for (int y = y1; y < y2 && count > 0; ++y)
        for (int x = x1; x < x2 && count > 0; ++x, --count)
            frame.setPixel(x, y, color);
}

void paste(QImage &frame, const QString &name, const QPoint &topLeft)
{
    const QImage picture(QStringLiteral(":/ab/") + name);
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    QPainter painter(&frame);
    painter.drawImage(topLeft, picture);
}

void pasteCentred(QImage &frame, const QString &name, const QPoint &centre)
{
    const QImage picture(QStringLiteral(":/ab/") + name);
    paste(frame, name, centre - QPoint((picture.width() - 1) / 2, (picture.height() - 1) / 2));
}

bool installAssets()
{
    const QString target = Configuration::instance().assetDir();
    QDir().mkpath(target);
    for (const char *name : {"troop_status.txt", "rank_time.txt", "cost_time.txt"}) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(QStringLiteral(CORVID_ASSET_DIR "/") + file, target + file))
            return false;
    }
    return true;
}

void write(QImage &frame, const QString &dictionary, const QPoint &at, const QString &text, QRgb ink)
{
    const OcrDictionary glyphs = OcrDictionary::load(QStringLiteral(CORVID_ASSET_DIR "/") + dictionary);
    ASSERT_FALSE(glyphs.isEmpty()) << dictionary.toStdString();
    glyphs.drawText(frame, at, text, ink);
}

} // namespace BoxScreen

void BoxScreenTest::SetUpTestSuite()
{
    Vesk::loadTemplates();
}

void BoxScreenTest::SetUp()
{
    ASSERT_TRUE(assetsInstalled);
    ASSERT_EQ(content.dm()->BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                         QStringLiteral("dx"), QString(), 0),
              1);
    content.properties()->buildGameAccts();
    QObject::connect(content.logger(), &Logger::active_logger_updated, [this](const Line &line) {
        // "[box-acct]MM-dd hh:mm:ss message"
        m_lines << line.text().section(QLatin1Char(' '), 2);
    });
    content.logger()->activate();
    content.setRunning();
    m_sleptAtStart = clock.totalSleptMs();
}

void BoxScreenTest::showAfter(qint64 ms, const QImage &frame)
{
    clock.callAt(clock.msecsSinceEpoch() + ms, [this, frame] { window.setImage(frame); });
}

void BoxScreenTest::setSetting(const QString &key, const QVariant &value)
{
    content.properties()->setValue(key, value, false);
}

void BoxScreenTest::setAccounts(const QString &accountList)
{
    setSetting(QStringLiteral("GameAccts"), accountList);
    content.properties()->buildGameAccts();
}

GameAcct *BoxScreenTest::account(int index) const
{
    return content.properties()->gameAccts().value(index);
}

QStringList BoxScreenTest::takeInput()
{
    const QStringList input = window.describedEvents();
    window.clearEvents();
    return input;
}

QStringList BoxScreenTest::takePresses()
{
    QStringList presses;
    for (const QString &event : takeInput())
        if (event.startsWith(QLatin1String("down left ")))
            presses << event.mid(10);
    return presses;
}
