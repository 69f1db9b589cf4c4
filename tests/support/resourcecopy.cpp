#include "support/resourcecopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void copyResourceFiles(const QString &resourceFolder, const QString &targetFolder)
{
    QDir().mkpath(targetFolder);
    QDirIterator it(resourceFolder);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, QDir(targetFolder).filePath(QFileInfo(file).fileName()));
    }
}
