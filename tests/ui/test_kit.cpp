#include "core/tracecapture.h"
#include "ui/windowplacement.h"
#include "ui/xdialog.h"
#include "ui/xhelper.h"
#include "ui/xmessagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// The offscreen platform's one screen.
const QRect kOffscreenDesktop(0, 0, 800, 600);

// A hand-made mouse event: QTest's moves carry no buttons, and the drag follows held buttons.
void sendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

struct MouseStep
{
    QEvent::Type type;
    QPoint global;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
};

const QEvent::Type Press = QEvent::MouseButtonPress;
const QEvent::Type Move = QEvent::MouseMove;
const QEvent::Type Release = QEvent::MouseButtonRelease;
const Qt::MouseButton L = Qt::LeftButton;
const Qt::MouseButton R = Qt::RightButton;
const Qt::MouseButton None = Qt::NoButton;

struct DragCase
{
    const char *what;
    std::vector<MouseStep> steps;
    QPoint travel; // how far the window ends up from where it started
};

// The drag rules the frameless dialog and the message box share.
const std::vector<DragCase> &dragCases()
{
    static const std::vector<DragCase> cases = {
        {"a left drag follows the cursor exactly",
         {{Press, {300, 200}, L, L}, {Move, {330, 190}, None, L}, {Move, {350, 260}, None, L}},
         {50, 60}},
        {"a right press starts no drag", {{Press, {300, 200}, R, R}, {Move, {350, 260}, None, R}}, {0, 0}},
        {"moves after a release do nothing",
         {{Press, {300, 200}, L, L}, {Release, {300, 200}, L, None}, {Move, {350, 260}, None, L}},
         {0, 0}},
        {"moves without a held button do nothing",
         {{Press, {300, 200}, L, L}, {Move, {350, 260}, None, None}},
         {0, 0}},
        {"a right press and release end a left drag",
         {{Press, {300, 200}, L, L},
          {Move, {310, 210}, None, L},
          {Press, {310, 210}, R, L | R},
          {Release, {310, 210}, R, L},
          {Move, {350, 260}, None, L}},
         {10, 10}},
    };
    return cases;
}

void runDragCases(const std::function<QWidget *()> &makeWindow)
{
    for (const DragCase &c : dragCases()) {
        QWidget *window = makeWindow();
        const QPoint start = window->pos();
        for (const MouseStep &step : c.steps)
            sendMouse(window, step.type, step.global, step.button, step.buttons);
        EXPECT_EQ(window->pos() - start, c.travel) << c.what;
        delete window;
    }
}
} // namespace

TEST(WindowPlacement, CentresOnTheDesktopAndOverAnAnchor)
{
    const struct
    {
        const char *what;
        QRect area;
        QSize size;
        QPoint desktop; // each half taken on its own
        QPoint anchor;  // the difference halved
    } cases[] = {
        {"one full-HD screen", {0, 0, 1920, 1080}, {293, 169}, {814, 456}, {813, 455}},
        {"wider than the desktop", {0, 0, 1920, 1080}, {2001, 300}, {-40, 390}, {-40, 390}},
        {"a screen left of the primary one", {-3840, 0, 5120, 1080}, {293, 169}, {-1426, 456}, {-1427, 455}},
        {"the main window over its parent", {100, 50, 810, 637}, {293, 169}, {359, 284}, {358, 284}},
        {"larger than the anchor", {10, 10, 100, 100}, {301, 201}, {-90, -40}, {-90, -40}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(desktopCentredPos(c.area, c.size), c.desktop) << c.what;
        EXPECT_EQ(anchorCentredPos(c.area, c.size), c.anchor) << c.what;
    }
    // A desktop that starts left of (0, 0) keeps the window on it.
    const QRect wide(-3840, 0, 5120, 1080);
    EXPECT_TRUE(wide.contains(QRect(desktopCentredPos(wide, QSize(293, 169)), QSize(293, 169))));
}

TEST(XDialog, StartsCentredByItsFirstSizeAndKeepsThatCorner)
{
    ASSERT_EQ(desktopArea(), kOffscreenDesktop);
    // Like the main window: the form sets the size after the base has centred the dialog.
    class FormWindow : public XDialog
    {
    public:
        FormWindow() { resize(696, 483); }
    };
    FormWindow window;
    EXPECT_EQ(window.pos(), QPoint(80, 60)); // a new window's 640 x 480, centred on 800 x 600
    EXPECT_EQ(window.size(), QSize(696, 483));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));

    QWidget anchor;
    anchor.setGeometry(100, 50, 810, 637);
    window.showCentredOn(&anchor);
    EXPECT_EQ(window.pos(), QPoint(100 + (810 - 696) / 2, 50 + (637 - 483) / 2));
    EXPECT_TRUE(window.isVisible());
}

