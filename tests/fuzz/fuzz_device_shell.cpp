// Command lines as a device's shell reads them.
#include "fuzzsupport.h"
#include "platform/deviceshell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    DeviceShell::parse(text);

    // Whatever a word holds, quoted it reaches the shell as that one word, with nothing run.
    const int half = text.size() / 2;
    const QStringList words = {text.left(half), text.mid(half)};
    const DeviceShell::Command command = DeviceShell::parse(
        DeviceShell::quote(words.at(0)) + QLatin1Char(' ') + DeviceShell::quote(words.at(1)));
    Fuzz::require(command.simple && command.words == words, "quoted words read back unchanged", text);
    return 0;
}
