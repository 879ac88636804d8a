// The tile composition against a plain compositor written from the blend
// formulas, over random trees; and the compose cache against composition
// with the cache bypassed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/BlendFormulas.h"
#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/ComposeCache.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileCaches.h"
#include "engine/bitmap/tests/compose/RandomTrees.h"

namespace QV {
namespace {

// Samples in a 64 x 64 tile, stored row by row: pixel (x, y) is at y * 64 + x.
constexpr int N = 4096;
using Plane = std::array<uint16_t, N>;

// ---------------------------------------------------------------- reference
//
// Sample arithmetic is the blend formulas'; like the kernels, each step
// looks at pairs of neighbouring samples and passes runs of 0 and 0xFFFF
// through as exact values.

bool zeroPair(const uint16_t* p) { return p[0] == 0 && p[1] == 0; }
bool fullPair(const uint16_t* p) { return p[0] == 0xFFFF && p[1] == 0xFFFF; }
bool allZero(const Plane& p) { return std::all_of(p.begin(), p.end(), [](uint16_t v) { return v == 0; }); }

// this *= m
void refMultiply(Plane& s, const Plane& m)
{
    for (int i = 0; i < N; i += 2) {
        // Taken before the inner loop, which overwrites the very pair being tested. Only the pair
        // in s is examined; a full pair in m still goes through the formula.
        const bool full = fullPair(&s[i]);
        for (int k = 0; k < 2; ++k)
            s[i + k] = full ? m[i + k] : static_cast<uint16_t>((s[i + k] * blend::sc(m[i + k])) >> 16);
    }
}

void refScale(Plane& s, uint16_t v)
{
    Plane m;
    m.fill(v);
    // Full scale must leave s exactly as it is. refMultiply would not ensure that, since its
    // shortcut looks at s and not at the multiplier.
    if (v == 0xFFFF)
        return;
    refMultiply(s, m);
}

// b moves toward x by m.
void refInterpolate(Plane& b, const Plane& x, const Plane& m)
{
    // The choice is made per pair: in a weight pair of 0 and 0x8000 the zero sample goes through
    // lerp too.
    for (int i = 0; i < N; i += 2) {
        if (zeroPair(&m[i]))
            continue;
        for (int k = 0; k < 2; ++k)
            b[i + k] = fullPair(&m[i]) ? x[i + k] : blend::lerp(b[i + k], x[i + k], m[i + k]);
    }
}

// Adds the layer coverage cl to the backdrop coverage cb and leaves in f how far the colours must
// move toward the layer. The order of the cases matters, as a pair can satisfy several. Over an
// empty backdrop there is no colour to mix with, so f is full wherever the layer shows: cl of
// 0x4000 and 0 gives cb 0x4000 and 0, f 0xFFFF and 0.
void refAccumulate(Plane& cb, const Plane& cl, Plane& f)
{
    for (int i = 0; i < N; i += 2) {
        const uint16_t* c = &cl[i];
        if (zeroPair(c)) {
            f[i] = f[i + 1] = 0;
        } else if (fullPair(c)) {
            cb[i] = cb[i + 1] = f[i] = f[i + 1] = 0xFFFF;
        } else if (zeroPair(&cb[i])) {
            for (int k = 0; k < 2; ++k) {
                cb[i + k] = c[k];
                f[i + k] = c[k] ? 0xFFFF : 0;
            }
        } else if (fullPair(&cb[i])) {
            // The backdrop is already full, so cb stays and the layer's own coverage is the
            // weight.
            f[i] = c[0];
            f[i + 1] = c[1];
        } else {
            for (int k = 0; k < 2; ++k)
                blend::accumulateSample(cb[i + k], c[k], &cb[i + k], &f[i + k]);
        }
    }
}

// Mixes backdrop b, layer l and blended colour x according to the two coverages. out may be the
// same plane as b, as it is in refOver: each sample is read before it is written, and the cases
// are chosen from the coverages alone.
void refCombine(Plane& out, const Plane& b, const Plane& l, const Plane& x, const Plane& cb, const Plane& cl)
{
    for (int i = 0; i < N; i += 2) {
        const uint16_t* c = &cb[i];
        const uint16_t* d = &cl[i];
        for (int k = 0; k < 2; ++k) {
            uint16_t v;
            // Equal coverages take the blended colour unchanged. This is tested first, so a pair
            // empty on both sides ends here and not in the next case.
            if (c[0] == d[0] && c[1] == d[1])
                v = x[i + k];
            else if (zeroPair(c))
                v = l[i + k];
            else if (zeroPair(d))
                v = b[i + k];
            else if (fullPair(d))
                v = blend::lerp(l[i + k], x[i + k], c[k]);
            else if (fullPair(c))
                v = blend::lerp(b[i + k], x[i + k], d[k]);
            else
                v = blend::combineSample(b[i + k], l[i + k], x[i + k], c[k], d[k]);
            out[i + k] = v;
        }
    }
}

// Three colour planes and a coverage plane for one tile. Setting cov to zero is enough to make a
// tile empty; colours left behind do not matter, because the comparison skips samples without
// coverage.
struct RefTile {
    bool hasList = false;   // an empty list reads as zeros
    std::array<Plane, 3> c{};
    Plane cov{};
    void clearList()
    {
        hasList = false;
        for (Plane& p : c)
            p.fill(0);
    }
};

// One layer over the backdrop in the blend contract's calling order.
void refOver(RefTile& q, const RefTile& l, int mode)
{
    if (allZero(l.cov))
        return;
    Plane f{};
    if (mode == BlendNormal) {
        // Coverage goes first here, because the colours are moved by the weights in f that it
        // produces.
        refAccumulate(q.cov, l.cov, f);
        if (allZero(f))
            return;
        for (int ch = 0; ch < 3; ++ch)
            refInterpolate(q.c[ch], l.c[ch], f);
        q.hasList = true;
        return;
    }
    // BlendNone leaves the colours alone and only adds coverage at the end.
    if (mode != BlendNone) {
        std::array<Plane, 3> x = q.c;
        // Modes from 1024 up need all three channels of a pixel at once; the lower ones work on
        // each channel separately.
        if (mode >= 1024) {
            for (int i = 0; i < N; ++i) {
                const uint16_t bk[3] = {q.c[0][i], q.c[1][i], q.c[2][i]};
                const uint16_t ly[3] = {l.c[0][i], l.c[1][i], l.c[2][i]};
                uint16_t o[3];
                blend::rgbPixel(mode, bk, ly, o);
                for (int ch = 0; ch < 3; ++ch)
                    x[ch][i] = o[ch];
            }
        } else {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < N; ++i)
                    x[ch][i] = blend::channelSample(mode, q.c[ch][i], l.c[ch][i]);
        }
        // Needs the backdrop coverage as it was before this layer, so the accumulation has to come
        // after it, the reverse of the normal mode above.
        for (int ch = 0; ch < 3; ++ch)
            refCombine(q.c[ch], q.c[ch], l.c[ch], x[ch], q.cov, l.cov);
        q.hasList = true;
    }
    refAccumulate(q.cov, l.cov, f);
}

// The origin is in the node's own coordinates. A tile at -63 still touches column 0 with its last
// sample; one at -64 does not.
bool outsideOf(const FBitmap* n, const Point& o)
{
    return o.x + 63 < 0 || o.x >= n->width || o.y + 63 < 0 || o.y >= n->height;
}

// Samples of a plane at the tile as its tile groups hold them (a block
// read does not stop at the plane's edge); 0 outside the groups.
Plane planeAt(FBitmap* p, const Point& o)
{
    Plane out{};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Point q(o.x + x, o.y + y);
            // Rounds the size up to whole groups: a plane 300 wide is read up to column 511.
            if (q.x >= 0 && q.y >= 0 && q.x < (p->width + 255) / 256 * 256 && q.y < (p->height + 255) / 256 * 256)
                out[y * 64 + x] = p->valueAt(q);
        }
    return out;
}

