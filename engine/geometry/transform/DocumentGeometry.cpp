/*
 * Turns, mirrors, scales and resizes a node, optionally with its children and attached nodes, and
 * builds the undo list for it. Each operation fills in path parameters and a step per target, and
 * runDocGeometry transforms the paths, collects the targets and runs the step on them from last to
 * first. Undo units are appended as the work goes on, so that an Err can be answered by taking
 * them back. Targets with pixels get new content that is built aside and then exchanged in, while
 * the others only change size or offset.
 */
#include "engine/geometry/transform/DocumentGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/undo/UndoOffset.h"
#include "engine/bitmap/undo/UndoPath.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/geometry/transform/GeometryUndo.h"
#include "engine/geometry/transform/QuarterTurns.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

// Lists a node ahead of what hangs on it: itself, then its secondary, its channels and its
// children, each by recursion. A node already in the list is not added twice, but its branches are
// still walked.
void collectTargets(FBitmap* node, std::vector<GeometryTarget>& list, bool withChildren, bool withAttached,
                    bool withChannels, bool withSelf)
{
    if (!node)
        return;
    // pixels is set for planes and multi-channel nodes, whose content the operations replace.
    // Other nodes hold just a size and an offset to change.
    if (withSelf && std::none_of(list.begin(), list.end(), [&](const GeometryTarget& t) { return t.node == node; }))
        list.push_back({node, node->isPlane() || node->isMultiChannel()});
    if (withAttached && node->secondary)
        collectTargets(node->secondary, list, withChildren, withAttached, withChannels, true);
    // The channels of a multi-channel node are walked with withSelf false: their owner is already
    // a target with pixels, so only what hangs on them is added. Channels of the other two types
    // become targets themselves.
    if (withChannels &&
        (node->type() == FBitmap::TypeRoot || node->type() == FBitmap::TypeFilterPixBlk || node->isMultiChannel()))
        for (int i = 0; i < node->channelCount(); ++i)
            collectTargets(node->channel(i), list, withChildren, withAttached, withChannels, !node->isMultiChannel());
    if (withChildren)
        for (int i = 0; i < node->count(); ++i)
            collectTargets((*node)[i], list, withChildren, withAttached, withChannels, true);
}

// Meant for operations that can change a node's size; docRev keeps sizes and does not ask for it.
// The pointers are set to null so that the deleted records are not used or deleted again.
void dropNodeCaches(const std::vector<GeometryTarget>& list)
{
    for (const GeometryTarget& t : list) {
        delete t.node->tileChanges;
        t.node->tileChanges = nullptr;
        delete t.node->parentTileChanges;
        t.node->parentTileChanges = nullptr;
    }
}

