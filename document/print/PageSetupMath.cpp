/*
 * Works out page setup values in hundredths of a millimetre: the area of the joined sheets, the
 * image's size, scale and position on it, and a small picture of the whole. splitArea gives the
 * area, sizeForKind a size within it and positionForKind the place for that size; miniature maps
 * the stored result to pixels. Nothing is kept between calls, and results are held within fixed
 * limits instead of overflowing.
 */
#include "document/print/PageSetupMath.h"

#include <algorithm>

namespace pagesetup {

namespace {

// 128 bits hold the product of two int64_t values, so sums and products are formed first and
// clamped afterwards.
__extension__ typedef __int128 Wide;

int64_t clampWide(Wide v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : v > hi ? hi : static_cast<int64_t>(v);
}

// A multiply-divide held within [lo, hi]; a zero divisor gives lo.
int64_t md(int64_t a, int64_t b, int64_t c, int64_t lo, int64_t hi)
{
    // No result means a zero divisor or a quotient too large for 64 bits. In the second case the
    // signs tell which limit was passed: lo for a negative quotient, hi for a positive one.
    const auto r = printlayout::mulDiv64(a, b, c);
    if (!r)
        return c == 0 ? lo : (Wide(a) * b < 0) != (c < 0) ? lo : hi;
    return std::clamp(*r, lo, hi);
}

int64_t side(int64_t v)
{
    return std::clamp<int64_t>(v, 0, kLargestSide);
}

int32_t coord(Wide v)
{
    return static_cast<int32_t>(clampWide(v, -printlayout::kMaxDeviceCoord, printlayout::kMaxDeviceCoord));
}

bool widthIsLonger(const PageProps& p)
{
    return p.printWidth >= p.printHeight;
}

} // namespace

// Landscape swaps only the paper's sides; sheet counts and overlaps keep their axes. Each join
// loses the overlap twice: two sheets of 21000 with overlap 500 give 42000 - 1000 = 41000.
PrintSize splitArea(const PageProps& p, bool landscape)
{
    const Wide pw = landscape ? p.paperHeight : p.paperWidth;
    const Wide ph = landscape ? p.paperWidth : p.paperHeight;
    const Wide across = p.sheetsAcross, down = p.sheetsDown;
    const Wide w = pw * across - (across - 1) * p.overlapX * 2;
    const Wide h = ph * down - (down - 1) * p.overlapY * 2;
    return PrintSize{clampWide(w, 0, INT64_MAX / 4), clampWide(h, 0, INT64_MAX / 4)};
}

// The longer printed side gets the limit and the other follows from the pixel ratio.
PrintSize largestSize(const PageProps& p)
{
    if (widthIsLonger(p))
        return PrintSize{kLargestSide, md(kLargestSide, p.height, p.width, 0, kLargestSide)};
    return PrintSize{md(kLargestSide, p.width, p.height, 0, kLargestSide), kLargestSide};
}

// At 300 dpi, 3000 pixels give 3000 * 2540 / 30000 = 254 per percent. The result is at least 1,
// even for zero dpi, because callers divide by it.
int64_t hundredthsPerPercent(int32_t pixels, int32_t dpi)
{
    return std::max<int64_t>(md(pixels, printlayout::kHundredthsPerInch, int64_t(dpi) * 100, 0, INT64_MAX / 4), 1);
}

int64_t largestScale(const PageProps& p, int32_t printerDpi)
{
    return kLargestSide / hundredthsPerPercent(widthIsLonger(p) ? p.width : p.height, printerDpi);
}

PrintSize sizeForKind(const PageProps& p, int32_t kind, PrintSize area, Point margins)
{
    PrintSize s;
    // Margins wider than the area make these negative; the clamps below turn that into 0.
    const int64_t fitH = area.height - 2 * int64_t(margins.y), fitW = area.width - 2 * int64_t(margins.x);
    switch (kind) {
    case 0:
        s.width = md(p.width, printlayout::kHundredthsPerInch, p.dpi, 0, kLargestSide);
        s.height = md(p.height, printlayout::kHundredthsPerInch, p.dpi, 0, kLargestSide);
        break;
    case 1:
        s.height = side(fitH);
        s.width = md(fitH, p.width, p.height, 0, kLargestSide);
        // Computed again with wide bounds, as s.width is already capped. With no margins, an area
        // of 20000 x 30000 and an image of 4000 x 3000, the width would be 40000, so the size
        // becomes 20000 x 15000.
        if (md(fitH, p.width, p.height, INT64_MIN / 4, INT64_MAX / 4) > area.width) {
            s.width = side(fitW);
            s.height = md(fitW, p.height, p.width, 0, kLargestSide);
        }
        break;
    case 2:
        s.height = side(fitH);
        s.width = md(fitH, p.width, p.height, 0, kLargestSide);
        break;
    case 3:
        s.width = side(fitW);
        s.height = md(fitW, p.height, p.width, 0, kLargestSide);
        break;
    default:
        s.width = side(p.printWidth);
        s.height = side(p.printHeight);
        break;
    }
    return s;
}

// With 254 per percent, a side of 25400 gives 25450 / 254 = 100.
int64_t scaleOfSize(const PageProps& p, PrintSize size, bool widthSide)
{
    const int64_t v = widthSide ? size.width : size.height;
    return (v + 50) / hundredthsPerPercent(widthSide ? p.width : p.height, p.dpi);
}

PrintSize sizeOfScale(const PageProps& p, int64_t scale)
{
    // A negative scale counts as 0.
    const Wide s = std::max<int64_t>(scale, 0);
    return PrintSize{clampWide(Wide(hundredthsPerPercent(p.width, p.dpi)) * s, 0, kLargestSide),
                     clampWide(Wide(hundredthsPerPercent(p.height, p.dpi)) * s, 0, kLargestSide)};
}

int64_t heightOfWidth(const PageProps& p, int64_t width)
{
    return md(width, p.height, p.width, 0, kLargestSide);
}

int64_t widthOfHeight(const PageProps& p, int64_t height)
{
    return md(height, p.width, p.height, 0, kLargestSide);
}

// Kinds 0 to 3 are the corners inside the margins. Kind 4 centres vertically and keeps the stored
// left, 5 centres horizontally and keeps the stored top, 6 does both; others keep the stored
// position. An image larger than the area gets a negative position.
Point positionForKind(const PageProps& p, int32_t kind, PrintSize area, Point margins, PrintSize size)
{
    Wide x = p.left, y = p.top;
    const Wide tx = area.width, ty = area.height, mx = margins.x, my = margins.y;
    switch (kind) {
    case 0: x = mx; y = my; break;
    case 1: x = tx - mx - size.width; y = my; break;
    case 2: x = mx; y = ty - my - size.height; break;
    case 3: x = tx - mx - size.width; y = ty - my - size.height; break;
    case 4: y = ty / 2 - size.height / 2; break;
    case 5: x = tx / 2 - size.width / 2; break;
    case 6: x = tx / 2 - size.width / 2; y = ty / 2 - size.height / 2; break;
    default: break;
    }
    return Point{static_cast<int32_t>(clampWide(x, -kLargestSide, kLargestSide)),
                 static_cast<int32_t>(clampWide(y, -kLargestSide, kLargestSide))};
}

int64_t displayMillimetres(int64_t hundredths)
{
    // Halves round away from zero: 150 gives 2 and -150 gives -2.
    return hundredths >= 0 ? (hundredths + 50) / 100 : (hundredths - 50) / 100;
}

int64_t typedMillimetres(int64_t millimetres)
{
    return clampWide(Wide(millimetres) * 100, -kLargestSide, kLargestSide);
}

Miniature miniature(const PageProps& p, bool landscape, Size client, Point margins)
{
    Miniature m;
    const PrintSize t = splitArea(p, landscape);
    const int64_t insetX = client.cx / 20, insetY = client.cy / 20;
    const int64_t iw = int64_t(client.cx) - 2 * insetX, ih = int64_t(client.cy) - 2 * insetY;
    const int64_t sq = std::min(iw, ih);
    // Also keeps the divisions below from meeting a zero width or height.
    if (t.width <= 0 || t.height <= 0 || sq <= 0)
        return m;
    // The paper is centred in the largest square inside a border of one twentieth. A client of 200
    // x 100 has a square of 90 at (55, 5); an area of 40000 x 20000 then becomes 90 x 45 at (55,
    // 27).
    const int64_t sqLeft = insetX + (iw - sq) / 2, sqTop = insetY + (ih - sq) / 2;
    int64_t fw = sq, fh = sq;
    if (t.width >= t.height)
        fh = md(sq, t.height, t.width, 0, sq);
    else
        fw = md(sq, t.width, t.height, 0, sq);
    const int64_t left = sqLeft + (sq - fw) / 2, top = sqTop + (sq - fh) / 2;
    auto X = [&](Wide v) { return coord(left + Wide(md(clampWide(v, INT64_MIN / 4, INT64_MAX / 4), fw, t.width,
                                                        INT64_MIN / 4, INT64_MAX / 4))); };
    auto Y = [&](Wide v) { return coord(top + Wide(md(clampWide(v, INT64_MIN / 4, INT64_MAX / 4), fh, t.height,
                                                       INT64_MIN / 4, INT64_MAX / 4))); };
    m.empty = false;
    m.paper = Rect{coord(left), coord(top), coord(left + fw), coord(top + fh)};
    const Wide pw = landscape ? p.paperHeight : p.paperWidth;
    const Wide ph = landscape ? p.paperWidth : p.paperHeight;
    // Each line runs through the middle of an overlap: with sheets of 21000 and overlap 500 the
    // first is at 20500, between 20000, where the second sheet starts, and 21000, where the first
    // ends.
    for (Wide i = 1; i < std::min(p.sheetsAcross, printlayout::kMaxSheetsPerSide); ++i)
        m.columns.push_back(X(i * pw - (2 * i - 1) * p.overlapX));
    for (Wide i = 1; i < std::min(p.sheetsDown, printlayout::kMaxSheetsPerSide); ++i)
        m.rows.push_back(Y(i * ph - (2 * i - 1) * p.overlapY));
    m.image = Rect{X(p.left), Y(p.top), X(Wide(p.left) + p.printWidth), Y(Wide(p.top) + p.printHeight)};
    m.imageClip = Rect{X(margins.x), Y(margins.y), X(Wide(t.width) - margins.x), Y(Wide(t.height) - margins.y)};
    return m;
}

} // namespace pagesetup
