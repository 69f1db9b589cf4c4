#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Folders as tests compare them.
namespace FolderTree {
// Writes a file, creating its folders; false when it could not be written whole.
bool writeFile(const QString &path, const QByteArray &bytes);
// What a folder holds, entry by entry (hidden ones too), by the path below root: files by their
// bytes, links by their text ("link <target>", never followed), folders as "folder".
QMap<QString, QByteArray> entries(const QString &root);
} // namespace FolderTree
