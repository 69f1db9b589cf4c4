#include "platform/desktop.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
DesktopWindow::Identity identity(qint64 pid, const QString &className, const QString &title, int parent = 0,
                                 int owner = 0)
{
    DesktopWindow::Identity id;
    id.processId = pid;
    id.exePath = QStringLiteral("C:\\Program Files\\Sim\\sim.exe");
    id.className = className;
    id.title = title;
    id.parent = parent;
    id.owner = owner;
    id.clientSize = QSize(40, 30);
    return id;
}

std::shared_ptr<DesktopWindow> addWindow(const DesktopWindow::Identity &id)
{
    auto window = std::make_shared<DesktopWindow>(id);
    Desktop::instance().addWindow(window);
    return window;
}

QList<int> handlesOf(const QList<Desktop::WindowPtr> &windows)
{
    QList<int> handles;
    for (const Desktop::WindowPtr &window : windows)
        handles << window->handle();
    return handles;
}
} // namespace

TEST(Desktop, RegistersWindowsUnderFreshHandlesNeverReused)
{
    Desktop &desktop = Desktop::instance();
    auto first = addWindow(identity(901, QStringLiteral("A"), QStringLiteral("a")));
    auto second = addWindow(identity(901, QStringLiteral("A"), QStringLiteral("a")));
    ASSERT_NE(first->handle(), 0);
    EXPECT_NE(first->handle(), second->handle());
    EXPECT_EQ(desktop.addWindow(first), first->handle()); // adding again keeps the handle
    EXPECT_EQ(desktop.window(first->handle()), first);

    const int closed = first->handle();
    EXPECT_TRUE(desktop.removeWindow(closed));
    EXPECT_FALSE(desktop.removeWindow(closed));
    EXPECT_FALSE(desktop.isWindow(closed));
    auto third = addWindow(identity(901, QStringLiteral("A"), QStringLiteral("a")));
    EXPECT_NE(third->handle(), closed);
    EXPECT_GT(third->handle(), second->handle());
    desktop.removeProcessWindows(901);
}

TEST(Desktop, LooksUpByClassTitleProcessChildrenAndOwner)
{
    Desktop &desktop = Desktop::instance();
    auto top = addWindow(identity(902, QStringLiteral("Qt5QWindowIcon"), QStringLiteral("Player")));
    auto render =
        addWindow(identity(902, QStringLiteral("Qt5QWindowIcon"), QStringLiteral("Screen"), top->handle()));
    auto popup =
        addWindow(identity(902, QStringLiteral("Dialog"), QStringLiteral("Starting"), 0, top->handle()));
    auto other = addWindow(identity(903, QStringLiteral("Qt5QWindowIcon"), QStringLiteral("Player")));

    // Top-level windows only, letter case ignored, empty means any.
    EXPECT_EQ(desktop.findWindow(QStringLiteral("qt5qwindowicon"), QStringLiteral("PLAYER")), top->handle());
    EXPECT_EQ(desktop.findWindow(QString(), QStringLiteral("Starting")), popup->handle());
    EXPECT_EQ(desktop.findWindow(QStringLiteral("Qt5QWindowIcon"), QStringLiteral("Screen")), 0);
    EXPECT_EQ(desktop.findWindow(QStringLiteral("Qt5QWindowIco"), QString()), 0);

    EXPECT_EQ(handlesOf(desktop.childWindows(top->handle())), QList<int>{render->handle()});
    EXPECT_EQ(handlesOf(desktop.ownedWindows(top->handle())), QList<int>{popup->handle()});
    EXPECT_TRUE(desktop.ownedWindows(0).isEmpty());
    EXPECT_EQ(handlesOf(desktop.processWindows(902)),
              (QList<int>{top->handle(), render->handle(), popup->handle()}));
    EXPECT_TRUE(handlesOf(desktop.topLevelWindows()).contains(other->handle()));
    EXPECT_FALSE(handlesOf(desktop.topLevelWindows()).contains(render->handle()));

    // Closing a window closes its children and the windows it owns, not its neighbours.
    EXPECT_TRUE(desktop.removeWindow(top->handle()));
    EXPECT_FALSE(desktop.isWindow(render->handle()));
    EXPECT_FALSE(desktop.isWindow(popup->handle()));
    EXPECT_TRUE(desktop.isWindow(other->handle()));
    EXPECT_EQ(desktop.removeProcessWindows(903), 1);
    EXPECT_EQ(desktop.removeProcessWindows(903), 0);
}

TEST(Desktop, ForegroundFollowsOnlyLiveWindows)
{
    Desktop &desktop = Desktop::instance();
    auto window = addWindow(identity(904, QStringLiteral("F"), QStringLiteral("f")));
    desktop.setForegroundWindow(window->handle());
    EXPECT_EQ(desktop.foregroundWindow(), window->handle());
    desktop.setForegroundWindow(0x7ffffff0); // no such window: unchanged
    EXPECT_EQ(desktop.foregroundWindow(), window->handle());
    desktop.removeWindow(window->handle());
    EXPECT_EQ(desktop.foregroundWindow(), 0);
}

