/*
 * Computes resampled tiles the slow and plain way, as the expected values for tests of the
 * Resampler. SyntheticSource makes alpha and colour from a hash of the coordinates, either as
 * single samples or as tiles, and both ways agree. RefAxis turns a target coordinate into a source
 * pixel and a phase in sixteenths, and refKernel and refBox blend or average by those phases.
 * TileReference puts them together: tile picks the mode, then builds a pixel from vertical results
 * at several columns combined horizontally. The arithmetic is integer with truncation, so the
 * order of these stages is part of the result.
 */
#include "engine/host/tests/ResamplerReference.h"

#include <cmath>

namespace QV::testing {

// Mixes the bits by shifts and wrapping multiplications. It keeps no state, so a pixel has the
// same value whichever way and however often it is asked for.
uint32_t mixBits(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// Rounds down, where plain division would round towards zero: -1 and -64 give -1, -65 gives -2.
// Without this, tiles left of or above the origin would fall together with tile 0.
int floorDiv64(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// Writes v only when it answers true. For Islands a third of the tiles are uniformly 0: tile (0,0)
// gives 4 + 8 = 12 and is empty, tile (1,0) gives 13 and holds data.
bool SyntheticSource::maskTileUniform(int tx, int ty, uint16_t& v) const
{
    switch (kind) {
    case MaskKind::Zero: v = 0; return true;
    case MaskKind::Full: v = 0xFFFF; return true;
    case MaskKind::Partial: v = 30000; return true;
    case MaskKind::Data: return false;
    case MaskKind::Islands:
        if (((tx + 4) + 2 * (ty + 4)) % 3 == 0) {
            v = 0;
            return true;
        }
        return false;
    }
    return false;
}

bool SyntheticSource::colourTileUniform(int tx, int ty) const { return ((tx + 8) * 7 + (ty + 8)) % 5 == 0; }

uint16_t SyntheticSource::alpha(int x, int y) const
{
    uint16_t v;
    // The uniform tiles are settled first, so single samples agree with the tiles that tile()
    // hands out.
    if (maskTileUniform(floorDiv64(x), floorDiv64(y), v))
        return v;
    const uint32_t h = mixBits(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^ seed);
    // Inside the data tiles of Islands, blocks of 8 x 4 pixels are cleared in diagonal bands.
    if (kind == MaskKind::Islands && ((x >> 3) + (y >> 2)) % 4 == 0)
        return 0;
    // Makes the extremes frequent: about a sixth each of 0, full and very small alpha, where
    // weighting and truncation matter most.
    switch (h % 6) {
    case 0: return 0;
    case 1: return 0xFFFF;
    case 2: return static_cast<uint16_t>(h >> 20);   // below 4096
    default: return static_cast<uint16_t>(h >> 16);
    }
}

uint16_t SyntheticSource::colour(int p, int x, int y) const
{
    const int tx = floorDiv64(x), ty = floorDiv64(y);
    // The hash takes the tile's coordinates here, not the pixel's, so the colour is constant over
    // the tile.
    if (colourTileUniform(tx, ty))
        return static_cast<uint16_t>(mixBits(static_cast<uint32_t>(tx * 31 + ty * 17 + p) ^ seed) >> 16);
    return static_cast<uint16_t>(
        mixBits(static_cast<uint32_t>(x) * 2654435761U + static_cast<uint32_t>(y) * 40503U + static_cast<uint32_t>(p) * 97U + seed) >>
        16);
}

uint16_t SyntheticSource::sample(int p, int x, int y) const { return p == 0 ? alpha(x, y) : colour(p, x, y); }

// The origin o must lie on a tile border, since uniformity is decided for the tile containing o
// but the pixels are counted from o. Uniform planes are handed out as one value without a block,
// so the code under test meets both forms.
void SyntheticSource::tile(PixBlkRGB& colourOut, PixBlk16& maskOut, const Point& o) const
{
    const int tx = floorDiv64(o.x), ty = floorDiv64(o.y);
    uint16_t v;
    if (maskTileUniform(tx, ty, v)) {
        maskOut = PixBlk16(v);
    } else {
        maskOut = PixBlk16(0);
        uint16_t* d = maskOut.writableDataExpanded();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                d[y * 64 + x] = alpha(o.x + x, o.y + y);
    }
    PixBlk16* planes[3] = {&colourOut.red, &colourOut.green, &colourOut.blue};
    for (int p = 0; p < 3; ++p) {
        if (colourTileUniform(tx, ty)) {
            *planes[p] = PixBlk16(colour(p + 1, o.x, o.y));
            continue;
        }
        *planes[p] = PixBlk16(0);
        uint16_t* d = planes[p]->writableDataExpanded();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                d[y * 64 + x] = colour(p + 1, o.x + x, o.y + y);
    }
}

int64_t RefAxis::targetSize(double v)
{
    // Rounds up, but forgives an error of about a millionth: 68.75 gives 69, while 100 becomes
    // 100.000001 and stays 100.
    const double d = v + 0.000001;
    const double t = std::trunc(d);
    return static_cast<int64_t>(d - t > 0.00000101 ? t + 1 : t);
}

// Answers the source pixel a target pixel starts in and the phase inside it, 0 to 15. From the
// target's end on it answers (source, 0), which lets callers use map(i + 1) as the end of the last
// pixel. Smooth magnification spreads the end points onto each other: with 4 source and 7 target
// pixels, target 1 maps to 0.5, so (0, 8), and target 6 to 3.
std::pair<int, int> RefAxis::map(int64_t i) const
{
    if (i >= target)
        return {static_cast<int>(source), 0};
    if (i < 0)
        return {-1, 0};
    if (target == source)
        return {static_cast<int>(i), 0};
    double d;
    if (target < source)
        d = static_cast<double>(i) * static_cast<double>(source) / static_cast<double>(target);
    else if (source == 1)
        d = 0;
    else if (smooth)
        d = static_cast<double>(i) * static_cast<double>(source - 1) / static_cast<double>(target - 1);
    else
        d = static_cast<double>(i) * static_cast<double>(source) / static_cast<double>(target);
    const double w = std::trunc(d);
    return {static_cast<int>(w), static_cast<int>(std::trunc((d - w) * 16))};
}

// Stretches full alpha 0xFFFF to 65536 and leaves 0 at 0.
uint64_t refWeight(uint32_t a, uint32_t w) { return static_cast<uint64_t>(a + (a >> 15)) * w; }

// Blends two neighbours at k sixteenths. Colours are weighted by alpha, so a transparent neighbour
// adds none: alphas 0 and 0xFFFF at k = 8 give alpha 32767 and the second pixel's colour
// unchanged. If both weights are 0, as with a0 = 0 and k = 0, the colours are 0.
RefPixel refKernel(const RefPixel& p0, const RefPixel& p1, int k)
{
    RefPixel o;
    const uint32_t a0 = p0.s[0], a1 = p1.s[0];
    if (a0 == a1) {
        o.s[0] = a0;
        for (int c = 1; c < 4; ++c)
            o.s[c] = a0 == 0 ? 0 : (p0.s[c] * (16 - k) + p1.s[c] * k) / 16;
        return o;
    }
    o.s[0] = (a0 * (16 - k) + a1 * k) / 16;
    const uint64_t w0 = refWeight(a0, 16 - k), w1 = refWeight(a1, k);
    for (int c = 1; c < 4; ++c)
        o.s[c] = w0 + w1 == 0 ? 0 : static_cast<uint32_t>((p0.s[c] * w0 + p1.s[c] * w1) / (w0 + w1));
    return o;
}

// Averages a run of at least two pixels, the first counting 16 - p0 sixteenths and the last p1.
// Three pixels reduced to two give target 0 the weights 16 and 8 and a width of 24. With p1 = 0
// the last pixel has no weight, so it may lie one past the source's end.
RefPixel refBox(const std::vector<RefPixel>& px, int p0, int p1)
{
    RefPixel o;
    const int n = static_cast<int>(px.size());
    const uint64_t width = 16 * static_cast<uint64_t>(n - 1) + p1 - p0;
    auto w = [&](int i) -> uint32_t { return i == 0 ? 16 - p0 : i == n - 1 ? p1 : 16; };
    uint64_t asum = 0, total = 0, csum[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        asum += static_cast<uint64_t>(px[i].s[0]) * w(i);
        const uint64_t wt = refWeight(px[i].s[0], w(i));
        total += wt;
        for (int c = 0; c < 3; ++c)
            csum[c] += px[i].s[c + 1] * wt;
    }
    o.s[0] = static_cast<uint32_t>(asum / width);
    for (int c = 0; c < 3; ++c)
        o.s[c + 1] = total == 0 ? 0 : static_cast<uint32_t>(csum[c] / total);
    return o;
}

TileReference::TileReference(const SyntheticSource& src, int w, int h, double sx, double sy, bool smooth,
                             bool averageReduce, bool averageIntegerReduce)
    : src_(src), x_(w, sx, smooth), y_(h, sy, smooth), smooth_(smooth), averageReduce_(averageReduce),
      averageIntegerReduce_(averageIntegerReduce), sx_(sx), sy_(sy)
{
}

// 0 is identity, 1 integer reduction, 2 integer magnification, 3 the rest, including unequal
// scales. tile() treats 2 and 3 alike.
int TileReference::mode() const
{
    if (sx_ != sy_)
        return 3;
    if (sx_ == 1.0)
        return 0;
    if (sx_ < 1) {
        const double r = 1 / sx_, n = std::trunc(r + 0.000001);
        return std::fabs(r - n) < 0.000001 && n < 16 ? 1 : 3;
    }
    return std::fabs(sx_ - std::trunc(sx_)) < 0.000001 ? 2 : 3;
}

RefPixel TileReference::raw(int x, int y) const
{
    RefPixel p;
    for (int c = 0; c < 4; ++c)
        p.s[c] = src_.sample(c, x, y);
    return p;
}

// The source range of a target tile and whether every source tile of
// it has a uniform 0 mask.
bool TileReference::windowTransparent(int ox, int oy) const
{
    auto range = [](const RefAxis& a, int o, int& first, int& last) {
        first = a.map(o).first;
        // Without reduction a phase other than 0 also draws in the next source pixel. With
        // reduction the range ends where the following tile starts, and a phase of 0 there means
        // that pixel is not touched.
        if (!a.reduces()) {
            auto e = a.map(o + 63);
            last = e.first + (e.second ? 1 : 0);
        } else {
            auto e = a.map(o + 64);
            last = e.first - (e.second == 0 ? 1 : 0);
        }
    };
    int fx, lx, fy, ly;
    range(x_, ox, fx, lx);
    range(y_, oy, fy, ly);
    for (int ty = floorDiv64(fy); ty <= floorDiv64(ly); ++ty)
        for (int tx = floorDiv64(fx); tx <= floorDiv64(lx); ++tx) {
            uint16_t v;
            if (!src_.maskTileUniform(tx, ty, v) || v != 0)
                return false;
        }
    return true;
}

// Vertical stage at source column sx for target row Y.
RefPixel TileReference::column(int sx, int Y) const
{
    auto [s0, p0] = y_.map(Y);
    if (y_.reduces()) {
        auto [s1, p1] = y_.map(Y + 1);
        std::vector<RefPixel> px;
        for (int r = s0; r <= s1; ++r)
            px.push_back(raw(sx, r));
        return refBox(px, p0, p1);
    }
    if (smooth_)
        return refKernel(raw(sx, s0), raw(sx, s0 + 1), p0);
    // The nearest row, with the colours cleared under zero alpha; raw alone would keep them.
    RefPixel p = raw(sx, s0);
    if (p.s[0] == 0)
        p.s[1] = p.s[2] = p.s[3] = 0;
    return p;
}

RefPixel TileReference::pixel(int X, int Y) const
{
    auto [s0, p0] = x_.map(X);
    if (x_.reduces()) {
        // Averaging is skipped only when both axes reduce; if just one does, it is averaged
        // whatever averageReduce_ says.
        if (y_.reduces() && !averageReduce_)
            return raw(s0, y_.map(Y).first);
        auto [s1, p1] = x_.map(X + 1);
        std::vector<RefPixel> px;
        for (int c = s0; c <= s1; ++c)
            px.push_back(column(c, Y));
        return refBox(px, p0, p1);
    }
    if (!y_.reduces() && !smooth_)
        return raw(s0, y_.map(Y).first);
    if (smooth_)
        return refKernel(column(s0, Y), column(s0 + 1, Y), p0);
    return column(s0, Y);
}

// Integer reduction: whole tiles through the exact truncated mean.
void TileReference::reduceTile(int n, int ox, int oy, std::vector<RefPixel>& out) const
{
    out.assign(4096, RefPixel());
    // Two passes, because the colours depend on whether the reduced alpha is the same over the
    // whole tile, which is known only after the first.
    bool maskUniform = true;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int X0 = (ox + x) * n, Y0 = (oy + y) * n;
            uint64_t a = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    a += src_.alpha(X0 + i, Y0 + j);
            out[y * 64 + x].s[0] = averageIntegerReduce_ ? static_cast<uint32_t>(a / (n * n)) : src_.alpha(X0, Y0);
            maskUniform = maskUniform && out[y * 64 + x].s[0] == out[0].s[0];
        }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int X0 = (ox + x) * n, Y0 = (oy + y) * n;
            for (int c = 1; c < 4; ++c) {
                uint32_t v;
                if (maskUniform && out[0].s[0] == 0) {
                    v = 0;
                } else if (!averageIntegerReduce_) {
                    v = src_.colour(c, X0, Y0);
                } else {
                    uint64_t sum = 0, count = 0;
                    for (int j = 0; j < n; ++j)
                        for (int i = 0; i < n; ++i)
                            if (maskUniform || src_.alpha(X0 + i, Y0 + j) != 0) {
                                sum += src_.colour(c, X0 + i, Y0 + j);
                                ++count;
                            }
                    v = count ? static_cast<uint32_t>(sum / count) : 0;
                }
                out[y * 64 + x].s[c] = v;
            }
        }
}

void TileReference::tile(int ox, int oy, std::vector<RefPixel>& out) const
{
    out.assign(4096, RefPixel());
    const int m = mode();
    if (m == 1) {
        reduceTile(static_cast<int>(std::trunc(1 / sx_ + 0.000001)), ox / 64 * 64, oy / 64 * 64, out);
        return;
    }
    // A window with nothing but empty mask tiles gives zeros, colours included. Identity is left
    // out, since it passes the source's colours on even under zero alpha.
    const bool transparent = m != 0 && windowTransparent(ox, oy);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixels past the target keep the zeros from assign; the integer reduction above
            // returns earlier and is not clipped this way.
            if (ox + x >= x_.target || oy + y >= y_.target || transparent)
                continue;
            out[y * 64 + x] = m == 0 ? raw(ox + x, oy + y) : pixel(ox + x, oy + y);
        }
}

} // namespace QV::testing
