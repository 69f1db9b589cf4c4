// Linked into the tests of a thread-sanitizer build only.
//
// QMutex and QReadWriteLock lock and unlock inside libQt5Core, which the sanitizer does not see:
// without help every structure they guard would be reported as racing. The definitions here stand
// in front of Qt's (an executable's own symbols come first for the program's calls), tell the
// sanitizer about each lock and unlock, and call Qt's. Qt's own calls inside libQt5Core still go
// to Qt directly; what they leave unseen is named in tests/tsan.supp.
#include <QMutex>
#include <QReadWriteLock>
#include <QWaitCondition>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {
template <typename Function> Function qtFunction(const char *symbol)
{
    void *function = dlsym(RTLD_NEXT, symbol);
    if (!function) {
        std::fprintf(stderr, "qtlocks: %s not found in Qt\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(function);
}

template <typename Lock> void lockAnnotated(Lock *lock, unsigned flags, void (*qtLock)(Lock *))
{
    __tsan_mutex_pre_lock(lock, flags);
    qtLock(lock);
    __tsan_mutex_post_lock(lock, flags, 0);
}

template <typename Lock>
bool tryLockAnnotated(Lock *lock, unsigned flags, bool (*qtTryLock)(Lock *, int), int timeout)
{
    __tsan_mutex_pre_lock(lock, flags | __tsan_mutex_try_lock);
    const bool locked = qtTryLock(lock, timeout);
    __tsan_mutex_post_lock(lock, flags | __tsan_mutex_try_lock | (locked ? 0 : __tsan_mutex_try_lock_failed),
                           0);
    return locked;
}

template <typename Lock> void unlockAnnotated(Lock *lock, unsigned flags, void (*qtUnlock)(Lock *))
{
    __tsan_mutex_pre_unlock(lock, flags);
    qtUnlock(lock);
    __tsan_mutex_post_unlock(lock, flags);
}
} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtLock = qtFunction<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    lockAnnotated(this, isRecursive() ? __tsan_mutex_write_reentrant : 0, qtLock);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtTryLock = qtFunction<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    return tryLockAnnotated(this, isRecursive() ? __tsan_mutex_write_reentrant : 0, qtTryLock, timeout);
}

void QMutex::unlock() noexcept
{
    static const auto qtUnlock = qtFunction<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    unlockAnnotated(this, 0, qtUnlock);
}

void QReadWriteLock::lockForRead()
{
    static const auto qtLock = qtFunction<void (*)(QReadWriteLock *)>("_ZN14QReadWriteLock11lockForReadEv");
    lockAnnotated(this, __tsan_mutex_read_lock, qtLock);
}

void QReadWriteLock::lockForWrite()
{
    static const auto qtLock = qtFunction<void (*)(QReadWriteLock *)>("_ZN14QReadWriteLock12lockForWriteEv");
    lockAnnotated(this, 0, qtLock);
}

bool QReadWriteLock::tryLockForRead()
{
    return tryLockForRead(0);
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto qtTryLock =
        qtFunction<bool (*)(QReadWriteLock *, int)>("_ZN14QReadWriteLock14tryLockForReadEi");
    return tryLockAnnotated(this, __tsan_mutex_read_lock, qtTryLock, timeout);
}

bool QReadWriteLock::tryLockForWrite()
{
    return tryLockForWrite(0);
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto qtTryLock =
        qtFunction<bool (*)(QReadWriteLock *, int)>("_ZN14QReadWriteLock15tryLockForWriteEi");
    return tryLockAnnotated(this, 0, qtTryLock, timeout);
}

void QReadWriteLock::unlock()
{
    static const auto qtUnlock = qtFunction<void (*)(QReadWriteLock *)>("_ZN14QReadWriteLock6unlockEv");
    unlockAnnotated(this, stateForWaitCondition() == LockedForRead ? __tsan_mutex_read_lock : 0, qtUnlock);
}

// A wait releases the mutex and takes it again inside Qt: the sanitizer is told of both, or it
// would see the waiting thread holding the mutex while another takes it.
namespace {
template <typename Wait> bool waitAnnotated(QMutex *mutex, Wait wait)
{
    const unsigned flags = mutex->isRecursive() ? __tsan_mutex_write_reentrant : 0;
    __tsan_mutex_pre_unlock(mutex, flags);
    __tsan_mutex_post_unlock(mutex, flags);
    const bool woken = wait();
    __tsan_mutex_pre_lock(mutex, flags);
    __tsan_mutex_post_lock(mutex, flags, 0);
    return woken;
}
} // namespace

bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static const auto qtWait = qtFunction<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    return waitAnnotated(lockedMutex, [&] { return qtWait(this, lockedMutex, deadline); });
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static const auto qtWait =
        qtFunction<bool (*)(QWaitCondition *, QMutex *, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    return waitAnnotated(lockedMutex, [&] { return qtWait(this, lockedMutex, time); });
}
