/*
 * Draws engine output through GDI: lines, shapes, bitmaps, and view strips with the view's
 * overlays inverted over them. The overlays are first run against a surface that only measures,
 * and a strip that their box does not reach goes straight to the target. Other strips are
 * assembled in a memory bitmap, where highlighted paths invert through a one-bit mask and shapes
 * invert directly, and are then copied to the target in one step. Overlay code works in view
 * pixels, so the viewport origin of the memory contexts is shifted while it draws and put back
 * afterwards. Small scope objects own the GDI handles and selections, and their order of
 * declaration decides the order of release.
 */
#include "engine/host/WDC.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/View.h"
#include "engine/host/CacheView.h"
#include "engine/host/DibCodec.h"
#include "engine/host/FeedbackShapeSink.h"
#include "engine/host/WdcStripSurface.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Rect.h"
#include "engine/tiles/TruncatedInt.h"
#include "framework/Gdi.h"

namespace QV {

namespace {

// A handle freed by its own function when the scope ends.
template <class Handle, BOOL(WINAPI* Free)(Handle)>
struct WdcOwned {
    Handle h;
    // Takes ownership of the handle. Null is accepted and not freed, so the result of a failed
    // creation can be stored here and tested afterwards.
    explicit WdcOwned(Handle o) : h(o) {}
    // Copying is barred because two owners would free the same handle twice.
    WdcOwned(const WdcOwned&) = delete;
    WdcOwned& operator=(const WdcOwned&) = delete;
    ~WdcOwned()
    {
        if (h)
            Free(h);
    }
};

using WdcObject = WdcOwned<HGDIOBJ, ::DeleteObject>;
using WdcMemoryDc = WdcOwned<HDC, ::DeleteDC>;

// Selects an object for the scope and puts the earlier one back at the end. Declare it after the
// owner of that object: destructors run in reverse, and GDI does not properly delete a pen, brush
// or bitmap that is still selected. With a null context or object it leaves the selection alone.
struct WdcSelect {
    HDC dc;
    HGDIOBJ old;
    WdcSelect(HDC d, HGDIOBJ o) : dc(d), old(d && o ? ::SelectObject(d, o) : nullptr) {}
    WdcSelect(const WdcSelect&) = delete;
    WdcSelect& operator=(const WdcSelect&) = delete;
    ~WdcSelect()
    {
        if (old)
            ::SelectObject(dc, old);
    }
};

// A rectangle or an ellipse outlined in a solid pen (no fill) or filled
// with a solid brush (no outline).
void wdcClosedShape(HDC dc, int l, int t, int r, int b, uint32_t colour, bool filled,
                    BOOL(WINAPI* draw)(HDC, int, int, int, int))
{
    // The tool is declared before both selections, so it is deselected before it is deleted. A pen
    // of width 0 draws one pixel wide under any mapping.
    WdcObject tool(filled ? static_cast<HGDIOBJ>(::CreateSolidBrush(colour))
                          : static_cast<HGDIOBJ>(::CreatePen(PS_SOLID, 0, colour)));
    // Without an outline GDI fills one pixel less each way: corners 0 and 10 outline pixels 0
    // through 9 but fill only 0 through 8.
    WdcSelect p(dc, filled ? ::GetStockObject(NULL_PEN) : tool.h);
    WdcSelect br(dc, filled ? tool.h : ::GetStockObject(NULL_BRUSH));
    draw(dc, l, t, r, b);
}

// A solid pen of the colour, selected for the scope.
struct WdcSolidPen {
    // The pen must stay declared before the selection, because members are built in this order and
    // destroyed in reverse, which deselects the pen before deleting it.
    WdcObject pen;
    WdcSelect sel;
    WdcSolidPen(HDC dc, uint32_t colour) : pen(::CreatePen(PS_SOLID, 0, colour)), sel(dc, pen.h) {}
};

// Device points of float points, each truncated.
std::vector<POINT> wdcTruncatedPoints(const TmpPolygon<float>& points)
{
    std::vector<POINT> p;
    for (int i = 0; i < points.count(); ++i)
        p.push_back(POINT{truncatedInt(points[i].x), truncatedInt(points[i].y)});
    return p;
}

// Copies coordinate by coordinate, so that nothing depends on Point having the memory layout of
// POINT.
std::vector<POINT> wdcPoints(const std::vector<Point>& p)
{
    std::vector<POINT> out(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        out[i] = POINT{p[i].x, p[i].y};
    return out;
}

// GDI calls for the mapped feedback shapes: pen of the colour and the null
// brush selected throughout.
class GdiShapeSink : public FeedbackShapeSink {
public:
    // The handles are borrowed. The caller keeps them alive and has the pen and the null brush
    // selected before the first shape arrives.
    GdiShapeSink(HDC dc, HPEN pen, HBRUSH brush) : dc_(dc), pen_(pen), brush_(brush) {}
    // GDI leaves out the end pixel: a line from x 0 to x 5 paints 0 through 4.
    void line(const Point& a, const Point& b) override
    {
        ::MoveToEx(dc_, a.x, a.y, nullptr);
        ::LineTo(dc_, b.x, b.y);
    }
    void rectangle(int l, int t, int r, int b, bool filled) override
    {
        FillScope f(*this, filled);
        ::Rectangle(dc_, l, t, r, b);
    }
    void ellipse(int l, int t, int r, int b, bool filled) override
    {
        FillScope f(*this, filled);
        ::Ellipse(dc_, l, t, r, b);
    }
    void polygon(const std::vector<Point>& p) override
    {
        const std::vector<POINT> q = wdcPoints(p);
        ::Polygon(dc_, q.data(), static_cast<int>(q.size()));
    }
    void polyline(const std::vector<Point>& p) override
    {
        const std::vector<POINT> q = wdcPoints(p);
        ::Polyline(dc_, q.data(), static_cast<int>(q.size()));
    }
    // Each entry of counts is the number of points of one polygon, taken from p in turn, so the
    // counts together must not exceed the points.
    void polyPolygon(const std::vector<Point>& p, const std::vector<int>& counts) override
    {
        const std::vector<POINT> q = wdcPoints(p);
        ::PolyPolygon(dc_, q.data(), counts.data(), static_cast<int>(counts.size()));
    }
    void polyPolyline(const std::vector<Point>& p, const std::vector<int>& counts) override
    {
        const std::vector<POINT> q = wdcPoints(p);
        // PolyPolyline wants unsigned 32-bit counts where PolyPolygon takes ints, hence the copy.
        std::vector<DWORD> c(counts.begin(), counts.end());
        ::PolyPolyline(dc_, q.data(), c.data(), static_cast<DWORD>(c.size()));
    }
    // GDI expects a start point followed by three points for each curve, so 4, 7 or 10 points are
    // valid numbers.
    void bezier(const std::vector<Point>& p) override
    {
        const std::vector<POINT> q = wdcPoints(p);
        ::PolyBezier(dc_, q.data(), static_cast<DWORD>(q.size()));
    }
    // Draws the text white on black into a one-bit bitmap and stretches that over the target with
    // an exclusive or. With the context's default colours, set bits arrive as white and invert the
    // target, while clear bits arrive as black and change nothing. Being a blit, it ignores the
    // pen colour and the line drawing mode.
    void text(const char* text, const Point& at, float scale) override
    {
        const int length = static_cast<int>(std::strlen(text));
        SIZE size{0, 0};
        ::GetTextExtentPointA(dc_, text, length, &size);
        // An empty text or a failed measurement ends here; CreateBitmap would otherwise answer a
        // bitmap of one pixel for a zero size.
        if (size.cx <= 0 || size.cy <= 0)
            return;
        // Bitmap, context and selection are declared in this order so that they are released as
        // selection, context, bitmap.
        WdcObject bitmap(::CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
        WdcMemoryDc mem(::CreateCompatibleDC(dc_));
        if (!bitmap.h || !mem.h)
            return;
        WdcSelect sel(mem.h, bitmap.h);
        ::SetBkColor(mem.h, RGB(0, 0, 0));
        ::SetTextColor(mem.h, RGB(255, 255, 255));
        ::TextOutA(mem.h, 0, 0, text, length);
        ::SetStretchBltMode(dc_, WHITEONBLACK);
        // The stretch mode set above merges dropped rows and columns by OR, so thin white strokes
        // survive shrinking. A scale of exactly 1 keeps the measured size; at 0.5 a width of 41
        // becomes 20.
        const int w = scale == 1.0f ? size.cx : truncatedInt(scale * static_cast<float>(size.cx));
        const int h = scale == 1.0f ? size.cy : truncatedInt(scale * static_cast<float>(size.cy));
        ::StretchBlt(dc_, at.x, at.y, w, h, mem.h, 0, 0, size.cx, size.cy, SRCINVERT);
    }

private:
    // A filled figure: the brush without an outline.
    struct FillScope {
        GdiShapeSink& s;
        bool on;
        // Swaps in the null pen and the brush for one filled figure. An unfilled one uses the
        // selection that is already in place.
        FillScope(GdiShapeSink& sink, bool filled) : s(sink), on(filled)
        {
            if (on) {
                ::SelectObject(s.dc_, ::GetStockObject(NULL_PEN));
                ::SelectObject(s.dc_, s.brush_);
            }
        }
        // Puts back the sink's resting state, pen and null brush, instead of remembered handles;
        // this is why the caller must have selected exactly these two.
        ~FillScope()
        {
            if (on) {
                ::SelectObject(s.dc_, s.pen_);
                ::SelectObject(s.dc_, ::GetStockObject(NULL_BRUSH));
            }
        }
    };
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
};

// Keeps only the items that really are strokes, in their order. A null item fails the cast too and
// is dropped.
Array<GStroke*> wdcStrokes(const Array<OverlayItem*>& items)
{
    Array<GStroke*> out;
    for (int i = 0; i < items.count(); ++i)
        if (auto* s = dynamic_cast<GStroke*>(items[i]))
            out.add(s);
    return out;
}

// A positive height marks the rows as bottom-up. For 24-bit rows no colour table follows the
// header, so callers may pass its address as a BITMAPINFO.
BITMAPINFOHEADER wdcHeader(const DibHeader& h)
{
    BITMAPINFOHEADER b{};
    b.biSize = sizeof b;
    b.biWidth = h.width;
    b.biHeight = h.height;
    b.biPlanes = 1;
    b.biBitCount = h.bitCount;
    b.biCompression = BI_RGB;
    b.biSizeImage = h.imageSize;
    b.biXPelsPerMeter = h.xPelsPerMeter;
    b.biYPelsPerMeter = h.yPelsPerMeter;
    return b;
}

// The box of the pixels mapped shapes cover, texts measured in the
// context's font as the sink that draws them measures them.
class ExtentShapeSink : public FeedbackShapeSink {
public:
    // The box belongs to the caller and must outlive the sink. It is widened, not reset, so
    // several shapes add up in it.
    ExtentShapeSink(HDC measure, Rect& box) : dc_(measure), box_(box) {}
    void line(const Point& a, const Point& b) override
    {
        add(a.x, a.y);
        add(b.x, b.y);
    }
    // GDI excludes the right and bottom edges when drawing, so counting them here makes the box
    // slightly generous, which errs towards finding an overlap.
    void rectangle(int l, int t, int r, int b, bool) override { addCorners(l, t, r, b); }
    void ellipse(int l, int t, int r, int b, bool) override { addCorners(l, t, r, b); }
    void polygon(const std::vector<Point>& p) override { addAll(p); }
    void polyline(const std::vector<Point>& p) override { addAll(p); }
    void polyPolygon(const std::vector<Point>& p, const std::vector<int>&) override { addAll(p); }
    void polyPolyline(const std::vector<Point>& p, const std::vector<int>&) override { addAll(p); }
    // Within the hull of its control points.
    void bezier(const std::vector<Point>& p) override { addAll(p); }
    void text(const char* text, const Point& at, float scale) override
    {
        SIZE size{0, 0};
        ::GetTextExtentPointA(dc_, text, static_cast<int>(std::strlen(text)), &size);
        add(at.x, at.y);
        // The extra pixel covers the truncation: at x 10, a width of 41 at scale 0.5 draws 20
        // pixels, 10 through 29, and the box runs to 31.
        add(at.x + truncatedInt(scale * static_cast<float>(size.cx)) + 1,
            at.y + truncatedInt(scale * static_cast<float>(size.cy)) + 1);
    }
    void add(int x, int y)
    {
        // The first point replaces the unset box; later ones only widen it. The edges are
        // inclusive, so a single point makes a box of one pixel.
        if (!box_.isSet()) {
            box_.set(x, y, x, y, false);
            return;
        }
        box_.left = std::min(box_.left, x);
        box_.top = std::min(box_.top, y);
        box_.right = std::max(box_.right, x);
        box_.bottom = std::max(box_.bottom, y);
    }

private:
    // The corners may come in either order, as add takes minima and maxima.
    void addCorners(int l, int t, int r, int b)
    {
        add(l, t);
        add(r, b);
    }
    void addAll(const std::vector<Point>& p)
    {
        for (const Point& q : p)
            add(q.x, q.y);
    }
    HDC dc_;
    Rect& box_;
};

// A surface that draws nothing and keeps the box of what it would draw.
class WdcExtentDC : public DCBase {
public:
    explicit WdcExtentDC(HDC measure) : sink_(measure, box) {}
    // Only remembers the position. A move without a following line draws nothing and so must not
    // widen the box.
    void moveTo(int x, int y) override { at_ = Point(x, y); }
    void lineTo(int x, int y, uint32_t) override
    {
        sink_.add(at_.x, at_.y);
        sink_.add(x, y);
        at_ = Point(x, y);
    }
    void setPixel(int x, int y, uint32_t) override { sink_.add(x, y); }
    void frameRect(int l, int t, int r, int b, uint32_t) override { sink_.rectangle(l, t, r, b, false); }
    void fillRect(int l, int t, int r, int b, uint32_t) override { sink_.rectangle(l, t, r, b, true); }
    void frameEllipse(int l, int t, int r, int b, uint32_t) override { sink_.ellipse(l, t, r, b, false); }
    void fillEllipse(int l, int t, int r, int b, uint32_t) override { sink_.ellipse(l, t, r, b, true); }
    // The closing flag does not matter here, since a closing line runs between two points that are
    // already counted.
    void polyline(const TmpPolygon<float>& points, uint32_t) override { addPoints(points); }
    void polyBezier(const TmpPolygon<float>& points, uint32_t) override { addPoints(points); }
    // The two ends of a segment count alike, so the values are read as pairs, not in fours as when
    // drawing.
    void drawSegments(const Array<float>& s, uint32_t) override
    {
        for (int i = 0; i + 1 < s.count(); i += 2)
            sink_.add(truncatedInt(s[i]), truncatedInt(s[i + 1]));
    }
    // Uses the same mapping as the real drawing, so the measured positions follow the same origin
    // and zoom.
    void drawShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, uint32_t) override
    {
        mapFeedbackShapes(shapes, origin, zoom, sink_);
    }
    void drawBitmap(const Point&, FBitmap*, const PixBlkRGB&, int, int, uint8_t, uint8_t, uint8_t) override {}

    Rect box;

private:
    void addPoints(const TmpPolygon<float>& points)
    {
        for (int i = 0; i < points.count(); ++i)
            sink_.add(truncatedInt(points[i].x), truncatedInt(points[i].y));
    }
    ExtentShapeSink sink_;
    Point at_;
};

} // namespace

// A missing context becomes a null handle, which the blit methods test before they draw.
static HDC wdcHandle(CDC* dc) { return dc ? dc->GetSafeHdc() : nullptr; }

// The paths and guide marks of a highlighted view into a mask: each pixel
// under them inverts once, however often lines cross there.
static void wdcDrawPathMask(FBitmap::CacheViewBase& owner, DCBase& mask)
{
    // Without the highlight the surface stays untouched. The surface may also be the measuring
    // one, and then this call yields the paths' share of the box.
    if (!owner.pathHighlight())
        return;
    Array<FStroke::View*>& overlays = owner.pathOverlays();
    for (int i = 0; i < overlays.count(); ++i) {
        overlays[i]->drawPath(mask, Point(0, 0), 0xFFFFFF);
        overlays[i]->drawGuides(mask, Point(0, 0), 0xFFFFFF);
    }
}

// The shape rows of a view and its paths' shapes, drawn by inversion.
static void wdcDrawOverlayShapes(FBitmap::CacheViewBase& owner, DCBase& off)
{
    // In invert mode each figure flips the pixels under it, so a pixel crossed by two figures
    // returns to its first colour. The mode ignores the white passed as colour.
    const float zoom = static_cast<float>(owner.zoomFactor());
    for (int g = 0; g < owner.shapeGroupCount(); ++g)
        if (Array<OverlayItem*>* group = owner.shapeGroup(g))
            off.drawShapes(wdcStrokes(*group), Point(0, 0), zoom, 0xFFFFFF);
    Array<FStroke::View*>& overlays = owner.pathOverlays();
    for (int i = 0; i < overlays.count(); ++i)
        overlays[i]->drawShapes(off, Point(0, 0), 0xFFFFFF);
}

// Whether pixels within the box may be drawn over by overlays whose box
// is `drawn`: pens of one pixel on truncated points, a pixel of margin
// each way.
static bool wdcBoxReaches(const Rect& drawn, const Rect& r)
{
    // Both boxes have inclusive edges. With drawn.right at 10, a strip starting at x 12 is still
    // reached and one starting at 13 is not. An unset box reaches nothing.
    return drawn.isSet() && drawn.left - 2 <= r.right && r.left <= drawn.right + 2 && drawn.top - 2 <= r.bottom &&
           r.top <= drawn.bottom + 2;
}

// Every mode other than DrawColour inverts. R2_NOT flips what is on the surface and disregards the
// pen's colour, and it governs pens and brushes, not blits.
void WDC::setDrawMode(int mode) { ::SetROP2(wdcHandle(dc_), mode == DrawColour ? R2_COPYPEN : R2_NOT); }

// The number answered is what restoreDC takes to return to this state, dropping any states saved
// after it.
int WDC::saveDC() { return ::SaveDC(wdcHandle(dc_)); }

void WDC::restoreDC(int state) { ::RestoreDC(wdcHandle(dc_), state); }

void WDC::intersectClip(const Rect& r) { ::IntersectClipRect(wdcHandle(dc_), r.left, r.top, r.right, r.bottom); }

void WDC::moveTo(int x, int y) { ::MoveToEx(wdcHandle(dc_), x, y, nullptr); }

// Starts at the context's current position, set by moveTo or the previous lineTo, and moves it to
// the given point, which itself is not painted.
void WDC::lineTo(int x, int y, uint32_t colour)
{
    HDC dc = wdcHandle(dc_);
    WdcSolidPen pen(dc, colour);
    ::LineTo(dc, x, y);
}

void WDC::setPixel(int x, int y, uint32_t colour) { ::SetPixel(wdcHandle(dc_), x, y, colour); }

void WDC::frameRect(int l, int t, int r, int b, uint32_t colour)
{
    wdcClosedShape(wdcHandle(dc_), l, t, r, b, colour, false, ::Rectangle);
}

void WDC::fillRect(int l, int t, int r, int b, uint32_t colour)
{
    wdcClosedShape(wdcHandle(dc_), l, t, r, b, colour, true, ::Rectangle);
}

void WDC::frameEllipse(int l, int t, int r, int b, uint32_t colour)
{
    wdcClosedShape(wdcHandle(dc_), l, t, r, b, colour, false, ::Ellipse);
}

void WDC::fillEllipse(int l, int t, int r, int b, uint32_t colour)
{
    wdcClosedShape(wdcHandle(dc_), l, t, r, b, colour, true, ::Ellipse);
}

void WDC::polyline(const TmpPolygon<float>& points, uint32_t colour)
{
    if (points.count() == 0)
        return;
    std::vector<POINT> p = wdcTruncatedPoints(points);
    // A non-zero low byte of extra marks a closed figure. Polyline does not close by itself, so
    // the first point is repeated: a triangle goes out as four points. The check for no points
    // above keeps front() valid.
    if (points.extra & 0xFF)
        p.push_back(p.front());
    HDC dc = wdcHandle(dc_);
    WdcSolidPen pen(dc, colour);
    ::Polyline(dc, p.data(), static_cast<int>(p.size()));
}

void WDC::polyBezier(const TmpPolygon<float>& points, uint32_t colour)
{
    if (points.count() == 0)
        return;
    // The points go over unchanged in number, so they must already be one start point plus three
    // for each curve.
    const std::vector<POINT> p = wdcTruncatedPoints(points);
    HDC dc = wdcHandle(dc_);
    WdcSolidPen pen(dc, colour);
    ::PolyBezier(dc, p.data(), static_cast<DWORD>(p.size()));
}

void WDC::drawSegments(const Array<float>& s, uint32_t colour)
{
    HDC dc = wdcHandle(dc_);
    WdcSolidPen pen(dc, colour);
    // Four values make a segment, x and y of each end. An incomplete tail is ignored: 10 values
    // draw two segments and leave two values unused.
    for (int i = 0; i + 3 < s.count(); i += 4) {
        ::MoveToEx(dc, truncatedInt(s[i]), truncatedInt(s[i + 1]), nullptr);
        ::LineTo(dc, truncatedInt(s[i + 2]), truncatedInt(s[i + 3]));
    }
}

void WDC::drawShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, uint32_t colour)
{
    HDC dc = wdcHandle(dc_);
    // Pen and brush are declared before the selections so that they outlive them.
    WdcObject pen(::CreatePen(PS_SOLID, 0, colour));
    WdcObject brush(::CreateSolidBrush(colour));
    // This is the resting state that the sink relies on and returns to after each filled figure.
    WdcSelect p(dc, pen.h), br(dc, ::GetStockObject(NULL_BRUSH));
    GdiShapeSink sink(dc, static_cast<HPEN>(pen.h), static_cast<HBRUSH>(brush.h));
    mapFeedbackShapes(shapes, origin, zoom, sink);
}

// Composes the whole bitmap over the background, tile by tile, into one bottom-up buffer, then
// blits it stretched to width by height.
void WDC::drawBitmap(const Point& position, FBitmap* node, const PixBlkRGB& background, int width, int height,
                     uint8_t tone, uint8_t, uint8_t fine)
{
    if (!node || node->width < 1 || node->height < 1)
        return;
    const int W = node->width, H = node->height;
    // Tiles are 64 pixels square and partial ones count as whole: a width of 130 needs three
    // columns, which makes a row of 576 bytes.
    const int C = (W + 63) / 64, R = (H + 63) / 64;
    const ptrdiff_t stride = (static_cast<ptrdiff_t>(C) * 192 + 3) / 4 * 4;
    // Frees the buffer on every way out, including an exception while the tiles are being fetched.
    struct Buffer {
        uint8_t* p;
        ~Buffer() { memFree(p); }
    } buffer{static_cast<uint8_t*>(workAlloc(static_cast<size_t>(stride) * R * 64))};
    // The background is converted once and copied for each tile.
    PixBlk8 backR, backG, backB;
    backR.fromPixBlk16(background.red);
    backG.fromPixBlk16(background.green);
    backB.fromPixBlk16(background.blue);
    for (int ty = 0; ty < R; ++ty)
        for (int tx = 0; tx < C; ++tx) {
            PixBlkRGB colour;
            PixBlk16 coverage;
            node->getRGBBlocks(colour.red, colour.green, colour.blue, coverage, Point(tx * 64, ty * 64));
            PixBlk8 mask;
            mask.fromPixBlk16(coverage);
            PixBlk8 r(backR), g(backG), b(backB);
            // A tile with no coverage at all shows only the background, so its colours need no
            // conversion.
            if (!(mask.isUniform() && mask.fill == 0)) {
                PixBlk8 cr, cg, cb;
                if (fine)
                    FBitmap::CacheViewBase::convertTileFine(colour, cr, cg, cb);
                else
                    FBitmap::CacheViewBase::convertTilePlain(colour, cr, cg, cb);
                // Toning happens before the layers are joined, so it affects the bitmap's colours
                // and not the background.
                if (tone)
                    FBitmap::CacheViewBase::applyDisplayTone(cr, cg, cb);
                layTilesOver(r, g, b, cr, cg, cb, mask);
            }
            // Tile rows are stored from the bottom up. With two rows, the upper one (ty 0) starts
            // at buffer row 64 and the lower one at row 0.
            packTileBgr(buffer.p + static_cast<ptrdiff_t>(R - 1 - ty) * 64 * stride, r, g, b, stride, 64, tx * 64, 0);
        }
    DibHeader h;
    h.size = kDibHeaderBytes;
    h.width = C * 64;
    // The width is that of the padded buffer, so that the row length GDI derives from it matches
    // the stride; the height is the bitmap's own.
    h.height = H;
    h.planes = 1;
    h.bitCount = 24;
    h.imageSize = static_cast<uint32_t>(H * stride);
    h.xPelsPerMeter = h.yPelsPerMeter = 1;
    // In a bottom-up buffer the padding below the bitmap comes first and is skipped. A height of
    // 100 in two tile rows skips 28 rows. No owner is passed, so no overlays are drawn.
    blitDib(Point(0, 0), position, W, H, width, height, h, buffer.p + static_cast<ptrdiff_t>(R * 64 - H) * stride,
            nullptr);
}

void WDC::drawPlanes(const Point& position, const uint8_t* red, const uint8_t* green, const uint8_t* blue, int width,
                     int height)
{
    if (width < 1 || height < 1)
        return;
    // DIB rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and is rounded
    // up to 16.
    const size_t stride = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
    std::vector<uint8_t> rows(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // The planes run from the top down but the DIB from the bottom up, so plane row 0 goes
        // into the last buffer row.
        uint8_t* out = rows.data() + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // DIB pixels are stored as blue, green, red.
            out[3 * x] = blue[i];
            out[3 * x + 1] = green[i];
            out[3 * x + 2] = red[i];
        }
    }
    BITMAPINFOHEADER b{};
    b.biSize = sizeof b;
    b.biWidth = width;
    b.biHeight = height;
    b.biPlanes = 1;
    b.biBitCount = 24;
    b.biSizeImage = static_cast<DWORD>(stride * height);
    b.biXPelsPerMeter = b.biYPelsPerMeter = 1;
    ::SetDIBitsToDevice(wdcHandle(dc_), position.x, position.y, width, height, 0, 0, 0, height, rows.data(),
                        reinterpret_cast<BITMAPINFO*>(&b), DIB_RGB_COLORS);
}

