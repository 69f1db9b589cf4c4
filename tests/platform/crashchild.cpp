// A program that sets up crash capture as the real entry does, holds an account password and a
// text setting, and then dies in the way its argument names. The crash tests run it and read
// what it left behind. Outside the sanitizer builds it also watches the allocator: once a thread
// is about to fault, every allocation it makes is the crash handler's and is named on standard
// error.
#include "platform/crashcapture.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#if !defined(CORVID_ADDRESS_SANITIZER) && !defined(CORVID_THREAD_SANITIZER)
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *memory, size_t size);
}

namespace {
thread_local bool t_faultComing = false;

void noteAllocation()
{
    static const char text[] = "allocation in the crash handler\n";
    if (t_faultComing)
        (void)!write(STDERR_FILENO, text, sizeof(text) - 1);
}

// Called by a thread right before it faults.
void faultComes()
{
    static const char text[] = "allocations watched\n";
    (void)!write(STDOUT_FILENO, text, sizeof(text) - 1);
    t_faultComing = true;
    // The fault must not come before the store.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
} // namespace

extern "C" void *malloc(size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *memory, size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc(memory, size);
}
#else
namespace {
// The sanitizers bring allocators of their own, which cannot be replaced.
void faultComes() {}
} // namespace
#endif

namespace {

// Kept reachable so the compiler cannot drop the secrets before the crash.
volatile const void *g_keep[4];
volatile bool g_stop = false;
std::atomic<int> g_ready{0};
constexpr int FaultingThreads = 4;

volatile int *noAccessPage()
{
    void *page = mmap(nullptr, size_t(getpagesize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::printf("page=%p\n", page);
    std::fflush(stdout);
    return static_cast<volatile int *>(page);
}

int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    if (g_stop)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

class ThrowingThread : public QThread
{
public:
    explicit ThrowingThread(const QString &message) : m_message(message) {}

protected:
    void run() override
    {
        CrashCapture::prepareThread();
        throw std::runtime_error(m_message.toStdString());
    }

private:
    QString m_message;
};

class OverflowingThread : public QThread
{
protected:
    void run() override
    {
        CrashCapture::prepareThread();
        faultComes();
        recurse(0);
    }
};

// Waits for its siblings, so every one of them faults at about the same moment.
class FaultingThread : public QThread
{
public:
    explicit FaultingThread(volatile int *page) : m_page(page) {}

protected:
    void run() override
    {
        CrashCapture::prepareThread();
        ++g_ready;
        while (g_ready.load() < FaultingThreads) {
        }
        faultComes();
        *m_page = 1;
    }

private:
    volatile int *m_page;
};

} // namespace

int main(int argc, char **argv)
{
    CrashCapture::install();
    QCoreApplication app(argc, argv);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    const QString scenario = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (scenario != QLatin1String("no-folder"))
        CrashCapture::setRecordFolder(Paths::programDir() + QStringLiteral("/Corvid/err/"));

    const QString password = QStringLiteral("pw-Secret-7");
    const std::string textSetting = qgetenv("CORVID_TEST_TEXT_SETTING").toStdString();
    char passwordOnStack[16];
    std::snprintf(passwordOnStack, sizeof(passwordOnStack), "%s", password.toLatin1().constData());
    g_keep[0] = password.constData();
    g_keep[1] = textSetting.c_str();
    g_keep[2] = passwordOnStack;

    if (scenario == QLatin1String("segv") || scenario == QLatin1String("no-folder")) {
        volatile int *page = noAccessPage();
        faultComes();
        *page = 1;
    } else if (scenario == QLatin1String("abort")) {
        faultComes();
        std::abort();
    } else if (scenario == QLatin1String("thread-exception")) {
        ThrowingThread thread(password);
        thread.start();
        thread.wait();
    } else if (scenario == QLatin1String("stack-overflow")) {
        OverflowingThread thread;
        thread.start();
        thread.wait();
    } else if (scenario == QLatin1String("many-threads")) {
        volatile int *page = noAccessPage();
        FaultingThread *threads[FaultingThreads];
        for (FaultingThread *&thread : threads) {
            thread = new FaultingThread(page);
            thread->start();
        }
        for (FaultingThread *thread : threads)
            thread->wait();
    }
    std::fprintf(stderr, "no crash for scenario '%s'\n", qPrintable(scenario));
    return 2;
}
