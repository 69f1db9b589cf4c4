#pragma once

#include <QString>
#include <QStringList>

// Box log lines that show a translation key instead of its text: a key the catalogues lack, or one
// the catalogue tool never saw, is written as it stands, whatever the interface language.
namespace BareKeys {
// Whether a logged message is a bare key: a word of ASCII letters and digits joined by "_"
// ("start_emulator", "now_resolution_is_800*600__please_modify_to_540*960_and_restart_me"), with at
// most numbers after it ("unknown_scene_will_restart_game 3"), or numbers in brackets only
// ("[0][-1]"). Sentences, names and numbers are not.
bool isBareKey(const QString &message);
// The lines of a box log file ("[box-acct]MM-dd hh:mm:ss message" a line) whose message is a bare key.
QStringList linesOf(const QString &logText);
} // namespace BareKeys
