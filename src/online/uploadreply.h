#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

// What an upload got back from the service, as far as its result code depends on it.
struct UploadReply
{
    bool finished = false; // false when the time limit cut the wait short
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int httpStatus = 0; // 0 when no status line arrived
    QByteArray body;
};

// The result code of an upload: the answer's "errid" when it is a JSON number with an integral
// value other than 0, else -1. Only a reply that finished with no error and status 200 is read:
// an error page, or a reply cut by the time limit or an error, is no answer at all.
int uploadResultCode(const UploadReply &reply);

// The result code read from an answer text without JSON: the part before the first ",", then
// within it the part between the first and the second ":", as a decimal integer; 0 or not a
// number gives -1.
int crashReplyCodeFromText(const QString &text);
