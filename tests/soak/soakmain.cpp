// A soak run of any size, for tools/soak.sh: corvid_soak [--boxes N] [--minutes M] [--seed S]
// [--report FILE]. Prints its progress and the report; exits with 1 when a box did not get over a
// fault, refused a right account or left one without a turn past the limit, a setting or a log
// line was lost, or a log line shows a bare key.
#include "platform/localencoding.h"
#include "platform/memorypolicy.h"
#include "soak/soakrun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <iostream>
#include <opencv2/core.hpp>

int main(int argc, char **argv)
{
    // As the program itself does: the long run measures its memory and CPU.
    MemoryPolicy::apply();
    cv::setNumThreads(1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initLocal8Bit();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption boxes(QStringLiteral("boxes"), QStringLiteral("number of boxes"),
                                   QStringLiteral("N"), QStringLiteral("16"));
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("minutes of play"),
                                     QStringLiteral("M"), QStringLiteral("240"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed of the fault plan"),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption reportFile(QStringLiteral("report"),
                                        QStringLiteral("also write the report here"), QStringLiteral("FILE"));
    const QCommandLineOption logs(QStringLiteral("logs"), QStringLiteral("keep the box logs in this folder"),
                                  QStringLiteral("FOLDER"));
    const QCommandLineOption gap(QStringLiteral("gap"),
                                 QStringLiteral("seconds between two faults of one box"),
                                 QStringLiteral("SECONDS"), QString::number(SoakOptions().faultGapMs / 1000));
    const QCommandLineOption ewan(QStringLiteral("ewan-every"),
                                  QStringLiteral("every N-th box plays ewan accounts (0: none)"),
                                  QStringLiteral("N"), QString::number(SoakOptions().ewanEvery));
    const QCommandLineOption mixed(QStringLiteral("mixed-every"),
                                   QStringLiteral("every N-th box from the second on mixes sina and ewan "
                                                  "accounts (0: none)"),
                                   QStringLiteral("N"), QString::number(SoakOptions().mixedEvery));
    parser.addOptions({boxes, minutes, seed, reportFile, logs, gap, ewan, mixed});
    parser.process(app);

    SoakOptions options;
    options.boxes = qMax(1, parser.value(boxes).toInt());
    options.durationMs = qMax(10, parser.value(minutes).toInt()) * 60LL * 1000;
    options.seed = parser.value(seed).toUInt();
    options.faultGapMs = qMax(60, parser.value(gap).toInt()) * 1000LL;
    // Faults once every box has had its Start (a linking pass takes up to a minute and a half,
    // one after the other) until there is still time to get over the slowest one.
    options.faultsFromMs = qMax<qint64>(options.faultsFromMs, options.boxes * 100LL * 1000);
    options.faultsToMs = qMax(options.faultsFromMs + options.faultGapMs, options.durationMs - 8 * 60 * 1000);
    options.userStops = qMax(1, options.boxes / 2) * int(options.durationMs / (60 * 60 * 1000) + 1);
    options.keepLogsIn = parser.value(logs);
    options.ewanEvery = qMax(0, parser.value(ewan).toInt());
    options.mixedEvery = qMax(0, parser.value(mixed).toInt());
    options.progress = [](const QString &line) {
        std::cerr << line.toStdString() << std::endl;
    };
    const SoakReport report = SoakRun::run(options);
    const QString text = report.text();
    std::cout << text.toStdString() << std::flush;
    if (parser.isSet(reportFile)) {
        QFile file(parser.value(reportFile));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }
    bool ok = report.settingFaults.isEmpty() && report.logFaults.isEmpty() && report.keyLines.isEmpty() &&
              report.refusals.isEmpty() && report.turnFaults.isEmpty();
    for (const SoakReport::Recovery &recovery : report.recoveries)
        ok = ok && recovery.recovered();
    return ok ? 0 : 1;
}
