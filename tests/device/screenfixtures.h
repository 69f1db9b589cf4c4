#pragma once

#include "support/testpictures.h"

#include <QString>

// Pictures and checks that several device tests share.
namespace ScreenFixtures {
using TestPictures::bmpMismatch;
using TestPictures::fill;
using TestPictures::noiseFrame;
using TestPictures::solidFrame;
// The folder holding the program's dictionary assets.
QString assetFolder();
} // namespace ScreenFixtures