// Walks the source in 64x64 blocks and puts each one at its position plus shift. The shift need
// not be a multiple of 64, so a block can land across tile borders of dest. Plane samples of dest
// that no source pixel covers keep their value, so the caller decides the background by filling
// dest beforehand.
void copyShifted(FBitmap* dest, FBitmap* src, const Point& shift)
{
    if (!dest || !src)
        return;
    const int planes = std::min(geometryPlaneCount(src), geometryPlaneCount(dest));
    for (int py = 0; py < src->height; py += 64) {
        for (int px = 0; px < src->width; px += 64) {
            const Point p(px, py), q(px + shift.x, py + shift.y);
            const int cols = std::min(64, src->width - px), rows = std::min(64, src->height - py);
            const bool whole = cols == 64 && rows == 64;
            // Gives the block to write at q: source samples inside cols x rows, the samples
            // already in the target elsewhere. For a source 100 wide the second block has cols =
            // 36, so columns 36 to 63 are read from the target and written back unchanged.
            const auto mixed = [&](FBitmap* from, FBitmap* to, uint16_t outside) {
                PixBlk16 s(0), d(outside);
                from->getBlockInBounds(s, p);
                if (whole)
                    return s;
                to->getBlockInBounds(d, q);
                PixBlk16 out(0);
                uint16_t* o = out.writableDataExpanded();
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const bool inside = x < cols && y < rows;
                        const PixBlk16& b = inside ? s : d;
                        // data() is null for a block held as one fill value, so both forms have to
                        // be read.
                        o[y * 64 + x] = b.data() ? b.data()[y * 64 + x] : b.fill;
                    }
                out.changed = 1;
                out.compact();
                return out;
            };
            // Planes are written only when dest is editable; the mask below is copied either way.
            if (dest->editable) {
                for (int i = 0; i < planes; ++i) {
                    FBitmap* from = geometryPlane(src, i);
                    FBitmap* to = geometryPlane(dest, i);
                    if (!from || !to)
                        continue;
                    // A plane that is a node of its own is written directly, so dest is given the
                    // area through touchRect first. The edges are inclusive, hence + 63.
                    if (to != dest) {
                        Rect r;
                        r.set(q.x, q.y, q.x + 63, q.y + 63, false);
                        dest->touchRect(r);
                    }
                    to->putBlock(mixed(from, to, 0), q, true);
                }
            }
            if (src->mask && dest->mask) {
                PixBlk16 m(0);
                src->mask->getBlockInBounds(m, p);
                // Past the source's edge the mask block becomes 0, unlike the planes, which keep
                // what dest had there.
                if (!whole) {
                    uint16_t* d = m.writableDataExpanded();
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x)
                            if (x >= cols || y >= rows)
                                d[y * 64 + x] = 0;
                    m.changed = 1;
                    m.compact();
                }
                dest->mask->putBlock(m, q, true);
            }
        }
    }
}

namespace {

// The defaults describe no change, so each operation sets only what it needs. The angle is in
// radians.
struct DocPathParams {
    bool flipX = false, flipY = false;
    float scaleX = 1.0f, scaleY = 1.0f, angle = 0.0f;
    TmpPoint<float> offset{0.0f, 0.0f}, centre{0.0f, 0.0f};
};

// Does nothing unless the node is a root. A path whose transform returns null adds no undo unit.
void docTransformPaths(FBitmap* node, const DocPathParams& p, FBitmap::UndoAry& list)
{
    if (node->type() != FBitmap::TypeRoot)
        return;
    FBitmapRoot* root = static_cast<FBitmapRoot*>(node);
    for (int i = 0; i < root->paths.count(); ++i) {
        RootPath* path = root->paths[i];
        if (!path)
            continue;
        FBitmap::UndoBase* u = path->transform(p.flipX, p.flipY, p.scaleX, p.scaleY, p.angle, p.offset, p.centre);
        if (!u)
            continue;
        // held frees the unit if creating the UndoPath throws, and lets go once the wrapper has
        // the pointer. The second unique_ptr does the same around append.
        std::unique_ptr<FBitmap::UndoBase> held(u);
        std::unique_ptr<FBitmap::UndoBase> unit(new FBitmap::UndoPath(held.get(), path));
        held.release();
        list.append(unit.get());
        unit.release();
    }
}

// The frame of every operation: paths first, then the targets from the
// last to the first, units recorded always so that a failure rolls back.
template <class PerTarget>
FBitmap::UndoAry* runDocGeometry(FBitmap* node, const DocPathParams& paths, bool changesImage, bool withChildren,
                                 bool withAttached, bool undo, FBitmap::Progress* progress, bool dropCaches,
                                 PerTarget perTarget)
{
    if (!node)
        return nullptr;
    std::unique_ptr<FBitmap::UndoAry> list(new FBitmap::UndoAry);
    // Paths are transformed whatever changesImage says; the flag only decides whether nodes are
    // visited.
    docTransformPaths(node, paths, *list);
    if (changesImage) {
        std::vector<GeometryTarget> targets;
        collectTargets(node, targets, withChildren, withAttached, true, true);
        if (progress)
            progress->open(static_cast<int>(targets.size()), nullptr);
        try {
            // Going backwards reaches children before the parent listed ahead of them, so a step
            // that reads n->parent->width still sees the parent's old size. i is tested before it
            // is lowered, so the body sees size - 1 down to 0.
            for (size_t i = targets.size(); i-- > 0;) {
                perTarget(targets[i], *list, targets);
                targets[i].node->clearWorkBitmap();
                targets[i].node->dropOutline();
            }
        } catch (const Err&) {
            if (progress)
                progress->close();
            // Takes back all units recorded so far, those of the paths included.
            list->apply(true);
            return nullptr;
        }
        if (dropCaches)
            dropNodeCaches(targets);
        if (progress)
            progress->close();
    }
    // Without undo the list is freed here and the result is null, just as after a failure, so the
    // pointer alone does not tell the two apart.
    return undo ? list.release() : nullptr;
}

// Appends a unit, deleting it when the list cannot take it.
void docAppend(FBitmap::UndoAry& list, FBitmap::UndoBase* unit)
{
    std::unique_ptr<FBitmap::UndoBase> held(unit);
    list.append(held.get());
    held.release();
}

// Records the exchange before making it, so that a failure to record
// leaves the node as it was.
void docExchange(FBitmap::UndoAry& list, FBitmap* node, std::unique_ptr<FBitmap>& content)
{
    std::unique_ptr<FBitmap::UndoSwapContent> unit(new FBitmap::UndoSwapContent(node, content.get(), false));
    FBitmap* other = content.release();
    list.append(unit.get());
    FBitmap::UndoSwapContent* recorded = unit.release();
    try {
        node->swapContent(other, true);
    } catch (...) {
        // A failed exchange takes itself back: the unit has nothing to undo.
        recorded->other = nullptr;
        // The unit stays in the list and is applied when runDocGeometry rolls back, so it must no
        // longer point to the bitmap deleted here.
        delete other;
        throw;
    }
}

void docStep(FBitmap::Progress* progress)
{
    if (progress)
        progress->advance(1);
}

} // namespace

