/*
 * Computes in device pixels where an image lands on one sheet or on an area of several overlapping
 * sheets, and which part of the source belongs to a clipped piece. Lengths become pixels first;
 * the split area, image size, position and shift to a sheet then build on each other. Intermediate
 * values are 128-bit and are checked when narrowed, so a result out of range is reported as a
 * failure instead of wrapping. The sheet shift, the clip limits and the split lines share one
 * overlap formula and must change together.
 */
#include "document/print/PrintLayout.h"

#include <algorithm>

namespace printlayout {

namespace {

__extension__ typedef __int128 Wide;

constexpr Wide kMax32 = INT32_MAX;

// The range is symmetric, so INT32_MIN itself is refused.
bool fits32(Wide v)
{
    return v >= -kMax32 && v <= kMax32;
}

bool store32(Wide v, int32_t& out)
{
    if (!fits32(v))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Rounds halves away from zero: 7 / 2 gives (7 + 1) / 2 = 4 and -7 / 2 gives -4. The sign is moved
// to the numerator first, so that the half is added in the right direction.
std::optional<Wide> mulDivWide(Wide a, Wide b, Wide c)
{
    if (c == 0)
        return std::nullopt;
    // Operands here stay within 64 bits, so the product fits in 128.
    Wide num = a * b;
    if (c < 0) {
        num = -num;
        c = -c;
    }
    return num >= 0 ? (num + c / 2) / c : (num - c / 2) / c;
}

// A multiply-divide whose result must fit in 32 bits.
bool md32(Wide a, Wide b, Wide c, Wide& out)
{
    const auto r = mulDivWide(a, b, c);
    if (!r || !fits32(*r))
        return false;
    out = *r;
    return true;
}

bool overlapPixels(const PageProps& p, Size resolution, Wide& ox, Wide& oy)
{
    return md32(p.overlapX, resolution.cx, kHundredthsPerInch, ox) &&
           md32(p.overlapY, resolution.cy, kHundredthsPerInch, oy);
}

// Each inner edge costs an overlap on both of its sheets: three sheets of 1000 with an overlap of
// 50 give 3000 - 50 * 2 * 2 = 2800. Large overlaps can make the result zero or negative, which
// callers must test for.
bool splitArea(const PageProps& p, Size sheet, Size resolution, Wide& tw, Wide& th)
{
    if (p.sheetsAcross < 1 || p.sheetsDown < 1)
        return false;
    Wide ox = 0, oy = 0;
    if (!overlapPixels(p, resolution, ox, oy))
        return false;
    tw = Wide(sheet.cx) * p.sheetsAcross - ox * (Wide(p.sheetsAcross) - 1) * 2;
    th = Wide(sheet.cy) * p.sheetsDown - oy * (Wide(p.sheetsDown) - 1) * 2;
    return fits32(tw) && fits32(th);
}

} // namespace

// Rectangles that do not overlap give a default Rect, never one with crossed sides.
Rect intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.empty())
        r = Rect{};
    return r;
}

std::optional<int64_t> mulDiv64(int64_t a, int64_t b, int64_t c)
{
    const auto r = mulDivWide(a, b, c);
    if (!r || *r > Wide(INT64_MAX) || *r < Wide(INT64_MIN))
        return std::nullopt;
    return static_cast<int64_t>(*r);
}

