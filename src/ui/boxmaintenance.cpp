#include "ui/boxmaintenance.h"

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QVariant>

namespace {
const char *const kFacilityLists[] = {
    "FacilityOrdsCamp",    "FacilityOrdsBattleField", "FacilityOrdsHospital", "FacilityOrdsFoodField",
    "FacilityOrdsCollege", "FacilityOrdsWishPool",    "FacilityOrdsMarket",   "FacilityOrdsEmbassy",
    "FacilityOrdStables",  "FacilityOrdTankFactory"};
const char *const kDailyMarks[] = {"PrevAutoPlayLuckyTurntableDate", "PrevWishDate", "PrevAutoSignDate"};
// The program folder's "Corvid" folders a factory reset removes.
const char *const kProgramFolders[] = {"logs", "case", "name", "err", "help", "pic"};

QString nameFolder()
{
    return Paths::programDir() + QStringLiteral("/Corvid/name/");
}

// The slots an action on acct touches: every slot for -1, the one slot, or none.
QList<GameAcct *> chosenSlots(const Properties &box, int acct)
{
    const QList<GameAcct *> accts = box.gameAccts();
    if (acct == -1)
        return accts;
    if (acct >= 0 && acct < accts.size())
        return {accts.at(acct)};
    return {};
}
} // namespace

void clearLocatedFacilities(Properties &box, int acct)
{
    box.setAcctValue(acct, QStringLiteral("AutoLocatedFacilityOrd"), false);
    for (const char *key : kFacilityLists)
        box.setAcctValue(acct, QLatin1String(key), QString());
    box.setAcctValue(acct, QStringLiteral("HasPresetQuickRank2"), 0);

    if (acct == -1)
        QDir(nameFolder()).removeRecursively();
    else
        forceRemoveFile(nameFolder() + QStringLiteral("%1_%2.bmp").arg(box.boxIndex()).arg(acct));
    for (GameAcct *slot : chosenSlots(box, acct))
        slot->saveNameImage(QImage());
}

void clearAccountState(Properties &box, int acct)
{
    for (const char *key : kDailyMarks)
        box.setAcctValue(acct, QLatin1String(key), QString());
    box.setAcctValue(acct, QStringLiteral("CheckedFoodFieldAlert"), false);
    box.updateGameAccts(acct);
    box.updateMirror(acct);
    for (GameAcct *slot : chosenSlots(box, acct))
        slot->resetRuntime();
}

void removeFactoryData()
{
    forceRemoveFile(Configuration::instance().iniPath());
    const QString programCorvid = Paths::programDir() + QStringLiteral("/Corvid");
    const QString dataCorvid = Paths::dataRoot() + QStringLiteral("Corvid");
    const QString shared = QFileInfo(dataCorvid).canonicalFilePath();
    if (shared.isEmpty() || QFileInfo(programCorvid).canonicalFilePath() != shared) {
        QDir(programCorvid).removeRecursively();
        return;
    }
    for (const char *folder : kProgramFolders)
        QDir(programCorvid + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
}
