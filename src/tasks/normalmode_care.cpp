// City care: fire, resource and troop bubbles, the wounded, the wall, the unload button, and the
// readers of the collection accelerator that the walk's checks use.
#include "tasks/normalmode.h"

#include "core/gameacct.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "runtime/gameboxcontent.h"

#include <limits>

namespace {
// The accelerator's bar, 282 pixels for 8 hours, once the city status panel is scrolled.
const char kBar[] = "024578-1f1f2f";
constexpr double kBarPixels = 282.0;
constexpr int kBarSeconds = 28800;
// Accelerator item rows; a row showing its gold price is not owned.
const int kBoostRows[] = {201, 323};
const char kPrice[] = "ddde00-0f0f0f";
constexpr int kPricePixels = 4;
} // namespace

bool NormalMode::readCollectBoostTimer(GameBoxContent *box)
{
    const QList<QPoint> points =
        box->dm()->findMultiColorPoints(122, 483, 411, 512, QString::fromLatin1(kBar), 1.0, 0);
    const int left = pointsMinX(points);
    const int right = pointsMaxX(points);
    GameAcct *a = box->currentAcct();
    if (a && left != -1 && right != -1 && left < right) {
        const qint64 end = QTool::currentSecs() + qint64((right - left) / kBarPixels * kBarSeconds);
        a->setCollectMarker(int(qMin<qint64>(end, std::numeric_limits<int>::max())));
    }
    return !points.isEmpty();
}

QPoint NormalMode::findFreeBoostRow(GameBoxContent *box, int *row)
{
    *row = -1;
    QPoint found(-1, -1);
    for (int i = 0; i < int(std::size(kBoostRows)); ++i) {
        const int y = kBoostRows[i];
        if (box->dm()->GetColorNum(432, y, 482, y + 20, QString::fromLatin1(kPrice), 1.0) < kPricePixels) {
            *row = i;
            found = QPoint(432, y);
            break;
        }
    }
    box->useScreenInput();
    return found;
}

int NormalMode::autoDouseFire()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoCollect()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoCollectSoldier()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoHealWoundedSoldier()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoRepairWall()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoUnload()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}