// Declared ahead because groups and their children call each other: refCompose leads to refGroup,
// which composes each child through refCompose.
void refCompose(FBitmap* n, const Point& o, RefTile& t);

// Coverage is the mask, times the secondary plane, times the node's extent, times its opacity.
// Each product drops its low bits, so changing the order could change the result by a little.
void refLeaf(FBitmap* n, const Point& o, RefTile& t)
{
    if (outsideOf(n, o)) {
        t.cov.fill(0);
        return;
    }
    Plane cov;
    // A missing or hidden mask counts as full coverage, while a visible mask that does not reach
    // the tile gives none.
    if (n->mask && n->mask->visible)
        cov = outsideOf(n->mask, o) ? Plane{} : planeAt(n->mask, o);
    else
        cov.fill(0xFFFF);
    if (!allZero(cov)) {
        if (n->secondary && n->secondary->visible)
            refMultiply(cov, planeAt(n->secondary, o));
        if (!allZero(cov)) {
            // planeAt reads on to the edge of the groups, so samples past the node's own edge are
            // cut off here. For a node 100 wide and a tile at 64, columns 36 to 63 become zero.
            Plane extent;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const int px = o.x + x, py = o.y + y;
                    extent[y * 64 + x] = px >= 0 && py >= 0 && px < n->width && py < n->height ? 0xFFFF : 0;
                }
            refMultiply(cov, extent);
            refScale(cov, n->opacity);
        }
    }
    t.cov = cov;
    t.hasList = true;
    for (int ch = 0; ch < 3; ++ch) {
        FBitmap* c = n->channel(ch);
        // A missing or hidden channel reads as 0, and no channel is read when nothing of the node
        // shows.
        t.c[ch] = !allZero(cov) && c && c->visible ? planeAt(c, o) : Plane{};
    }
}

