#include "platform/inifilecheck.h"

#include "platform/ownerfile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QTextCodec>
#include <algorithm>
#include <mutex>
#include <utility>

namespace {
const QByteArray kUtf8Mark("\xef\xbb\xbf");

// Whether Qt's UTF-8 reading keeps every byte of the text: one it cannot read becomes U+FFFD.
bool isUtf8(const QByteArray &text)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

QByteArray bytesOf(const QString &path, bool *read = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (read)
        *read = opened;
    return opened ? file.readAll() : QByteArray();
}

// A name of an INI group or key as QSettings reads it, byte for byte as Latin-1: "%XX" and
// "%UXXXX" are the characters they stand for, and "\\" reads as "/".
QString iniNameAsRead(const QString &written)
{
    QString name;
    for (int i = 0; i < written.size(); ++i) {
        const QChar c = written.at(i);
        if (c == QLatin1Char('\\')) {
            name += QLatin1Char('/');
            continue;
        }
        if (c == QLatin1Char('%')) {
            const bool wide = written.mid(i + 1, 1) == QLatin1String("U");
            const int digits = wide ? 4 : 2;
            bool ok = false;
            const uint code = written.mid(i + (wide ? 2 : 1), digits).toUInt(&ok, 16);
            if (ok && written.mid(i + (wide ? 2 : 1), digits).size() == digits) {
                name += QChar(code);
                i += digits + (wide ? 1 : 0);
                continue;
            }
        }
        name += c;
    }
    return name;
}

// Every key the settings hold, with its value.
QVariantMap entriesOf(QSettings &settings)
{
    QVariantMap entries;
    for (const QString &key : settings.allKeys())
        entries.insert(key, settings.value(key));
    return entries;
}

// A copy beside the file, not in the temp folder: the file's own folder is the one its saves need
// anyway, and a temp folder that is full or not writable must not let a file through unchecked.
// Read from a copy of a name of its own: Qt keeps what it read of a path and may not read a file
// of the same size and time again, so the path itself could answer from that.
class Copy
{
public:
    explicit Copy(const QString &path) : m_file(path + QStringLiteral(".XXXXXX")) {}
    ~Copy()
    {
        if (!m_readName.isEmpty())
            QFile::remove(m_readName);
    }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    bool write(const QByteArray &text)
    {
        const bool written = m_file.open() && m_file.write(text) == text.size() && m_file.flush();
        m_file.close();
        return written;
    }
    QString fileName() const { return m_file.fileName(); }
    // The copy of text under a name Qt has never read; empty when it could not be written.
    QString readable(const QByteArray &text) { return write(text) ? renamedForReading() : QString(); }
    // The copy under a name Qt has never read, as it is on disk now.
    QString renamedForReading()
    {
        const QString name = m_file.fileName() + QStringLiteral(".read");
        if (!QFile::rename(m_file.fileName(), name))
            return QString();
        m_readName = name;
        return name;
    }

private:
    QTemporaryFile m_file;
    QString m_readName;
};

// The first key that reads back otherwise after a save, or that is gone; empty when none.
QString keyChangedBySave(const QVariantMap &before, const QVariantMap &after)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            return it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            return it.key();
    }
    return QString();
}
} // namespace

QString IniFileCheck::damageOfText(const QByteArray &text)
{
    if (text.startsWith("\xff\xfe") || text.startsWith("\xfe\xff"))
        return QStringLiteral("UTF-16 text");
    if (text.contains('\0'))
        return QStringLiteral("NUL bytes");
    // The mark makes the file read as UTF-8 (dropByteOrderMark), which would turn the bytes of
    // another encoding, a name typed in GBK, into U+FFFD with no copy of them kept.
    if (text.startsWith(kUtf8Mark) && !isUtf8(text.mid(kUtf8Mark.size())))
        return QStringLiteral("text that is not UTF-8 after a UTF-8 byte order mark");
    return QString();
}

