/*
 * Checks the copying of the selected part of a layer against a plain per-pixel model, and the
 * queries that combine saved selections. A document is built with a layer inside a folder,
 * selections are put into the root's slots, and copySelection's result goes to expectCopy, which
 * works out coverage, bounds and pixels on its own. Positions pass through three systems: the
 * document's, the node's and each selection's, so most cases shift them against each other.
 */
#include "engine/bitmap/selection/SelectionCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "../FailingAllocator.h"

namespace QV {
namespace selection_copy_test {

// The unsigned factor makes the product wrap instead of overflow, and the cast keeps 16 bits of
// it. A result of 0 is possible, so a noisy mask can have holes.
uint16_t noise(int x, int y) { return static_cast<uint16_t>((x * 7919 + y * 104729) * 2654435761u >> 12); }

// The seed shifts the pattern sideways: with 3 for the layer and 11 for its mask, the mask at x
// holds what the layer would hold at x + 8, so reading one for the other shows up.
void paintNoise(FBitmap* n, int seed)
{
    for (int y = 0; y < n->height; ++y)
        for (int x = 0; x < n->width; ++x)
            n->setValueAt(Point(x, y), noise(x + seed, y), false);
}

// A saved selection: a w x h plane at the offset, 0xFFFF inside the
// rectangle (in its own coordinates), 0 elsewhere.
FBitmap* selectionPlane(int w, int h, const Point& at, int l, int t, int r, int b)
{
    FBitmap* s = FBitmap::createNBit(w, h, 1, 8, nullptr);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            s->setValueAt(Point(x, y), 0xFFFF, false);
    s->setOffset(at);
    return s;
}

// The tree under root owns folder and layer; both pointers end with it.
struct Doc {
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* folder = nullptr;
    FBitmap* layer = nullptr;
};

// A root of 300 x 200; a folder at folderAt holding a 16-bit layer at
// layerAt, with a mask of maskW x maskH when maskW > 0.
Doc makeDoc(const Point& folderAt, const Point& layerAt, int maskW, int maskH)
{
    Doc d;
    d.root.reset(newDocumentRoot(300, 200));
    FBitmapGroup* g = newFBitmapGroup(300, 200);
    g->setOffset(folderAt);
    d.root->addChild(g, false);
    FBitmap* layer = FBitmap::createNBit(240, 180, 1, 16, nullptr);
    paintNoise(layer, 3);
    layer->setOffset(layerAt);
    if (maskW > 0) {
        layer->setMask(FBitmap::createNBit(maskW, maskH, 1, 16, nullptr), false);
        paintNoise(layer->mask, 11);
    }
    g->addChild(layer, false);
    d.folder = g;
    d.layer = layer;
    return d;
}

// The root takes over s, so callers pass a fresh plane and don't delete it.
void addSelection(FBitmapRoot* root, FBitmap* s)
{
    const int i = root->appendChannelSlot();
    root->setChannelSlot(i, s);
}

// What the copy must give: at every document position selected (all
// selections 0 or 0xFFFF here), the node's pixel, and as mask the node's
// mask sample there (0 where the mask does not reach).
void expectCopy(FBitmap* n, FBitmap* copy)
{
    Point a;
    n->absoluteOffset(a, false);
    const Array<FBitmap*>& slots = n->root->selectionSlots;
    // Selections intersect: one that reads 0, or that ends before this point without being
    // boundless, rules it out. Empty slots and hidden selections are passed over, so with no
    // selection at all everything is selected.
    auto selected = [&](int dx, int dy) {
        for (int i = 0; i < slots.count(); ++i) {
            FBitmap* s = slots[i];
            if (!s || !s->visible)
                continue;
            const Point q(dx - s->offset.x, dy - s->offset.y);
            if (!s->boundless && !s->contains(q))
                return false;
            if (s->valueAt(q) == 0)
                return false;
        }
        return true;
    };
    auto coverage = [&](int x, int y) -> uint16_t {
        if (!n->contains(Point(x, y)) || !selected(x + a.x, y + a.y))
            return 0;
        if (!n->mask)
            return 0xFFFF;
        return n->mask->contains(Point(x, y)) ? n->mask->valueAt(Point(x, y)) : 0;
    };
    // The bounds start inverted, and r stays -1 when nothing is covered, in which case the copy
    // must be null. Otherwise the copy has to be cut to exactly this box, with an offset in the
    // node's coordinates, not the document's.
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    for (int y = 0; y < n->height; ++y)
        for (int x = 0; x < n->width; ++x)
            if (coverage(x, y)) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    if (r < 0) {
        EXPECT_EQ(copy, nullptr);
        return;
    }
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->offset, Point(l, t));
    ASSERT_EQ(copy->width, r - l + 1);
    ASSERT_EQ(copy->height, b - t + 1);
    ASSERT_NE(copy->mask, nullptr);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            const Point q(x - l, y - t);
            ASSERT_EQ(copy->mask->valueAt(q), coverage(x, y)) << x << "," << y;
            // Where the coverage is 0 the copy's pixel is left open; the mask hides it.
            if (coverage(x, y)) {
                ASSERT_EQ(copy->valueAt(q), n->valueAt(Point(x, y))) << x << "," << y;
            }
        }
}

