#pragma once

#include "core/gameclient.h"
#include "core/gamenotice.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The texts of the remote data object and the records read from them. Every text is line
// based: "\r" removed, split at "\n", empty lines skipped; a line that breaks its own rule is
// skipped without a word. Nothing here fails on any input.

// The lines of a remote text under the common rules.
QStringList remoteLines(const QString &text);

// The object's "code": a JSON number with an integral value that fits an int; anything else
// (a string, a fraction, a value out of range, no "code") is 0.
int remoteCode(const QJsonObject &object);
// A value of the object at a "/"-separated path as text: only a JSON string gives text, every
// other value (missing, number, object, ...) is empty.
QString remoteText(const QJsonObject &object, const QString &path);

// Notice lines: six "|" fields each (type, url, key, unused, title, content); the type reads 0
// when it is not a number.
QList<GameNotice> parseRemoteMessages(const QString &text);
// Widget alert lines: object name "=" alert text (further "=" belong to the text); a line
// without "=" maps the whole line to an empty text; a later line with the same name wins.
QMap<QString, QString> parseWidgetActionAlerts(const QString &text);
// Game-client lines, keyed by their position among the non-empty lines: "|" fields with empty
// ones dropped, at least five (unused, name, flag, package, activity). A short line is skipped
// but keeps its position. No line at all gives an empty table and *hasLines false, so the caller
// can keep the table it has.
QMap<int, GameClient> parseGameClients(const QString &text, bool *hasLines = nullptr);
