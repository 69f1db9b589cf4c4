// Notices scrolling through the bar, start alerts limited over the installation's life, the
// tutorial and the guide texts.

#include "core/configuration.h"
#include "core/servertexts.h"
#include "core/tracecapture.h"
#include "platform/paths.h"
#include "runtime/gameparams.h"
#include "support/desktoprecorder.h"
#include "support/filesizelimit.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One notice line of the remote data: type|url|key|-|title|content.
QString noticeLine(int type, const QString &url, const QString &key, const QString &title,
                   const QString &content = QString())
{
    return QStringLiteral("%1|%2|%3||%4|%5\n").arg(type).arg(url, key, title, content);
}

// The guide buttons and the copies they open.
const struct Guide
{
    const char *button;
    const char *file;
} kGuides[] = {{"pushButton_MirrorTip", "guide_mirror_chinese.txt"},
               {"pushButton_MirrorTutrial", "guide_mirror_chinese_simple.txt"},
               {"pushButton_MultiClientTip", "multi_client_guide.txt"}};

class MainWindowNotices : public WindowFixture
{
protected:
    QList<QPushButton *> noticeButtons() const
    {
        QList<QPushButton *> buttons;
        for (QPushButton *button : child<QGroupBox>("groupBox_notices")->findChildren<QPushButton *>())
            if (button->findChild<QPropertyAnimation *>())
                buttons << button;
        return buttons;
    }
    QStringList titlesSince(int mark) const
    {
        QStringList titles;
        for (int i = mark; i < m_answerer.records().size(); ++i)
            titles << m_answerer.records().at(i).windowTitle;
        return titles;
    }
};
} // namespace

TEST_F(MainWindowNotices, NoticesScrollThroughTheBarAtOnePace)
{
    openWith({});
    child<QGroupBox>("groupBox_notices")->resize(650, 45);
    // A start alert between the notices changes no button's width.
    const QList<GameNotice> notices = {
        GameNotice("ab", "", "http://n.example/1", 0, ""),
        GameNotice("alert", "text", "", 1, "k_1"),
        GameNotice("abcd", "", "http://n.example/2", 0, ""),
        GameNotice("abc", "", "http://n.example/3", 0, ""),
    };
    m_window->updateRuntimeNotcie(notices);
    const QList<QPushButton *> buttons = noticeButtons();
    ASSERT_EQ(buttons.size(), 3);
    const int startX[] = {700, 828, 984};
    const int endX[] = {-426, -298, -142};
    const int widths[] = {28, 56, 42};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        auto *animation = buttons.at(k)->findChild<QPropertyAnimation *>();
        EXPECT_EQ(animation->propertyName(), QByteArray("geometry"));
        EXPECT_EQ(animation->startValue().toRect(), QRect(startX[k], 0, widths[k], 28));
        EXPECT_EQ(animation->endValue().toRect(), QRect(endX[k], 0, widths[k], 28));
        EXPECT_EQ(animation->duration(), 25022);
        EXPECT_EQ(animation->loopCount(), -1);
        EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    }

    // A refresh replaces the buttons; the old ones go once the event loop runs.
    QPointer<QPushButton> old = buttons.first();
    m_window->updateRuntimeNotcie({GameNotice("x", "", "", 0, "")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(noticeButtons().size(), 1);
}

TEST_F(MainWindowNotices, ANoticeOpensOnClickOnlyAndOnlyAWebPage)
{
    openWith({});
    const std::vector<std::pair<QString, bool>> addresses = {
        {"http://n.example/a", true},   {"https://n.example/b", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"corvid://run/x", false},     {"", false},
    };
    QList<GameNotice> notices;
    for (const auto &address : addresses)
        notices << GameNotice("t", "", address.first, 0, "");
    m_window->updateRuntimeNotcie(notices);
    const QList<QPushButton *> buttons = noticeButtons();
    ASSERT_EQ(buttons.size(), int(addresses.size()));
    for (QPushButton *button : buttons) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &enter);
        QHoverEvent hover(QEvent::HoverMove, QPointF(3, 3), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &hover);
    }
    EXPECT_TRUE(DesktopRecorder::opened().isEmpty());
    for (QPushButton *button : buttons)
        button->click();
    QList<QUrl> expected;
    for (const auto &address : addresses)
        if (address.second)
            expected << QUrl(address.first);
    EXPECT_EQ(DesktopRecorder::opened(), expected);
}

