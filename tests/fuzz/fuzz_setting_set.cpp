// A setting-set file as the case folder holds it, and a name typed for one.
#include "core/configuration.h"
#include "core/settingset.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    const QString body = SettingSet::body(text);
    Fuzz::require(body == body.trimmed(), "the body is trimmed", text);
    const QList<QPair<QString, QString>> lines = SettingSet::lines(body);
    QStringList rebuilt;
    for (const auto &line : lines) {
        const QString joined = line.first + line.second;
        Fuzz::require(!line.first.isEmpty() && !line.second.isEmpty(), "key and value are both set", text);
        Fuzz::require(!line.first.contains(QLatin1Char('=')), "the key ends at the first \"=\"", text);
        Fuzz::require(!joined.contains(QLatin1Char('\r')) && !joined.contains(QLatin1Char('\n')),
                      "an entry stays on its line", text);
        rebuilt << line.first + QLatin1Char('=') + line.second;
    }
    Fuzz::require(SettingSet::lines(rebuilt.join(QStringLiteral("\r\n"))) == lines, "the entries read back",
                  text);

    // What a box takes: known box settings only, each once, every other line named as skipped.
    const SettingSet::Accepted accepted = SettingSet::accepted(body);
    QSet<QString> taken;
    for (const auto &line : accepted.lines) {
        Fuzz::require(Configuration::instance().itemScope(line.first) == SettingScope::Share,
                      "only box settings are taken", text);
        Fuzz::require(!taken.contains(line.first), "a key is taken once", text);
        taken.insert(line.first);
    }
    Fuzz::require(accepted.lines.size() + accepted.skipped.size() <= lines.size(), "no line is made up",
                  text);

    // The input as a name: a name that is taken names a file in the case folder itself.
    if (SettingSet::isValidName(text)) {
        const QString folder = QDir::cleanPath(SettingSet::caseFolder());
        const QString path = QDir::cleanPath(SettingSet::caseFolder() + text + QStringLiteral(".zeq"));
        Fuzz::require(path.startsWith(folder + QLatin1Char('/')) &&
                          !path.mid(folder.size() + 1).contains(QLatin1Char('/')),
                      "a set stays in the case folder", text);
    }
    return 0;
}
