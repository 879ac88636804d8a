#include "filters/engines/patterns/FilterMaze.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "filters/engines/common/FilterClock.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

FilterMaze::FilterMaze() {}

FilterMazeWithData::FilterMazeWithData(int k, int only, int size, int fill, int ratio, const Color16& w)
{
    kind = k;
    colourOnly = only;
    cellSize = std::clamp(size, 4, 100);
    fillDegree = std::clamp(fill, 0, 10);
    weightPercent = 100 - std::clamp(ratio, 0, 100);
    wall = w;
}

void FilterMaze::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    top = bottom = left = right = lines = cellSize;
    merge = 1;
    pathColour_ = Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    passes_ = BandPasses();
    weight_ = float(weightPercent) * 0.01f;
}

void FilterMaze::setUp(const Rect& rect)
{
    const int cs = cellSize;
    workW_ = std::abs(rect.right - rect.left) + 1;
    workH_ = std::abs(rect.bottom - rect.top) + 1;
    const int cols = workW_ / cs, rows = workH_ / cs;
    int W = cols + 2, H = rows + 2;
    W += W % 2;
    H += H % 2;
    originX_ = (workW_ - cs * (W - 1)) / 2 - cs / 8;
    originY_ = (workH_ - cs * (H - 1)) / 2 - cs / 8;
    if (fillDegree == 10) {
        budget_ = 1000000;
    } else {
        budget_ = int64_t(double(fillDegree) * W * H * 0.09302325581395349);
        budget_ = kind == MazeGenerator::LatticeWalls ? budget_ / 4 : budget_ / 2;
    }
    random_.srand(FilterClock::nowSeconds());
    random_.discard(15);
    maze_.reset(W, H);
}

void FilterMaze::blockBand(int stride, const uint16_t* coverage)
{
    const int cs = cellSize, b = passes_.band, g = b + 1;
    const int m = kind == MazeGenerator::FreeWalls ? cs : 0;
    // The buffer holds the margins' columns; past them a cell counts as
    // selected, nothing is read there.
    const int lastColumn = workW_ - 1 + cs;
    // Every cell of the band looks at the same rows: whether each column
    // holds a point not wholly selected there, once for all the cells.
    const int firstX = -m, lastX = std::min((workW_ - 1) / cs * cs + m / 2 + cs - 1, lastColumn);
    std::vector<uint8_t> partial(size_t(std::max(lastX - firstX + 1, 0)), 0);
    for (int row = -m; row <= m / 2 + cs - 1; ++row) {
        if (int64_t(b) * cs + row >= workH_)
            continue;
        const uint16_t* line = coverage + ptrdiff_t(row) * stride + firstX;
        for (size_t i = 0; i < partial.size(); ++i)
            partial[i] |= uint8_t(line[i] != 0xFFFF);
    }
    for (int k = 1, x0 = 0; x0 < workW_; ++k, x0 += cs) {
        const int last = std::min(x0 + m / 2 + cs - 1, lastColumn);
        bool blocked = false;
        for (int x = x0 - m; x <= last && !blocked; ++x)
            blocked = partial[size_t(x - firstX)] != 0;
        if (blocked)
            maze_.block(MazeGenerator::Kind(kind), k, g);
    }
}

