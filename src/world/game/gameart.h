#pragma once

#include "platform/ocrdictionary.h"

#include <QChar>
#include <QImage>
#include <QString>
#include <memory>

// The pictures the simulated game draws with, from the program's resources: screen templates
// (":/ab/"), glyphs (":/font/") and text dictionaries (":/res/asset/"). Each is decoded once and
// shared; safe to call from any thread.
class GameArt
{
public:
    // Null when there is no such template.
    static QImage templateImage(const QString &name);
    // The glyph a character has in a glyph group ("." is the group's "dot"); null when none.
    static QImage glyphImage(const QString &group, QChar character);
    // Null when the dictionary cannot be read.
    static std::shared_ptr<const OcrDictionary> dictionary(const QString &file);
};
