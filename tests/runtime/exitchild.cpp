// A child process for the exit tests: the box runtime with boxes running on the lockstep clock,
// then one of the program's ways out. The parent reads what reached the disk.
//   stop-all     three running boxes; a setting and a line, then stopAll(-1) and the process's own
//                kill, as the main window's close does
//   mid-pass     the same, but the manager is destroyed while a linking pass waits for an
//                emulator, before the kill
//   bind-failed  a box whose binding fails, then the kill
#include "core/adbrunner.h"
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/vesk.h"
#include "platform/localencoding.h"
#include "platform/processtable.h"
#include "runtime/boxfixture.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workstation.h"

#include <QApplication>
#include <memory>
#include <vector>

namespace {
Workstation *makeStation(int boxes, RecordingWindow &window, std::vector<RecordingEngine *> &engines)
{
    Workstation *station = Workstation::instance();
    setAdbExePath(QStringLiteral("0|/bin/true"));
    station->setGameBoxCount(boxes);
    for (int i = 0; i < boxes; ++i)
        engines.push_back(giveRecordingEngine(station->boxAt(i), window.handle()));
    return station;
}

void startBoxes(Workstation *station, int count)
{
    for (int i = 0; i < count; ++i) {
        station->setCurrentBox(i);
        station->start();
        station->waitForPass();
    }
}

void lastChanges(Workstation *station)
{
    station->boxAt(1)->content()->properties()->setValue(QStringLiteral("AutoSign"), false, true);
    station->boxAt(2)->content()->logger()->logLevel0(QStringLiteral("last words"));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initLocal8Bit();
    const QString mode = app.arguments().value(1);
    VirtualClock clock;
    ScopedClock installed(clock);
    clock.setLockstep(true);
    clock.threadStarted();
    Vesk::loadTemplates();
    CountingModes modes;
    RecordingWindow window{mainScreen()};
    std::vector<RecordingEngine *> engines;

    if (mode == QLatin1String("stop-all")) {
        Workstation *station = makeStation(3, window, engines);
        startBoxes(station, 3);
        clock.sleepMs(3500);
        lastChanges(station);
        station->stopAll(-1);
    } else if (mode == QLatin1String("mid-pass")) {
        Workstation *station = makeStation(4, window, engines);
        startBoxes(station, 3);
        // Box 3's emulator is down and takes its time to start: the pass waits on the clock.
        RecordingEngine *slow = engines.at(3);
        slow->alive = false;
        slow->onAlive = [&clock] {
            clock.sleepMs(60000);
        };
        station->setCurrentBox(3);
        station->start();
        clock.sleepMs(3500);
        lastChanges(station);
        delete station;
    } else if (mode == QLatin1String("bind-failed")) {
        Workstation *station = makeStation(1, window, engines);
        engines.at(0)->failLocks = 1;
        startBoxes(station, 1);
        clock.sleepMs(1500);
    } else {
        return 2;
    }
    killProcess(ProcessTable::currentProcessId());
    return 3; // not reached: the kill ends the process with 4
}
