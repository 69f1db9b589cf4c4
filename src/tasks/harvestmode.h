#pragma once

#include "runtime/workmode.h"

// The harvest work cycle: while the box's harvest mode is on, the accounts in its range only send
// troops out on the world map, to camp on empty spaces (harvest mode 1) or to gather (2).
class HarvestMode : public WorkMode
{
    Q_OBJECT
public:
    HarvestMode(GameBoxContent *content, QObject *parent = nullptr);

    int doWork() override;
    void resetAcctFlags() override;
};