// turns may be negative or above 3: & 3 makes -1 a 3 and 5 a 1. When t is 0 no node is touched.
FBitmap::UndoAry* docRot90(FBitmap* node, int turns, bool withChildren, bool withAttached, bool undo,
                           FBitmap::Progress* progress)
{
    if (!node)
        return nullptr;
    const int t = turns & 3;
    DocPathParams paths;
    paths.angle = static_cast<float>(turns) * -90.0f * 0.017453292f;
    paths.centre = TmpPoint<float>(static_cast<float>(node->width) * 0.5f, static_cast<float>(node->height) * 0.5f);
    // An odd turn swaps the sides, which moves the centre: for 100x60 it goes from (50, 30) to
    // (30, 50), an offset of (-20, 20).
    if (t % 2 == 1)
        paths.offset = TmpPoint<float>(paths.centre.y - paths.centre.x, paths.centre.x - paths.centre.y);
    return runDocGeometry(
        node, paths, t != 0, withChildren, withAttached, undo, progress, true,
        [&](const GeometryTarget& target, FBitmap::UndoAry& list, const std::vector<GeometryTarget>&) {
            FBitmap* n = target.node;
            const bool across = t % 2 == 1;
            const int nw = across ? n->height : n->width, nh = across ? n->width : n->height;
            Point placed(0, 0);
            // pw and ph are the parent's sides after the turn, taken from its old size. A 30x20
            // child at (10, 5) in a 100x80 parent gets, for t = 1, nw = 20 and x = 80 - 20 - 5 =
            // 55, y = 10. A node without a parent ends at (0, 0).
            if (n->parent) {
                const int pw = across ? n->parent->height : n->parent->width;
                const int ph = across ? n->parent->width : n->parent->height;
                const Point o = n->offset;
                placed = t == 1 ? Point(pw - nw - o.y, o.x)
                         : t == 2 ? Point(pw - nw - o.x, ph - nh - o.y)
                                  : Point(o.y, ph - nh - o.x);
            }
            docAppend(list, new FBitmap::UndoOffset(n, n->offset));
            if (target.pixels) {
                std::unique_ptr<FBitmap> turned(rotated90(n, t, true));
                if (!turned)
                    throw Err(ErrNoMemory);
                // The new content enters with the old offset; the move is made by setOffset below
                // and has its own UndoOffset unit.
                turned->setOffset(n->offset);
                // The old content goes to the undo list: undo needs no
                // allocation.
                docExchange(list, n, turned);
            } else {
                // Recorded first, while the node still has its old size.
                docAppend(list, new FBitmap::UndoWidthHeight(n, true));
                n->setSize(nw, nh);
            }
            n->setOffset(placed);
            docStep(progress);
        });
}

