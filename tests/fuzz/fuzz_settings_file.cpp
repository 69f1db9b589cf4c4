// A settings file typed or damaged by hand (cfg.ini, registry.ini), as the start judges it: a file
// the check lets through is still let through, and read without error, after the program's saves.
#include "fuzzsupport.h"
#include "platform/inifilecheck.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A folder of its own for every input: Qt keeps what it read of a path.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cfg.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    if (!IniFileCheck::damageOf(path).isEmpty())
        return 0;
    const QString text = Fuzz::text(data, size);
    IniFileCheck::dropByteOrderMark(path);
    const QSettings::Status saved = IniFileCheck::write(path, [](QSettings &settings) {
        settings.setValue(QStringLiteral("GLOBAL/_globalLocale"), QStringLiteral("en"));
        settings.setValue(QStringLiteral("GAME_0/GameAccts"), QStringLiteral("knight|pw"));
    });
    Fuzz::require(saved == QSettings::NoError, "a file let through is saved", text);
    Fuzz::require(IniFileCheck::damageOf(path).isEmpty(), "a saved file is let through again", text);
    QSettings again(path, QSettings::IniFormat);
    Fuzz::require(again.value(QStringLiteral("GAME_0/GameAccts")).toString() == QLatin1String("knight|pw"),
                  "what was saved reads back", text);
    Fuzz::require(again.status() == QSettings::NoError, "a saved file reads without error", text);
    return 0;
}
