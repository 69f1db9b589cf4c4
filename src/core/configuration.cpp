#include "core/configuration.h"

#include "core/debuglog.h"
#include "core/programexit.h"
#include "core/savefailures.h"
#include "core/systemtools.h"
#include "platform/inifilecheck.h"
#include "platform/ownerfile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace {
const QLatin1String kGlobalGroup("GLOBAL");
const QLatin1String kGlobalPrefix("global_");
const QLatin1String kAccountListKey("GameAccts");
const QLatin1String kLocaleKey("_globalLocale");
} // namespace

Configuration &Configuration::instance()
{
    // Never deleted: box threads and the final write may still read settings while the process
    // winds down, and a static object would be destroyed after Qt's own settings cache.
    static Configuration *const configuration = new Configuration;
    return *configuration;
}

Configuration::Configuration() : QObject(nullptr)
{
    // Settings lists reach the main window through queued signals.
    static const int itemType = qRegisterMetaType<SettingItem>("SettingItem");
    static const int listType = qRegisterMetaType<QList<SettingItem>>("QList<SettingItem>");
    Q_UNUSED(itemType)
    Q_UNUSED(listType)
    registerItems();
    // It hears of a settings file a save had to set aside from its making on.
    SaveFailures::instance();
    m_finalWrite.add([this] { writeFinally(); });
}

Configuration::~Configuration()
{
    m_finalWrite.remove();
    writeFinally();
}

void Configuration::addItem(const QString &key, SettingKind kind, const QVariant &defaultValue,
                            SettingScope scope)
{
    m_items.insert(key, SettingItem(key, kind, defaultValue, scope));
}

QString Configuration::dataRoot() const
{
    const QString root = Paths::dataRoot();
    if (!QFileInfo::exists(root))
        QDir().mkpath(root);
    return root;
}

QString Configuration::iniPath() const
{
    return dataRoot() + QStringLiteral("Corvid/cfg.ini");
}

QString Configuration::assetDir() const
{
    return dataRoot() + QStringLiteral("Corvid/asset/");
}

QString Configuration::pluginDir() const
{
    return dataRoot() + QStringLiteral("Corvid/plugin/");
}

void Configuration::secureIniFile() const
{
    OwnerFile::prepare(iniPath());
}

bool Configuration::writeIniFile(const std::function<void(QSettings &)> &fill, const QString &what,
                                 bool &failing) const
{
    const QString path = iniPath();
    // Before the file is made owner-only: a file set aside here is begun anew as the owner's.
    const bool judged = judgeBeforeSave();
    secureIniFile();
    const QSettings::Status status = judged ? IniFileCheck::write(path, fill) : QSettings::AccessError;
    secureIniFile();
    const bool written = status == QSettings::NoError;
    if (!written && !failing) {
        debugLog(QStringLiteral("could not write %1 (error %2): %3")
                     .arg(path, QString::number(int(status)), what));
        SaveFailures::instance().report(SaveFailures::Settings, path);
    }
    failing = !written;
    return written;
}

Configuration::SetAside Configuration::setAsideUnreadableIni() const
{
    const QString path = iniPath();
    const IniFileCheck::Judgement::Verdict verdict = m_iniJudgement.atStart(path);
    if (!verdict.judged)
        debugLog(
            QStringLiteral("%1 could not be checked (no room for a trial copy): it is checked before the "
                           "first save")
                .arg(path));
    logVerdict(path, verdict, QStringLiteral("it is left as it is"),
               QStringLiteral("starting with defaults"));
    if (verdict.aside.isEmpty())
        return {};
    return {verdict.aside, verdict.reason, verdict.key};
}

bool Configuration::judgeBeforeSave() const
{
    const QString path = iniPath();
    IniFileCheck::Judgement::Verdict verdict;
    const bool judged = m_iniJudgement.beforeSave(path, &verdict);
    logVerdict(path, verdict, QStringLiteral("it is not saved over"),
               QStringLiteral("before the first save, which begins the file anew"));
    return judged;
}

