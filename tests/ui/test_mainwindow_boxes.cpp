// The current box in the main window: the Start/Stop button, the run log, the box's requests,
// the run time and the fixed label texts.

#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/workstation.h"
#include "ui/mainwindow.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {
class MainWindowBoxes : public WindowFixture
{
protected:
    QTextDocument *logView() const { return child<QTextBrowser>("textBrowser_RuntimeLogger")->document(); }
    // Delivers the queued lines and signals of the box.
    void deliver() { runFor(100); }
};
} // namespace

TEST_F(MainWindowBoxes, TheStartButtonFollowsTheCurrentBoxsStatus)
{
    inChinese();
    openStarted();
    auto *start = child<QPushButton>("pushButton_Start");
    const struct
    {
        int status;
        bool enabled;
        const char *text;
    } rows[] = {{GameBoxContent::Starting, true, "停止"},
                {GameBoxContent::Running, true, "停止"},
                {GameBoxContent::StopRequested, false, "停止"}, // the text stays
                {GameBoxContent::Stopped, true, "启动"}};
    for (const auto &row : rows) {
        setStatus(row.status);
        m_window->activeBoxStatusChanged(0);
        EXPECT_EQ(start->isEnabled(), row.enabled) << row.status;
        EXPECT_EQ(start->text(), QString::fromUtf8(row.text)) << row.status;
    }
    // Another box's status leaves the button alone.
    setStatus(GameBoxContent::Running);
    m_window->activeBoxStatusChanged(1);
    EXPECT_EQ(start->text(), "启动");
    setStatus(GameBoxContent::Stopped);
}

TEST_F(MainWindowBoxes, StartPlaysTheBoxAndStopStopsItAndThePlayingEmulatorIsCaptured)
{
    inChinese();
    openStarted();
    auto *start = child<QPushButton>("pushButton_Start");
    auto *capture = child<QPushButton>("pushButton_Capture");
    capture->click(); // no emulator linked yet: nothing to capture, nothing shown
    EXPECT_TRUE(m_answerer.records().isEmpty());
    bootEmulator();
    startBox();
    ASSERT_TRUE(waitFor([start] { return start->text() == "停止"; }));

    m_answerer.press(QStringLiteral("OK"));
    capture->click();
    ASSERT_EQ(m_answerer.records().size(), 1);
    EXPECT_EQ(m_answerer.last().windowTitle, "截图");
    const QRegularExpression path(QStringLiteral("文件路径：(.+\\.bmp)"));
    const QRegularExpressionMatch shown = path.match(m_answerer.last().labels.join('|'));
    ASSERT_TRUE(shown.hasMatch()) << qPrintable(m_answerer.last().labels.join('|'));
    EXPECT_TRUE(shown.captured(1).startsWith(m_root.programDir() + "/Corvid/pic/capture/"));
    EXPECT_TRUE(QFileInfo(shown.captured(1)).size() > 0);

    start->click();
    ASSERT_TRUE(waitFor([this] { return content()->isStopped(); }));
    ASSERT_TRUE(waitFor([start] { return start->text() == "启动" && start->isEnabled(); }));
}

TEST_F(MainWindowBoxes, TheRunLogShowsEachLineOnceAndKeepsTheNewest100)
{
    openStarted();
    m_window->bindGameBoxes(); // a second time: no second connection
    Logger *logger = content()->logger();
    for (int i = 0; i < 150; ++i)
        logger->logLevel0(QStringLiteral("line %1").arg(i));
    deliver();
    const QTextDocument *log = logView();
    ASSERT_EQ(log->blockCount(), 100);
    EXPECT_TRUE(log->firstBlock().text().endsWith(" line 50")) << qPrintable(log->firstBlock().text());
    EXPECT_TRUE(log->lastBlock().text().endsWith(" line 149"));
    EXPECT_EQ(log->toPlainText().count(" line 149"), 1);

    // A line is text, never markup.
    logger->logLevel0(QStringLiteral("<b>bold</b>"));
    deliver();
    EXPECT_TRUE(logView()->lastBlock().text().endsWith(" <b>bold</b>"));
}

TEST_F(MainWindowBoxes, TheEndOfHarvestTimeTurnsTheHarvestComboOff)
{
    openWith({{"WidgetActionAlert", "comboBox_HarvestModeToggle=5|-1||harvest"}});
    const QString counter = QStringLiteral("global_comboBox_HarvestModeToggle");
    Configuration::instance().setValue(counter, 0);
    auto *harvest = child<QComboBox>("comboBox_HarvestModeToggle");
    m_answerer.press(QStringLiteral("OK")); // the user's change shows the alert
    harvest->setCurrentIndex(2);
    EXPECT_EQ(m_answerer.records().size(), 1);
    EXPECT_EQ(properties()->harvestMode(), 2);
    EXPECT_GT(properties()->startHarvestTime(), 0);

    emit content()->operation(0, 0, 12); // not the window's
    deliver();
    EXPECT_EQ(harvest->currentIndex(), 2);
    emit content()->operation(0, 0, 13);
    deliver();
    EXPECT_EQ(harvest->currentIndex(), 0);
    EXPECT_EQ(properties()->harvestMode(), 0);
    // The window's own change neither shows the alert nor uses up a showing.
    EXPECT_EQ(m_answerer.records().size(), 1);
    EXPECT_EQ(Configuration::instance().intValue(counter), 1);
}

TEST_F(MainWindowBoxes, TheRunTimeCountsFromTheBoxsStart)
{
    openStarted();
    auto *started = child<QLabel>("label_StartTime");
    auto *runTime = child<QLabel>("label_RunnedTime");
    setStatus(GameBoxContent::Running);
    const int startSecs = int(m_clock.secsSinceEpoch());
    content()->setStartTime(startSecs);
    m_clock.advance(3725 * 1000);
    m_window->refreshRunTime();
    EXPECT_EQ(runTime->text(), "0d 1:2:5");
    EXPECT_EQ(started->text(), QDateTime::fromSecsSinceEpoch(startSecs).toString("MM-dd hh:mm"));

    // A stopped box keeps the last texts.
    setStatus(GameBoxContent::Stopped);
    m_clock.advance(60 * 1000);
    m_window->refreshRunTime();
    EXPECT_EQ(runTime->text(), "0d 1:2:5");
}

TEST_F(MainWindowBoxes, FixedTextsBesideTheProgramFillTheLabelsAndTheTable)
{
    const auto write = [this](const char *name, const QByteArray &text) {
        QFile file(m_root.programDir() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("superdata", "totalNormalWood=12345\nStartTime=fixed\n=ignored\n");
    write("___data___.ini", "label_totalNormalFood=7K\nacctInfos=a b|c\n");
    openStarted();
    auto *table = child<QTableWidget>("tableWidget_acctInfo");
    ASSERT_EQ(table->rowCount(), 2); // the override, not the accounts
    EXPECT_EQ(table->item(0, 1)->text(), "b");
    EXPECT_EQ(table->item(1, 0)->text(), "c");
    EXPECT_EQ(child<QLabel>("label_totalNormalFood")->text(), "7K");

    setStatus(GameBoxContent::Running);
    content()->setStartTime(int(m_clock.secsSinceEpoch()));
    m_window->refreshRunTime();
    EXPECT_EQ(child<QLabel>("label_totalNormalWood")->text(), "12345");
    EXPECT_EQ(child<QLabel>("label_StartTime")->text(), "fixed"); // applied after the live time
    setStatus(GameBoxContent::Stopped);
}
