/*
 * Fills the area with repeated copies of the picture, scaled down and turned. In the first pass
 * processBuffer copies the source into pixels_; as the second begins, buildTile prepares the tile
 * in that same array, and mapRow then samples it with wrapping for each output row. The wrap sizes
 * double as the row length of pixels_, so they must match whatever the array holds at that moment.
 * The second pass needs the complete copy, since a row can read from anywhere in the picture.
 */
#include "filters/engines/patterns/FilterSpread.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// Radians per degree, with pi taken as 3.1415927.
constexpr double kDegree = 0.01745329277777778;

// Into 0 <= v < size by as many whole sizes as it takes.
inline void wrapAll(float& v, int size)
{
    // Adding the size to a tiny negative value can round to the size itself; the second loop then
    // brings it to 0, so the two loops must keep this order.
    while (v < 0)
        v += float(size);
    while (v >= float(size))
        v -= float(size);
}

inline void wrapOnce(float& v, int size)
{
    if (v < 0)
        v += float(size);
    else if (v >= float(size))
        v -= float(size);
}

// An index wrapped once; one still outside (a step longer than the tile)
// is brought in by the remainder, so no read leaves the array.
inline int wrapIndex(int i, int size)
{
    if (i < 0)
        i += size;
    else if (i >= size)
        i -= size;
    if (i < 0 || i >= size) {
        // The remainder keeps the sign of i, hence the extra addition: -7 with size 3 becomes -4,
        // then -1, then 2.
        i %= size;
        if (i < 0)
            i += size;
    }
    return i;
}

} // namespace

FilterSpread::FilterSpread() {}

FilterSpreadWithData::FilterSpreadWithData(int s, int a)
{
    // A scale of 0 passes through here; setUp then raises the tile to one pixel.
    scale = s < 0 ? 1 : s > 100 ? 100 : s;
    angle = a;
    direction = directionOf(a);
}

int FilterSpread::directionOf(int a)
{
    // Adding 360 before the second remainder makes negative angles positive: -30 gives 330 and a
    // direction of 30, while 90 gives 270. The last remainder turns 360 back into 0.
    const int m = (a % 360 + 360) % 360;
    return (360 - m) % 360;
}

void FilterSpread::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    top = bottom = left = right = 0;
    lines = kLines;
    merge = 1;
    passes_ = BandPasses();
}

void FilterSpread::setUp(const Rect& rect)
{
    W_ = std::abs(rect.right - rect.left) + 1;
    H_ = std::abs(rect.bottom - rect.top) + 1;
    const int64_t tw = int64_t(scale) * W_ / 100, th = int64_t(scale) * H_ / 100;
    // buildTile may replace tileW_ and tileH_ with the full picture size, so the base sizes keep
    // the size of a copy as it appears in the output. A width of 400 at scale 25 gives 100.
    baseTileW_ = tileW_ = tw < 1 ? 1 : int(tw);
    baseTileH_ = tileH_ = th < 1 ? 1 : int(th);
    wrapW_ = tileW_, wrapH_ = tileH_;
    stepScale_ = 1.0;
    const double radians = direction * kDegree;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
    stepX_ = cos_, stepY_ = sin_;
    pixels_.allocate(uint64_t(W_) * uint64_t(H_));
}

// Interpolates between four neighbours, wrapping past the last column or row to the first so that
// copies join. Colours are weighted by alpha: halfway between an opaque and a fully transparent
// pixel, the opaque colour stays and only alpha is halved.
FilterSpread::Pixel FilterSpread::sample(float x, float y) const
{
    wrapOnce(x, wrapW_);
    wrapOnce(y, wrapH_);
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float fx = x - fx0, fy = y - fy0;
    const int x0 = wrapIndex(ix, wrapW_), x1 = wrapIndex(ix + 1, wrapW_);
    const int y0 = wrapIndex(iy, wrapH_), y1 = wrapIndex(iy + 1, wrapH_);
    const Pixel* p = pixels_.data();
    const Pixel& p00 = p[size_t(y0) * wrapW_ + x0];
    const Pixel& p10 = p[size_t(y0) * wrapW_ + x1];
    const Pixel& p01 = p[size_t(y1) * wrapW_ + x0];
    const Pixel& p11 = p[size_t(y1) * wrapW_ + x1];
    if ((p00.a | p10.a | p01.a | p11.a) == 0)
        return Pixel{0, 0, 0, 0};
    const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    const float a00 = p00.a * w00, a10 = p10.a * w10, a01 = p01.a * w01, a11 = p11.a * w11;
    const float alpha = a00 + a10 + a01 + a11;
    constexpr float kUnit = 1.0f / 65535.0f;
    const float k00 = a00 * kUnit, k10 = a10 * kUnit, k01 = a01 * kUnit, k11 = a11 * kUnit;
    const float sum = k00 + k10 + k01 + k11;
    // Opaque neighbours that all carry no weight leave nothing to divide.
    if (!(sum > 0))
        return Pixel{0, 0, 0, alpha >= 65535.0f ? uint16_t(0xFFFF) : uint16_t(alpha)};
    auto channel = [&](uint16_t Pixel::*c) -> uint16_t {
        const float v = (k00 * float(p00.*c) + k10 * float(p10.*c) + k01 * float(p01.*c) + k11 * float(p11.*c)) / sum;
        // Rounding can push the quotient past the 16-bit range, where the conversion would be
        // undefined, so it is limited first.
        return v <= 0 ? 0 : v >= 65535.0f ? 0xFFFF : uint16_t(v);
    };
    Pixel out;
    out.r = channel(&Pixel::r);
    out.g = channel(&Pixel::g);
    out.b = channel(&Pixel::b);
    out.a = alpha >= 65535.0f ? 0xFFFF : uint16_t(alpha);
    return out;
}

