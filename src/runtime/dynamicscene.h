#pragma once

#include "runtime/cellactionsequence.h"
#include "runtime/cellconditionset.h"
#include "runtime/gamescene.h"

#include <QList>
#include <QString>
#include <QStringList>

// A scene built from one definition line of a remote scene text:
//   name / time-out / enable key / conditions joined by "&&" / actions joined by "=>" [/ object name]
// Fields are split at "/" with empty pieces dropped. Conditions are FindPic, GetColorNum,
// FindMultiColor and function:<name>; actions are click:x,y:delay and key:<name>:delay.
//
// The text comes from outside the program, so a line is refused (not valid, with one debug-log
// line naming it) when a condition is malformed or one of its numbers does not read: dropping
// the condition or reading the number as 0 would make the scene match screens it was never meant
// for, and every box would click there each second. A malformed action is still dropped, and an
// unreadable delay or coordinate still reads as 0.
class DynamicScene : public GameScene
{
    Q_OBJECT
public:
    DynamicScene(GameBoxContent *content, const QString &line, QObject *parent = nullptr);

    // The scenes of a scene text: CR removed, one per non-empty line, in order; lines that do not
    // give a valid scene are left out. The caller owns the answer.
    static QList<GameScene *> parseText(GameBoxContent *content, const QString &text);

    bool isValid() const { return m_valid; }
    QString name() const { return m_name; }
    QString enableKey() const { return m_enableKey; }
    const CellConditionSet &conditions() const { return m_conditions; }
    const CellActionSequence &actions() const { return m_actions; }

    bool match() override;
    int work() override;
    int isDynamic() const override;
    QString description() const override;

private:
    void parseDefinition(const QString &line);
    // Fills the set; false (with why) when an item is refused.
    bool parseConditions(const QString &piece, QString *refusal);
    void parseActions(const QString &piece);

    CellConditionSet m_conditions;
    CellActionSequence m_actions;
    QString m_name;
    bool m_valid = false;
    QString m_enableKey;
};
