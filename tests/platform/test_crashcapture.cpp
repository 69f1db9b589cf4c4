#include "platform/crashrecord.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

#ifdef CORVID_THREAD_SANITIZER
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#ifdef CORVID_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

const QByteArray password = "pw-Secret-7";
const QByteArray textSetting = "txt-Secret-3";

struct ChildRun
{
    qint64 pid = 0;
    int status = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    QByteArray output;
    QByteArray errors;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the crash child with the program folder and data root given, its output in files beside
// them. The sanitizers must leave the fatal signals to the program's own handler.
ChildRun runCrashChild(const QString &scenario, const QTemporaryDir &dir)
{
    const QByteArray appDir = dir.filePath("app").toLocal8Bit();
    const QByteArray dataRoot = dir.filePath("data").toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(appDir));
    QDir().mkpath(QString::fromLocal8Bit(dataRoot));
    const QByteArray outPath = dir.filePath("stdout").toLocal8Bit();
    const QByteArray errPath = dir.filePath("stderr").toLocal8Bit();

    std::vector<QByteArray> environment;
    QByteArray asanOptions = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        if (text.startsWith("ASAN_OPTIONS="))
            asanOptions = text.mid(int(sizeof("ASAN_OPTIONS=")) - 1) + ':' + asanOptions;
        else if (!text.startsWith("CORVID_APP_DIR=") && !text.startsWith("CORVID_DATA_ROOT="))
            environment.push_back(text);
    }
    environment.push_back("ASAN_OPTIONS=" + asanOptions);
    environment.push_back("CORVID_APP_DIR=" + appDir);
    environment.push_back("CORVID_DATA_ROOT=" + dataRoot);
    environment.push_back("CORVID_TEST_TEXT_SETTING=" + textSetting);
    std::vector<char *> envp;
    for (QByteArray &text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    QByteArray program = CRASH_CHILD_PATH;
    QByteArray argument = scenario.toLatin1();
    char *argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    ChildRun run;
    run.startMs = QDateTime::currentMSecsSinceEpoch();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    run.pid = pid;
    // A child that hangs instead of dying is a failure, not a stuck test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &run.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &run.status, 0);
            ADD_FAILURE() << "the crash child hung in scenario " << scenario.toStdString();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.endMs = QDateTime::currentMSecsSinceEpoch();
    run.output = readAll(QString::fromLocal8Bit(outPath));
    run.errors = readAll(QString::fromLocal8Bit(errPath));
    return run;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

void expectNoSecretIn(const QByteArray &bytes, const QString &where)
{
    for (const QByteArray &secret : {password, textSetting}) {
        const QString secretText = QString::fromLatin1(secret);
        const QByteArray utf16(reinterpret_cast<const char *>(secretText.utf16()), secretText.size() * 2);
        EXPECT_FALSE(bytes.contains(secret)) << where.toStdString() << " holds " << secret.toStdString();
        EXPECT_FALSE(bytes.contains(utf16)) << where.toStdString() << " holds " << secret.toStdString();
    }
}

quint64 reportedPage(const QByteArray &output)
{
    const QRegularExpressionMatch match =
        QRegularExpression("page=0x([0-9a-f]+)").match(QString::fromLatin1(output));
    return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
}

} // namespace

