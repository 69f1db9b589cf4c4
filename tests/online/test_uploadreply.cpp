#include "online/uploadreply.h"

#include <gtest/gtest.h>
#include <vector>

TEST(UploadReply, onlyAWholeAnswerOfTheServiceGivesACode)
{
    struct Case
    {
        const char *what;
        UploadReply reply;
        int expected;
    };
    auto answer = [](const QByteArray &body, int status = 200) {
        UploadReply reply;
        reply.finished = true;
        reply.httpStatus = status;
        reply.body = body;
        return reply;
    };
    UploadReply stalled = answer("{\"errid\":500}");
    stalled.finished = false;
    UploadReply failed = answer("{\"errid\":500}");
    failed.error = QNetworkReply::RemoteHostClosedError;

    const std::vector<Case> cases = {
        {"the number 500", answer("{\"errid\":500}"), 500},
        {"text around the object", answer("HTTP banner\r\n{\"errid\":500,\"msg\":\"ok\"}\n"), 500},
        {"another whole number", answer("{\"errid\":-3}"), -3},
        {"a whole number written as a real", answer("{\"errid\":5e2}"), 500},
        {"only the bytes before a NUL", answer(QByteArray("{\"errid\":500}\0tail}", 19)), 500},
        {"the text 500", answer("{\"errid\":\"500\"}"), -1},
        {"0", answer("{\"errid\":0}"), -1},
        {"no errid", answer("{\"code\":500}"), -1},
        {"a fraction", answer("{\"errid\":500.5}"), -1},
        {"beyond int", answer("{\"errid\":1e20}"), -1},
        {"not JSON", answer("500"), -1},
        {"an empty answer", answer(""), -1},
        {"an error page holding errid", answer("{\"errid\":500}", 500), -1},
        {"a redirect", answer("{\"errid\":500}", 302), -1},
        {"no status line", answer("{\"errid\":500}", 0), -1},
        {"cut by the time limit", stalled, -1},
        {"ended by a network error", failed, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uploadResultCode(c.reply), c.expected) << c.what;
}

TEST(UploadReply, readsTheCodeOfAnAnswerTextWithoutJson)
{
    struct Case
    {
        const char *text;
        int expected;
    };
    const std::vector<Case> cases = {
        {"{\"errid\":500,\"msg\":\"ok\"}", 500},
        {"{\"errid\": 500 ,\"msg\":\"ok\"}", 500},
        {"a:7:9", 7},
        {"{\"errid\":-2,\"msg\":\"ok\"}", -2},
        {"{\"errid\":500}", -1},
        {"{\"errid\":0,\"msg\":\"ok\"}", -1},
        {"{\"errid\":\"500\",\"msg\":\"ok\"}", -1},
        {"{\"msg\":\"a,b\",\"errid\":500}", -1},
        {"{\"a\":{\"errid\":500}}", -1},
        {"no colon at all", -1},
        {"", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(crashReplyCodeFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}
