/*
 * Fills and measures the planes row by row, with a pixel at index y * width + x; a new image has
 * zero samples, full opacity and no coverage.
 */
#include "filters/engines/testing/PlainImage.h"

#include <algorithm>
#include <random>

namespace QV::testkit {

PlainImage::PlainImage(int w, int h, int c)
    : width(w), height(h), channels(c), planes(size_t(c), std::vector<uint16_t>(size_t(w) * h, 0)),
      opacity(size_t(w) * h, 0xFFFF)
{
}

void PlainImage::select(int l, int t, int r, int b, uint16_t value)
{
    coverage.assign(size_t(width) * height, 0);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height)
                coverage[size_t(y) * width + x] = value;
}

bool PlainImage::opaqueBounds(int& l, int& t, int& r, int& b) const
{
    l = width, t = height, r = -1, b = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (opacity[size_t(y) * width + x])
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r >= 0;
}

bool PlainImage::cutToOpaque(int& l, int& t, int& r, int& b) const
{
    int cl, ct, cr, cb;
    // The answer can be ignored: with no opaque pixel the bounds are width, height, -1, -1, which
    // leave l > r below.
    opaqueBounds(cl, ct, cr, cb);
    l = std::max(l, cl), t = std::max(t, ct), r = std::min(r, cr), b = std::min(b, cb);
    return l <= r && t <= b;
}

void PlainImage::fillRandom(uint32_t seed, bool transparentPatches)
{
    std::mt19937 rng(seed);
    for (auto& p : planes)
        for (auto& v : p)
            v = uint16_t(rng());
    // Clears opacity in blocks of 5 by 3 pixels, the one at the origin among them; x 5 to 9 with y
    // 18 to 20 gives 1 + 6 = 7, so that block is cleared too. The samples under them stay random.
    if (transparentPatches)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x / 5 + y / 3) % 7 == 0)
                    opacity[size_t(y) * width + x] = 0;
}

} // namespace QV::testkit