void refGroup(FBitmap* g, const Point& o, RefTile& t)
{
    if (g->opacity == 0) {
        t.cov.fill(0);
        return;
    }
    // The seed test composes the reference before the engine's version, so pending preparation is
    // done here, before the children are classified.
    g->prepareCompose();
    g->composeDirty = 0;
    std::vector<FBitmap*> members;
    for (int i = 0; i < g->count(); ++i) {
        FBitmap* c = (*g)[i];
        if (!c->visible)
            continue;
        // The tile origin moves into the child's coordinates by subtracting its offset. Class 1
        // adds nothing and is dropped. Class 2 with the normal mode hides all that lies below, so
        // the list starts again from that child: for A, B, C with B such a child, only B and C
        // remain.
        const int k = c->classifyTile(Point(o.x - c->offset.x, o.y - c->offset.y));
        if (k == 1)
            continue;
        if (k == 2 && c->blendMode == BlendNormal)
            members.clear();
        members.push_back(c);
    }
    RefTile q;
    q.cov.fill(0);
    for (FBitmap* c : members) {
        const Point co(o.x - c->offset.x, o.y - c->offset.y);
        if (c->composeDirty) {
            c->prepareCompose();
            c->composeDirty = 0;
        }
        // As long as nothing is covered, a child with the group's channels is composed straight
        // into the result. Its blend mode then plays no part, so a multiply layer at the bottom
        // keeps its own colours.
        if (allZero(q.cov) && sameDescriptors(c->channels, g->channels)) {
            refCompose(c, co, q);
            continue;
        }
        RefTile l;
        l.cov.fill(0);
        refCompose(c, co, l);
        refOver(q, l, c->blendMode);
    }
    t = q;
    // Group opacity scales the coverage only; the colours stay as composed.
    refScale(t.cov, g->opacity);
}

void refCompose(FBitmap* n, const Point& o, RefTile& t)
{
    if (n->isGroup())
        refGroup(n, o, t);
    else
        refLeaf(n, o, t);
}

// ---------------------------------------------------------------- trees

using testtrees::kModes;
using testtrees::TreeMaker;