void Configuration::logVerdict(const QString &path, const IniFileCheck::Judgement::Verdict &verdict,
                               const QString &notSetAside, const QString &setAside)
{
    if (verdict.markDropped)
        debugLog(QStringLiteral("%1 began with a byte order mark: read as UTF-8 and written back without it")
                     .arg(path));
    if (verdict.reason.isEmpty())
        return;
    if (verdict.aside.isEmpty())
        debugLog(QStringLiteral("could not set aside %1 (%2): %3").arg(path, verdict.reason, notSetAside));
    else
        debugLog(
            QStringLiteral("%1 holds %2: kept as %3, %4").arg(path, verdict.reason, verdict.aside, setAside));
}

bool Configuration::contains(const QString &key) const
{
    return m_items.contains(key);
}

SettingItem Configuration::item(const QString &key) const
{
    return m_items.value(key);
}

SettingKind Configuration::itemKind(const QString &key) const
{
    const auto it = m_items.constFind(key);
    return it == m_items.constEnd() ? SettingKind::Invalid : it->kind();
}

SettingScope Configuration::itemScope(const QString &key) const
{
    const auto it = m_items.constFind(key);
    return it == m_items.constEnd() ? SettingScope::Invalid : it->scope();
}

QVariant Configuration::defaultValue(const QString &key) const
{
    const auto it = m_items.constFind(key);
    return it == m_items.constEnd() ? QVariant(0) : it->value();
}

QStringList Configuration::keysOfScope(int scope) const
{
    QStringList keys;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (scope == -1 || static_cast<int>(it->scope()) == scope)
            keys.append(it.key());
    }
    return keys;
}

bool Configuration::defaultBool(const QString &key) const
{
    return itemKind(key) == SettingKind::Check ? defaultValue(key).toBool() : false;
}

int Configuration::defaultInt(const QString &key) const
{
    const SettingKind kind = itemKind(key);
    return kind == SettingKind::Spin || kind == SettingKind::Combo ? defaultValue(key).toInt() : 0;
}

QString Configuration::defaultText(const QString &key) const
{
    return itemKind(key) == SettingKind::Text ? defaultValue(key).toString() : QString();
}

bool Configuration::isApplicationWide(const QString &key) const
{
    return itemScope(key) == SettingScope::Global || key.startsWith(kGlobalPrefix);
}

QVariant Configuration::value(const QString &key) const
{
    if (!isApplicationWide(key))
        return {};
    {
        std::shared_lock<std::shared_mutex> lock(m_valuesLock);
        const auto it = m_values.constFind(key);
        if (it != m_values.constEnd())
            return *it;
    }
    return defaultValue(key);
}

void Configuration::setValue(const QString &key, const QVariant &value)
{
    if (!isApplicationWide(key))
        return;
    // A value and its queue entry go in together, so that with two writers the memory and the
    // file end with the same last value.
    std::lock_guard<std::mutex> queueLock(m_queueMutex);
    {
        std::unique_lock<std::shared_mutex> lock(m_valuesLock);
        m_values.insert(key, value);
    }
    m_queue.append(SettingItem(key, itemKind(key), value, SettingScope::Global));
}

void Configuration::readGlobal()
{
    const QString prefix = kGlobalGroup + QLatin1Char('/');
    QMap<QString, QVariant> loaded;
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        const QStringList keys = ini.allKeys();
        for (const QString &fullKey : keys) {
            if (!fullKey.startsWith(prefix))
                continue;
            const QVariant stored = ini.value(fullKey);
            if (stored.isNull())
                continue;
            const QString key = fullKey.mid(prefix.size());
            debugLog(QStringLiteral("read Global  %1 => %2").arg(key, traceText(key, stored)));
            loaded.insert(key, stored);
        }
    }
    std::unique_lock<std::shared_mutex> lock(m_valuesLock);
    for (auto it = loaded.constBegin(); it != loaded.constEnd(); ++it)
        m_values.insert(it.key(), it.value());
}

