#include "ui/moreset.h"

MoreSet::MoreSet(QWidget *parent) : QWidget(parent) {}

void MoreSet::refreshList() {}
