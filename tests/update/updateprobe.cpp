// Stands for the program at an update: it starts up against the remote data of the test's
// service, fetches the announced build itself (in place of the download window) and hands over
// to it. It prints what a user would see: the error box's text, and "running on" when the
// program goes on after a refused hand-off. Exit codes: 4 handed over, 0 refused and still
// running, 3 the start-up did not announce an update.

#include "core/programexit.h"
#include "platform/httpclient.h"
#include "runtime/gameparams.h"
#include "runtime/updatehandoff.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {
void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProgramExit::EntryGuard exitGuard(app);
    UpdateHandOff::removeStaleUpdateScript();

    GameParams params;
    QObject::connect(
        &params, &GameParams::inited, &app,
        [&](int code) {
            if (code != 2) {
                say(QStringLiteral("start-up code %1").arg(code));
                app.exit(3);
                return;
            }
            HttpRequest request;
            request.url = QUrl(params.updateDownUrl());
            request.maxBytes = 64 * 1024 * 1024;
            const HttpReply reply = HttpClient::fetch(request);
            // Whatever arrived is handed over: the hand-off trusts no download it has not checked.
            QFile download(UpdateHandOff::downloadPath());
            if (download.open(QIODevice::WriteOnly))
                download.write(reply.body);
            download.close();

            UpdateHandOff handOff;
            handOff.setErrorBox([](const QString &text) { say(QStringLiteral("error box: ") + text); });
            if (handOff.handOff(params.updateSize(), params.updateSha256()))
                ProgramExit::exitNow(4);
            say(QStringLiteral("running on"));
            app.exit(0);
        },
        Qt::QueuedConnection);
    params.start();
    return app.exec();
}
