#include "core/properties.h"

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/settingset.h"
#include "core/systemtools.h"
#include "platform/paths.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

namespace {
// One place for the number of account slots per box.
constexpr int kAccountLimit = 20;

const QString kAccountListKey = QStringLiteral("GameAccts");
const QString kValidAcctCountKey = QStringLiteral("TotalVliadAcctNum");

// Where BlueStacks keeps its data disks; a copy of them per account makes a mirror.
const QString kBlueStacksRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kBlueStacksKey = QStringLiteral("SOFTWARE\\BlueStacks");
const QString kBlueStacksDataDir = QStringLiteral("DataDir");

QString shareGroup(int boxIndex)
{
    return QStringLiteral("SHARE_%1").arg(boxIndex);
}

QString gameGroup(int boxIndex)
{
    return QStringLiteral("GAME_%1").arg(boxIndex);
}

QString acctGroup(int boxIndex, int acctIndex)
{
    return QStringLiteral("ACCT_%1_%2").arg(boxIndex).arg(acctIndex);
}

bool sameText(const QVariant &value, const QVariant &defaultValue)
{
    return value.toString() == defaultValue.toString();
}
} // namespace

int Properties::accountLimit()
{
    return kAccountLimit;
}

Properties::Properties(int boxIndex, QObject *parent) : QObject(parent), m_boxIndex(boxIndex)
{
    static const int flagType = qRegisterMetaType<ChangeAcctFlag>("ChangeAcctFlag");
    Q_UNUSED(flagType)
    m_finalWrite.add([this] { writeFinally(); });
}

Properties::~Properties()
{
    m_finalWrite.remove();
    // Changes made in the last moments of a box are written, not lost.
    writeFinally();
    qDeleteAll(m_accts);
    qDeleteAll(m_retiredAccts);
}

QVariant Properties::value(const QString &key) const
{
    const Configuration &configuration = Configuration::instance();
    if (configuration.itemScope(key) == SettingScope::Acct) {
        if (const GameAcct *acct = currentAcct()) {
            const QVariant stored = acct->setting(key);
            if (!stored.isNull())
                return stored;
        }
    }
    {
        std::shared_lock<std::shared_mutex> lock(m_valuesLock);
        const auto it = m_values.constFind(key);
        if (it != m_values.constEnd())
            return *it;
    }
    return configuration.defaultValue(key);
}

void Properties::setValue(const QString &key, const QVariant &value, bool persist)
{
    const Configuration &configuration = Configuration::instance();
    const bool accountScope = configuration.itemScope(key) == SettingScope::Acct;
    if (accountScope) {
        // The current account's value: a box value would never be read back (the account's own
        // value answers first), and its group needs the account's number.
        const QList<GameAcct *> accts = gameAccts();
        const int acctIndex = currentAcctIndex();
        if (acctIndex >= 0 && acctIndex < accts.size()) {
            if (persist)
                setAcctValue(acctIndex, key, value);
            else
                accts.at(acctIndex)->setSetting(key, value);
            return;
        }
    }
    const bool queued = persist && configuration.contains(key) && !accountScope;
    // A value and its queue entry go in together, so that with two writers the memory and the
    // file end with the same last value.
    std::unique_lock<std::mutex> queueLock(m_queueMutex, std::defer_lock);
    if (queued)
        queueLock.lock();
    {
        std::unique_lock<std::shared_mutex> lock(m_valuesLock);
        m_values.insert(key, value);
    }
    if (!queued)
        return;
    SettingItem item = configuration.item(key);
    item.setValue(value);
    m_queue.append(item);
}

