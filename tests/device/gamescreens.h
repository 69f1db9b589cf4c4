#pragma once

#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>
#include <utility>
#include <vector>

// Every screen the simulated game shows, drawn as a box captures it (517 x 642, blue, green, red),
// and frames of noise that no template matches: the pictures the search is checked on.
namespace GameScreens {
struct Screen
{
    QString name;
    cv::Mat frame;
    // Where templates are drawn on it: name and rectangle.
    std::vector<std::pair<QString, cv::Rect>> drawn;
};

// The desktop, every base screen, the city's screens at three views and every overlay on the
// base it shows over.
std::vector<Screen> gameScreens();
// Random pixels; palette noise (the game's unknown screen is mostly this); a grey with noise of
// a few levels (windows of hardly any spread, where single-precision arithmetic is at its
// weakest); each with templates of the resources pasted over it.
std::vector<Screen> noiseScreens();
// The names of the templates under ":/ab/".
QStringList templateNames();
} // namespace GameScreens
