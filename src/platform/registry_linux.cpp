#include "platform/registry.h"

#include "platform/inifilecheck.h"
#include "platform/ownerfile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <mutex>

namespace {
std::mutex g_storeMutex;
// Judged at the start and, when the start had no room to judge it, before the first write.
IniFileCheck::Judgement g_storeJudgement;

// QSettings treats "/" as its own group separator; a registry key path never holds one, and
// "\" is kept as part of one flat group name.
QString groupName(const QString &root, const QString &keyPath)
{
    QString key = keyPath;
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    QString group = root + QLatin1Char('\\') + key;
    group.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return group;
}

} // namespace

QString Registry::storePath()
{
    // In the program's own folder: the data root is shared with other programs, and a file of
    // theirs by this name must not be taken over (made owner-only and written into).
    return Paths::dataRoot() + QStringLiteral("Corvid/registry.ini");
}

QString Registry::setAsideDamagedStore(QString *reason, QString *key)
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    const IniFileCheck::Judgement::Verdict verdict = g_storeJudgement.atStart(storePath());
    if (reason)
        *reason = verdict.reason;
    if (key)
        *key = verdict.key;
    return verdict.aside;
}

QVariant Registry::readValue(const QString &root, const QString &keyPath, const QString &name)
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    QSettings store(storePath(), QSettings::IniFormat);
    store.beginGroup(groupName(root, keyPath));
    const QStringList names = store.childKeys();
    for (const QString &stored : names) {
        if (stored == name)
            return store.value(stored);
    }
    return {};
}

QStringList Registry::valueNames(const QString &root, const QString &keyPath)
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    QSettings store(storePath(), QSettings::IniFormat);
    store.beginGroup(groupName(root, keyPath));
    return store.childKeys();
}

bool Registry::writeValue(const QString &root, const QString &keyPath, const QString &name,
                          const QVariant &value)
{
    if (name.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(g_storeMutex);
    const QString path = storePath();
    // Before the file is made the owner's: a store set aside here is begun anew as the owner's.
    if (!g_storeJudgement.beforeSave(path) || !OwnerFile::prepare(path))
        return false;
    const QString group = groupName(root, keyPath);
    const auto set = [&](QSettings &store) {
        store.beginGroup(group);
        store.setValue(name, value);
    };
    const bool written = IniFileCheck::write(path, set) == QSettings::NoError;
    OwnerFile::restrict(path);
    return written;
}

bool Registry::removeValue(const QString &root, const QString &keyPath, const QString &name)
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    const QString path = storePath();
    if (!g_storeJudgement.beforeSave(path))
        return false;
    bool present = false;
    const auto remove = [&](QSettings &store) {
        store.beginGroup(groupName(root, keyPath));
        present = store.childKeys().contains(name);
        if (present)
            store.remove(name);
    };
    return IniFileCheck::write(path, remove) == QSettings::NoError && present;
}
