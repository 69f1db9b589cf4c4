#pragma once

#include <QPoint>

// The square spiral of world-map views that the gathering and camping searches walk around the
// view of the own city, (0, 0); x grows to the right and y downwards, one unit a world-map slide.
// Ring k starts with one move left from where ring k - 1 ended, to (-k, 0), and then makes 8k
// attempts, each followed by one move: k up, 2k right, 2k down, 2k left and k up, which brings
// it back to (-k, 0). So ring k tries every view at distance k once and the own city's view is
// never searched.
namespace SpiralWalk {
enum class Move { Left, Up, Right, Down };

// The move that starts every ring.
constexpr Move kRingStart = Move::Left;

// The number of attempts of ring k.
constexpr int attemptsOfRing(int ring)
{
    return 8 * ring;
}

// The move after attempt step (0 to 8 ring - 1) of the ring.
Move moveAfter(int ring, int step);

// The view one move away.
QPoint moved(const QPoint &from, Move move);
} // namespace SpiralWalk
