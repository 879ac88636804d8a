/*
 * Blends each pixel of a rectangle with shifted copies of the image and keeps the result according
 * to the mode. processWhole fixes the copies' offsets and the centre's weight once. It then
 * handles each row in a store of its own: the centre run and the K shifted runs are read in, mixed
 * into run 0, and run 0 is written out. Reads come from the source planes only, so no row depends
 * on another row's result.
 */
#include "filters/engines/photo/FilterMirrage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/engines/common/FilterAngles.h"
#include "filters/engines/common/RowSlices.h"

namespace QV {

namespace {
constexpr int kMaxCopies = 9;
} // namespace

// The angle wraps into 0..359, so -45 becomes 315. Holding the count to 1..kMaxCopies keeps the
// divisions by count valid and the offset arrays large enough. An unknown mode falls back to
// KeepAll.
FilterMirrage::FilterMirrage(int a, int w, int c, int n, int m)
    : angle(((a % 360) + 360) % 360), width(std::clamp(w, 1, 99)), centreWeight(std::clamp(c, 1, 9)),
      count(std::clamp(n, 1, kMaxCopies)), mode(m >= KeepBrighter && m <= KeepAll ? m : KeepAll)
{
}

// Integer division: count 5 and centreWeight 5 give 5 + 48 / 9 + 1 = 11. The result is at least
// count + 1, so the centre outweighs even the nearest copy.
int FilterMirrage::centreWeightFor() const { return count + 2 * (centreWeight - 1) * (count + 1) / 9 + 1; }

// Copy i lies (i + 1) / count of the way to the full shift. For 1000 x 500, width 30, angle 0 and
// count 5 the shift is 300 rows down, with copies at 60, 120 and so on to 300.
void FilterMirrage::copyOffset(int W, int H, int i, int& dx, int& dy) const
{
    const int O = std::max(W, H) * width / 100;
    const double a = angle * FilterAngles::kDegToRad;
    const int ox = static_cast<int>(-O * std::sin(a)), oy = static_cast<int>(O * std::cos(a));
    dx = (i + 1) * ox / count;
    dy = (i + 1) * oy / count;
}

void FilterMirrage::processWhole(Pinsel* engine, const Rect& rect, const Rect&)
{
    Rect r;
    if (channelCount != 3 || !renderRect(rect, r))
        return;
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    const int K = count;
    const uint32_t C = static_cast<uint32_t>(centreWeightFor());
    int ox[kMaxCopies], oy[kMaxCopies];
    for (int i = 0; i < K; ++i)
        copyOffset(W, H, i, ox[i], oy[i]);
    auto inside = [&](int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    // One row: reads the source planes only and writes its own destination
    // row, so rows run on every worker. store holds runs 0 (centre) to K:
    // three channels, alpha and coverage each.
    auto mirageRow = [&](int y, std::vector<uint16_t>& store) {
        auto row = [&](int run, int plane) { return store.data() + static_cast<size_t>(run * 5 + plane) * W; };
        // Cleared for each row, so a sample the reads leave unwritten counts as zero and not as an
        // earlier row's value.
        std::fill(store.begin(), store.end(), static_cast<uint16_t>(0));
        for (int run = 0; run <= K; ++run) {
            const int dx = run == 0 ? 0 : ox[run - 1], dy = run == 0 ? 0 : oy[run - 1];
            uint16_t* rows[3] = {row(run, 0), row(run, 1), row(run, 2)};
            const Point at(r.left + dx, y + dy);
            getRow(at, W, rows, sourcePlanes.data());
            getPlaneRow(at, W, row(run, 3), sourceMaskPlane);
            getPlaneRow(at, W, row(run, 4), coveragePlane);
        }
        for (int i = 0; i < W; ++i) {
            if (row(0, 4)[i] == 0)
                continue;
            const int x = r.left + i;
            const uint32_t a0 = row(0, 3)[i];
            uint64_t sum[3] = {0, 0, 0};
            uint32_t colourWeight = 0;
            // A transparent centre gives no colour, but its weight C stays in alphaWeight and
            // thins the resulting alpha.
            if (a0 * C != 0) {
                for (int c = 0; c < 3; ++c)
                    sum[c] = static_cast<uint64_t>(C) * row(0, c)[i];
                colourWeight = C;
            }
            uint64_t alphaSum = static_cast<uint64_t>(a0) * C;
            uint32_t alphaWeight = C;
            for (int k = 0; k < K; ++k) {
                // A copy outside the rectangle or on an uncovered sample drops out of the sums and
                // the weights alike.
                if (!inside(x + ox[k], y + oy[k]) || row(k + 1, 4)[i] == 0)
                    continue;
                // Weights fall from K for the nearest copy to 1 for the farthest. A transparent
                // copy adds no weight, so it does not dilute the alpha. With K = 1, C = 2, a clear
                // centre and an opaque copy, alpha is 65535 / 3 = 21845 and the colour is the
                // copy's.
                const uint32_t w = static_cast<uint32_t>(K - k), ak = row(k + 1, 3)[i];
                alphaSum += static_cast<uint64_t>(ak) * w;
                if (ak != 0) {
                    for (int c = 0; c < 3; ++c)
                        sum[c] += static_cast<uint64_t>(w) * row(k + 1, c)[i];
                    colourWeight += w;
                    alphaWeight += w;
                }
            }
            uint32_t res[3];
            for (int c = 0; c < 3; ++c)
                res[c] = colourWeight ? static_cast<uint32_t>(sum[c] / colourWeight) : 0;
            const uint32_t resAlpha = static_cast<uint32_t>(alphaSum / alphaWeight);
            const int before = brightness(row(0, 0)[i], row(0, 1)[i], row(0, 2)[i]);
            const int after = brightness(res[0], res[1], res[2]);
            // Equal brightness leaves the pixel alone, and a transparent centre changes only under
            // KeepAll.
            const bool write = mode == KeepAll || (a0 != 0 && (mode == KeepBrighter ? before < after : after < before));
            if (!write)
                continue;
            // Overwriting run 0 is harmless here because later pixels read only their own index.
            for (int c = 0; c < 3; ++c)
                row(0, c)[i] = static_cast<uint16_t>(res[c]);
            row(0, 3)[i] = static_cast<uint16_t>(resAlpha);
        }
        const uint16_t* const out[3] = {row(0, 0), row(0, 1), row(0, 2)};
        putRow(Point(r.left, y), W, out, row(0, 3));
    };
    runRowSlices(
        *this, engine, H, 64, 4, [W, K] { return std::vector<uint16_t>(static_cast<size_t>(W) * 5 * (K + 1)); },
        [&](int i, std::vector<uint16_t>& store) { mirageRow(r.top + i, store); },
        [&](int first, int last) { notifyRows(*this, r, r.top + first, r.top + last); });
}

} // namespace QV
