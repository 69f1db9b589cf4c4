#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes whole (settings, setting sets, copies of downloaded data, extracted
// resources). A disk that fills part way through must not leave a cut copy in place of the file.
namespace WholeFile {
// Writes bytes to a new file beside path and puts it in place of path only once every byte is on
// disk; otherwise path stays byte for byte as it was. An existing file keeps its rights; a missing
// folder is made. True when path now holds the bytes.
bool write(const QString &path, const QByteArray &bytes);
} // namespace WholeFile
