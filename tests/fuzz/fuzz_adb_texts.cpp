// What adb and netstat print: the device list (merged with the simulated devices) and the
// listener of the adb server's port.
#include "device/engine.h"
#include "fuzzsupport.h"
#include "platform/adbdevices.h"

namespace {
class SilentDevice : public AdbDevice
{
public:
    AdbDeviceReply shell(const QString &) override { return {}; }
    AdbDeviceReply pull(const QString &, const QString &) override { return {}; }
};
} // namespace

void Fuzz::prepare()
{
    AdbDevices::attach(QStringLiteral("127.0.0.1:62001"), std::make_shared<SilentDevice>());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    for (const QString &output : {text, AdbDevices::withSimulatedDevices(text)})
        for (const AdbDeviceEntry &entry : Engine::parseDeviceList(output))
            Fuzz::require(!entry.serial.isEmpty() && entry.serial == entry.serial.trimmed(),
                          "a listed device has a serial without surrounding blanks", text);
    const QString port = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    const qint64 pid = Engine::adbPortListener(text, port.isEmpty() ? QStringLiteral("5037") : port);
    const QString image = Engine::tasklistImageName(text, pid);
    Fuzz::require(image == image.trimmed(), "a tasklist image name has no surrounding blanks", text);
    return 0;
}