std::optional<int32_t> mulDiv32(int64_t a, int64_t b, int64_t c)
{
    Wide r = 0;
    if (!md32(a, b, c, r))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

// The clamp follows sanitize so that it has the last word on the sheet counts, which later serve
// as divisors and as grid limits.
PageProps preparedPageProps(const PageProps& props)
{
    PageProps p = props;
    p.sanitize();
    p.sheetsAcross = std::clamp(p.sheetsAcross, 1, kMaxSheetsPerSide);
    p.sheetsDown = std::clamp(p.sheetsDown, 1, kMaxSheetsPerSide);
    return p;
}

int64_t sheetCount(const PageProps& props)
{
    return int64_t(props.sheetsAcross) * props.sheetsDown;
}

std::optional<int32_t> hundredthsToPixels(int64_t length, int32_t resolution)
{
    return mulDiv32(length, resolution, kHundredthsPerInch);
}

// The total is already written when a side that is not positive makes the result false.
bool computeSplitArea(const PageProps& props, bool singleSheet, Size sheet, Size resolution, Size& total)
{
    if (singleSheet) {
        total = sheet;
    } else {
        Wide tw = 0, th = 0;
        if (!splitArea(props, sheet, resolution, tw, th))
            return false;
        total = Size{static_cast<int32_t>(tw), static_cast<int32_t>(th)};
    }
    return total.cx > 0 && total.cy > 0;
}

// Sheets are numbered row by row. The line runs through the middle of the overlap: with sheets of
// 1000 and an overlap of 50, the second sheet starts at 900, the first ends at 1000 and the line
// is at 950. The next line is at 2 * 1000 - 50 * 3 = 1850.
bool splitLinePosition(const PageProps& props, bool singleSheet, Size sheet, Size resolution, int64_t index,
                       Point& out)
{
    if (singleSheet) {
        out = Point{sheet.cx, sheet.cy};
        return true;
    }
    if (props.sheetsAcross < 1 || index < 0)
        return false;
    Wide ox = 0, oy = 0;
    if (!overlapPixels(props, resolution, ox, oy))
        return false;
    const Wide c = index % props.sheetsAcross;
    const Wide r = index / props.sheetsAcross;
    Point p;
    if (!store32((c + 1) * sheet.cx - ox * (2 * c + 1), p.x) || !store32((r + 1) * sheet.cy - oy * (2 * r + 1), p.y))
        return false;
    out = p;
    return true;
}

// The image is placed on the whole split area first and moved to a sheet afterwards, so all sheets
// share one size and position. A zero divisor, such as a dpi of 0 for actual size, returns false
// through the checked divisions.
bool computePrintLayout(const PageProps& props, LayoutMode mode, Size sheet, Size resolution, Point margins,
                        int64_t sheetIndex, Rect& image, Point& clipTopLeft, Point& clipBottomRight)
{
    Wide offX = 0, offY = 0;
    if (!md32(props.left, resolution.cx, kHundredthsPerInch, offX) ||
        !md32(props.top, resolution.cy, kHundredthsPerInch, offY))
        return false;
    Wide tw = 0, th = 0;
    if (!splitArea(props, sheet, resolution, tw, th) || tw <= 0 || th <= 0)
        return false;
    const Wide mx = margins.x, my = margins.y;
    const Wide pw = tw - 2 * mx, ph = th - 2 * my;

    Wide w = 0, h = 0;
    // Both helpers fix one side to the space between the margins and derive the other from the
    // image's aspect; their result says whether that side fits in 32 bits.
    auto fitWidth = [&] { return (w = pw, md32(props.height, pw, props.width, h)); };
    auto fitHeight = [&] { return (h = ph, md32(props.width, ph, props.height, w)); };
    bool ok = true;
    switch (props.sizeKind) {
    case 0:
        ok = md32(props.width, resolution.cx, props.dpi, w) && md32(props.height, resolution.cy, props.dpi, h);
        break;
    case 1:
        // Height is tried first: a 400 x 200 image in a space of 1000 x 800 would be 1600 wide, so
        // the width takes over and gives 1000 x 500.
        ok = fitHeight();
        if (ok && w > pw)
            ok = fitWidth();
        break;
    case 2:
        ok = fitHeight();
        break;
    case 3:
        ok = fitWidth();
        break;
    case 4:
        ok = md32(props.printWidth, resolution.cx, kHundredthsPerInch, w) &&
             md32(props.printHeight, resolution.cy, kHundredthsPerInch, h);
        break;
    // Any other kind maps one image pixel to one device pixel.
    default:
        w = props.width;
        h = props.height;
        break;
    }
    if (!ok)
        return false;

    // Position kinds not listed below keep the image at the top-left margin corner.
    Wide x = mx, y = my;
    // Kinds 4 and 5 centre along one axis and keep the typed offset on the other. Each half is
    // truncated separately: an area of 2800 and a width of 1001 give 1400 - 500 = 900.
    switch (props.positionKind) {
    case 1: x = tw - w - mx; break;
    case 2: y = th - h - my; break;
    case 3: x = tw - w - mx; y = th - h - my; break;
    case 4: x = offX; y = th / 2 - h / 2; break;
    case 5: x = tw / 2 - w / 2; y = offY; break;
    case 6: x = tw / 2 - w / 2; y = th / 2 - h / 2; break;
    case 7: x = offX; y = offY; break;
    default: break;
    }
    Wide il = x, it = y, ir = x + w, ib = y + h;
    Wide cl = 0, ct = 0, cr = 0, cb = 0;

    if (mode == LayoutMode::OneSheet) {
        if (sheetIndex < 0 || sheetIndex >= sheetCount(props))
            return false;
        Wide ox = 0, oy = 0;
        if (!overlapPixels(props, resolution, ox, oy))
            return false;
        const Wide c = sheetIndex % props.sheetsAcross, r = sheetIndex / props.sheetsAcross;
        // Moves from split area to sheet coordinates, where sheets advance by their size less two
        // overlaps. With sheets of 1000 and an overlap of 50, the second column shifts by -900, so
        // the split line at 950 lands at 50, just where that sheet's clip begins.
        const Wide dx = c * (2 * ox - sheet.cx), dy = r * (2 * oy - sheet.cy);
        il += dx;
        ir += dx;
        it += dy;
        ib += dy;
        // Inner edges clip at the overlap, so neighbouring sheets meet at the split line without
        // printing a strip twice. Outer edges use the margin, and the first column and row also
        // start no earlier than the image.
        cl = c > 0 ? ox : std::max(il, mx);
        ct = r > 0 ? oy : std::max(it, my);
        cr = Wide(sheet.cx) - (c == props.sheetsAcross - 1 ? mx : ox);
        cb = Wide(sheet.cy) - (r == props.sheetsDown - 1 ? my : oy);
    } else {
        cl = std::max(il, mx);
        ct = std::max(it, my);
        cr = tw - mx;
        cb = th - my;
    }

    // All eight values are narrowed into locals first, so the caller's results stay as they were
    // on failure.
    Rect img;
    Point tl, br;
    if (!store32(il, img.left) || !store32(it, img.top) || !store32(ir, img.right) || !store32(ib, img.bottom) ||
        !store32(cl, tl.x) || !store32(ct, tl.y) || !store32(cr, br.x) || !store32(cb, br.y))
        return false;
    image = img;
    clipTopLeft = tl;
    clipBottomRight = br;
    return true;
}

bool clipAndScaleRects(const Rect& clip, const Rect& destination, const Rect& source, Rect& outDestination,
                       Rect& outSource)
{
    // The outputs hold the uncut rectangles whenever the result is false.
    outDestination = destination;
    outSource = source;
    if (destination.width() < 0 || destination.height() < 0 || source.width() < 0 || source.height() < 0)
        return false;
    // An empty source has nothing to draw, and widening its clipped rows
    // would reach a row outside it.
    if (source.width() == 0 || source.height() == 0)
        return false;
    const Rect c{std::max(clip.left, -kMaxDeviceCoord), std::max(clip.top, -kMaxDeviceCoord),
                 std::min(clip.right, kMaxDeviceCoord), std::min(clip.bottom, kMaxDeviceCoord)};
    // A clip of zero width or height passes here; just crossed sides are refused.
    if (c.right < c.left || c.bottom < c.top)
        return false;
    if (c.left >= destination.right || c.right <= destination.left || c.top >= destination.bottom ||
        c.bottom <= destination.top)
        return false;

    const Wide dw = destination.width(), dh = destination.height();
    const Wide sw = source.width(), sh = source.height();
    Wide sl = source.left, st = source.top, sr = source.right, sb = source.bottom;
    Rect d = destination;
    // A side is only cut when the clip lies inside it, so the extent there is
    // above the cut and the divisions below have no zero divisor.
    // `over` is how far the destination passes the clip on a side; the
    // source side moves inward by its share of the extent (up for a left or
    // top side, down for a right or bottom one).
    auto cut = [](Wide over, Wide sourceExtent, Wide destinationExtent, Wide& sourceSide, bool start, int& side,
                  int clipSide) {
        // A destination from 0 to 100 clipped at 25 with a source from 0 to 40 cuts 40 * 25 / 100
        // = 10, so the source starts at 10. A side already inside the clip stays as it is.
        if (over <= 0)
            return;
        const Wide share = *mulDivWide(sourceExtent, over, destinationExtent);
        sourceSide = start ? sourceSide + share : sourceSide - share;
        side = clipSide;
    };
    cut(Wide(c.left) - destination.left, sw, dw, sl, true, d.left, c.left);
    cut(Wide(destination.right) - c.right, sw, dw, sr, false, d.right, c.right);
    cut(Wide(c.top) - destination.top, sh, dh, st, true, d.top, c.top);
    cut(Wide(destination.bottom) - c.bottom, sh, dh, sb, false, d.bottom, c.bottom);
    // A destination without rows grows to one, downwards if the clip has room below it and upwards
    // otherwise.
    if (d.bottom == d.top) {
        if (d.bottom < c.bottom)
            ++d.bottom;
        else
            --d.top;
    }
    // Both cuts round half up, so across an empty clip they can cross by a
    // row: that is a source of no rows, not a mirrored one.
    if (sb < st)
        sb = st;
    // Enlarging can leave a thin piece less than half a source row, which rounds to none. With 10
    // source rows over 100 destination rows, rows 0 to 2 give source 0 to 0, widened to 0 to 1;
    // rows 98 to 100 give 10 to 10, widened upwards to 9 to 10 to stay inside the source.
    if (sb == st) {
        if (sb < source.bottom)
            ++sb;
        else
            --st;
    }
    Rect s;
    if (!store32(sl, s.left) || !store32(st, s.top) || !store32(sr, s.right) || !store32(sb, s.bottom))
        return false;
    outDestination = d;
    outSource = s;
    return true;
}

} // namespace printlayout