void WDC::drawPlanes16(const Point& position, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                       int width, int height)
{
    if (width < 1 || height < 1)
        return;
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> planes(3 * n);
    for (size_t i = 0; i < n; ++i) {
        // Keeps the high byte without rounding: 0x12FF becomes 0x12. The three planes lie one
        // after another in a single buffer, n bytes each.
        planes[i] = static_cast<uint8_t>(red[i] >> 8);
        planes[n + i] = static_cast<uint8_t>(green[i] >> 8);
        planes[2 * n + i] = static_cast<uint8_t>(blue[i] >> 8);
    }
    drawPlanes(position, planes.data(), planes.data() + n, planes.data() + 2 * n, width, height);
}

// Runs the very routines that blitOffScreen draws with, against the measuring surface. The box is
// in view pixels and stays unset when nothing would be drawn.
Rect WDC::overlayExtent(FBitmap::CacheViewBase& owner)
{
    WdcExtentDC extent(wdcHandle(dc_));
    wdcDrawPathMask(owner, extent);
    wdcDrawOverlayShapes(owner, extent);
    return extent.box;
}

bool WDC::blitDib(const Point& source, const Point& destination, int sourceWidth, int sourceHeight,
                  int destinationWidth, int destinationHeight, const DibHeader& header, const uint8_t* rows,
                  FBitmap::CacheViewBase* owner)
{
    // Pixels with nothing drawn over them go to the screen as they are.
    if (owner && sourceWidth == destinationWidth && sourceHeight == destinationHeight) {
        // The source rectangle in view pixels with inclusive edges: x 64 and width 32 span 64
        // through 95. A scaled blit skips this test and goes off-screen.
        Rect here;
        here.set(source.x, source.y, source.x + sourceWidth - 1, source.y + sourceHeight - 1, false);
        if (!wdcBoxReaches(overlayExtent(*owner), here))
            return blitStraight(source, destination, sourceWidth, sourceHeight, header, rows);
    }
    return blitOffScreen(source, destination, sourceWidth, sourceHeight, destinationWidth, destinationHeight, header,
                         rows, owner, nullptr);
}