TEST(CrashCapture, aFatalFaultLeavesOneRecordAndEndsByItsSignal)
{
    struct Case
    {
        const char *scenario;
        int signal;
        const char *kind;
        const char *exceptionType;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, CrashRecordFormat::KindSignal, ""},
        {"abort", SIGABRT, CrashRecordFormat::KindSignal, ""},
        // what() holds the password: only the type may be recorded.
        {"thread-exception", SIGABRT, CrashRecordFormat::KindTerminate, "std::runtime_error"},
        {"stack-overflow", SIGSEGV, CrashRecordFormat::KindSignal, ""},
        // Only the first faulting thread writes; the others must not write a record of their own.
        {"many-threads", SIGSEGV, CrashRecordFormat::KindSignal, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scenario);
        // The thread sanitizer runs its own code on an overflowed stack before any handler of
        // ours; the other builds show the overflow is recorded.
        if (kThreadSanitizer && QLatin1String(c.scenario) == QLatin1String("stack-overflow"))
            continue;
        QTemporaryDir dir;
        const ChildRun run = runCrashChild(QString::fromLatin1(c.scenario), dir);
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit code " << WEXITSTATUS(run.status) << "\n"
                                             << run.errors.toStdString();
        EXPECT_EQ(WTERMSIG(run.status), c.signal);

        const QString appDir = dir.filePath("app");
        const QStringList files = filesUnder(appDir);
        ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString() << "\n" << run.errors.toStdString();
        const QFileInfo info(files.first());
        EXPECT_EQ(info.absolutePath(), QDir(appDir + "/Corvid/err").absolutePath());
        const QRegularExpressionMatch name =
            QRegularExpression(QString("^(\\d+)_%1\\.rec$").arg(run.pid)).match(info.fileName());
        ASSERT_TRUE(name.hasMatch()) << info.fileName().toStdString();
        struct stat status
        {
        };
        ASSERT_EQ(stat(QFile::encodeName(info.filePath()).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        CrashRecord record;
        ASSERT_TRUE(CrashRecord::readFile(info.filePath(), &record))
            << readAll(info.filePath()).toStdString();
        EXPECT_EQ(record.pid, run.pid);
        EXPECT_EQ(record.signal, c.signal);
        EXPECT_EQ(record.kind, QLatin1String(c.kind));
        EXPECT_EQ(record.exceptionType, QLatin1String(c.exceptionType));
        EXPECT_EQ(record.programVersion, QLatin1String(CORVID_VERSION));
        EXPECT_GE(record.timeMs, run.startMs);
        EXPECT_LE(record.timeMs, run.endMs);
        EXPECT_EQ(QString::number(record.timeMs), name.captured(1));
        EXPECT_GE(record.frames.size(), 3);
        if (c.signal == SIGSEGV) {
            EXPECT_NE(record.pc, 0u);
            EXPECT_EQ(record.siCode, SEGV_ACCERR);
        }
        if (QLatin1String(c.scenario) == QLatin1String("segv")) {
            EXPECT_EQ(record.address, reportedPage(run.output));
        }
        if (QLatin1String(c.scenario) == QLatin1String("abort")) {
            EXPECT_EQ(record.siCode, SI_TKILL);
            EXPECT_EQ(record.address, 0u);
        }
        if (QLatin1String(c.scenario) != QLatin1String("segv") &&
            QLatin1String(c.scenario) != QLatin1String("abort")) {
            EXPECT_NE(record.tid, record.pid) << "the record names the faulting thread";
        }

        for (const QString &file : files)
            expectNoSecretIn(readAll(file), file);
        expectNoSecretIn(run.errors, "standard error");
        EXPECT_FALSE(run.errors.contains(CrashRecordFormat::Header)) << run.errors.toStdString();
    }
}

// The allocator may be what broke, or hold the lock of the thread that faulted: the handler must
// not touch it. The child names every allocation its faulting thread makes once the fault comes.
TEST(CrashCapture, theHandlerAllocatesNothing)
{
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' allocators cannot be watched";
    for (const char *scenario : {"segv", "no-folder", "abort", "stack-overflow", "many-threads"}) {
        SCOPED_TRACE(scenario);
        QTemporaryDir dir;
        const ChildRun run = runCrashChild(QString::fromLatin1(scenario), dir);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.errors.toStdString();
        EXPECT_TRUE(run.output.contains("allocations watched")) << run.output.toStdString();
        EXPECT_TRUE(run.errors.contains(CrashRecordFormat::Header) ||
                    filesUnder(dir.filePath("app")).size() == 1)
            << "no record written";
        EXPECT_FALSE(run.errors.contains("allocation in the crash handler")) << run.errors.toStdString();
    }
}

TEST(CrashCapture, aCrashBeforeTheFolderIsSetGoesToStandardError)
{
    QTemporaryDir dir;
    const ChildRun run = runCrashChild(QStringLiteral("no-folder"), dir);
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_TRUE(filesUnder(dir.filePath("app")).isEmpty());

    const int start = run.errors.indexOf(CrashRecordFormat::Header);
    ASSERT_GE(start, 0) << run.errors.toStdString();
    CrashRecord record;
    ASSERT_TRUE(CrashRecord::read(run.errors.mid(start), &record)) << run.errors.toStdString();
    EXPECT_EQ(record.pid, run.pid);
    EXPECT_EQ(record.address, reportedPage(run.output));
    expectNoSecretIn(run.errors, "standard error");
}