QString IniFileCheck::damageOf(const QString &path, QString *key, bool *judged)
{
    if (judged)
        *judged = true;
    // The file is let through unjudged: the caller may judge it once there is room.
    const auto unjudged = [judged] {
        if (judged)
            *judged = false;
        return QString();
    };
    bool read = false;
    QByteArray text = bytesOf(path, &read);
    if (!read)
        return QString();
    const QString damage = damageOfText(text);
    if (!damage.isEmpty())
        return damage;
    // Qt takes the mark itself for a line it cannot parse; what follows it is what counts.
    if (text.startsWith(kUtf8Mark))
        text.remove(0, kUtf8Mark.size());
    Copy copy(path);
    const QString copyName = copy.readable(text);
    // No room for the copy: the file is let through, and every save checks what it wrote.
    if (copyName.isEmpty())
        return unjudged();
    // Qt parses a group, and finds its format errors, only when it is first read.
    QSettings settings(copyName, QSettings::IniFormat);
    settings.allKeys();
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("a format error");
    const QVariantMap entries = entriesOf(settings);
    if (entries.isEmpty())
        return QString();
    // Qt reads some keys typed by hand that it cannot write back readably ("a/" in a group turns
    // into "a\"), so the first save would damage the file: a save of the copy is read again. It
    // must read as it was, or a later save may spoil what this one left readable ("/////" before
    // any group). A key in a group the file does not have makes Qt write every key; it is left out
    // of what is read back, and no key of the user's can be taken for it.
    QString trialGroup = QStringLiteral("IniFileCheck");
    while (std::any_of(entries.keyBegin(), entries.keyEnd(), [&trialGroup](const QString &name) {
        return name.startsWith(trialGroup, Qt::CaseInsensitive);
    }))
        trialGroup += QLatin1Char('~');
    const QString trialKey = trialGroup + QStringLiteral("/saved");
    settings.setValue(trialKey, true);
    settings.sync();
    const QByteArray savedText = bytesOf(copyName);
    Copy saved(path);
    const QString savedName = saved.readable(savedText);
    // A save that ends part way through a line was cut short by a full disk, and tells nothing of
    // the keys.
    if (savedName.isEmpty() || settings.status() != QSettings::NoError || !savedText.endsWith('\n'))
        return unjudged();
    QSettings again(savedName, QSettings::IniFormat);
    QVariantMap kept = entriesOf(again);
    kept.remove(trialKey);
    bool changed = false;
    for (auto it = kept.cbegin(); it != kept.cend() && !changed; ++it)
        changed = !entries.contains(it.key()) || entries.value(it.key()) != it.value();
    // A save that only lost keys may have been cut between two lines; unless the folder has room
    // for such a save twice over, the keys are not judged.
    const bool lostAny = std::any_of(entries.keyBegin(), entries.keyEnd(),
                                     [&kept](const QString &name) { return !kept.contains(name); });
    const bool lost = lostAny && Copy(path).write(QByteArray(2 * text.size() + 4096, ' '));
    if (!changed && !lost && again.status() != QSettings::FormatError)
        return lostAny ? unjudged() : QString();
    if (key)
        *key = keyChangedBySave(entries, kept);
    return QStringLiteral("a key that a save would make unreadable");
}

QString IniFileCheck::keyAsWrittenIn(const QByteArray &text, const QString &key)
{
    QString group;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed();
        if (iniNameAsRead(group) + QLatin1Char('/') + iniNameAsRead(name) == key)
            return iniNameAsRead(group).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('\\') +
                   name;
    }
    return key;
}

QString IniFileCheck::keyAsWritten(const QString &path, const QString &key)
{
    return keyAsWrittenIn(bytesOf(path), key);
}

QString IniFileCheck::setAside(const QString &path)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged.%1").arg(n);
    if (!QFile::rename(path, aside))
        return QString();
    // The file may hold passwords; one an editor made can be readable by others.
    OwnerFile::restrict(aside);
    return aside;
}

bool IniFileCheck::dropByteOrderMark(const QString &path)
{
    const QByteArray text = bytesOf(path);
    if (!text.startsWith(kUtf8Mark))
        return false;
    // Read without the mark, which Qt would take into a first key before any group, from a copy
    // as damageOf reads.
    Copy marked(path);
    const QString markedName = marked.readable(text.mid(kUtf8Mark.size()));
    if (markedName.isEmpty())
        return false;
    QSettings in(markedName, QSettings::IniFormat);
    in.setIniCodec("UTF-8");
    const QVariantMap entries = entriesOf(in);
    // Every key written anew in Qt's own form, with no codec; the file keeps its rights.
    const auto rewrite = [&entries](QSettings &out) {
        out.clear();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            out.setValue(it.key(), it.value());
    };
    return write(path, rewrite) == QSettings::NoError;
}

