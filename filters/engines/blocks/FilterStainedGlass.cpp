/*
 * Divides the picture into irregular cells, each made of the pixels nearest to one random seed,
 * and paints them in the colour sampled at that seed, with lines or a soft blend along the
 * borders. margins starts a run by clearing the seeds and the band count. The first processBuffer
 * call scatters one seed per grid square over the whole rectangle, and later calls reuse them. A
 * band samples the seed colours it can reach, then paints its rows in parallel from that shared
 * data. Calls must come in order, because a band's position is derived from the call count.
 */
#include "filters/engines/blocks/FilterStainedGlass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/tiles/Rect.h"
#include "engine/tiles/colour/HsvColor.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

FilterStainedGlass::FilterStainedGlass() { updateWidth(); }

void FilterStainedGlass::setSize(int v)
{
    size_ = std::clamp(v, kSizeMin, kSizeMax);
    updateWidth();
}

void FilterStainedGlass::setRatio(int v)
{
    ratio_ = std::clamp(v, 0, kRatioMax);
    updateWidth();
}

// Size 40 and ratio 20 give 20 * 10 * 0.01 = 2.0 pixels on each side of a border; ratio 100 gives
// a quarter of the size. At ratio 0 processBuffer blends softly and does not use the width.
void FilterStainedGlass::updateWidth()
{
    width_ = ratio_ != 0 ? std::max(0.6f, float(ratio_) * (float(size_) * 0.25f) * 0.01f) : 0.5f;
}

void FilterStainedGlass::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    // Candidates reach two cell rows up (the list runs on at a row's
    // start) and their colours one pixel more.
    top = 2 * size_ + 1;
    bottom = 2 * size_;
    left = right = size_;
    lines = size_;
    merge = 1;
    seeds_.clear();
    band_ = 0;
    // The clock supplies the start value, so repeated runs can give different cells.
    random_.srand(FilterClock::nowSeconds());
    random_.discard(13);
}

void FilterStainedGlass::placeSeeds(const Rect& rect)
{
    const int c = size_;
    W_ = std::abs(rect.right - rect.left) + 1;
    H_ = std::abs(rect.bottom - rect.top) + 1;
    // The area exceeds the distance between two points of the rectangle, so the first candidate
    // tested beats this starting value.
    far_ = float(int64_t(W_) * H_);
    // Rounds up so that a cut grid square at the edge gets a seed too: a width of 100 at size 40
    // makes 3 columns, the last 20 pixels wide.
    columns_ = std::max(1, W_ / c);
    if (c * columns_ != W_)
        ++columns_;
    rows_ = std::max(1, H_ / c);
    if (c * rows_ != H_)
        ++rows_;
    seeds_.clear();
    seeds_.reserve(size_t(columns_) * rows_);
    for (int i = 0; i < rows_; ++i)
        for (int j = 0; j < columns_; ++j) {
            Seed s;
            // The offset runs from 0 to c - 2, and kSizeMin keeps the divisor at 3 or more. The
            // cap holds seeds of cut grid squares inside the picture.
            s.y = std::min(random_.rand() % (c - 1) + i * c, H_ - 1);
            s.x = std::min(random_.rand() % (c - 1) + j * c, W_ - 1);
            seeds_.push_back(s);
        }
}