struct Case {
    const char* name;
    Point folderAt, layerAt;
    int maskW, maskH;
    bool boundless;
};

class CopySelection : public ::testing::TestWithParam<Case> {};

// The first selection covers 100 to 199 by 50 to 149 of the document, and the second cuts that to
// 100 to 190 across. In the "offset" case the layer starts at (5 + 30, 7 + 20) = (35, 27), so the
// copy is expected at (65, 23) with a size of 91 x 100. In "offsetSmallMask" the 90 x 70 mask ends
// it further at x 89 and y 69.
TEST_P(CopySelection, GivesTheSelectedPartInTheNodesOwnCoordinates)
{
    const Case c = GetParam();
    Doc d = makeDoc(c.folderAt, c.layerAt, c.maskW, c.maskH);
    addSelection(d.root.get(), selectionPlane(150, 130, Point(60, 30), 40, 20, 139, 119));
    FBitmap* second = selectionPlane(200, 160, Point(0, 0), 10, 10, 190, 150);
    if (c.boundless)
        second->boundless = 1;
    addSelection(d.root.get(), second);
    std::unique_ptr<FBitmap> copy(d.layer->copySelection(8));
    expectCopy(d.layer, copy.get());
}

INSTANTIATE_TEST_SUITE_P(Nodes, CopySelection,
                         ::testing::Values(Case{"origin", Point(0, 0), Point(0, 0), 0, 0, false},
                                           Case{"originMasked", Point(0, 0), Point(0, 0), 240, 180, false},
                                           Case{"offset", Point(5, 7), Point(30, 20), 0, 0, false},
                                           Case{"offsetSmallMask", Point(5, 7), Point(30, 20), 90, 70, false},
                                           Case{"smallMaskBoundless", Point(0, 0), Point(-20, 9), 130, 100, true},
                                           Case{"negativeOffset", Point(-33, 0), Point(0, -17), 240, 180, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopySelectionCases, ARectangularSelectionOfALayerAtTheOrigin)
{
    Doc d = makeDoc(Point(0, 0), Point(0, 0), 0, 0);
    addSelection(d.root.get(), selectionPlane(300, 200, Point(0, 0), 100, 50, 199, 149));
    std::unique_ptr<FBitmap> copy(d.layer->copySelection(8));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 100);
    EXPECT_EQ(copy->height, 100);
    EXPECT_EQ(copy->offset, Point(100, 50));
    EXPECT_EQ(copy->type(), FBitmap::Type16Bit);
    EXPECT_EQ(copy->mask->valueAt(Point(0, 0)), 0xFFFF);
}

TEST(CopySelectionCases, NothingSelectedOrNoRootGivesNull)
{
    Doc d = makeDoc(Point(0, 0), Point(0, 0), 0, 0);
    // A new plane that nothing was painted into: the selection exists but selects no sample, which
    // differs from having no selection.
    addSelection(d.root.get(), FBitmap::createNBit(300, 200, 1, 8, nullptr));
    EXPECT_EQ(d.layer->copySelection(8), nullptr);
    std::unique_ptr<FBitmap> loose(FBitmap::createNBit(10, 10, 1, 8, nullptr));
    EXPECT_EQ(loose->copySelection(8), nullptr);
}

TEST(CopySelectionCases, WithoutASavedSelectionTheWholeMaskedContentIsCopied)
{
    Doc d = makeDoc(Point(0, 0), Point(0, 0), 100, 80);
    std::unique_ptr<FBitmap> copy(d.layer->copySelection(8));
    expectCopy(d.layer, copy.get());
}

TEST(CopySelectionCases, AFailedAllocationPassesOnAndLeavesNothingBehind)
{
    // Each round fails a later allocation on a new document, until a run gets through untouched
    // and its copy is checked in full.
    for (long n = 0;; ++n) {
        Doc d = makeDoc(Point(5, 7), Point(30, 20), 90, 70);
        addSelection(d.root.get(), selectionPlane(150, 130, Point(60, 30), 40, 20, 139, 119));
        // The child count is compared after every round, so a half-made copy left hanging on the
        // layer would be seen.
        const int children = d.layer->count();
        std::unique_ptr<FBitmap> copy;
        bool threw = false, fired;
        fired = testing::FailingAllocator::runFailingAt(
            n,
            [&] {
                copy.reset(d.layer->copySelection(8));
            },
            [&](const Err&) {
                threw = true;
            });
        EXPECT_EQ(d.layer->count(), children);
        if (!fired) {
            expectCopy(d.layer, copy.get());
            break;
        }
        // Every injected failure has to reach the caller as an error; none may be swallowed and
        // turned into a null or partial copy.
        EXPECT_TRUE(threw) << n;
        EXPECT_EQ(copy, nullptr) << n;
    }
}

TEST(SelectionQueries, BlockRectAndBounds)
{
    Array<FBitmap*> none;
    PixBlk16 b(0);
    selectionBlock(b, none, Point(0, 0));
    // An empty list means no restriction, so the block is fully selected.
    EXPECT_TRUE(b.isUniform() && b.fill == 0xFFFF);

    std::unique_ptr<FBitmap> s(selectionPlane(100, 100, Point(50, 0), 0, 0, 99, 99));
    Array<FBitmap*> one;
    one.add(s.get());
    // The plane spans x 50 to 149, so a block starting at 200 lies wholly outside it and comes
    // back as a uniform 0.
    selectionBlock(b, one, Point(200, 0));
    EXPECT_TRUE(b.isUniform() && b.fill == 0);
    MaskBuffer m(100, 10, 0);
    selectionRect(m, one, Point(0, 0), 100, 10);
    EXPECT_EQ(m.at(10, 5), 0xFFFF);   // outside the selection: untouched
    EXPECT_EQ(m.at(60, 5), 0xFFFF);
    std::unique_ptr<FBitmap> half(selectionPlane(100, 100, Point(50, 0), 0, 0, 49, 99));
    Array<FBitmap*> two;
    two.add(s.get());
    two.add(half.get());
    selectionRect(m, two, Point(0, 0), 100, 10);
    EXPECT_EQ(m.at(60, 5), 0xFFFF);
    EXPECT_EQ(m.at(99, 5), 0xFFFF);   // half reaches x 50 .. 149 of the document; its 0 starts at 100
    std::unique_ptr<FBitmap> node(FBitmap::createNBit(300, 200, 1, 8, nullptr));
    Rect p, t;
    // Different areas: the smaller one decides, also behind a null entry.
    std::unique_ptr<FBitmap> big(selectionPlane(250, 150, Point(0, 0), 0, 0, 249, 149));
    // The arrays hold plain pointers while the unique_ptrs above keep the planes alive, so none is
    // deleted through a list.
    Array<FBitmap*> mixed;
    mixed.add(nullptr);
    mixed.add(big.get());
    mixed.add(half.get());
    // p is in pixels and t in tiles of 64. half spans 50 to 149 but is set just up to 99, so p
    // runs from 50 to 99 and t from 50 / 64 = 0 to 99 / 64 = 1.
    selectionBounds(p, t, node.get(), mixed);
    EXPECT_EQ(p.left, 50);
    EXPECT_EQ(p.right, 99);
    EXPECT_EQ(t.left, 0);
    EXPECT_EQ(t.right, 1);
}

} // namespace selection_copy_test
} // namespace QV
