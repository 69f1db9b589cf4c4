#include "online/uploadreply.h"

#include "core/jsontool.h"
#include "core/qtool.h"

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {
constexpr int NoCode = -1;
constexpr int HttpOk = 200;

// Only a JSON number holding a whole int counts; anything else reads as 0.
int integralMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

int codeOrNone(int code)
{
    return code == 0 ? NoCode : code;
}
} // namespace

int uploadResultCode(const UploadReply &reply)
{
    if (!reply.finished || reply.error != QNetworkReply::NoError || reply.httpStatus != HttpOk)
        return NoCode;
    const QJsonObject answer = jsonObjectFromText(JsonTool::stringUntilNul(reply.body));
    return codeOrNone(integralMember(answer, QStringLiteral("errid")));
}

int crashReplyCodeFromText(const QString &text)
{
    const QString head = text.section(QLatin1Char(','), 0, 0);
    return codeOrNone(QTool::toInt(head.section(QLatin1Char(':'), 1, 1), 0));
}