// The common form in which the engine's tiles and the reference are compared.
struct Composite {
    std::array<Plane, 3> c{};
    Plane cov{};
    // Colours count only where something shows.
    bool operator==(const Composite& o) const
    {
        // Once the coverages are known to be equal, testing cov alone below speaks for both sides.
        if (cov != o.cov)
            return false;
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < N; ++i)
                if (cov[i] && c[ch][i] != o.c[ch][i])
                    return false;
        return true;
    }
};

// Spreads a uniform block over all samples, so that it equals an expanded block with the same
// values.
Plane planeOf(const PixBlk16& b)
{
    Plane p;
    if (b.hasBlock())
        std::memcpy(p.data(), b.data(), sizeof p);
    else
        p.fill(b.fill);
    return p;
}

Composite composeOf(FBitmap* n, const Point& o)
{
    PixBlkList list;
    PixBlk16 cov(0);
    n->composeTile(list, cov, o);
    Composite out;
    out.cov = planeOf(cov);
    // A list with fewer than three channels leaves the remaining planes at zero.
    for (int ch = 0; ch < 3 && ch < list.length(); ++ch)
        out.c[ch] = planeOf(list.at(ch));
    return out;
}

Composite referenceOf(FBitmap* n, const Point& o)
{
    RefTile t;
    refCompose(n, o, t);
    Composite out;
    out.cov = t.cov;
    out.c = t.c;
    return out;
}

// Eight by eight aligned tiles from -128 to 320, so some lie outside the trees' planes on the low
// side. The unaligned origins are optional because they never use the compose cache and would add
// nothing to a test of it.
std::vector<Point> origins(bool withUnaligned)
{
    std::vector<Point> out;
    for (int y = -128; y < 384; y += 64)
        for (int x = -128; x < 384; x += 64)
            out.emplace_back(x, y);
    if (withUnaligned) {
        out.emplace_back(13, 7);
        out.emplace_back(-40, 100);
        out.emplace_back(190, -3);
    }
    return out;
}

// The draw cache size is shared by the whole process, so it is set back to 1 after each test and
// does not carry over into the next.
class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override { resizeDrawCache(64); }
    void TearDown() override { resizeDrawCache(1); }
};

// The seeds run in groups, every kSeedGroups-th together, so that a sharded
// run spreads them over the cores.
constexpr uint32_t kSeedGroups = 4;
class ComposeSeeds : public ComposeTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ComposeSeeds, RandomTreesMatchTheReference)
{
    // Parameter 0 takes seeds 1, 5, up to 117 and parameter 3 takes 4, 8, up to 120, so each of
    // the 120 seeds runs exactly once.
    for (uint32_t seed = 1 + GetParam(); seed <= 120; seed += kSeedGroups) {
        TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        for (const Point& o : origins(true)) {
            const Composite want = referenceOf(root.get(), o);
            const Composite got = composeOf(root.get(), o);
            // Coverage is checked first, since it decides which colours count. Only the first
            // differing sample is reported before the test returns; the seed and origin are enough
            // to repeat the case.
            if (got.cov != want.cov) {
                for (int i = 0; i < N; ++i)
                    if (got.cov[i] != want.cov[i]) {
                        ADD_FAILURE() << "seed " << seed << " coverage at " << o.x << "," << o.y << " i " << i << " got "
                                      << got.cov[i] << " want " << want.cov[i];
                        return;
                    }
            }
            if (!(got == want)) {
                ADD_FAILURE() << "mismatch";
                for (int ch = 0; ch < 3; ++ch)
                    for (int i = 0; i < N; ++i)
                        if (got.cov[i] != 0 && got.c[ch][i] != want.c[ch][i]) {
                            ADD_FAILURE() << "seed " << seed << " at " << o.x << "," << o.y << " ch " << ch << " i " << i
                                          << " got " << got.c[ch][i] << " want " << want.c[ch][i] << " cov "
                                          << got.cov[i];
                            return;
                        }
            }
        }
    }
}

// Range leaves out its end, giving 0 to 3. The count must be the same constant as the step in the
// test, or seeds would be skipped or run twice.
INSTANTIATE_TEST_SUITE_P(ComposeTest, ComposeSeeds, ::testing::Range<uint32_t>(0, kSeedGroups));

