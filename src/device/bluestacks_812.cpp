#include "device/bluestacks_812.h"

#include "core/systemtools.h"
#include "device/boxcontext.h"
#include "device/qdmsoft.h"
#include "platform/clock.h"

#include <QDebug>

namespace {
// The versions of this line: from the first up to, not including, the second.
const char kLowestVersion[] = "0.8.10.0";
const char kFirstVersionAfter[] = "0.9.0.0";
constexpr int kVersionBase = 10000;

// This line's guest screen is fixed, whatever the size mode says.
constexpr int kClientWidth = 517;
constexpr int kClientHeight = 726;

constexpr int kBindSettleMs = 1000;
} // namespace

BlueStacks_812::BlueStacks_812(const QString &path, const QString &version) : BlueStacks_926(path, version)
{
    m_typeName = QStringLiteral("BlueStacks_812");
}

bool BlueStacks_812::isSupportedVersion(const QString &version)
{
    const quint64 number = versionToNumber(version, kVersionBase, QStringLiteral("."));
    return number >= versionToNumber(QLatin1String(kLowestVersion), kVersionBase, QStringLiteral(".")) &&
           number < versionToNumber(QLatin1String(kFirstVersionAfter), kVersionBase, QStringLiteral("."));
}

QSize BlueStacks_812::requiredClientSize() const
{
    return QSize(kClientWidth, kClientHeight);
}

bool BlueStacks_812::lock()
{
    if (!content())
        return false;
    Qdmsoft *dm = content()->dm();
    if (dm->IsBind(m_renderWindow) == 1)
        return true;
    arrangeWindow();
    dm->SetWindowState(m_renderWindow, 1);
    const int bound =
        dm->BindWindowEx(m_renderWindow, QStringLiteral("dx.graphic.opengl"), QStringLiteral("dx"),
                         QStringLiteral("dx"), QStringLiteral("dx.public.fake.window.min"), bindMode());
    Clock::instance().sleepMs(kBindSettleMs);
    qDebug() << dm->GetLastError();
    return bound == 1;
}
