#pragma once

#include <QMutex>
#include <QVector>

// Where randomBelow draws its numbers. The program draws from the system's generator; a test
// installs a source of its own for a scope, as it installs a clock, so that a random choice of
// the program can be scripted.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number from 0 to n - 1; only called with n above 0.
    virtual int below(int n) = 0;

    // The installed source; the system's generator unless a test installed another.
    static RandomSource &instance();
    // Installs a source (not owned); nullptr restores the system's generator.
    static void install(RandomSource *source);
};

// Installs a source for the lifetime of a scope and restores the previous one after it.
class ScopedRandomSource
{
public:
    explicit ScopedRandomSource(RandomSource &source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource &) = delete;
    ScopedRandomSource &operator=(const ScopedRandomSource &) = delete;

private:
    RandomSource *m_previous;
};

// Answers the given numbers in turn, each brought below the bound asked for (modulo), then
// starts over; 0 when it was given none. Thread-safe.
class ScriptedRandomSource : public RandomSource
{
public:
    explicit ScriptedRandomSource(const QVector<int> &numbers) : m_numbers(numbers) {}

    int below(int n) override;
    // How many numbers were drawn so far.
    int draws() const;

private:
    mutable QMutex m_mutex;
    const QVector<int> m_numbers;
    int m_draws = 0;
};
