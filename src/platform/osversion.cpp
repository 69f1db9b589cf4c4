#include "platform/osversion.h"

#include <atomic>

namespace {
struct VersionName
{
    const char *text;
    OsVersion version;
};

const VersionName kVersionNames[] = {
    {"XP", OsVersion::XP},    {"7", OsVersion::Win7},   {"8", OsVersion::Win8},
    {"8.1", OsVersion::Win8}, {"10", OsVersion::Win10},
};
} // namespace

namespace {
std::atomic<OsVersion> g_current{OsVersion::Win10};
} // namespace

OsVersion currentOsVersion()
{
    return g_current.load(std::memory_order_acquire);
}

void setCurrentOsVersion(OsVersion version)
{
    g_current.store(version, std::memory_order_release);
}

bool osVersionFromText(const QString &text, OsVersion *version)
{
    for (const VersionName &name : kVersionNames) {
        if (text.trimmed().compare(QLatin1String(name.text), Qt::CaseInsensitive) == 0) {
            if (version)
                *version = name.version;
            return true;
        }
    }
    return false;
}

QString osVersionText(OsVersion version)
{
    for (const VersionName &name : kVersionNames)
        if (name.version == version)
            return QString::fromLatin1(name.text);
    return QStringLiteral("10");
}
