#pragma once

#include <QString>
#include <QVariant>

class GameBoxContent;

// The one way the work modes read their spin box, combo box and check box settings. A stored
// text that is no whole number (spin and combo boxes) or not true, false, 1 or 0 (check boxes)
// reads as the registered default, and the box log says so at level 1 once per key and work
// cycle. The stored text is never shown nor written back: it may be anything a hand put into
// cfg.ini.
//
// Which keys were reported in the current cycle lives in the box's run values, so any number of
// readers of one box share it; startCycle forgets it.
class TaskSettings
{
public:
    explicit TaskSettings(GameBoxContent *box) : m_box(box) {}

    int intValue(const QString &key) const;
    bool boolValue(const QString &key) const;
    // A combo box's choice when it lies from 0 to last; else false, said at level 1 once per key
    // and work cycle, and the stored value left as it is.
    bool choiceValue(const QString &key, int last, int *choice) const;
    // Says the line at level 1 once per subject and work cycle.
    void reportOnce(const QString &subject, const QString &line) const;
    // A new work cycle: every unusable key is reported once more.
    void startCycle() const;

    // A stored value as a whole number or a switch; false when it is not one.
    static bool readWhole(const QVariant &value, int *number);
    static bool readSwitch(const QVariant &value, bool *on);

private:
    QVariant checked(const QString &key, bool whole) const;
    void report(const QString &key, const QVariant &fallback) const;

    GameBoxContent *m_box;
};
