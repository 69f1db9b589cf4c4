#include "platform/filelink.h"

#include <QByteArray>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Far beyond any path the system resolves; a link growing past it is given up.
constexpr int kLongestTarget = 1 << 16;
} // namespace

bool FileLink::readTarget(const QString &path, QString *target)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    // The size lstat gives may be 0 (some file systems) or change meanwhile: grow until it fits.
    QByteArray buffer(qMax<qint64>(info.st_size, 64) + 1, '\0');
    for (;;) {
        const ssize_t length =
            ::readlink(name.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (length < 0)
            return false;
        if (length < buffer.size()) {
            buffer.truncate(static_cast<int>(length));
            *target = QFile::decodeName(buffer);
            return true;
        }
        if (buffer.size() > kLongestTarget)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}
