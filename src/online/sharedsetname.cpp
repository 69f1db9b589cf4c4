#include "online/sharedsetname.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool isReplaced(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
           c.category() == QChar::Other_Control;
}
} // namespace

QString SharedSetName::baseName(const QString &name, int setid)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe.append(isReplaced(c) ? QLatin1Char('_') : c);

    int start = 0;
    while (start < safe.size() && (safe.at(start) == QLatin1Char('.') || safe.at(start).isSpace()))
        ++start;
    safe.remove(0, start);

    if (safe.size() > MaxLength)
        safe.truncate(safe.at(MaxLength - 1).isHighSurrogate() ? MaxLength - 1 : MaxLength);
    if (safe.isEmpty())
        return QStringLiteral("set_%1").arg(setid);
    return safe;
}

QString SharedSetName::targetPath(const QString &caseFolder, const QString &name, int setid)
{
    const QString folder = QDir::cleanPath(caseFolder);
    const QString path = folder + QLatin1Char('/') + baseName(name, setid) + QStringLiteral(".zeq");
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return QString();
    return path;
}
