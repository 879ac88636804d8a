/*
 * Keeps a rectangle of 16-bit samples as one value for as long as it can and allocates samples
 * only when an operation needs them. While data is null, value stands for the whole area. The
 * operations that take points first clip them together, so that target, source and any third
 * buffer stay aligned, then settle the cases a uniform buffer decides, and only then walk the
 * samples. The changed flag tells compact() whether a scan for a uniform result is worthwhile.
 */
#include "engine/bitmap/MaskBuffer.h"

#include "engine/tiles/Arith16.h"

#include <algorithm>
#include <cstring>

namespace QV {

namespace {

// Coordinates are 64-bit so that sums of int arguments cannot overflow while clipping.
struct Pt {
    int64_t x, y;
};

// Moves every point by a negative coordinate of the point being clipped
// and shrinks the size; an excess over the point's own buffer shrinks it.
void clipAxis(Pt* pts, int count, int which, int64_t Pt::*axis, int64_t& size, int bound)
{
    const int64_t at = pts[which].*axis;
    // A start of -3 with size 10 moves every point by 3 and leaves size 7, so the buffers still
    // line up sample for sample.
    if (at < 0) {
        for (int i = 0; i < count; ++i)
            pts[i].*axis -= at;
        size += at;
    }
    // The size can turn zero or negative here; clipPoints() tests for that after the last buffer.
    if (pts[which].*axis + size > bound)
        size = bound - pts[which].*axis;
}

void clipPoint(Pt* pts, int count, int which, int64_t& w, int64_t& h, int bw, int bh)
{
    clipAxis(pts, count, which, &Pt::x, w, bw);
    clipAxis(pts, count, which, &Pt::y, h, bh);
}

bool meets(int64_t x, int64_t y, int64_t w, int64_t h, int bw, int bh)
{
    return w > 0 && h > 0 && x + w - 1 >= 0 && y + h - 1 >= 0 && x < bw && y < bh;
}

// Clips the points, each to its own buffer (the first is the target's);
// false when nothing is left.
template <int N>
bool clipPoints(Pt (&pts)[N], int64_t& w, int64_t& h, const MaskBuffer* const (&buffers)[N])
{
    if (!meets(pts[0].x, pts[0].y, w, h, buffers[0]->width, buffers[0]->height))
        return false;
    // One pass is enough: a later shift raises the earlier starts but lowers the size by as much,
    // so their ends stay put. A target at 2 with size 5 ends at 7; a source at -3 turns that into
    // 5 with size 2, which ends at 7 again.
    for (int i = 0; i < N; ++i)
        clipPoint(pts, N, i, w, h, buffers[i]->width, buffers[i]->height);
    return w > 0 && h > 0;
}

inline size_t index(int64_t x, int64_t y, int width)
{
    return static_cast<size_t>(y * width + x);
}

// scale works on pairs of samples, and a full pair keeps the value whole
// where mul16 would take one off it.
inline uint16_t scaledInPair(uint16_t s, uint16_t partner, uint16_t v)
{
    return s == 0xFFFF && partner == 0xFFFF ? v : mul16(s, v);
}

} // namespace

MaskBuffer::MaskBuffer(const MaskBuffer& other)
    : value(other.value), width(other.width), height(other.height), changed(other.changed)
{
    if (other.data) {
        int64_t n = sampleCount();
        // An empty buffer still gets one element, so that the copy keeps a non-null data like its
        // source.
        data = new uint16_t[n > 0 ? static_cast<size_t>(n) : 1];
        if (n > 0)
            std::memcpy(data, other.data, static_cast<size_t>(n) * 2);
    }
}

MaskBuffer& MaskBuffer::operator=(const MaskBuffer& other)
{
    if (this == &other)
        return *this;
    // The copy is allocated before the old samples go, so a failed allocation leaves this buffer
    // as it was.
    uint16_t* copy = nullptr;
    int64_t n = other.sampleCount();
    if (other.data) {
        copy = new uint16_t[n > 0 ? static_cast<size_t>(n) : 1];
        if (n > 0)
            std::memcpy(copy, other.data, static_cast<size_t>(n) * 2);
    }
    delete[] data;
    data = copy;
    value = other.value;
    width = other.width;
    height = other.height;
    changed = other.changed;
    return *this;
}

bool MaskBuffer::compact()
{
    bool collapsed = false;
    if (data && changed) {
        const int64_t n = sampleCount();
        // Starting at 1 makes a single sample count as uniform; an empty buffer collapses too and
        // keeps its value.
        int64_t i = 1;
        while (i < n && data[i] == data[0])
            ++i;
        if (i >= n) {
            setUniform(n > 0 ? data[0] : value);
            collapsed = true;
        }
    }
    // Cleared even when the samples differ, so the next call skips the scan until changed is set
    // again.
    changed = 0;
    return collapsed;
}

void MaskBuffer::scale(uint16_t v)
{
    if (v == 0) {
        freeData();
        value = 0;
        changed = 0;
        return;
    }
    if (v == 0xFFFF)
        return;
    if (!data) {
        value = value == 0xFFFF ? v : mul16(value, v);
        return;
    }
    changed = 1;
    int64_t n = sampleCount();
    int64_t i = 0;
    // With an odd count the first sample has no partner and goes through mul16 even when full;
    // pairs then start at 1. copyScaled() repeats this pairing and has to change along with it.
    if (n & 1) {
        data[0] = mul16(data[0], v);
        i = 1;
    }
    for (; i < n; i += 2) {
        uint16_t* p = data + i;
        if (p[0] == 0 && p[1] == 0)
            continue;
        // The second sample needs the first one's old value: in a full pair p[0] is already v by
        // then, and testing that would send p[1] through mul16.
        const uint16_t a = p[0];
        p[0] = scaledInPair(a, p[1], v);
        p[1] = scaledInPair(p[1], a, v);
    }
}

void MaskBuffer::copyScaled(const MaskBuffer& source, int sx, int sy, int w, int h, uint16_t v)
{
    // The result is built in a temporary, so source may be this very buffer.
    MaskBuffer part(w, h, source.data ? 0 : source.value);
    if (!source.data || v == 0) {
        part.scale(v);
        *this = part;
        return;
    }
    part.expand();
    part.changed = v == 0xFFFF ? source.changed : 1;
    // The first sample of an odd count stands alone; the others pair up.
    const int64_t n = source.sampleCount();
    const bool odd = (n & 1) != 0;
    for (int64_t r = 0; r < part.height; ++r) {
        for (int64_t c = 0; c < part.width; ++c) {
            // The index counts through the whole source, because pairs follow its running order
            // and may cross a row end or the part's edge. With 9 samples index 3 pairs with 4;
            // with 8 samples it pairs with 2.
            const int64_t i = static_cast<int64_t>(index(sx + c, sy + r, source.width));
            const uint16_t s = source.data[i];
            uint16_t& out = part.data[index(c, r, part.width)];
            if (v == 0xFFFF)
                out = s;
            else if (odd && i == 0)
                out = mul16(s, v);
            else
                out = scaledInPair(s, source.data[((i & 1) != 0) == odd ? i + 1 : i - 1], v);
        }
    }
    *this = part;
}

void MaskBuffer::multiply(const MaskBuffer& other)
{
    if (!other.data) {
        scale(other.value);
        return;
    }
    if (other.sampleCount() < sampleCount())
        return;   // a smaller buffer cannot cover this one
    expand();
    int64_t n = sampleCount();
    int64_t i = 0;
    // Both buffers are walked by running index, not by row and column, so rows match only when the
    // widths are equal.
    const uint16_t* o = other.data;
    if (n & 1) {
        data[0] = mul16(data[0], o[0]);
        i = 1;
    }
    for (; i < n; i += 2) {
        uint16_t* p = data + i;
        if (p[0] == 0 && p[1] == 0)
            continue;
        // A full pair takes the other samples unchanged, for the same reason as in scaledInPair().
        if (p[0] == 0xFFFF && p[1] == 0xFFFF) {
            p[0] = o[i];
            p[1] = o[i + 1];
            continue;
        }
        p[0] = mul16(p[0], o[i]);
        p[1] = mul16(p[1], o[i + 1]);
    }
}

void MaskBuffer::copyRect(int sxIn, int syIn, int dxIn, int dyIn, int wIn, int hIn, const MaskBuffer& source)
{
    Pt pts[2] = {{dxIn, dyIn}, {sxIn, syIn}};
    int64_t w = wIn, h = hIn;
    if (!clipPoints(pts, w, h, {this, &source}))
        return;
    const int64_t dx = pts[0].x, dy = pts[0].y, sx = pts[1].x, sy = pts[1].y;
    if (source.data) {
        const bool self = &source == this;
        expand();
        const uint16_t* src = source.data;
        // Overlapping moves inside one buffer behave like memmove.
        if (self && dy > sy) {
            for (int64_t r = h - 1; r >= 0; --r)
                std::memmove(data + index(dx, dy + r, width), src + index(sx, sy + r, source.width),
                             static_cast<size_t>(w) * 2);
        } else {
            for (int64_t r = 0; r < h; ++r)
                std::memmove(data + index(dx, dy + r, width), src + index(sx, sy + r, source.width),
                             static_cast<size_t>(w) * 2);
        }
        return;
    }
    if (!data && value == source.value)
        return;
    uint16_t v = source.value;
    expand();
    for (int64_t r = 0; r < h; ++r)
        fill16(data + index(dx, dy + r, width), v, static_cast<int>(w));
}

void MaskBuffer::merge(int sxIn, int syIn, int dxIn, int dyIn, int cxIn, int cyIn, int wIn, int hIn,
                       const MaskBuffer& source, const MaskBuffer& coverage)
{
    Pt pts[3] = {{dxIn, dyIn}, {sxIn, syIn}, {cxIn, cyIn}};
    int64_t w = wIn, h = hIn;
    if (!clipPoints(pts, w, h, {this, &source, &coverage}))
        return;
    const int64_t dx = pts[0].x, dy = pts[0].y, sx = pts[1].x, sy = pts[1].y, cx = pts[2].x, cy = pts[2].y;

    if (!coverage.data) {
        uint16_t k = coverage.value;
        if (k == 0)
            return;
        if (k == 0xFFFF) {
            copyRect(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(dx), static_cast<int>(dy),
                     static_cast<int>(w), static_cast<int>(h), source);
            return;
        }
        if (!source.data && !data) {
            value = lerp16(value, source.value, k);
            return;
        }
    }
    // Within one buffer no sample may be read after it was written. When the source starts before
    // the target in row order, walking from the last sample back ensures this.
    const bool backward = &source == this && (sy < dy || (sy == dy && sx < dx));
    expand();
    // source.data is looked up on each call, after expand(), so a source that is this same buffer
    // is read in its sampled form.
    auto step = [&](int64_t r, int64_t c) {
        uint16_t k = coverage.data ? coverage.data[index(cx + c, cy + r, coverage.width)] : coverage.value;
        uint16_t& t = data[index(dx + c, dy + r, width)];
        uint16_t u = source.data ? source.data[index(sx + c, sy + r, source.width)] : source.value;
        if (k == 0)
            return;
        t = k == 0xFFFF ? u : lerp16(t, u, k);
    };
    if (backward) {
        for (int64_t r = h - 1; r >= 0; --r)
            for (int64_t c = w - 1; c >= 0; --c)
                step(r, c);
    } else {
        for (int64_t r = 0; r < h; ++r)
            for (int64_t c = 0; c < w; ++c)
                step(r, c);
    }
}

namespace {

inline uint16_t unionOf(uint32_t l, uint32_t n)
{
    // Complements both inputs, multiplies them and complements the product, so two values near
    // half give about three quarters.
    return inv16((sc(inv16(l)) * inv16(n)) >> 16);
}

} // namespace

void MaskBuffer::accumulate(int sxIn, int syIn, int dxIn, int dyIn, int oxIn, int oyIn, int wIn, int hIn,
                            const MaskBuffer& source, MaskBuffer& output, bool update)
{
    Pt pts[3] = {{dxIn, dyIn}, {sxIn, syIn}, {oxIn, oyIn}};
    int64_t w = wIn, h = hIn;
    if (!clipPoints(pts, w, h, {this, &source, &output}))
        return;
    const int64_t dx = pts[0].x, dy = pts[0].y, sx = pts[1].x, sy = pts[1].y, ox = pts[2].x, oy = pts[2].y;
    // Clipping has put these inside buffers with int sides, so the narrowing loses nothing.
    const int isx = static_cast<int>(sx), isy = static_cast<int>(sy);
    const int iw = static_cast<int>(w), ih = static_cast<int>(h);

    // A full uniform target or source makes the output a plain copy of source, and with update the
    // target ends up full.
    if ((source.data && !data && value == 0xFFFF) || (!source.data && source.value == 0xFFFF)) {
        if (update) {
            freeData();
            value = 0xFFFF;
        }
        output.copyRect(isx, isy, static_cast<int>(ox), static_cast<int>(oy), iw, ih, source);
        return;
    }
    // Over a zero target the union is the source itself, and the output is full wherever the
    // source is not zero.
    if (source.data && !data && value == 0) {
        if (update)
            copyRect(isx, isy, static_cast<int>(dx), static_cast<int>(dy), iw, ih, source);
        output.expand();
        for (int64_t r = 0; r < h; ++r)
            for (int64_t c = 0; c < w; ++c)
                output.data[index(ox + c, oy + r, output.width)] =
                    source.data[index(sx + c, sy + r, source.width)] ? 0xFFFF : 0;
        return;
    }
    if (source.data) {
        expand();
        output.expand();
        for (int64_t r = 0; r < h; ++r) {
            for (int64_t c = 0; c < w; ++c) {
                uint16_t l = source.data[index(sx + c, sy + r, source.width)];
                uint16_t& n = data[index(dx + c, dy + r, width)];
                uint16_t& o = output.data[index(ox + c, oy + r, output.width)];
                // l is the added value, n the accumulated one and o the output. The extremes are
                // settled without arithmetic; a zero l leaves n alone.
                if (l == 0) {
                    o = 0;
                } else if (l == 0xFFFF) {
                    if (update)
                        n = 0xFFFF;
                    o = 0xFFFF;
                } else if (n == 0) {
                    if (update)
                        n = l;
                    o = 0xFFFF;
                } else if (n == 0xFFFF) {
                    o = l;
                } else {
                    uint16_t u = unionOf(l, n);
                    if (update)
                        n = u;
                    // The comparison gives a full output when rounding leaves the union no larger
                    // than l.
                    o = l >= u ? 0xFFFF : ratio16(l, u);
                }
            }
        }
        return;
    }
    const uint16_t b = source.value;
    if (b == 0) {
        output.freeData();
        output.value = 0;
        return;
    }
    // b is neither 0 nor 0xFFFF from here on, since both returned above.
    if (data) {
        output.expand();
        // Both flags are set by hand because expand() sets changed only when it allocates.
        changed = 1;
        output.changed = 1;
        for (int64_t r = 0; r < h; ++r) {
            for (int64_t c = 0; c < w; ++c) {
                uint16_t& n = data[index(dx + c, dy + r, width)];
                uint16_t u = unionOf(b, n);
                if (update)
                    n = u;
                output.data[index(ox + c, oy + r, output.width)] = ratio16(b, u);
            }
        }
        return;
    }
    uint16_t u = unionOf(b, value);
    if (update)
        value = u;
    output.freeData();
    output.value = ratio16(b, u);
}

void MaskBuffer::setRect(int ox, int oy, bool set, int left, int top, int right, int bottom)
{
    // right and bottom are inclusive, so x1 and y1 are the last column and row: origin 10 with
    // width 5 ends at 14.
    const int64_t x1 = static_cast<int64_t>(ox) + width - 1, y1 = static_cast<int64_t>(oy) + height - 1;
    if (set && left <= ox && right >= x1 && top <= oy && bottom >= y1) {
        freeData();
        value = 0xFFFF;
        return;
    }
    if (set && width > 0 && height > 0 && right >= ox && left <= x1 && bottom >= oy && top <= y1) {
        int64_t n = sampleCount();
        uint16_t* p = new uint16_t[static_cast<size_t>(n)];
        std::memset(p, 0, static_cast<size_t>(n) * 2);
        // With origin 10 and width 5, a rectangle from 12 to 20 gives columns 2 to 4, which is 3
        // samples.
        int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(left) - ox);
        int64_t c1 = std::min<int64_t>(width - 1, static_cast<int64_t>(right) - ox);
        int64_t r0 = std::max<int64_t>(0, static_cast<int64_t>(top) - oy);
        int64_t r1 = std::min<int64_t>(height - 1, static_cast<int64_t>(bottom) - oy);
        for (int64_t r = r0; r <= r1; ++r)
            fill16(p + r * width + c0, 0xFFFF, static_cast<int>(c1 - c0 + 1));
        // The old samples go only once the new ones are ready, so a failed allocation above
        // changes nothing.
        freeData();
        data = p;
        value = 0;
        changed = 1;
        return;
    }
    freeData();
    value = 0;
}

} // namespace QV
