#include "BlurReference.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/tiles/Arith16.h"
#include "filters/engines/blur/BlurEngines.h"

namespace QV::filtertest {

namespace {

// Largest of the eight half-ring responses around a pixel: five
// neighbours in a row of the ring, less the other three, less 2C.
int64_t compassResponse(const int64_t ring[8], int64_t c)
{
    int64_t best = 0;
    for (int d = 0; d < 8; ++d) {
        int64_t v = -2 * c;
        for (int k = 0; k < 8; ++k)
            v += k < 5 ? ring[(d + k) % 8] : -ring[(d + k) % 8];
        best = std::max(best, v);
    }
    return best;
}

} // namespace

// The blur straight from its rules over an opaque layer with a selection
// (0 or 0xFFFF per pixel; empty: all):
// - the edge blurs scale the coverage by the compass factor (inverted for
//   except-edge);
// - samples on the grid (every skip + 1 rows and columns from the layer's
//   origin) are the kernel's weighted mean over the grid cells inside the
//   layer with coverage, divided exactly, bit 0 set to bit 15, then 2S - B
//   for the unsharp mask;
// - the rest is interpolated between the grid samples around it, from one
//   side alone where the other has no coverage (or lies past the last
//   grid sample);
// - the result is blended into the source by the coverage.
Planes referenceBlur(const Planes& src, float radius, Blur kind, const std::vector<uint16_t>& selection)
{
    int r = 0;
    const std::vector<int16_t> k = Pinsel::FilterOutFocus3::kernelFor(radius, r);
    const int n = 2 * r + 1;
    const int s = static_cast<int>(radius * 0.1f) + 1;
    const int W = src.w, H = src.h;
    auto idx = [&](int x, int y) { return static_cast<size_t>(y) * W + x; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
    std::vector<uint16_t> raw(static_cast<size_t>(W) * H, 0xFFFF);
    if (!selection.empty())
        raw = selection;
    std::vector<uint16_t> cov = raw;
    if (kind == Blur::EdgeOnly || kind == Blur::ExceptEdge) {
        static const int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
        static const int dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int64_t F = 0;
                for (int c = 0; c < src.n; ++c) {
                    const int64_t C = src.at(c, x, y);
                    int64_t ring[8];
                    for (int i = 0; i < 8; ++i) {
                        const int xx = x + dx[i], yy = y + dy[i];
                        ring[i] = inside(xx, yy) && raw[idx(xx, yy)] != 0 ? src.at(c, xx, yy) : C;
                    }
                    F = std::max(F, std::min<int64_t>(compassResponse(ring, C), 0xFFFF));
                }
                if (kind == Blur::ExceptEdge)
                    F = 0xFFFF - F;
                const uint32_t rc = raw[idx(x, y)];
                cov[idx(x, y)] = F == 0xFFFF ? static_cast<uint16_t>(rc) : static_cast<uint16_t>((rc * F) >> 16);
            }
    }
    const int gridW = (W + s - 1) / s * s, gridH = (H + s - 1) / s * s;
    const int lastGridX = gridW - s, lastGridY = gridH - s;
    Planes out = src;
    for (int c = 0; c < src.n; ++c) {
        // The result before the blend; sampled rows first.
        std::vector<uint16_t> d(src.c[c]);
        for (int y = 0; y <= lastGridY; y += s) {
            for (int x = 0; x <= lastGridX; x += s) {
                if (cov[idx(x, y)] == 0)
                    continue;
                int64_t S = 0, Wt = 0;
                for (int j = -(r / s) * s; j <= r; j += s)
                    for (int i = -(r / s) * s; i <= r; i += s) {
                        const int w = k[static_cast<size_t>(j + r) * n + (i + r)];
                        const int xx = x + i, yy = y + j;
                        if (w == 0 || !inside(xx, yy) || cov[idx(xx, yy)] == 0)
                            continue;
                        S += static_cast<int64_t>(w) * src.at(c, xx, yy);
                        Wt += w;
                    }
                int64_t v = S / Wt;
                v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
                uint16_t b = static_cast<uint16_t>(v);
                b = static_cast<uint16_t>((b & 0xFFFE) | (b >> 15));
                if (kind == Blur::Unsharp) {
                    const int s0 = src.at(c, x, y);
                    const int u = 2 * s0 - b;
                    b = s0 < b ? static_cast<uint16_t>(std::max(u, 0))
                               : s0 > b ? static_cast<uint16_t>(std::min(u, 0xFFFF)) : static_cast<uint16_t>(s0);
                }
                d[idx(x, y)] = b;
            }
            for (int x = 0; x < W; ++x) {
                const int a = x - x % s, bx = a + s;
                if (x == a || cov[idx(x, y)] == 0)
                    continue;
                const bool va = cov[idx(a, y)] != 0, vb = bx <= lastGridX && cov[idx(bx, y)] != 0;
                const int kk = x - a - 1, m = s - 1;
                if (va && vb)
                    d[idx(x, y)] = static_cast<uint16_t>((d[idx(bx, y)] * (kk + 1) + d[idx(a, y)] * (m - kk)) / (m + 1));
                else if (va || vb)
                    d[idx(x, y)] = d[idx(va ? a : bx, y)];
            }
        }
        for (int y = 0; y < H; ++y) {
            const int a = y - y % s, by = a + s;
            if (y == a)
                continue;
            for (int x = 0; x < W; ++x) {
                if (cov[idx(x, y)] == 0)
                    continue;
                const bool va = cov[idx(x, a)] != 0, vb = by <= lastGridY && cov[idx(x, by)] != 0;
                const int kk = y - a - 1, m = s - 1;
                if (va && vb)
                    d[idx(x, y)] = static_cast<uint16_t>((d[idx(x, by)] * (kk + 1) + d[idx(x, a)] * (m - kk)) / (m + 1));
                else if (va || vb)
                    d[idx(x, y)] = d[idx(x, va ? a : by)];
            }
        }
        // The opaque mask stays opaque under the blur, so the weight is the
        // coverage through the mask.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint16_t m = cov[idx(x, y)];
                if (m != 0)
                    out.at(c, x, y) = lerp16(src.at(c, x, y), d[idx(x, y)], mul16(0xFFFF, m));
            }
    }
    return out;
}

} // namespace QV::filtertest
