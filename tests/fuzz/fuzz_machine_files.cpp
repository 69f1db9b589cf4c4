// What the engines read from the machines of Nox and TianTian: the forwarding rules of a machine
// file and the emulator's command line as wmic prints it.
#include "device/nox_3_1.h"
#include "device/tiantian_35.h"
#include "device/vboxengines.h"
#include "fuzzsupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <optional>

namespace {
const QString kFallback = QStringLiteral("default");

// The host port of the rule as an XML reader sees the file, for files written the way the
// emulators write them: well-formed, the rule's element written once, on one line, name first,
// only the attributes of a forwarding rule. Nothing for any other file.
std::optional<QString> portByXml(const QString &text, const QString &rule)
{
    const QString start = QStringLiteral("<Forwarding name=\"%1\"").arg(rule);
    if (text.count(start) != 1)
        return std::nullopt;
    static const QSet<QString> ruleAttributes = {QStringLiteral("name"),    QStringLiteral("proto"),
                                                 QStringLiteral("hostip"),  QStringLiteral("hostport"),
                                                 QStringLiteral("guestip"), QStringLiteral("guestport")};
    std::optional<QString> port;
    bool seen = false;
    QXmlStreamReader reader(text);
    qint64 tokenStart = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        const qint64 tokenEnd = reader.characterOffset();
        if (reader.isStartElement() && reader.name() == QLatin1String("Forwarding") &&
            reader.attributes().value(QLatin1String("name")) == rule) {
            const QString tag = text.mid(int(tokenStart), int(tokenEnd - tokenStart));
            static const QRegularExpression blankOtherThanSpace(QStringLiteral("[\\t\\r\\n\\f\\v]"));
            if (seen || !tag.startsWith(start) || tag.contains(blankOtherThanSpace))
                return std::nullopt;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                if (!ruleAttributes.contains(attribute.name().toString()))
                    return std::nullopt;
            const QString value = reader.attributes().value(QLatin1String("hostport")).toString();
            static const QRegularExpression digits(QStringLiteral("^\\d+$"));
            if (!value.isEmpty() && !tag.contains(QStringLiteral("hostport=\"%1\"").arg(value)))
                return std::nullopt; // written with entities or other quotes
            port = value.contains(digits) ? value : kFallback;
            seen = true;
        }
        tokenStart = tokenEnd;
    }
    if (reader.hasError() || !seen)
        return std::nullopt;
    return port;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    for (const char *name : {"port2", "AdbPort"}) {
        const QString rule = QLatin1String(name);
        const QString port = VBoxEngines::forwardedPort(text, rule, kFallback);
        if (const std::optional<QString> expected = portByXml(text, rule))
            Fuzz::require(port == *expected, "a rule's port is the host port of its own element", text);
    }
    VBoxEngines::commandLineArguments(text);
    Nox_3_1::instanceFromWmicOutput(text);
    TianTian_35::instanceFromWmicOutput(text);
    VBoxEngines::numberAfterLastUnderscore(text);
    return 0;
}
