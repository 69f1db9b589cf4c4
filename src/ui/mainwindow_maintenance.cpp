// Maintenance: forgetting what the boxes learned of their accounts, the factory reset, the game
// client of every account, and the mirror count of the account-change page.

#include "ui/mainwindow.h"

#include "core/programexit.h"
#include "core/properties.h"
#include "device/engine.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/boxmaintenance.h"
#include "ui/xmessagebox.h"
#include "ui_mainwindow.h"

void MainWindow::clearLocateOrds(int acct)
{
    if (Properties *properties = currentProperties())
        clearLocatedFacilities(*properties, acct);
}

void MainWindow::clearGameState(int acct)
{
    if (Properties *properties = currentProperties())
        clearAccountState(*properties, acct);
}

void MainWindow::on_pushButton_ClearLocatedFacilityOrds_clicked()
{
    ui->pushButton_ClearLocatedFacilityOrds->setEnabled(false);
    clearLocateOrds(-1);
    clearGameState(-1);
    updateGameAcctInfo(-1, -1);
    ui->pushButton_ClearLocatedFacilityOrds->setEnabled(true);
}

void MainWindow::on_pushButton_ClearTheLocatedFacilityOrds_clicked()
{
    const int row = ui->tableWidget_acctInfo->currentRow();
    if (row < 0)
        return;
    ui->pushButton_ClearTheLocatedFacilityOrds->setEnabled(false);
    clearLocateOrds(row);
    clearGameState(row);
    updateGameAcctInfo(0, row);
    ui->pushButton_ClearTheLocatedFacilityOrds->setEnabled(true);
}

void MainWindow::on_pushButton_RestoreFactory_clicked()
{
    if (xMessageBoxQuestion(
            tr("restore factory settings: every box stops, and the settings, logs and setting "
               "sets are deleted. Go on?")) != 1)
        return;
    // Nothing may write after the deletion: the boxes stop and end their threads, and what they
    // queued is written first.
    Workstation *workstation = Workstation::instance();
    workstation->stopAll(-1);
    workstation->waitForPass();
    for (GameBox *box : workstation->boxes())
        box->joinThread();
    ProgramExit::runFinalSteps();
    removeFactoryData();
    xMessageBoxInfo(tr("reset success,please restart"));
    m_exit(4);
}

void MainWindow::parseGameClients()
{
    const QStringList names = Engine::gameClientNames();
    for (QComboBox *combo : {ui->comboBox_GameClientType, ui->comboBox_GameClientType_2}) {
        combo->clear();
        combo->addItems(names);
    }
}

void MainWindow::on_pushButton_TotalSetGameClientType_clicked()
{
    const int client = ui->comboBox_GameClientType_2->currentIndex();
    // An empty client list has no index to give every account.
    if (client < 0)
        return;
    ui->comboBox_GameClientType->setCurrentIndex(client);
    if (Properties *properties = currentProperties())
        properties->setAcctValue(-1, QStringLiteral("GameClientType"), client);
}

void MainWindow::updateChangeModePage()
{
    ui->label_TotalMirrorNum->setText(QString::number(countMirrors()));
}
