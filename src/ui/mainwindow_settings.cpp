// The settings form: the current box's settings and the selected account's settings shown in the
// widgets (SettingsFormBinding), and the combo boxes that change the form or the harvest mode.

#include "ui/mainwindow.h"

#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/settingsformbinding.h"
#include "ui_mainwindow.h"

void MainWindow::activeBoxSettingsUpdated(int box, const QList<SettingItem> &items)
{
    if (!ui)
        return;
    m_settings->showBoxSettings(box, items);
}

void MainWindow::on_tabWidget_acctSet_currentChanged(int index)
{
    if (!ui)
        return;
    m_settings->showAccount(index);
}

void MainWindow::setDependentVisibility()
{
    on_comboBox_ProductSoldierType_currentIndexChanged(ui->comboBox_ProductSoldierType->currentIndex());
    on_comboBox_ControlMaxTroopType_currentIndexChanged(ui->comboBox_ControlMaxTroopType->currentIndex());
    on_comboBox_DonateType_currentIndexChanged(ui->comboBox_DonateType->currentIndex());
    on_comboBox_ProductMaterialType_currentIndexChanged(ui->comboBox_ProductMaterialType->currentIndex());
}

void MainWindow::on_comboBox_ProductSoldierType_currentIndexChanged(int)
{
    ui->comboBox_ProductSoldierTypeTroopType->setVisible(ui->comboBox_ProductSoldierType->currentIndex() ==
                                                         1);
}

void MainWindow::on_comboBox_ControlMaxTroopType_currentIndexChanged(int)
{
    ui->spinBox_ControlMaxTroopNum->setVisible(ui->comboBox_ControlMaxTroopType->currentIndex() != 0);
}

void MainWindow::on_comboBox_DonateType_currentIndexChanged(int)
{
    ui->checkBox_DonateAllowUseGold->setVisible(ui->comboBox_DonateType->currentIndex() != 0);
}

void MainWindow::on_comboBox_ProductMaterialType_currentIndexChanged(int)
{
    ui->checkBox_ProductMaterialGreen->setVisible(ui->comboBox_ProductMaterialType->currentIndex() != 0);
}

void MainWindow::on_comboBox_AcctChangeMode_currentIndexChanged(int)
{
    updateChangeModePage();
}

void MainWindow::on_comboBox_HarvestModeToggle_currentIndexChanged(int)
{
    GameBox *box = ui ? Workstation::instance()->currentBox() : nullptr;
    if (!box)
        return;
    const int mode = ui->comboBox_HarvestModeToggle->currentIndex();
    Properties *properties = box->content()->properties();
    properties->setHarvestMode(mode);
    if (mode >= 1) {
        box->content()->logger()->logLevel0(tr("start harvest mode "));
        properties->setStartHarvestTime(int(QTool::currentSecs()));
    }
}

void MainWindow::on_comboBox_ADB_RUN_TYPE_currentIndexChanged(int) {}

void MainWindow::on_listWidget_multi_itemDoubleClicked(QListWidgetItem *) {}
