#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstddef>

// Where the process's CPU time goes, sampled: while the sampler runs, a profiling timer stops the
// thread that spends the process's CPU time every few milliseconds of it and notes its call stack.
// Afterwards each sample goes to a part of the process by the names of the executable's functions
// on its stack (the executable must export its symbols):
// - the innermost function of a called part (the simulated world, the test clock) decides: the
//   program calls into them, never they into the program, and the helpers they call in turn
//   (image tools, the library code the compiler put out in the executable) count with them;
// - else a driver part (the harness that runs the program) when its function is the innermost one
//   of the executable's own code, not the library code put out in it;
// - else the program, when the stack holds its code;
// - else "libraries": threads of the libraries alone (a thread starting, Qt's own timers).
// One sampler runs at a time.
class CpuSampler
{
public:
    struct Part
    {
        QString name;
        QStringList tokens; // a function belongs to the part when its name holds one of them
    };

    // Room for this many samples, taken from the system when the first is taken.
    explicit CpuSampler(int capacity);
    ~CpuSampler();
    CpuSampler(const CpuSampler &) = delete;
    CpuSampler &operator=(const CpuSampler &) = delete;

    // Takes a sample every intervalUs of the process's CPU time.
    void start(int intervalUs);
    void stop();

    // The samples of each part, "program" and "libraries" besides the given ones.
    QMap<QString, int> samplesByPart(const QList<Part> &called, const QList<Part> &drivers) const;
    int samples() const;
    // What the samples took of resident memory.
    size_t residentBytes() const;

private:
    void **m_frames = nullptr;
    const int m_capacity;
};
