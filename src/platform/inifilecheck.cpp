#include "platform/inifilecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {
const QByteArray kUtf8Mark("\xef\xbb\xbf");

QByteArray bytesOf(const QString &path, bool *read = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (read)
        *read = opened;
    return opened ? file.readAll() : QByteArray();
}

// Every key the settings hold, with its value.
QVariantMap entriesOf(QSettings &settings)
{
    QVariantMap entries;
    for (const QString &key : settings.allKeys())
        entries.insert(key, settings.value(key));
    return entries;
}

bool writeBytes(QFileDevice &file, const QByteArray &bytes)
{
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Read from a copy of a name of its own: Qt keeps what it read of a path and may not read a file
// of the same size and time again, so the path itself could answer from that.
bool writeFresh(QTemporaryFile &copy, const QByteArray &text)
{
    return copy.open() && copy.write(text) == text.size() && copy.flush();
}
} // namespace

QString IniFileCheck::damageOfText(const QByteArray &text)
{
    if (text.startsWith("\xff\xfe") || text.startsWith("\xfe\xff"))
        return QStringLiteral("UTF-16 text");
    if (text.contains('\0'))
        return QStringLiteral("NUL bytes");
    return QString();
}

QString IniFileCheck::damageOf(const QString &path)
{
    bool read = false;
    QByteArray text = bytesOf(path, &read);
    if (!read)
        return QString();
    const QString damage = damageOfText(text);
    if (!damage.isEmpty())
        return damage;
    // Qt takes the mark itself for a line it cannot parse; what follows it is what counts.
    if (text.startsWith(kUtf8Mark))
        text.remove(0, kUtf8Mark.size());
    QTemporaryFile copy;
    if (!writeFresh(copy, text))
        return QString();
    // Qt parses a group, and finds its format errors, only when it is first read.
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    settings.allKeys();
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("a format error");
    const QVariantMap entries = entriesOf(settings);
    // Qt reads some keys typed by hand that it cannot write back readably ("a/" in a group turns
    // into "a\"), so the first save would damage the file: a save of the copy is read again. It
    // must read as it was, or a later save may spoil what this one left readable ("/////" before
    // any group).
    settings.setValue(QStringLiteral("IniFileCheck/saved"), true);
    settings.sync();
    QTemporaryFile saved;
    if (!writeFresh(saved, bytesOf(copy.fileName())))
        return QString();
    QSettings again(saved.fileName(), QSettings::IniFormat);
    QVariantMap kept = entriesOf(again);
    kept.remove(QStringLiteral("IniFileCheck/saved"));
    if (again.status() == QSettings::FormatError || kept != entries)
        return QStringLiteral("a key that a save would make unreadable");
    return QString();
}

QString IniFileCheck::setAside(const QString &path)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    return QFile::rename(path, aside) ? aside : QString();
}

bool IniFileCheck::dropByteOrderMark(const QString &path)
{
    const QByteArray text = bytesOf(path);
    if (!text.startsWith(kUtf8Mark))
        return false;
    // Through files of names of their own, as damageOf reads.
    QTemporaryDir dir;
    const QString marked = dir.filePath(QStringLiteral("marked.ini"));
    const QString plain = dir.filePath(QStringLiteral("plain.ini"));
    QFile markedFile(marked);
    if (!dir.isValid() || !writeBytes(markedFile, text.mid(kUtf8Mark.size())))
        return false;
    markedFile.close();
    {
        // Read without the mark, which Qt would take into a first key before any group; the file
        // written has Qt's own form and no codec.
        QSettings in(marked, QSettings::IniFormat);
        in.setIniCodec("UTF-8");
        QSettings out(plain, QSettings::IniFormat);
        const QStringList keys = in.allKeys();
        for (const QString &key : keys)
            out.setValue(key, in.value(key));
        out.sync();
        if (out.status() != QSettings::NoError)
            return false;
    }
    // Replaced whole and in place of the old one, which keeps its rights.
    QSaveFile file(path);
    return writeBytes(file, bytesOf(plain)) && file.commit();
}

QSettings::Status IniFileCheck::write(const QString &path, const std::function<void(QSettings &)> &fill)
{
    // Qt keeps one parsed copy of a file for the whole process: once a reader has parsed every
    // group (and met what errors there are), a second QSettings shares that copy and has nothing
    // left to parse, so its status tells of the write.
    QSettings reader(path, QSettings::IniFormat);
    reader.allKeys();
    QSettings writer(path, QSettings::IniFormat);
    fill(writer);
    writer.sync();
    return writer.status();
}
