#include "core/programversion.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {
std::array<qlonglong, 3> versionParts(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    std::array<qlonglong, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qlonglong number = parts.value(i).toLongLong(&ok, 10);
        numbers[i] = ok ? number : 0;
    }
    return numbers;
}
} // namespace

QString programVersion()
{
    return QStringLiteral(CORVID_VERSION);
}

int compareVersions(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    static const QRegularExpression version(QStringLiteral("\\d+\\.\\d+\\.\\d+"));
    if (!version.match(a).hasMatch() || !version.match(b).hasMatch())
        return 0;
    // Part by part, so a large part cannot spill into the next one.
    const std::array<qlonglong, 3> left = versionParts(a);
    const std::array<qlonglong, 3> right = versionParts(b);
    for (int i = 0; i < 3; ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}
