#include "support/foldertree.h"

#include "platform/filelink.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool FolderTree::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QMap<QString, QByteArray> FolderTree::entries(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator found(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString name = QDir(root).relativeFilePath(path);
        QString target;
        if (FileLink::readTarget(path, &target)) {
            tree.insert(name, "link " + target.toUtf8());
        } else if (found.fileInfo().isDir()) {
            tree.insert(name, "folder");
        } else {
            QFile file(path);
            tree.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
    }
    return tree;
}
