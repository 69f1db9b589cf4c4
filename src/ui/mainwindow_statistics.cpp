// The current box's start time, run time and statistic labels, refreshed every 2 seconds, and the
// two texts that can put fixed values into the labels ("superdata" and the statistics override).

#include "ui/mainwindow.h"

#include "core/properties.h"
#include "core/qtool.h"
#include "core/systemtools.h"
#include "platform/paths.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/statisticsreaders.h"
#include "ui_mainwindow.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>

namespace {
// The override's label keys, in the order they are set.
const char *const kOverrideLabels[] = {"label_StartTime",       "label_RunnedTime",
                                       "label_totalNormalWood", "label_totalNormalFood",
                                       "label_totalNormalIron", "label_totalNormalSilver"};
} // namespace

void MainWindow::on_updateTimer()
{
    refreshRunTime();
}

void MainWindow::updateRuntimeCapture()
{
    Workstation::instance()->currentBox();
}

void MainWindow::refreshRunTime()
{
    GameBox *box = Workstation::instance()->currentBox();
    if (!box || box->content()->isStopped())
        return;
    const int start = box->content()->startTime();
    const QString none = QStringLiteral("00:00:00");
    ui->label_StartTime->setText(
        start == 0 ? none : QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("MM-dd hh:mm")));
    ui->label_RunnedTime->setText(start == 0 ? none : durationText(int(QTool::currentSecs() - start)));
    const Properties *properties = box->content()->properties();
    for (auto it = statisticLabelTypes.constBegin(); it != statisticLabelTypes.constEnd(); ++it) {
        QLabel *label = findChild<QLabel *>(QStringLiteral("label_") + it.key());
        if (!label)
            continue;
        if (it.value() == 0)
            label->setText(QString::number(properties->runInt(it.key())));
        else if (it.value() == 1)
            label->setText(properties->runString(it.key()));
    }
    loadSuperData();
}

void MainWindow::parseTimerUpdateData()
{
    const QString text = readTextFile(QStringLiteral(":/cfg/on_timer_update_data.txt"));
    qDebug() << text;
    statisticLabelTypes = readStatisticLabelTypes(text);
}

void MainWindow::loadSuperData()
{
    if (superDataState == -1)
        return;
    if (superDataState == 0) {
        const QString path = Paths::programDir() + QStringLiteral("/superdata");
        if (!QFileInfo::exists(path)) {
            superDataState = -1;
            return;
        }
        superData = readSuperData(readTextFile(path));
        superDataState = 1;
    }
    for (auto it = superData.constBegin(); it != superData.constEnd(); ++it) {
        if (QLabel *label = findChild<QLabel *>(QStringLiteral("label_") + it.key()))
            label->setText(it.value());
    }
}

void MainWindow::parseData(const QString &text)
{
    QTableWidget *table = ui->tableWidget_acctInfo;
    while (table->rowCount() > 0)
        table->removeRow(0);
    const QMap<QString, QString> values = readStatisticsOverride(text);
    for (const char *name : kOverrideLabels) {
        if (QLabel *label = findChild<QLabel *>(QLatin1String(name)))
            label->setText(values.value(QLatin1String(name)));
    }
    for (const QStringList &cells : statisticsTableRows(values.value(QStringLiteral("acctInfos")))) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int column = 0; column < cells.size() && column < table->columnCount(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
}
