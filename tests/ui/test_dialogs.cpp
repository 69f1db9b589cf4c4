#include "support/modalanswerer.h"
#include "ui/ask.h"
#include "ui/loadingdialog.h"
#include "ui/mapviewer.h"
#include "ui/windowplacement.h"
#include "ui/xmessagebox.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
// What a message box showed while it was open.
struct BoxView
{
    QPoint pos;
    bool cancelShown = false;
    QString iconStyle;
    QString title;
};

ModalAnswerer::Step viewInto(BoxView *view)
{
    return [view](QWidget *window) {
        view->pos = window->pos();
        view->cancelShown = window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisible();
        view->iconStyle = window->findChild<QLabel *>(QStringLiteral("labIcoMain"))->styleSheet();
        view->title = window->findChild<QLabel *>(QStringLiteral("lab_Title"))->text();
    };
}

// Deletes what was deleted later, as the event loop the code returns to would.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(XMessageBox, QuestionIsOneOnlyForOk)
{
    const struct
    {
        const char *answer; // a button's object name, or nullptr for Esc
        int result;
    } cases[] = {{"btnOk", 1}, {"btnCancel", 0}, {"btnMenu_Close", 0}, {nullptr, 0}};
    for (const auto &c : cases) {
        ModalAnswerer answerer;
        if (c.answer)
            answerer.press(QLatin1String(c.answer));
        else
            answerer.pressEscape();
        EXPECT_EQ(xMessageBoxQuestion(QStringLiteral("Delete it?"), nullptr), c.result)
            << (c.answer ? c.answer : "Esc");
        ASSERT_EQ(answerer.records().size(), 1);
        const ModalRecord record = answerer.last();
        EXPECT_TRUE(record.error.isEmpty()) << qPrintable(record.error);
        EXPECT_EQ(record.className, QStringLiteral("XMessageBox"));
        EXPECT_TRUE(record.labels.contains(QStringLiteral("Delete it?")));
        runDeferredDeletes();
        EXPECT_TRUE(record.window.isNull()) << "the box deleted itself";
    }
}

TEST(XMessageBox, EachKindShowsItsIconTitleAndButtons)
{
    const struct
    {
        const char *what;
        std::function<void(QWidget *)> show;
        const char *icon;
        const char *title;
        bool cancelShown;
    } cases[] = {
        {"information", [](QWidget *parent) { xMessageBoxInfo(QStringLiteral("done"), parent); },
         ":/image/info.png", "Info", false},
        {"error", [](QWidget *parent) { xMessageBoxError(QStringLiteral("failed"), parent); },
         ":/image/error.png", "Error", false},
        {"question", [](QWidget *parent) { xMessageBoxQuestion(QStringLiteral("sure?"), parent); },
         ":/image/question.png", "Question", true},
    };
    QWidget parent;
    parent.setGeometry(100, 50, 810, 637);
    for (const auto &c : cases) {
        for (QWidget *anchor : {static_cast<QWidget *>(nullptr), &parent}) {
            ModalAnswerer answerer;
            BoxView view;
            answerer.press(QStringLiteral("btnOk"), viewInto(&view));
            c.show(anchor);
            ASSERT_EQ(answerer.records().size(), 1) << c.what;
            EXPECT_TRUE(answerer.last().error.isEmpty()) << c.what;
            EXPECT_EQ(view.cancelShown, c.cancelShown) << c.what;
            EXPECT_EQ(view.iconStyle, QStringLiteral("border-image: url(%1);").arg(QLatin1String(c.icon)));
            EXPECT_EQ(view.title, QLatin1String(c.title)) << c.what;
            // On the desktop by the box's own rule, over a parent by the anchor rule.
            EXPECT_EQ(view.pos, anchor ? QPoint(358, 284) : desktopCentredPos(desktopArea(), QSize(293, 169)))
                << c.what;
            runDeferredDeletes();
            EXPECT_TRUE(answerer.last().window.isNull()) << c.what;
        }
    }
}

// A text longer than the form holds is never cut off: the box grows with it, up to a share of
// the desktop, and beyond that the text scrolls.
TEST(XMessageBox, ALongTextGrowsTheBoxAndScrollsBeyondAShareOfTheDesktop)
{
    const QString sentence = QStringLiteral("The setting set was loaded without some of its lines. ");
    const struct
    {
        const char *what;
        QString text;
        bool grows;
        bool scrolls;
    } cases[] = {
        {"short", QStringLiteral("done"), false, false},
        {"a few lines", sentence.repeated(6), true, false},
        {"a path that does not break", QStringLiteral("/home/user/%1/default.ini").arg(QString(30, 'x')),
         true, false},
        {"pages", sentence.repeated(300), true, true},
    };
    const QRect desktop = desktopArea();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ModalAnswerer answerer;
        answerer.press(QStringLiteral("btnOk"), [&](QWidget *box) {
            const auto *label = box->findChild<QLabel *>(QStringLiteral("labInfo"));
            const auto *area = box->findChild<QScrollArea *>();
            ASSERT_TRUE(label && area && area->widget() == label);
            EXPECT_EQ(label->text(), c.text);
            // The label holds the whole wrapped text; what the box does not show, it scrolls to.
            EXPECT_GE(label->width(), label->minimumSizeHint().width());
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            const bool wholeInView = label->visibleRegion().boundingRect() == label->rect();
            EXPECT_EQ(wholeInView, !c.scrolls);
            if (c.scrolls) {
                EXPECT_EQ(area->verticalScrollBar()->maximum(), label->height() - area->viewport()->height());
            }
            EXPECT_EQ(box->size() != QSize(293, 169), c.grows) << box->width() << "x" << box->height();
            EXPECT_TRUE(desktop.contains(box->geometry())) << box->x() << "," << box->y();
        });
        xMessageBoxInfo(c.text);
        ASSERT_EQ(answerer.records().size(), 1);
        EXPECT_TRUE(answerer.last().error.isEmpty()) << qPrintable(answerer.last().error);
        runDeferredDeletes();
    }
}

