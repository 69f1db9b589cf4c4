#include "runtime/qcopyer.h"

#include "runtime/mirrordisks.h"

QCopyer::QCopyer() : QThread(nullptr) {}

void QCopyer::run()
{
    const QList<int> numbers = mirrors;
    const bool recreate = recreateExisting;
    if (numbers.isEmpty())
        return;
    const MirrorDisks::Installation installation = MirrorDisks::installation();
    emit progress(Started);
    emit mirrorLog(tr("start create mirror,please wait patiently"));
    QString reason;
    if (MirrorDisks::check(installation, &reason) != MirrorDisks::Done) {
        emit mirrorLog(reason);
        emit progress(Failed);
        return;
    }
    // BlueStacks must not run while its disks are copied.
    MirrorDisks::quitBlueStacks(installation);
    MirrorDisks::removeLeftovers(installation.dataDir);

    for (int mirror : numbers) {
        if (mirror < 1)
            continue;
        if (!recreate && MirrorDisks::pairExists(installation.dataDir, mirror)) {
            emit mirrorLog(tr("exist mirror %1,skip create").arg(mirror));
            continue;
        }
        emit mirrorLog(tr("creating mirror %1,force stop will occur error!").arg(mirror));
        QString error;
        const bool created = MirrorDisks::createMirror(
            installation.dataDir, mirror,
            [this, mirror] { emit mirrorLog(tr("delete old data %1").arg(mirror)); }, &error);
        if (!created) {
            emit mirrorLog(tr("creating mirror %1 failed: %2").arg(mirror).arg(error));
            emit progress(Failed);
            return;
        }
        emit mirrorLog(tr("mirror %1 created!").arg(mirror));
    }
    emit progress(Finished);
}
