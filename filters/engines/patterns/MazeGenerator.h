#pragma once
// The maze's grid of wall (1) and path (0) cells and its growth: walls
// grow from a frontier by random steps until the budget or the frontier
// runs out, freely or along a lattice of even cells.
#include <cstdint>

#include "filters/engines/patterns/PatternBuffer.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class MazeGenerator {
public:
    enum Kind : int32_t { FreeWalls = 0, LatticeWalls = 1 };

    // A (w + 1) x (h + 1) grid, all wall but the cells 3..w-3 x 3..h-3;
    // a frontier room of w * h + 1 entries. Throws OutOfMemory.
    void reset(int w, int h);
    int width() const { return W_; }
    int height() const { return H_; }

    // Every access clamps its coordinates into the grid.
    uint8_t cell(int x, int y) const { return grid_[index(x, y)]; }
    void set(int x, int y, uint8_t v) { grid_[index(x, y)] = v; }
    // Makes wall the cell, or for lattice walls the 3 x 3 block at the
    // even cell at or before it.
    void block(Kind kind, int x, int y);

    // Grows the walls with the budget's steps, then opens the entrance
    // and the exit.
    void generate(Kind kind, int64_t budget, FilterRandom& random);
    void openEntranceAndExit();

    int frontierCount() const { return count_; }

private:
    struct Spot {
        int32_t x, y;
    };
    size_t index(int x, int y) const
    {
        x = x < 0 ? 0 : x > W_ ? W_ : x;
        y = y < 0 ? 0 : y > H_ ? H_ : y;
        return size_t(y) * size_t(W_ + 1) + size_t(x);
    }
    bool hasOpenNeighbour(int x, int y) const;
    void push(int x, int y);
    bool acceptable(Kind kind, const Spot& t, const Spot& d) const;

    int W_ = 0, H_ = 0;
    PatternBuffer<uint8_t> grid_;
    PatternBuffer<Spot> frontier_;   // entries 1 .. count_
    Spot dirs_[5] = {};
    int count_ = 0;
};

} // namespace QV