void FilterSpread::buildTile()
{
    if (tileW_ == W_ && tileH_ == H_)
        return;
    const float e = float(W_) / float(tileW_);
    // For a reduction of up to 2 the picture stays whole and mapRow takes longer steps instead:
    // 400 pixels shown at 200 are read two at a time.
    if (e <= 2) {
        tileW_ = wrapW_ = W_;
        tileH_ = wrapH_ = H_;
        stepScale_ = e;
        stepX_ = cos_ * e;
        stepY_ = sin_ * e;
        return;
    }
    // The source is still in full-size rows here, so sample must use the picture's sizes; the
    // caller switches to the tile's sizes afterwards.
    wrapW_ = W_, wrapH_ = H_;
    const float half = e / 2;
    float y = 0;
    for (int i = 0; i < tileH_; ++i, y += e) {
        float x = 0;
        for (int k = 0; k < tileW_; ++k, x += e) {
            Pixel out;
            // Above 4 a single sample would skip too much detail, so four samples half a step
            // apart are averaged.
            if (e > 4) {
                const Pixel s[4] = {sample(x, y), sample(x + half, y), sample(x, y + half), sample(x + half, y + half)};
                out.r = uint16_t((uint32_t(s[0].r) + s[1].r + s[2].r + s[3].r) / 4);
                out.g = uint16_t((uint32_t(s[0].g) + s[1].g + s[2].g + s[3].g) / 4);
                out.b = uint16_t((uint32_t(s[0].b) + s[1].b + s[2].b + s[3].b) / 4);
                out.a = uint16_t((uint32_t(s[0].a) + s[1].a + s[2].a + s[3].a) / 4);
            } else {
                out = sample(x, y);
            }
            // The tile overwrites the front of the array it is made from. Going forward with e
            // above 2 keeps reads that do not wrap ahead of the writes.
            pixels_[size_t(i) * tileW_ + k] = out;
        }
    }
}

void FilterSpread::mapRow(int r, uint16_t* const* destination, uint16_t* destinationMask) const
{
    const double f = tileW_, g = tileH_, m = (f - 1) * 0.5, o = (g - 1) * 0.5, t = stepScale_;
    // The row start is measured from the centre of a copy placed in the middle of the output, then
    // turned about that centre. Width 400, tile 100 and no turn give u = -150 - 49.5 = -199.5, so
    // x is -150 and wraps to 50.
    const double u = (0 - (W_ - baseTileW_) * 0.5) * t - m, v = (r - (H_ - baseTileH_) * 0.5) * t - o;
    float x = float(u * cos_ - v * sin_ + m), y = float(u * sin_ + v * cos_ + o);
    // The start can lie many tiles away and needs the full wrap; within the row one wrap per step
    // keeps up.
    wrapAll(x, wrapW_);
    wrapAll(y, wrapH_);
    for (int c = 0; c < W_; ++c) {
        x = float(x + stepX_);
        y = float(y + stepY_);
        wrapOnce(x, wrapW_);
        wrapOnce(y, wrapH_);
        const Pixel p = sample(x, y);
        destination[0][c] = p.r;
        destination[1][c] = p.g;
        destination[2][c] = p.b;
        destinationMask[c] = p.a;
    }
}

bool FilterSpread::processBuffer(Pinsel*, const Rect& rect, int stride, int, const Point& position, uint16_t*,
                                 int channels, uint16_t* const* source, uint16_t* sourceMask,
                                 uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return false;
    passes_.enter(rect, position);
    // An unscaled, unturned picture needs no work, so the destination is left as it came and
    // pixels_ is not allocated.
    if (scale == 100 && angle == 0)
        return true;
    // A call takes kLines rows; each is the Part's one-row call.
    const int first = position.y - rect.top;
    if (passes_.pass == 0) {
        if (passes_.band == 0)
            setUp(rect);
        for (int i = 0; i < kLines && first + i < H_; ++i) {
            const ptrdiff_t at = ptrdiff_t(i) * stride;
            Pixel* row = pixels_.data() + size_t(first + i) * W_;
            for (int x = 0; x < W_; ++x)
                row[x] = Pixel{source[0][at + x], source[1][at + x], source[2][at + x], sourceMask[at + x]};
        }
    } else if (passes_.pass == 1 && pixels_.data()) {
        if (passes_.band == 0) {
            // This rewrites pixels_, so it must finish before the rows are shared out, and it must
            // run just once per picture.
            buildTile();
            wrapW_ = tileW_, wrapH_ = tileH_;
        }
        // The last band may hold fewer than kLines rows of the picture.
        const int rows = std::min(kLines, H_ - first);
        // Every row starts from its own row start: the rows go to every worker.
        ParallelRows::run(rows, 1, [&](int a, int b) {
            for (int i = a; i <= b; ++i) {
                uint16_t* d[3] = {destination[0] + ptrdiff_t(i) * stride, destination[1] + ptrdiff_t(i) * stride,
                                  destination[2] + ptrdiff_t(i) * stride};
                mapRow(first + i, d, destinationMask + ptrdiff_t(i) * stride);
            }
        });
    }
    ++passes_.band;
    return true;
}

} // namespace QV
