#pragma once

#include <QString>

class Configuration;

// The addresses of the service's requests: its base address, the setting "_serviceUrl" of group
// "GLOBAL" (empty by default, and then nothing is sent), followed by a request's path and query.
namespace ServiceAddress {
constexpr char SettingKey[] = "_serviceUrl";
constexpr char UploadPath[] = "plugin.php?id=zeq:upload";
constexpr char SetListPath[] = "plugin.php?id=zeq:setrankex&k=%1";
constexpr char SetDownloadPath[] = "plugin.php?id=zeq:downzeq&k=%1";

// "<base>/<path and query>". Empty when the base is empty or is not a plain absolute address
// (scheme and host, no query or fragment); whether it may be reached is the HTTP seam's rule.
QString build(const QString &base, const QString &pathAndQuery);
// build() with the base the settings file holds now.
QString of(const Configuration &configuration, const QString &pathAndQuery);
} // namespace ServiceAddress
