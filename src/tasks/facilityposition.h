#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

// Where a facility of an account's city stands: the city screen it was seen on (column 0 to 2,
// row 0 or 1) and the centre of its picture on that screen, in game-area coordinates. Stored
// in the account's position keys as "column,row_x,y_flag" (the flag always 0), several joined
// by "|".
//
// Reading is strict: every number must be a decimal number, the screen on the 3 x 2 grid and the
// centre inside the 517 x 642 game area (off its edge a click lands on nothing). An item that
// does not hold is junk. An item of only the first two parts ("0,0_412,151") is well formed but
// no complete entry: the facility lists never offer it, while a single facility's key may use
// its place.
struct FacilityPosition
{
    enum class Form { Entry, NoFlag, Junk };

    static constexpr int kColumns = 3;
    static constexpr int kRows = 2;
    // Two positions on one screen closer than this (|dx| + |dy|) are the same facility.
    static constexpr int kNear = 10;
    // How far one row of the city walk moves the view: a facility on row 1 at y stood at
    // y + kRowStep on row 0.
    static constexpr int kRowStep = 215;

    QPoint screen;
    QPoint centre;
    int flag = 0;

    FacilityPosition() = default;
    FacilityPosition(QPoint screenOrd, QPoint centrePoint) : screen(screenOrd), centre(centrePoint) {}

    // "column,row_x,y_flag".
    QString format() const;
    // "column,row", as the walk names its screens.
    QString screenText() const;
    // The form of one item; the position is filled unless it is junk.
    static Form parse(const QString &item, FacilityPosition *position);
    // The items of a list: split at "|", empty items dropped.
    static QStringList items(const QString &list);
    // The list with the position added behind its items.
    static QString appended(const QString &list, const FacilityPosition &position);

    // Same screen and closer than kNear.
    bool isNear(QPoint screenOrd, QPoint point) const;
    // On row 0 and closer than kNear to where the point seen on row 1 stood one row higher;
    // the column is not compared.
    bool isNearUpperRow(QPoint point) const;

    // Whether a usable item of the list is near; junk items count for nothing.
    static bool listHasNear(const QString &list, QPoint screenOrd, QPoint point);
    static bool listHasNearUpperRow(const QString &list, QPoint point);
    // "%1_%2" of the index and the whole item, for each complete entry of the list on the screen.
    static QStringList entriesOnScreen(int index, QPoint screenOrd, const QString &list);
    // The junk items of a list, as written.
    static QStringList junkItems(const QString &list);
};
