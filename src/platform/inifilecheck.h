#pragma once

#include <QByteArray>
#include <QString>

// Settings files that QSettings cannot read as INI text. Qt reads UTF-16 text or NUL bytes as a
// few junk keys without a word and writes them back as junk at the next save, so such a file is
// recognised before anything reads it and set aside, kept for its owner, not overwritten.
namespace IniFileCheck {
// Why the text cannot be read as an INI file; empty when it can (a UTF-8 byte order mark is fine).
QString damageOfText(const QByteArray &text);
// Why the file cannot be read as an INI file (its text, or a format error QSettings reports);
// empty when it can or when there is no such file.
QString damageOf(const QString &path);
// Renames the file "<path>.damaged" (".damaged.1", ".damaged.2", ... when taken): a rename
// keeps its bytes and its owner-only rights. The new path, empty when the rename failed.
QString setAside(const QString &path);
} // namespace IniFileCheck
