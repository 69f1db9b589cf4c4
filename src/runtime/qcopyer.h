#pragma once

#include <QList>
#include <QString>
#include <QThread>

// Creates BlueStacks data-disk mirrors on a thread of its own, so the window stays responsive
// while gigabytes are copied (see MirrorDisks). One object serves every run: the window sets the
// list and the flag, then starts the thread.
//
// A run reports through its two signals only, emitted on this thread: progress(1) when it begins,
// then one mirrorLog line per step, and progress(2) when every mirror was made or skipped, or
// progress(3) when the installation cannot hold mirrors or a copy failed. An empty list makes no
// run and no signal. BlueStacks is quit before anything is copied.
class QCopyer : public QThread
{
    Q_OBJECT
public:
    enum Progress {
        Started = 1,
        Finished = 2,
        Failed = 3,
    };

    QCopyer();

    // The mirror numbers to create, in order (numbers below 1 are skipped: mirror 0 is
    // BlueStacks' own pair).
    QList<int> mirrors;
    // False: a mirror whose two folders exist is left as it is; true: it is copied again.
    bool recreateExisting = true;

signals:
    void progress(int state);
    void mirrorLog(const QString &text);

protected:
    void run() override;
};
