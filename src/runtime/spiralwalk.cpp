#include "runtime/spiralwalk.h"

namespace SpiralWalk {

Move moveAfter(int ring, int step)
{
    if (step < ring)
        return Move::Up;
    if (step < 3 * ring)
        return Move::Right;
    if (step < 5 * ring)
        return Move::Down;
    if (step < 7 * ring)
        return Move::Left;
    return Move::Up;
}

QPoint moved(const QPoint &from, Move move)
{
    switch (move) {
    case Move::Left:
        return from + QPoint(-1, 0);
    case Move::Right:
        return from + QPoint(1, 0);
    case Move::Up:
        return from + QPoint(0, -1);
    case Move::Down:
        return from + QPoint(0, 1);
    }
    return from;
}

} // namespace SpiralWalk