TEST_F(MainWindowNotices, StartAlertsShowWithinTheirLimitsAndOpenWebPagesOnly)
{
    for (const char *name : {"welcome", "never"})
        Configuration::instance().setValue(QStringLiteral("global_") + name, 0);
    // Shown at the end of the start-up: every alert but the one limited to 0 showings.
    for (int i = 0; i < 3; ++i)
        m_answerer.press(QStringLiteral("OK"));
    openWith({{"RemoteMessages", noticeLine(1, "http://a.example/w", "welcome_2", "Welcome", "<b>hi</b>") +
                                     noticeLine(1, "file:///etc/passwd", "welcome", "Every start") +
                                     noticeLine(1, "javascript:alert(1)", "a_b_3", "Three pieces") +
                                     noticeLine(1, "", "never_0", "Never") +
                                     noticeLine(0, "http://n.example", "", "A notice")}});
    ASSERT_TRUE(waitReal([this] { return m_answerer.pendingAnswers() == 0; }));
    EXPECT_EQ(titlesSince(0), (QStringList{"Welcome", "Every start", "Three pieces"}));
    EXPECT_TRUE(m_answerer.records().first().labels.contains(QStringLiteral("<b>hi</b>")));
    EXPECT_EQ(DesktopRecorder::opened(), QList<QUrl>{QUrl("http://a.example/w")});

    // Later starts: the limited alert twice in all, the others every time.
    const struct
    {
        QStringList titles;
    } starts[] = {{{"Welcome", "Every start", "Three pieces"}}, {{"Every start", "Three pieces"}}};
    for (const auto &start : starts) {
        const int mark = m_answerer.records().size();
        for (int i = 0; i < start.titles.size(); ++i)
            m_answerer.press(QStringLiteral("OK"));
        m_window->showStartAlret();
        EXPECT_EQ(titlesSince(mark), start.titles);
    }
    EXPECT_EQ(Configuration::instance().intValue("global_welcome"), 2);
    EXPECT_EQ(Configuration::instance().intValue("global_never"), 0);
}

TEST_F(MainWindowNotices, TheTutorialSwitchesPagesAndShowsItsLinesAtTheFirstStart)
{
    const QString tutorial = QStringLiteral("focus MainWindow#tabWidget_2->tab_3\r\n"
                                            "alert first <a href=\"file:///etc/passwd\">x</a>\n"
                                            "  alert indented lines are skipped\n"
                                            "focus MainWindow#other->tab_Help\n"
                                            "alert\n"
                                            "focus MainWindow#tabWidget->tab_Help\n");
    QStringList currentPages;
    const auto notePage = [this, &currentPages](QWidget *) {
        currentPages << child<QTabWidget>("tabWidget")->currentWidget()->objectName();
    };
    m_answerer.press(QStringLiteral("OK"), notePage);
    m_answerer.press(QStringLiteral("OK"), notePage);
    openWith({{"SoftTutorial", tutorial}});
    ASSERT_TRUE(waitReal([this] { return m_answerer.pendingAnswers() == 0; }));
    ASSERT_EQ(m_answerer.records().size(), 2);
    EXPECT_EQ(m_answerer.records().at(0).labels.join(' ').trimmed(),
              QStringLiteral("first <a href=\"file:///etc/passwd\">x</a>"));
    EXPECT_EQ(m_answerer.records().at(1).labels.join(' ').trimmed(), QString());
    EXPECT_EQ(child<QTabWidget>("tabWidget_2")->currentWidget()->objectName(), QStringLiteral("tab_3"));
    // The path outside "tabWidget..." changed nothing; the last line chose the help page.
    ASSERT_EQ(currentPages.size(), 2);
    EXPECT_EQ(currentPages.at(1), currentPages.at(0));
    EXPECT_NE(currentPages.at(0), QStringLiteral("tab_Help"));
    EXPECT_EQ(child<QTabWidget>("tabWidget")->currentWidget()->objectName(), QStringLiteral("tab_Help"));
    EXPECT_TRUE(DesktopRecorder::opened().isEmpty());
}

TEST_F(MainWindowNotices, AGuideOpensFromItsCopyInTheHelpFolder)
{
    openWith({});
    for (const Guide &guide : kGuides) {
        SCOPED_TRACE(guide.file);
        DesktopRecorder::install();
        const QString copy = Paths::programDir() + "/Corvid/help/" + guide.file;
        child<QPushButton>(guide.button)->click();
        EXPECT_EQ(DesktopRecorder::opened(),
                  QList<QUrl>{QUrl::fromLocalFile(QFileInfo(copy).canonicalFilePath())});
        QFile resource(QStringLiteral(":/cfg/") + guide.file);
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        QFile written(copy);
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        EXPECT_EQ(QString::fromUtf8(written.readAll()), ServerTexts::decodeGbk(resource.readAll()));
        // The user's edits stay.
        written.write("my note");
        written.close();
        child<QPushButton>(guide.button)->click();
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().endsWith("my note"));
    }
}

// A guide copy cut by a full disk would stay cut, as an existing copy is never written again:
// none is kept and the guide is not opened; the next click with room copies it whole.
TEST_F(MainWindowNotices, AGuideCopyCutByAFullDiskIsNotKept)
{
    openWith({});
    const QString helpDir = Paths::programDir() + "/Corvid/help/";
    for (const Guide &guide : kGuides) {
        SCOPED_TRACE(guide.file);
        DesktopRecorder::install();
        const QString copy = helpDir + guide.file;
        {
            TraceCapture traces;
            FileSizeLimit fullDisk(64);
            child<QPushButton>(guide.button)->click();
            EXPECT_TRUE(traces.anyLineContains("guide not opened: " + copy));
        }
        EXPECT_TRUE(QDir(helpDir).isEmpty());
        EXPECT_TRUE(DesktopRecorder::opened().isEmpty());

        child<QPushButton>(guide.button)->click();
        QFile resource(QStringLiteral(":/cfg/") + guide.file);
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(bytesOf(copy)), ServerTexts::decodeGbk(resource.readAll()));
        EXPECT_EQ(DesktopRecorder::opened().size(), 1);
        ASSERT_TRUE(QFile::remove(copy));
    }
}
