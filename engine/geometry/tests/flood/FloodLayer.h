/*
 * Gives the flood tests their input and their expected output. A Layer holds its pixels in
 * row-major arrays; node() cuts them into 64 x 64 blocks for the engine, and readMask brings the
 * engine's mask back into an array of the same order. referenceFlood works on the arrays directly
 * with a first-in, first-out queue of seeds. Soft values depend on what a pixel already holds, so
 * the order in which seeds are pushed and taken is part of the result and must not be changed for
 * convenience.
 */
#pragma once
// Layers as plain arrays, turned into nodes, and the plain reference fills
// over those arrays: the same queue order, match rules and soft rules as
// the engine's fills, with none of their tiles, planes or shortcuts' data.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/flood/FloodFill.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV::floodtest {

// Each channel plane, and the mask if there is one, holds w * h values. New layers are all zero in
// colour and fully opaque.
struct Layer {
    int w = 0, h = 0;
    std::vector<std::vector<uint16_t>> ch;   // one plane per channel
    std::vector<uint16_t> mask;              // empty: no mask

    Layer(int w_, int h_, int channels, bool withMask) : w(w_), h(h_)
    {
        ch.assign(static_cast<size_t>(channels), std::vector<uint16_t>(static_cast<size_t>(w * h), 0));
        if (withMask)
            mask.assign(static_cast<size_t>(w * h), 0xFFFF);
    }
    // There is no range check, and a bad x lands on another row: at width 120, (120, 5) is the
    // same index as (0, 6). Callers test the area first.
    size_t at(int x, int y) const { return static_cast<size_t>(y * w + x); }
    uint16_t alpha(int x, int y) const { return mask.empty() ? 0xFFFF : mask[at(x, y)]; }
    void set(int x, int y, uint16_t v)
    {
        for (auto& c : ch)
            c[at(x, y)] = v;
    }

    // A node of the same content: one 16-bit plane or an RGB node.
    std::unique_ptr<FBitmap> node() const
    {
        std::unique_ptr<FBitmap> n(ch.size() == 1 ? FBitmap::createNBit(w, h, 1, 16, nullptr)
                                                  : FBitmapRGB::create(w, h, false, false, 16));
        // Has to come before the loop, which writes the mask's blocks through n->mask.
        if (!mask.empty())
            n->resetMask(0, 16);
        for (int ty = 0; ty * 64 < h; ++ty)
            for (int tx = 0; tx * 64 < w; ++tx) {
                const Point o(tx * 64, ty * 64);
                PixBlkList list;
                for (const auto& plane : ch)
                    list.add(block(plane, o));
                if (ch.size() == 1)
                    n->putBlock(list.at(0), o, false);
                else
                    n->putBlockFromList(list, o, false);
                if (!mask.empty())
                    n->mask->putBlock(block(mask, o), o, false);
            }
        return n;
    }

    // Positions past the layer are padded with 0, so a cut edge tile of a plain non-zero layer is
    // not uniform.
    PixBlk16 block(const std::vector<uint16_t>& plane, const Point& o) const
    {
        PixBlk16 b(0);
        uint16_t* d = b.writableDataExpanded();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int px = o.x + x, py = o.y + y;
                d[y * 64 + x] = px < w && py < h ? plane[at(px, py)] : 0;
            }
        b.compact();
        return b;
    }
};

inline std::vector<uint16_t> readMask(FBitmap& node)
{
    std::vector<uint16_t> out(static_cast<size_t>(node.width * node.height));
    for (int y = 0; y < node.height; ++y)
        for (int x = 0; x < node.width; ++x)
            out[static_cast<size_t>(y * node.width + x)] = node.valueAt(Point(x, y));
    return out;
}

