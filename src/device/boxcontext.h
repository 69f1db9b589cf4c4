#pragma once

#include <QString>
#include <QVariant>

class Logger;
class Properties;
class Qdmsoft;
class Vesk;

// What an engine uses of the box it serves: the box's plug-in object and picture search, its
// settings view and log, its run state, and the few box actions an emulator line triggers (stop
// the box on a wrong emulator setting, abort the work cycle when adb gives up, remember the
// engine's keys, wait for the game after a restart). The box runtime implements it; engines see
// nothing else of the box.
class BoxContext
{
public:
    virtual ~BoxContext() = default;

    virtual Qdmsoft *dm() const = 0;
    virtual Vesk *vesk() const = 0;
    virtual Properties *properties() const = 0;
    virtual Logger *logger() const = 0;
    virtual int boxIndex() const = 0;

    // Starting or running.
    virtual bool isActive() const = 0;
    virtual bool isStopped() const = 0;
    // Stops the box; with log, writes "game_stopped" to its log.
    virtual void stop(bool log) = 0;
    virtual void setAborted(bool aborted) = 0;

    // Writes one key of the box's "GAME_%1" group at once.
    virtual void setGameSettingValue(const QString &key, const QVariant &value) = 0;
    // Waits, up to the box's setting, for the game to come up after a start.
    virtual void waitEnterGame() = 0;
};
