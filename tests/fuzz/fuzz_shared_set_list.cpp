// The shared-set list: Base64 of the list encrypted under the request's key, then its JSON.
// Input: the reply's bytes, read under a fixed key; then the same bytes taken as a plain list,
// encrypted as the service does, must read as the plain text does.
#include "core/crijndael.h"
#include "fuzzsupport.h"
#include "online/sharedsetlist.h"

CORVID_FUZZ_FULL_MALLOC_STACKS()

namespace {
const char key[] = "Fuzz0key1ABCDEFG";

QByteArray encrypted(const QByteArray &plain)
{
    const int padding = 16 - plain.size() % 16;
    const QByteArray padded = plain + QByteArray(padding, char(padding));
    QByteArray cipherText(padded.size(), '\0');
    CRijndael cipher;
    cipher.setKey(key, nullptr);
    cipher.encryptBuffer(padded.constData(), cipherText.data(), size_t(padded.size()), CRijndael::ECB);
    return cipherText.toBase64();
}

QString shape(const QList<SharedSetLevel> &levels)
{
    QString text;
    for (const SharedSetLevel &level : levels)
        text += QStringLiteral("%1:%2 ").arg(level.level).arg(level.entries.size());
    return text;
}

void requireLevelOrder(const QList<SharedSetLevel> &levels, const QString &detail)
{
    int previous = SharedSetList::HighestLevel + 1;
    for (const SharedSetLevel &level : levels) {
        Fuzz::require(level.level < previous && level.level >= SharedSetList::LowestLevel,
                      "levels run from 11 down to 3, each once", detail);
        previous = level.level;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    requireLevelOrder(SharedSetList::fromReply(bytes, QLatin1String(key)), Fuzz::text(data, size));

    // Trailing bytes up to 16 are taken for padding, and local 8-bit text is UTF-8 here.
    QByteArray plain = bytes;
    while (!plain.isEmpty() && uchar(plain.back()) <= 16)
        plain.chop(1);
    if (plain.contains('\0'))
        return 0;
    const QList<SharedSetLevel> fromText = SharedSetList::fromText(QString::fromUtf8(plain));
    requireLevelOrder(fromText, Fuzz::text(data, size));
    Fuzz::require(shape(SharedSetList::fromReply(encrypted(plain), QLatin1String(key))) == shape(fromText),
                  "an encrypted list reads as its plain text", Fuzz::text(data, size));
    return 0;
}
