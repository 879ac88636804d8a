/*
 * Grows maze walls on a grid that starts as an open field inside solid rings. reset must come
 * first, and blocked cells belong between it and generate, which looks for starting walls only
 * once. generate collects wall cells with an open neighbour in the frontier, then draws them at
 * random and extends a chain of wall from each until it is stuck or the budget is spent. Each new
 * wall cell joins the frontier, so a chain can branch later. Last, a way in is cut from the left
 * side and a way out to the right.
 */
#include "filters/engines/patterns/MazeGenerator.h"

namespace QV {

void MazeGenerator::reset(int w, int h)
{
    W_ = w < 0 ? 0 : w;
    H_ = h < 0 ? 0 : h;
    grid_.allocate(uint64_t(W_ + 1) * uint64_t(H_ + 1));
    // The extra entry is for index 0, which stays unused because the frontier counts from 1.
    frontier_.allocate(uint64_t(W_) * uint64_t(H_) + 1);
    count_ = 0;
    for (int y = 0; y <= H_; ++y)
        for (int x = 0; x <= W_; ++x)
            set(x, y, x >= 3 && x <= W_ - 3 && y >= 3 && y <= H_ - 3 ? 0 : 1);
}

void MazeGenerator::block(Kind kind, int x, int y)
{
    if (kind == FreeWalls) {
        set(x, y, 1);
        return;
    }
    const int bx = x % 2 ? x - 1 : x, by = y % 2 ? y - 1 : y;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            set(bx + i, by + j, 1);
}

bool MazeGenerator::hasOpenNeighbour(int x, int y) const
{
    return cell(x + 1, y) == 0 || cell(x - 1, y) == 0 || cell(x, y + 1) == 0 || cell(x, y - 1) == 0;
}

void MazeGenerator::push(int x, int y)
{
    // Each cell enters at most once as a wall, so the room is never short;
    // the check keeps that a fact of the code.
    if (size_t(count_) + 1 >= frontier_.size())
        return;
    frontier_[size_t(++count_)] = Spot{x, y};
}

bool MazeGenerator::acceptable(Kind kind, const Spot& t, const Spot& d) const
{
    if (cell(t.x, t.y) != 0)
        return false;
    // Lattice targets lie two cells away, so an open target is enough. Free walls also need open
    // cells beside and beyond the target, or they would close up against another wall.
    if (kind == LatticeWalls)
        return true;
    // The cells beside the target and the three beyond it.
    const int px = d.y, py = d.x;   // perpendicular
    return cell(t.x + px, t.y + py) == 0 && cell(t.x - px, t.y - py) == 0 &&
           cell(t.x + d.x + px, t.y + d.y + py) == 0 && cell(t.x + d.x - px, t.y + d.y - py) == 0 &&
           cell(t.x + d.x, t.y + d.y) == 0;
}

void MazeGenerator::generate(Kind kind, int64_t budget, FilterRandom& random)
{
    count_ = 0;
    const int step = kind == LatticeWalls ? 2 : 1;
    if (kind == LatticeWalls) {
        for (int y = 2; y <= 2 * (H_ / 2 - 1); y += 2)
            for (int x = 2; x <= 2 * (W_ / 2 - 1); x += 2)
                if (cell(x, y) == 1 && hasOpenNeighbour(x, y))
                    push(x, y);
    } else {
        for (int y = 1; y <= H_ - 1; ++y)
            for (int x = 1; x <= W_ - 1; ++x)
                if (cell(x, y) == 1 && hasOpenNeighbour(x, y))
                    push(x, y);
    }
    dirs_[1] = Spot{step, 0};
    dirs_[2] = Spot{0, step};
    dirs_[3] = Spot{-step, 0};
    dirs_[4] = Spot{0, -step};
    while (count_ != 0 && budget > 0) {
        const int i = random.rand() % count_ + 1;
        Spot p = frontier_[size_t(i)];
        // The last entry fills the hole, so removal takes constant time; the order does not
        // matter, as draws are random.
        frontier_[size_t(i)] = frontier_[size_t(count_)];
        --count_;
        while (budget > 0) {
            int left = 4;
            bool found = false;
            Spot d{}, t{};
            // Directions are drawn without repeats: the drawn one is swapped behind the remaining
            // ones, so at most four tries settle whether this cell is stuck.
            while (left > 0) {
                const int k = random.rand() % left + 1;
                d = dirs_[k];
                dirs_[k] = dirs_[left];
                dirs_[left] = d;
                --left;
                t = Spot{p.x + d.x, p.y + d.y};
                const Spot unit{d.x / step, d.y / step};
                if (acceptable(kind, t, unit)) {
                    found = true;
                    break;
                }
            }
            if (!found)
                break;
            // A lattice step spans two cells, so the one between is walled too: from (4, 6) to (6,
            // 6) this sets (5, 6). It still costs one unit of budget.
            if (kind == LatticeWalls)
                set(p.x + d.x / 2, p.y + d.y / 2, 1);
            p = t;
            set(p.x, p.y, 1);
            push(p.x, p.y);
            --budget;
        }
    }
    openEntranceAndExit();
}

void MazeGenerator::openEntranceAndExit()
{
    if (H_ - 2 > 2) {
        bool done = false;
        for (int y = 2; y <= H_ - 3 && !done; ++y) {
            if (W_ - 2 <= 2)
                continue;
            for (int x = 2; x <= W_ - 3; ++x)
                if (cell(x, y) == 0) {
                    // Everything left of the first open cell is cleared through to column 0, rings
                    // included.
                    for (int i = x - 1; i >= 0; --i)
                        set(i, y, 0);
                    done = true;
                    break;
                }
        }
    }
    for (int y = H_ - 2; y >= 2; --y)
        for (int x = W_ - 2; x >= 2; --x)
            if (cell(x, y) == 0) {
                for (int i = x + 1; i <= W_; ++i)
                    set(i, y, 0);
                return;
            }
}

} // namespace QV
