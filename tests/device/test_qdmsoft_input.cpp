#include "device/qdmsoft.h"
#include "platform/automationserver.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "screenfixtures.h"

#include "platform/desktop.h"

#include <QtEndian>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {
int bindTo(Qdmsoft &dm, const RecordingWindow &window)
{
    return dm.BindWindowEx(window.handle(), QStringLiteral("dx.graphic.opengl"), QStringLiteral("dx"),
                           QStringLiteral("dx"), QStringLiteral("dx.public.fake.window.min"), 6);
}

// The colour of the BMP's top-left pixel (the last row of the file).
QRgb topLeftOfBmp(const uchar *bmp)
{
    const int width = qFromLittleEndian<qint32>(bmp + 18);
    const int height = qFromLittleEndian<qint32>(bmp + 22);
    const uchar *pixel = bmp + 54 + (height - 1) * ((width * 3 + 3) & ~3);
    return qRgb(pixel[2], pixel[1], pixel[0]);
}
} // namespace

TEST(QdmsoftInput, ReachesTheBoundWindowInOrderInClientCoordinates)
{
    RecordingWindow window(ScreenFixtures::solidFrame(517, 642, 0));
    window.window()->setPosition(QPoint(150, 180)); // where the window stands does not matter
    Qdmsoft dm;
    ASSERT_EQ(bindTo(dm, window), 1);
    // A drag as the map slides make it, then a click and keys.
    EXPECT_EQ(dm.MoveTo(255, 320), 1);
    EXPECT_EQ(dm.LeftDown(), 1);
    EXPECT_EQ(dm.MoveR(40, 0), 1);
    EXPECT_EQ(dm.MoveR(-135, 120), 1);
    EXPECT_EQ(dm.LeftUp(), 1);
    EXPECT_EQ(dm.MoveToPoint(QPoint(27, 28)), 1);
    EXPECT_EQ(dm.LeftClick(), 1);
    EXPECT_EQ(window.describedEvents(),
              (QStringList{"move 255,320", "down left 255,320", "move 295,320", "move 160,440",
                           "up left 160,440", "move 27,28", "down left 27,28", "up left 27,28"}));
}

TEST(QdmsoftInput, KeyNamesBecomeTheWindowsNamedKeys)
{
    RecordingWindow window(ScreenFixtures::solidFrame(517, 642, 0));
    Qdmsoft dm;
    ASSERT_EQ(bindTo(dm, window), 1);
    struct Case
    {
        const char *name;
        const char *key; // nullptr: refused, nothing sent
    };
    const Case cases[] = {
        {"space", "space"}, {"back", "back"},    {"BACK", "back"}, {"backspace", "back"},
        {"enter", "enter"}, {"return", "enter"}, {"esc", "esc"},   {"escape", "esc"},
        {"tab", "tab"},     {"a", "a"},          {"Z", "z"},       {"7", "7"},
        {"f5", "f5"},       {"hyper", nullptr},  {"", nullptr},    {"ab", nullptr},
    };
    for (const Case &c : cases) {
        window.clearEvents();
        EXPECT_EQ(dm.KeyPressChar(QString::fromLatin1(c.name)), c.key ? 1 : 0) << c.name;
        EXPECT_EQ(window.describedEvents(),
                  c.key ? QStringList{QStringLiteral("key ") + QString::fromLatin1(c.key)} : QStringList())
            << c.name;
        if (!c.key) {
            EXPECT_EQ(dm.GetLastError(), int(AutomationServer::UnknownKey)) << c.name;
        }
    }
    window.clearEvents();
    EXPECT_EQ(dm.KeyPressStr(QStringLiteral("enter")), 1);
    EXPECT_EQ(window.describedEvents(), QStringList{"key enter"});
}