TEST(XMessageBox, AnUnknownKindKeepsTheFormsLook)
{
    auto *box = new XMessageBox;
    box->setMessage(QStringLiteral("<b>bold</b>"), 7);
    EXPECT_EQ(box->size(), QSize(293, 169));
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("labIcoMain"))->styleSheet(),
              QStringLiteral("border-image: url(:/image/info.png);"));
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("lab_Title"))->text(), QStringLiteral("Info"));
    EXPECT_FALSE(box->findChild<QPushButton *>(QStringLiteral("btnCancel"))->isHidden());
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("labInfo"))->text(), QStringLiteral("<b>bold</b>"));
    EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
    delete box;
}

TEST(LoadingDialog, PlaysItsAnimationAndCentresOnItsAnchor)
{
    LoadingDialog dialog;
    const QSize animation = QImage(QStringLiteral(":/image/loading.gif")).size();
    ASSERT_FALSE(animation.isEmpty());
    EXPECT_EQ(dialog.size(), animation);
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    EXPECT_EQ(label->geometry(), QRect(QPoint(0, 0), animation));
    ASSERT_NE(label->movie(), nullptr);
    EXPECT_EQ(label->movie()->state(), QMovie::Running) << "the animation runs while hidden";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));

    QWidget anchor;
    anchor.setGeometry(100, 50, 400, 300);
    dialog.showCentredOn(&anchor); // hidden anchor: the desktop
    EXPECT_EQ(dialog.pos(), anchorCentredPos(desktopArea(), animation));
    dialog.showCentredOn(nullptr);
    int shown = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        shown += qobject_cast<LoadingDialog *>(window) && window->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    anchor.show();
    dialog.showCentredOn(&anchor);
    EXPECT_EQ(dialog.pos(), anchorCentredPos(QRect(anchor.pos(), anchor.size()), animation));
    dialog.hide();
    EXPECT_EQ(label->movie()->state(), QMovie::Running);
}

TEST(Ask, TextIsTheNameConfirmedLast)
{
    Ask ask;
    auto typeName = [](const QString &name) {
        return [name](QWidget *window) {
            window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(name);
        };
    };
    const struct
    {
        const char *what;
        const char *button; // nullptr: Esc
        ModalAnswerer::Step before;
        const char *shownText; // the line edit when the prompt opens
        const char *result;
    } steps[] = {
        {"OK takes the typed name", "pushButton_ok", typeName(QStringLiteral("name")), "", "name"},
        {"Cancel empties it", "pushButton_cancel", nullptr, "name", ""},
        {"OK again, on the text kept from last time", "pushButton_ok", nullptr, "name", "name"},
        {"Esc empties it like Cancel", nullptr, nullptr, "name", ""},
        {"OK on an empty line edit gives an empty name", "pushButton_ok", typeName(QString()), "name", ""},
    };
    for (const auto &step : steps) {
        ModalAnswerer answerer;
        if (step.button)
            answerer.press(QLatin1String(step.button), step.before);
        else
            answerer.pressEscape(step.before);
        EXPECT_EQ(ask.execCentredOn(nullptr), 0) << step.what;
        ASSERT_EQ(answerer.records().size(), 1) << step.what;
        EXPECT_TRUE(answerer.last().error.isEmpty()) << step.what;
        EXPECT_EQ(answerer.last().lineEdits, QStringList(QLatin1String(step.shownText))) << step.what;
        EXPECT_EQ(ask.text(), QLatin1String(step.result)) << step.what;
        EXPECT_FALSE(ask.isVisible()) << step.what;
    }

    QWidget anchor;
    anchor.setGeometry(100, 50, 810, 637);
    ModalAnswerer answerer;
    QPoint shownAt;
    answerer.press(QStringLiteral("pushButton_cancel"),
                   [&shownAt](QWidget *window) { shownAt = window->pos(); });
    ask.execCentredOn(&anchor);
    EXPECT_EQ(shownAt, QPoint(100 + (810 - 225) / 2, 50 + (637 - 94) / 2));
}

TEST(MapViewer, StaysAHiddenTranslucentOverlay)
{
    MapViewer viewer;
    EXPECT_TRUE(viewer.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(viewer.size(), QSize(810, 637));
    viewer.setPoint(10, 20, 3);
    viewer.clear();
    EXPECT_FALSE(viewer.isVisible());
}
