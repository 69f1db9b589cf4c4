// Notices, start alerts, the tutorial and the guide texts. Notices scroll through the bar above
// the main tabs and open their page when clicked (never on hover); start alerts are boxes shown
// once per start, each limited over the installation's life.

#include "ui/mainwindow.h"

#include "core/debuglog.h"
#include "core/servertexts.h"
#include "platform/desktopservices.h"
#include "platform/paths.h"
#include "platform/wholefile.h"
#include "runtime/gameparams.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Every notice moves 45 pixels a second; a title takes 14 pixels a character, and 100 pixels
// stand between two notices.
constexpr int kNoticeCharWidth = 14;
constexpr int kNoticeGap = 100;
constexpr int kNoticeHeight = 28;
constexpr int kNoticeMaxHeight = 24;
constexpr int kNoticeLead = 50;
constexpr double kNoticePixelsPerMs = 0.045;

int noticeWidth(const GameNotice &notice)
{
    return kNoticeCharWidth * notice.title().size();
}
} // namespace

void MainWindow::updateRuntimeNotcie(const QList<GameNotice> &notices)
{
    if (!ui)
        return;
    // A refresh can come while a notice's click is still being handled: the buttons go later.
    for (QPushButton *button : qAsConst(noticeButtons)) {
        ui->verticalLayout_notices->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    noticeUrls.clear();
    noticeButtons.clear();

    QList<GameNotice> shown;
    int total = 0;
    for (const GameNotice &notice : notices) {
        if (notice.type() != 0)
            continue;
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setMaximumHeight(kNoticeMaxHeight);
        button->setText(notice.title());
        noticeUrls.insert(button, notice.url());
        connect(button, &QPushButton::clicked, this, &MainWindow::onNoticeClicked);
        ui->verticalLayout_notices->addWidget(button);
        noticeButtons.append(button);
        button->setStyleSheet(notice.content());
        shown.append(notice);
        total += noticeWidth(notice) + kNoticeGap;
    }

    const int barWidth = ui->groupBox_notices->width();
    debugLog(QString::number(barWidth));
    const int travel = barWidth + total + kNoticeLead;
    const int duration = int(travel / kNoticePixelsPerMs);
    int from = travel;
    int to = 0;
    for (int k = noticeButtons.size() - 1; k >= 0; --k) {
        QPushButton *button = noticeButtons.at(k);
        const int width = noticeWidth(shown.at(k));
        from -= width + kNoticeGap;
        to -= width + kNoticeGap;
        auto *animation = new QPropertyAnimation(button, "geometry", button);
        animation->setDuration(duration);
        animation->setStartValue(QRect(from, 0, width, kNoticeHeight));
        animation->setEndValue(QRect(to, 0, width, kNoticeHeight));
        animation->setLoopCount(-1);
        animation->start();
    }
}

void MainWindow::onNoticeClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || !noticeUrls.contains(button))
        return;
    openRemoteAddress(noticeUrls.value(button));
}

void MainWindow::showStartAlret()
{
    for (const GameNotice &notice : m_params.notices()) {
        if (notice.type() != 1 || !consumeStartAlertQuota(notice.key()))
            continue;
        plainMessageBox(QMessageBox::Information, notice.title(), notice.content(), QMessageBox::Ok);
        openRemoteAddress(notice.url());
    }
}

bool MainWindow::consumeStartAlertQuota(const QString &key)
{
    const ServerTexts::StartAlertKey parsed = ServerTexts::parseStartAlertKey(key);
    return !parsed.limited || consumeShowing(parsed.name, parsed.times);
}

void MainWindow::showTutorial()
{
    const QList<ServerTexts::TutorialStep> steps = ServerTexts::parseTutorial(m_params.softTutorial());
    if (steps.isEmpty())
        return;
    setWindowOpacity(1);
    for (const ServerTexts::TutorialStep &step : steps) {
        if (step.kind == ServerTexts::TutorialStep::Focus)
            focusWidgetXPath(step.argument);
        else
            plainMessageBox(QMessageBox::Information, tr("info"), step.argument, QMessageBox::Ok);
    }
}

void MainWindow::focusWidgetXPath(const QString &path)
{
    const ServerTexts::FocusPath focus = ServerTexts::parseFocusPath(path);
    if (!focus.valid)
        return;
    auto *tabs = findChild<QTabWidget *>(focus.tabWidget);
    auto *page = findChild<QWidget *>(focus.page);
    if (tabs && page && tabs->indexOf(page) >= 0)
        tabs->setCurrentWidget(page);
}

void MainWindow::showNodepadTip(const QString &file)
{
    const QString dir = Paths::programDir() + QStringLiteral("/Corvid/help/");
    QDir().mkpath(dir);
    const QString target = dir + file;
    // The user's copy stays as it is, edited or not.
    if (!QFileInfo::exists(target)) {
        QFile source(QStringLiteral(":/cfg/") + file);
        // Only a whole copy: a cut one would be opened from now on, as it is never written again.
        if (source.open(QIODevice::ReadOnly))
            WholeFile::write(target, ServerTexts::decodeGbk(source.readAll()).toUtf8());
    }
    if (!DesktopServices::openTextFile(target))
        debugLog(QStringLiteral("guide not opened: ") + target);
}

void MainWindow::on_pushButton_MirrorTip_clicked()
{
    showNodepadTip(QStringLiteral("guide_mirror_chinese.txt"));
}

void MainWindow::on_pushButton_MirrorTutrial_clicked()
{
    showNodepadTip(QStringLiteral("guide_mirror_chinese_simple.txt"));
}

void MainWindow::on_pushButton_MultiClientTip_clicked()
{
    showNodepadTip(QStringLiteral("multi_client_guide.txt"));
}