// All four sides are inclusive, so a width is r - l + 1, and an area with l > r holds no pixel.
struct Area {
    int l, t, r, b;
    bool has(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

// The reference contiguous fill. Returns the target; empty when the call
// answers false.
inline std::vector<uint16_t> referenceFlood(const Layer& L, int sx, int sy, int tol, int soft, const Area* clip,
                                            const std::vector<uint16_t>* refGiven, const uint16_t* refAlphaGiven,
                                            bool* answered)
{
    Area a{0, 0, L.w - 1, L.h - 1};
    if (clip)
        a = Area{std::max(a.l, clip->l), std::max(a.t, clip->t), std::min(a.r, clip->r), std::min(a.b, clip->b)};
    std::vector<uint16_t> target(static_cast<size_t>(L.w * L.h), 0);
    *answered = false;
    // Must come before the start pixel is read below, since at() would turn an outside start into
    // some other index. A refused call hands back the target still all zero.
    if (a.l > a.r || a.t > a.b || !a.has(sx, sy))
        return target;
    *answered = true;
    std::vector<uint16_t> ref;
    for (const auto& c : L.ch)
        ref.push_back(c[L.at(sx, sy)]);
    uint16_t refAlpha = L.alpha(sx, sy);
    // Both pointers are needed for a given reference; with either one null the start pixel
    // supplies colour and alpha.
    if (refGiven && refAlphaGiven) {
        ref = *refGiven;
        refAlpha = *refAlphaGiven;
    }
    const bool colour = refAlpha >= 2048;
    const size_t n = std::min(ref.size(), L.ch.size());
    // In mask mode alpha is compared with tol itself, not with the reference: a start of alpha
    // 0x500 and a tol of 0x300 fills nothing, although the start is its own reference.
    auto match = [&](int x, int y) {
        if (!colour)
            return L.alpha(x, y) <= tol;
        if (L.alpha(x, y) == 0)
            return false;
        for (size_t c = 0; c < n; ++c)
            if (std::abs(int(L.ch[c][L.at(x, y)]) - int(ref[c])) > tol)
                return false;
        return true;
    };
    // This start check does not look at alpha, unlike match(): a transparent start whose colours
    // fit a given opaque reference still begins a fill.
    if (colour) {
        for (size_t c = 0; c < n; ++c)
            if (std::abs(int(L.ch[c][L.at(sx, sy)]) - int(ref[c])) > tol)
                return target;
    } else if (L.alpha(sx, sy) > tol) {
        return target;
    }
    // A tile cut by the area is not taken whole. This also keeps the scan in uniformYes within the
    // arrays.
    auto inside = [&](int tx, int ty) {
        return tx * 64 >= a.l && tx * 64 + 63 <= a.r && ty * 64 >= a.t && ty * 64 + 63 <= a.b;
    };
    const int tilesX = (L.w + 63) / 64;
    // Whether a tile matches whole depends on the tile alone: each is
    // scanned once, not at every pixel that asks.
    std::vector<signed char> uniform(static_cast<size_t>(tilesX * ((L.h + 63) / 64)), -1);
    auto uniformYes = [&](int tx, int ty) {
        if (!inside(tx, ty))
            return false;
        signed char& known = uniform[size_t(ty * tilesX + tx)];
        if (known < 0) {
            known = 1;
            for (int y = 0; y < 64 && known; ++y)
                for (int x = 0; x < 64; ++x)
                    if (!match(tx * 64 + x, ty * 64 + y)) {
                        known = 0;
                        break;
                    }
        }
        return known == 1;
    };
    std::vector<char> whole(static_cast<size_t>(tilesX * ((L.h + 63) / 64)), 0);
    std::vector<char> filled(target.size(), 0);
    // Pixels that got just a soft value are in neither record, so later seeds can still raise them
    // or fill them fully.
    auto isFilled = [&](int x, int y) { return filled[L.at(x, y)] || whole[size_t((y / 64) * tilesX + x / 64)]; };
    // dirs says where to go on: 1 left, 2 right, 4 up, 8 down. Level 0 is a hard seed; above that
    // it counts the soft steps left, and value is the strength the pixel had when it was pushed.
    struct Seed {
        int x, y, dirs, level;
        uint16_t value;
    };
    std::deque<Seed> q;
    auto rate = [&](int x, int y) -> uint16_t {
        if (!colour)
            return uint16_t(0xFFFF - L.alpha(x, y));
        ChannelValues p, r;
        for (const auto& c : L.ch)
            p.add(c[L.at(x, y)]);
        for (uint16_t v : ref)
            r.add(v);
        return floodSimilarity(p, L.alpha(x, y), r, 0xFFFF);
    };
    // Closes the share f of the gap between g and full, so a value does not fall or pass 0xFFFF.
    // With g = f = 0x8000 the result is 32768 + 16383 = 49151. Returns the value from before,
    // which the callers need to decide whether to go on.
    auto raise = [&](int x, int y, uint32_t f) {
        const uint32_t g = target[L.at(x, y)];
        target[L.at(x, y)] = uint16_t(g + (((f + (f >> 15)) * (0xFFFF - g)) >> 16));
        return g;
    };
    auto step = [&](const Seed& s, int x, int y, int d) {
        if (isFilled(x, y))
            return;
        if (s.level == 0) {
            if (match(x, y)) {
                const int tx = x / 64, ty = y / 64;
                if (uniformYes(tx, ty)) {
                    whole[size_t(ty * tilesX + tx)] = 1;
                    for (int yy = 0; yy < 64; ++yy)
                        for (int xx = 0; xx < 64; ++xx)
                            target[L.at(tx * 64 + xx, ty * 64 + yy)] = 0xFFFF;
                    // Seeds lie on the border inside the filled tile and point outwards. A
                    // neighbour that matches whole needs one seed, as touching any of its pixels
                    // fills it; a mixed one needs all 64 border pixels tried.
                    auto side = [&](int ntx, int nty, int ex, int ey, int dx, int dy, int dir) {
                        if (whole[size_t(nty * tilesX + ntx)])
                            return;
                        if (uniformYes(ntx, nty)) {
                            q.push_back({ex, ey, dir, 0, 0});
                            return;
                        }
                        for (int k = 0; k < 64; ++k)
                            q.push_back({ex + k * dx, ey + k * dy, dir, 0, 0});
                    };
                    const int x0 = tx * 64, y0 = ty * 64;
                    if (y0 - 1 >= a.t)
                        side(tx, ty - 1, x0, y0, 1, 0, 4);
                    if (y0 + 64 <= a.b)
                        side(tx, ty + 1, x0, y0 + 63, 1, 0, 8);
                    if (x0 - 1 >= a.l)
                        side(tx - 1, ty, x0, y0, 0, 1, 1);
                    if (x0 + 64 <= a.r)
                        side(tx + 1, ty, x0 + 63, y0, 0, 1, 2);
                    return;
                }
                target[L.at(x, y)] = 0xFFFF;
                filled[L.at(x, y)] = 1;
                q.push_back({x, y, d, 0, 0});
                return;
            }
            if (soft < 1)
                return;
            const uint16_t f = rate(x, y);
            const uint32_t g = raise(x, y, f);
            // The fade goes on only if the pixel was weaker than what came in, which stops seeds
            // from going round in circles. With soft = 3 the next rings get 2/3 and then 1/3 of
            // the strength before them.
            if (g < f && soft > 1)
                q.push_back({x, y, d, soft - 1, target[L.at(x, y)]});
            return;
        }
        const uint32_t v = uint32_t(s.value) * uint32_t(s.level) / uint32_t(soft);
        const uint32_t g = raise(x, y, v);
        if (g < v && s.level >= 2)
            q.push_back({x, y, d, s.level - 1, target[L.at(x, y)]});
    };
    // The start is set by itself even in a uniform tile; its neighbours then take the tile whole
    // through step.
    target[L.at(sx, sy)] = 0xFFFF;
    filled[L.at(sx, sy)] = 1;
    q.push_back({sx, sy, 15, 0, 0});
    while (!q.empty()) {
        const Seed s = q.front();
        q.pop_front();
        // The last argument leaves out the way back: a step left passes 13, which is 15 without 2
        // for right. The area test comes before step so that no index leaves the layer.
        if ((s.dirs & 1) && s.x > a.l)
            step(s, s.x - 1, s.y, 13);
        if ((s.dirs & 2) && s.x < a.r)
            step(s, s.x + 1, s.y, 14);
        if ((s.dirs & 4) && s.y > a.t)
            step(s, s.x, s.y - 1, 7);
        if ((s.dirs & 8) && s.y < a.b)
            step(s, s.x, s.y + 1, 11);
    }
    return target;
}

} // namespace QV::floodtest
