// Captures: the BMP of a rectangle in memory or in a file, raw screen data, display input.
#include "platform/automationserver.h"

#include "platform/bmpwriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace {
// Display-input modes: where captures read their pixels.
const char kScreenInput[] = "screen";   // the bound window
const char kDefaultInput[] = "default"; // the same
const char kPictureInput[] = "pic:";    // followed by a picture file: that picture instead
} // namespace

int AutomationServer::setDisplayInput(const QString &mode)
{
    if (mode == QLatin1String(kScreenInput) || mode == QLatin1String(kDefaultInput)) {
        m_displayInput = mode;
        m_inputPicture.clear();
        return succeed();
    }
    if (mode.startsWith(QLatin1String(kPictureInput))) {
        const QString name = mode.mid(static_cast<int>(qstrlen(kPictureInput)));
        QImage image;
        if (name.isEmpty() || !picture(name, image))
            return fail(FileError);
        m_displayInput = mode;
        m_inputPicture = name;
        return succeed();
    }
    return fail(BadMode);
}

int AutomationServer::getScreenDataBmp(int x1, int y1, int x2, int y2, const void *&data, int &size)
{
    data = nullptr;
    size = 0;
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return 0;
    BmpWriter::encode(frame.picture, area, m_bmp);
    data = m_bmp.constData();
    size = m_bmp.size();
    return succeed();
}

const void *AutomationServer::getScreenData(int x1, int y1, int x2, int y2)
{
    // Raw pixels of exactly the rectangle asked for, rows from the top, four bytes a pixel:
    // 0, red, green, blue. The caller reads (x2 - x1) x (y2 - y1) pixels, so a rectangle that is
    // not wholly inside the client area is refused rather than cut.
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return nullptr;
    // Clipping left it whole only when every edge stayed where it was; compared edge by edge, as
    // a difference of the caller's numbers may wrap.
    if (area.left() != x1 || area.top() != y1 || area.right() != x2 - 1 || area.bottom() != y2 - 1) {
        fail(BadArgument);
        return nullptr;
    }
    m_screenData.resize(area.width() * area.height() * 4);
    auto *out = reinterpret_cast<uchar *>(m_screenData.data());
    QVector<QRgb> scratch;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *line = frame.row(y, area.left(), area.width(), scratch);
        for (int x = 0; x < area.width(); ++x) {
            out[0] = 0;
            out[1] = static_cast<uchar>(qRed(line[x]));
            out[2] = static_cast<uchar>(qGreen(line[x]));
            out[3] = static_cast<uchar>(qBlue(line[x]));
            out += 4;
        }
    }
    succeed();
    return m_screenData.constData();
}

int AutomationServer::capture(int x1, int y1, int x2, int y2, const QString &file)
{
    if (file.isEmpty())
        return fail(BadArgument);
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return 0;
    QByteArray bmp;
    if (!BmpWriter::encode(frame.picture, area, bmp) || !BmpWriter::writeFile(bmp, resolvePath(file)))
        return fail(FileError);
    return succeed();
}

int AutomationServer::imageToBmp(const QString &picture, const QString &bmpFile)
{
    const QImage image(resolvePath(picture));
    if (image.isNull() || bmpFile.isEmpty())
        return fail(FileError);
    if (!BmpWriter::save(image, image.rect(), resolvePath(bmpFile)))
        return fail(FileError);
    return succeed();
}

int AutomationServer::freePic(const QString &names)
{
    // Names joined by "|"; "*" and "?" are wildcards, so "*" frees every picture.
    for (const QString &name : names.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(name.trimmed()));
        for (const QString &key : m_pictures.keys())
            if (pattern.match(key).hasMatch())
                m_pictures.remove(key);
    }
    return succeed();
}
