#include "support/receivedrequest.h"

#include <QList>

ReceivedRequest::ReceivedRequest(const QByteArray &raw)
{
    const int headEnd = raw.indexOf("\r\n\r\n");
    const QByteArray whole = headEnd < 0 ? raw : raw.left(headEnd);
    body = headEnd < 0 ? QByteArray() : raw.mid(headEnd + 4);
    const int lineEnd = whole.indexOf("\r\n");
    line = lineEnd < 0 ? whole : whole.left(lineEnd);
    head = lineEnd < 0 ? QByteArray() : whole.mid(lineEnd + 2);
}

QByteArray ReceivedRequest::header(const QByteArray &name) const
{
    for (const QByteArray &headerLine : head.split('\n')) {
        const int colon = headerLine.indexOf(':');
        if (colon > 0 && headerLine.left(colon).trimmed().toLower() == name.toLower())
            return headerLine.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray ReceivedRequest::boundary() const
{
    const QByteArray type = header("Content-Type");
    const QByteArray key = "boundary=";
    const int at = type.indexOf(key);
    return at < 0 ? QByteArray() : type.mid(at + key.size());
}
