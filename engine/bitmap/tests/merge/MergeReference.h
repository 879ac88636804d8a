#pragma once
// A plain per-pixel model of merging, coverage union and stamping, written
// from the blend rules: every sample is computed on its own, with the rules
// that look at a pair of neighbours (samples 2k and 2k + 1 of a tile row)
// applied explicitly. Nodes are read and written one pixel at a time.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/bitmap/BlendFormulas.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Arith16.h"

namespace QV::reference {

using Tile = std::array<uint16_t, 4096>;

inline Tile filled(uint16_t v)
{
    Tile t;
    t.fill(v);
    return t;
}
inline bool allOf(const Tile& t, uint16_t v)
{
    for (uint16_t s : t)
        if (s != v)
            return false;
    return true;
}

// The rules on a pair: a full pair of this side takes the other pair, a
// zero pair stays (that is the formula), else sample by sample.
inline void multiply(Tile& s, const Tile& o)
{
    for (int i = 0; i < 4096; i += 2) {
        if (s[i] == 0xFFFF && s[i + 1] == 0xFFFF) {
            s[i] = o[i];
            s[i + 1] = o[i + 1];
            continue;
        }
        s[i] = mul16(s[i], o[i]);
        s[i + 1] = mul16(s[i + 1], o[i + 1]);
    }
}
inline void scale(Tile& s, uint16_t v) { multiply(s, filled(v)); }

inline void lerp(Tile& b, const Tile& x, const Tile& m)
{
    for (int i = 0; i < 4096; ++i)
        b[i] = lerp16(b[i], x[i], m[i]);
}

inline void divide(Tile& s, const Tile& d)
{
    for (int i = 0; i < 4096; ++i)
        s[i] = ratio16(s[i], d[i]);
}

// Union of the backdrop coverage cb with cl, and the layer's share f.
inline void accumulate(Tile& cb, Tile& f, const Tile& cl)
{
    for (int i = 0; i < 4096; i += 2) {
        const uint16_t* l = &cl[i];
        uint16_t* b = &cb[i];
        if (l[0] == 0 && l[1] == 0) {
            f[i] = f[i + 1] = 0;
        } else if (l[0] == 0xFFFF && l[1] == 0xFFFF) {
            b[0] = b[1] = f[i] = f[i + 1] = 0xFFFF;
        } else if (b[0] == 0 && b[1] == 0) {
            b[0] = l[0];
            b[1] = l[1];
            f[i] = l[0] ? 0xFFFF : 0;
            f[i + 1] = l[1] ? 0xFFFF : 0;
        } else if (b[0] == 0xFFFF && b[1] == 0xFFFF) {
            f[i] = l[0];
            f[i + 1] = l[1];
        } else {
            // In a mixed pair the share is the ratio itself, also where
            // both coverages are 0 (the ratio of 0 to 0 is 0xFFFF).
            for (int k = 0; k < 2; ++k) {
                uint16_t u, unused;
                blend::accumulateSample(b[k], l[k], &u, &unused);
                b[k] = u;
                f[i + k] = ratio16(l[k], u);
            }
        }
    }
}

// The coverage combine of backdrop b, layer l and blended x.
inline uint16_t combine(const Tile& b, const Tile& l, const Tile& x, const Tile& cb, const Tile& cl, int i)
{
    const int p = i & ~1;
    if (cb[p] == cl[p] && cb[p + 1] == cl[p + 1])
        return x[i];
    if (cb[p] == 0 && cb[p + 1] == 0)
        return l[i];
    if (cl[p] == 0 && cl[p + 1] == 0)
        return b[i];
    return blend::combineSample(b[i], l[i], x[i], cb[i], cl[i]);
}

// Samples of a node's window at o (in the node's coordinates), `outside`
// where the node has none.
inline Tile windowOf(FBitmap* n, const Point& o, uint16_t outside)
{
    Tile t;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Point p(o.x + x, o.y + y);
            t[y * 64 + x] = n->contains(p) ? n->valueAt(p) : outside;
        }
    return t;
}

inline Tile rectTile(const Point& o, int left, int top, int right, int bottom)
{
    Tile t;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int px = o.x + x, py = o.y + y;
            t[y * 64 + x] = px >= left && px <= right && py >= top && py <= bottom ? 0xFFFF : 0;
        }
    return t;
}

