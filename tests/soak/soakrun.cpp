#include "soak/soakrun.h"

#include "core/adbrunner.h"
#include "core/configuration.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "device/engine.h"
#include "device/veskfrequencycache.h"
#include "platform/desktop.h"
#include "platform/desktopwindow.h"
#include "platform/virtualclock.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gameparams.h"
#include "runtime/remotescenetexts.h"
#include "runtime/workstation.h"
#include "soak/soakmode.h"
#include "soak/soakrecord.h"
#include "soak/soakworld.h"
#include "support/barekeys.h"
#include "support/localports.h"
#include "support/resourcecopy.h"
#include "support/scopedenv.h"
#include "support/tempdataroot.h"
#include "world/faultschedule.h"
#include "world/simulateddevice.h"
#include "world/simulatedworld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;
// Longer than any run sleeps in all its threads together; a wait that never ends still stops.
constexpr qint64 kSafetyStopPerBoxHourMs = 12 * 3600 * kSecondMs;
const QString kUserStop = QStringLiteral("userStop");
// Whatever the box got over, an account switch it began first ends before the next cycle: the
// next account's login, its confirmations and the loading.
constexpr qint64 kLoginMs = 30 * kSecondMs;

double cpuSeconds()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

SoakReport::Sample sampleProcess(qint64 atMs)
{
    SoakReport::Sample sample;
    sample.atMs = atMs;
    sample.cpuSeconds = cpuSeconds();
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly))
        sample.residentKb =
            QString::fromLatin1(statm.readAll()).section(QLatin1Char(' '), 1, 1).toLongLong() *
            (sysconf(_SC_PAGESIZE) / 1024);
    const struct mallinfo2 heap = mallinfo2();
    sample.heapInUseKb = qint64((heap.uordblks + heap.hblkhd) / 1024);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromLatin1(status.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Threads:")))
                sample.threads = line.mid(8).trimmed().toInt();
    sample.openFiles = QDir(QStringLiteral("/proc/self/fd"))
                           .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                           .size();
    return sample;
}

// Some planned faults give way to user stops: of a kind the plan holds more than once, so every
// kind still comes, and of boxes not picked before.
QList<std::pair<int, qint64>> takeUserStops(QList<WorldFault> &faults,
                                            const QList<SoakWorld::Instance> &instances, int count)
{
    QList<std::pair<int, qint64>> stops;
    QMap<WorldFault::Kind, int> kinds;
    for (const WorldFault &fault : qAsConst(faults))
        ++kinds[fault.kind];
    QSet<QString> stoppedBoxes;
    for (int i = faults.size() - 1; i >= 0 && stops.size() < count; --i) {
        const WorldFault &fault = faults.at(i);
        if (!WorldFault::isPerInstance(fault.kind) || kinds.value(fault.kind) < 2 ||
            stoppedBoxes.contains(fault.instance))
            continue;
        for (int box = 0; box < instances.size(); ++box) {
            if (instances.at(box).key() == fault.instance) {
                stops.prepend({box, fault.atMs});
                break;
            }
        }
        stoppedBoxes.insert(fault.instance);
        --kinds[fault.kind];
        faults.removeAt(i);
    }
    return stops;
}

