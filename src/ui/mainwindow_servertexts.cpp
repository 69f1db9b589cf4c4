// Texts from the remote data and the resources that change the window at run time: quick-set
// alerts, widget alerts, widget properties, help entries and tooltips. Not shown yet: every
// setting set may be applied, and no widget gets an alert, property, help button or tooltip.

#include "ui/mainwindow.h"

void MainWindow::parseTooltips() {}

void MainWindow::parseQuickSetAlerts() {}

bool MainWindow::interceptQuickSetWarning(const QString &)
{
    return false;
}

void MainWindow::buildWidgetAlerts(QWidget *) {}

void MainWindow::parseRemoteWidgetProps() {}

void MainWindow::parseSoftHelp() {}
