#pragma once

#include "platform/processtable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Processes that are not the system's: a provider registered with ProcessTable answers for the
// ids it owns, and the seam lists, tests, starts and kills them beside the real ones, so callers
// never tell them apart. The simulated world registers one; the program on a real system none.
class VirtualProcessProvider
{
public:
    virtual ~VirtualProcessProvider() = default;

    virtual bool owns(qint64 pid) const = 0;
    virtual bool isAlive(qint64 pid) const = 0;
    // Ends the process as a kill through the seam does; false when it was not running.
    virtual bool kill(qint64 pid, int exitCode) = 0;
    // The exit code of an ended process; nothing while it runs or when it is unknown.
    virtual std::optional<int> exitCode(qint64 pid) const = 0;
    // The running processes, in the order they started.
    virtual QList<ProcessInfo> list() const = 0;
    // Nothing when the provider does not own the program; otherwise the id the start made
    // (0 when it could not start).
    virtual std::optional<qint64> launch(const QString &program, const QStringList &arguments) = 0;
};
