#pragma once

#include <QByteArray>

// One request as HttpResponder received it, taken apart.
struct ReceivedRequest
{
    explicit ReceivedRequest(const QByteArray &raw);

    QByteArray line; // "POST /path HTTP/1.1"
    QByteArray head; // the header lines
    QByteArray body;

    // The value of a header (name without case), empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The boundary of a multipart Content-Type.
    QByteArray boundary() const;
};