FBitmap::UndoAry* docRev(FBitmap* node, bool vertical, bool horizontal, bool withChildren, bool withAttached, bool undo,
                         FBitmap::Progress* progress)
{
    if (!node)
        return nullptr;
    DocPathParams paths;
    paths.flipX = horizontal;
    paths.flipY = vertical;
    paths.centre = TmpPoint<float>(static_cast<float>(node->width) * 0.5f, static_cast<float>(node->height) * 0.5f);
    return runDocGeometry(
        node, paths, vertical || horizontal, withChildren, withAttached, undo, progress, false,
        [&](const GeometryTarget& target, FBitmap::UndoAry& list, const std::vector<GeometryTarget>&) {
            FBitmap* n = target.node;
            Point placed(0, 0);
            // The gap on one side becomes the gap on the other: a child 30 wide at 10 in a parent
            // 100 wide goes to 100 - 30 - 10 = 60, and a second flip brings it back to 10.
            if (n->parent)
                placed = Point(horizontal ? n->parent->width - n->width - n->offset.x : n->offset.x,
                               vertical ? n->parent->height - n->height - n->offset.y : n->offset.y);
            if (target.pixels) {
                // The mirror is made on a copy and exchanged: a failure half
                // way leaves the node as it was, and undo allocates nothing.
                std::unique_ptr<FBitmap> mirrored(rotated90(n, 0, true));
                if (!mirrored)
                    throw Err(ErrNoMemory);
                flip(mirrored.get(), vertical, horizontal, true);
                docExchange(list, n, mirrored);
            }
            docAppend(list, new FBitmap::UndoOffset(n, n->offset));
            n->setOffset(placed);
            docStep(progress);
        });
}

// Factors must be finite and above 0, else null is returned before anything changes. Each target
// is scaled from its own size and offset, without reading its parent.
FBitmap::UndoAry* docScale(FBitmap* node, float sx, float sy, bool withChildren, bool withAttached, bool undo,
                           FBitmap::Progress* progress, int method)
{
    if (!node || !std::isfinite(sx) || !std::isfinite(sy) || !(sx > 0.0f) || !(sy > 0.0f))
        return nullptr;
    DocPathParams paths;
    paths.scaleX = sx;
    paths.scaleY = sy;
    // The cast drops the fraction towards 0: 75 at 0.5 gives 37, and -75 gives -37. Converting a
    // float outside int's range is undefined, so it is clamped first; 2147483520 is the largest
    // float below 2^31, as INT_MAX itself would round up to 2^31.
    const auto scaled = [](int v, float f) {
        const float r = static_cast<float>(v) * f;
        return static_cast<int>(std::clamp(r, -2147483520.0f, 2147483520.0f));
    };
    return runDocGeometry(
        node, paths, sx != 1.0f || sy != 1.0f, withChildren, withAttached, undo, progress, true,
        [&](const GeometryTarget& target, FBitmap::UndoAry& list, const std::vector<GeometryTarget>&) {
            FBitmap* n = target.node;
            // Sizes of at least 1: a zero size has no scale table.
            const int nw = std::max(1, scaled(n->width, sx)), nh = std::max(1, scaled(n->height, sy));
            const Point placed(scaled(n->offset.x, sx), scaled(n->offset.y, sy));
            if (target.pixels) {
                // progress goes to scaledCopy, so this branch makes no docStep call of its own.
                std::unique_ptr<FBitmap> copy(scaledCopy(n, nw, nh, true, method, progress));
                if (!copy)
                    throw Err(ErrNoMemory);
                // The new offset travels with the copy, so no separate UndoOffset is recorded
                // here.
                copy->setOffset(placed);
                docExchange(list, n, copy);
            } else {
                docAppend(list, new FBitmap::UndoWidthHeight(n, true));
                docStep(progress);
                n->setSize(nw, nh);
                n->setOffset(placed);
            }
        });
}