// The planes of a node: itself, or its channels.
inline std::vector<FBitmap*> planesOf(FBitmap* n)
{
    std::vector<FBitmap*> v;
    if (n->channelCount() == 0)
        v.push_back(n);
    for (int i = 0; i < n->channelCount(); ++i)
        v.push_back(n->channel(i));
    return v;
}

// A plain node's pixels and coverage at o: own mask, extent, opacity.
inline void sourceAt(FBitmap* s, const Point& o, std::vector<Tile>& layer, Tile& coverage)
{
    layer.clear();
    for (FBitmap* p : planesOf(s))
        layer.push_back(windowOf(p, o, 0));
    coverage = s->mask && s->mask->visible ? windowOf(s->mask, o, 0) : filled(0xFFFF);
    multiply(coverage, rectTile(o, 0, 0, s->width - 1, s->height - 1));
    scale(coverage, s->opacity);
}

inline void writeWindow(FBitmap* n, const Point& o, const Tile& t)
{
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Point p(o.x + x, o.y + y);
            if (n->contains(p))
                n->setValueAt(p, t[y * 64 + x], false);
        }
}

// target (a plain node, its mask the mask target when useMask) takes the
// plain source by the mode. masks: plane nodes.
inline void merge(FBitmap* target, int mode, FBitmap* source, const std::vector<FBitmap*>& masks, bool useMask,
                  const Rect* tileRect)
{
    FBitmap* k = useMask ? target->mask : nullptr;
    const std::vector<FBitmap*> planes = planesOf(target);
    const int columns = (target->width + 63) / 64, rows = (target->height + 63) / 64;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            if (tileRect && !tileRect->contains(Point(tx, ty)))
                continue;
            const Point o(tx * 64, ty * 64);
            Tile r = rectTile(o, 0, 0, target->width - 1, target->height - 1);
            bool empty = false;
            for (FBitmap* m : masks) {
                if (!m->visible)
                    continue;
                const Point q(o.x - m->offset.x, o.y - m->offset.y);
                Tile v = windowOf(m, q, 0);
                if (m->parent && m->parent->mask == m)
                    for (uint16_t& s : v)
                        s = s >= 1 ? 0xFFFF : 0;
                if (allOf(v, 0)) {
                    empty = true;
                    break;
                }
                multiply(r, v);
                multiply(r, rectTile(q, 0, 0, m->width - 1, m->height - 1));
            }
            if (empty || allOf(r, 0))
                continue;
            std::vector<Tile> l;
            Tile cl;
            sourceAt(source, Point(o.x - source->offset.x, o.y - source->offset.y), l, cl);
            std::vector<Tile> w;
            for (FBitmap* p : planes)
                w.push_back(windowOf(p, o, 0));
            Tile s = k ? windowOf(k, o, 0xFFFF) : filled(0xFFFF);
            if (mode == -1) {
                if (!k)
                    return;
                if (!allOf(r, 0xFFFF)) {
                    for (uint16_t& v : r)
                        v = static_cast<uint16_t>(0xFFFF - v);
                    multiply(s, r);
                } else {
                    for (Tile& t : w)
                        t = filled(0);
                    s = filled(0);
                }
            } else if (mode == -2) {
                lerp(s, cl, r);
                for (size_t c = 0; c < w.size(); ++c)
                    lerp(w[c], l[c], r);
                Tile q = cl;
                multiply(q, r);
                divide(q, s);
                for (size_t c = 0; c < w.size(); ++c)
                    lerp(w[c], l[c], q);
            } else {
                multiply(cl, r);
                if (allOf(cl, 0))
                    continue;
                Tile f = filled(0);
                if (mode == 1) {
                    accumulate(s, f, cl);
                    for (size_t c = 0; c < w.size(); ++c)
                        lerp(w[c], l[c], f);
                } else {
                    std::vector<Tile> x = w;
                    for (int i = 0; i < 4096; ++i) {
                        if (mode < 1024) {
                            for (size_t c = 0; c < w.size(); ++c)
                                x[c][i] = blend::channelSample(mode, w[c][i], l[c][i]);
                        } else {
                            uint16_t bk[3], ly[3], out[3];
                            for (int c = 0; c < 3; ++c) {
                                bk[c] = w[w.size() == 3 ? c : 0][i];
                                ly[c] = l[l.size() == 3 ? c : 0][i];
                            }
                            blend::rgbPixel(mode, bk, ly, out);
                            for (size_t c = 0; c < w.size(); ++c)
                                x[c][i] = out[c];
                        }
                    }
                    for (size_t c = 0; c < w.size(); ++c) {
                        Tile out;
                        for (int i = 0; i < 4096; ++i)
                            out[i] = combine(w[c], l[c], x[c], s, cl, i);
                        w[c] = out;
                    }
                    accumulate(s, f, cl);
                }
            }
            for (size_t c = 0; c < w.size(); ++c)
                writeWindow(planes[c], o, w[c]);
            if (k)
                writeWindow(k, o, s);
        }
}

