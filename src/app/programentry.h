#pragma once

#include <functional>

class MainWindow;
class QApplication;
class QWidget;

// The start of the process: the queued record types, the application object, the one instance
// per data root, the simulated world, the interface translation and the main window, then the
// event loop until the window ends the program.
class ProgramEntry
{
public:
    // Where a test harness steps in; empty hooks do nothing.
    struct Hooks
    {
        // Right after the application object exists.
        std::function<void(QApplication &)> applicationCreated;
        // When the main window is shown, before the event loop runs.
        std::function<void(MainWindow &)> windowShown;
    };

    // The process's exit code: 1 when another instance runs on the data root, 2 when the world
    // file is refused, otherwise the event loop's (the window ends the program itself with 4 on
    // its other ways out).
    static int run(int argc, char **argv, const Hooks &hooks = Hooks());

    // The shown main window, for the crash report; null before it is shown and after it is gone.
    static QWidget *mainWindow();

    // The name of the single-instance lock.
    static const char *const kInstanceName;
};
