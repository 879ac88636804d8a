/*
 * Lays text out line by line and hands each glyph's coverage to GlyphCompose. Measure derives
 * vertical, longestLine, lineCount and lineHeight from the settings and the font; Render runs it
 * first, because its line step and alignment offsets come from those members, and then measures
 * each line again to place the pen. GetGlyph serves both paths, with metrics alone for measuring
 * and with pixels for rendering. MeasureLine and GetGlyph take vertical as it stands, so a direct
 * caller gets whatever direction was last stored there.
 */
#include "ui/palettes/text/TextLayout.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ui/palettes/text/BoldSmooth.h"
#include "ui/palettes/text/GlyphCompose.h"
#include "ui/palettes/text/TextChars.h"

GlyphMatrix glyphMatrix(bool vertical, bool italic)
{
    constexpr int32_t one = 0x10000, quarter = 0x4000;
    GlyphMatrix m;
    if (vertical) {
        m.m11 = 0;
        m.m21 = one;
        m.m12 = -one;
        // The turn maps (x, y) to (y, -x), so the sheared x + y/4 ends up as y' = -x - y/4, hence
        // the minus sign.
        m.m22 = italic ? -quarter : 0;
    } else if (italic) {
        m.m21 = quarter;
    }
    return m;
}

namespace {

int layoutPad4(int bytes)
{
    return (bytes + 3) & ~3;
}

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Saturating, so that outside metrics cannot overflow the pen.
int32_t addSaturated(int32_t a, int64_t b)
{
    const int64_t r = int64_t(a) + b;
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
}

} // namespace

// Null is stored as an empty text that still counts as set. If memory runs out, hasText_ stays
// false and Measure and Render refuse until a later call succeeds.
bool TextLayout::SetText(const char* text)
{
    text_.clear();
    hasText_ = false;
    try {
        text_.assign(text ? text : "");
    } catch (const std::bad_alloc&) {
        text_.clear();
        return false;
    }
    hasText_ = true;
    return true;
}

// True without pixels is a normal result for a blank glyph. False makes the callers give up the
// whole measurement or rendering, not just this character.
bool TextLayout::GetGlyph(TextGlyphSource& source, uint32_t code, Glyph& out, int32_t ascent, bool metricsOnly)
{
    out = Glyph();
    const bool vert = vertical != 0;
    const GlyphMatrix matrix = glyphMatrix(vert, italic != 0);
    // For bold only the metrics and the byte count of this format are used; the pixels come from
    // boldImage and are smoothed afterwards if antiAlias is set.
    const TextGlyphSource::Format format = (bold || !antiAlias) ? TextGlyphSource::Format::Mono
                                                                : TextGlyphSource::Format::Grey;
    uint32_t bytes = 0;
    if (!source.glyphMetrics(code, format, matrix, out.metrics, bytes))
        return false;
    const GlyphMetrics& m = out.metrics;
    // Checked before the sides are doubled, padded and multiplied: at the limit a bold image is
    // 32768 bytes a row, which the int arithmetic still holds.
    if (m.blackBoxX < 0 || m.blackBoxY < 0 || m.blackBoxX > kMaxGlyphSide || m.blackBoxY > kMaxGlyphSide)
        return false;
    if (metricsOnly || bytes == 0)
        return true;
    if (bold) {
        // Twice the black box each way leaves room for strokes that reach beyond it: a 10 x 12 box
        // gets a 20 x 24 image.
        out.width = m.blackBoxX * 2;
        out.height = m.blackBoxY * 2;
    } else {
        out.width = m.blackBoxX;
        out.height = m.blackBoxY;
    }
    out.stride = layoutPad4(out.width);
    const size_t size = size_t(out.stride) * size_t(out.height);
    if (size == 0)
        return true;
    out.pixels.reset(new (std::nothrow) uint8_t[size]);
    if (!out.pixels)
        return false;
    // boldImage expects a cleared image, and the mono path below writes only the pixels within the
    // width, so its row padding stays zero from here.
    std::memset(out.pixels.get(), 0, size);
    if (bold) {
        const BoldPoint p = boldDrawPoint(m.originX, m.originY, ascent, vert);
        if (!source.boldImage(code, italic != 0, vert, p.x, p.y, out.pixels.get(), out.width, out.height, out.stride))
            return false;
        if (antiAlias && !boldSmooth(out.pixels.get(), out.width, out.height, out.stride))
            return false;
        return true;
    }
    if (format == TextGlyphSource::Format::Grey) {
        // The source's rows are as ours; it must give at least that much.
        if (bytes < size)
            return false;
        uint8_t* into = out.pixels.get();
        std::unique_ptr<uint8_t[]> larger;
        // The source must get a buffer of exactly the size it reported, so a surplus goes into a
        // temporary one and only the first size bytes are kept.
        if (bytes > size) {
            larger.reset(new (std::nothrow) uint8_t[bytes]);
            if (!larger)
                return false;
            into = larger.get();
        }
        if (!source.glyphImage(code, format, matrix, into, bytes))
            return false;
        uint8_t* p = out.pixels.get();
        for (size_t i = 0; i < size; ++i)
            p[i] = into[i] > 64 ? 64 : into[i];
        return true;
    }
    // Mono rows are padded to 32 bits: a width of 33 takes 8 bytes.
    const size_t monoStride = size_t((out.width + 31) / 32) * 4;
    if (bytes < monoStride * size_t(out.height))
        return false;
    std::unique_ptr<uint8_t[]> bits(new (std::nothrow) uint8_t[bytes]);
    if (!bits || !source.glyphImage(code, format, matrix, bits.get(), bytes))
        return false;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* s = bits.get() + size_t(y) * monoStride;
        uint8_t* d = out.pixels.get() + size_t(y) * out.stride;
        // Pixel 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
        for (int x = 0; x < out.width; ++x)
            d[x] = (s[x >> 3] & (0x80 >> (x & 7))) ? 64 : 0;
    }
    return true;
}

