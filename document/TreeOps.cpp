/*
 * Helps the document code with loaded trees, colour picking, content bounds and brush tips.
 * normalizeLoadedTree builds a new tree and merges the loaded pixels into it, relying on
 * detectDocKind to recognise the design layout. The pixel and bounds helpers only read the node
 * they are given, and each sets its result to an empty value first, so an early return still
 * leaves something defined.
 */
#include "document/TreeOps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/DocumentFile.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/PixBlkList.h"

namespace {

bool treeOpsIsGroup(QV::FBitmap* n) { return n && n->type() == QV::FBitmap::TypeGroup; }

} // namespace

bool isIrregularRoot(QV::FBitmap* node)
{
    if (!node || node->type() != QV::FBitmap::TypeRoot)
        return false;
    if (node->count() == 3 && treeOpsIsGroup((*node)[0]) && treeOpsIsGroup((*node)[1]) && treeOpsIsGroup((*node)[2]))
        return false;
    return true;
}

QV::FBitmap* normalizeLoadedTree(QV::FBitmap* node)
{
    // Owns the input from here on, so every return below deletes it; the caller must not touch the
    // node again, even after a null result.
    std::unique_ptr<QV::FBitmap> input(node);
    if (!node)
        return nullptr;
    const QV::Array<QV::FBitmap*> noMasks;
    if (node->type() != QV::FBitmap::TypeRoot) {
        std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentTree(node->width, node->height, true, 8));
        if (!tree)
            return nullptr;
        // The new layer is the first child of the tree's first group.
        QV::FBitmap* layer = (*(*tree)[0])[0];
        layer->mergeFrom(1, node, noMasks, true, false, false, nullptr);
        layer->setName("");
        return tree.release();
    }
    // Kind 2 vouches for the three groups and their children, which are indexed below without
    // further checks.
    if (detectDocKind(node) != 2)
        return nullptr;
    // The design layout's six colour layers into the preset ones, in order.
    QV::FBitmap* a = (*node)[0];
    QV::FBitmap* b = (*node)[1];
    QV::FBitmap* c = (*node)[2];
    QV::FBitmap* inner = (*c)[2];
    QV::FBitmap* six[6] = {(*a)[0], (*b)[0], (*c)[0], (*c)[1], (*inner)[0], (*inner)[1]};
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newLayeredDocumentTree(640, 480));
    if (!tree)
        return nullptr;
    QV::FBitmap* data = (*tree)[0];
    for (int i = 0; i < 6 && i < data->count(); ++i)
        (*data)[i]->mergeFrom(1, six[i], noMasks, true, false, false, nullptr);
    return tree.release();
}

QV::Color16& getPixelColor(QV::Color16& out, QV::FBitmap* node, const QV::Point& p)
{
    out = QV::Color16(0, 0, 0, 0xFFFF);
    if (!node || !node->contains(p))
        return out;
    uint16_t* parts[3] = {&out.r, &out.g, &out.b};
    // A node with its own channels is read directly; a missing second or third channel leaves that
    // part 0.
    if (node->channel(0)) {
        for (int i = 0; i < 3; ++i)
            if (QV::FBitmap* c = node->channel(i))
                *parts[i] = c->valueAt(p);
        return out;
    }
    // A group: its composed tile; uncovered points stay black.
    const QV::Point origin(p.x / 64 * 64, p.y / 64 * 64);
    QV::PixBlkList blocks;
    QV::PixBlk16 coverage(0);
    node->composeTile(blocks, coverage, origin);
    // The composed tile is 64 x 64, stored row by row: point (70, 130) has its origin at (64, 128)
    // and index 2 * 64 + 6 = 134.
    const int at = (p.y - origin.y) * 64 + (p.x - origin.x);
    // A tile without a block has one value throughout, kept in fill.
    auto sample = [at](const QV::PixBlk16& b) -> uint16_t { return b.hasBlock() ? b.data()[at] : b.fill; };
    if (sample(coverage) == 0 || blocks.length() < 3)
        return out;
    for (int i = 0; i < 3; ++i)
        *parts[i] = sample(blocks.at(i));
    return out;
}

void getContentBounds(QV::FBitmap* node, QV::Rect& out)
{
    out = QV::Rect();
    out.set(0, 0, 0, 0, false);
    if (!node || node->width <= 0 || node->height <= 0)
        return;
    QV::Rect r;
    // A plane is its own coverage; other nodes use their mask, and without one the whole bounds
    // count as covered.
    QV::FBitmap* coverage = node->isPlane() ? node : node->mask;
    if (coverage)
        coverage->getContentRect(r, 0);
    else
        node->getBounds(r);
    if (!r.isSet() || r.right < r.left || r.bottom < r.top)
        return;
    // The edges found are inclusive, so they are clamped to the last pixel before 1 is added: in a
    // node 100 wide, a right edge of 120 becomes 99 and is given out as 100.
    const int right = std::min(r.right, node->width - 1);
    const int bottom = std::min(r.bottom, node->height - 1);
    out.set(std::max(r.left, 0), std::max(r.top, 0), right + 1, bottom + 1, false);
}

// Full level up to softness percent of the radius, then a bell curve down to the rim, never below
// 1 inside it. With radius 10, softness 50 and levels 256 the core ends at 5; distance 7.5 gives t
// = 0.5 and level 83, distance 10 gives level 3, and anything beyond gives 0.
int brushFalloff(double distance, double radius, int softness, int levels)
{
    if (distance > radius)
        return 0;
    const double g = radius * softness * 0.01;
    if (distance <= g)
        return levels;
    const double t = (distance - g) / (radius - g);
    return static_cast<int>(std::exp(-4.5 * t * t) * (levels - 1) + 0.001) + 1;
}
