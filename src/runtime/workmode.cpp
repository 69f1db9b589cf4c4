#include "runtime/workmode.h"

WorkMode::WorkMode(GameBoxContent *content, QObject *parent) : QObject(parent), m_content(content) {}

int WorkMode::doWork()
{
    return Done;
}

void WorkMode::resetAcctFlags() {}
