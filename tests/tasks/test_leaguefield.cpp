// The league-field button the world-map work looks for, on painted screens of the field list.
#include "runtime/boxscreen.h"
#include "tasks/normalmode.h"

TEST_F(BoxScreenTest, TheLeagueFieldButtonIsFoundInItsFourPlaces)
{
    const struct
    {
        int x1, y1, x2, y2; // where the active field shows
        QPoint button;
        int drags;
    } places[] = {
        {67, 370, 202, 459, {119, 598}, 0},
        {337, 372, 440, 461, {395, 598}, 0},
        {79, 222, 182, 311, {120, 445}, 1},
        {339, 216, 442, 305, {391, 446}, 1},
    };
    for (const auto &p : places) {
        QImage frame = BoxScreen::blank();
        BoxScreen::paint(frame, p.x1, p.y1, p.x2, p.y2, qRgb(0x10, 0x31, 0x5b), 11);
        show(frame);
        takeInput();
        EXPECT_EQ(NormalMode::findLeagueFieldButton(&content), p.button);
        EXPECT_EQ(takePresses().size(), p.drags);
    }
    // Ten pixels are not an active field: nothing after the drag either.
    QImage frame = BoxScreen::blank();
    BoxScreen::paint(frame, 67, 370, 202, 459, qRgb(0x10, 0x31, 0x5b), 10);
    show(frame);
    takeInput();
    EXPECT_EQ(NormalMode::findLeagueFieldButton(&content), QPoint(-1, -1));
    EXPECT_EQ(takePresses(), QStringList{"251,548"});
}
