#include "core/randomsource.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <atomic>

namespace {
class SystemRandomSource : public RandomSource
{
public:
    // The global generator is seeded once by the system and safe to share between threads.
    int below(int n) override { return int(QRandomGenerator::global()->bounded(n)); }
};

// Never destroyed: threads that outlive static destruction may still draw.
SystemRandomSource &systemSource()
{
    static SystemRandomSource *source = new SystemRandomSource;
    return *source;
}

std::atomic<RandomSource *> g_installed{nullptr};
} // namespace

RandomSource &RandomSource::instance()
{
    RandomSource *source = g_installed.load(std::memory_order_acquire);
    return source ? *source : systemSource();
}

void RandomSource::install(RandomSource *source)
{
    g_installed.store(source, std::memory_order_release);
}

ScopedRandomSource::ScopedRandomSource(RandomSource &source)
    : m_previous(g_installed.load(std::memory_order_acquire))
{
    RandomSource::install(&source);
}

ScopedRandomSource::~ScopedRandomSource()
{
    RandomSource::install(m_previous);
}

int ScriptedRandomSource::below(int n)
{
    QMutexLocker lock(&m_mutex);
    const int index = m_draws++;
    if (m_numbers.isEmpty() || n <= 0)
        return 0;
    const int number = m_numbers.at(index % m_numbers.size()) % n;
    return number < 0 ? number + n : number;
}

int ScriptedRandomSource::draws() const
{
    QMutexLocker lock(&m_mutex);
    return m_draws;
}