// The caller supplies the overlay box, so that one measurement can serve many strips. It must
// match the overlays as they are now: a box that is too small would send a strip out without them.
bool WDC::blitViewStrip(const ViewStrip& strip, const Point& origin, FBitmap::CacheViewBase* owner,
                        const Rect& overlayBox, WdcStripSurface& kept)
{
    // Every document has a path, mostly empty, the tools leave their shape
    // rows behind empty, and a shape or a path elsewhere in the view draws
    // nothing here (a tool's label waiting by the pointer while an outline
    // steps): such a strip goes straight to the screen.
    Rect here;
    here.set(strip.pixelOrigin.x, strip.pixelOrigin.y, strip.pixelOrigin.x + strip.width - 1,
             strip.pixelOrigin.y + strip.height - 1, false);
    if (!owner || !wdcBoxReaches(overlayBox, here))
        return blitStraight(strip.pixelOrigin, origin, strip.width, strip.height, strip.header, strip.rows);
    HDC target = wdcHandle(dc_);
    // The kept surface is used only if it can be made ready for this size; otherwise a null
    // pointer makes blitOffScreen create bitmaps of its own.
    return blitOffScreen(strip.pixelOrigin, origin, strip.width, strip.height, strip.width, strip.height,
                         strip.header, strip.rows, owner,
                         target && kept.readyFor(target, strip.width, strip.height) ? &kept : nullptr);
}

