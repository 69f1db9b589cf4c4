#pragma once

#include "core/gameclient.h"

#include <QString>

// Package and activity names come from remote data and become arguments of emulator tools and
// device commands: only Android's own name forms are used.
bool isValidPackageName(const QString &package);
// A package, "/", then the activity class, either relative to the package (".Main") or fully named.
bool isValidActivity(const QString &activity);

// What an emulator's run-app tool is given for a game client.
struct RunAppTarget
{
    QString package;
    QString activityClass; // the client's activity between its first and second "/"
};

// False, with the target untouched, when the client's package or activity is no valid name.
bool runAppTarget(const GameClient &client, RunAppTarget *target);
