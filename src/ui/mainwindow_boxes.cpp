// The boxes' signals, bound once per box, and the slots that show the current box: its log
// lines, its run status on the Start/Stop button, the map overlay and its requests; the capture.

#include "ui/mainwindow.h"

#include "core/logger.h"
#include "core/properties.h"
#include "device/engine.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/mapviewer.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextDocument>

void MainWindow::bindGameBoxes()
{
    Workstation *workstation = Workstation::instance();
    for (int i = 0; i < workstation->boxCount(); ++i) {
        GameBox *box = workstation->boxAt(i);
        GameBoxContent *content = box->content();
        // Each box index is connected once per signal for the window's life.
        const auto once = [&](const char *signal, const std::function<void()> &connectIt) {
            const QString key = QStringLiteral("%1_%2").arg(i).arg(QLatin1String(signal));
            if (boundBoxSignals.contains(key))
                return;
            boundBoxSignals.insert(key, 1);
            connectIt();
        };
        once("active_settings_updated", [&] {
            connect(box, &GameBox::active_settings_updated, this, &MainWindow::activeBoxSettingsUpdated,
                    Qt::QueuedConnection);
        });
        once("gameBox_status_changed", [&] {
            connect(box, &GameBox::gameBox_status_changed, this, &MainWindow::activeBoxStatusChanged,
                    Qt::QueuedConnection);
        });
        once("active_logger_updated", [&] {
            connect(content->logger(), &Logger::active_logger_updated, this,
                    &MainWindow::activeBoxLoggerUpdated, Qt::QueuedConnection);
        });
        once("paintMap", [&] {
            connect(content, &GameBoxContent::paintMap, this, &MainWindow::activeBoxPaintBattleMap,
                    Qt::QueuedConnection);
        });
        once("operation", [&] {
            connect(content, &GameBoxContent::operation, this, &MainWindow::operation, Qt::QueuedConnection);
        });
    }
    workstation->initBoxes();
}

void MainWindow::gameBoxes_num_changed()
{
    if (!ui)
        return;
    bindGameBoxes();
}

void MainWindow::activeBoxLoggerUpdated(const Line &line)
{
    if (!ui)
        return;
    qDebug() << line.level();
    // As plain text: a log line is never read as markup.
    QTextDocument *document = ui->textBrowser_RuntimeLogger->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line.text());
    cursor.movePosition(QTextCursor::End);
    ui->textBrowser_RuntimeLogger->setTextCursor(cursor);
}

void MainWindow::activeBoxStatusChanged(const int &box)
{
    if (!ui)
        return;
    Workstation *workstation = Workstation::instance();
    if (box != workstation->currentIndex())
        return;
    GameBox *current = workstation->currentBox();
    if (!current)
        return;
    switch (current->content()->statusValue()) {
    case GameBoxContent::Stopped:
        ui->pushButton_Start->setEnabled(true);
        ui->pushButton_Start->setText(tr("Start"));
        break;
    case GameBoxContent::Starting:
    case GameBoxContent::Running:
        ui->pushButton_Start->setEnabled(true);
        ui->pushButton_Start->setText(tr("Stop"));
        break;
    case GameBoxContent::StopRequested:
        ui->pushButton_Start->setEnabled(false);
        break;
    default:
        break;
    }
}

void MainWindow::activeBoxPaintBattleMap(int mode)
{
    if (!ui)
        return;
    if (mode == 0)
        mapViewer->clear();
}

void MainWindow::operation(int box, int acct, int code)
{
    if (!ui)
        return;
    if (code == 11)
        updateGameAcctInfo(box, acct);
    else if (code == 13) // the box ended its harvest time: the combo follows, no user changed it
        changeOnItsOwn([this] { ui->comboBox_HarvestModeToggle->setCurrentIndex(0); });
}

void MainWindow::on_pushButton_Capture_clicked()
{
    GameBox *box = Workstation::instance()->currentBox();
    const std::shared_ptr<Engine> engine = box ? box->engine() : nullptr;
    if (!engine || !engine->isAlive())
        return;
    const QString path = engine->captureToFile();
    if (path.isEmpty())
        return;
    QMessageBox::information(
        this, tr("capture"),
        tr("capture success.\r\nfile path %1 \r\n if there is any error,please deliver to admin.").arg(path),
        QMessageBox::Ok);
}

QString MainWindow::boxStatusName(int status)
{
    switch (status) {
    case 0:
        return QObject::tr("stopped");
    case 1:
        return QObject::tr("processing");
    case 2:
        return QObject::tr("working");
    case 3:
        return QObject::tr("prestop");
    default:
        return QObject::tr("unknown");
    }
}

QString MainWindow::boxSummaryText(GameBox *box)
{
    if (!box)
        return QString();
    GameBoxContent *content = box->content();
    const QString detect = content->properties()->boolValue(QStringLiteral("AutoDetectEmulator"))
                               ? QObject::tr("auto_detect")
                               : QObject::tr("link_engine");
    const std::shared_ptr<Engine> engine = box->engine();
    return QStringLiteral("[%1]-%2-%3-%4")
        .arg(content->boxIndex() + 1)
        .arg(boxStatusName(content->statusValue()), detect,
             engine ? engine->emulatorName() : QObject::tr("unhook"));
}

void MainWindow::selectActiveBox(int box)
{
    ui->textBrowser_RuntimeLogger->clear();
    Workstation *workstation = Workstation::instance();
    workstation->setCurrentBox(box);
    activeBoxStatusChanged(box);
    if (GameBox *current = workstation->currentBox())
        current->emitActiveSettingUpdated();
    whenGameFirstRun();
}

void MainWindow::on_pushButton_LogMgmt_clicked() {}

void MainWindow::updateMultiBox() {}

void MainWindow::on_pushButton_activeBox_clicked() {}

void MainWindow::on_pushButton_relateBox_clicked() {}

void MainWindow::on_pushButton_cancelRelateBox_clicked() {}

void MainWindow::on_pushButton_operateAcct_clicked() {}