// Places the pixels at destination plus source, since source is also the strip's position within
// the view. Answers false only without a target or for an empty size.
bool WDC::blitStraight(const Point& source, const Point& destination, int width, int height,
                       const DibHeader& header, const uint8_t* rows)
{
    HDC target = wdcHandle(dc_);
    if (!target || width < 1 || height < 1)
        return false;
    // A strip clipped away sets no line and is drawn all the same, as the
    // copy from an off-screen bitmap would be.
    BITMAPINFOHEADER info = wdcHeader(header);
    ::SetDIBitsToDevice(target, destination.x + source.x, destination.y + source.y, width, height, 0, 0, 0, height,
                        rows, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
    return true;
}

// Fills a memory bitmap with the rows, inverts the overlays into it and copies the result to the
// target. A false answer means that the target was not drawn.
bool WDC::blitOffScreen(const Point& source, const Point& destination, int sourceWidth, int sourceHeight,
                        int destinationWidth, int destinationHeight, const DibHeader& header, const uint8_t* rows,
                        FBitmap::CacheViewBase* owner, WdcStripSurface* kept)
{
    HDC target = wdcHandle(dc_);
    if (!target || destinationWidth < 1 || destinationHeight < 1)
        return false;
    const bool sameSize = sourceWidth == destinationWidth && sourceHeight == destinationHeight;
    // The bitmap is made compatible with the target, because a fresh memory context would yield a
    // monochrome one. Bitmap, context and selection are again declared in the order that releases
    // them correctly.
    WdcObject ownBitmap(kept ? nullptr : ::CreateCompatibleBitmap(target, destinationWidth, destinationHeight));
    WdcMemoryDc ownDc(kept ? nullptr : ::CreateCompatibleDC(target));
    if (!kept && (!ownBitmap.h || !ownDc.h))
        return false;
    HDC mem = kept ? kept->dc() : ownDc.h;
    // With a kept surface the object is null and the bitmap it already has selected stays in
    // place.
    WdcSelect sel(mem, kept ? nullptr : ownBitmap.h);
    BITMAPINFOHEADER info = wdcHeader(header);
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
    int lines;
    if (sameSize)
        lines = ::SetDIBitsToDevice(mem, 0, 0, sourceWidth, sourceHeight, 0, 0, 0, sourceHeight, rows, bmi,
                                    DIB_RGB_COLORS);
    else
        lines = ::StretchDIBits(mem, 0, 0, destinationWidth, destinationHeight, 0, 0, sourceWidth, sourceHeight,
                                rows, bmi, DIB_RGB_COLORS, SRCCOPY);
    // Stops before the final copy, so that an unfilled bitmap does not reach the target.
    if (lines <= 0)
        return false;

    if (owner && (owner->shapeGroupCount() > 0 || owner->pathOverlays().count() > 0)) {
        CDC memCdc;
        memCdc.Attach(mem);
        // A CDC deletes the context it still holds when it is destroyed. Detaching first leaves
        // the handle to ownDc or the kept surface.
        struct Detach {
            CDC& c;
            ~Detach() { c.Detach(); }
        } detach{memCdc};
        WDC off(&memCdc);
        std::optional<WDC> maskWdc;
        CDC maskCdc;
        struct DetachMask {
            CDC& c;
            ~DetachMask() { c.Detach(); }
        } detachMask{maskCdc};
        WdcObject ownMask(nullptr);
        WdcMemoryDc ownMaskDc(nullptr);
        // Declared last so that it is undone first: the mask bitmap is deselected, then its
        // context and finally the bitmap are deleted.
        std::optional<WdcSelect> maskSel;
        HDC maskDc = nullptr;
        if (owner->pathHighlight() && owner->pathOverlays().count() > 0) {
            if (kept) {
                maskDc = kept->maskDc();
            } else {
                ownMask.h = ::CreateBitmap(destinationWidth, destinationHeight, 1, 1, nullptr);
                ownMaskDc.h = ::CreateCompatibleDC(target);
                // If either creation fails, maskDc stays null: the path highlight is left out, but
                // the strip and its shapes are still drawn.
                if (ownMask.h && ownMaskDc.h) {
                    maskSel.emplace(ownMaskDc.h, ownMask.h);
                    maskDc = ownMaskDc.h;
                }
            }
            if (maskDc) {
                ::PatBlt(maskDc, 0, 0, destinationWidth, destinationHeight, BLACKNESS);
                maskCdc.Attach(maskDc);
                // The mask is cleared above while its origin is still at zero. Shifting the origin
                // then maps view pixels to the strip: with source (640, 128), view pixel (650,
                // 130) lands at (10, 2).
                maskWdc.emplace(&maskCdc);
                ::SetViewportOrgEx(maskDc, -source.x, -source.y, nullptr);
            }
        }
        off.setDrawMode(DrawInvertToo);
        // The mask first: its pixels invert the strip before the shapes.
        if (maskWdc) {
            // The mask is not switched to inverting, so crossing lines just set the same bit
            // again. In the copy below, set bits take the strip's white background colour and
            // invert, and clear bits take the black text colour and change nothing. The origin
            // returns to zero first because blit coordinates are shifted by it as well.
            wdcDrawPathMask(*owner, *maskWdc);
            ::SetViewportOrgEx(maskDc, 0, 0, nullptr);
            ::SetTextColor(mem, RGB(0, 0, 0));
            ::SetBkColor(mem, RGB(255, 255, 255));
            ::BitBlt(mem, 0, 0, destinationWidth, destinationHeight, maskDc, 0, 0, SRCINVERT);
        }
        ::SetViewportOrgEx(mem, -source.x, -source.y, nullptr);
        // Drawn with the strip's origin shifted, so that overlays can use view coordinates.
        wdcDrawOverlayShapes(*owner, off);
        ::SetViewportOrgEx(mem, 0, 0, nullptr);
        // Origin and mode are put back because a kept surface's context lives on and serves the
        // next strip.
        off.setDrawMode(DrawColour);
    }
    // The finished strip appears in a single copy, so the overlays do not flicker over bare
    // pixels.
    return ::BitBlt(target, destination.x + source.x, destination.y + source.y, destinationWidth, destinationHeight,
                    mem, 0, 0, SRCCOPY) != FALSE;
}

} // namespace QV
