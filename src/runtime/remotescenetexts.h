#pragma once

#include <QString>

// The three scene-definition texts of the remote data, process-wide: the start-up thread stores
// them, and every box reads them when it is built and when it re-parses its scenes. Thread-safe;
// a reader always gets a whole text.
class RemoteSceneTexts
{
public:
    enum Kind {
        Scenes = 0,              // "RemoteScenes": the box's own remote scenes
        MainChildScenes = 1,     // "RemoteMainChildScenes": the city screens
        WorldMapChildScenes = 2, // "RemoteWorldMapChildScenes": the world map
    };
    static constexpr int kKinds = 3;

    static QString text(Kind kind);
    static void setText(Kind kind, const QString &text);
    // The remote data key of a kind, without "data/".
    static QString keyOf(Kind kind);
    // Empties all three (a fresh start for tests).
    static void clear();
};
