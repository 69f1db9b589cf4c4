// The Rijndael cipher in every key and block size and mode, and the decryption of server texts.
// Input: key-length, block-size and mode bytes, 32 key bytes, 32 chain bytes, then the data.
#include "core/crijndael.h"
#include "core/jsontool.h"
#include "fuzzsupport.h"

#include <QByteArray>
#include <cstring>

namespace {
constexpr size_t kHead = 3 + 32 + 32;

// Mostly sizes the cipher takes; a set top bit hands the byte over as it is, to reach the checks.
int sizeFrom(uint8_t byte)
{
    static const int sizes[] = {16, 24, 32};
    return (byte & 0x80) ? byte : sizes[byte % 3];
}

// A server text is the base64 of an ECB text under a key of printable characters; it decrypts
// to the plain text without its padding bytes.
void checkServerText(const char *keyBytes, const QByteArray &plain)
{
    if (plain.isEmpty() || plain.size() % 16 != 0)
        return;
    char key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = char(0x20 + uchar(keyBytes[i]) % 0x5f);
    QByteArray encrypted(plain.size(), '\0');
    CRijndael cipher;
    cipher.setKey(key, nullptr, 16, 16);
    cipher.encryptBuffer(plain.constData(), encrypted.data(), size_t(plain.size()), CRijndael::ECB);
    QByteArray unpadded = plain;
    while (!unpadded.isEmpty() && uchar(unpadded.back()) <= 16)
        unpadded.chop(1);
    const QString decrypted =
        JsonTool::decryptText(QString::fromLatin1(encrypted.toBase64()), QString::fromLatin1(key, 16));
    Fuzz::require(decrypted == QString::fromLocal8Bit(unpadded.constData(), unpadded.size()),
                  "a server text decrypts to its plain text");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    JsonTool::decryptText(text, text.left(text.size() / 3));
    if (size < kHead)
        return 0;

    // Whole-size buffers, so a size the cipher refuses never makes the caller's read overflow.
    char key[256] = {};
    char chain[256] = {};
    std::memcpy(key, data + 3, 32);
    std::memcpy(chain, data + 3 + 32, 32);
    const int keyLength = sizeFrom(data[0]);
    const int blockSize = sizeFrom(data[1]);
    const int mode = data[2] % 4; // 3 is no mode: taken as ECB
    const QByteArray plain(reinterpret_cast<const char *>(data + kHead), int(size - kHead));
    checkServerText(key, plain);

    CRijndael cipher;
    QByteArray encrypted(plain.size(), '\0');
    try {
        cipher.setKey(key, chain, keyLength, blockSize);
        cipher.encryptBuffer(plain.constData(), encrypted.data(), size_t(plain.size()), mode);
    } catch (const CRijndael::Error &) {
        return 0;
    }
    // Decrypting with the key set again (the chain starts over) gives the plain text back.
    QByteArray decrypted = encrypted;
    cipher.setKey(key, chain, keyLength, blockSize);
    cipher.decryptBuffer(decrypted.constData(), decrypted.data(), size_t(decrypted.size()), mode);
    Fuzz::require(decrypted == plain, "decryption undoes encryption");
    return 0;
}
