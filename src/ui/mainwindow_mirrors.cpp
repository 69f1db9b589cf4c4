// The emulator's data-disk mirrors (the copies run on the copier's thread, everything else on
// this one) and the hand-off of a downloaded update.

#include "ui/mainwindow.h"

#include "core/properties.h"
#include "platform/desktopservices.h"
#include "runtime/gameparams.h"
#include "runtime/mirrordisks.h"
#include "runtime/qcopyer.h"
#include "runtime/updatehandoff.h"
#include "ui/loadingdialog.h"
#include "ui/xmessagebox.h"
#include "ui_mainwindow.h"

#include <QScrollBar>
#include <QTextBlock>

int MainWindow::countMirrors()
{
    return MirrorDisks::countMirrors();
}

bool MainWindow::mirrorFilesExist(int mirror)
{
    return MirrorDisks::mirrorFilesExist(mirror);
}

void MainWindow::startCopier(const QList<int> &mirrors, bool recreateExisting)
{
    if (!mirrorCopier) {
        mirrorCopier = new QCopyer;
        connect(mirrorCopier, &QCopyer::progress, this, &MainWindow::copyerProgess);
        connect(mirrorCopier, &QCopyer::mirrorLog, this, &MainWindow::mirrorLog);
    }
    // The group stays disabled until the run ends, so no second run can start meanwhile.
    mirrorCopier->wait();
    mirrorCopier->mirrors = mirrors;
    mirrorCopier->recreateExisting = recreateExisting;
    ui->groupBox_MirrorSet->setEnabled(false);
    mirrorCopier->start();
}

void MainWindow::on_pushButton_ResetAllMirror_clicked()
{
    const int total = ui->spinBox_TotalVliadAcctNum->value();
    if (total <= 0)
        return;
    QList<int> mirrors;
    for (int n = 1; n <= total; ++n)
        mirrors << n;
    startCopier(mirrors, false);
}

void MainWindow::on_pushButton_ResetTheMirror_clicked()
{
    const int mirror = ui->spinBox_TheMirrorNO->value();
    if (mirror < 1)
        return;
    if (mirrorFilesExist(mirror) && xMessageBoxQuestion(tr("mirror %1 has existed").arg(mirror), this) != 1)
        return;
    startCopier({mirror}, true);
}

void MainWindow::copyerProgess(int state)
{
    if (state == QCopyer::Started) {
        ui->textBrowser_mirrorLog->show();
        ui->textBrowser_mirrorLog->clear();
        busyDialog->showCentredOn(this);
        return;
    }
    const QString lastLine = ui->textBrowser_mirrorLog->document()->lastBlock().text();
    ui->textBrowser_mirrorLog->hide();
    ui->groupBox_MirrorSet->setEnabled(true);
    busyDialog->hide();
    if (Properties *properties = currentProperties())
        properties->updateMirror(-1);
    ui->label_TotalMirrorNum->setText(QString::number(countMirrors()));
    if (state == QCopyer::Failed) {
        xMessageBoxError(lastLine, this);
        return;
    }
    on_pushButton_StartTheMirror_clicked();
}

void MainWindow::mirrorLog(const QString &text)
{
    ui->textBrowser_mirrorLog->append(text);
    ui->textBrowser_mirrorLog->moveCursor(QTextCursor::End);
}

void MainWindow::on_pushButton_StartTheMirror_clicked()
{
    const int mirror = ui->spinBox_TheMirrorNO->value();
    if (mirror > 0 && mirrorFilesExist(mirror))
        startTheMirror(mirror);
    else
        xMessageBoxError(tr("mirror %1 is not exist").arg(mirror), this);
}

void MainWindow::on_pushButton_StartInitMirror_clicked()
{
    startTheMirror(0);
}

void MainWindow::startTheMirror(int mirror)
{
    MirrorDisks disks;
    const MirrorDisks::Status status = disks.startMirror(mirror, currentProperties());
    if (status == MirrorDisks::NotInstalled)
        xMessageBoxError(tr("bluestacks 9 has not installed"), this);
    else if (status != MirrorDisks::Done)
        xMessageBoxError(disks.errorText(), this);
}

void MainWindow::on_pushButton_OpenMirrorDir_clicked()
{
    const MirrorDisks::Installation installation = MirrorDisks::installation();
    if (MirrorDisks::check(installation) != MirrorDisks::Done) {
        xMessageBoxError(tr("has not installed bluestacks"), this);
        return;
    }
    DesktopServices::openFolder(MirrorDisks::androidFolder(installation.dataDir));
}

void MainWindow::on_pushButton_ModifyBSSetting_clicked()
{
    MirrorDisks disks;
    const MirrorDisks::Status status = disks.repairKeyMappings();
    if (status == MirrorDisks::Done)
        xMessageBoxInfo(tr("fix success"), this);
    else if (status == MirrorDisks::NotInstalled)
        xMessageBoxError(tr("bluestacks 9 has not installed"), this);
    else
        xMessageBoxError(disks.errorText(), this);
}

void MainWindow::removeStaleUpdateScript()
{
    UpdateHandOff::removeStaleUpdateScript();
}

void MainWindow::updatedDownloadCompleted()
{
    UpdateHandOff handOff;
    if (handOff.handOff(m_params.updateSize(), m_params.updateSha256()))
        terminate();
    else
        updateNotInstalled(handOff.refusal()); // the program goes on with the build it has
}
