#include "cpusampler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/mman.h>
#include <sys/time.h>

namespace {
// Deep enough to reach the box loop from the world's drawing under it.
constexpr int kDepth = 64;
constexpr int kSlot = kDepth + 1; // the number of frames, then the frames

// The running sampler's memory, for the signal handler.
std::atomic<void **> g_frames{nullptr};
std::atomic<int> g_capacity{0};
std::atomic<int> g_next{0};

void takeSample(int)
{
    const int saved = errno;
    void **frames = g_frames.load(std::memory_order_relaxed);
    const int index = g_next.fetch_add(1, std::memory_order_relaxed);
    if (frames && index < g_capacity.load(std::memory_order_relaxed)) {
        void **slot = frames + size_t(index) * kSlot;
        slot[0] = reinterpret_cast<void *>(intptr_t(backtrace(slot + 1, kDepth)));
    }
    errno = saved;
}

// Library code that the compiler put out in the executable: templates and the inline functions of
// the libraries' containers and values.
bool isLibraryCode(const QString &name)
{
    static const char *const kPrefixes[] = {
        "std::",  "void std::", "__gnu_cxx::", "cv::",  "Qt",    "QString",  "QByteArray",
        "QImage", "QList",      "QVector",     "QMap",  "QHash", "QArray",   "QTypedArray",
        "QMutex", "QRect",      "QPoint",      "QSize", "QJson", "QVariant", "QSharedPointer"};
    for (const char *prefix : kPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return name.left(name.indexOf(QLatin1Char('('))).contains(QLatin1Char('<'));
}

const CpuSampler::Part *partOf(const QString &name, const QList<CpuSampler::Part> &parts)
{
    for (const CpuSampler::Part &part : parts)
        for (const QString &token : part.tokens)
            if (name.contains(token))
                return &part;
    return nullptr;
}

// The demangled name of a function of the executable; empty for library code outside it.
QString executableFunction(void *address)
{
    static const void *const executable = [] {
        Dl_info self{};
        dladdr(reinterpret_cast<void *>(&takeSample), &self);
        return self.dli_fbase;
    }();
    Dl_info info{};
    // A return address points past its call: one byte back is still the calling function.
    if (!dladdr(static_cast<char *>(address) - 1, &info) || info.dli_fbase != executable || !info.dli_sname)
        return QString();
    int status = 0;
    char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 ? demangled : info.dli_sname);
    free(demangled);
    return name;
}
} // namespace

CpuSampler::CpuSampler(int capacity) : m_capacity(capacity)
{
    void *memory = mmap(nullptr, size_t(capacity) * kSlot * sizeof(void *), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    m_frames = memory == MAP_FAILED ? nullptr : static_cast<void **>(memory);
}

CpuSampler::~CpuSampler()
{
    stop();
    if (m_frames)
        munmap(m_frames, size_t(m_capacity) * kSlot * sizeof(void *));
}

void CpuSampler::start(int intervalUs)
{
    if (!m_frames)
        return;
    // The unwinder loads itself on its first use, which must not be in the signal handler.
    void *warm[2];
    backtrace(warm, 2);
    g_next.store(0);
    g_capacity.store(m_capacity);
    g_frames.store(m_frames);
    struct sigaction action
    {
    };
    action.sa_handler = takeSample;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);
    const itimerval every{{0, intervalUs}, {0, intervalUs}};
    setitimer(ITIMER_PROF, &every, nullptr);
}

void CpuSampler::stop()
{
    const itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
    g_frames.store(nullptr);
}

int CpuSampler::samples() const
{
    return qMin(g_next.load(), m_capacity);
}

size_t CpuSampler::residentBytes() const
{
    return size_t(samples()) * kSlot * sizeof(void *);
}

QMap<QString, int> CpuSampler::samplesByPart(const QList<Part> &called, const QList<Part> &drivers) const
{
    QMap<QString, int> counts;
    QMap<void *, QString> names; // the executable's functions met so far
    const auto nameOf = [&](void *address) {
        auto found = names.find(address);
        if (found == names.end())
            found = names.insert(address, executableFunction(address));
        return *found;
    };
    for (int i = 0; i < samples(); ++i) {
        void *const *slot = m_frames + size_t(i) * kSlot;
        const int depth = int(intptr_t(slot[0]));
        const Part *calledPart = nullptr;
        const Part *driver = nullptr;
        bool ownCode = false;
        for (int f = 1; f <= depth && !calledPart; ++f) {
            const QString name = nameOf(slot[f]);
            if (name.isEmpty())
                continue;
            calledPart = partOf(name, called);
            if (!ownCode && !isLibraryCode(name)) {
                ownCode = true;
                driver = partOf(name, drivers);
            }
        }
        const QString part = calledPart ? calledPart->name
                             : driver   ? driver->name
                             : ownCode  ? QStringLiteral("program")
                                        : QStringLiteral("libraries");
        ++counts[part];
    }
    return counts;
}
