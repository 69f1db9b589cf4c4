#include "support/desktoprecorder.h"

#include "platform/desktopservices.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QList<QUrl> g_opened;
} // namespace

void DesktopRecorder::install()
{
    {
        QMutexLocker lock(&g_mutex);
        g_opened.clear();
    }
    DesktopServices::setHandler([](const QUrl &url) {
        QMutexLocker lock(&g_mutex);
        g_opened << url;
        return true;
    });
}

QList<QUrl> DesktopRecorder::opened()
{
    QMutexLocker lock(&g_mutex);
    return g_opened;
}
