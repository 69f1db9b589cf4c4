// World files: the JSON text that says which emulators the simulated desktop has installed.
#include "fuzzsupport.h"
#include "world/simulatedworld.h"

#include <QJsonDocument>
#include <QSet>

CORVID_FUZZ_FULL_MALLOC_STACKS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (!document.isObject())
        return 0;
    SimulatedWorld &world = SimulatedWorld::instance();
    if (!world.load(document.object())) {
        Fuzz::require(!world.lastError().isEmpty(), "a refused world says why");
        Fuzz::require(world.instances().isEmpty(), "a refused world leaves an empty one");
        return 0;
    }
    // Every instance is reached on a port of its own.
    QSet<QString> serials;
    for (const SimulatedWorld::InstanceInfo &instance : world.instances()) {
        const QString detail =
            instance.type + QLatin1Char(' ') + instance.id + QLatin1Char(' ') + instance.adbSerial;
        Fuzz::require(instance.adbPort >= 1 && instance.adbPort <= 65535, "an instance's adb port is a port",
                      detail);
        Fuzz::require(!serials.contains(instance.adbSerial), "no two instances share a device serial",
                      detail);
        serials.insert(instance.adbSerial);
    }
    return 0;
}