bool TextLayout::MeasureLine(TextGlyphSource& source, const char* line, size_t n, int32_t& length, int32_t& height)
{
    int32_t ascent = 0, descent = 0;
    if (!source.fontMetrics(ascent, descent))
        return false;
    height = addSaturated(ascent, descent);
    // The length starts with an allowance of four tenths of the line height. With ascent 8,
    // descent 2, origin 1 and advance 6, two characters give 4 + 6 + 1 + 6 = 17.
    length = int32_t(int64_t(height) * 4 / 10);
    const int cs = source.charSet();
    bool first = true;
    uint32_t code;
    size_t len = 1;
    for (size_t i = 0; i < n; i += len) {
        if (!nextTextChar(line, n, i, cs, code, len))
            continue;
        Glyph g;
        if (!GetGlyph(source, code, g, ascent, true))
            return false;
        const GlyphMetrics& m = g.metrics;
        length = addSaturated(length, vertical ? std::llabs(m.cellIncY) : m.cellIncX);
        if (first)
            length = addSaturated(length, vertical ? std::llabs(m.originY) : std::llabs(m.originX));
        first = false;
    }
    return true;
}

// Breaks the text at CR and LF, but counts a line only at LF and at the end, so CR LF is one
// break. "A\r\nB" has two lines, and so has "A\n".
bool TextLayout::Measure(TextGlyphSource& source, TextRect* out)
{
    // Direction follows from alignment, so a value set in vertical beforehand is overwritten here.
    vertical = (alignment >= 3 && alignment <= 5) ? 1 : 0;
    longestLine = lineCount = lineHeight = 0;
    if (!hasText_)
        return false;
    const char* t = text_.c_str();
    const size_t n = text_.size();
    const int cs = source.charSet();
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(t[i]))
            continue;
        if (i > start) {
            int32_t len = 0, h = 0;
            if (!MeasureLine(source, t + start, i - start, len, h))
                return false;
            const int chars = countTextChars(t + start, i - start, cs);
            // Spacing goes between characters: three of them with a spacing of 2 add 4.
            len = addSaturated(len, int64_t(chars - 1) * charSpacingPixels);
            if (len > longestLine)
                longestLine = len;
            // Comes from the font metrics alone, so it is the same for each measured line; a text
            // of nothing but breaks leaves it 0.
            lineHeight = h;
        }
        if (i == n || t[i] == '\n')
            ++lineCount;
        start = i + 1;
    }
    if (out) {
        const TextRect& f = frame;
        const int64_t nl = lineCount, h = lineHeight, g = lineSpacingPixels, m = longestLine;
        if (m > 0 && nl > 0) {
            // Two lines of height 10 with a gap of 3 take 23. Columns extend leftwards from the
            // frame's right edge, rows downwards from its top.
            const int64_t across = nl * h + (nl - 1) * g;
            if (vertical)
                *out = {addSaturated(f.right, -across), f.top, f.right, addSaturated(f.top, m)};
            else
                *out = {f.left, f.top, addSaturated(f.left, m), addSaturated(f.top, across)};
        } else {
            *out = f;
        }
    }
    return true;
}

