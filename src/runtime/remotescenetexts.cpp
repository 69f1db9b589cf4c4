#include "runtime/remotescenetexts.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QString g_texts[RemoteSceneTexts::kKinds];

const char *const kKeys[RemoteSceneTexts::kKinds] = {"RemoteScenes", "RemoteMainChildScenes",
                                                     "RemoteWorldMapChildScenes"};
} // namespace

QString RemoteSceneTexts::text(Kind kind)
{
    QMutexLocker lock(&g_mutex);
    return g_texts[kind];
}

void RemoteSceneTexts::setText(Kind kind, const QString &text)
{
    QMutexLocker lock(&g_mutex);
    g_texts[kind] = text;
}

QString RemoteSceneTexts::keyOf(Kind kind)
{
    return QString::fromLatin1(kKeys[kind]);
}

void RemoteSceneTexts::clear()
{
    QMutexLocker lock(&g_mutex);
    for (QString &text : g_texts)
        text.clear();
}