TEST(QdmsoftInput, InputFailsWithoutABoundWindowOrAWindowThatTakesIt)
{
    RecordingWindow window(ScreenFixtures::solidFrame(517, 642, 0));
    Qdmsoft dm;
    EXPECT_EQ(dm.MoveTo(1, 2), 0);
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::NotBound));
    EXPECT_EQ(dm.LeftClick(), 0);
    EXPECT_EQ(dm.KeyPressChar(QStringLiteral("space")), 0);
    ASSERT_EQ(bindTo(dm, window), 1);
    ASSERT_EQ(dm.UnBindWindow(), 1);
    EXPECT_EQ(dm.LeftDown(), 0);
    EXPECT_TRUE(window.events().isEmpty());

    // A window that shows a picture but has no receiver for input.
    DesktopWindow::Identity identity;
    identity.clientSize = QSize(517, 642);
    const auto deaf = std::make_shared<DesktopWindow>(identity);
    const QImage picture = ScreenFixtures::solidFrame(517, 642, 0);
    deaf->setFrameSource([picture] { return picture; });
    const int handle = Desktop::instance().addWindow(deaf);
    ASSERT_EQ(dm.BindWindowEx(handle, QStringLiteral("dx2"), QStringLiteral("dx"), QStringLiteral("dx"),
                              QString(), 0),
              1);
    const std::function<int(Qdmsoft &)> inputs[] = {
        [](Qdmsoft &q) { return q.MoveTo(1, 2); },
        [](Qdmsoft &q) { return q.MoveR(3, 4); },
        [](Qdmsoft &q) { return q.LeftClick(); },
        [](Qdmsoft &q) { return q.LeftDown(); },
        [](Qdmsoft &q) { return q.LeftUp(); },
        [](Qdmsoft &q) { return q.KeyPressChar(QStringLiteral("a")); },
    };
    for (const auto &input : inputs) {
        EXPECT_EQ(input(dm), 0);
        EXPECT_EQ(dm.GetLastError(), int(AutomationServer::NoReceiver));
    }
    EXPECT_EQ(dm.GetColorNum(0, 0, 10, 10, QStringLiteral("000000-000000"), 1.0), 100); // still seen
    Desktop::instance().removeWindow(handle);
}

TEST(QdmsoftInput, ThePointerNeverWrapsAroundTheIntegerRange)
{
    RecordingWindow window(ScreenFixtures::solidFrame(517, 642, 0));
    Qdmsoft dm;
    ASSERT_EQ(bindTo(dm, window), 1);
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const struct
    {
        int x, y, dx, dy;
    } moves[] = {{kMax - 50, 7, 100, 0}, {kMin + 50, 7, -100, 0}, {7, kMax, 0, kMax}, {7, kMin, 0, kMin}};
    for (const auto &m : moves) {
        window.clearEvents();
        ASSERT_EQ(dm.MoveTo(m.x, m.y), 1);
        ASSERT_EQ(dm.MoveR(m.dx, m.dy), 1);
        const QList<WindowInputEvent> events = window.events();
        ASSERT_EQ(events.size(), 2);
        const QPoint before = events.at(0).pos, after = events.at(1).pos;
        // A move goes the way it was asked, or stays at the edge.
        EXPECT_TRUE(m.dx > 0 ? after.x() >= before.x() : after.x() <= before.x()) << m.x << "+" << m.dx;
        EXPECT_TRUE(m.dy > 0 ? after.y() >= before.y() : after.y() <= before.y()) << m.y << "+" << m.dy;
        EXPECT_EQ(before.x() > 0, m.x > 0);
        EXPECT_EQ(before.y() > 0, m.y > 0);
    }
}