// What the box's log files hold, file after file.
QString boxLogText(const QString &logFolder, int box)
{
    QString text;
    // Brackets are a character class in a name filter: the box number is compared whole.
    const QString suffix = QStringLiteral(" [%1].log").arg(box + 1);
    for (const QString &name :
         QDir(logFolder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        if (!name.endsWith(suffix))
            continue;
        QFile file(logFolder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromLocal8Bit(file.readAll());
    }
    return text;
}

// The cycle numbers a box log holds, in order.
QList<int> loggedCycles(const QString &logText)
{
    QList<int> numbers;
    static const QRegularExpression cycle(QStringLiteral(" soak cycle (\\d+)$"));
    for (const QString &line : logText.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = cycle.match(line);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    return numbers;
}

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 0) + QStringLiteral(" s");
}

// About what the world holds on the heap that grows or comes and goes as the run goes: its logs,
// which grow with every fault and tool start, and the screens of the emulator windows that are up
// (an instance that is down has none).
qint64 worldBytes(const SimulatedWorld &world)
{
    const auto text = [](const QString &s) {
        return qint64(sizeof(QString)) + s.capacity() * 2;
    };
    qint64 bytes = 0;
    for (const SimulatedWorld::FaultRecord &fault : world.faultLog())
        bytes += qint64(sizeof(fault)) + text(fault.instance) + text(fault.detail);
    for (const SimulatedWorld::ToolStart &start : world.toolStarts()) {
        bytes += qint64(sizeof(start)) + text(start.program);
        for (const QString &argument : start.arguments)
            bytes += text(argument);
    }
    for (const SimulatedWorld::InstanceInfo &instance : world.instances()) {
        for (const int handle : {instance.topWindow, instance.renderWindow}) {
            const Desktop::WindowPtr window = instance.booted ? Desktop::instance().window(handle) : nullptr;
            if (window)
                bytes += qint64(window->clientSize().width()) * window->clientSize().height() * 4;
        }
    }
    return bytes;
}

// How much a figure of the samples grew from the first to the last: as the two samples have it,
// and as the straight line through all of them does, which one capture more or less in flight
// does not tip.
template <typename Figure> QString growth(const QList<const SoakReport::Sample *> &samples, Figure figure)
{
    const double n = samples.size();
    double meanX = 0;
    double meanY = 0;
    for (const SoakReport::Sample *sample : samples) {
        meanX += double(sample->atMs) / n;
        meanY += double(figure(*sample)) / n;
    }
    double covariance = 0;
    double variance = 0;
    for (const SoakReport::Sample *sample : samples) {
        covariance += (double(sample->atMs) - meanX) * (double(figure(*sample)) - meanY);
        variance += (double(sample->atMs) - meanX) * (double(sample->atMs) - meanX);
    }
    const double slope = variance > 0 ? covariance / variance : 0;
    const auto line = [&](const SoakReport::Sample *sample) {
        return meanY + slope * (double(sample->atMs) - meanX);
    };
    const qint64 first = figure(*samples.first());
    const qint64 last = figure(*samples.last());
    const auto percent = [](double from, double to) {
        return from > 0 ? QString::asprintf("%+.1f %%", (to - from) * 100.0 / from) : QStringLiteral("-");
    };
    return QStringLiteral("%1 -> %2 KB (%3, trend %4)")
        .arg(first)
        .arg(last)
        .arg(percent(double(first), double(last)), percent(line(samples.first()), line(samples.last())));
}

// From when on a cycle begun shows that its box got over a fault of that kind (its name; empty
// for a Start) at atMs, on the record's clock; -1: never. Most faults act as they come. A hung info
// panel acts when the box next opens it, in the account check before a cycle or the sina switch
// after one, until the game starts again: come within a cycle's work, the switch after that cycle
// met it; come between two cycles' work, the box may have passed the panel on its way to the next
// cycle, so only the switch after the next whole cycle surely did. A device that holds its next adb
// command acts when the box sends one, at once or at a later switch: its cost is behind the box
// once that command ended (the soak's faults hold one each; none held, it acted on nothing).
qint64 costBehindMs(const SoakRecord &record, int box, const QString &kind, qint64 atMs)
{
    if (kind == WorldFault::kindName(WorldFault::Kind::PanelHangs)) {
        const QList<SoakRecord::Cycle> cycles = record.cycles(box);
        const SoakRecord::Cycle *working = nullptr;
        for (const SoakRecord::Cycle &cycle : cycles)
            if (cycle.msecs <= atMs)
                working = &cycle;
        if (working && working->running && working->whole &&
            atMs < working->msecs + SoakMode::kWorkSeconds * kSecondMs)
            return atMs;
        SoakRecord::Cycle next;
        return record.firstCycleAfter(box, atMs, &next, true) ? next.msecs : -1;
    }
    if (kind == WorldFault::kindName(WorldFault::Kind::AdbHangs)) {
        for (const auto &held : record.heldCommands(box))
            if (held.first >= atMs)
                return held.second;
    }
    return atMs;
}
} // namespace

qint64 SoakRun::recoveryLimitMs(const QString &kind)
{
    // The steps of the box loop's ladders, as their settings and the soak's world make them.
    // A game restart: the stop, HOME and the start by adb, the wait to enter the game
    // ("ConfigWaitEnterGameTime", 30 s) and the loading.
    const qint64 gameRestart = 60 * kSecondMs;
    // Noticing that the game does not show what it should: 31 unknown ticks, or a cycle's 30 tries
    // for the account panel, then a game restart that may come to nothing.
    const qint64 notice = 31 * kSecondMs + gameRestart;
    // An emulator start: the launch tool's own wait (30 s), a boot (at most 30 s in the soak's
    // world), then a game restart.
    const qint64 emulatorStart = 60 * kSecondMs + gameRestart;
    // A start that never comes up: the launch tool's wait and "SettingMaxWaitStartEmulatorTime".
    const qint64 failedStart = 30 * kSecondMs + 120 * kSecondMs;
    // The adb keeper kills a hung call at its 11th check, two seconds apart.
    const qint64 keeperKill = 22 * kSecondMs;
    // Counted game restarts before the fourth asks for the emulator ("MAX_LAST_LIGHT_RESTART_GAME_TICK").
    const int lightRestarts = 3;
    // The game restart that brings the game back. Only an emulator start clears the count, so
    // restarts for earlier faults count too, and this one may be the fourth and start the emulator.
    const qint64 restart = qMax(gameRestart, emulatorStart);
    const qint64 login = kLoginMs;

    using Kind = WorldFault::Kind;
    if (kind == WorldFault::kindName(Kind::EmulatorKilled))
        return notice + emulatorStart + login;
    if (kind == WorldFault::kindName(Kind::BootHangs))
        return notice + failedStart + emulatorStart + login;
    if (kind == WorldFault::kindName(Kind::AdbHangs))
        return notice + keeperKill + restart + login;
    if (kind == WorldFault::kindName(Kind::DeviceOffline))
        return notice + lightRestarts * gameRestart + emulatorStart + login;
    if (kind == kUserStop)
        return notice + emulatorStart + login; // a linking pass may start the emulator
    if (WorldFault::kindOf(kind))
        return notice + restart + login;
    return 0;
}

