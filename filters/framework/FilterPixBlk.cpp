#include "filters/framework/FilterPixBlk.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterMerge.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

using namespace windows;

FBitmap* activeMaskOf(FBitmap* target)
{
    return target && target->mask && target->mask->editable ? target->mask : nullptr;
}

Point coverageOrigin(const FBitmap* target, const FBitmap* node, const Point& origin)
{
    if (node == target->mask || node->parent == target)
        return Point(origin.x - node->offset.x, origin.y - node->offset.y);
    return Point(origin.x + target->offset.x - node->offset.x, origin.y + target->offset.y - node->offset.y);
}

namespace {

// Blocks held at once by a run of several block rows, and its rows.
constexpr size_t kRunBytes = size_t{24} << 20;
constexpr size_t kRunRows = 8;

Rect rectOf(int l, int t, int r, int b)
{
    Rect x;
    x.set(l, t, r, b, false);
    return x;
}

bool takesPart(const FBitmap* n) { return n && n->visible; }

// A node's block at a target block, 0 outside it.
void nodeBlock(FBitmap* target, FBitmap* node, const Point& origin, PixBlk16& out)
{
    const Point q = coverageOrigin(target, node, origin);
    blockAt(*node, out, q, 0);
    if (!node->boundless) {
        const Rect b = rectOf(0, 0, node->width - 1, node->height - 1);
        PixBlk16 r(0);
        r.setRectMask(q, b);
        out.multiply(r);
    }
}

} // namespace

bool coverageProduct(FBitmap* target, const Array<FBitmap*>& coverage, const Point& origin, PixBlk16& out)
{
    out.fillValue(0xFFFF);
    PixBlk16 m(0);
    for (int i = 0; i < coverage.count(); ++i) {
        FBitmap* node = coverage[i];
        if (!takesPart(node))
            continue;
        const Point q = coverageOrigin(target, node, origin);
        if (!reaches(*node, q) || node->classifyBlock(q) == 1)
            return false;
        nodeBlock(target, node, origin, m);
        out.multiply(m);
    }
    // The target's rectangle last, as the operand a product keeps exactly.
    if (!target->boundless) {
        PixBlk16 inside(0);
        inside.setRectMask(origin, rectOf(0, 0, target->width - 1, target->height - 1));
        out.multiply(inside);
    }
    out.compact();
    return !isEmpty(out);
}

bool filterRanges(FBitmap* target, FBitmap* activeMask, bool useMask, const Array<FBitmap*>& coverage,
                  const Rect* blockRect, Rect& blocks, Rect& pixels)
{
    if (target->width <= 0 || target->height <= 0)
        return false;
    pixels.set(0, 0, target->width - 1, target->height - 1, false);
    for (int i = 0; i < coverage.count(); ++i) {
        FBitmap* node = coverage[i];
        if (!takesPart(node) || node->boundless)
            continue;
        // The node's rectangle in the target's coordinates.
        const Point o = coverageOrigin(target, node, Point(0, 0));
        const Rect nb = rectOf(-o.x, -o.y, node->width - 1 - o.x, node->height - 1 - o.y);
        if (!pixels.intersect(nb))
            return false;
    }
    if (useMask && activeMask) {
        Rect content;
        activeMask->getContentRect(content, 0);
        if (!content.isSet())
            return false;
        const Point o = coverageOrigin(target, activeMask, Point(0, 0));
        const Rect c = rectOf(content.left - o.x, content.top - o.y, content.right - o.x, content.bottom - o.y);
        if (!pixels.intersect(c))
            return false;
    }
    blocks.set(floor64(pixels.left), floor64(pixels.top), floor64(pixels.right), floor64(pixels.bottom), false);
    if (blockRect) {
        Rect r;
        r.assign(*blockRect, true);
        if (!blocks.intersect(r))
            return false;
        const Rect p = rectOf(r.left * 64, r.top * 64, r.right * 64 + 63, r.bottom * 64 + 63);
        if (!pixels.intersect(p))
            return false;
    }
    return blocks.left <= blocks.right && blocks.top <= blocks.bottom;
}

Pinsel::FilterPixBlk::~FilterPixBlk() { delete layerEngine_; }

Pinsel* Pinsel::FilterPixBlk::layerEngine()
{
    if (!layerEngine_)
        layerEngine_ = new Pinsel(nullptr, nullptr);
    return layerEngine_;
}

