/*
 * Turns the area into a grid of cells and paints each as a four-sided spike in the cell's average
 * colour, its tip pushed outward, inward or in a random direction. For each cell processBuffer
 * averages the selected source pixels, places the tip and passes up to four shaded faces to
 * fillTriangle. Spikes overlap their neighbours, so the sequence from visitingOrder decides which
 * ones end up on top. The margins have to match the sampling limits in processBuffer, both being
 * twice the clamped cell size.
 */
#include "filters/engines/artistic/FilterThorn.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "filters/engines/common/FilterAngles.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

namespace {

struct Vertex {
    int x, y;
};

// The planes of one render, at the area's first pixel.
struct Canvas {
    // Points are addressed relative to the area's first pixel and clipped to w by h, so spikes may
    // reach outside.
    int w, h;
    ptrdiff_t stride;
    uint16_t* const* planes;
    uint16_t* mask;
};

// Fills a triangle with anti-aliased edges: colour c in the channels,
// opacity v on the span only.
void fillTriangle(Canvas& cv, Vertex a, Vertex b, Vertex c, const uint16_t colour[3], uint16_t v)
{
    // Sorts the corners by row, so the long edge runs from top to bot and the other two meet at
    // mid.
    if (a.y > b.y)
        std::swap(a, b);
    if (a.y > c.y)
        std::swap(a, c);
    if (b.y > c.y)
        std::swap(b, c);
    const Vertex top = a, mid = b, bot = c;
    const int hTM = mid.y - top.y, hTB = bot.y - top.y, hMB = bot.y - mid.y;
    if (hTM == 0 && hTB == 0 && hMB == 0)
        return;
    // Divides by the edge's height; the calls below first check that it is not 0.
    auto at = [&](const Vertex& p, const Vertex& q, int y) {
        return p.x + double(y - p.y) * double(q.x - p.x) / double(q.y - p.y);
    };
    // d = trunc(kept x d + taken x C), the two weights as the edge gives them.
    auto blend = [&](int x, int y, double kept, double taken) {
        if (x < 0 || x >= cv.w || y < 0 || y >= cv.h)
            return;
        const ptrdiff_t i = y * cv.stride + x;
        for (int ch = 0; ch < 3; ++ch)
            cv.planes[ch][i] = static_cast<uint16_t>(kept * cv.planes[ch][i] + taken * colour[ch]);
    };
    bool havePrevious = false;
    double p = 0.0, q = 0.0;
    for (int y = std::max(top.y, 0); y <= bot.y && y < cv.h; ++y) {
        double xs[3];
        int n = 0;
        // The upper short edge stops one row before mid when a lower one follows, so row mid.y is
        // not crossed three times. With a flat bottom it has to serve row mid.y itself.
        if (hTM != 0 && y <= (hMB != 0 ? mid.y - 1 : mid.y))
            xs[n++] = at(top, mid, y);
        if (hTB != 0)
            xs[n++] = at(top, bot, y);
        if (hMB != 0 && y >= mid.y)
            xs[n++] = at(mid, bot, y);
        if (n == 0)
            continue;
        double xl = xs[0], xr = n > 1 ? xs[1] : xs[0];
        if (xl > xr)
            std::swap(xl, xr);
        // Left of the area trunc rounds up and f turns negative: no edge
        // pixel there, the blend would leave 0..65535.
        int X = static_cast<int>(xl);
        double f = xl - X;
        double start = xl;
        // The left pixel is covered by what remains to its right: xl = 10.25 keeps 0.25 of column
        // 10 and takes 0.75 of the colour. The solid span then starts at column 11.
        if (f > 0.0 && X >= 0 && X < cv.w) {
            blend(X, y, f, 1.0 - f);
            start = xl + 1.0;
        }
        // On a shallow edge the left end jumps several columns between rows, which would show as
        // steps. The jump is filled with rising weights: from p = 10 to xl = 14, columns 11 to 14
        // take 0.2, 0.4, 0.6 and 0.8. They go on whichever of the two rows has the span starting
        // further right.
        if (havePrevious && std::fabs(xl - p) >= 2.0) {
            const int K = static_cast<int>(std::fabs(xl - p));
            const int from = static_cast<int>(std::min(xl, p) + 1.0);
            const int row = p < xl ? y : y - 1;
            for (int g = 0; g < K; ++g) {
                const double a = double(g + 1) / double(K + 1);
                blend(from + g, row, 1.0 - a, a);
            }
        }
        // The right end includes its own pixel, hence the 1: xr = 20.25 makes the solid span end
        // at column 20 and gives column 21 a quarter of the colour.
        const double u = xr + 1.0;
        X = static_cast<int>(u);
        f = u - X;
        if (f > 0.0 && X >= 0 && X < cv.w)
            blend(X, y, 1.0 - f, f);
        // The same smoothing for the right edge, with weights falling to the right and placed on
        // the row whose span ends sooner.
        if (havePrevious && std::abs(X - static_cast<int>(q)) > 1) {
            const int J = std::abs(X - static_cast<int>(q));
            const int from = static_cast<int>(std::min(u, q));
            const int row = u >= q ? y - 1 : y;
            for (int g = 0; g < J; ++g) {
                const double a = 1.0 - double(g + 1) / double(J + 1);
                blend(from + g, row, 1.0 - a, a);
            }
        }
        const ptrdiff_t base = y * cv.stride;
        // Drawn after the blends, so the solid colour wins where they overlap on this row.
        for (int x = std::max(static_cast<int>(start), 0); x < X && x < cv.w; ++x) {
            for (int ch = 0; ch < 3; ++ch)
                cv.planes[ch][base + x] = colour[ch];
            if (cv.mask)
                cv.mask[base + x] = v;
        }
        havePrevious = true;
        // Kept for the next row's jump test; the left value already includes the step past the
        // edge pixel.
        p = start;
        q = xr;
    }
}

} // namespace

