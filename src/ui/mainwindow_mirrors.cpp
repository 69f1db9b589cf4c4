// The emulator's data-disk mirrors and the hand-off of a downloaded update. Not there yet: no
// mirror is counted, and a completed download changes nothing.

#include "ui/mainwindow.h"

int MainWindow::countMirrors()
{
    return 0;
}

void MainWindow::removeStaleUpdateScript() {}

void MainWindow::updatedDownloadCompleted() {}
