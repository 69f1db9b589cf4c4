// The name the service gives a shared set, made into a file name in the case folder.
// Input: the name as UTF-8.
#include "fuzzsupport.h"
#include "online/sharedsetname.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = Fuzz::text(data, size);
    const QString base = SharedSetName::baseName(name, 42);
    Fuzz::require(!base.isEmpty() && base.size() <= SharedSetName::MaxLength, "a name of 1 to 64 characters",
                  name);
    Fuzz::require(!base.startsWith(QLatin1Char('.')) && !base.at(0).isSpace(), "no leading dot or blank",
                  name);
    for (const QChar c : base)
        Fuzz::require(c != QLatin1Char('/') && c != QLatin1Char('\\') && c != QLatin1Char(':') &&
                          c.category() != QChar::Other_Control,
                      "no separator or control character", name);
    Fuzz::require(!base.back().isHighSurrogate(), "no half of a character pair at the end", name);

    const QString caseFolder = QStringLiteral("/tmp/corvid-fuzz/Corvid/case/");
    const QString path = SharedSetName::targetPath(caseFolder, name, 42);
    Fuzz::require(path == caseFolder + base + QStringLiteral(".zeq") &&
                      QFileInfo(path).absolutePath() == QStringLiteral("/tmp/corvid-fuzz/Corvid/case"),
                  "the file lies directly in the case folder", name);
    return 0;
}
