#pragma once

#include <QString>

// The screen-automation plug-in "dm.dmsoft" as the program knows it apart from its calls: the
// folder its files were copied to, and the flags its window searches take. On Windows the plug-in
// is made creatable from that folder before the first object of it is created; on Linux the
// dispatch layer serves the same programmatic id and reads no files.
namespace AutomationPlugin {
// What FindWindowSuper and EnumWindowSuper compare a text with.
enum SearchFlag : int {
    ByTitle = 0, // the window title
    // The file name of the owning process's executable ("Nox.exe"). The emulators' render-window
    // look-ups pair a title with "Nox" or "TianTianPlayer" under this flag, while the same
    // windows' class is "Qt5QWindowIcon": only the process name can match both.
    ByProcessName = 1,
    ByClass = 2,     // the window class name
    ByProcessId = 3, // the owning process id, decimal
    // The owner window's handle, decimal: finds the pop-ups and dialogs that window owns (its
    // child windows are not among them). The Nox start check asks this of the emulator's top
    // window: a non-empty answer means the emulator still shows a pop-up of its own (a start-up
    // progress box or an error dialog), so the instance does not count as started yet.
    ByOwner = 4,
};

// How FindWindowSuper and EnumWindowSuper compare a text; letter case is ignored in both.
// Numbers (process ids and handles) always compare as equal numbers.
enum SearchType : int {
    Contains = 0,
    Equals = 1,
};

// The plug-in folder, where the start-up copied the plug-in's files; the main window sets it
// before any plug-in object is made. Thread-safe.
void setFolder(const QString &folder);
QString folder();
} // namespace AutomationPlugin