// Lists each node ahead of its own descendants and leaves out the root. The pointers are borrowed
// and valid only while the tree lives.
void collect(FBitmap* n, std::vector<FBitmap*>& out)
{
    for (int i = 0; i < n->count(); ++i) {
        out.push_back((*n)[i]);
        collect((*n)[i], out);
    }
}

Composite uncachedOf(FBitmap* n, const Point& o)
{
    // The scope object needs a name: an unnamed temporary would end at once, before composeOf
    // runs.
    ComposeBypassScope bypass;
    return composeOf(n, o);
}

// Compose, change one node, compose again: every tile must equal a
// composition that never saw the cache.
TEST_F(ComposeTest, CachedRecompositionMatchesUncached)
{
    for (uint32_t seed = 500; seed < 530; ++seed) {
        TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        std::vector<FBitmap*> nodes;
        collect(root.get(), nodes);
        // Round 0 fills the cache; each later round meets entries made before the change at the
        // end of the previous one.
        for (int round = 0; round < 6; ++round) {
            for (const Point& o : origins(false)) {
                // The cached composition goes first, so it has to notice the change by itself,
                // without help from the uncached one.
                const Composite got = composeOf(root.get(), o);
                const Composite want = uncachedOf(root.get(), o);
                ASSERT_TRUE(got == want) << "seed " << seed << " round " << round << " at " << o.x << "," << o.y;
            }
            // Needs at least one node below the root, otherwise the upper bound would be -1.
            FBitmap* n = nodes[static_cast<size_t>(make.range(0, static_cast<int>(nodes.size()) - 1))];
            // Draws of 3 and 4 both reach the default, which favours pixel writes over each of the
            // setters.
            switch (make.range(0, 4)) {
            case 0: n->setOpacity(make.value()); break;
            case 1: n->setBlendMode(kModes[make.range(0, static_cast<int>(std::size(kModes)) - 1)]); break;
            case 2: n->setVisible(!n->visible); break;
            default:
                if (n->isMultiChannel()) {
                    ChannelValues v;
                    for (int i = 0; i < 3; ++i)
                        v.add(make.value());
                    const int x0 = make.range(0, n->width - 1), y0 = make.range(0, n->height - 1);
                    // The rectangle is at most 30 x 20 and is clipped to the node, so it may cover
                    // only part of a tile or cross into the next.
                    for (int y = y0; y < std::min(n->height, y0 + 20); ++y)
                        for (int x = x0; x < std::min(n->width, x0 + 30); ++x)
                            n->setValuesAt(Point(x, y), v, true);
                } else {
                    n->setOpacity(make.value());
                }
                break;
            }
        }
    }
}

// A covered backdrop and a multiply layer: the first composition and a
// later one that reuses cached spans agree.
TEST_F(ComposeTest, MultiplyOverCoveredBackdropAgreesAcrossCompositions)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(128, 128, 1));
    FBitmapRGB* base = FBitmapRGB::create(128, 128, false, false, 16);
    FBitmapRGB* mid = FBitmapRGB::create(128, 128, false, false, 16);
    FBitmapRGB* top = FBitmapRGB::create(128, 128, false, false, 16);
    ChannelValues grey;
    grey.append(3, 0x8000);
    base->fill(grey, false);
    mid->fill(grey, false);
    top->fill(grey, false);
    top->setBlendMode(BlendMultiply);
    g->addChild(base, false);
    g->addChild(mid, false);
    g->addChild(top, false);
    const Composite first = composeOf(g.get(), Point(0, 0));
    // Half times half: 0x8000 * 0x8000 >> 16 is 0x4000.
    EXPECT_EQ(first.c[0][0], 0x4000);
    // The opacity ends where it began, so the expected picture is the same, though the middle
    // child was changed after the first composition.
    mid->setOpacity(0xFFFE);
    mid->setOpacity(0xFFFF);
    const Composite again = composeOf(g.get(), Point(0, 0));
    EXPECT_TRUE(again == first);
    // Nothing changes between this composition and the one before it, so here the stored result
    // itself is checked.
    EXPECT_TRUE(composeOf(g.get(), Point(0, 0)) == first);
}

