#include "platform/inifilecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = file.readAll();
    file.close();
    const QString damage = damageOfText(text);
    if (!damage.isEmpty())
        return damage;
    // Read from a copy of a name of its own: Qt keeps what it read of a path and may not read
    // a file of the same size and time again, so the path itself could answer from that.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        return QString();
    if (QSettings(copy.fileName(), QSettings::IniFormat).status() == QSettings::FormatError)
        return QStringLiteral("a format error");
    return QString();
}

QString IniFileCheck::setAside(const QString &path)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    return QFile::rename(path, aside) ? aside : QString();
}
