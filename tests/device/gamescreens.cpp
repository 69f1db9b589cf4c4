#include "gamescreens.h"

#include "device/vesk_bmp.h"
#include "platform/virtualclock.h"
#include "platform/windowinputevent.h"
#include "world/game/gamelayout.h"
#include "world/game/gamesetup.h"
#include "world/game/simulatedgame.h"

#include <QDir>

namespace {
const char kClient[] = "com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity";

struct Shown
{
    const char *base;
    QStringList overlays;
    int slidesRight = 0;
    int slidesDown = 0;
};

// A drag of the city view by one screen, as the box makes it.
void drag(SimulatedGame &game, QPoint from, QPoint by)
{
    using Button = WindowInputEvent::Button;
    game.input(WindowInputEvent::buttonDown(Button::Left, from));
    game.input(WindowInputEvent::mouseMove(from + by / 10));
    game.input(WindowInputEvent::mouseMove(from + by));
    game.input(WindowInputEvent::buttonUp(Button::Left, from + by));
}

cv::Mat captured(SimulatedGame &game)
{
    return veskQImageToMat(game.frame());
}

GameScreens::Screen pasted(const QString &name, cv::Mat frame, int seed)
{
    GameScreens::Screen screen{name, frame, {}};
    const QStringList names = GameScreens::templateNames();
    cv::RNG rng{uint64_t(seed)};
    for (int i = 0; i < 40; ++i) {
        const QString templ = names.at(rng.uniform(0, names.size()));
        const cv::Mat picture = veskFileToMat(QStringLiteral(":/ab/") + templ);
        const cv::Rect place(rng.uniform(0, frame.cols - picture.cols),
                             rng.uniform(0, frame.rows - picture.rows), picture.cols, picture.rows);
        picture.copyTo(frame(place));
        screen.drawn.emplace_back(templ, place);
    }
    return screen;
}

// The templates a screen's tables draw at fixed places.
void addDrawn(GameScreens::Screen &screen, const QStringList &ids)
{
    const GameLayout &layout = GameLayout::builtIn();
    for (const QString &id : ids) {
        const GameLayout::Screen *shown = layout.screen(id);
        if (!shown)
            continue;
        for (const GameLayout::Element &element : shown->elements) {
            if (element.kind != GameLayout::Kind::Template || element.bound(element.source) ||
                !element.each.isEmpty())
                continue;
            const cv::Mat picture = veskFileToMat(QStringLiteral(":/ab/") + element.source);
            screen.drawn.emplace_back(element.source,
                                      cv::Rect(element.at.x(), element.at.y(), picture.cols, picture.rows));
        }
    }
}
} // namespace

std::vector<GameScreens::Screen> GameScreens::gameScreens()
{
    VirtualClock clock;
    ScopedClock installed(clock);
    GameSetup setup = GameSetup::defaults();
    // Timed screens last while they are drawn.
    setup.loadingMs = setup.cloudMs = setup.mapLoadingMs = 3600 * 1000;
    SimulatedGame game(setup, GameLayout::builtIn());
    std::vector<Screen> screens;
    game.homePressed();
    screens.push_back({QStringLiteral("desktop"), captured(game), {}});
    game.appStarted(QLatin1String(kClient), false);
    const QStringList panels = {"infoPanel", "settingsPanel", "accountPanel", "switchPanel"};
    std::vector<Shown> shown = {
        {"loading", {}},
        {"city", {}},
        {"city", {}, 1, 0},
        {"city", {}, 2, 1},
        {"cloud", {}},
        {"mapLoading", {}},
        {"worldMap", {}},
        {"city", panels.mid(0, 1)},
        {"city", panels.mid(0, 2)},
        {"city", panels.mid(0, 3)},
        {"city", panels},
        {"city", {"sinaForm"}},
        {"ewanForm", {}},
        {"override", {}},
        {"worldMap", {"fieldPopup"}},
        {"worldMap", {"spacePopup"}},
        {"worldMap", {"marchScreen"}},
        {"worldMap", {"marchPanel"}},
        {"city", {"versionPrompt"}},
        {"install", {}},
        {"unknown", {}},
    };
    for (int i = 1; i <= 9; ++i)
        shown.push_back({"city", {QStringLiteral("popup%1").arg(i)}});
    for (const Shown &s : shown) {
        game.show(QLatin1String(s.base), s.overlays);
        for (int i = 0; i < s.slidesRight; ++i)
            drag(game, QPoint(500, 330), QPoint(-410, 0));
        for (int i = 0; i < s.slidesDown; ++i)
            drag(game, QPoint(404, 508), QPoint(0, -340));
        QString name = QLatin1String(s.base);
        if (s.slidesRight || s.slidesDown)
            name += QStringLiteral(" %1,%2").arg(s.slidesRight).arg(s.slidesDown);
        if (!s.overlays.isEmpty())
            name += QLatin1Char(' ') + s.overlays.last();
        screens.push_back({name, captured(game), {}});
        addDrawn(screens.back(), QStringList(QLatin1String(s.base)) + s.overlays);
    }
    return screens;
}

std::vector<GameScreens::Screen> GameScreens::noiseScreens()
{
    std::vector<Screen> screens;
    cv::Mat random(642, 517, CV_8UC3);
    cv::RNG(517).fill(random, cv::RNG::UNIFORM, 0, 256);
    screens.push_back(pasted(QStringLiteral("random pixels"), random, 1));

    const GameLayout &layout = GameLayout::builtIn();
    const QVector<QRgb> palette = layout.palette();
    cv::Mat paletteNoise(642, 517, CV_8UC3);
    cv::RNG rng(642);
    for (int y = 0; y < paletteNoise.rows; ++y)
        for (int x = 0; x < paletteNoise.cols; ++x) {
            const QRgb colour = palette.at(rng.uniform(0, palette.size()));
            paletteNoise.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uchar(qBlue(colour)), uchar(qGreen(colour)), uchar(qRed(colour)));
        }
    screens.push_back(pasted(QStringLiteral("palette noise"), paletteNoise, 2));

    cv::Mat faint(642, 517, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::Mat levels(faint.size(), CV_8UC3);
    cv::RNG(3).fill(levels, cv::RNG::UNIFORM, 0, 4);
    faint -= levels;
    screens.push_back(pasted(QStringLiteral("faint noise"), faint, 3));
    return screens;
}

QStringList GameScreens::templateNames()
{
    return QDir(QStringLiteral(":/ab")).entryList(QDir::Files);
}
