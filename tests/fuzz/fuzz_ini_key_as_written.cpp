// A registry store or settings file damaged by hand, as the start's box names a key of it: every
// key Qt reads from the text is named without a fault, and a name found in the text is the
// group's with "\" separators, never Qt's "/" between the group and the key.
#include "fuzzsupport.h"
#include "platform/inifilecheck.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    // A folder of its own for every input: Qt keeps what it read of a path.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("registry.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(text);
    }
    QSettings settings(path, QSettings::IniFormat);
    const QString shown = Fuzz::text(data, size);
    for (const QString &key : settings.allKeys()) {
        const QString named = IniFileCheck::keyAsWrittenIn(text, key);
        Fuzz::require(key.isEmpty() || !named.isEmpty(), "a key is named", shown);
        if (named != key)
            Fuzz::require(named.contains(QLatin1Char('\\')), "a key found in the text is named with \"\\\"",
                          shown);
    }
    IniFileCheck::keyAsWrittenIn(text, shown);
    return 0;
}