// Targets as large as the start node get a new canvas with their content moved by shift; those of
// another size keep their pixels and only move. Sizes outside 1 to 65535 return null before
// anything changes.
FBitmap::UndoAry* docSize(FBitmap* node, int newWidth, int newHeight, const Point* shift, bool withChildren,
                          bool withAttached, bool undo, FBitmap::Progress* progress)
{
    if (!node || newWidth < 1 || newHeight < 1 || newWidth > 65535 || newHeight > 65535)
        return nullptr;
    const Point d = shift ? *shift : Point(0, 0);
    // Kept from before the run, since node is itself a target and its size changes.
    const int w = node->width, h = node->height;
    DocPathParams paths;
    paths.offset = TmpPoint<float>(static_cast<float>(d.x), static_cast<float>(d.y));
    paths.centre = TmpPoint<float>(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
    const bool changes = newWidth != w || newHeight != h || d.x != 0 || d.y != 0;
    std::unordered_set<FBitmap*> shifted;
    return runDocGeometry(
        node, paths, changes, withChildren, withAttached, undo, progress, true,
        [&](const GeometryTarget& target, FBitmap::UndoAry& list, const std::vector<GeometryTarget>& all) {
            FBitmap* n = target.node;
            // Built on the first visit, while all targets still have their old sizes. Later a
            // resized node would no longer match w x h and would be taken for a shifted one.
            if (shifted.empty())
                for (const GeometryTarget& t : all)
                    if (t.node->width != w || t.node->height != h)
                        shifted.insert(t.node);
            if (n->width != w || n->height != h) {
                // A node inside a shifted node moves with it.
                if (!n->parent || !shifted.count(n->parent)) {
                    // Offsets count from the parent: with a shift of 5, moving both parent and
                    // child would carry the child 10 pixels.
                    docAppend(list, new FBitmap::UndoOffset(n, n->offset));
                    n->setOffset(Point(n->offset.x + d.x, n->offset.y + d.y));
                }
            } else if (target.pixels) {
                std::unique_ptr<FBitmap> canvas(n->createEmpty(newWidth, newHeight, 0));
                if (!canvas)
                    throw Err(ErrNoMemory);
                // The mask must exist before copyShifted runs, which copies masks only when both
                // sides have one.
                if (n->mask)
                    canvas->setMask(n->mask->createEmpty(newWidth, newHeight, n->mask->creationFlag), false);
                canvas->setAttributes(n->attributes);
                // Has to come before the copy, or the content would be inverted as well.
                // copyShifted leaves samples outside the source alone, so this background remains
                // around it.
                if (canvas->isMultiChannel())
                    canvas->invert(true);
                // Growing from 100 to 120 wide with a shift of 10 puts source column 0 at 10 and
                // leaves 10 new columns on each side.
                copyShifted(canvas.get(), n, d);
                // The offset stays as it was, because the shift is already in the pixels.
                canvas->setOffset(n->offset);
                docExchange(list, n, canvas);
            } else {
                docAppend(list, new FBitmap::UndoWidthHeight(n, true));
                n->setSize(newWidth, newHeight);
            }
            docStep(progress);
        });
}

} // namespace QV
