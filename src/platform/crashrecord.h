#pragma once

#include "platform/crashrecordwriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One crash record as read back at the next start (the layout is in crashrecordwriter.h).
class CrashRecord
{
public:
    QString programVersion;
    qint64 timeMs = 0;
    qint64 pid = 0;
    qint64 tid = 0;
    int signal = 0;
    int siCode = 0;
    quint64 pc = 0;
    quint64 address = 0;
    QString kind;          // CrashRecordFormat::KindSignal or KindTerminate
    QString exceptionType; // demangled when the name can be demangled; empty when none
    QStringList frames;

    // Accepts only a whole record: the header first, every field once and well formed, the
    // backtrace, "end" as the last line, nothing past MaxBytes, no NUL byte. A record cut short
    // (the process died while writing it) or damaged is refused; record is left unchanged then.
    static bool read(const QByteArray &bytes, CrashRecord *record);
    static bool readFile(const QString &path, CrashRecord *record);

    // What can still be read of a record that read refuses (one the process could not finish,
    // on a full disk for example): its whole lines up to the first damage (a NUL byte, bytes that
    // are not UTF-8 text, a control character), within MaxBytes. A line cut short is left out:
    // a value cut short reads as another value.
    static QStringList readableLines(const QByteArray &bytes);
    static QStringList readableLinesOfFile(const QString &path);
};
