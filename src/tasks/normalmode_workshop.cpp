// The workshop's material queue and the college's research.
#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/jsontool.h"
#include "core/logger.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/facilityposition.h"
#include "tasks/normalmode.h"
#include "tasks/tasksettings.h"

#include <QDebug>

namespace {
// The workshop on screen 2,0.
const char kUnopened[] = "ab_workshop_unopen.bmp";
const char kProducing[] = "ab_producting_material.bmp";
const char kLitButton[] = "035a03-0f0f0f|037d01-0f0f0f";
constexpr int kLitPixels = 2;
const QPoint kLitButtonTap(385, 352);
constexpr int kLitPresses = 7;
const QPoint kOpenWorkshop(386, 407);
const char kFreeSlot[] = "30200f-0f0f0f";
constexpr int kFirstSlotPixels = 300;
constexpr int kSlotPixels = 100;
const int kSlotsX[] = {138, 223, 308, 393, 478};
const char kGreenGrade[] = "3c5832-0f0f0f";
constexpr int kGreenGradePixels = 20;
const QPoint kGradeSwitch(460, 487);
const QPoint kQueue(293, 317);
const char kInvalidDrop[] = "operate_invalid.bmp";
const QPoint kInvalidDropOk(248, 419);
constexpr int kMaxInvalidDrops = 10;
constexpr int kMaterialTypes = 13;
// The material wheel, by "ProductMaterialType" from 2; 1 draws one of them.
const QPoint kMaterials[] = {{335, 111}, {406, 155}, {450, 234}, {445, 323}, {413, 407}, {330, 461},
                             {172, 461}, {100, 413}, {55, 330},  {56, 237},  {98, 152},  {176, 106}};
constexpr int kFirstMaterial = 2;

// The college.
const char kResearching[] = "ab_researching.bmp";
const char kResearchButton[] = "ab_button_research.bmp";
const QPoint kBranches[] = {{152, 168}, {368, 166}, {150, 392}, {373, 392}, {266, 495}};
constexpr int kFirstBranch = 2;
const char kItems[] = "ab_green_xie.bmp|ab_full_xie.bmp|ab_gray_xie.bmp";
const char kDoneItem[] = "ab_full_xie.bmp";
const char kLockedItem[] = "dfc178-2D2D2D";
constexpr int kLockedPixels = 1;
constexpr int kItemTries = 3;
const char kRequirementMissing[] = "d90000-1f0f0f";
constexpr int kRequirementPixels = 10;
const QPoint kStartResearch(338, 289);
// An item is tapped on its card, up and left of its mark.
const QPoint kItemCard(-50, -50);

bool mayGoOn(GameBoxContent *box)
{
    return box->isRunning() && !box->isAborted();
}
} // namespace

bool NormalMode::isWorkshopUnopened(GameBoxContent *box)
{
    return box->vesk()->hasPic(378, 398, 403, 421, QLatin1String(kUnopened), 0.8);
}

void NormalMode::pressGreenButtonWhileLit(GameBoxContent *box)
{
    for (int i = 0; i < kLitPresses; ++i) {
        if (box->dm()->GetColorNum(377, 352, 401, 366, QLatin1String(kLitButton), 1.0) < kLitPixels)
            return;
        box->clickAtXY(kLitButtonTap.x(), kLitButtonTap.y());
        sleepMs(1000);
    }
}

QPoint NormalMode::materialPoint(GameBoxContent *box, int type)
{
    Q_UNUSED(box)
    if (type == 1)
        type = randomBelow(int(std::size(kMaterials))) + kFirstMaterial;
    const int index = type - kFirstMaterial;
    return index >= 0 && index < int(std::size(kMaterials)) ? kMaterials[index] : QPoint();
}

int NormalMode::freeQueueSlots(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    int free = dm->GetColorNum(36, 559, 75, 593, QLatin1String(kFreeSlot), 1.0) > kFirstSlotPixels ? 1 : 0;
    for (const int x : kSlotsX)
        if (dm->GetColorNum(x, 564, x + 22, 586, QLatin1String(kFreeSlot), 1.0) > kSlotPixels)
            ++free;
    box->useScreenInput();
    return free;
}

