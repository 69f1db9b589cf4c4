#include "tasks/facilityposition.h"

#include "device/vesk.h"

namespace {
const QChar kItemSeparator = QLatin1Char('|');
const QChar kPartSeparator = QLatin1Char('_');
const QChar kNumberSeparator = QLatin1Char(',');

bool readNumber(const QString &text, int *number)
{
    bool ok = false;
    *number = text.toInt(&ok, 10);
    return ok;
}

bool readPair(const QString &text, QPoint *pair)
{
    const QStringList numbers = text.split(kNumberSeparator);
    int first = 0;
    int second = 0;
    if (numbers.size() != 2 || !readNumber(numbers.at(0), &first) || !readNumber(numbers.at(1), &second))
        return false;
    *pair = QPoint(first, second);
    return true;
}
} // namespace

QString FacilityPosition::format() const
{
    return QStringLiteral("%1,%2_%3,%4_%5")
        .arg(screen.x())
        .arg(screen.y())
        .arg(centre.x())
        .arg(centre.y())
        .arg(flag);
}

QString FacilityPosition::screenText() const
{
    return QStringLiteral("%1,%2").arg(screen.x()).arg(screen.y());
}

FacilityPosition::Form FacilityPosition::parse(const QString &item, FacilityPosition *position)
{
    const QStringList parts = item.split(kPartSeparator);
    FacilityPosition read;
    if (parts.size() < 2 || parts.size() > 3 || !readPair(parts.at(0), &read.screen) ||
        !readPair(parts.at(1), &read.centre))
        return Form::Junk;
    if (parts.size() == 3 && !readNumber(parts.at(2), &read.flag))
        return Form::Junk;
    const bool onGrid =
        read.screen.x() >= 0 && read.screen.x() < kColumns && read.screen.y() >= 0 && read.screen.y() < kRows;
    const bool inArea = read.centre.x() > 0 && read.centre.x() < Vesk::kAreaWidth && read.centre.y() > 0 &&
                        read.centre.y() < Vesk::kAreaHeight;
    if (!onGrid || !inArea)
        return Form::Junk;
    *position = read;
    return parts.size() == 3 ? Form::Entry : Form::NoFlag;
}

QStringList FacilityPosition::items(const QString &list)
{
    return list.split(kItemSeparator, Qt::SkipEmptyParts);
}

QString FacilityPosition::appended(const QString &list, const FacilityPosition &position)
{
    return list.isEmpty() ? position.format() : list + kItemSeparator + position.format();
}

bool FacilityPosition::isNear(QPoint screenOrd, QPoint point) const
{
    return screen == screenOrd && (centre - point).manhattanLength() < kNear;
}

bool FacilityPosition::isNearUpperRow(QPoint point) const
{
    return screen.y() == 0 && (centre - (point + QPoint(0, kRowStep))).manhattanLength() < kNear;
}

bool FacilityPosition::listHasNear(const QString &list, QPoint screenOrd, QPoint point)
{
    for (const QString &item : items(list)) {
        FacilityPosition position;
        if (parse(item, &position) != Form::Junk && position.isNear(screenOrd, point))
            return true;
    }
    return false;
}

bool FacilityPosition::listHasNearUpperRow(const QString &list, QPoint point)
{
    for (const QString &item : items(list)) {
        FacilityPosition position;
        if (parse(item, &position) != Form::Junk && position.isNearUpperRow(point))
            return true;
    }
    return false;
}

QStringList FacilityPosition::entriesOnScreen(int index, QPoint screenOrd, const QString &list)
{
    QStringList entries;
    for (const QString &item : items(list)) {
        FacilityPosition position;
        if (parse(item, &position) == Form::Entry && position.screen == screenOrd)
            entries << QStringLiteral("%1_%2").arg(index).arg(item);
    }
    return entries;
}

QStringList FacilityPosition::junkItems(const QString &list)
{
    QStringList junk;
    for (const QString &item : items(list)) {
        FacilityPosition position;
        if (parse(item, &position) == Form::Junk)
            junk << item;
    }
    return junk;
}
