#pragma once

#include "core/crijndael.h"

#include <QByteArray>

// An encrypted answer as the service sends it: the text padded as PKCS#7, encrypted with
// Rijndael in ECB mode (16-byte blocks) under a 16-byte key, in Base64.
inline QByteArray serviceCipherText(const QByteArray &plain, const QByteArray &key16)
{
    const int padding = 16 - plain.size() % 16;
    const QByteArray padded = plain + QByteArray(padding, char(padding));
    QByteArray encrypted(padded.size(), '\0');
    CRijndael cipher;
    cipher.setKey(key16.constData(), nullptr);
    cipher.encryptBuffer(padded.constData(), encrypted.data(), size_t(padded.size()), CRijndael::ECB);
    return encrypted.toBase64();
}