// Works with hue in degrees and saturation and value in percent. At size 40 a pixel 10 columns
// left of the seed gets 6.25 more hue, and one 10 rows above it 6.25 more saturation. Greys stay
// grey, so there the value drops by 3.125 instead.
FilterStainedGlass::Rgb FilterStainedGlass::jittered(Rgb c, int sx, int sy, int x, int y, int size)
{
    const int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float hue = 0, sat = 0, val = float(mx) * 100.0f / 65535.0f;
    if (mx != mn) {
        sat = float(mx - mn) * 100.0f / float(mx);
        const float d = float(mx - mn);
        if (mx == c.r) {
            hue = 60.0f * float(c.g - c.b) / d;
            if (hue < 0)
                hue += 360.0f;
        } else if (mx == c.g) {
            hue = 120.0f + 60.0f * float(c.b - c.r) / d;
        } else {
            hue = 240.0f + 60.0f * float(c.r - c.g) / d;
        }
    }
    hue = HsvColor::wrapHue(hue + 25.0f * float(sx - x) / float(size));
    if (sat != 0)
        sat = HsvColor::clampSaturation(sat + 25.0f * float(sy - y) / float(size));
    else
        val = HsvColor::clampValue(val - 12.5f * float(sy - y) / float(size));
    const float h6 = hue * 0.016666668f;
    float ramp[3];
    // The clamp puts a hue of exactly 360 into the last sector, where 6 - h6 is 0 and the ramp is
    // pure red again.
    switch (std::clamp(int(h6), 0, 5)) {
    case 0: ramp[0] = 1, ramp[1] = h6, ramp[2] = 0; break;
    case 1: ramp[0] = 2 - h6, ramp[1] = 1, ramp[2] = 0; break;
    case 2: ramp[0] = 0, ramp[1] = 1, ramp[2] = h6 - 2; break;
    case 3: ramp[0] = 0, ramp[1] = 4 - h6, ramp[2] = 1; break;
    case 4: ramp[0] = h6 - 4, ramp[1] = 0, ramp[2] = 1; break;
    default: ramp[0] = 1, ramp[1] = 0, ramp[2] = 6 - h6; break;
    }
    // Mixes the pure hue towards white as saturation falls, then scales by value. At saturation 0,
    // e is 1 and the ramp cancels out, so the shifted hue has no effect.
    const float e = 1.0f - sat * 0.01f, f = val * 0.01f;
    uint16_t out[3];
    for (int k = 0; k < 3; ++k) {
        const float r = ramp[k] * 65535.0f;
        out[k] = uint16_t((r + (65535.0f - r) * e) * f + 0.5f);
    }
    return {out[0], out[1], out[2]};
}

