/*
 * Turns a buffer of native outline records into contours of a start point and three points a
 * segment. convert steps over the polygon records by their own byte sizes and gives each a new
 * contour, which outlineContour fills from the line and curve records inside. The geometry is
 * worked out with y upwards as the font has it, and points are flipped to the cell only as they
 * are stored.
 */
#include "ui/palettes/text/GlyphOutline.h"

CPOINTS* FontGlyph::Add()
{
    // Held by pointer, so a contour handed out stays where it is while more are added, until
    // RemoveAll.
    contours_.push_back(std::make_unique<CPOINTS>());
    return contours_.back().get();
}

CPOINT flipToCell(const CPOINT& p, int32_t ascent)
{
    // With an ascent of 12.0, a y of 3.0 becomes 9.0 and one of -2.0, below the baseline, becomes
    // 14.0.
    return {p.x, int32_t(int64_t(ascent) - p.y)};
}

namespace {

uint16_t outlineU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t outlineU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A fixed-point point: fraction then integer part of x, then of y.
CPOINT outlinePoint(const uint8_t* p)
{
    return {int32_t(outlineU32(p)), int32_t(outlineU32(p + 4))};
}

// The point a third of the way from a to c, truncated as the contours
// have always been made.
CPOINT outlineThird(const CPOINT& a, const CPOINT& c)
{
    // From 0 to 10 this gives 3, and from 10 to 0 it gives 7.
    return {int32_t(a.x + (int64_t(c.x) - a.x) / 3), int32_t(a.y + (int64_t(c.y) - a.y) / 3)};
}

CPOINT outlineMiddle(const CPOINT& a, const CPOINT& b)
{
    return {int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2)};
}

bool outlineContour(const uint8_t* p, size_t size, int32_t ascent, CPOINTS& out)
{
    CPOINT last = outlinePoint(p + 8);   // unflipped
    out.push_back(flipToCell(last, ascent));
    size_t at = GlyphOutline::kHeaderBytes;
    while (at < size) {
        if (size - at < GlyphOutline::kCurveHeaderBytes)
            return false;
        const uint16_t type = outlineU16(p + at);
        const size_t n = outlineU16(p + at + 2);
        at += GlyphOutline::kCurveHeaderBytes;
        // A quadratic record without points would add its end point alone and break the rule of
        // three points a segment.
        if (n == 0 || (size - at) / GlyphOutline::kPointBytes < n)
            return false;
        const uint8_t* pts = p + at;
        at += n * GlyphOutline::kPointBytes;
        if (type == GlyphOutline::kLineType) {
            for (size_t i = 0; i < n; ++i) {
                const CPOINT q = outlinePoint(pts + i * GlyphOutline::kPointBytes);
                // A straight segment is stored as a cubic whose control points lie on its two
                // ends.
                out.push_back(flipToCell(last, ascent));
                out.push_back(flipToCell(q, ascent));
                out.push_back(flipToCell(q, ascent));
                last = q;
            }
        } else if (type == GlyphOutline::kQuadraticType) {
            // Each span between neighbouring points gives its two thirds, and spans join midway
            // between the nearest thirds. From x = 0 with points at 9 and 18, the stored values
            // are 3, 6, 9, 12, 15 and 18: two segments for two points.
            CPOINT a = last, prevSecond;
            for (size_t i = 0; i < n; ++i) {
                const CPOINT c = outlinePoint(pts + i * GlyphOutline::kPointBytes);
                const CPOINT first = outlineThird(a, c), second = outlineThird(c, a);
                if (i > 0)
                    out.push_back(flipToCell(outlineMiddle(prevSecond, first), ascent));
                out.push_back(flipToCell(first, ascent));
                out.push_back(flipToCell(second, ascent));
                prevSecond = second;
                a = c;
            }
            out.push_back(flipToCell(a, ascent));
            last = a;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

namespace GlyphOutline {

bool convert(const uint8_t* data, size_t size, int32_t ascent, FontGlyph& glyph)
{
    glyph.RemoveAll();
    size_t at = 0;
    while (data && at < size) {
        const size_t left = size - at;
        if (left < kHeaderBytes)
            break;
        const uint32_t bytes = outlineU32(data + at);
        const uint32_t type = outlineU32(data + at + 4);
        if (bytes < kHeaderBytes || bytes > left || type != kPolygonType)
            break;
        if (!outlineContour(data + at, bytes, ascent, *glyph.Add()))
            break;
        at += bytes;
    }
    // The position moves on only after a whole record is converted, so a break leaves it short of
    // size. A null buffer passes only with a size of 0.
    if (at == size)
        return true;
    glyph.RemoveAll();
    return false;
}

} // namespace GlyphOutline