SoakRun::Hold SoakRun::holdOf(const SoakRecord &record, int box, const QString &kind, qint64 atMs)
{
    const qint64 behindMs = costBehindMs(record, box, kind, atMs);
    SoakRecord::Cycle cycle;
    const bool over = behindMs >= 0 && record.firstCycleAfter(box, behindMs, &cycle, true);
    return Hold{atMs, over ? cycle.msecs : -1, kind.isEmpty()};
}

qint64 SoakRun::recoveryMs(const SoakRecord &record, int box, const QString &kind, qint64 atMs)
{
    const qint64 behindMs = costBehindMs(record, box, kind, atMs);
    SoakRecord::Cycle cycle;
    return behindMs >= 0 && record.firstCycleAfter(box, behindMs, &cycle) ? cycle.msecs - atMs : -1;
}

qint64 SoakRun::rotationMs(int accounts)
{
    return accounts * (SoakMode::kWorkSeconds * kSecondMs + kLoginMs);
}

const qint64 SoakRun::kHoldMarginMs = 2 * (SoakMode::kWorkSeconds * kSecondMs + kLoginMs);

QList<SoakReport::TurnWait> SoakRun::turnWaits(const BoxTurns &box, int accounts, qint64 toMs)
{
    QList<SoakReport::TurnWait> waits;
    if (box.firstStartMs < 0)
        return waits;
    const auto playBetween = [&](qint64 from, qint64 to) {
        qint64 play = to - from;
        for (const auto &span : box.stopped)
            play -= qMax<qint64>(0, qMin(to, span.second) - qMax(from, span.first));
        return play;
    };
    for (int account = 0; account < accounts; ++account) {
        QList<qint64> ends{box.firstStartMs};
        for (const SoakRecord::Cycle &turn : box.turns)
            if (turn.account == account && turn.running && turn.msecs >= box.firstStartMs)
                ends << turn.msecs;
        ends << toMs;
        for (int i = 1; i < ends.size(); ++i) {
            SoakReport::TurnWait wait;
            wait.account = account;
            wait.fromMs = ends.at(i - 1);
            wait.toMs = ends.at(i);
            wait.playMs = playBetween(wait.fromMs, wait.toMs);
            // The spans the box was held back within the wait: a hold reaches into it from before
            // when a turn that began just as a fault came began the wait, and past it when the
            // turn that ends it was cut short, so only its play within the wait counts.
            QList<std::pair<qint64, qint64>> held;
            for (const Hold &hold : box.holds) {
                const qint64 overMs = hold.overMs < 0 ? toMs : hold.overMs;
                if (hold.atMs < wait.toMs && overMs > wait.fromMs) {
                    held << std::make_pair(qMax(hold.atMs, wait.fromMs), qMin(overMs, wait.toMs));
                    ++wait.holds;
                    wait.starts += hold.start ? 1 : 0;
                }
            }
            // Holds that overlap cost the box their time once.
            std::sort(held.begin(), held.end());
            qint64 heldTo = wait.fromMs;
            for (const auto &span : qAsConst(held)) {
                if (span.second > heldTo)
                    wait.heldMs += playBetween(qMax(span.first, heldTo), span.second);
                heldTo = qMax(heldTo, span.second);
            }
            wait.limitMs = rotationMs(accounts) + (wait.holds > 0 ? wait.heldMs + kHoldMarginMs : 0);
            waits << wait;
        }
    }
    return waits;
}

void SoakRun::judgeTurns(const QList<BoxTurns> &boxes, const SoakOptions &options, SoakReport *report)
{
    const int accountsPerBox = options.accountsPerBox;
    report->rotationMs = rotationMs(accountsPerBox);
    for (int box = 0; box < boxes.size(); ++box) {
        SoakReport::Box &figures = report->boxFigures[box];
        figures.turns = QVector<int>(accountsPerBox, 0).toList();
        for (const SoakRecord::Cycle &turn : boxes.at(box).turns)
            if (turn.running && turn.account >= 0 && turn.account < accountsPerBox)
                ++figures.turns[turn.account];
        for (const SoakReport::TurnWait &wait :
             turnWaits(boxes.at(box), accountsPerBox, options.durationMs)) {
            if (figures.longestTurnWait.account < 0 || wait.playMs > figures.longestTurnWait.playMs)
                figures.longestTurnWait = wait;
            if (wait.holds == 0)
                report->nothingWithin.add(wait.playMs);
            else
                (wait.starts > 0 ? report->startWithin : report->faultsOnlyWithin)
                    .add(wait.playMs - report->rotationMs - wait.heldMs);
            if (wait.playMs > wait.limitMs)
                report->turnFaults << QStringLiteral("%1: %2 had no turn from %3 to %4, %5 of play, limit %6")
                                          .arg(figures.instance, SoakWorld::accountName(box, wait.account),
                                               seconds(wait.fromMs), seconds(wait.toMs), seconds(wait.playMs),
                                               seconds(wait.limitMs));
        }
    }
}

