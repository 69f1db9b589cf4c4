#include "tasks/harvestmode.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

namespace {
constexpr int kMarches = 5;
enum HarvestKind { Camp = 1, Gather = 2 };
} // namespace

HarvestMode::HarvestMode(GameBoxContent *content, QObject *parent) : WorkMode(content, parent) {}

int HarvestMode::doWork()
{
    GameBoxContent *box = content();
    TaskSettings(box).startCycle();
    box->enterWorldMap();
    if (box->isAborted())
        return Aborted;
    box->logger()->logLevel0(tr("acct %1 harvest mode").arg(box->properties()->currentAcctIndex() + 1));
    const int mode = box->properties()->harvestMode();
    if (box->isRunning() && box->isMainScene()) {
        if (mode == Camp)
            box->campOnEmptySpace(kMarches);
        else if (mode == Gather)
            box->worldCollect(kMarches);
        if (box->isAborted())
            return Aborted;
    }
    return Done;
}

void HarvestMode::resetAcctFlags()
{
    if (GameAcct *acct = content()->currentAcct())
        acct->setRuntimeValue(QStringLiteral("CitySoldierNum"), 1);
}
