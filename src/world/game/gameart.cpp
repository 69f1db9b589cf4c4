#include "world/game/gameart.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QHash<QString, QImage> g_images; // by resource path; null images are remembered too
QHash<QString, std::shared_ptr<const OcrDictionary>> g_dictionaries;

QImage imageAt(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    const auto it = g_images.constFind(path);
    if (it != g_images.constEnd())
        return *it;
    QImage image;
    if (QFile::exists(path))
        image = QImage(path).convertToFormat(QImage::Format_RGB32);
    g_images.insert(path, image);
    return image;
}
} // namespace

QImage GameArt::templateImage(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QImage();
    return imageAt(QStringLiteral(":/ab/") + name);
}

QImage GameArt::glyphImage(const QString &group, QChar character)
{
    if (group.isEmpty() || group.contains(QLatin1Char('/')))
        return QImage();
    // Glyph files name the two signs they draw.
    const QString name = character == QLatin1Char('.')   ? QStringLiteral("dot")
                         : character == QLatin1Char('/') ? QStringLiteral("slash")
                                                         : QString(character);
    if (!character.isLetterOrNumber() && character != QLatin1Char('.') && character != QLatin1Char('/'))
        return QImage();
    const QString base = QStringLiteral(":/font/") + group + QLatin1Char('_') + name;
    // The first picture of a glyph is the plain one; a glyph drawn two ways has ".1" and ".2".
    const QImage plain = imageAt(base + QStringLiteral(".bmp"));
    return plain.isNull() ? imageAt(base + QStringLiteral(".1.bmp")) : plain;
}

std::shared_ptr<const OcrDictionary> GameArt::dictionary(const QString &file)
{
    if (file.isEmpty() || file.contains(QLatin1Char('/')))
        return nullptr;
    QMutexLocker lock(&g_mutex);
    const auto it = g_dictionaries.constFind(file);
    if (it != g_dictionaries.constEnd())
        return *it;
    OcrDictionary loaded = OcrDictionary::load(QStringLiteral(":/res/asset/") + file);
    std::shared_ptr<const OcrDictionary> dictionary =
        loaded.isEmpty() ? nullptr : std::make_shared<const OcrDictionary>(std::move(loaded));
    g_dictionaries.insert(file, dictionary);
    return dictionary;
}
