#include "platform/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool WholeFile::write(const QString &path, const QByteArray &bytes)
{
    // Unbuffered: Qt 5 writes what it buffered while it closes the file, and an error there never
    // reaches commit(), which then renames a cut file over the target. Written directly, a short
    // write is seen here and the new file is dropped instead.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
