#pragma once

#include <QSize>
#include <QString>
#include <functional>

class Engine;

// What the engines of Nox and TianTian do the same way, written once. Both emulators run each
// instance as a VirtualBox machine whose machine file forwards the adb port, name the instance in
// the emulator process's command line, and draw Android into a Qt render window. Each line
// derives from Engine directly and calls these steps with what is its own: the translation
// context of its box texts, how it launches an instance and how it recognises a started one.
//
// The steps that act on a box need an engine that has its content.
namespace VBoxEngines {
// The render window's client size that every screen table of the program is made for.
constexpr int kRenderWidth = 517;
constexpr int kRenderHeight = 642;

// "<machines folder>\<id>\<id>.vbox"; empty when there is no id, so an engine made for detection
// reads no file.
QString machineFile(const QString &vboxDirectory, const QString &vboxId);
// The host port of the machine text's forwarding rule of that name; the default when the text
// has no such rule or the rule no host port.
QString forwardedPort(const QString &machineText, const QString &ruleName, const QString &defaultPort);
// The arguments of the command line that "wmic ... get commandline /value" printed, without the
// program: a folder name of the program's path ("Tian-new") is no argument. Empty when the output
// holds no command line.
QString commandLineArguments(const QString &wmicOutput);
// Writes the instance's machine keys into the box's game group, beside the keys every engine
// writes, so the box can make the engine again.
void storeMachineKeys(Engine &engine);
// The command line of a running process as wmic reports it.
QString wmicCommandLine(qint64 processId);
// The decimal number after the last "_" of the name (the whole name when it has none); 0 when
// that is no number.
int numberAfterLastUnderscore(const QString &name);
// The folder of the executable of the window's process, with "/" separators and a trailing "/".
QString processDirectory(int hwnd);

// Whether the render window has the size the program works with. When it has another, the box
// stops and its log tells the user which size to set; a render window that is not there (yet) is
// only not ready.
bool checkResolution(Engine &engine, int renderWindow, const char *context);
// Restores the render window and checks that its size is right, that the adb serial stands
// (connecting the device) and, when asked, that the device is online.
bool settingsRight(Engine &engine, int renderWindow, const char *context, bool requireOnline);
// The automatic settings repair: when checkSettings finds them wrong while the box stays active,
// restarts the emulator, checks again and, when they are right now, restarts the game. True when
// the settings were found right.
bool repairSettings(Engine &engine, const char *context, const std::function<bool()> &checkSettings);

// Waits up to "SettingMaxWaitStartEmulatorTime" seconds for the launched instance while the box is
// active, asking isStarted once a second from the twelfth second on and once more when the time
// has run out. True when the box is still active and the engine alive with its device online.
bool waitStarted(Engine &engine, const std::function<bool()> &isStarted);
// Launches the instance and waits for it (wait: true when it is up); while it does not come up
// and the box stays active, quits it and launches again. True when it came up.
bool startUntilUp(Engine &engine, const char *context, const std::function<void()> &launch,
                  const std::function<bool()> &wait);

// Binds the box's automation object to the render window (nothing to do when it is bound).
bool bindRenderWindow(Engine &engine, int renderWindow);
} // namespace VBoxEngines
