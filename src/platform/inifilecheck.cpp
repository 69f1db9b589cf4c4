#include "platform/inifilecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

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
    const QString damage = damageOfText(file.readAll());
    file.close();
    if (!damage.isEmpty())
        return damage;
    if (QSettings(path, QSettings::IniFormat).status() == QSettings::FormatError)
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
