#include "platform/crashrecord.h"

#include <QFile>
#include <QMap>
#include <QTextCodec>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>

namespace {

const QStringList requiredKeys = {"version", "time", "pid",     "tid", "signal",
                                  "si_code", "pc",   "address", "kind"};
const QString exceptionKey = QStringLiteral("exception");

QString demangled(const QString &name)
{
    int status = 0;
    char *text = abi::__cxa_demangle(name.toLatin1().constData(), nullptr, nullptr, &status);
    const QString result = (status == 0 && text != nullptr) ? QString::fromLatin1(text) : name;
    std::free(text);
    return result;
}

bool readDecimal(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.toLongLong(&ok, 10);
    // The writer never pads, so a value the writer would not have written is damage.
    return ok && QString::number(*value) == text;
}

bool readHex(const QString &text, quint64 *value)
{
    if (!text.startsWith(QLatin1String("0x")) || text.size() < 3 || text.size() > 18)
        return false;
    bool ok = false;
    *value = text.mid(2).toULongLong(&ok, 16);
    return ok && QString::number(*value, 16) == text.mid(2);
}

// A line a person can read: no control characters but the tab.
bool isPlainText(const QString &line)
{
    for (const QChar c : line) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

bool readFields(const QMap<QString, QString> &fields, CrashRecord *record)
{
    qint64 signal = 0;
    qint64 siCode = 0;
    const bool numbersOk =
        readDecimal(fields.value("time"), &record->timeMs) &&
        readDecimal(fields.value("pid"), &record->pid) && readDecimal(fields.value("tid"), &record->tid) &&
        readDecimal(fields.value("signal"), &signal) && readDecimal(fields.value("si_code"), &siCode) &&
        readHex(fields.value("pc"), &record->pc) && readHex(fields.value("address"), &record->address);
    if (!numbersOk || record->timeMs < 0 || record->pid <= 0 || record->tid <= 0 || signal <= 0 ||
        signal >= NSIG || siCode < INT_MIN || siCode > INT_MAX)
        return false;
    record->signal = int(signal);
    record->siCode = int(siCode);

    record->programVersion = fields.value("version");
    record->kind = fields.value("kind");
    const bool terminate = record->kind == QLatin1String(CrashRecordFormat::KindTerminate);
    if (!terminate && record->kind != QLatin1String(CrashRecordFormat::KindSignal))
        return false;
    if (fields.contains(exceptionKey)) {
        if (!terminate || fields.value(exceptionKey).isEmpty())
            return false;
        record->exceptionType = demangled(fields.value(exceptionKey));
    }
    return true;
}

} // namespace

bool CrashRecord::read(const QByteArray &bytes, CrashRecord *record)
{
    const QByteArray lastLine = QByteArray(CrashRecordFormat::EndLine) + '\n';
    if (bytes.size() > CrashRecordFormat::MaxBytes || bytes.contains('\0') || !bytes.endsWith(lastLine))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // the empty piece after the final line break
    if (lines.size() < 3 || lines.first() != CrashRecordFormat::Header)
        return false;

    QMap<QString, QString> fields;
    int index = 1;
    for (; index < lines.size() && lines.at(index) != CrashRecordFormat::BacktraceLine; ++index) {
        const QString line = QString::fromUtf8(lines.at(index));
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals);
        if (equals <= 0 || fields.contains(key) || (!requiredKeys.contains(key) && key != exceptionKey))
            return false;
        fields.insert(key, line.mid(equals + 1));
    }
    for (const QString &key : requiredKeys)
        if (!fields.contains(key))
            return false;

    CrashRecord read;
    if (!readFields(fields, &read))
        return false;
    // Everything between the backtrace line and the last line is a frame.
    for (++index; index < lines.size() - 1; ++index) {
        if (lines.at(index).isEmpty() || lines.at(index) == CrashRecordFormat::EndLine)
            return false;
        read.frames.append(QString::fromUtf8(lines.at(index)));
    }
    *record = read;
    return true;
}

bool CrashRecord::readFile(const QString &path, CrashRecord *record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a record may hold, so an oversized file is seen as such.
    return read(file.read(CrashRecordFormat::MaxBytes + 1), record);
}

QStringList CrashRecord::readableLines(const QByteArray &bytes)
{
    QByteArray readable = bytes.left(CrashRecordFormat::MaxBytes);
    const int nul = readable.indexOf('\0');
    if (nul >= 0)
        readable.truncate(nul);
    QList<QByteArray> pieces = readable.split('\n');
    pieces.removeLast(); // after the last line break: empty, or a line cut short
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QStringList lines;
    for (const QByteArray &piece : qAsConst(pieces)) {
        QTextCodec::ConverterState state;
        const QString line = utf8->toUnicode(piece.constData(), piece.size(), &state);
        if (state.invalidChars > 0 || !isPlainText(line))
            break;
        lines.append(line);
    }
    return lines;
}

QStringList CrashRecord::readableLinesOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return readableLines(file.read(CrashRecordFormat::MaxBytes));
}