QList<int> SoakRun::refusedAccounts(int box, const QList<GameAcct *> &accts)
{
    QList<int> refused;
    for (int i = 0; i < accts.size(); ++i) {
        const GameAcct *acct = accts.at(i);
        const bool right = acct->name() == SoakWorld::accountName(box, i) &&
                           acct->password() == SoakWorld::accountPassword(box, i);
        if (right && (!acct->isValid() || acct->state() == GameAcct::Invalid))
            refused << i;
    }
    return refused;
}

const SoakReport::Sample *SoakReport::sampleAt(qint64 msecs) const
{
    for (const Sample &sample : samples)
        if (sample.atMs >= msecs)
            return &sample;
    return samples.isEmpty() ? nullptr : &samples.last();
}

QString SoakReport::text() const
{
    QString out;
    out +=
        QStringLiteral("soak: %1 boxes, %2 of play, %3 s real time, %4 CPU seconds (%5 per hour of play)\n")
            .arg(boxes)
            .arg(QStringLiteral("%1 min").arg(durationMs / kMinuteMs))
            .arg(realSeconds, 0, 'f', 1)
            .arg(cpuSeconds, 0, 'f', 1)
            .arg(durationMs > 0 ? cpuSeconds * 3600000.0 / double(durationMs) : 0.0, 0, 'f', 1);
    out += QStringLiteral("recoveries (kind: count, recovered, mean, slowest):\n");
    QMap<QString, QList<const Recovery *>> byKind;
    for (const Recovery &recovery : recoveries)
        byKind[recovery.kind] << &recovery;
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        int recovered = 0;
        qint64 total = 0;
        const Recovery *slowest = nullptr;
        for (const Recovery *r : it.value()) {
            if (r->recovered()) {
                ++recovered;
                total += r->recoveryMs;
            }
            if (!slowest || r->recoveryMs < 0 ||
                (slowest->recoveryMs >= 0 && r->recoveryMs > slowest->recoveryMs))
                slowest = r;
        }
        out += QStringLiteral("  %1: %2, %3 recovered, mean %4, slowest %5 (%6 at %7, limit %8)\n")
                   .arg(it.key(), -14)
                   .arg(it.value().size())
                   .arg(recovered)
                   .arg(recovered > 0 ? seconds(total / recovered) : QStringLiteral("-"))
                   .arg(slowest->recoveryMs < 0 ? QStringLiteral("never") : seconds(slowest->recoveryMs))
                   .arg(slowest->instance.isEmpty()
                            ? QStringLiteral("every box, ") + slowest->detail.section(QStringLiteral("; "), 1)
                            : slowest->instance)
                   .arg(seconds(slowest->atMs))
                   .arg(seconds(slowest->limitMs));
    }
    for (const Recovery &recovery : recoveries)
        if (!recovery.recovered())
            out += QStringLiteral("  not within the limit: %1 on %2 at %3 (%4): %5\n")
                       .arg(recovery.kind,
                            recovery.instance.isEmpty() ? QStringLiteral("every box") : recovery.instance,
                            seconds(recovery.atMs), recovery.detail,
                            recovery.recoveryMs < 0 ? QStringLiteral("never played again")
                                                    : seconds(recovery.recoveryMs));
    out += QStringLiteral("held adb commands: %1, %2 ended by the keeper's kill, the longest %3\n")
               .arg(heldCommands)
               .arg(heldCommandsKilled)
               .arg(seconds(longestHoldMs));
    out += QStringLiteral("boxes (ticks with a scene, cycles, account switches, accounts that played, turns "
                          "per account; the longest play an account had no turn, and its limit: the "
                          "rotation of %1, and with faults or Starts within it the play they held the box "
                          "back and %2):\n")
               .arg(seconds(rotationMs), seconds(SoakRun::kHoldMarginMs));
    for (int i = 0; i < boxFigures.size(); ++i) {
        const Box &box = boxFigures.at(i);
        QStringList turnsPerAccount;
        for (const int turns : box.turns)
            turnsPerAccount << QString::number(turns);
        const TurnWait &wait = box.longestTurnWait;
        out += QStringLiteral("  %1: %2 ticks, %3 cycles, %4 switches, %5 accounts, turns %6; ")
                   .arg(box.instance, -20)
                   .arg(box.ticks)
                   .arg(box.cycles)
                   .arg(box.switches)
                   .arg(box.accounts)
                   .arg(turnsPerAccount.join(QLatin1Char('/')));
        out += wait.account < 0 ? QStringLiteral("never started\n")
                                : QStringLiteral("longest wait %1 of %2 from %3 to %4, limit %5 (faults or "
                                                 "Starts within it: %6, holding the box %7)\n")
                                      .arg(seconds(wait.playMs), SoakWorld::accountName(i, wait.account),
                                           seconds(wait.fromMs), seconds(wait.toMs), seconds(wait.limitMs))
                                      .arg(wait.holds)
                                      .arg(seconds(wait.heldMs));
    }
    const auto most = [](const WaitFigures &figures) {
        return figures.waits > 0 ? seconds(figures.mostMs) : QStringLiteral("-");
    };
    out += QStringLiteral(
               "waits for a turn: %1 with nothing within, the longest %2; %3 with faults only within, "
               "at most %4 beyond the rotation and what held the box; %5 with a Start within, at "
               "most %6 beyond\n")
               .arg(nothingWithin.waits)
               .arg(most(nothingWithin))
               .arg(faultsOnlyWithin.waits)
               .arg(most(faultsOnlyWithin))
               .arg(startWithin.waits)
               .arg(most(startWithin));
    for (const QString &line : refusals)
        out += QStringLiteral("right account refused: ") + line + QLatin1Char('\n');
    for (const QString &line : turnFaults)
        out += QStringLiteral("no turn within the limit: ") + line + QLatin1Char('\n');
    out += QStringLiteral(
        "process (minute of play: resident KB, heap in use KB of which the soak's own records and the "
        "picture search's kept spectra, threads, open files, CPU s):\n");
    for (const Sample &sample : samples)
        out += QStringLiteral("  %1: %2 KB, %3 KB (soak %4 KB, spectra %5 KB), %6 threads, %7 files, %8 s\n")
                   .arg(sample.atMs / kMinuteMs, 4)
                   .arg(sample.residentKb)
                   .arg(sample.heapInUseKb)
                   .arg(sample.harnessKb)
                   .arg(sample.spectraKb)
                   .arg(sample.threads)
                   .arg(sample.openFiles)
                   .arg(sample.cpuSeconds, 0, 'f', 1);
    // Growth once every box plays: over the last three hours of a long run.
    QList<const Sample *> settled;
    for (const Sample &sample : samples)
        if (sample.atMs >= qMax(allPlayingMs, durationMs - 180 * kMinuteMs))
            settled << &sample;
    if (settled.size() >= 2)
        out += QStringLiteral("memory from minute %1 to %2: resident %3, heap in use %4, the boxes' heap "
                              "(less the soak's own) %5, the kept spectra %6 -> %7 KB\n")
                   .arg(settled.first()->atMs / kMinuteMs)
                   .arg(settled.last()->atMs / kMinuteMs)
                   .arg(growth(settled, std::mem_fn(&Sample::residentKb)),
                        growth(settled, std::mem_fn(&Sample::heapInUseKb)),
                        growth(settled, std::mem_fn(&Sample::boxesHeapKb)))
                   .arg(settled.first()->spectraKb)
                   .arg(settled.last()->spectraKb);
    for (const QString &line : settingFaults)
        out += QStringLiteral("setting not kept: ") + line + QLatin1Char('\n');
    for (const QString &line : logFaults)
        out += QStringLiteral("log incomplete: ") + line + QLatin1Char('\n');
    for (const QString &line : keyLines)
        out += QStringLiteral("log line is a bare key: ") + line + QLatin1Char('\n');
    return out;
}