// If a glyph fails part way, the result is false although the glyphs before it have already been
// passed to compose.
bool TextLayout::Render(TextGlyphSource& source, QV::FBitmap* target, const TextRect& placement)
{
    if (!Measure(source, nullptr))
        return false;
    int32_t ascent = 0, descent = 0;
    if (!source.fontMetrics(ascent, descent))
        return false;
    const TextRect& f = frame;
    const int32_t g = lineSpacingPixels, h = lineHeight, m = longestLine;
    // Summed in 64 bits, as two large int32 values could overflow; addSaturated then limits the
    // pen.
    const int64_t step = int64_t(g) + h;
    int32_t x = vertical ? f.right : f.left;
    int32_t y = f.top;
    GlyphCompose compose(target, placement);
    const char* t = text_.c_str();
    const size_t n = text_.size();
    const int cs = source.charSet();
    bool lineStart = true, firstChar = true;
    uint32_t code;
    size_t len = 1;
    for (size_t i = 0; i < n; i += len) {
        if (lineStart) {
            size_t end = i;
            while (end < n && !isLineBreak(t[end]))
                ++end;
            int32_t w = 0, lh = 0;
            if (!MeasureLine(source, t + i, end - i, w, lh))
                return false;
            const int32_t half = int32_t((int64_t(m) - w) / 2), full = addSaturated(m, -int64_t(w));
            // Each case resets the pen only along the writing direction. The other coordinate
            // carries the advance made at line breaks and must be left alone.
            switch (alignment) {
            case 1: x = addSaturated(f.left, half); break;
            case 2: x = addSaturated(f.left, full); break;
            case 3: y = f.top; break;
            case 4: y = addSaturated(f.top, half); break;
            case 5: y = addSaturated(f.top, full); break;
            default: x = f.left; break;
            }
            lineStart = false;
            firstChar = true;
        }
        if (!nextTextChar(t, n, i, cs, code, len))
            continue;
        if (code == kCharLF) {
            if (vertical)
                x = addSaturated(x, -step);
            else
                y = addSaturated(y, step);
            lineStart = true;
            continue;
        }
        if (code == kCharCR)
            continue;
        Glyph glyph;
        if (!GetGlyph(source, code, glyph, ascent, false))
            return false;
        const GlyphMetrics& gm = glyph.metrics;
        // The first glyph is moved in by the size of its origin, so one that reaches back does not
        // cross the line's start: with originX -2 the pen moves 2 right and the image begins
        // exactly at the start.
        if (firstChar) {
            if (vertical)
                y = addSaturated(y, std::llabs(gm.originY));
            else
                x = addSaturated(x, std::llabs(gm.originX));
            firstChar = false;
        }
        // The pen is at the line's top, or at a column's right edge, and the baseline lies ascent
        // further in. With ascent 8, originY 7 and y = 0, the image's top is 1.
        int32_t left, top;
        if (vertical) {
            left = addSaturated(addSaturated(x, gm.originX), -int64_t(ascent));
            top = addSaturated(y, -int64_t(gm.originY));
        } else {
            left = addSaturated(x, gm.originX);
            top = addSaturated(addSaturated(y, ascent), -int64_t(gm.originY));
        }
        if (glyph.pixels)
            compose.compose(left, top, glyph.pixels.get(), glyph.width, glyph.height, glyph.stride);
        // Blank glyphs advance the pen too. The vertical advance may be reported as negative,
        // hence its absolute value.
        if (vertical)
            y = addSaturated(addSaturated(y, std::llabs(gm.cellIncY)), charSpacingPixels);
        else
            x = addSaturated(addSaturated(x, gm.cellIncX), charSpacingPixels);
    }
    return true;
}