void Properties::setAcctValue(int acctIndex, const QString &key, const QVariant &value)
{
    const QList<GameAcct *> accts = gameAccts();
    if (acctIndex == -1) {
        const int count = intValue(kValidAcctCountKey);
        for (int i = 0; i < count && i < accts.size(); ++i)
            setAcctValue(i, key, value);
        return;
    }
    if (acctIndex < 0 || acctIndex >= accts.size())
        return;
    const Configuration &configuration = Configuration::instance();
    if (!configuration.contains(key)) {
        accts.at(acctIndex)->setSetting(key, value);
        return;
    }
    SettingItem item = configuration.item(key);
    item.setAcctIndex(acctIndex);
    item.setValue(value);
    std::lock_guard<std::mutex> lock(m_queueMutex);
    accts.at(acctIndex)->setSetting(key, value);
    m_queue.append(item);
}

QList<SettingItem> Properties::pendingItems() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue;
}

QString Properties::groupOf(const SettingItem &item) const
{
    switch (item.scope()) {
    case SettingScope::Share:
        return shareGroup(m_boxIndex);
    case SettingScope::Game:
        return gameGroup(m_boxIndex);
    case SettingScope::Acct:
        return acctGroup(m_boxIndex, item.acctIndex());
    case SettingScope::Global:
        return QStringLiteral("GLOBAL");
    default:
        return QString();
    }
}

void Properties::onWriteItemsTimer()
{
    // Held for the whole flush: an append meanwhile waits and goes into the next one.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_queue.isEmpty())
        return;
    const auto fill = [this](QSettings &ini) {
        for (const SettingItem &item : qAsConst(m_queue)) {
            const QString group = groupOf(item);
            if (group.isEmpty())
                continue;
            ini.beginGroup(group);
            debugLog(QStringLiteral("%1  %2   onWriteItemsTimer  %3 %4")
                         .arg(item.acctIndex())
                         .arg(m_boxIndex)
                         .arg(item.key(), Configuration::traceText(item.key(), item.value())));
            ini.setValue(item.key(), item.value());
            ini.endGroup();
        }
    };
    // Kept when the file could not be written: the next pass tries again.
    if (Configuration::instance().writeIniFile(
            fill, QStringLiteral("the changes of box %1 are kept for the next write").arg(m_boxIndex),
            m_writeFailing))
        m_queue.clear();
}

void Properties::writeFinally()
{
    onWriteItemsTimer();
    if (!pendingItems().isEmpty())
        Configuration::instance().noteLostChanges(QStringLiteral("the changes of box %1").arg(m_boxIndex));
}

void Properties::loadSettings()
{
    const Configuration &configuration = Configuration::instance();
    const QStringList keys = configuration.keysOfScope(-1);
    const QList<GameAcct *> accts = gameAccts();
    const auto trace = [this](const QString &key, const QVariant &value) {
        debugLog(
            QStringLiteral("%1  %2 => %3").arg(m_boxIndex).arg(key, Configuration::traceText(key, value)));
    };

    QMap<QString, QVariant> loaded;
    {
        QSettings ini(configuration.iniPath(), QSettings::IniFormat);
        for (const QString &key : keys) {
            const SettingScope scope = configuration.itemScope(key);
            if (scope != SettingScope::Share && scope != SettingScope::Game)
                continue;
            const QString group =
                scope == SettingScope::Share ? shareGroup(m_boxIndex) : gameGroup(m_boxIndex);
            const QVariant stored = ini.value(group + QLatin1Char('/') + key);
            if (!stored.isValid() || sameText(stored, configuration.defaultValue(key)))
                continue;
            loaded.insert(key, stored);
            trace(key, stored);
        }
        for (int i = 0; i < accts.size(); ++i) {
            const QString group = acctGroup(m_boxIndex, i);
            for (const QString &key : keys) {
                if (configuration.itemScope(key) != SettingScope::Acct)
                    continue;
                const QVariant stored = ini.value(group + QLatin1Char('/') + key);
                if (!stored.isValid() || sameText(stored, configuration.defaultValue(key)))
                    continue;
                accts.at(i)->setSetting(key, stored);
                trace(key, stored);
            }
        }
    }
    // Replaced whole, so a box thread never sees a half-loaded map.
    std::unique_lock<std::shared_mutex> lock(m_valuesLock);
    m_values = loaded;
}

