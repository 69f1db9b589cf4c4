#pragma once

#include <QString>

class Configuration;

// The 8 position swaps that hide the key of a shared-set list request. The service undoes them,
// so both sides must use the same list: it is the setting "_sharedSetRules" of group "GLOBAL",
// by default the list built into the program.
namespace SharedSetRules {
constexpr char SettingKey[] = "_sharedSetRules";
constexpr int RuleCount = 8;
constexpr int KeyLength = 16;

QString defaultRules();
// The rules a setting value gives: 8 rules "a=>b" joined by "|", a and b decimal below 16.
// An empty value gives the default; any other value that is not such a list gives the default
// and a debug line.
QString fromSetting(const QString &value);
// The rules of the setting as the settings file holds it now.
QString current(const Configuration &configuration);
// The request's "k": the key scrambled forward by the rules.
QString keyParameter(const QString &key, const QString &rules);
} // namespace SharedSetRules
