#include "runtime/mirrordisks.h"

#include "platform/paths.h"

namespace MirrorDisks {

QStringList diskKeys()
{
    return {QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1"),
            QStringLiteral("SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2")};
}

QStringList accountImages(const QString &dataDir, int number)
{
    return {Paths::joinWindowsPath(dataDir, QStringLiteral("\\Android\\Data%1.sparsefs").arg(number)),
            Paths::joinWindowsPath(dataDir, QStringLiteral("\\Android\\SDCard%1.sparsefs").arg(number))};
}

QString setPaths(const QStringList &keys, const QStringList &paths, const QStringList &previous,
                 const PathWriter &write)
{
    for (int i = 0; i < keys.size(); ++i) {
        if (write(keys.at(i), paths.value(i)))
            continue;
        for (int j = 0; j < i; ++j)
            write(keys.at(j), previous.value(j));
        return keys.at(i);
    }
    return {};
}

} // namespace MirrorDisks