QStringList Properties::modifiedKeys() const
{
    const Configuration &configuration = Configuration::instance();
    QStringList keys;
    std::shared_lock<std::shared_mutex> lock(m_valuesLock);
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        if (!sameText(it.value(), configuration.defaultValue(it.key())))
            keys.append(it.key());
    }
    return keys;
}

SettingSet::Accepted Properties::importShareSettings(const QString &text, const SettingSet::RangeOf &rangeOf)
{
    const SettingSet::Accepted accepted = SettingSet::accepted(text, rangeOf);
    // Changes queued before the import are written first, so they cannot overwrite it later.
    onWriteItemsTimer();
    const Configuration &configuration = Configuration::instance();
    const auto fill = [&](QSettings &ini) {
        ini.beginGroup(shareGroup(m_boxIndex));
        ini.remove(QString());
        for (const auto &line : accepted.lines) {
            if (line.second != configuration.defaultValue(line.first).toString())
                ini.setValue(line.first, line.second);
        }
        ini.endGroup();
    };
    bool failing = false;
    configuration.writeIniFile(
        fill, QStringLiteral("the setting set of box %1 was not imported").arg(m_boxIndex), failing);
    return accepted;
}

void Properties::deleteAcctSection(int acctIndex)
{
    const QList<GameAcct *> accts = gameAccts();
    QList<int> chosen;
    if (acctIndex == -1) {
        for (int i = 0; i < accts.size(); ++i)
            chosen.append(i);
    } else if (acctIndex >= 0 && acctIndex < accts.size()) {
        chosen.append(acctIndex);
    } else {
        return;
    }
    // Changes queued before the deletion are written first, so they cannot bring a deleted
    // value back later.
    onWriteItemsTimer();
    const auto fill = [&](QSettings &ini) {
        for (int i : qAsConst(chosen)) {
            ini.remove(acctGroup(m_boxIndex, i));
            accts.at(i)->clearSettings();
        }
    };
    bool failing = false;
    Configuration::instance().writeIniFile(
        fill, QStringLiteral("the account groups of box %1 were not removed").arg(m_boxIndex), failing);
}

QVariant Properties::runValue(const QString &key) const
{
    std::shared_lock<std::shared_mutex> lock(m_runLock);
    return m_runValues.value(key);
}

void Properties::setRunValue(const QString &key, const QVariant &value)
{
    std::unique_lock<std::shared_mutex> lock(m_runLock);
    m_runValues.insert(key, value);
}

void Properties::addRunValue(const QString &key, int delta)
{
    std::unique_lock<std::shared_mutex> lock(m_runLock);
    m_runValues.insert(key, m_runValues.value(key).toInt() + delta);
}

void Properties::resetValidAccts()
{
    {
        std::unique_lock<std::shared_mutex> lock(m_runLock);
        m_runValues = QMap<QString, QVariant>();
    }
    setChangeAcctFlag(ChangeAcctWanted);
    const int count = intValue(kValidAcctCountKey);
    const QList<GameAcct *> accts = gameAccts();
    for (int k = 0; k < count && k < accts.size(); ++k)
        accts.at(k)->resetRuntime();
}

void Properties::buildGameAccts()
{
    QList<GameAcct *> created;
    for (int i = 0; i < accountLimit(); ++i)
        created.append(new GameAcct(m_boxIndex, i, QString(), QString()));
    {
        std::unique_lock<std::shared_mutex> lock(m_slotsLock);
        m_retiredAccts.append(m_accts);
        m_accts = created;
        m_currentAcctIndex.store(0);
    }
    updateGameAccts();
    updateMirror();
    updateGameAcctNameImage();
}

QList<GameAcct *> Properties::gameAccts() const
{
    std::shared_lock<std::shared_mutex> lock(m_slotsLock);
    return m_accts;
}

GameAcct *Properties::currentAcct() const
{
    std::shared_lock<std::shared_mutex> lock(m_slotsLock);
    const int index = m_currentAcctIndex.load();
    return index >= 0 && index < m_accts.size() ? m_accts.at(index) : nullptr;
}

