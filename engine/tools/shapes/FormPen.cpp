/*
 * Builds a round stamp whose coverage falls in a straight line from centre to rim, and deals it
 * out one dab at a time. A small radius also gets copies shifted by fractions of a pixel, and the
 * fraction of a dab's position picks among them. Dabs leave either as a scaled copy in the
 * caller's buffer or as the pen's own bitmap with offset and opacity set. Size changes go through
 * installStamp, which keeps radius, stamp, buffers and sub-stamps in step. The settings travel as
 * a 12-byte record, and taking one in rebuilds the stamp.
 */
#include "engine/tools/shapes/FormPen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/geometry/GStroke.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

// Each stamp operation keeps its own dither pair, per thread.
struct PenDitherState {
    // Added to the next low value. It runs 0, 200, 0, -200 and repeats, so it averages to zero
    // over a cycle.
    int offset = 0;
    int steps = 0;
};
thread_local PenDitherState penDitherBuffer;
thread_local PenDitherState penDitherBitmap;

// The stamp value for a pressure; used reports the pressure taken.
uint16_t penStampValue(PenDitherState& d, uint16_t opacity, bool followPressure, uint32_t pressure,
                       uint16_t& used)
{
    uint32_t v = opacity;
    const uint32_t p = std::min<uint32_t>(pressure, 0xFFFF);
    if (followPressure) {
        // Adding the top bit of p turns 0xFFFF into 0x10000, so full pressure gives back the
        // opacity exactly, and the product still fits 32 bits.
        v = (v * (p + (p >> 15))) >> 16;
        used = static_cast<uint16_t>(p);
    } else {
        used = 0xFFFF;
    }
    // Only values below 0x4000 are dithered and advance the counters. The result is held to
    // 256..0x4000, so zero pressure still yields 256. From a fresh state, 1000 comes out as 1000,
    // 1200, 1000, 800 over four dabs.
    if (v < 0x4000) {
        int value = static_cast<int>(v) + d.offset;
        const int rem = d.steps % 4;
        d.offset += (rem == 0 || rem == 3) ? 200 : -200;
        if (++d.steps >= 16) {
            d.offset = 0;
            d.steps = 0;
        }
        if (value > 0x3FFF)
            value = 0x4000;
        if (value < 256)
            value = 256;
        v = static_cast<uint32_t>(value);
    }
    return static_cast<uint16_t>(v);
}

// A flat copy of a stamp's pixels.
std::unique_ptr<MaskBuffer> penBufferOf(FBitmap& node)
{
    auto buffer = std::make_unique<MaskBuffer>(node.width, node.height, 0);
    if (node.width > 0 && node.height > 0)
        node.readRect(Point(0, 0), Point(0, 0), node.width, node.height, *buffer);
    return buffer;
}

// Lowest byte first whatever the host's byte order, so a stored record reads the same on any
// machine.
void penPut32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t penGet32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

// The counters are thread_local, so this resets those of the calling thread alone.
void Pinsel::FormPen::resetDitherForTest()
{
    penDitherBuffer = PenDitherState();
    penDitherBitmap = PenDitherState();
}

float Pinsel::FormPen::limitRadius(float r)
{
    if (!std::isfinite(r) || r < 0)
        return 0.0f;
    return r > kMaxRadius ? kMaxRadius : r;
}

Pinsel::FormPen::FormPen(float r, int spacing) : spacingPercent(std::clamp<int32_t>(spacing, 0, kMaxSpacing))
{
    setBrushSize(r);
}

Pinsel::FormPen::~FormPen() = default;

void Pinsel::FormPen::setBrushSize(float rIn)
{
    const float r = limitRadius(rIn);
    const int side = 1 + static_cast<int>(2 * r);
    auto fresh = std::make_unique<FBitmap16Bit>(side, side, 1);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const float dx = static_cast<float>(j) - r, dy = static_cast<float>(i) - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // For r = 2 the side is 5: the centre gets 0xFFFF, a pixel at distance 1 gets 32768,
            // and one at distance 2 is skipped. The strict comparison also keeps radius 0 from
            // dividing by zero.
            if (d < r)
                fresh->setValueAt(Point(j, i), static_cast<uint16_t>(0xFFFF - static_cast<int>(d * 65535 / r)),
                                  false);
        }
    installStamp(std::move(fresh), r, true);
}

