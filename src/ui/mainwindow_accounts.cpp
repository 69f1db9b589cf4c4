// The accounts: the account tabs, the account list editor, and the account table with its
// resource totals.

#include "ui/mainwindow.h"

#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"
#include "ui/accounttable.h"
#include "ui/xmessagebox.h"
#include "ui_mainwindow.h"

#include <QDateTime>
#include <QLabel>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace {
// The most account tabs built at start; further ones are added by hand.
constexpr int kInitialTabs = 12;

QString localMinute(int secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("MM-dd hh:mm"));
}
} // namespace

void MainWindow::initAcctSetTab()
{
    while (ui->tabWidget_acctSet->count() > 0) {
        QWidget *page = ui->tabWidget_acctSet->widget(0);
        ui->tabWidget_acctSet->removeTab(0);
        delete page;
    }
    acctTabPages.clear();
    const Properties *properties = currentProperties();
    const int slotCount = properties ? int(properties->gameAccts().size()) : 0;
    for (int d = 0; d < std::min(slotCount, kInitialTabs); ++d)
        addAcctTab(d);
    ui->tabWidget_acctSet->setCurrentIndex(0);
}

void MainWindow::addAcctTab(int index)
{
    auto *page = new QWidget;
    acctTabPages.insert(index, page);
    ui->tabWidget_acctSet->addTab(page, QStringLiteral("%1%2").arg(QStringLiteral("账号")).arg(index + 1));
}

void MainWindow::on_pushButton_AddTab_clicked()
{
    const int tabs = ui->tabWidget_acctSet->count();
    const Properties *properties = currentProperties();
    const int slotCount = properties ? int(properties->gameAccts().size()) : 0;
    if (tabs < slotCount) {
        addAcctTab(tabs);
        ui->tabWidget_acctSet->setCurrentIndex(tabs);
        return;
    }
    xMessageBoxError(tr("max acct num %1").arg(slotCount));
}

void MainWindow::on_pushButton_RemoveTab_clicked() {}

void MainWindow::readGameAccts()
{
    if (const Properties *properties = currentProperties())
        ui->textEdit_GameAccts->setPlainText(
            accountEditorText(properties->stringValue(QStringLiteral("GameAccts"))));
}

void MainWindow::on_textEdit_GameAccts_textChanged()
{
    if (!ui)
        return;
    Properties *properties = currentProperties();
    if (!properties)
        return;
    const QString text = ui->textEdit_GameAccts->toPlainText();
    // Nothing is stored while a line cannot be; the user hears of it on leaving the editor, not
    // while typing (a box would take the next keystrokes).
    if (refusedAccountLine(text) >= 0)
        return;
    properties->setValue(QStringLiteral("GameAccts"), accountListText(text), true);
    properties->updateGameAccts(-1);
}

void MainWindow::checkAccountEditorOnLeaving(QWidget *left)
{
    if (!ui || left != ui->textEdit_GameAccts || m_checkingAccountEditor)
        return;
    QTextEdit *editor = ui->textEdit_GameAccts;
    const QString text = editor->toPlainText();
    const int refused = refusedAccountLine(text);
    if (refused < 0)
        return;
    m_checkingAccountEditor = true;
    const QString name = text.split(QLatin1Char('\n')).at(refused).section(QLatin1Char('|'), 0, 0).trimmed();
    xMessageBoxError(
        tr("account line %1 (%2): a name or password must not contain \"|\"").arg(refused + 1).arg(name));
    // Back to the line, the text as typed: the stored list is the last one without such a line.
    QTextCursor cursor(editor->document()->findBlockByNumber(refused));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->setFocus(Qt::OtherFocusReason);
    m_checkingAccountEditor = false;
}

void MainWindow::on_spinBox_TotalVliadAcctNum_valueChanged(int)
{
    updateGameAcctInfo(-1, -1);
}

void MainWindow::on_pushButton_InputGameAcct_clicked() {}

QString MainWindow::acctStateName(GameAcct *acct, bool manualLogin)
{
    return acct ? accountStateName(*acct, manualLogin) : QString();
}

void MainWindow::updateGameAcctInfo(int, int row)
{
    if (!ui)
        return;
    if (!statisticsOverrideText.isEmpty()) {
        parseData(statisticsOverrideText);
        return;
    }
    debugLog(QStringLiteral("updateGameAcctInfoXXX %1").arg(row));
    QTableWidget *table = ui->tableWidget_acctInfo;
    if (row == -1)
        table->setRowCount(0);
    const QList<GameBox *> boxes = Workstation::instance()->boxes();
    if (boxes.isEmpty())
        return;
    const Properties *properties = boxes.first()->content()->properties();
    const QList<GameAcct *> accts = properties->gameAccts();
    const bool manualLogin = properties->boolValue(QStringLiteral("ManualLoginAcct"));
    const int shown = accountRowsShown(accts, ui->spinBox_TotalVliadAcctNum->value());
    QString totals[4];
    for (int d = 0; d < shown; ++d) {
        const GameAcct *acct = accts.at(d);
        const QString amounts[4] = {acct->amountText1(), acct->amountText2(), acct->amountText3(),
                                    acct->amountText4()};
        for (int k = 0; k < 4; ++k)
            totals[k] = addInt64Values(totals[k], amounts[k]);
        if (d >= table->rowCount())
            table->insertRow(table->rowCount());
        if (row >= 0 && row != d)
            continue;
        auto *picture = new QLabel;
        picture->setPixmap(QPixmap::fromImage(acct->nameImage().scaledToWidth(80, Qt::SmoothTransformation)));
        table->setCellWidget(d, 0, picture);
        const bool played = acct->cycleMark() > 0;
        const QString cells[7] = {
            played ? amounts[0] : QString(),
            played ? amounts[1] : QString(),
            played ? amounts[2] : QString(),
            played ? amounts[3] : QString(),
            played ? QStringLiteral("%1/%2").arg(acct->countValue()).arg(acct->rankTotal()) : QString(),
            accountStateName(*acct, manualLogin),
            played ? localMinute(acct->cycleMark()) : QString(),
        };
        for (int column = 1; column <= 7; ++column)
            table->setItem(d, column, new QTableWidgetItem(cells[column - 1]));
    }
    ui->label_totalNormalWood->setText(totals[0]);
    ui->label_totalNormalFood->setText(totals[1]);
    ui->label_totalNormalIron->setText(totals[2]);
    ui->label_totalNormalSilver->setText(totals[3]);
}