QSettings::Status IniFileCheck::write(const QString &path, const std::function<void(QSettings &)> &fill)
{
    // Qt's own save can report success for a file a full disk cut short (the text it buffered is
    // written as it closes the file, and an error there is never seen) and put it in place of the
    // old one. So Qt saves a copy, the copy is read back under a name of its own, and only a copy
    // that holds every key the save meant to write, in whole lines, replaces the file.
    // Boxes save from threads of their own: two saves each of its own copy would keep only the
    // changes of the one that finished last.
    static std::mutex saving;
    std::lock_guard<std::mutex> lock(saving);
    // The copy goes beside the file, so its folder comes first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    Copy staged(path);
    if (!staged.write(bytesOf(path)))
        return QSettings::AccessError;
    QStringList meant;
    {
        // Qt keeps one parsed copy of a file for the whole process: once a reader has parsed every
        // group (and met what errors there are), a second QSettings shares that copy and has
        // nothing left to parse, so its status tells of the write alone. A group Qt cannot parse
        // (a "#" line typed by hand) would otherwise make a save that was written read as failed.
        QSettings reader(staged.fileName(), QSettings::IniFormat);
        reader.allKeys();
        QSettings writer(staged.fileName(), QSettings::IniFormat);
        fill(writer);
        writer.sync();
        if (writer.status() != QSettings::NoError)
            return writer.status();
        // Every key, whatever group fill left open.
        while (!writer.group().isEmpty())
            writer.endGroup();
        meant = writer.allKeys();
    }
    const QByteArray savedText = bytesOf(staged.fileName());
    const QString savedName = staged.renamedForReading();
    if (savedName.isEmpty())
        return QSettings::AccessError;
    QSettings again(savedName, QSettings::IniFormat);
    const QStringList savedKeys = again.allKeys();
    const bool whole =
        again.status() == QSettings::NoError &&
        QSet<QString>(savedKeys.cbegin(), savedKeys.cend()) == QSet<QString>(meant.cbegin(), meant.cend()) &&
        (savedText.isEmpty() || savedText.endsWith('\n'));
    if (!whole || !WholeFile::write(path, savedText))
        return QSettings::AccessError;
    return QSettings::NoError;
}

namespace {
std::mutex g_reportMutex;
IniFileCheck::Judgement::KeptAsideReport g_keptAsideReport; // under g_reportMutex
} // namespace

IniFileCheck::Judgement::Verdict IniFileCheck::Judgement::judge(const QString &path)
{
    Verdict verdict;
    verdict.reason = damageOf(path, &verdict.key, &verdict.judged);
    if (!verdict.judged)
        return verdict;
    if (verdict.reason.isEmpty())
        verdict.markDropped = dropByteOrderMark(path);
    else
        verdict.aside = setAside(path);
    return verdict;
}

IniFileCheck::Judgement::Verdict IniFileCheck::Judgement::atStart(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Verdict verdict = judge(path);
    m_unjudged = !verdict.judged;
    return verdict;
}

bool IniFileCheck::Judgement::beforeSave(const QString &path, Verdict *verdict)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_unjudged)
        return true;
    const Verdict found = judge(path);
    if (verdict)
        *verdict = found;
    if (!found.judged)
        return false;
    // Set aside as the start would have done: what a save of the file keeps may be less than the
    // user's bytes, and a key a save would spoil makes every save of it fail.
    if (!found.reason.isEmpty()) {
        if (found.aside.isEmpty())
            return false;
        KeptAsideReport report;
        {
            std::lock_guard<std::mutex> reportLock(g_reportMutex);
            report = g_keptAsideReport;
        }
        if (report)
            report(path, found.aside, found.reason, found.key);
    }
    m_unjudged = false;
    return true;
}

void IniFileCheck::Judgement::setKeptAsideReport(KeptAsideReport report)
{
    std::lock_guard<std::mutex> lock(g_reportMutex);
    g_keptAsideReport = std::move(report);
}