bool FilterStainedGlass::processBuffer(Pinsel*, const Rect& rect, int stride, int, const Point&, uint16_t*,
                                       int channels, uint16_t* const* source, uint16_t*,
                                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return true;
    const int c = size_;
    if (band_ == 0)
        placeSeeds(rect);
    const int b = band_++;
    const int count = int(seeds_.size());
    // Colours of every seed a pixel of this band can reach, from the planes.
    const int firstSeed = std::max(0, columns_ * (b - 1) - 1);
    // Both bounds follow from the 3 by 3 candidate search below and must change with it. With 5
    // columns, band 2 needs seeds 4 to 20: from the last one of row 0 to the first one of row 4.
    const int lastSeed = std::min(count - 1, columns_ * (b + 2));
    std::vector<Rgb> colours(size_t(std::max(0, lastSeed - firstSeed + 1)));
    for (int i = firstSeed; i <= lastSeed; ++i) {
        const Seed s = seeds_[size_t(i)];
        const int pts[5][2] = {{s.x, s.y}, {s.x - 1, s.y}, {s.x + 1, s.y}, {s.x, s.y - 1}, {s.x, s.y + 1}};
        uint32_t sum[3] = {0, 0, 0};
        for (const auto& p : pts) {
            // A neighbour outside the picture is replaced by the seed pixel itself, so the divisor
            // stays 5; a seed in a corner counts its own pixel three times.
            const bool inside = p[0] >= 0 && p[0] < W_ && p[1] >= 0 && p[1] < H_;
            // Planes are indexed from the band's first row, so seeds of earlier rows give negative
            // rows that lie in the top margin.
            const ptrdiff_t at = ptrdiff_t((inside ? p[1] : s.y) - b * c) * stride + (inside ? p[0] : s.x);
            for (int k = 0; k < 3; ++k)
                sum[k] += source[k][at];
        }
        colours[size_t(i - firstSeed)] = {uint16_t(sum[0] / 5), uint16_t(sum[1] / 5), uint16_t(sum[2] / 5)};
    }
    // The last band may be cut short by the picture's bottom.
    const int rows = std::min(c, H_ - b * c);
    if (rows <= 0)
        return true;
    const bool soft = ratio_ == 0;
    const float w = width_;
    // r1 is inclusive. Rows write separate parts of the destination and only read the seeds and
    // colours, so they need no locking.
    ParallelRows::run(rows, 1, [&](int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            const int y = b * c + r;
            const ptrdiff_t row = ptrdiff_t(r) * stride;
            for (int x = 0; x < W_; ++x) {
                // Index of the seed one grid row up and one column left of the pixel's own square;
                // the loops step from there.
                const int base = columns_ * (y / c - 1) + x / c - 1;
                int cand[9], n = 0;
                for (int m = 2; m >= 0; --m)
                    for (int k = 2; k >= 0; --k) {
                        const int i = base + k + m * columns_;
                        if (i >= 0 && i < count)
                            cand[n++] = i;
                    }
                // Narrow lists repeat indices out of order: visit largest first.
                if (columns_ < 3)
                    for (int j = 1; j < n; ++j)
                        for (int k = j; k > 0 && cand[k - 1] < cand[k]; --k)
                            std::swap(cand[k - 1], cand[k]);
                int nearest = -1, second = -1;
                float nd = far_, sd = far_;
                for (int j = 0; j < n; ++j) {
                    const Seed s = seeds_[size_t(cand[j])];
                    const float dx = float(x - s.x), dy = float(y - s.y);
                    const float d = std::sqrt(dx * dx + dy * dy);
                    // The strict comparison lets the candidate seen first win a tie, which is the
                    // one with the larger index.
                    if (d < nd) {
                        second = nearest, sd = nd;
                        nearest = cand[j], nd = d;
                    } else if (d < sd) {
                        second = cand[j], sd = d;
                    }
                }
                if (nearest < 0)
                    continue;
                float u = 1.0f;
                const Seed a = seeds_[size_t(nearest)];
                if (second >= 0 && second != nearest) {
                    // Tests the border to each other candidate, not just the second nearest, so
                    // that lines join where three cells meet.
                    for (int j = 0; j < n; ++j) {
                        const Seed o = seeds_[size_t(cand[j])];
                        if (cand[j] == nearest || (o.x == a.x && o.y == a.y))
                            continue;
                        float k;
                        if (o.y == a.y)
                            k = std::fabs(float(x) - float(a.x + o.x) * 0.5f);
                        else if (o.x == a.x)
                            k = std::fabs(float(y) - float(a.y + o.y) * 0.5f);
                        else {
                            const float ex = float(o.x - a.x), ey = float(o.y - a.y);
                            const float mx = float(a.x + o.x) * 0.5f, my = float(a.y + o.y) * 0.5f;
                            // Projects the pixel's offset from the midpoint onto the line between
                            // the seeds, giving its distance to their perpendicular bisector. The
                            // two cases above are the same measure for level and upright pairs:
                            // seeds at x = 10 and 20 put x = 14 at distance 1.
                            k = std::fabs((float(x) - mx) * ex + (float(y) - my) * ey) / std::sqrt(ex * ex + ey * ey);
                        }
                        if (soft) {
                            // On the border itself both cells weigh one half, and half a pixel
                            // away the nearest has full weight.
                            if (k <= 0.5f)
                                u = std::min(u, 0.5f + k);
                        } else if (w >= 1.0f) {
                            // For w = 2, k = 0.5 is black, k = 1.5 gives 0.5 and k = 2 the full
                            // colour, so the edge fades over one pixel. The -1 marks solid black,
                            // and no later candidate can lighten it.
                            if (k <= w) {
                                if (w - k > 1.0f) {
                                    u = -1.0f;
                                    break;
                                }
                                u = std::min(u, 1.0f - (w - k));
                            }
                        } else if (k <= 1.0f) {
                            // Lines thinner than a pixel darken without reaching black: w = 0.6
                            // leaves 0.4 of the colour at k = 0.
                            u = std::min(u, 1.0f - w + k * w);
                        }
                    }
                }
                Rgb near = colours[size_t(nearest - firstSeed)];
                if (jitter)
                    near = jittered(near, a.x, a.y, x, y, c);
                Rgb out;
                if (u == 1.0f) {
                    out = near;
                } else if (u < 0.0f) {
                    out = {0, 0, 0};
                } else if (soft) {
                    // u falls below 1 only when a second seed was found, so the index is valid
                    // here. Its colour is shifted from its own seed, as it would be inside its own
                    // cell.
                    const Seed s = seeds_[size_t(second)];
                    Rgb sc = colours[size_t(second - firstSeed)];
                    if (jitter)
                        sc = jittered(sc, s.x, s.y, x, y, c);
                    const float v = 1.0f - u;
                    out = {uint16_t(float(near.r) * u + float(sc.r) * v), uint16_t(float(near.g) * u + float(sc.g) * v),
                           uint16_t(float(near.b) * u + float(sc.b) * v)};
                } else {
                    out = {uint16_t(float(near.r) * u), uint16_t(float(near.g) * u), uint16_t(float(near.b) * u)};
                }
                destination[0][row + x] = out.r;
                destination[1][row + x] = out.g;
                destination[2][row + x] = out.b;
                // Makes the pixel fully opaque whatever the source mask holds.
                destinationMask[row + x] = 0xFFFF;
            }
        }
    });
    return true;
}

} // namespace QV
