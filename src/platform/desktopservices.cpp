#include "platform/desktopservices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_handlerMutex;
DesktopServices::Handler g_handler;
} // namespace

bool DesktopServices::isOpenableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

namespace {
bool open(const QUrl &url)
{
    DesktopServices::Handler handler;
    {
        QMutexLocker lock(&g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        return handler(url);
    return QDesktopServices::openUrl(url);
}

// The canonical path of an absolute path that exists; empty otherwise. A relative path would be
// taken from whatever folder the program runs in.
QString existingAbsolutePath(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

bool DesktopServices::openUrl(const QUrl &url)
{
    return isOpenableUrl(url) && open(url);
}

bool DesktopServices::openFolder(const QString &path)
{
    const QString folder = existingAbsolutePath(path);
    return !folder.isEmpty() && QFileInfo(folder).isDir() && open(QUrl::fromLocalFile(folder));
}

bool DesktopServices::openTextFile(const QString &path)
{
    // Only a regular file: a pipe or device would hang or feed whatever program opens it.
    const QString file = existingAbsolutePath(path);
    return !file.isEmpty() && QFileInfo(file).isFile() && open(QUrl::fromLocalFile(file));
}

void DesktopServices::setHandler(Handler handler)
{
    QMutexLocker lock(&g_handlerMutex);
    g_handler = std::move(handler);
}
