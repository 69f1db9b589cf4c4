#include "core/settingset.h"

#include "core/configuration.h"
#include "core/properties.h"
#include "platform/paths.h"

#include <QMap>
#include <QStringList>

namespace {
const QLatin1String kLineEnd("\r\n");
}

QString SettingSet::text(const Properties &box)
{
    const Configuration &configuration = Configuration::instance();
    QString text = QStringLiteral("[SHARE]") + kLineEnd;
    // modifiedKeys comes in ascending key order.
    for (const QString &key : box.modifiedKeys()) {
        if (configuration.itemScope(key) == SettingScope::Share)
            text += key + QLatin1Char('=') + box.value(key).toString() + kLineEnd;
    }
    return text;
}

QString SettingSet::body(const QString &fileText)
{
    const int end = fileText.indexOf(kLineEnd);
    if (end < 0)
        return QString();
    return fileText.mid(end + kLineEnd.size()).trimmed();
}

QList<QPair<QString, QString>> SettingSet::lines(const QString &body)
{
    QString text = body;
    text.remove(QLatin1Char('\r'));
    QList<QPair<QString, QString>> entries;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || equals == line.size() - 1)
            continue;
        entries.append(qMakePair(line.left(equals), line.mid(equals + 1)));
    }
    return entries;
}

SettingSet::Accepted SettingSet::accepted(const QString &body, const RangeOf &rangeOf)
{
    const Configuration &configuration = Configuration::instance();
    Accepted result;
    QMap<QString, QString> taken;
    QStringList order;
    for (const auto &line : lines(body)) {
        const QString &key = line.first;
        const QString &value = line.second;
        bool fits = configuration.itemScope(key) == SettingScope::Share;
        switch (fits ? configuration.itemKind(key) : SettingKind::Invalid) {
        case SettingKind::Check:
            fits = value == QLatin1String("true") || value == QLatin1String("false");
            break;
        case SettingKind::Spin:
        case SettingKind::Combo: {
            const int number = value.toInt(&fits);
            int minimum = 0;
            int maximum = 0;
            if (fits && rangeOf && rangeOf(key, &minimum, &maximum))
                fits = number >= minimum && number <= maximum;
            break;
        }
        default:
            fits = false;
        }
        if (!fits) {
            result.skipped.append(key.left(64));
            continue;
        }
        if (!taken.contains(key))
            order.append(key);
        taken.insert(key, value);
    }
    for (const QString &key : qAsConst(order))
        result.lines.append(qMakePair(key, taken.value(key)));
    return result;
}

bool SettingSet::isValidName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString SettingSet::caseFolder()
{
    return Paths::programDir() + QStringLiteral("/Corvid/case/");
}
