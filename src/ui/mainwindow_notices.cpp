// Notices, start alerts and the tutorial. Not shown yet: no notice button, start alert or
// tutorial step appears.

#include "ui/mainwindow.h"

void MainWindow::updateRuntimeNotcie(const QList<GameNotice> &) {}

void MainWindow::showStartAlret() {}

void MainWindow::showTutorial() {}
