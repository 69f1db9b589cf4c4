// A facility position list as cfg.ini keeps it: "column,row_x,y_flag" items joined by "|". Checks
// that every item is read as exactly one of entry, place without flag or junk, that what is read
// lies on the screen grid and inside the game area and is written back as it was read, and that
// the list helpers agree with the reading of single items.
#include "device/vesk.h"
#include "fuzzsupport.h"
#include "tasks/facilityposition.h"

#include <QRect>

namespace {
const QRect kGrid(0, 0, FacilityPosition::kColumns, FacilityPosition::kRows);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString list = Fuzz::text(data, size);
    const QStringList items = FacilityPosition::items(list);
    QStringList junk;
    FacilityPosition last;
    bool anyRead = false;
    for (const QString &item : items) {
        Fuzz::require(!item.isEmpty() && !item.contains(QLatin1Char('|')), "an item is one non-empty item",
                      item);
        FacilityPosition position;
        const FacilityPosition::Form form = FacilityPosition::parse(item, &position);
        if (form == FacilityPosition::Form::Junk) {
            junk << item;
            continue;
        }
        Fuzz::require(kGrid.contains(position.screen), "a read position is on the screen grid", item);
        Fuzz::require(position.centre.x() > 0 && position.centre.y() > 0 &&
                          position.centre.x() < Vesk::kAreaWidth && position.centre.y() < Vesk::kAreaHeight,
                      "a read centre is inside the game area", item);
        FacilityPosition again;
        Fuzz::require(FacilityPosition::parse(position.format(), &again) == FacilityPosition::Form::Entry &&
                          again.screen == position.screen && again.centre == position.centre &&
                          again.flag == position.flag,
                      "a read position is written back as read", item);
        last = position;
        anyRead = true;
    }
    Fuzz::require(FacilityPosition::junkItems(list) == junk, "the list's junk is the junk of its items",
                  list);
    if (anyRead) {
        const QStringList grown = FacilityPosition::items(FacilityPosition::appended(list, last));
        Fuzz::require(grown.size() == items.size() + 1 && grown.last() == last.format(),
                      "an appended position is the list's last item", list);
        Fuzz::require(FacilityPosition::listHasNear(list, last.screen, last.centre),
                      "a read position is near itself", list);
    }
    return 0;
}