void Pinsel::FilterPixBlk::apply(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* blockRect)
{
    FBitmap* T = engine->target;
    if (!T || changesNothing())
        return;
    FBitmap* M = activeMaskOf(T);
    const bool useMask = usesMask();
    Rect B, P;
    if (!filterRanges(T, M, useMask, coverage, blockRect, B, P))
        return;
    const int columns = B.right - B.left + 1;
    const int rows = B.bottom - B.top + 1;
    beginProgress(engine, columns * rows);
    struct EndProgress {
        Filter* f;
        Pinsel* e;
        ~EndProgress() { f->endProgress(e); }
    } end{this, engine};
    // A block row's blocks are read here, processed and merged on every
    // worker into their own slots, then written in block order here: only
    // this thread touches the nodes and reports progress, so a cancel never
    // meets half a row written.
    struct BlockOut {
        PixBlkList channels;
        PixBlk16 mask{0xFFFF};
        PixBlk16 coverage{0xFFFF};
        bool process = false;
        bool write = false;
        bool writeMask = false;
    };
    // Engines whose blocks stand alone take several block rows a run on
    // several workers (fewer wake-ups), within a bounded number of blocks
    // held at once; written back and counted in the same order. (The mask
    // windows of the target's blocks never overlap, on the grid or off it,
    // so reading a row before the one above is written reads the same.)
    int group = 1;
    if (blocksIndependent() && ParallelRows::workers() > 1) {
        const int channelCount = T->getChannels().count() > 0 ? T->getChannels().count() : 1;
        const size_t rowBytes = static_cast<size_t>(columns) * 64 * 64 * sizeof(uint16_t) * (3 + 2 * static_cast<size_t>(channelCount));
        group = static_cast<int>(std::clamp<size_t>(kRunBytes / rowBytes, 1, kRunRows));
        group = std::min(group, rows);
    }
    std::vector<BlockOut> outs(static_cast<size_t>(columns) * static_cast<size_t>(group));
    for (int top = B.top; top <= B.bottom; top += group) {
        const int n = std::min(group, B.bottom - top + 1) * columns;
        // The target origin of the run's k-th block, row by row.
        auto originOf = [&](int k) { return Point((B.left + k % columns) * 64, (top + k / columns) * 64); };
        for (int k = 0; k < n; ++k) {
            BlockOut& out = outs[static_cast<size_t>(k)];
            out.process = out.write = out.writeMask = false;
            const Point o = originOf(k);
            if (!coverageProduct(T, coverage, o, out.coverage) && coverage.count() > 0)
                continue;
            out.mask.fillValue(0xFFFF);
            if (M)
                blockAt(*M, out.mask, coverageOrigin(T, M, o), 0);
            if (useMask && isEmpty(out.mask))
                continue;
            blocksAt(*T, out.channels, o);
            out.process = true;
        }
        ParallelRows::run(n, 1, [&](int first, int last) {
            PixBlkList copies;
            PixBlk16 maskCopy(0xFFFF), covCopy(0xFFFF);
            for (int k = first; k <= last; ++k) {
                BlockOut& out = outs[static_cast<size_t>(k)];
                if (!out.process)
                    continue;
                const Point o = originOf(k);
                copies = out.channels;
                maskCopy = out.mask;
                covCopy = out.coverage;
                const int kind = processBlock(engine, o, copies, maskCopy, covCopy);
                if (!mergeFilterBlock(kind, out.channels, copies, M != nullptr, out.mask, maskCopy, out.coverage))
                    continue;
                for (int c = 0; c < out.channels.length(); ++c)
                    out.channels.at(c).compact();
                out.write = true;
                out.writeMask = M && (kind == MergeWithMask || kind == MergeMaskOnly || kind == MergeByMask ||
                                      kind == MergeOver);
                if (out.writeMask)
                    out.mask.compact();
            }
            copies.empty();
        });
        for (int k = 0; k < n; ++k) {
            BlockOut& out = outs[static_cast<size_t>(k)];
            const Point o = originOf(k);
            if (out.write)
                T->putBlockFromList(out.channels, o, true);
            if (out.writeMask)
                M->putBlock(out.mask, coverageOrigin(T, M, o), true);
            out.channels.empty();
            stepProgress(engine, 1);
        }
    }
}

void Pinsel::FilterPixBlk::apply(FBitmap* layer, PixBlkList& list, PixBlk16& alpha, const Point& origin,
                                 const Point& layerOrigin)
{
    if (changesNothing() || (usesMask() && isEmpty(alpha)))
        return;
    // The layer's weight: its opacity times its own mask. Scratch blocks are
    // plain locals: a thread-local one was destroyed at a worker's end after
    // the thread's storage had gone, and wrote into freed memory.
    PixBlk16 weight(0xFFFF);
    weight.fillValue(layer ? layer->opacity : 0xFFFF);
    if (layer) {
        if (FBitmap* m = layer->channel(0)) {
            PixBlk16 mb(0xFFFF);
            blockAt(*m, mb, layerOrigin, 0);
            weight.multiply(mb);
        }
    }
    weight.compact();
    if (isEmpty(weight))
        return;
    PixBlkList copies;
    PixBlk16 alphaCopy(0);
    PixBlk16 weightCopy(0);
    copies = list;
    alphaCopy = alpha;
    weightCopy = weight;
    // Each call runs on its own engine state: the layer's engine is only
    // handed in, never used for progress.
    const int kind = processBlock(nullptr, origin, copies, alphaCopy, weightCopy);
    PixBlk16 a(alpha);
    mergeFilterBlock(kind, list, copies, true, a, alphaCopy, weight);
    if (kind == MergeWithMask || kind == MergeMaskOnly || kind == MergeByMask || kind == MergeOver)
        alpha = a;
    for (int c = 0; c < list.length(); ++c)
        list.at(c).compact();
    copies.empty();
}

} // namespace QV
