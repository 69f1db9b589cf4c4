#pragma once

#include <QString>

// A named lock that marks the one running instance of the program; the system frees it when the
// process ends, however it ends. One instance per data root: the lock is the file
// Paths::dataRoot() + "Corvid/" + name + ".lock", held with flock. The file is opened
// close-on-exec, so a program the instance starts (the adb server) never keeps the lock after it.
class SingleInstance
{
public:
    enum class Result {
        Acquired,      // this object holds the lock now
        HeldElsewhere, // another instance holds it
        Failed,        // the lock file could not be opened or locked for another reason
    };

    explicit SingleInstance(const QString &name);
    // Releases the lock (when held).
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock without waiting. Again after Acquired: Acquired.
    Result acquire();
    bool isHeld() const { return m_fd >= 0; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
