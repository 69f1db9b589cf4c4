#pragma once

#include "runtime/cellcondition.h"

#include <QStringList>
#include <memory>
#include <vector>

// The conditions of one scene, all of which must hold; owned, in definition order.
class CellConditionSet
{
public:
    void append(std::unique_ptr<CellCondition> condition) { m_conditions.push_back(std::move(condition)); }
    int size() const { return int(m_conditions.size()); }
    bool isEmpty() const { return m_conditions.empty(); }

    // Tests in order and stops at the first false one; true for no conditions.
    bool allPass() const;
    // Each condition's readable form, in order.
    QStringList describe() const;

private:
    std::vector<std::unique_ptr<CellCondition>> m_conditions;
};
