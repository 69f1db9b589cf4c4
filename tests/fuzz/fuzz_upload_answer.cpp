// The service's answer to an upload, with and without JSON.
// Input: one byte choosing how the reply ended (finished, error, status), then the reply's body.
#include "fuzzsupport.h"
#include "online/uploadreply.h"

CORVID_FUZZ_FULL_MALLOC_STACKS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 200, 500, 302, 404, 0, 201, 200};
    UploadReply reply;
    reply.finished = (data[0] & 1) != 0;
    reply.error = (data[0] & 2) != 0 ? QNetworkReply::RemoteHostClosedError : QNetworkReply::NoError;
    reply.httpStatus = statuses[(data[0] >> 2) & 7];
    reply.body = QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const int code = uploadResultCode(reply);
    Fuzz::require(code != 0, "0 is never a result code");
    if (!reply.finished || reply.error != QNetworkReply::NoError || reply.httpStatus != 200)
        Fuzz::require(code == -1, "only a whole 200 reply gives a code");

    Fuzz::require(crashReplyCodeFromText(Fuzz::text(data + 1, size - 1)) != 0, "0 is never a result code");
    return 0;
}
