// Notice lines of the remote data ("data/RemoteMessages"): six "|" fields a line.
#include "core/remotedata.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    const QList<GameNotice> notices = parseRemoteMessages(text);
    Fuzz::require(notices.size() <= remoteLines(text).size(), "at most one notice a line", text);
    for (const GameNotice &notice : notices) {
        const QString fields = notice.title() + notice.content() + notice.url() + notice.key();
        Fuzz::require(!fields.contains(QLatin1Char('|')) && !fields.contains(QLatin1Char('\n')) &&
                          !fields.contains(QLatin1Char('\r')),
                      "no field holds a separator", text);
    }
    return 0;
}
