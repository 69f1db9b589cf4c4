#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The two virtual disks BlueStacks boots (data and SD card), named by registry keys under
// "HKEY_LOCAL_MACHINE", and the account copies they may point at.
namespace MirrorDisks {
// The keys of the data disk and the SD-card disk, whose value "Path" names the disk's image.
QStringList diskKeys();
// The images of account number n's own copy (counted from 1) under BlueStacks' data folder.
QStringList accountImages(const QString &dataDir, int number);

// Writes each key's path through write, in order. Both or neither: when one write fails, the keys
// written before it get their previous paths back, and the failing key is answered. Empty when
// every path was written.
using PathWriter = std::function<bool(const QString &key, const QString &path)>;
QString setPaths(const QStringList &keys, const QStringList &paths, const QStringList &previous,
                 const PathWriter &write);
} // namespace MirrorDisks
