// Per-tile traversal: classification, coverage and composition of a node
// and its children, with partial composites reused from the compose cache.
#include <mutex>
#include <vector>

#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/ComposeCache.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/SpanList.h"

namespace QV {

namespace {

// Each thread has its own copy of these two flags, so setting one does not change what workers on
// other threads see.
thread_local bool bypassed = false;
thread_local bool borrowing = false;
FilterLayerApply filterApply = nullptr;

bool isEmpty(const PixBlk16& b) { return b.isUniform() && b.fill == 0; }
bool isFull(const PixBlk16& b) { return b.isUniform() && b.fill == 0xFFFF; }

// The right and bottom edges are inclusive. In a node 100 wide, right is 99 and the window at x 64
// spans 64 to 127, so it is neither outside nor insideAll.
bool outside(const Point& o, int left, int top, int right, int bottom)
{
    return o.x + 63 < left || o.x > right || o.y + 63 < top || o.y > bottom;
}

bool insideAll(const Point& o, int left, int top, int right, int bottom)
{
    return o.x >= left && o.x + 63 <= right && o.y >= top && o.y + 63 <= bottom;
}

bool outsideSize(const FBitmap* n, const Point& o) { return outside(o, 0, 0, n->width - 1, n->height - 1); }

// Has to run before a node's channels are read, since they may be stale while composeDirty is set.
void prepare(FBitmap* n)
{
    if (n->composeDirty) {
        n->prepareCompose();
        n->composeDirty = 0;
    }
}

// One layer over the backdrop in the calling order of the blend contract.
void layerOver(PixBlkList& q, PixBlk16& a, const ColorSpecList& qChannels, const PixBlkList& l,
               const PixBlk16& cl, const ColorSpecList& lChannels, int mode)
{
    if (isEmpty(cl))
        return;
    // In normal mode the coverages are joined first, because that step yields the factor blendList
    // needs. In the other modes blendList has to see the backdrop coverage without this layer, so
    // the union waits until after the blend.
    if (mode == BlendNormal) {
        PixBlk16 factor(0);
        a.accumulateCoverage(cl, factor);
        if (isEmpty(factor))
            return;
        blendList(q, qChannels, l, lChannels, factor, mode, a, cl);
    } else {
        blendList(q, qChannels, l, lChannels, PixBlk16::zeroBlock(), mode, a, cl);
        // The union alone: these modes take no factor.
        a.uniteCoverage(cl);
    }
}

// Turns a position in a parent into one in its child: origin (128, 64) and offset (100, 0) give
// (28, 64), which is no longer a multiple of 64.
Point minus(const Point& a, const Point& b) { return Point(a.x - b.x, a.y - b.y); }

} // namespace

bool composeCacheBypassed() { return bypassed; }
void setComposeCacheBypassed(bool on) { bypassed = on; }
bool composeBorrowsTiles() { return borrowing; }
void setComposeBorrowsTiles(bool on) { borrowing = on; }

void ownBlocks(PixBlkList& list, PixBlk16& coverage)
{
    for (int i = 0; i < list.length(); ++i)
        list.at(i).own();
    coverage.own();
}
void setFilterLayerApply(FilterLayerApply fn) { filterApply = fn; }

void applyFilterLayer(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin,
                      const Point& layerOrigin)
{
    // A filter keeps its own state (tables built on first use, buffers) and
    // was written for one thread: the workers of a fan-out take turns. A
    // filter that composes below runs its compositions on its own thread.
    static std::recursive_mutex turns;
    // The lock is taken only inside a fan-out. It is recursive because a filter may compose tiles
    // that hold another filter layer, which locks again on the same thread.
    std::unique_lock<std::recursive_mutex> turn(turns, std::defer_lock);
    if (insideTileFanOut())
        turn.lock();
    // The filter may keep what it is given or reads, and may compose other
    // tiles than the one its worker owns in the compose cache.
    ownBlocks(list, coverage);
    ComposeBorrowScope counted(false);
    ComposeBypassScope uncached(insideTileFanOut());
    // An installed function takes over every filter layer, and the layer's own filter is then not
    // tried.
    if (filterApply) {
        filterApply(layer, list, coverage, origin, layerOrigin);
        return;
    }
    if (layer->type() == FBitmap::TypeFilterPixBlk) {
        if (LayerFilter* f = static_cast<FBitmapFilterPixBlk*>(layer)->filter)
            f->apply(layer, list, coverage, origin, layerOrigin);
    }
}

// Answers 1 when the node shows nothing in the window, 2 when it covers it fully and -1 when it is
// partial or undecided. g holds the limits set by blend mode, secondary, bounds and opacity; r
// holds the coverage from mask, default value and children. composeTile skips a child at 1 and
// drops the layers below a normal one at 2.
int FBitmap::classifyTile(const Point& o)
{
    if (!visible)
        return 1;
    Rect bounds;
    getBounds(bounds);
    if (bounds.isSet() && outside(o, bounds.left, bounds.top, bounds.right, bounds.bottom))
        return 1;
    if (opacity == 0)
        return 1;
    int g = blendMode == BlendNormal ? 2 : -1;
    if (secondary && secondary->visible) {
        if (!secondary->boundless && outsideSize(secondary, o))
            return 1;
        // The secondary's class replaces the start value taken from the blend mode, so 2 can be
        // answered for other modes too. The callers here therefore have to test blendMode beside
        // the 2.
        g = secondary->classifyBlock(o);
        if (g == 1)
            return 1;
    }
    // A window reaching past the bounds cannot be full: with a right edge of 99, the one at x 64
    // drops to -1.
    if (g == 2 && bounds.isSet() && !insideAll(o, bounds.left, bounds.top, bounds.right, bounds.bottom))
        g = -1;
    if (g == 2 && opacity != 0xFFFF)
        g = -1;
    int r = -1;
    if (defaultValue() == 0)
        r = 1;
    else if (defaultValue() == 0xFFFF && blendMode == BlendNormal)
        r = 2;
    // Generated coverage goes before the mask, the same order as in coverageBlock; both methods
    // must agree or composeTile would skip or hide the wrong layers.
    if (isGenerated(o))
        r = classifyGenerated(o);
    else if (mask && mask->visible)
        r = !mask->boundless && outsideSize(mask, o) ? 1 : mask->classifyBlock(o);
    if (g == 2 && r == 2)
        return 2;
    for (int i = 0; i < count(); ++i) {
        FBitmap* child = (*this)[i];
        if (!child || !child->visible)
            continue;
        const int c = child->classifyTile(minus(o, child->offset));
        // One full normal child covers the window whatever the rest do. A partial child gives only
        // -1, which a later full child can still raise to 2.
        if (c == 2 && child->blendMode == BlendNormal) {
            r = 2;
            break;
        }
        if (c == -1)
            r = -1;
    }
    if (g == 2)
        return r;
    // With a limit in force full coverage is out of reach: at opacity 0x8000 an r of 2 becomes -1,
    // while an r of 1 stays empty.
    return r == 1 ? 1 : -1;
}

// Multiplies the factors chosen by flags. The block's old content is not an input: the first
// factor replaces it and later ones multiply, which is what first tracks. Most steps leave early
// once the product is empty, since further factors could not raise it.
void FBitmap::coverageBlock(PixBlk16& block, const Point& o, int flags)
{
    bool first = true;
    auto apply = [&](const PixBlk16& factor) {
        if (first) {
            block = factor;
            first = false;
        } else {
            block.mulMask(factor);
        }
    };
    if (flags & 2) {
        if (isGenerated(o)) {
            if (!generateBlock(block, o))
                block.fillValue(defaultValue());
        } else if (mask && mask->visible) {
            // Zero goes in first so that a window outside a bounded mask counts as not covered.
            block.fillValue(0);
            if (mask->boundless || !outsideSize(mask, o))
                mask->getBlock(block, o);
        } else {
            block.fillValue(defaultValue());
        }
        first = false;
        // An empty own part ends the work unless children are asked for, since they can add
        // coverage where the node has none.
        if (isEmpty(block) && !((flags & 16) && count() > 0))
            return;
    }
    if (flags & 16) {
        for (int i = 0; i < count(); ++i) {
            FBitmap* child = (*this)[i];
            if (!child || !child->visible)
                continue;
            PixBlk16 c(0);
            // -1 sets every flag, so the child's own opacity, mask, secondary, extent and children
            // are all in its share.
            child->coverageBlock(c, minus(o, child->offset), -1);
            if (first) {
                block = c;
                first = false;
            } else {
                block.blendFrom(PixBlk16::fullTile(), 0xFFFF, c);
            }
        }
        if (isEmpty(block))
            return;
    }
    if (flags & 4) {
        if (secondary && secondary->visible) {
            FBitmap* s = secondary;
            PixBlk16 v(0);
            // The secondary becomes one block of grey values. A maskless plane is used by its
            // samples alone, read directly or composed with its children; any other node is
            // reduced to one block and multiplied by its coverage, so uncovered places limit this
            // node to 0.
            if (s->isPlane() && !s->mask && s->count() == 0) {
                if (s->boundless || !outsideSize(s, o))
                    s->getBlock(v, o);
            } else if (s->isPlane() && !s->mask) {
                PixBlkList list;
                PixBlk16 c(0);
                s->composeTile(list, c, o);
                if (list.length() > 0)
                    v = list.at(0);
            } else {
                PixBlkList list;
                PixBlk16 c(0);
                s->composeTile(list, c, o);
                if (list.length() == 1) {
                    v = list.at(0);
                } else if (list.length() > 1) {
                    PixBlkRGB rgb;
                    rgb.setFromList(list, list.length());
                    v.lumaOf(rgb);
                }
                if (!isFull(c))
                    v.mulMask(c);
            }
            apply(v);
            if (isEmpty(block))
                return;
        } else if (first) {
            block.fillValue(0xFFFF);
            first = false;
        }
    }
    if (flags & 8) {
        if (!boundless) {
            if (outsideSize(this, o)) {
                block.fillValue(0);
                return;
            }
            // Cuts the window at the node's edge: at x 64 in a node 100 wide, columns 0 to 35
            // remain.
            PixBlk16 r(0);
            Rect extent;
            extent.set(0, 0, width - 1, height - 1, false);
            r.setRectMask(o, extent);
            apply(r);
        } else if (first) {
            block.fillValue(0xFFFF);
            first = false;
        }
    }
    if (flags & 1) {
        if (first) {
            block.fillValue(opacity);
            first = false;
        } else {
            block.applyOpacity(opacity);
        }
    }
    // isEmpty and isFull recognize only uniform blocks, so callers depend on this to see an even
    // result.
    block.compact();
}

// A node without children gives its own blocks. Otherwise the content and children are split into
// spans of neighbouring indexes, each is composed or taken from the cache, and the results are
// layered from the bottom up. Opacity, secondary and extent are worked out first and multiplied in
// at the very end. When nothing is covered, list may be left as it was, so callers have to look at
// coverage or the length.
void FBitmap::composeTile(PixBlkList& list, PixBlk16& coverage, const Point& o)
{
    if (!boundless && outsideSize(this, o)) {
        coverage.fillValue(0);
        return;
    }
    const int n = count();
    if (n == 0) {
        coverageBlock(coverage, o, 1 + 2 + 4 + 8);
        if (!isEmpty(coverage)) {
            getBlocks(list, o);
        } else {
            prepare(this);
            list.fillEmpty(channels.count());
        }
        return;
    }
    PixBlk16 own(0);
    // The own mask (2) is left out because it limits the node's own content, not its children; it
    // comes in below, at index -1.
    coverageBlock(own, o, 1 + 4 + 8);
    if (isEmpty(own)) {
        coverage.fillValue(0);
        return;
    }
    const bool aligned = o.x % 64 == 0 && o.y % 64 == 0;
    // Rounds toward minus infinity, where plain division would round toward zero: -1 gives tile
    // -1, -64 gives -1 and -65 gives -2.
    const Point tile(o.x >= 0 ? o.x / 64 : -((-o.x + 63) / 64), o.y >= 0 ? o.y / 64 : -((-o.y + 63) / 64));
    // Index -1 stands for the node's own content, which a group does not have.
    const int start = isGroup() ? 0 : -1;
    prepare(this);
    ComposeCache::Tile* record = nullptr;
    if (aligned && !bypassed) {
        if (!composeCache)
            composeCache = new ComposeCache(width, height);
        if (!tileChanges) {
            tileChanges = new CacheFBitmap(this);
            // A new grid starts fully marked, so each tile counts as changed on its first visit.
            tileChanges->markAll(true);
        }
        // Outside the table (a moved folder) the tile is composed uncached.
        record = composeCache->at(tile.x, tile.y);
    }

    auto nodeAt = [&](int i) { return i < 0 ? this : (*this)[i]; };
    // Consults and clears the change grid of index i; true when it was marked.
    auto takeMark = [&](int i) {
        Cache* grid;
        if (i < 0) {
            grid = tileChanges;
        } else {
            FBitmap* child = (*this)[i];
            if (!child)
                return false;
            if (!child->parentTileChanges) {
                child->parentTileChanges = new CacheFBitmap(this);
                child->parentTileChanges->markAll(true);
            }
            grid = child->parentTileChanges;
        }
        if (grid && !grid->testTile(tile))
            return false;
        // Taking a mark clears it, so the stored composites that include index i must be dropped
        // in the same step, or a later pass would reuse them.
        if (grid)
            grid->markTile(tile, false);
        record->dropCovering(i);
        return true;
    };

    SpanList spans;
    if (record) {
        int i = start;
        // Changed layers at the bottom form one span, since nothing stored below them can be
        // reused. When only index -1 was marked, i is 0 and no span is added; the run then starts
        // at -1 again.
        while (i < n && takeMark(i))
            ++i;
        if (i > 0)
            spans.add(Span{start, i - 1, 0});
        int run = i > 0 ? i : start;
        for (; i < n; ++i) {
            FBitmap* node = nodeAt(i);
            bool separate = false;
            // The first span is built from the bottom, so other blend modes find their backdrop in
            // it. A later span starts empty, so a layer that needs what lies below, or has other
            // channels, must stand alone.
            if (spans.length() > 0 && node) {
                if (i >= 0)
                    prepare(node);
                separate = node->blendMode != BlendNormal || node->isFilterLayer() ||
                           !sameDescriptors(node->channels, channels);
            }
            // A changed child gets its own span so its neighbours stay reusable. With start -1,
            // five children and only child 3 marked, the spans are -1 to 2, 3 alone and 4 alone.
            // takeMark stands first in the test so that the mark is cleared even when separate is
            // already set.
            if (takeMark(i) && i >= 0)
                separate = true;
            if (separate) {
                if (run <= i - 1)
                    spans.add(Span{run, i - 1, 0});
                spans.add(Span{i, i, 0});
                run = i + 1;
            }
        }
        if (run <= n - 1)
            spans.add(Span{run, n - 1, 0});
    } else {
        spans.add(Span{start, n - 1, 0});
    }

    coverage.fillValue(0);
    bool anyBefore = false;
    for (int k = 0; k < spans.length(); ++k) {
        Span& span = spans.at(k);
        PixBlkList q;
        PixBlk16 a(0);
        if (record && record->lookup(span.first, span.last, q, a))
            span.cached = 1;
        if (!span.cached) {
            struct Member {
                int index;
                bool below;
            };
            std::vector<Member> members;
            for (int i = span.first; i <= span.last; ++i) {
                if (i < 0) {
                    members.push_back({i, false});
                    anyBefore = true;
                    continue;
                }
                FBitmap* child = (*this)[i];
                if (!child || !child->visible)
                    continue;
                if (child->isFilterLayer()) {
                    members.push_back({i, anyBefore});
                    anyBefore = true;
                    continue;
                }
                anyBefore = true;
                const int c = child->classifyTile(minus(o, child->offset));
                if (c == 1)
                    continue;
                // A full normal child hides what was collected before it in this span, so that
                // need not be composed.
                if (c == 2 && child->blendMode == BlendNormal)
                    members.clear();
                members.push_back({i, false});
            }
            for (const Member& m : members) {
                if (m.index < 0) {
                    coverageBlock(a, o, 2);
                    if (!isEmpty(a))
                        getBlocks(q, o);
                    continue;
                }
                FBitmap* child = (*this)[m.index];
                const Point co = minus(o, child->offset);
                // The filter works on q, which holds all the layers below only in the first span.
                // In a later span it is left alone here and applied to the joined list further
                // down.
                if (child->isFilterLayer() && m.below && !child->rootListed) {
                    if (k == 0)
                        applyFilterLayer(child, q, a, o, co);
                    continue;
                }
                prepare(child);
                // With nothing below and the same channels there is nothing to blend, so the child
                // composes straight into q and a.
                if (a.isUniform() && sameDescriptors(child->channels, channels) && a.fill == 0) {
                    child->composeTile(q, a, co);
                    continue;
                }
                PixBlkList l;
                PixBlk16 cc(0);
                child->composeTile(l, cc, co);
                layerOver(q, a, channels, l, cc, child->channels, child->blendMode);
            }
            // Partial composites are stored only for two or more layers; the complete range is
            // stored after the loop.
            if (record && span.last > span.first && !(span.first == start && span.last == n - 1))
                record->store(span.first, span.last, q, a);
        }
        // While nothing is covered yet, a span becomes the backdrop as it is, without a blend.
        if (isEmpty(coverage)) {
            list = q;
            coverage = a;
            continue;
        }
        FBitmap* f = nodeAt(span.first);
        if (span.first >= 0 && f->isFilterLayer() && !f->rootListed) {
            if (f->visible)
                applyFilterLayer(f, list, coverage, o, minus(o, f->offset));
            continue;
        }
        // The first node's mode can serve the whole span: above the first span, a layer with
        // another mode stands alone, so longer spans are normal throughout.
        layerOver(list, coverage, channels, q, a, channels, f->blendMode);
    }
    if (record && !(spans.length() == 1 && spans.at(0).cached))
        record->store(start, n - 1, list, coverage);
    // Applied after the store, so the cached composite does not contain this node's opacity,
    // secondary or extent.
    coverage.mulMask(own);
}

// Reduces the node to one grey block. For a maskless plane the coverage is not applied, and
// outside its bounds the block stays as it was; for other nodes uncovered samples go toward 0.
void FBitmap::composeSingle(PixBlk16& block, const Point& o)
{
    if (isPlane() && !mask) {
        if (count() == 0) {
            if (boundless || !outsideSize(this, o))
                getBlock(block, o);
            return;
        }
        PixBlkList list;
        PixBlk16 c(0);
        composeTile(list, c, o);
        if (list.length() > 0)
            block = list.at(0);
        return;
    }
    PixBlkList list;
    PixBlk16 c(0);
    composeTile(list, c, o);
    if (list.length() == 1) {
        block = list.at(0);
        if (!isFull(c))
            block.mulMask(c);
        return;
    }
    prepare(this);
    PixBlkRGB rgb;
    if (channels.count() == 3) {
        if (list.length() == 3) {
            rgb.red = list.at(0);
            rgb.green = list.at(1);
            rgb.blue = list.at(2);
        }
    } else if (channels.count() == 1 && list.length() > 0) {
        rgb.red = rgb.green = rgb.blue = list.at(0);
    }
    block.setLuma(rgb.red, rgb.green, rgb.blue);
    block.mulMask(c);
}

// The colours are not multiplied by coverage; the caller gets both and has to combine them.
void FBitmap::getRGBBlocks(PixBlk16& red, PixBlk16& green, PixBlk16& blue, PixBlk16& coverage, const Point& o)
{
    PixBlkList list;
    composeTile(list, coverage, o);
    rgbOfComposite(list, red, green, blue);
}

void FBitmap::rgbOfComposite(const PixBlkList& list, PixBlk16& red, PixBlk16& green, PixBlk16& blue)
{
    if (isPlane()) {
        // A plane's single block serves all three colours; with no block, the arguments keep their
        // old content.
        if (list.length() == 1)
            red = green = blue = list.at(0);
        return;
    }
    prepare(this);
    if (channels.count() == 3) {
        if (list.length() == 3) {
            red = list.at(0);
            green = list.at(1);
            blue = list.at(2);
        } else {
            // An empty composite leaves the list short, so the colours are set to zero here
            // instead of keeping what the caller passed in.
            red = green = blue = PixBlk16::zeroBlock();
        }
    } else if (channels.count() == 1) {
        if (list.length() == 0) {
            red = green = blue = PixBlk16::zeroBlock();
        } else {
            red = list.at(0);
            green = blue = red;
        }
    }
}

} // namespace QV
