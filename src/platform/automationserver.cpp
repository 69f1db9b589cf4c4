#include "platform/automationserver.h"

#include "platform/bmpwriter.h"
#include "platform/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace {
// What Ver answers.
const char kServerVersion[] = "Corvid automation server 1.0";
} // namespace

AutomationServer::AutomationServer(Interface interface)
    : m_interface(interface), m_displayInput(QStringLiteral("screen"))
{}

AutomationServer::~AutomationServer() = default;

int AutomationServer::fail(ErrorCode code)
{
    m_lastError = code;
    return 0;
}

int AutomationServer::succeed()
{
    m_lastError = NoError;
    return 1;
}

std::shared_ptr<DesktopWindow> AutomationServer::boundWindow() const
{
    return m_bound == 0 ? nullptr : Desktop::instance().window(m_bound);
}

const QRgb *AutomationServer::Frame::row(int y, int x, int count, QVector<QRgb> &scratch) const
{
    if (y < picture.height() && x + count <= picture.width())
        return reinterpret_cast<const QRgb *>(picture.constScanLine(y)) + x;
    scratch.fill(kBlack, count);
    const int shown = y < picture.height() ? qBound(0, picture.width() - x, count) : 0;
    if (shown > 0)
        std::memcpy(scratch.data(), reinterpret_cast<const QRgb *>(picture.constScanLine(y)) + x,
                    static_cast<size_t>(shown) * sizeof(QRgb));
    return scratch.constData();
}

bool AutomationServer::currentFrame(Frame &frame)
{
    if (m_displayInput.startsWith(QLatin1String("pic:"))) {
        if (!picture(m_inputPicture, frame.picture))
            return fail(FileError);
        frame.rect = frame.picture.rect();
        return true;
    }
    const std::shared_ptr<DesktopWindow> window = boundWindow();
    if (!window)
        return fail(NotBound);
    const QImage image = window->frame();
    const QSize client = window->clientSize();
    if (image.isNull() || client.isEmpty())
        return fail(NoFrame);
    frame.picture = BmpWriter::rgb32(image);
    frame.rect = QRect(QPoint(0, 0), client);
    return true;
}

bool AutomationServer::clipRect(const Frame &frame, int x1, int y1, int x2, int y2, QRect &area)
{
    if (x2 <= x1 || y2 <= y1)
        return fail(BadArgument);
    // Each edge is clamped to the client area before any arithmetic: callers' numbers may be
    // anything, and a sum or difference of two of them may wrap.
    const int width = frame.rect.width();
    const int height = frame.rect.height();
    const int left = qBound(0, x1, width);
    const int top = qBound(0, y1, height);
    const int right = qBound(0, x2, width);
    const int bottom = qBound(0, y2, height);
    if (right <= left || bottom <= top || right - left > kMaxCaptureSide || bottom - top > kMaxCaptureSide)
        return fail(BadArgument);
    area = QRect(left, top, right - left, bottom - top);
    return true;
}

bool AutomationServer::frameArea(int x1, int y1, int x2, int y2, Frame &frame, QRect &area)
{
    return currentFrame(frame) && clipRect(frame, x1, y1, x2, y2, area);
}

QString AutomationServer::resolvePath(const QString &file) const
{
    // The program writes some names with Windows separators.
    const QString name =
        QDir::fromNativeSeparators(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (QDir::isAbsolutePath(name))
        return name;
    // Without a working folder a relative name names no file: never one in whatever folder the
    // process happens to run in.
    if (m_path.isEmpty())
        return QString();
    return QDir(m_path).filePath(name);
}

bool AutomationServer::picture(const QString &name, QImage &image)
{
    const auto it = m_pictures.constFind(name);
    if (it != m_pictures.constEnd()) {
        image = *it;
        return true;
    }
    QImage loaded(resolvePath(name));
    if (loaded.isNull())
        return false;
    if (loaded.format() != QImage::Format_RGB32)
        loaded = loaded.convertToFormat(QImage::Format_RGB32);
    m_pictures.insert(name, loaded);
    image = loaded;
    return true;
}

int AutomationServer::setDisplayDelay(int ms)
{
    // Frames of the simulated desktop are always current, so the delay only needs keeping.
    m_displayDelay = qMax(0, ms);
    return succeed();
}

int AutomationServer::enableMouseSync(int enable, int timeoutMs)
{
    // Input reaches the simulated window synchronously anyway.
    m_mouseSync = enable != 0;
    m_mouseSyncTimeout = qMax(0, timeoutMs);
    return succeed();
}

int AutomationServer::getLastError()
{
    return m_lastError;
}

QString AutomationServer::ver()
{
    return QString::fromLatin1(kServerVersion);
}

int AutomationServer::setShowErrorMsg(int show)
{
    // Errors are never shown in a message box here; callers read GetLastError.
    m_showErrorMsg = show != 0;
    return succeed();
}

int AutomationServer::setPath(const QString &path)
{
    const QString folder =
        QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail(FileError);
    m_path = folder;
    return succeed();
}

int AutomationServer::setDictPwd(const QString &password)
{
    // Our dictionaries and pictures are plain files; a password is kept but never needed.
    m_dictPassword = password;
    return succeed();
}

int AutomationServer::setPicPwd(const QString &password)
{
    m_picPassword = password;
    return succeed();
}