TEST(DesktopWindow, NamesItsExecutableAndHasNothingToShowOrTakeUntilGivenIt)
{
    struct Case
    {
        const char *path;
        const char *name;
    };
    const Case cases[] = {{"C:\\Nox\\bin\\Nox.exe", "Nox.exe"},
                          {"/opt/sim/TianTianPlayer.exe", "TianTianPlayer.exe"},
                          {"plain.exe", "plain.exe"},
                          {"", ""}};
    for (const Case &c : cases) {
        DesktopWindow::Identity id;
        id.exePath = QString::fromLatin1(c.path);
        EXPECT_EQ(DesktopWindow(id).exeName(), QString::fromLatin1(c.name)) << c.path;
    }

    DesktopWindow window(identity(905, QStringLiteral("C"), QStringLiteral("t")));
    EXPECT_EQ(window.handle(), 0);
    EXPECT_TRUE(window.frame().isNull());
    EXPECT_FALSE(window.sendInput(WindowInputEvent::keyPress(QStringLiteral("a"))));
    int received = 0;
    window.setInputSink([&](const WindowInputEvent &) { ++received; });
    EXPECT_TRUE(window.sendInput(WindowInputEvent::keyPress(QStringLiteral("a"))));
    window.setInputSink({});
    EXPECT_FALSE(window.sendInput(WindowInputEvent::keyPress(QStringLiteral("a"))));
    EXPECT_EQ(received, 1);
}

TEST(RecordingWindow, ShowsItsPictureAndRecordsInputInOrderWithClockTimes)
{
    VirtualClock clock(5000);
    ScopedClock installed(clock);
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    int handle = 0;
    {
        RecordingWindow window(image);
        handle = window.handle();
        ASSERT_TRUE(Desktop::instance().isWindow(handle));
        EXPECT_EQ(window.window()->clientSize(), QSize(7, 5));
        EXPECT_EQ(window.window()->frame().pixel(3, 3), qRgb(1, 2, 3));
        EXPECT_EQ(window.frameCount(), 1);

        const auto send = [&](const WindowInputEvent &event) {
            window.window()->sendInput(event);
        };
        send(WindowInputEvent::mouseMove(QPoint(3, 4)));
        clock.advance(30);
        send(WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, QPoint(3, 4)));
        send(WindowInputEvent::buttonUp(WindowInputEvent::Button::Right, QPoint(3, 4)));
        send(WindowInputEvent::wheel(-1, QPoint(0, 1)));
        send(WindowInputEvent::keyDown(QStringLiteral("a")));
        send(WindowInputEvent::keyUp(QStringLiteral("a")));
        send(WindowInputEvent::keyPress(QStringLiteral("space")));
        EXPECT_EQ(window.describedEvents(),
                  (QStringList{"move 3,4", "down left 3,4", "up right 3,4", "wheel -1 0,1", "keydown a",
                               "keyup a", "key space"}));
        const QList<RecordingWindow::Record> records = window.records();
        EXPECT_EQ(records.at(0).atMs, 5000);
        EXPECT_EQ(records.at(1).atMs, 5030);
        EXPECT_EQ(window.events().at(1),
                  WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, QPoint(3, 4)));
        window.clearEvents();
        EXPECT_TRUE(window.events().isEmpty());
    }
    EXPECT_FALSE(Desktop::instance().isWindow(handle)); // gone with its owner
}

// An emulator's window lives as long as the emulator runs: it hands every event on but keeps
// only the latest, and what it shows may come from its owner at each capture.
TEST(RecordingWindow, ForwardsEveryEventKeepsOnlyTheLatestAndShowsItsProvidersFrames)
{
    VirtualClock clock(5000);
    ScopedClock installed(clock);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    RecordingWindow window(image);
    QList<WindowInputEvent> forwarded;
    window.setInputForward([&](const WindowInputEvent &event) {
        forwarded << event;
        EXPECT_FALSE(window.records().isEmpty()); // recorded first, and the lock is free again
    });
    const int sent = RecordingWindow::kKeptEvents + 3;
    for (int i = 0; i < sent; ++i)
        window.window()->sendInput(WindowInputEvent::mouseMove(QPoint(i, 0)));
    ASSERT_EQ(forwarded.size(), sent);
    EXPECT_EQ(forwarded.last().pos, QPoint(sent - 1, 0));
    const QList<WindowInputEvent> kept = window.events();
    ASSERT_EQ(kept.size(), RecordingWindow::kKeptEvents);
    EXPECT_EQ(kept.first().pos, QPoint(3, 0));
    EXPECT_EQ(kept.last().pos, QPoint(sent - 1, 0));

    QImage provided(4, 4, QImage::Format_RGB32);
    provided.fill(Qt::red);
    window.setFrameProvider([&] {
        EXPECT_EQ(window.frameCount(), 1); // counted, and called outside the lock
        return provided;
    });
    EXPECT_EQ(window.window()->frame().pixel(0, 0), QColor(Qt::red).rgb());
    window.setFrameProvider({});
    EXPECT_EQ(window.window()->frame().pixel(0, 0), QColor(Qt::black).rgb());
    EXPECT_EQ(window.frameCount(), 2);
}

TEST(Desktop, StaysConsistentUnderConcurrentUse)
{
    // Windows come and go on several threads while others look them up and read their frames.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            while (!stop.load()) {
                for (const Desktop::WindowPtr &window : Desktop::instance().processWindows(906))
                    EXPECT_EQ(window->frame().size(), QSize(4, 4));
                Desktop::instance().findWindow(QString(), QStringLiteral("churn"));
            }
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                DesktopWindow::Identity id = identity(906, QStringLiteral("Churn"), QStringLiteral("churn"));
                RecordingWindow window(image, id);
                window.window()->sendInput(WindowInputEvent::keyPress(QStringLiteral("a")));
                EXPECT_EQ(window.events().size(), 1);
            }
        });
    for (auto &writer : writers)
        writer.join();
    stop = true;
    for (auto &reader : readers)
        reader.join();
    EXPECT_TRUE(Desktop::instance().processWindows(906).isEmpty());
}