TEST(QdmsoftInput, TwoBoxesOnTwoThreadsSeeOnlyTheirOwnWindows)
{
    // Each box captures, counts and clicks its own window many times at once with the other.
    VirtualClock clock(0);
    ScopedClock installed(clock);
    const QRgb colours[2] = {qRgb(0xfe, 0x67, 0x00), qRgb(0x02, 0x45, 0x78)};
    const char *patterns[2] = {"fe6700-000000", "024578-000000"};
    RecordingWindow windows[2] = {RecordingWindow(ScreenFixtures::solidFrame(517, 642, colours[0])),
                                  RecordingWindow(ScreenFixtures::solidFrame(517, 642, colours[1]))};
    constexpr int kRounds = 150;
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> boxes;
    for (int b = 0; b < 2; ++b)
        boxes.emplace_back([&, b] {
            Qdmsoft dm;
            if (bindTo(dm, windows[b]) != 1) {
                ++failures;
                return;
            }
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                const uchar *bmp = nullptr;
                int size = 0;
                if (dm.GetColorNum(0, 0, 517, 642, QString::fromLatin1(patterns[b]), 1.0) != 517 * 642 ||
                    dm.GetColorNum(0, 0, 517, 642, QString::fromLatin1(patterns[1 - b]), 1.0) != 0 ||
                    dm.GetScreenDataBmp(0, 0, 517, 642, bmp, size) != 1 || topLeftOfBmp(bmp) != colours[b])
                    ++failures;
                dm.clickAt(b * 100 + i % 50, b * 100, 1, 30);
            }
        });
    go = true;
    for (auto &box : boxes)
        box.join();
    EXPECT_EQ(failures.load(), 0);
    for (int b = 0; b < 2; ++b) {
        const QList<WindowInputEvent> events = windows[b].events();
        EXPECT_EQ(events.size(), kRounds * 3);
        for (const WindowInputEvent &event : events)
            ASSERT_EQ(event.pos.y(), b * 100) << "box " << b << " got " << event.describe().toStdString();
    }
}

TEST(QdmsoftInput, OneInstanceSharedByManyThreadsAnswersEveryCallWhole)
{
    // The process-wide instance is called from the worker, box and GUI threads at once.
    QImage frame = ScreenFixtures::solidFrame(517, 642, qRgb(1, 1, 1));
    ScreenFixtures::fill(frame, QRect(0, 0, 100, 10), qRgb(0xff, 0xff, 0xff));
    RecordingWindow window(frame);
    Qdmsoft shared;
    ASSERT_EQ(bindTo(shared, window), 1);
    constexpr int kThreads = 4, kRounds = 100;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                const uchar *bmp = nullptr;
                int size = 0;
                if (shared.GetColorNum(0, 0, 517, 642, QStringLiteral("ffffff-000000"), 1.0) != 1000 ||
                    shared.GetScreenDataBmp(0, 0, 10 + t, 10, bmp, size) != 1 || size <= 54 ||
                    shared.FindWindow(QString(), QStringLiteral("no window by this title")) != 0 ||
                    shared.MoveTo(t, i) != 1)
                    ++failures;
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(window.events().size(), kThreads * kRounds);
}

TEST(QdmsoftInput, OneInstanceLetsOneCallerAtATimeIntoTheWindow)
{
    // The window's picture is made while a caller is inside the instance. Each caller lingers
    // there a little for another to come in; if the instance let two in at once they would meet
    // within the first few calls.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        int inside = 0;
        int entries = 0;
        bool met = false;
    };
    const auto gate = std::make_shared<Gate>();
    const QImage picture = ScreenFixtures::solidFrame(64, 64, qRgb(1, 1, 1));
    DesktopWindow::Identity identity;
    identity.clientSize = picture.size();
    const auto window = std::make_shared<DesktopWindow>(identity);
    window->setFrameSource([gate, picture] {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->met = gate->met || gate->inside > 0;
        ++gate->inside;
        const int entry = ++gate->entries;
        gate->changed.notify_all();
        gate->changed.wait_for(lock, std::chrono::milliseconds(2), [&] { return gate->entries != entry; });
        --gate->inside;
        return picture;
    });
    const int handle = Desktop::instance().addWindow(window);
    Qdmsoft shared;
    ASSERT_EQ(shared.BindWindowEx(handle, QStringLiteral("dx2"), QStringLiteral("dx"), QStringLiteral("dx"),
                                  QString(), 0),
              1);
    constexpr int kRounds = 20;
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 2; ++t)
        callers.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i)
                if (shared.GetColorNum(0, 0, 64, 64, QStringLiteral("010101-000000"), 1.0) != 64 * 64)
                    ++failures;
        });
    go = true;
    for (auto &caller : callers)
        caller.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(gate->entries, 2 * kRounds);
    EXPECT_FALSE(gate->met);
    Desktop::instance().removeWindow(handle);
}
