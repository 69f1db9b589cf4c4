#pragma once

#include "runtime/cellaction.h"

#include <QStringList>
#include <memory>
#include <vector>

// The actions of one scene, owned, in definition order.
class CellActionSequence
{
public:
    void append(std::unique_ptr<CellAction> action) { m_actions.push_back(std::move(action)); }
    int size() const { return int(m_actions.size()); }

    // Each action in order, followed by its delay; answers 1.
    int runAll() const;
    // Each action's readable form, in order.
    QStringList describe() const;

private:
    std::vector<std::unique_ptr<CellAction>> m_actions;
};