// Five normal children; after one changes, the runs around it come from
// the cache and only the changed child is recomputed.
TEST_F(ComposeTest, ChangedChildSplitsTheSpans)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(64, 64, 1));
    FBitmapRGB* layers[5];
    for (int i = 0; i < 5; ++i) {
        layers[i] = FBitmapRGB::create(64, 64, true, false, 16);
        ChannelValues v;
        v.append(3, static_cast<uint16_t>(0x1000 * (i + 1)));
        layers[i]->fill(v, false);
        // A mixed mask keeps each layer from covering the tile completely. A normal layer that did
        // so would hide the ones below and leave no run of five to cache.
        layers[i]->mask->setValueAt(Point(i, i), 0x8000, false);
        layers[i]->mask->setValueAt(Point(i + 1, i), 0xFFFF, false);
        g->addChild(layers[i], false);
    }
    composeOf(g.get(), Point(0, 0));
    // Fetched once and used again after the second composition, so the table must keep this tile's
    // record in place when a child changes.
    ComposeCache::Tile* record = g->composeCache->at(0, 0);
    ASSERT_NE(record, nullptr);
    PixBlkList list;
    PixBlk16 cov;
    // The range names the first and last child, both included: 0 to 4 is all five.
    EXPECT_TRUE(record->lookup(0, 4, list, cov));
    // Child 2 is in the middle, leaving 0 to 1 below it and 3 to 4 above it untouched.
    layers[2]->setValuesAt(Point(1, 1), ChannelValues(Color16{1, 2, 3, 4}), true);
    const Composite got = composeOf(g.get(), Point(0, 0));
    EXPECT_TRUE(record->lookup(3, 4, list, cov));   // the run above the change, stored
    EXPECT_TRUE(record->lookup(0, 4, list, cov));   // and the new whole range
    EXPECT_TRUE(got == uncachedOf(g.get(), Point(0, 0)));
}

TEST_F(ComposeTest, TilesOutsideTheTableComposeUncached)
{
    // A folder moved by a multiple of 64 is asked for origins outside its
    // table.
    std::unique_ptr<FBitmapGroup> root(new FBitmapGroup(128, 128, 1));
    FBitmapGroup* folder = new FBitmapGroup(128, 128, 1);
    // Larger than its folder, so it still has pixels at the origins beyond the folder's 128 x 128
    // table.
    FBitmapRGB* layer = FBitmapRGB::create(300, 300, false, false, 8);
    ChannelValues v;
    v.append(3, 0x4242);
    layer->fill(v, false);
    folder->addChild(layer, false);
    // Root tile (0, 0) becomes folder origin (192, -128). The smallest x asked for below, -64,
    // becomes 128, already past the folder's last column.
    folder->setOffset(Point(-192, 128));
    root->addChild(folder, false);
    for (int y = -64; y < 256; y += 64)
        for (int x = -64; x < 256; x += 64) {
            const Composite a = composeOf(root.get(), Point(x, y));
            // Composing twice would expose a result wrongly stored by the first call.
            EXPECT_TRUE(a == composeOf(root.get(), Point(x, y)));
            EXPECT_TRUE(a == uncachedOf(root.get(), Point(x, y)));
        }
}

TEST_F(ComposeTest, UnalignedOriginNeverTouchesTheCache)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(128, 128, 1));
    g->addChild(FBitmapRGB::create(128, 128, false, false, 8), false);
    // The unaligned call must come first: once the aligned one has made the table, its absence
    // could no longer be checked.
    composeOf(g.get(), Point(10, 3));
    EXPECT_EQ(g->composeCache, nullptr);
    composeOf(g.get(), Point(64, 0));
    EXPECT_NE(g->composeCache, nullptr);
}