TEST(XDialog, DragsByTheMouse)
{
    runDragCases([] { return new XDialog; });
}

TEST(XMessageBox, DragsByItsSurfaceButNotByItsButtons)
{
    runDragCases([] { return new XMessageBox; });

    QPointer<XMessageBox> box = new XMessageBox;
    const QPoint start = box->pos();
    auto *ok = box->findChild<QPushButton *>(QStringLiteral("btnOk"));
    ASSERT_NE(ok, nullptr);
    const QPoint onOk = ok->mapToGlobal(ok->rect().center());
    sendMouse(ok, Press, onOk, L, L);
    sendMouse(ok, Move, onOk + QPoint(40, 30), None, L);
    sendMouse(box, Move, onOk + QPoint(60, 50), None, L);
    EXPECT_EQ(box->pos(), start);
    delete box;
}

TEST(XHelper, GlyphsKeepTheirSizePerButton)
{
    XHelper helper(QString::fromLatin1(XHelper::kIconFontPath));
    EXPECT_EQ(helper.iconFont().family(), QStringLiteral("FontAwesome"));
    QPushButton close;
    QPushButton maximise;
    helper.setIconGlyph(&close, QChar(0xF00D), 10);
    helper.setIconGlyph(&maximise, QChar(0xF096), 12);
    EXPECT_EQ(close.font().pixelSize(), 10);
    EXPECT_EQ(maximise.font().pixelSize(), 12);
    EXPECT_EQ(helper.iconFont().pixelSize(), 12);
    EXPECT_EQ(close.text(), QString(QChar(0xF00D)));
    EXPECT_TRUE(QFontMetrics(close.font()).inFont(QChar(0xF00D)));

    QLabel label;
    helper.setLabelGlyph(&label, QChar(0xF068), 14);
    EXPECT_EQ(label.font().pixelSize(), 14);
    EXPECT_EQ(label.text(), QString(QChar(0xF068)));
}

TEST(XHelper, AnIconFontThatDoesNotRegisterLeavesTheDefaultFont)
{
    TraceCapture traces;
    XHelper helper(QStringLiteral("/nonexistent/wesome.ttf"));
    EXPECT_TRUE(traces.anyLineContains(QStringLiteral("ui font load failed")));
    EXPECT_EQ(helper.iconFont(), QFont());
}

TEST(XHelper, ScaledImagesAndStyleSheets)
{
    XHelper *helper = XHelper::instance();
    EXPECT_EQ(XHelper::instance(), helper);
    QLabel label;
    label.resize(34, 20);
    helper->setScaledPixmap(&label, QStringLiteral(":/image/logo.png"));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(20, 20)); // square logo, aspect kept
    helper->setScaledPixmap(&label, QStringLiteral(":/image/app_72.ico"));
    EXPECT_TRUE(label.pixmap(Qt::ReturnByValue).isNull());

    EXPECT_FALSE(helper->loadStyleSheet(QStringLiteral("navy")).isEmpty());
    EXPECT_TRUE(helper->loadStyleSheet(QStringLiteral("no_such_theme")).isEmpty());
}
