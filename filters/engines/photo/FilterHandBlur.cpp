/*
 * Blends each row with two copies of the image displaced by (dx, dy) and (-dx, -dy), weighted by
 * alpha. processWhole gets the displacement from shift once, then hands rows to runRowSlices,
 * where shakeRow gathers three source rows in a scratch store, mixes them in place and puts the
 * result out. Only three-channel images are handled.
 */
#include "filters/engines/photo/FilterHandBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/engines/common/FilterAngles.h"
#include "filters/engines/common/RowSlices.h"

namespace QV {

namespace {
// Truncates towards zero, except that a non-zero value below one in size becomes a whole pixel:
// 0.3 gives 1, -0.3 gives -1, but 2.7 gives 2.
int truncAwayFromZero(double v)
{
    const int t = static_cast<int>(v);
    if (t == 0 && v != 0.0)
        return v > 0.0 ? 1 : -1;
    return t;
}
} // namespace

// The double modulo brings negative angles into 0..359: -45 becomes 315.
FilterHandBlur::FilterHandBlur(int a, int w, int c)
    : angle(((a % 360) + 360) % 360), width(std::clamp(w, 1, 99)), centreWeight(std::clamp(c, 1, 9))
{
}

void FilterHandBlur::shift(int W, int H, int& dx, int& dy) const
{
    // With a larger side of 4000 and width 99, t is 396, and 45 degrees gives dx = 280, dy = -280.
    // Small images still move by one pixel.
    int t = std::max(W, H) * width / 1000;
    if (t == 0)
        t = 1;
    const double a = angle * FilterAngles::kDegToRad;
    dx = truncAwayFromZero(t * std::sin(a));
    dy = truncAwayFromZero(-t * std::cos(a));
}

void FilterHandBlur::processWhole(Pinsel* engine, const Rect& rect, const Rect&)
{
    Rect r;
    if (channelCount != 3 || !renderRect(rect, r))
        return;
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    int dx, dy;
    shift(W, H, dx, dy);
    // The weights add up to 100: centre weight 5 gives 50 for the centre and 25 for each copy.
    const uint32_t N = static_cast<uint32_t>(centreWeight) * 10, s = (100 - N) / 2;
    auto inside = [&](int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    // One row: reads the source planes only and writes its own destination
    // row, so rows run on every worker.
    auto shakeRow = [&](int y, std::vector<uint16_t>& store) {
        // Cleared every row: the reads leave parts outside the rectangle alone.
        std::fill(store.begin(), store.end(), static_cast<uint16_t>(0));
        // Four rows per run, three colours and then alpha; run 0 is the centre, 1 the forward
        // copy, 2 the back copy.
        auto row = [&](int run, int c) { return store.data() + static_cast<size_t>(run * 4 + c) * W; };
        uint16_t* rows[3][3];
        for (int run = 0; run < 3; ++run)
            for (int c = 0; c < 3; ++c)
                rows[run][c] = row(run, c);
        getRow(Point(r.left, y), W, rows[0], sourcePlanes.data());
        getPlaneRow(Point(r.left, y), W, row(0, 3), sourceMaskPlane);
        if (y + dy >= r.top && y + dy <= r.bottom) {
            getRow(Point(r.left + dx, y + dy), W, rows[1], sourcePlanes.data());
            getPlaneRow(Point(r.left + dx, y + dy), W, row(1, 3), sourceMaskPlane);
        }
        if (y - dy >= r.top && y - dy <= r.bottom) {
            getRow(Point(r.left - dx, y - dy), W, rows[2], sourcePlanes.data());
            getPlaneRow(Point(r.left - dx, y - dy), W, row(2, 3), sourceMaskPlane);
        }
        for (int i = 0; i < W; ++i) {
            const int x = r.left + i;
            const uint32_t wp = inside(x + dx, y + dy) ? s : 0, wm = inside(x - dx, y - dy) ? s : 0;
            // A copy outside the rectangle drops out and the rest is rescaled. Without the forward
            // copy S is 75, so an opaque pixel gets 43690 + 21845 = 65535 and edges do not fade.
            const uint32_t S = N + wp + wm;
            const uint32_t ap = row(1, 3)[i] * wp / S, am = row(2, 3)[i] * wm / S, a0 = row(0, 3)[i] * N / S;
            const uint32_t A = a0 + ap + am;
            // Colours are weighted by their alpha share, so transparent pixels add no tint.
            // Writing into run 0 is fine because index i is not read again for another pixel.
            for (int c = 0; c < 3; ++c)
                rows[0][c][i] = A > 0 ? static_cast<uint16_t>((static_cast<uint64_t>(a0) * rows[0][c][i] +
                                                               static_cast<uint64_t>(am) * rows[2][c][i] +
                                                               static_cast<uint64_t>(ap) * rows[1][c][i]) /
                                                              A)
                                      : 0;
            row(0, 3)[i] = static_cast<uint16_t>(A);
        }
        putRow(Point(r.left, y), W, rows[0], row(0, 3));
    };
    // Each chunk's room: the centre, forward and back rows, three channels
    // and the alpha each.
    runRowSlices(
        *this, engine, H, 64, 4, [W] { return std::vector<uint16_t>(static_cast<size_t>(W) * 12); },
        [&](int i, std::vector<uint16_t>& store) { shakeRow(r.top + i, store); },
        [&](int first, int last) { notifyRows(*this, r, r.top + first, r.top + last); });
}

} // namespace QV