QList<SettingItem> Configuration::pendingItems() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue;
}

void Configuration::writePendingItems()
{
    // Held for the whole flush: a change made meanwhile waits and goes into the next one.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_queue.isEmpty())
        return;
    const auto fill = [this](QSettings &ini) {
        ini.beginGroup(kGlobalGroup);
        for (const SettingItem &item : qAsConst(m_queue)) {
            if (item.scope() != SettingScope::Global)
                continue;
            debugLog(QStringLiteral(" global  onWriteItemsTimer  %1 %2")
                         .arg(item.key(), traceText(item.key(), value(item.key()))));
            ini.setValue(item.key(), item.value());
        }
        ini.endGroup();
    };
    // Kept when the file could not be written: the next pass tries again.
    if (writeIniFile(fill, QStringLiteral("the global changes are kept for the next write"), m_writeFailing))
        m_queue.clear();
}

void Configuration::writeFinally()
{
    writePendingItems();
    if (!pendingItems().isEmpty())
        noteLostChanges(QStringLiteral("the global changes"));
}

namespace {
// The places of the note, in the order they are tried.
QStringList lostChangesNotes(const QString &dataRoot)
{
    return {dataRoot + QStringLiteral("Corvid/settings-not-saved"),
            dataRoot + QStringLiteral("corvid-settings-not-saved")};
}
} // namespace

void Configuration::noteLostChanges(const QString &what) const
{
    // Nothing is written into the note: a full disk has no room for a byte, but it still takes
    // a new name in a folder.
    for (const QString &path : lostChangesNotes(dataRoot())) {
        QFile note(path);
        if (note.exists() || note.open(QIODevice::WriteOnly)) {
            debugLog(
                QStringLiteral("%1 could not be written into %2 and are lost; the next start tells so (%3)")
                    .arg(what, iniPath(), path));
            return;
        }
    }
    debugLog(QStringLiteral(
                 "%1 could not be written into %2 and are lost; no note for the next start could be left")
                 .arg(what, iniPath()));
}

bool Configuration::takeLostChangesNote() const
{
    bool noted = false;
    for (const QString &path : lostChangesNotes(dataRoot())) {
        if (QFileInfo::exists(path)) {
            noted = true;
            QFile::remove(path);
        }
    }
    return noted;
}

QString Configuration::readGlobalIniValue(const QString &key) const
{
    return readIniValue(kGlobalGroup, key, iniPath());
}

bool Configuration::writeGlobalIniValue(const QString &key, const QString &text)
{
    return writeIniValueIn(kGlobalGroup, key, text);
}

QString Configuration::readIniValueIn(const QString &group, const QString &key) const
{
    return readIniValue(group, key, iniPath());
}

bool Configuration::writeIniValueIn(const QString &group, const QString &key, const QString &text)
{
    const bool judged = judgeBeforeSave();
    secureIniFile();
    const bool written = judged && writeIniValue(group, key, text, iniPath());
    secureIniFile();
    return written;
}

QString Configuration::uiLocale() const
{
    const QString stored = readGlobalIniValue(kLocaleKey);
    if (stored.isEmpty())
        return QLocale().name().startsWith(QLatin1String("zh")) ? QStringLiteral("zh") : QStringLiteral("en");
    return stored == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh");
}

bool Configuration::setUiLocale(const QString &locale)
{
    return writeGlobalIniValue(kLocaleKey, locale);
}

QString Configuration::traceText(const QString &key, const QVariant &value)
{
    const QString text = value.toString();
    if (key.compare(kAccountListKey, Qt::CaseInsensitive) != 0)
        return text;
    // Everything after the first "|" of an entry is a password (or a part of one).
    QStringList entries = text.split(QStringLiteral("||"));
    for (QString &entry : entries) {
        const int bar = entry.indexOf(QLatin1Char('|'));
        if (bar >= 0)
            entry = entry.left(bar) + QStringLiteral("|***");
    }
    return entries.join(QStringLiteral("||"));
}