TEST_F(ComposeTest, BypassedCompositionBuildsNoTable)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(128, 128, 1));
    g->addChild(FBitmapRGB::create(128, 128, false, false, 8), false);
    uncachedOf(g.get(), Point(0, 0));
    EXPECT_EQ(g->composeCache, nullptr);
    // The bypass ended with the scope inside uncachedOf and must not affect later compositions.
    EXPECT_FALSE(composeCacheBypassed());
}

TEST_F(ComposeTest, HiddenChildChangesNothing)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(64, 64, 1));
    FBitmapRGB* a = FBitmapRGB::create(64, 64, false, false, 16);
    a->fill(ChannelValues(Color16{0x1000, 0x2000, 0x3000, 0}), false);
    g->addChild(a, false);
    const Composite before = composeOf(g.get(), Point(0, 0));
    FBitmapRGB* b = FBitmapRGB::create(64, 64, false, false, 16);
    b->setVisible(false);
    g->addChild(b, false);
    EXPECT_TRUE(composeOf(g.get(), Point(0, 0)) == before);
    // Hidden and fully transparent nodes share class 1, nothing to draw, so the test checks both
    // states.
    EXPECT_EQ(b->classifyTile(Point(0, 0)), 1);
    b->setVisible(true);
    b->setOpacity(0);
    EXPECT_EQ(b->classifyTile(Point(0, 0)), 1);
}

TEST_F(ComposeTest, ClassesOfATile)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(256, 256, 1));
    FBitmapRGB* a = FBitmapRGB::create(100, 100, false, false, 8);
    g->addChild(a, false);
    EXPECT_EQ(a->classifyTile(Point(0, 0)), 2);      // inside, opaque, normal
    // The tile spans 64 to 127 but the node ends at 100, so it is covered only in part.
    EXPECT_EQ(a->classifyTile(Point(64, 64)), -1);   // across the edge
    EXPECT_EQ(a->classifyTile(Point(128, 0)), 1);    // outside
    EXPECT_EQ(g->classifyTile(Point(0, 0)), 2);
    // Inside the group's own bounds, but no child reaches this far, so the group has nothing to
    // show.
    EXPECT_EQ(g->classifyTile(Point(192, 192)), 1);
    a->setBlendMode(BlendScreen);
    // Screen depends on what lies below, so even an opaque node no longer hides its backdrop.
    EXPECT_EQ(a->classifyTile(Point(0, 0)), -1);
}

TEST_F(ComposeTest, SingleBlockOfAnRGBNodeIsItsLuma)
{
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(64, 64, false, false, 16));
    n->fill(ChannelValues(Color16{0xFFFF, 0, 0, 0}), false);
    PixBlk16 b;
    n->composeSingle(b, Point(0, 0));
    EXPECT_TRUE(b.isUniform());
    // Red alone has weight 76 of 256: 76 * 65535 >> 8 is 19455.
    EXPECT_EQ(b.fill, (76 * 0xFFFF) >> 8);
    n->setOpacity(0x8000);
    n->composeSingle(b, Point(0, 0));
    // Half opacity turns 19455 into 9727. The result may come back uniform or expanded, and either
    // form is accepted.
    EXPECT_EQ(b.hasBlock() ? b.data()[0] : b.fill, static_cast<uint16_t>((((76 * 0xFFFF) >> 8) * 0x8000) >> 16));
}

TEST_F(ComposeTest, RGBBlocksOfAGreyGroupShareOneBlock)
{
    std::unique_ptr<FBitmapGroup> g(new FBitmapGroup(64, 64, 1));
    FBitmap* plane = FBitmap::createNBit(64, 64, 1, 16, nullptr);
    // One differing pixel keeps the plane from being uniform, so there is a real block whose
    // address can be compared.
    plane->setValueAt(Point(3, 3), 0x1234, false);
    g->addChild(plane, false);
    PixBlk16 r, gr, b, c;
    g->getRGBBlocks(r, gr, b, c, Point(0, 0));
    ASSERT_TRUE(r.hasBlock());
    EXPECT_EQ(r.data(), gr.data());
    EXPECT_EQ(r.data(), b.data());
    EXPECT_EQ(r.data()[3 * 64 + 3], 0x1234);
}
} // namespace
} // namespace QV
