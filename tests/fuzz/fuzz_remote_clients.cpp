// Game-client lines of the remote data ("data/GameClients"), keyed by their line position.
#include "core/remotedata.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    bool hasLines = false;
    const QMap<int, GameClient> clients = parseGameClients(text, &hasLines);
    const int lines = remoteLines(text).size();
    Fuzz::require(hasLines == (lines > 0), "lines are reported exactly when there are some", text);
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        const GameClient &client = it.value();
        Fuzz::require(client.index == it.key() && client.index >= 0 && client.index < lines,
                      "a client's index is its line's position", text);
        Fuzz::require(!client.name.isEmpty() && !client.package.isEmpty() && !client.activity.isEmpty(),
                      "a client has a name, a package and an activity", text);
        Fuzz::require(!(client.name + client.package + client.activity).contains(QLatin1Char('|')),
                      "no field holds a separator", text);
    }
    return 0;
}
