#pragma once

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QVector>

// The game's state as the screen tables bind it: texts ("$amount1"), flags ("$atTopLeft") and
// lists whose items carry texts of their own ("$state" of a march). A point is written "x,y";
// an item flag is true when its text is not empty.
struct GameValues
{
    using Item = QHash<QString, QString>;

    QHash<QString, QString> texts;
    QSet<QString> flags;
    QHash<QString, QVector<Item>> lists;

    static QString pointText(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }
    static QPoint pointOf(const QString &text)
    {
        return QPoint(text.section(QLatin1Char(','), 0, 0).toInt(),
                      text.section(QLatin1Char(','), 1, 1).toInt());
    }
};
