#include "engine/host/ViewPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/bitmap/DCBase.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/View.h"
#include "engine/host/CacheView.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/Rect.h"
#include "engine/tiles/TruncatedInt.h"

namespace QV {

namespace {

bool viewPaintActive = false;

struct ViewPaintFlag {
    ViewPaintFlag() { viewPaintActive = true; }
    ~ViewPaintFlag() { viewPaintActive = false; }
};

} // namespace

ViewPainter::ViewPainter(Clock clock) : clock_(std::move(clock)) {}

uint32_t ViewPainter::now() const
{
    return clock_ ? clock_() : static_cast<uint32_t>(QVGlobal::clock());
}

void ViewPainter::refreshOverlays(DCBase& dc, const Point& origin, FBitmap::CacheView& view)
{
    view.prunePathOverlays();
    const double z = view.zoomFactor();
    FBitmap* node = view.node();
    Rect image;
    image.set(0, 0, truncatedInt(z * node->width), truncatedInt(z * node->height), false);
    const Rect& range = view.displayVisible;
    Rect p;
    p.set(range.left * 64, range.top * 64, range.right * 64 + 63, range.bottom * 64 + 63, false);
    p.flags = range.flags;
    const int w = std::abs(p.right - p.left) + 1, h = std::abs(p.bottom - p.top) + 1;
    if (w < 2000) {
        p.left -= (2000 - w) / 2;
        p.right += (2000 - w) / 2;
    }
    if (h < 2000) {
        p.top -= (2000 - h) / 2;
        p.bottom += (2000 - h) / 2;
    }
    if (!image.isSet() || !p.isSet() || p.left > image.right || image.left > p.right || p.top > image.bottom ||
        image.top > p.bottom)
        return;
    Rect area;
    area.set(std::max(image.left, p.left) + origin.x, std::max(image.top, p.top) + origin.y,
             std::min(image.right, p.right) + origin.x, std::min(image.bottom, p.bottom) + origin.y, false);

    DCBase::StateGuard state(dc);
    dc.intersectClip(area);
    dc.setDrawMode(DCBase::DrawInvertToo);
    Array<OverlayItem*>* queued = view.feedbackShapes();
    if (queued && queued->count() > 0) {
        Array<GStroke*> shapes;
        for (int i = 0; i < queued->count(); ++i)
            if (auto* s = dynamic_cast<GStroke*>((*queued)[i]))
                shapes.add(s);
        dc.drawShapes(shapes, origin, static_cast<float>(z), 0);
    }
    view.clearFeedbackShapes();
    Array<FStroke::View*>& overlays = view.pathOverlays();
    for (int i = 0; i < overlays.count(); ++i) {
        FStroke::View* overlay = overlays[i];
        overlay->flushShapes(dc, origin, 0);
        FRect changed, margin;
        overlay->takeDirtyRect(changed, &margin);
        if (!changed.isSet())
            continue;
        double l = changed.left * z, t = changed.top * z, r = changed.right * z, b = changed.bottom * z;
        if (margin.isSet()) {
            l += margin.left;
            t += margin.top;
            r += margin.right;
            b += margin.bottom;
        }
        Rect marked;
        marked.set(truncatedInt(l), truncatedInt(t), truncatedInt(r), truncatedInt(b), false);
        view.markDisplayPixels(marked);
    }
}

void ViewPainter::joinParts()
{
    // A slanted outline leaves a box in each tile it crosses, each on rows
    // of its own: boxes next to each other go as one rectangle over them
    // while the pixels it adds cost less than a call of its own.
    if (parts_.size() < 2)
        return;
    auto area = [](const Rect& r) { return int64_t(r.right - r.left + 1) * (r.bottom - r.top + 1); };
    size_t out = 0;
    int64_t sent = area(parts_[0]);
    for (size_t i = 1; i < parts_.size(); ++i) {
        const Rect& next = parts_[i];
        Rect& joined = parts_[out];
        Rect both;
        both.set(std::min(joined.left, next.left), std::min(joined.top, next.top), std::max(joined.right, next.right),
                 std::max(joined.bottom, next.bottom), false);
        if (area(both) - sent - area(next) <= kJoinPixels) {
            joined = both;
            sent += area(next);
        } else {
            parts_[++out] = next;
            sent = area(next);
        }
    }
    parts_.resize(out + 1);
}

void ViewPainter::packParts()
{
    // Each part whole, from every tile it spans: a joined part covers
    // pixels of its tiles beside their own changed boxes.
    for (const Rect& p : parts_)
        for (int n = p.left / 64; n <= p.right / 64; ++n) {
            Rect box;
            box.set(std::max(p.left - 64 * n, 0), p.top, std::min(p.right - 64 * n, 63), p.bottom, false);
            const StripTile& t = tiles_[static_cast<size_t>(n)];
            packTileBgr(strip_.data(), t.red, t.green, t.blue, stripStride_, 64, 64 * n, 0, box);
        }
}

int ViewPainter::drawView(DCBase& dc, const Point& origin, FBitmap::CacheView& view, int budget,
                          ViewStripBlitter& blitter)
{
    if (viewPaintActive)
        return 0;
    ViewPaintFlag active;
    Resampler& resampler = view.resampler();
    const int TW = resampler.targetWidth(), TH = resampler.targetHeight();
    const int U = std::min((std::max(TW, 0) + 63) / 64 * 64, kMaxStripTiles * 64);
    const int S = (3 * U + 3) / 4 * 4;
    stripStride_ = S;

    refreshOverlays(dc, origin, view);

    FBitmap::Cache* grid = view.displayScreenGrid();
    if (U <= 0 || !grid)
        return 0;
    // A strip's part is blitted from an inner pixel with the strip's row
    // length: the last row read may run past the strip by less than a row.
    if (strip_.size() != static_cast<size_t>(S) * 65)
        strip_.assign(static_cast<size_t>(S) * 65, 0);

    int drawn = 0;
    const uint32_t start = now();
    const uint32_t allowed = budget > 0 ? static_cast<uint32_t>(budget) : 0;
    auto expired = [&] { return static_cast<uint32_t>(now() - start) >= allowed; };
    view.spreadDirty(kSpreadLimit);
    const Point stop = view.displayScan;
    const Rect range = view.displayVisible;
    if (expired())
        return 0;

    // Tiles composed ahead on the engine's workers, a few per worker at a
    // time, so that the budget overruns by one batch at most.
    struct DropAhead {
        FBitmap::CacheView& view;
        ~DropAhead() { view.dropComposedAhead(); }
    } dropAhead{view};
    const int batch = 2 * workerCount();
    if (tiles_.size() < static_cast<size_t>(kMaxStripTiles))
        tiles_.resize(kMaxStripTiles);
    auto composeAt = [&](const Point& tile, int n) {
        view.composeAhead(tile, range, *grid, batch);
        Rect changed;
        StripTile& t = tiles_[static_cast<size_t>(n)];
        view.composeTile(tile, t.red, t.green, t.blue, &changed);
        // Boxes side by side over the same rows make one part: an outline
        // that runs along the strip and one that runs down a tile of it go
        // to the screen as two thin parts, not as the strip's whole height.
        if (changed.isSet()) {
            if (!parts_.empty() && parts_.back().top == changed.top && parts_.back().bottom == changed.bottom &&
                parts_.back().right == 64 * n + changed.left - 1)
                parts_.back().right = 64 * n + changed.right;
            else {
                Rect part;
                part.set(64 * n + changed.left, changed.top, 64 * n + changed.right, changed.bottom, false);
                parts_.push_back(part);
            }
        }
        ++drawn;
    };
    // One tile right; true when the row ended and cur wrapped.
    auto advance = [&range](Point& cur) {
        ++cur.x;
        if (cur.x <= range.right)
            return false;
        cur.x = range.left;
        cur.y = cur.y >= range.bottom ? range.top : cur.y + 1;
        return true;
    };

    for (;;) {
        Point cur = view.displayScan;
        if (!grid->findNextDirty(cur, stop, range)) {
            view.displayScan = Point(range.left, range.top);
            break;
        }
        const Point first = cur;
        parts_.clear();
        composeAt(cur, 0);
        int n = 1;
        bool timeUp = expired();
        if (advance(cur) || timeUp) {
            view.displayScan = cur;
        } else {
            while (64 * (n + 1) <= U) {
                if (!grid->testTile(cur)) {
                    advance(cur);
                    view.displayScan = cur;
                    break;
                }
                composeAt(cur, n);
                ++n;
                view.displayScan = cur;
                timeUp = expired();
                if (advance(cur) || timeUp) {
                    view.displayScan = cur;
                    break;
                }
            }
        }

        joinParts();
        packParts();

        ViewStrip strip;
        strip.tile = first;
        strip.pixelOrigin = Point(64 * first.x, 64 * first.y);
        strip.width = std::min(64 * n, TW - 64 * first.x);
        strip.height = std::min(64, TH - 64 * first.y);
        strip.tiles = n;
        strip.header.size = kDibHeaderBytes;
        strip.header.width = U;
        strip.header.height = strip.height;
        strip.header.planes = 1;
        strip.header.bitCount = 24;
        strip.header.imageSize = static_cast<uint32_t>(strip.height * S);
        strip.header.xPelsPerMeter = strip.header.yPelsPerMeter = 1;
        strip.stride = S;
        strip.rows = strip_.data() + static_cast<size_t>(64 - strip.height) * S;
        // Only the parts that changed go to the screen (an outline's step
        // changes its own pixels only); the rows are bottom-up.
        bool blitted = true;
        for (const Rect& p : parts_) {
            const int right = std::min(p.right, strip.width - 1), bottom = std::min(p.bottom, strip.height - 1);
            if (right < p.left || bottom < p.top)
                continue;
            ViewStrip part = strip;
            if (p.left > 0 || p.top > 0 || right < strip.width - 1 || bottom < strip.height - 1) {
                part.rows += static_cast<size_t>(strip.height - 1 - bottom) * S + static_cast<size_t>(3 * p.left);
                part.pixelOrigin = Point(strip.pixelOrigin.x + p.left, strip.pixelOrigin.y + p.top);
                part.tile = Point(first.x + p.left / 64, first.y);
                part.tiles = right / 64 - p.left / 64 + 1;
                part.width = right - p.left + 1;
                part.height = bottom - p.top + 1;
                part.header.height = part.height;
                part.header.imageSize = static_cast<uint32_t>(part.height * S);
            }
            if (!blitter.blitStrip(part, origin, &view)) {
                blitted = false;
                break;
            }
        }
        if (!blitted) {
            // What did not reach the screen is drawn again next time.
            Rect again;
            again.set(first.x, first.y, first.x + n - 1, first.y, false);
            grid->markTileRect(again, true);
            view.displayScan = first;
            break;
        }
        if (cur == stop)
            break;
        if (timeUp || expired()) {
            view.displayScan = cur;
            break;
        }
    }
    return drawn;
}

} // namespace QV