SoakReport SoakRun::run(const SoakOptions &options)
{
    QElapsedTimer realTime;
    realTime.start();
    const double cpuAtStart = cpuSeconds();
    SoakReport report;
    report.boxes = options.boxes;
    report.durationMs = options.durationMs;
    const auto progress = [&](const QString &line) {
        if (options.progress)
            options.progress(line);
    };

    // The boxes log through the catalogue of the interface language, as in the program.
    QTranslator catalogue;
    if (!catalogue.load(QStringLiteral(":/cfg/corvid_%1.qm").arg(options.locale))) {
        report.keyLines << QStringLiteral("no catalogue for the language ") + options.locale;
        return report;
    }

    TempDataRoot root;
    QDir().mkpath(root.path(QStringLiteral("home")));
    ScopedEnv home("HOME", root.path(QStringLiteral("home")).toUtf8());
    ScopedEnv adbPort("ANDROID_ADB_SERVER_PORT", QByteArray::number(LocalPorts::freePort()));
    // The adb server would otherwise log into the machine's temporary folder.
    ScopedEnv adbLog("ANDROID_ADB_LOG_PATH", root.path(QStringLiteral("adb.log")).toUtf8());

    VirtualClock clock;
    clock.setLockstep(true);
    ScopedClock installed(clock);
    clock.threadStarted(); // the driver is the main window's thread: time passes while it sleeps
    clock.setSafetyStop(kSafetyStopPerBoxHourMs * (options.boxes + 4) *
                        (options.durationMs / (3600 * kSecondMs) + 1));

    // The remote data the start-up thread hands over: game clients and scene texts.
    const QJsonObject remote = RemoteDataSource::builtInDefault().value(QLatin1String("data")).toObject();
    Engine::setGameClients(parseGameClients(remote.value(QLatin1String("GameClients")).toString()));
    RemoteSceneTexts::clear();
    for (int kind = 0; kind < RemoteSceneTexts::kKinds; ++kind) {
        const auto k = static_cast<RemoteSceneTexts::Kind>(kind);
        RemoteSceneTexts::setText(k, remote.value(RemoteSceneTexts::keyOf(k)).toString());
    }
    copyResourceFiles(QStringLiteral(":/res/asset"), Configuration::instance().assetDir());

    // The plan: faults of every kind, some of them turned into a user's Stop and Start of a box.
    const QList<SoakWorld::Instance> instances =
        SoakWorld::instances(options.boxes, options.ewanEvery, options.mixedEvery);
    FaultSchedule::Options plan;
    plan.seed = options.seed;
    plan.fromMs = options.faultsFromMs;
    plan.toMs = options.faultsToMs;
    plan.gapMs = options.faultGapMs;
    for (const SoakWorld::Instance &instance : instances)
        plan.instances << instance.key();
    // Scene lines that change nothing the boxes meet: a remote scene for a screen the game never
    // shows, and empty child lists.
    plan.sceneTexts = {
        {{QStringLiteral("RemoteScenes"),
          remote.value(QLatin1String("RemoteScenes")).toString() +
              QStringLiteral("\nsoak/90/true/GetColorNum(1,1,20,20,123456-000000,1.0,399)/key:esc:0")},
         {QStringLiteral("RemoteMainChildScenes"), QString()}},
        {{QStringLiteral("RemoteScenes"), remote.value(QLatin1String("RemoteScenes")).toString()},
         {QStringLiteral("RemoteWorldMapChildScenes"), QString()}}};
    QList<WorldFault> faults = FaultSchedule::plan(plan);
    QList<std::pair<int, qint64>> userStops = takeUserStops(faults, instances, options.userStops);

    SimulatedWorld &world = SimulatedWorld::instance();
    if (!world.load(SoakWorld::world(instances, options.accountsPerBox, faults))) {
        report.logFaults << QStringLiteral("the world did not load: ") + world.lastError();
        return report;
    }
    SoakWorld::writeBoxSettings(instances, options.accountsPerBox);
    const qint64 start = clock.msecsSinceEpoch();

    SoakRecord record(options.boxes);
    QCoreApplication::installTranslator(&catalogue);
    ScopedWorkModeMaker normal(WorkModeFactory::Normal, SoakMode::maker(&record));
    ScopedWorkModeMaker harvest(WorkModeFactory::Harvest, SoakMode::maker(&record));
    Workstation *station = Workstation::instance();
    station->init();
    station->initBoxes();
    for (GameBox *box : station->boxes())
        box->addTask(new SoakTickTask(box, box->content(), &record));
    // A refresh of the remote data comes through the start-up worker, as the program's does.
    world.setSceneTextReceiver([](const QString &key, const QString &text) {
        GameParams::instance()->setRemoteUpdate(
            QJsonObject{{QStringLiteral("data"), QJsonObject{{key, text}}}}, key);
        GameParams::instance()->parseRemoteUpdateData();
    });

    // The user starts every box, one Start after the other as each linking pass ends; some boxes
    // are stopped later and started again.
    QList<int> startQueue;
    for (int box = 0; box < options.boxes; ++box)
        startQueue << box;
    QList<std::pair<int, qint64>> restarts; // box, when its Start is pressed again
    QVector<qint64> firstStartMs(options.boxes, -1);
    QVector<QSet<int>> refusedNow(options.boxes);
    const auto sample = [&](qint64 atMs) {
        SoakReport::Sample taken = sampleProcess(atMs);
        taken.cpuSeconds -= cpuAtStart;
        taken.harnessKb = (record.heapBytes() + worldBytes(world)) / 1024;
        taken.spectraKb = qint64(VeskFrequencyCache::shared().figures().bytes / 1024);
        return taken;
    };
    qint64 nextSample = 0;
    qint64 nextProgress = 0;
    for (qint64 now = 0; now < options.durationMs; now = clock.msecsSinceEpoch() - start) {
        QCoreApplication::processEvents();
        if (now >= nextSample) {
            report.samples << sample(now);
            nextSample += options.sampleEveryMs;
        }
        if (now >= nextProgress) {
            const SoakReport::Sample &last = report.samples.last();
            progress(
                QStringLiteral("%1 min of play, %2 s real time; heap in use %3 KB, soak %4 KB, spectra %5 KB")
                    .arg(now / kMinuteMs)
                    .arg(realTime.elapsed() / 1000)
                    .arg(last.heapInUseKb)
                    .arg(last.harnessKb)
                    .arg(last.spectraKb));
            nextProgress += 10 * kMinuteMs;
        }
        while (!userStops.isEmpty() && userStops.first().second <= now) {
            const int box = userStops.takeFirst().first;
            station->boxAt(box)->requestStop(); // the Stop button on the shown box
            record.userStopped(box, now);
            restarts << std::make_pair(box, now + options.userStopMs);
        }
        for (int i = 0; i < restarts.size(); ++i) {
            if (restarts.at(i).second <= now &&
                station->boxAt(restarts.at(i).first)->content()->isStopped()) {
                startQueue << restarts.at(i).first;
                restarts.removeAt(i--);
            }
        }
        // Right accounts a box set invalid, from the accounts' state rather than the log line, so
        // in either language; a Start makes them valid again.
        for (int box = 0; box < options.boxes; ++box) {
            const QList<GameAcct *> accts = station->boxAt(box)->content()->properties()->gameAccts();
            const QList<int> refused = refusedAccounts(box, accts);
            for (const int i : refused)
                if (!refusedNow[box].contains(i))
                    report.refusals << QStringLiteral("%1: %2 at %3")
                                           .arg(instances.at(box).key(), accts.at(i)->name(), seconds(now));
            refusedNow[box] = QSet<int>(refused.cbegin(), refused.cend());
        }
        if (!startQueue.isEmpty() && !station->workerThread()->isRunning()) {
            const int box = startQueue.takeFirst();
            // Showing a box fills the window's account list editor, which applies the list to the
            // box's account slots.
            station->setCurrentBox(box);
            station->boxAt(box)->content()->properties()->updateGameAccts();
            record.userStarted(box, now);
            if (firstStartMs.at(box) < 0)
                firstStartMs[box] = now;
            station->start();
        }
        clock.sleepMs(kSecondMs);
    }
    report.samples << sample(clock.msecsSinceEpoch() - start);
    const QList<SimulatedWorld::FaultRecord> injected = world.faultLog();
    const auto boxOf = [&](const QString &key) {
        for (int box = 0; box < instances.size(); ++box)
            if (instances.at(box).key() == key)
                return box;
        return -1;
    };
    for (const SimulatedWorld::InstanceInfo &instance : world.instances()) {
        const int box = boxOf(instance.type + QLatin1Char('/') + instance.id);
        for (const SimulatedDevice::HeldCall &call : instance.device->heldCalls()) {
            ++report.heldCommands;
            report.heldCommandsKilled += call.killed ? 1 : 0;
            report.longestHoldMs = qMax(report.longestHoldMs, call.endMs - call.startMs);
            if (box >= 0)
                record.commandHeld(box, call.startMs, call.endMs);
        }
    }
    world.setSceneTextReceiver({});
    {
        Clock::JoinScope joining;
        delete station; // stops the boxes; the flusher's last pass writes what they queued
    }
    QCoreApplication::removeTranslator(&catalogue);
    runAdb(QStringLiteral("kill-server")); // the run's own server
    setAdbExePath(QString());

    // Recoveries: from each fault (or each Start after a user's Stop) to the first cycle begun once
    // its cost was behind the box.
    const auto recoveryAfter = [&](int box, const QString &kind, qint64 atMs) {
        return recoveryMs(record, box, kind, start + atMs);
    };
    // A box is busy from a fault of its own (or a user's Stop) until it plays again; a fault of
    // every box is measured on the boxes that had nothing of their own to get over from the time
    // it came until its limit.
    QVector<QList<std::pair<qint64, qint64>>> busy(options.boxes);
    const auto noteBusy = [&](int box, const SoakReport::Recovery &recovery, qint64 fromMs) {
        busy[box] << std::make_pair(fromMs, recovery.recoveryMs < 0 ? options.durationMs
                                                                    : recovery.atMs + recovery.recoveryMs);
    };
    const auto isBusy = [&](int box, qint64 fromMs, qint64 toMs) {
        for (const auto &span : busy.at(box))
            if (span.first <= toMs && fromMs <= span.second)
                return true;
        return false;
    };
    QSet<QString> kinds;
    QList<SoakReport::Recovery> everyBox;
    for (const SimulatedWorld::FaultRecord &fault : injected) {
        SoakReport::Recovery recovery;
        recovery.kind = WorldFault::kindName(fault.kind);
        recovery.instance = fault.instance;
        recovery.detail = fault.detail;
        recovery.atMs = fault.msecs - start;
        recovery.limitMs = recoveryLimitMs(recovery.kind);
        kinds.insert(recovery.kind);
        if (fault.instance.isEmpty()) {
            everyBox << recovery;
            continue;
        }
        const int box = boxOf(fault.instance);
        recovery.recoveryMs = recoveryAfter(box, recovery.kind, recovery.atMs);
        noteBusy(box, recovery, recovery.atMs);
        report.recoveries << recovery;
    }
    for (const SoakRecord::UserStop &stop : record.userStops()) {
        SoakReport::Recovery recovery;
        recovery.kind = kUserStop;
        recovery.instance = instances.at(stop.box).key();
        recovery.detail = QStringLiteral("stopped at %1").arg(seconds(stop.stopMs));
        recovery.atMs = stop.startMs;
        recovery.limitMs = recoveryLimitMs(kUserStop);
        recovery.recoveryMs = stop.startMs > 0 ? recoveryAfter(stop.box, QString(), stop.startMs) : -1;
        noteBusy(stop.box, recovery, stop.stopMs);
        report.recoveries << recovery;
    }
    for (SoakReport::Recovery recovery : qAsConst(everyBox)) {
        // The slowest playing box says how long it took.
        recovery.recoveryMs = 0;
        int playing = 0;
        QString slowest;
        for (int box = 0; box < options.boxes && recovery.recoveryMs >= 0; ++box) {
            if (isBusy(box, recovery.atMs, recovery.atMs + recovery.limitMs))
                continue;
            ++playing;
            const qint64 ms = recoveryAfter(box, recovery.kind, recovery.atMs);
            if (ms < 0 || ms > recovery.recoveryMs)
                slowest = instances.at(box).key();
            recovery.recoveryMs = ms < 0 ? -1 : qMax(recovery.recoveryMs, ms);
        }
        if (playing == 0)
            recovery.recoveryMs = -1; // not seen on any box: no proof of a recovery
        recovery.detail += QStringLiteral("; %1 boxes playing, the slowest %2").arg(playing).arg(slowest);
        report.recoveries << recovery;
    }
    report.kindsSeen = kinds.values();
    std::sort(report.kindsSeen.begin(), report.kindsSeen.end());

    QList<BoxTurns> turnHistory = QVector<BoxTurns>(options.boxes).toList();
    for (int box = 0; box < options.boxes; ++box) {
        SoakReport::Box figures;
        figures.instance = instances.at(box).key();
        figures.ticks = record.ticks(box);
        const QList<SoakRecord::Cycle> cycles = record.cycles(box);
        figures.cycles = cycles.size();
        const qint64 played = cycles.isEmpty() ? firstStartMs.at(box) : cycles.first().msecs - start;
        report.allPlayingMs = qMax(report.allPlayingMs, played < 0 ? options.durationMs : played);
        QSet<int> accounts;
        for (int i = 0; i < cycles.size(); ++i) {
            accounts.insert(cycles.at(i).account);
            figures.switches += i > 0 && cycles.at(i).account != cycles.at(i - 1).account ? 1 : 0;
        }
        figures.accounts = accounts.size();
        figures.lines = record.lines(box);
        BoxTurns &history = turnHistory[box];
        history.firstStartMs = firstStartMs.at(box);
        history.turns = cycles;
        for (SoakRecord::Cycle &turn : history.turns)
            turn.msecs -= start;
        // A fault of every box is measured on this box.
        const auto holdFrom = [&](const QString &kind, qint64 atMs) {
            Hold hold = holdOf(record, box, kind, start + atMs);
            hold.atMs = atMs;
            hold.overMs = hold.overMs < 0 ? -1 : hold.overMs - start;
            return hold;
        };
        if (history.firstStartMs >= 0)
            history.holds << holdFrom(QString(), history.firstStartMs);
        for (const SimulatedWorld::FaultRecord &fault : injected)
            if (fault.instance.isEmpty() || fault.instance == figures.instance)
                history.holds << holdFrom(WorldFault::kindName(fault.kind), fault.msecs - start);
        // A Start after the user's Stop holds the box back as its first Start does; a box not
        // started again stands stopped to the end, which is no play.
        for (const SoakRecord::UserStop &stop : record.userStops())
            if (stop.box == box && stop.startMs > 0)
                history.holds << holdFrom(QString(), stop.startMs);
        for (const SoakRecord::UserStop &stop : record.userStops())
            if (stop.box == box)
                history.stopped << std::make_pair(stop.stopMs,
                                                  stop.startMs > 0 ? stop.startMs : options.durationMs);
        report.boxFigures << figures;

        // The log holds every cycle line from the first to the last, in order, and no line that
        // shows a key for its text.
        const QString logText = boxLogText(root.programDir() + QStringLiteral("/Corvid/logs"), box);
        for (const QString &line : BareKeys::linesOf(logText))
            report.keyLines << figures.instance + QStringLiteral(": ") + line;
        const QList<int> logged = loggedCycles(logText);
        QList<int> expected;
        for (int n = 1; n <= figures.lines; ++n)
            expected << n;
        if (logged != expected)
            report.logFaults << QStringLiteral("%1: %2 of %3 cycle lines, first missing %4")
                                    .arg(figures.instance)
                                    .arg(logged.size())
                                    .arg(expected.size())
                                    .arg([&] {
                                        for (int n = 1; n <= expected.size(); ++n)
                                            if (logged.value(n - 1) != n)
                                                return n;
                                        return expected.size() + 1;
                                    }());
    }

    judgeTurns(turnHistory, options, &report);

    // The file holds the last value of every setting the boxes queued.
    QSettings ini(Configuration::instance().iniPath(), QSettings::IniFormat);
    const QMap<QString, QString> queued = record.settings();
    for (auto it = queued.cbegin(); it != queued.cend(); ++it) {
        const QString stored = ini.value(it.key()).toString();
        if (stored != it.value())
            report.settingFaults
                << QStringLiteral("%1: queued \"%2\", file \"%3\"").arg(it.key(), it.value(), stored);
    }

    if (!options.keepLogsIn.isEmpty()) {
        QDir().mkpath(options.keepLogsIn);
        const QString logs = root.programDir() + QStringLiteral("/Corvid/logs/");
        for (const QString &name : QDir(logs).entryList(QDir::Files))
            QFile::copy(logs + name, options.keepLogsIn + QLatin1Char('/') + name);
        QFile::copy(root.dataRoot() + QStringLiteral("Corvid/Simulated/faults.log"),
                    options.keepLogsIn + QStringLiteral("/faults.log"));
        QFile::copy(Configuration::instance().iniPath(), options.keepLogsIn + QStringLiteral("/cfg.ini"));
        QFile::copy(root.path(QStringLiteral("adb.log")), options.keepLogsIn + QStringLiteral("/adb.log"));
    }
    world.clear();
    Engine::setGameClients({});
    RemoteSceneTexts::clear();
    report.cpuSeconds = cpuSeconds() - cpuAtStart;
    report.realSeconds = double(realTime.elapsed()) / 1000.0;
    return report;
}