// target unites the coverage of a one-channel source under the ceiling.
inline void mergeCoverage(FBitmap* target, FBitmap* source, uint16_t ceiling)
{
    for (int ty = 0; ty < (source->height + 63) / 64; ++ty)
        for (int tx = 0; tx < (source->width + 63) / 64; ++tx) {
            const Point o(tx * 64, ty * 64);
            Tile q = windowOf(source, o, 0);
            scale(q, source->opacity);
            if (allOf(q, 0))
                continue;
            const Point p(o.x + source->offset.x, o.y + source->offset.y);
            Tile b = windowOf(target, p, 0);
            const Tile before = b;
            lerp(b, filled(0xFFFF), q);
            for (int i = 0; i < 4096; ++i)
                if (ceiling != 0xFFFF)
                    b[i] = std::max(std::min(b[i], ceiling), before[i]);
            writeWindow(target, p, b);
        }
}

inline Tile ownCoverage(FBitmap* n, const Point& o)
{
    return n->mask && n->mask->visible ? windowOf(n->mask, o, 0) : filled(0xFFFF);
}

// The stamp, reading the colour source as it was before (`colour` is a
// copy of it, or of the target when the target is its own source).
inline void stamp(FBitmap* target, const Point& p, const std::vector<FBitmap*>& masks, FBitmap* brush,
                  FBitmap* colour, bool useSourceMasks, bool useMask)
{
    const Point o = brush->offset;
    const Point r(((o.x % 64) + 64) % 64, ((o.y % 64) + 64) % 64);
    const std::vector<FBitmap*> planes = planesOf(target), sourcePlanes = planesOf(colour);
    auto floor64 = [](int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); };
    for (int ty = floor64(0) * 64; ty <= floor64(brush->height - 1 + r.y) * 64; ty += 64)
        for (int tx = floor64(0) * 64; tx <= floor64(brush->width - 1 + r.x) * 64; tx += 64) {
            const Point d(tx + o.x - r.x, ty + o.y - r.y);
            const Point x(tx + p.x - r.x, ty + p.y - r.y);
            Tile h = windowOf(brush, Point(tx - r.x, ty - r.y), 0);
            scale(h, brush->opacity);
            Tile g = filled(0xFFFF);
            for (FBitmap* m : masks) {
                multiply(g, windowOf(m, Point(d.x - m->offset.x, d.y - m->offset.y), 0));
                if (useSourceMasks)
                    multiply(h, windowOf(m, Point(x.x - m->offset.x, x.y - m->offset.y), 0));
            }
            if (allOf(h, 0) || allOf(g, 0))
                continue;
            const Tile pc = ownCoverage(colour, x);
            Tile s = h;
            multiply(s, g);
            multiply(s, rectTile(x, 0, 0, colour->width - 1, colour->height - 1));
            Tile cs = pc;
            multiply(cs, s);
            Tile qd = ownCoverage(target, d), f;
            Tile united = qd;
            accumulate(united, f, cs);
            lerp(qd, pc, s);
            for (size_t c = 0; c < planes.size(); ++c) {
                Tile w = windowOf(planes[c], d, 0);
                lerp(w, windowOf(sourcePlanes[c], x, 0), f);
                writeWindow(planes[c], d, w);
            }
            if (useMask && target->mask)
                writeWindow(target->mask, d, qd);
        }
}

} // namespace QV::reference