void Properties::updateGameAccts(int acctIndex)
{
    const QList<GameAcct *> accts = gameAccts();
    if (acctIndex >= 0) {
        if (acctIndex < accts.size())
            accts.at(acctIndex)->setName(accts.at(acctIndex)->name());
        return;
    }
    if (acctIndex != -1)
        return;

    const QStringList entries = stringValue(kAccountListKey).split(QStringLiteral("||"), Qt::SkipEmptyParts);
    // Every slot the list no longer fills is emptied, the first too: a removed account must not
    // be logged in with what it held.
    for (int i = 0; i < accts.size(); ++i) {
        accts.at(i)->setName(QString());
        accts.at(i)->setPassword(QString());
    }
    for (int j = 0; j < entries.size() && j < accts.size(); ++j) {
        const QString name = entries.at(j).section(QLatin1Char('|'), 0, 0).trimmed();
        const QString password = entries.at(j).section(QLatin1Char('|'), 1, 1).trimmed();
        if (name.isEmpty() || password.isEmpty())
            continue;
        accts.at(j)->setName(name);
        accts.at(j)->setPassword(password);
    }
    // The first account may be played even without login data (it may be logged in already); a
    // switch never types an account without it.
    if (!accts.isEmpty() && (accts.first()->name().isEmpty() || accts.first()->password().isEmpty()))
        accts.first()->setValid(true);
}

void Properties::setAllAcctRunValue(const QString &key, bool flag)
{
    const QList<GameAcct *> accts = gameAccts();
    for (GameAcct *acct : accts)
        acct->setRuntimeValue(key, flag);
}

void Properties::updateMirror(int acctIndex)
{
    // The copies are folders "Data<n>.sparsefs" and "SDCard<n>.sparsefs" of the emulator's
    // "Android" folder, for account n - 1; account 0 uses the emulator's own disks.
    QSet<int> copies;
    const QString dataDir = readRegistryValue(kBlueStacksRoot, kBlueStacksKey, kBlueStacksDataDir);
    if (!dataDir.isEmpty()) {
        static const QRegularExpression digit(QStringLiteral("\\d"));
        const QDir android(Paths::joinWindowsPath(dataDir, QStringLiteral("\\Android")));
        const QStringList names = android.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &name : names) {
            if (!name.contains(QLatin1String("sparsefs")) || !name.contains(digit))
                continue;
            QString number = name;
            number.remove(QStringLiteral(".sparsefs"));
            number.remove(QStringLiteral("Data"));
            number.remove(QStringLiteral("SDCard"));
            copies.insert(number.toInt() - 1);
        }
    }

    const QList<GameAcct *> accts = gameAccts();
    if (accts.isEmpty())
        return;
    if (acctIndex == -1) {
        accts.first()->setMirrorFlag(true);
        for (int k = 1; k < accts.size(); ++k)
            accts.at(k)->setMirrorFlag(copies.contains(k));
    } else if (acctIndex == 0) {
        accts.first()->setMirrorFlag(true);
    } else if (acctIndex > 0 && acctIndex < accts.size()) {
        accts.at(acctIndex)->setMirrorFlag(copies.contains(acctIndex));
    }
}

void Properties::updateGameAcctNameImage()
{
    const QList<GameAcct *> accts = gameAccts();
    const QDir folder(Paths::programDir() + QStringLiteral("/Corvid/name/"));
    const QStringList names = folder.entryList(QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        QString stem = name;
        stem.remove(QStringLiteral(".bmp"));
        const QStringList parts = stem.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        // Names that are not "<box>_<account>" are no pictures of ours; reading them as 0 would
        // overwrite the first account's picture.
        bool boxOk = false;
        bool acctOk = false;
        const int box = parts.at(0).toInt(&boxOk);
        const int acct = parts.at(1).toInt(&acctOk);
        if (!boxOk || !acctOk || box != m_boxIndex || acct < 0 || acct >= accts.size())
            continue;
        accts.at(acct)->saveNameImage(QImage(folder.filePath(name)));
    }
}