FilterThornWithData::FilterThornWithData(int32_t size, int32_t t, int32_t s)
{
    cellSize = std::clamp(size, 8, 200);
    type = t;
    strength = std::clamp(s, 0, 100);
}

void FilterThorn::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& kind)
{
    // A small area can push the first cell more than one cell size outside, and processBuffer
    // samples up to this distance.
    top = bottom = left = right = 2 * std::clamp<int32_t>(cellSize, 8, 200);
    linesPerCall = 1;
    kind = 1;
}

void FilterThorn::grid(int s, int extent, int& offset, int& cells)
{
    // Places a cell's middle on the middle of the extent, then steps back one cell to cover the
    // near edge. For extent 100 and s = 30 the offset is 35 % 30 - 30 = -25, so the cells start at
    // -25, 5, 35, 65 and 95, and the third is centred on 50.
    offset = (extent / 2 - s / 2) % s - s;
    // The extra cell makes up for the part lost before 0: in that example 4 cells would end at 94,
    // and 5 reach 124.
    cells = (extent + s - 1) / s + (2 * std::abs(offset) >= s ? 1 : 0);
}

// Pairs hold the column first, then the row. Later cells paint over earlier ones.
std::vector<std::pair<int, int>> FilterThorn::visitingOrder(int t, int columns, int rows)
{
    std::vector<std::pair<int, int>> order;
    std::vector<int> rowList, colList;
    // From the borders to the middle: 5 rows go 0, 1, 4, 3, 2, so inner spikes lie over the outer
    // ones they lean across.
    if (t == Outward) {
        for (int i = 0; i < rows / 2; ++i)
            rowList.push_back(i);
        for (int i = rows - 1; i >= rows / 2; --i)
            rowList.push_back(i);
        for (int j = 0; j < columns / 2; ++j)
            colList.push_back(j);
        for (int j = columns - 1; j >= columns / 2; --j)
            colList.push_back(j);
    } else if (t == Inward) {
        // From the middle to the borders, up to and including index rows: 5 rows go 2, 1, 0, 3, 4,
        // 5. Outer spikes thus cover the inner ones they point at.
        for (int i = rows / 2; i >= 0; --i)
            rowList.push_back(i);
        for (int i = rows / 2 + 1; i <= rows; ++i)
            rowList.push_back(i);
        for (int j = columns / 2 - 1; j >= 0; --j)
            colList.push_back(j);
        for (int j = columns / 2; j <= columns; ++j)
            colList.push_back(j);
    } else if (t == Random) {
        // Four passes by row and column parity, so cells that touch, even at a corner, are never
        // in the same pass.
        const int parity[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
        for (const auto& pass : parity)
            for (int i = pass[0]; i <= rows; i += 2)
                for (int j = pass[1]; j <= columns; j += 2)
                    order.emplace_back(j, i);
        return order;
    }
    for (int i : rowList)
        for (int j : colList)
            order.emplace_back(j, i);
    return order;
}

bool FilterThorn::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int count, const Point&,
                                uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags)
{
    const int w = count, h = rect.bottom - rect.top + 1;
    if (channels != 3 || w <= 0 || h <= 0 || type < Outward || type > Random)
        return true;
    const int s = std::clamp<int32_t>(cellSize, 8, 200);
    const ptrdiff_t S = strideArg;
    int ox = 0, oy = 0, columns = 0, rows = 0;
    grid(s, w, ox, columns);
    grid(s, h, oy, rows);
    const float k = static_cast<float>(std::clamp<int32_t>(strength, 0, 100)) * 0.01f;
    const float cw = static_cast<float>(w) * 0.5f, ch = static_cast<float>(h) * 0.5f;
    Canvas cv{w, h, S, destination, destinationMask};
    FilterRandom random;
    // The buffer reaches 2 x s beyond the area: samples stay inside it.
    const int readLeft = -2 * s, readTop = -2 * s, readRight = w - 1 + 2 * s, readBottom = h - 1 + 2 * s;
    beginProgress(engine, rows * columns);
    for (const auto& cell : visitingOrder(type, columns, rows)) {
        const int x0 = ox + cell.first * s, y0 = oy + cell.second * s;
        stepProgress(engine, 1);
        // The flag of the cell's first column decides for the whole cell; a cell starting outside
        // the area is not tested.
        if (x0 >= 0 && x0 < w && columnFlags && columnFlags[x0] == 0)
            continue;
        uint64_t sum[3] = {0, 0, 0}, opacitySum = 0, selected = 0, opaque = 0;
        for (int y = std::max(y0, readTop); y < y0 + s && y <= readBottom; ++y)
            for (int x = std::max(x0, readLeft); x < x0 + s && x <= readRight; ++x) {
                const ptrdiff_t i = y * S + x;
                if (coverage[i] == 0)
                    continue;
                ++selected;
                const uint16_t m = sourceMask ? sourceMask[i] : 0xFFFF;
                // Opacity is averaged over all selected pixels, colour only over those not fully
                // transparent, so empty pixels thin the spike without tinting it. With 25 of 100
                // pixels at 65535 and the rest at 0, the opacity is 16383 and the colour is the
                // mean of the 25.
                opacitySum += m;
                if (m == 0)
                    continue;
                ++opaque;
                for (int c = 0; c < 3; ++c)
                    sum[c] += source[c][i];
            }
        const uint16_t opacity = selected ? static_cast<uint16_t>(opacitySum / selected) : 0;
        // Skipped cells draw no random number, so the selection also affects the directions of
        // later spikes.
        if (opacity == 0)
            continue;
        uint16_t colour[3];
        for (int c = 0; c < 3; ++c)
            colour[c] = opaque ? static_cast<uint16_t>(sum[c] / opaque) : 0;
        int vx = 0, vy = 0;
        // The tip moves away from the area's middle in proportion to the distance: at strength 50,
        // a cell centred 50 columns to the right has its tip moved 25 further.
        if (type == Outward) {
            vx = static_cast<int>(k * static_cast<float>(x0 + s / 2 - static_cast<int>(cw)));
            vy = static_cast<int>(k * static_cast<float>(y0 + s / 2 - static_cast<int>(ch)));
        } else if (type == Inward) {
            // Measured from the cell's upper left corner, whereas Outward measures from its
            // middle.
            vx = static_cast<int>(k * (cw - static_cast<float>(x0)));
            vy = static_cast<int>(k * (ch - static_cast<float>(y0)));
        } else {
            const double a = (random.rand() % 360) * FilterAngles::kDegToRad;
            // The reach is the same for every cell, up to half the longer side of the area at
            // strength 100.
            const float m = k * std::max(cw, ch);
            vx = static_cast<int>(std::sin(a) * m);
            vy = static_cast<int>(std::cos(a) * m);
        }
        const Vertex T{x0 + s / 2 + vx, y0 + s / 2 + vy};
        auto shaded = [&](double shade, uint16_t out[3]) {
            // A shade of 0.1 adds 6553; the clamp keeps a channel of 60000 from wrapping round and
            // holds it at 65535.
            const int off = static_cast<int>(shade * 65535.0);
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint16_t>(std::clamp(colour[c] + off, 0, 65535));
        };
        uint16_t face[3];
        // A face is drawn only while the tip lies on the inner side of its edge; past that edge
        // the face would fold over the others. The upper and left faces are lightened, the lower
        // and right ones darkened, as if lit from the upper left.
        if (y0 < T.y) {
            shaded(0.2, face);
            fillTriangle(cv, T, {x0, y0}, {x0 + s, y0}, face, opacity);
        }
        if (x0 < T.x) {
            shaded(0.1, face);
            fillTriangle(cv, T, {x0, y0}, {x0, y0 + s - 1}, face, opacity);
        }
        if (T.y < y0 + s - 1) {
            shaded(-0.2, face);
            fillTriangle(cv, T, {x0, y0 + s - 1}, {x0 + s, y0 + s - 1}, face, opacity);
        }
        if (T.x < x0 + s) {
            shaded(-0.1, face);
            fillTriangle(cv, T, {x0 + s, y0}, {x0 + s, y0 + s - 1}, face, opacity);
        }
    }
    markChanged(rect);
    endProgress(engine);
    return true;
}

} // namespace QV
