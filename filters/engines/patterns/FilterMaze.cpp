#include "filters/engines/patterns/FilterMaze.h"

#include <algorithm>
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
    for (int k = 1, x0 = 0; x0 < workW_; ++k, x0 += cs) {
        bool blocked = false;
        for (int row = -m; row <= m / 2 + cs - 1 && !blocked; ++row) {
            if (int64_t(b) * cs + row >= workH_)
                continue;
            const uint16_t* line = coverage + ptrdiff_t(row) * stride;
            const int last = std::min(x0 + m / 2 + cs - 1, lastColumn);
            for (int x = x0 - m; x <= last; ++x)
                if (line[x] != 0xFFFF) {
                    blocked = true;
                    break;
                }
        }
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
    // The grid column of each pixel column, the same on every row.
    std::vector<int> cellColumn(size_t(std::max(span, 0)));
    for (int x = 0; x < span; ++x)
        cellColumn[size_t(x)] = (x - originX_) / cs + 1;
    // Whether each pixel of row y (and the d columns past the last) lies
    // on a path.
    auto pathRow = [&](int y, uint8_t* onPath) {
        const int cy = (y - originY_) / cs + 1;
        const bool rowInside = cy >= 0 && cy <= maze_.height();
        for (int x = 0; x < span; ++x) {
            const int cx = cellColumn[size_t(x)];
            onPath[x] = rowInside && cx >= 0 && cx <= maze_.width() && maze_.cell(cx, cy) == 0;
        }
    };
    // Each row writes only itself from the finished grid: rows go to every worker.
    ParallelRows::run(rows, 1, [&](int firstRow, int lastRow) {
        std::vector<uint8_t> here(size_t(std::max(span, 0))), below(here.size());
        for (int r = firstRow; r <= lastRow; ++r) {
            const int y = passes_.band * cs + r;
            const ptrdiff_t row = ptrdiff_t(r) * stride, shifted = ptrdiff_t(r - shift) * stride;
            pathRow(y, here.data());
            pathRow(y + d, below.data());
            for (int x = 0; x < workW_; ++x) {
                const int f0 = here[size_t(x)], f1 = here[size_t(x + d)], f2 = below[size_t(x)],
                          f3 = below[size_t(x + d)];
                const int v = 3 * f0 - f1 - f2 - f3;
                const ptrdiff_t at = row + x;
                if (v == 0 && f0 == 1) {
                    for (int c = 0; c < 3; ++c)
                        destination[c][at] = colourOnly ? pathC[c] : source[c][shifted + x];
                    destinationMask[at] = sourceMask[shifted + x];
                    continue;
                }
                const bool plain = colourOnly || sourceMask[at] == 0;
                int mixed[3];
                for (int c = 0; c < 3; ++c) {
                    const uint16_t s = plain ? wallC[c] : source[c][at];
                    mixed[c] = int(rest * float(wallC[c]) + w * float(s));
                }
                if (v != 0) {
                    const int M = int(float(v * 32768) * 0.33333334f);
                    for (int c = 0; c < 3; ++c) {
                        const int value = mixed[c] + M;
                        destination[c][at] = uint16_t(v < 0 ? std::max(value, 0) : std::min(value, 0xFFFF));
                    }
                } else {
                    for (int c = 0; c < 3; ++c)
                        destination[c][at] = uint16_t(mixed[c]);
                }
                destinationMask[at] = 0xFFFF;
            }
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
