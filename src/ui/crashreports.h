#pragma once

#include <QString>

class CrashRecord;
class QWidget;

// The crash records earlier runs left behind, reported at the next start once the main window
// shows: each record the reader accepts is renamed to its report name and uploaded by an
// ErrorForm; records cut short or damaged, and records that were never finished (".part"),
// become ".bad" and are not sent. One box then tells them all, the ".bad" ones with what could
// still be read of them.
namespace CrashReports {
// The program's crash folder: the program folder + "/Corvid/err/".
QString folder();

// The report name of a record: "<folder>/<version>_<system>_<installation>_<local time>.err",
// the folder kept as given (so a folder ending in "/" gives "//"), the system as Qt's number of
// the Windows version (XP 48, 7 144, 8 160, 10 192), the time "yyyyMMddHHmmss.zzz".
QString reportPath(const QString &folder, const CrashRecord &record, const QString &installation);

// Reports every pending record, oldest first, in one box with the window as its parent; returns
// once the user has closed it. Nothing pending: no box. A report the service took (500) deletes its file;
// any other keeps it as ".err", never sent again.
void reportPending(QWidget *window);
// The same from the event loop, after the calls that are queued now (the window showing);
// nothing when the window is gone by then.
void reportPendingLater(QWidget *window);
} // namespace CrashReports