void FilterMaze::drawBand(int stride, uint16_t* const* source, const uint16_t* sourceMask,
                          uint16_t* const* destination, uint16_t* destinationMask) const
{
    const int cs = cellSize, d = cs / 4, shift = d + d / 2;
    const float w = weight_, rest = 1 - weight_;
    const uint16_t wallC[3] = {wall.r, wall.g, wall.b};
    const uint16_t pathC[3] = {pathColour_.r, pathColour_.g, pathColour_.b};
    const int rows = std::min(cs, workH_ - passes_.band * cs);
    const int span = workW_ + d;
    // The grid column of each pixel column, the same on every row; -1 off
    // the grid.
    std::vector<int> cellColumn(size_t(std::max(span, 0)));
    for (int x = 0; x < span; ++x) {
        const int cx = (x - originX_) / cs + 1;
        cellColumn[size_t(x)] = cx >= 0 && cx <= maze_.width() ? cx : -1;
    }
    // Whether each pixel of row y (and the d columns past the last) lies
    // on a path.
    auto pathRow = [&](int y, uint8_t* onPath) {
        const int cy = (y - originY_) / cs + 1;
        if (cy < 0 || cy > maze_.height()) {
            std::fill(onPath, onPath + span, uint8_t(0));
            return;
        }
        for (int x = 0; x < span; ++x) {
            const int cx = cellColumn[size_t(x)];
            onPath[x] = cx >= 0 && maze_.cell(cx, cy) == 0;
        }
    };
    const float wallShare[3] = {rest * float(wallC[0]), rest * float(wallC[1]), rest * float(wallC[2])};
    // Each row writes only itself from the finished grid: rows go to every worker.
    ParallelRows::run(rows, 1, [&](int firstRow, int lastRow) {
        std::vector<uint8_t> here(size_t(std::max(span, 0))), below(here.size());
        // Per pixel of the row: the bevel's sum of path flags, whether the
        // path shows the picture shifted (all ones) or not, and whether the
        // wall mixes with its own colour (all ones) or the picture's.
        std::vector<int> bevel(size_t(std::max(workW_, 0)));
        std::vector<uint16_t> path(bevel.size()), plain(bevel.size());
        int hereRow = INT_MIN, belowRow = INT_MIN;   // the grid rows held
        for (int r = firstRow; r <= lastRow; ++r) {
            const int y = passes_.band * cs + r;
            const ptrdiff_t row = ptrdiff_t(r) * stride, shifted = ptrdiff_t(r - shift) * stride;
            // The rows of one grid row are alike: made once.
            const int cyHere = (y - originY_) / cs, cyBelow = (y + d - originY_) / cs;
            if (cyHere != hereRow) {
                pathRow(y, here.data());
                hereRow = cyHere;
            }
            if (cyBelow != belowRow) {
                pathRow(y + d, below.data());
                belowRow = cyBelow;
            }
            for (int x = 0; x < workW_; ++x) {
                const int f0 = here[size_t(x)], f1 = here[size_t(x + d)], f2 = below[size_t(x)],
                          f3 = below[size_t(x + d)];
                const int v = 3 * f0 - f1 - f2 - f3;
                bevel[size_t(x)] = v;
                path[size_t(x)] = uint16_t((v == 0) & (f0 == 1) ? 0xFFFF : 0);
            }
            if (colourOnly)
                std::fill(plain.begin(), plain.end(), uint16_t(0xFFFF));
            else
                for (int x = 0; x < workW_; ++x)
                    plain[size_t(x)] = uint16_t(sourceMask[row + x] == 0 ? 0xFFFF : 0);
            // Channel by channel in plain loops without jumps, so that they
            // run several samples at once.
            for (int c = 0; c < 3; ++c) {
                const uint16_t* in = source[c] + row;
                const uint16_t* up = source[c] + shifted;
                uint16_t* out = destination[c] + row;
                const uint16_t wallValue = wallC[c], pathValue = pathC[c];
                const uint16_t shownMask = colourOnly ? 0 : 0xFFFF;
                const float share = wallShare[c];
                for (int x = 0; x < workW_; ++x) {
                    const uint16_t s = uint16_t((in[x] & ~plain[size_t(x)]) | (wallValue & plain[size_t(x)]));
                    const int mixed = int(share + w * float(s));
                    const int v = bevel[size_t(x)];
                    const int value = mixed + int(float(v * 32768) * 0.33333334f);
                    const int bevelled = v < 0 ? std::max(value, 0) : v > 0 ? std::min(value, 0xFFFF) : value;
                    const uint16_t shown = uint16_t((up[x] & shownMask) | (pathValue & ~shownMask));
                    out[x] = uint16_t((shown & path[size_t(x)]) | (uint16_t(bevelled) & ~path[size_t(x)]));
                }
            }
            const uint16_t* upMask = sourceMask + shifted;
            uint16_t* outMask = destinationMask + row;
            for (int x = 0; x < workW_; ++x)
                outMask[x] = uint16_t(upMask[x] | ~path[size_t(x)]);
        }
    });
}

bool FilterMaze::processBuffer(Pinsel*, const Rect& rect, int stride, int, const Point& position, uint16_t* coverage,
                               int channels, uint16_t* const* source, uint16_t* sourceMask,
                               uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return false;
    passes_.enter(rect, position);
    if (passes_.pass == 0) {
        if (passes_.band == 0)
            setUp(rect);
        blockBand(stride, coverage);
    } else if (passes_.pass == 1) {
        if (passes_.band == 0)
            maze_.generate(MazeGenerator::Kind(kind), budget_, random_);
        drawBand(stride, source, sourceMask, destination, destinationMask);
    }
    ++passes_.band;
    return true;
}

} // namespace QV
