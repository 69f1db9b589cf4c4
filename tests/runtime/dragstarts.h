#pragma once

#include <QStringList>

// Where the drags of recorded input ("down left x,y", then the moves that carry it) began, as
// "x,y", in order; clicks are passed over.
inline QStringList dragStarts(const QStringList &input)
{
    QStringList starts;
    for (int i = 0; i + 2 < input.size(); ++i)
        if (input.at(i).startsWith(QLatin1String("down left")) &&
            input.at(i + 1).startsWith(QLatin1String("move")) &&
            input.at(i + 2).startsWith(QLatin1String("move")))
            starts << input.at(i).mid(10);
    return starts;
}
