#include "runtime/conflictingsoftware.h"

#include "core/remotedata.h"

#include <QFile>
#include <QStringList>
#include <QTextCodec>

namespace ConflictingSoftware {

QString readList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The list is written in GBK for the Windows systems it came from; decoding it in the
    // system's own code page would garble every name that is not ASCII.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->toUnicode(bytes) : QString::fromLatin1(bytes);
}

QString firstRunning(const QString &listText,
                     const std::function<bool(const QString &processName)> &isRunning)
{
    for (const QString &line : remoteLines(listText.trimmed())) {
        const QString name = line.section(QLatin1Char('|'), 0, 0);
        const QString processes = line.section(QLatin1Char('|'), 1, 1);
        if (name.isEmpty() || processes.isEmpty())
            continue;
        for (const QString &process : processes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (isRunning(process + QStringLiteral(".exe")))
                return name;
        }
    }
    return QString();
}

} // namespace ConflictingSoftware