int NormalMode::productMaterial()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!box->positionInList(QStringLiteral("2,0")))
        return 0;
    int type = 0;
    // A type beyond the wheel would drag from nowhere.
    if (!settings().choiceValue(QStringLiteral("ProductMaterialType"), kMaterialTypes, &type))
        return 1;
    if (type == 0) {
        box->logger()->logLevel0(tr("not open to auto fill workshop"));
        return 1;
    }
    if (isWorkshopUnopened(box)) {
        box->logger()->logLevel0(tr("workshop has not opened"));
        return 1;
    }
    if (box->vesk()->hasPic(353, 431, 364, 441, QLatin1String(kProducing), 0.8)) {
        box->logger()->logLevel0(tr("workshop is working"));
        return 1;
    }
    pressGreenButtonWhileLit(box);
    box->clickAtXY(kOpenWorkshop.x(), kOpenWorkshop.y());
    const QPoint material = materialPoint(box, type);
    const int free = freeQueueSlots(box);
    if (free <= 0) {
        box->clickBack();
        return 1;
    }
    Qdmsoft *dm = box->dm();
    const bool green =
        dm->GetColorNum(446, 474, 477, 505, QLatin1String(kGreenGrade), 1.0) > kGreenGradePixels;
    if (green != settings().boolValue(QStringLiteral("ProductMaterialGreen")))
        dm->clickAt(kGradeSwitch.x(), kGradeSwitch.y(), 1, 30);
    int retries = 0;
    for (int slot = 0; slot < free;) {
        // A stop or an abort ends the filling at once, not after the remaining drags.
        if (!mayGoOn(box))
            return 0;
        dm->clickAt(material.x(), material.y(), 1, 30);
        drag(box, material, 100, {QPoint(40, 0), kQueue - material - QPoint(40, 0)}, 200, 100);
        sleepMs(1000);
        box->waitLoading();
        if (box->vesk()->hasPic(99, 229, 181, 254, QLatin1String(kInvalidDrop), 0.8)) {
            dm->clickAt(kInvalidDropOk.x(), kInvalidDropOk.y(), 1, 30);
            sleepMs(200);
            // An invalid drop is tried again on the same slot, ten times in one run at most.
            if (retries < kMaxInvalidDrops) {
                ++retries;
                continue;
            }
        }
        ++slot;
    }
    box->clickBack();
    return 1;
}

QPoint NormalMode::researchBranchPoint(GameBoxContent *box)
{
    const int type = TaskSettings(box).intValue(QStringLiteral("AutoResearchType"));
    const int index = type - kFirstBranch;
    // Only the branches after the first are chosen by their type; any other goes to the first.
    return index >= 1 && index < int(std::size(kBranches)) ? kBranches[index] : kBranches[0];
}

QPoint NormalMode::topmostMatchPoint(const QList<VeskMatch> &matches)
{
    const VeskMatch *top = nullptr;
    for (const VeskMatch &match : matches)
        if (!top || match.y1 < top->y1)
            top = &match;
    return top ? QPoint(top->x1, top->y1) + kItemCard : QPoint(-1, -1);
}

QPoint NormalMode::pickResearchItem(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    for (int attempt = 0; attempt < kItemTries; ++attempt) {
        // A stop or an abort leaves the list without scrolling it further.
        if (!mayGoOn(box))
            return QPoint(-1, -1);
        QList<VeskMatch> items = box->vesk()->findPicRects(111, 117, 457, 582, QLatin1String(kItems), 0.8);
        for (int i = items.size() - 1; i >= 0; --i)
            if (items.at(i).name == QLatin1String(kDoneItem))
                items.removeAt(i);
        for (int i = items.size() - 1; i >= 0; --i) {
            const VeskMatch &item = items.at(i);
            if (dm->GetColorNum(item.x1, item.y1, item.x2, item.y2, QLatin1String(kLockedItem), 1.0) >
                kLockedPixels)
                items.removeAt(i);
        }
        qDebug() << "research items left" << items.size();
        if (!items.isEmpty())
            return topmostMatchPoint(items);
        drag(box, QPoint(18, 570), 0, {QPoint(0, -10), QPoint(0, -480)}, 100, 0);
        dm->LeftClick();
        sleepMs(500);
    }
    return QPoint(-1, -1);
}

int NormalMode::autoResearch()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    const int type = settings().intValue(QStringLiteral("AutoResearchType"));
    if (type == 0)
        return 1;
    FacilityPosition college;
    if (!facilityPlace(box, QStringLiteral("FacilityOrdsCollege"), &college))
        return 0;
    const int x = college.centre.x();
    const int y = college.centre.y();
    Vesk *vesk = box->vesk();
    if (vesk->hasPic(x - 50, y, x, y + 50, QLatin1String(kResearching), 0.8)) {
        box->logger()->logLevel0(tr("college is researching"));
        return 1;
    }
    box->clickAt(college.centre);
    const QPoint button = vesk->findPic(x - 40, y, x + 200, y + 160, QLatin1String(kResearchButton), 0.8);
    if (button.x() <= 0) {
        debugLog(QStringLiteral("not found button research "));
        return 1;
    }
    box->clickAt(button);
    sleepMs(1000);
    if (type == 1)
        return 1;
    box->clickAt(researchBranchPoint(box));
    const QPoint item = pickResearchItem(box);
    if (item.x() <= 0) {
        box->clickBack();
        box->clickBack();
        return 1;
    }
    box->dm()->clickAtPoint(item, 1, 30);
    sleepMs(500);
    if (box->dm()->GetColorNum(96, 374, 198, 555, QLatin1String(kRequirementMissing), 1.0) >
        kRequirementPixels) {
        box->clickBack();
        box->clickBack();
        return 1;
    }
    box->logger()->logLevel0(tr("has condition to auto research "));
    box->clickAtXY(kStartResearch.x(), kStartResearch.y());
    box->clickBack();
    box->clickBack();
    sleepMs(1000);
    box->askHelp();
    return 1;
}
