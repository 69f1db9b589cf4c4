#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The registry store: values addressed by a root ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"),
// a key path with "\" separators and a value name. Value names match by exact case.
// On Linux the store is the INI file "Corvid/registry.ini" under the data root, one group per
// root + "\" + key path, readable by its owner only (it may hold account secrets).
namespace Registry {
QString storePath();
// A store Qt cannot read as INI text (UTF-16, NUL bytes, text that is not UTF-8 after a UTF-8
// byte order mark, a format error) fails every write or loses bytes: it is renamed aside
// (IniFileCheck::setAside) so that the store can be built anew. The path it was kept as; empty
// when the store is fine, missing, or could not be renamed. A store saved with a UTF-8 byte order
// mark is read as UTF-8 and written back without it. reason and key are those
// IniFileCheck::damageOf gives. A store with no room beside it to be judged is left as it is and
// judged before the first write (IniFileCheck::Judgement, which tells of a store set aside then);
// until it can be judged, every write fails.
QString setAsideDamagedStore(QString *reason = nullptr, QString *key = nullptr);

// The value, or an invalid variant when the key or the value name (exact case) is missing.
QVariant readValue(const QString &root, const QString &keyPath, const QString &name);
QStringList valueNames(const QString &root, const QString &keyPath);
// False when the store could not be written.
bool writeValue(const QString &root, const QString &keyPath, const QString &name, const QVariant &value);
bool removeValue(const QString &root, const QString &keyPath, const QString &name);
} // namespace Registry
