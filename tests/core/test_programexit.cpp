#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/logger.h"
#include "core/programexit.h"
#include "core/properties.h"
#include "platform/virtualclock.h"
#include "support/tempdataroot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readIni(const QString &path, const QString &key)
{
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(key).toString();
}

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Steps of a test note their names here, in the order they ran.
class RunRecord
{
public:
    std::function<void()> step(const char *name)
    {
        return [this, name] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_names.append(QString::fromLatin1(name));
        };
    }
    QStringList names() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
};

// A safety stop for spins on another thread's progress, so a fault fails the test in seconds
// instead of hanging until ctest's time-out.
bool spinUntil(const std::function<bool()> &done)
{
    QDeadlineTimer safety(10000);
    while (!done()) {
        if (safety.hasExpired())
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

// Every final pass runs all steps registered in the process; the data root keeps the program's
// own steps (the registry's queue, the debug writer) away from real files.
class ProgramExitTest : public ::testing::Test
{
protected:
    TempDataRoot m_root;
};

TEST_F(ProgramExitTest, StepsRunWritesFirstThenTracingEachInRegistrationOrder)
{
    RunRecord record;
    ProgramExit::Registration tracing;
    tracing.add(record.step("tracing"), ProgramExit::Stage::Tracing);
    ProgramExit::Registration first;
    ProgramExit::Registration late; // registered by a step, during the pass
    first.add([&] {
        record.step("first")();
        late.add(record.step("late"));
    });
    ProgramExit::Registration second;
    second.add(record.step("second"));
    {
        ProgramExit::Registration gone;
        gone.add(record.step("gone")); // its object went away before the exit
    }

    ProgramExit::runFinalSteps();
    EXPECT_EQ(record.names(), QStringList({"first", "second", "late", "tracing"}));

    // The steps stay: a later way out writes what was queued since.
    second.remove();
    ProgramExit::runFinalSteps();
    EXPECT_EQ(record.names().mid(4), QStringList({"first", "late", "tracing"}));
}

TEST_F(ProgramExitTest, AnObjectGoingAwayWaitsWhileAnotherThreadRunsItsStep)
{
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> removed{false};
    auto owned = std::make_unique<ProgramExit::Registration>();
    owned->add([&] {
        inside = true;
        while (!release)
            std::this_thread::yield();
    });

    std::thread exiting([] { ProgramExit::runFinalSteps(); });
    ASSERT_TRUE(spinUntil([&] { return inside.load(); }));
    std::thread destroying([&] {
        owned.reset();
        removed = true;
    });
    const bool waited = spinUntil([] { return ProgramExit::waitingCallers() == 1; });
    EXPECT_TRUE(waited);
    EXPECT_FALSE(removed) << "the step's object went away while its step ran";
    release = true;
    exiting.join();
    destroying.join();
    EXPECT_TRUE(removed);
}

TEST_F(ProgramExitTest, TheEntryRunsTheStepsWhenTheLoopEndsAndWhenMainReturns)
{
    const QString ini = m_root.dataRoot() + QStringLiteral("Corvid/cfg.ini");
    {
        ProgramExit::EntryGuard guard(*QCoreApplication::instance());
        Properties box(0);
        box.setValue(QStringLiteral("AutoSign"), false, true);
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        EXPECT_EQ(readIni(ini, QStringLiteral("SHARE_0/AutoSign")), QStringLiteral("false"));

        // Queued after the loop ended, by an object that lives on.
        Configuration::instance().setValue(QStringLiteral("global_afterTheLoop"), 5);
    }
    EXPECT_EQ(readIni(ini, QStringLiteral("GLOBAL/global_afterTheLoop")), QStringLiteral("5"));
}

// The process really ends in these tests: each runs its exit in a child process and looks at the
// files that child left.
TEST_F(ProgramExitTest, ExitNowWritesQueuedSettingsLogLinesAndTheirTraces)
{
    const QString debugPath = m_root.programDir() + QStringLiteral("/debug.log");
    EXPECT_EXIT(
        {
            VirtualClock clock(QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch());
            ScopedClock installed(clock);
            // Started first, so only the stage order puts its stop after the writes that trace.
            setDebugLogPath(debugPath);
            setDebugLevel(1);
            Configuration::instance().setValue(QStringLiteral("global_leftAtExit"), 7);
            auto *box = new Properties(0);
            box->setValue(QStringLiteral("AutoSign"), false, true);
            auto *logger = new Logger(0);
            logger->logLevel0(QStringLiteral("last words"));
            ProgramExit::exitNow(4);
        },
        ::testing::ExitedWithCode(4), "");

    const QString ini = m_root.dataRoot() + QStringLiteral("Corvid/cfg.ini");
    EXPECT_EQ(readIni(ini, QStringLiteral("SHARE_0/AutoSign")), QStringLiteral("false"));
    EXPECT_EQ(readIni(ini, QStringLiteral("GLOBAL/global_leftAtExit")), QStringLiteral("7"));
    // The debug writer's pauses move the virtual clock on, so the log's name and time may vary.
    const QDir logs(m_root.programDir() + QStringLiteral("/Corvid/logs"));
    const QStringList logFiles = logs.entryList(QDir::Files);
    ASSERT_EQ(logFiles.size(), 1);
    const QByteArray lines = readAll(logs.filePath(logFiles.first()));
    EXPECT_TRUE(lines.startsWith("[1-1]") && lines.endsWith(" last words\r\n")) << lines.constData();
    const QByteArray traces = readAll(debugPath);
    EXPECT_TRUE(traces.contains("onWriteItemsTimer  AutoSign false")) << traces.left(200).constData();
    EXPECT_TRUE(traces.contains("onWriteItemsTimer  global_leftAtExit 7")) << traces.left(200).constData();
}

// Qt's X11 plug-in ends the process with exit(1) from inside the event loop when the display
// goes away; the queued writes are made on that way out too, the settle stage first.
TEST_F(ProgramExitTest, AnExitFromTheEventLoopRunsTheSteps)
{
    const QString ini = m_root.dataRoot() + QStringLiteral("Corvid/cfg.ini");
    const QString order = m_root.path(QStringLiteral("order"));
    EXPECT_EXIT(
        {
            ProgramExit::EntryGuard guard(*QCoreApplication::instance());
            auto *box = new Properties(0);
            box->setValue(QStringLiteral("AutoSign"), false, true);
            ProgramExit::addFinalStep(
                [&] {
                    QFile file(order);
                    if (file.open(QIODevice::Append))
                        file.write(QFile::exists(ini) ? "settle after the writes\n" : "settle\n");
                },
                ProgramExit::Stage::Settle);
            QTimer::singleShot(0, QCoreApplication::instance(), [] { std::exit(1); });
            QCoreApplication::exec();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(readIni(ini, QStringLiteral("SHARE_0/AutoSign")), QStringLiteral("false"));
    EXPECT_EQ(readAll(order), QByteArray("settle\n"));
}

TEST_F(ProgramExitTest, ASecondExitOnAnotherThreadWaitsForTheFirstsSteps)
{
    const QString first = m_root.path(QStringLiteral("first step done"));
    const QString second = m_root.path(QStringLiteral("second step done"));
    EXPECT_EXIT(
        {
            ProgramExit::addFinalStep([&] {
                std::thread([] { ProgramExit::exitNow(5); }).detach();
                // Goes on only once the other exit is waiting, not cutting this pass short.
                if (spinUntil([] { return ProgramExit::waitingCallers() == 1; }))
                    touch(first);
            });
            ProgramExit::addFinalStep([&] { touch(second); });
            ProgramExit::exitNow(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}