void Pinsel::FormPen::prepareBrush(bool withSubStamps)
{
    if (!stamp) {
        stampBuffer.reset();
        subStamps.clear();
        subStampBuffers.clear();
        subStampCount = 0;
        return;
    }
    // The stamp stays; only what is built from it changes.
    std::unique_ptr<FBitmap16Bit> same(stamp.release());
    installStamp(std::move(same), radius, withSubStamps);
}

void Pinsel::FormPen::installStamp(std::unique_ptr<FBitmap16Bit> fresh, float r, bool withSubStamps)
{
    // A failure below must not lose the stamp the pen holds: when fresh is
    // the pen's own, it goes back.
    FBitmap16Bit* raw = fresh.get();
    // Covers the call from prepareBrush, which has emptied stamp before handing the same bitmap
    // over. A stamp still held by the pen is left alone.
    auto restore = [&]() {
        if (!stamp && raw && fresh)
            stamp = std::move(fresh);
    };
    try {
        std::unique_ptr<MaskBuffer> buffer = penBufferOf(*raw);
        std::vector<std::unique_ptr<FBitmap16Bit>> subs;
        std::vector<std::unique_ptr<MaskBuffer>> subBuffers;
        int n = 0;
        // A radius up to 20 gets n by n sub-stamps, more for smaller pens, where a fraction of a
        // pixel shows most: radius 2 gives 16, radius 10 gives 10, radius 18 gives 3.
        if (withSubStamps && !(r > 20)) {
            n = std::min(static_cast<int>(20 - r), 16);
            if (n < 3)
                n = 3;
            const int w = raw->width, h = raw->height;
            const int gw = w + 2, gh = h + 2;
            // A border of one zero pixel on each side lets the interpolation below read left and
            // upper neighbours without edge tests.
            std::vector<uint16_t> grid(static_cast<size_t>(gw) * gh, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    grid[static_cast<size_t>(y + 1) * gw + x + 1] = buffer->at(x, y);
            auto g = [&](int x, int y) { return static_cast<float>(grid[static_cast<size_t>(y) * gw + x]); };
            subs.reserve(static_cast<size_t>(n) * n);
            subBuffers.reserve(static_cast<size_t>(n) * n);
            std::vector<uint16_t> row(static_cast<size_t>(w + 1));
            for (int j = 0; j < n; ++j) {
                const float fy = static_cast<float>(j) / static_cast<float>(n);
                for (int i = 0; i < n; ++i) {
                    const float fx = static_cast<float>(i) / static_cast<float>(n);
                    // One pixel wider and taller than the stamp, to hold the coverage that the
                    // shift pushes over the right and bottom edges.
                    auto sub = std::make_unique<FBitmap16Bit>(w + 1, h + 1, 1);
                    for (int y = 0; y <= h; ++y) {
                        for (int x = 0; x <= w; ++x) {
                            const int px = x + 1, py = y + 1;
                            // Bilinear shift right by fx and down by fy, with weights that add up
                            // to 1. At fx = 0.5 and fy = 0 each pixel is half itself and half its
                            // left neighbour.
                            const float v = g(px - 1, py - 1) * fx * fy + g(px, py - 1) * (1 - fx) * fy +
                                            g(px, py) * (1 - fx) * (1 - fy) + g(px - 1, py) * fx * (1 - fy);
                            row[static_cast<size_t>(x)] = static_cast<uint16_t>(v);
                        }
                        sub->writeRun(Point(0, y), w + 1, row.data(), false);
                    }
                    subBuffers.push_back(penBufferOf(*sub));
                    subs.push_back(std::move(sub));
                }
            }
        }
        // Everything exists: swap in.
        if (stamp.get() != raw)
            stamp = std::move(fresh);
        // Moves and plain assignments cannot throw, so the members change together. The old
        // bitmaps die here, and pointers from stampForPosition with them.
        radius = r;
        stampBuffer = std::move(buffer);
        subStamps = std::move(subs);
        subStampBuffers = std::move(subBuffers);
        subStampCount = n;
    } catch (...) {
        restore();
        throw;
    }
}

// Numbers run row by row, in the order installStamp pushes them. With n = 10, the position (3.25,
// 7.5) gives ix = 2, iy = 5 and index 52. Using floor keeps the fraction positive left of and
// above the origin.
int Pinsel::FormPen::subStampIndex(const TmpPoint<float>& p) const
{
    const int n = subStampCount;
    if (n < 2)
        return 0;
    const float fx = p.x - std::floor(p.x), fy = p.y - std::floor(p.y);
    // For a tiny negative coordinate the fraction can round up to 1, which would index past the
    // last sub-stamp.
    const int ix = std::min(static_cast<int>(fx * static_cast<float>(n)), n - 1);
    const int iy = std::min(static_cast<int>(fy * static_cast<float>(n)), n - 1);
    return n * iy + ix;
}

// The pen keeps ownership; the pointer holds until the next stamp is installed.
FBitmap* Pinsel::FormPen::stampForPosition(const TmpPoint<float>& p)
{
    if (subStampCount < 2)
        return stamp.get();
    return subStamps[static_cast<size_t>(subStampIndex(p))].get();
}

FRect Pinsel::FormPen::stampToBuffer(FRect& out, void*, Pinsel*, const TmpPoint<float>& point, MaskBuffer& buffer,
                                     Point& offset, uint16_t& stampPressure, uint32_t pressure, int,
                                     const Rect* within)
{
    const MaskBuffer* source = subStampCount < 2 ? stampBuffer.get()
                                                 : subStampBuffers[static_cast<size_t>(subStampIndex(point))].get();
    const int b = static_cast<int>(radius);
    offset = Point(-b, -b);
    // Taken before any clipping, so a dab that falls wholly outside within still advances the
    // dither.
    const uint16_t v = penStampValue(penDitherBuffer, opacity, pressureOpacity != 0, pressure, stampPressure);
    if (source && within) {
        // A large stamp far over the layer's edge costs only what is kept.
        const Point corner(static_cast<int>(std::floor(point.x)) - b, static_cast<int>(std::floor(point.y)) - b);
        Rect part;
        part.set(corner.x, corner.y, corner.x + source->width - 1, corner.y + source->height - 1, false);
        if (source->width > 0 && source->height > 0 && part.intersect(*within)) {
            // Rectangles here include their right and bottom pixels, hence the + 1. With point.x =
            // 1.5, b = 4 and within starting at 0, the corner is -3, three columns are skipped and
            // the offset becomes -1, counted from the whole pixel of the point.
            buffer.copyScaled(*source, part.left - corner.x, part.top - corner.y, part.right - part.left + 1,
                              part.bottom - part.top + 1, v);
            offset = Point(part.left - corner.x - b, part.top - corner.y - b);
        } else {
            buffer = MaskBuffer(0, 0, 0);
        }
    } else {
        if (source)
            buffer = *source;
        else
            buffer = MaskBuffer(0, 0, 0);
        buffer.scale(v);
    }
    out = FRect(point.x - radius, point.y - radius, point.x + radius, point.y + radius);
    return out;
}

// Hands out the pen's own bitmap, not a copy: a later dab that picks the same stamp overwrites its
// offset and opacity, so use it before asking again. The rectangle returned marks only the corner,
// not the extent.
FRect Pinsel::FormPen::stampBitmap(FRect& out, void*, Pinsel*, const TmpPoint<float>& point, FBitmap*& s,
                                   uint16_t& stampPressure, uint32_t pressure, int)
{
    const float b = static_cast<float>(static_cast<int>(radius));
    const TmpPoint<float> corner(point.x - b, point.y - b);
    s = stampForPosition(corner);
    const uint16_t v = penStampValue(penDitherBitmap, opacity, pressureOpacity != 0, pressure, stampPressure);
    if (s) {
        s->setOffset(Point(static_cast<int>(std::floor(corner.x)), static_cast<int>(std::floor(corner.y))));
        s->setOpacity(v);
    }
    out = FRect(corner.x, corner.y, corner.x, corner.y);
    return out;
}

// Percent of the diameter: 25 at radius 10 gives 5 pixels. It can be 0, so code that steps by it
// needs its own minimum.
float Pinsel::FormPen::spacing() { return static_cast<float>(spacingPercent) * radius * 0.02f; }

void Pinsel::FormPen::addCursorFeedback(void*, const TmpPoint<float>& point, uint32_t, int, Array<GStroke*>& list)
{
    const float b = static_cast<float>(static_cast<int>(radius));
    FRect r(point.x - b, point.y - b, 0, 0);
    r.right = r.left + 2 * radius;
    r.bottom = r.top + 2 * radius;
    if (radius > 0.5f) {
        r.right += 1;
        r.bottom += 1;
    }
    // The unique_ptr holds the stroke until the list has it, so a throwing add does not leak.
    std::unique_ptr<GStroke> oval(new GStrokeOval(r));
    list.add(oval.get());
    oval.release();
}

void Pinsel::FormPen::renderBetween(void*, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                                    TmpPolyPolygon<float>& out)
{
    TmpPolygon<float> line;
    line.add(p0);
    line.add(p1);
    out.add(line);
}

void Pinsel::FormPen::render(void* context, const FRect& r, TmpPolyPolygon<float>& out)
{
    const TmpPoint<float> corner(r.left, r.top);
    renderBetween(context, corner, corner, out);
}

// Copies the live fields into record_ and returns a pointer to it. Edits made through that pointer
// take effect only once paramChanged is called, and another getParam overwrites them.
void* Pinsel::FormPen::getParam(int* size)
{
    record_.radius = radius;
    record_.spacing = spacingPercent;
    record_.reserved = reserved;
    record_.opacity = opacity;
    if (size)
        *size = kParamSize;
    return &record_;
}

// Rebuilds the cone stamp even when only spacing or opacity differs, replacing whatever stamp was
// installed. The radius is limited inside setBrushSize, the spacing here.
void Pinsel::FormPen::paramChanged()
{
    spacingPercent = std::clamp<int32_t>(record_.spacing, 0, kMaxSpacing);
    reserved = record_.reserved;
    opacity = record_.opacity;
    setBrushSize(record_.radius);
}

void Pinsel::FormPen::loadParam(ARCBase& archive)
{
    uint8_t b[kParamSize];
    // A short read throws before record_ is touched, so the pen keeps its settings.
    if (archive.read(b, kParamSize) != kParamSize)
        throwError(ErrStream);
    uint32_t bits = penGet32(b);
    std::memcpy(&record_.radius, &bits, 4);
    record_.spacing = static_cast<int32_t>(penGet32(b + 4));
    record_.reserved = static_cast<uint16_t>(b[8] | b[9] << 8);
    record_.opacity = static_cast<uint16_t>(b[10] | b[11] << 8);
    paramChanged();
}

// Writes the live fields rather than record_, in the layout loadParam reads: radius, spacing, then
// two 16-bit values at bytes 8 and 10.
void Pinsel::FormPen::saveParam(ARCBase& archive)
{
    uint8_t b[kParamSize];
    uint32_t bits;
    std::memcpy(&bits, &radius, 4);
    penPut32(b, bits);
    penPut32(b + 4, static_cast<uint32_t>(spacingPercent));
    b[8] = static_cast<uint8_t>(reserved);
    b[9] = static_cast<uint8_t>(reserved >> 8);
    b[10] = static_cast<uint8_t>(opacity);
    b[11] = static_cast<uint8_t>(opacity >> 8);
    if (archive.write(b, kParamSize) != kParamSize)
        throwError(ErrStream);
}

} // namespace QV
