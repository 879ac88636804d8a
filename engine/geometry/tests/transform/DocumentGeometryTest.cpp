/*
 * Runs the whole-document turn, flip, scale and canvas-size operations and compares text snapshots
 * of the node tree taken before, after, and after undo and redo. A layered document is built from
 * patterns made once, and a table of named operations feeds the undo, allocation failure and idle
 * compression tests. An operation hands back an undo list; applying it once goes back, applying it
 * again goes forward. Further tests fix exact placements, the parameters that path sets receive,
 * and where path points land.
 */
#include "engine/geometry/transform/DocumentGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/geometry/tests/transform/PlaneArrays.h"
#include "engine/geometry/transform/GeometryUndo.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/TileGroupTable.h"

namespace QV {
namespace {

// Every node of the tree with its size, offset and a hash of its samples.
void docSnapshotInto(FBitmap* n, const std::string& where, std::vector<std::string>& out)
{
    // A null node adds no line, so mask and secondary can be passed unchecked, and a mask that
    // appears or vanishes changes the number of lines.
    if (!n)
        return;
    std::string line = where + " t" + std::to_string(n->type()) + " " + std::to_string(n->width) + "x" +
                       std::to_string(n->height) + " @" + std::to_string(n->offset.x) + "," +
                       std::to_string(n->offset.y);
    // Groups and boundless planes are described by type, size and offset alone; a sample hash is
    // added just for planes with bounds.
    if (n->isPlane() && !n->boundless) {
        // Row by row: the failure tests take a snapshot after every run.
        std::vector<uint16_t> row(static_cast<size_t>(n->width));
        // The multiplication after each xor makes the hash depend on sample order, so mirrored or
        // turned contents normally give another value. Overflow simply wraps, as the type is
        // unsigned.
        uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < n->height; ++y) {
            n->readRun(Point(0, y), n->width, row.data());
            const uint16_t* v = row.data();
            for (int x = 0; x < n->width; ++x)
                h = (h ^ v[x]) * 1099511628211ull;
        }
        line += " #" + std::to_string(h);
    }
    // The node's own line precedes those of its mask, secondary, channels and children. This fixed
    // order is what lets two snapshots be compared element by element.
    out.push_back(line);
    docSnapshotInto(n->mask, where + "/mask", out);
    docSnapshotInto(n->secondary, where + "/secondary", out);
    // The path in each line names the place in the tree: channel 1 of the first layer under the
    // root's first child reads "/0/0/ch1".
    for (int i = 0; i < n->channelCount(); ++i)
        docSnapshotInto(n->channel(i), where + "/ch" + std::to_string(i), out);
    for (int i = 0; i < n->count(); ++i)
        docSnapshotInto((*n)[i], where + "/" + std::to_string(i), out);
}

std::vector<std::string> docSnapshot(FBitmap* n)
{
    std::vector<std::string> out;
    docSnapshotInto(n, "", out);
    return out;
}

// Records the parameters it is given.
class DocRecordingPath : public RootPath {
public:
    void write(ARCBase&) override {}
    // Gives back no undo record, so an operation that calls this must accept null from a path.
    FBitmap::UndoBase* transform(bool fx, bool fy, float sx, float sy, float angle, const TmpPoint<float>& offset,
                                 const TmpPoint<float>& centre) override
    {
        // The values are matched to the fields of Call by position, so both orders have to change
        // together.
        calls.push_back({fx, fy, sx, sy, angle, offset.x, offset.y, centre.x, centre.y});
        return nullptr;
    }
    struct Call {
        bool fx, fy;
        float sx, sy, angle, ox, oy, cx, cy;
    };
    std::vector<Call> calls;
};

// A layered document: a full layer with a mask and an attached plane, a
// small shifted layer with a mask holding a float, a root channel.
// The document's patterns, made once: the failure tests build the
// document again for every injected failure.
struct DocTestPatterns {
    // Each array must have the size of the plane it is written to: 130x70 for the full layer and
    // the root channel, 60x40 for the small layer, 20x10 for the floating one.
    testing::PlaneArray full[3], fullMask, fullSecondary, small[3], smallMask, floating[3], sel;
    DocTestPatterns()
    {
        for (int i = 0; i < 3; ++i) {
            full[i] = testing::patternPlane(130, 70, i, false);
            small[i] = testing::patternPlane(60, 40, i + 1, false);
            floating[i] = testing::patternPlane(20, 10, i + 3, false);
        }
        fullMask = testing::patternPlane(130, 70, 4, true);
        fullSecondary = testing::patternPlane(130, 70, 7, false);
        smallMask = testing::patternPlane(60, 40, 2, true);
        sel = testing::patternPlane(130, 70, 9, false);
    }
};

// Built on the first call and kept until the program ends. The failure test builds its documents
// outside the failing section, so these arrays are never made under an injected failure.
const DocTestPatterns& docTestPatterns()
{
    static const DocTestPatterns p;
    return p;
}

// The caller owns the returned root. The tree is root, then a data node, then the full layer at
// index 0 and the small layer at index 1, with the floating layer as child of the small one.
FBitmapRoot* docTestDocument(bool withRootChannel = true)
{
    const DocTestPatterns& p = docTestPatterns();
    FBitmapRoot* r = newDocumentTree(130, 70, true, 16);
    // The new tree already holds the data node and one layer of document size, so the full layer
    // is looked up here and not created.
    FBitmap* data = (*r)[0];
    FBitmap* full = (*data)[0];
    for (int i = 0; i < 3; ++i)
        testing::writePlane(full->channel(i), p.full[i]);
    testing::writePlane(full->mask, p.fullMask);
    full->resetSecondary(0, 16);
    testing::writePlane(full->secondary, p.fullSecondary);
    FBitmapRGB* small = FBitmapRGB::create(60, 40, true, false, 16);
    for (int i = 0; i < 3; ++i)
        testing::writePlane(small->channel(i), p.small[i]);
    testing::writePlane(small->mask, p.smallMask);
    small->setOffset(Point(10, 5));
    data->addChild(small, false);
    FBitmapRGB* floating = FBitmapRGB::create(20, 10, false, false, 16);
    for (int i = 0; i < 3; ++i)
        testing::writePlane(floating->channel(i), p.floating[i]);
    // The offset counts from the parent layer: (3, 4) inside a layer at (10, 5) is (13, 9) in the
    // document.
    floating->setOffset(Point(3, 4));
    small->addChild(floating, false);
    if (!withRootChannel)
        return r;
    // The slot has to be appended before index 0 can be filled.
    r->appendChannelSlot();
    FBitmap* sel = FBitmap::createNBit(130, 70, 1, 16, nullptr);
    testing::writePlane(sel, p.sel);
    r->setChannelSlot(0, sel);
    return r;
}

using DocGeometryOp = std::function<FBitmap::UndoAry*(FBitmap*, bool)>;

// The bool of op asks for an undo list, which then belongs to the caller; name is printed when a
// check fails.
struct DocGeometryCase {
    const char* name;
    DocGeometryOp op;
};

std::vector<DocGeometryCase> docGeometryCases()
{
    // Captured by value in the canvas case: the lambda runs after this function has returned, when
    // a reference to this local would dangle.
    const Point shift(20, 10);
    return {
        {"turn1", [](FBitmap* n, bool u) { return docRot90(n, 1, true, true, u, nullptr); }},
        {"turn2", [](FBitmap* n, bool u) { return docRot90(n, 2, true, true, u, nullptr); }},
        {"turn3", [](FBitmap* n, bool u) { return docRot90(n, 3, true, true, u, nullptr); }},
        {"flipH", [](FBitmap* n, bool u) { return docRev(n, false, true, true, true, u, nullptr); }},
        {"flipBoth", [](FBitmap* n, bool u) { return docRev(n, true, true, true, true, u, nullptr); }},
        {"half", [](FBitmap* n, bool u) { return docScale(n, 0.5f, 0.5f, true, true, u, nullptr, 0); }},
        {"stretch", [](FBitmap* n, bool u) { return docScale(n, 1.7f, 0.3f, true, true, u, nullptr, 0); }},
        {"canvas", [shift](FBitmap* n, bool u) { return docSize(n, 200, 100, &shift, true, true, u, nullptr); }},
        {"crop", [](FBitmap* n, bool u) {
             // A negative shift moves the contents left and up, so document pixel (30, 5) becomes
             // the new corner. The small layer goes from (10, 5) to (-20, 0) and is partly outside
             // the new canvas.
             const Point s(-30, -5);
             return docSize(n, 64, 50, &s, true, true, u, nullptr);
         }},
    };
}

TEST(DocumentGeometryTest, UndoGivesBackTheStateBeforeAndRedoTheStateAfter)
{
    for (const DocGeometryCase& c : docGeometryCases()) {
        std::unique_ptr<FBitmapRoot> r(docTestDocument());
        const std::vector<std::string> before = docSnapshot(r.get());
        // Declared after the document and so destroyed before it, while the nodes the list may
        // refer to still exist.
        std::unique_ptr<FBitmap::UndoAry> u(c.op(r.get(), true));
        ASSERT_NE(u, nullptr) << c.name;
        const std::vector<std::string> after = docSnapshot(r.get());
        // Without this check an operation that did nothing would pass both comparisons below.
        EXPECT_NE(after, before) << c.name;
        u->apply(true);
        EXPECT_EQ(docSnapshot(r.get()), before) << c.name;
        u->apply(true);
        EXPECT_EQ(docSnapshot(r.get()), after) << c.name;
    }
}

TEST(DocumentGeometryTest, AllocationFailureAtEachAllocationLeavesTheDocument)
{
    // Every run starts from the same document: its snapshot is taken once.
    const std::vector<std::string> before = [] {
        std::unique_ptr<FBitmapRoot> r(docTestDocument());
        return docSnapshot(r.get());
    }();
    // Each operation is repeated on a fresh document, with and without undo, failing at a later
    // allocation each time until a run gets through with no failure fired.
    for (const DocGeometryCase& c : docGeometryCases()) {
        for (bool withUndo : {true, false}) {
            bool fired = true;
            // The first 201 positions are tried one by one, then every 37th: 200, 237, 274. The
            // upper bound ends the loop even if failures keep firing.
            for (long failAt = 0; fired && failAt < 100000; failAt += (failAt < 200 ? 1 : 37)) {
                // The root channel's exchange refits its selection cache in
                // the middle of the exchange: a failure there is taken back.
                std::unique_ptr<FBitmapRoot> r(docTestDocument());
                std::unique_ptr<FBitmap::UndoAry> u;
                fired = testing::FailingAllocator::runFailingAt(
                    failAt,
                    [&] {
                        u.reset(c.op(r.get(), withUndo));
                    },
                    [&](const Err&) {
                        u.reset();
                    });
                // A run that did not fire has completed the operation and changed the document, so
                // the comparison with the old snapshot holds for failed runs alone.
                if (fired) {
                    ASSERT_EQ(u, nullptr) << c.name << " " << failAt << " " << withUndo;
                    ASSERT_EQ(docSnapshot(r.get()), before) << c.name << " " << failAt << " " << withUndo;
                }
            }
        }
    }
}

TEST(DocumentGeometryTest, PlacementsOfTheTurnAndTheScale)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentTree(640, 480, true, 8));
    FBitmap* data = (*r)[0];
    FBitmapRGB* layer = FBitmapRGB::create(100, 50, true, false, 8);
    layer->setOffset(Point(10, 20));
    data->addChild(layer, false);
    std::unique_ptr<FBitmap::UndoAry> u(docRot90(r.get(), 1, true, true, true, nullptr));
    EXPECT_EQ(r->width, 480);
    EXPECT_EQ(r->height, 640);
    // A clockwise turn puts the layer's old bottom edge on the left: the new x is 480 - 50 - 20 =
    // 410 and the new y is the old x, 10.
    EXPECT_EQ(layer->offset, Point(480 - 50 - 20, 10));
    // Undoing the turn brings back 640x480, so the scale below starts from the upright document.
    u->apply(true);
    layer->setOffset(Point(-3, 7));
    FBitmapRGB* thin = FBitmapRGB::create(3, 1, false, false, 8);
    data->addChild(thin, false);
    std::unique_ptr<FBitmap::UndoAry> s(docScale(r.get(), 0.5f, 0.5f, true, true, true, nullptr, 0));
    // Offsets are cut toward zero: -1.5 becomes -1, where rounding down would give -2, and 3.5
    // becomes 3.
    EXPECT_EQ(layer->offset, Point(-1, 3));
    // Sizes are cut too, so 3 * 0.5 = 1.5 gives 1. The height, 0.5, would be cut to nothing and is
    // held at 1.
    EXPECT_EQ(thin->width, 1);
    EXPECT_EQ(thin->height, 1);   // never 0
}

TEST(DocumentGeometryTest, InvalidFactorsChangeNothing)
{
    std::unique_ptr<FBitmapRoot> r(docTestDocument());
    const std::vector<std::string> before = docSnapshot(r.get());
    // Zero, negative, NaN and infinite factors are each refused. An undo list is asked for, so the
    // null result is the sign of the refusal.
    for (auto [sx, sy] : {std::pair{0.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, std::numeric_limits<float>::quiet_NaN()},
                          {std::numeric_limits<float>::infinity(), 1.0f}})
        EXPECT_EQ(docScale(r.get(), sx, sy, true, true, true, nullptr, 0), nullptr);
    EXPECT_EQ(docSnapshot(r.get()), before);
}

TEST(DocumentGeometryTest, CanvasSizeMovesAFloatOnceAndWhitensTheBorder)
{
    std::unique_ptr<FBitmapRoot> r(docTestDocument());
    FBitmap* data = (*r)[0];
    FBitmap* full = (*data)[0];
    FBitmap* small = (*data)[1];
    FBitmap* floating = (*small)[0];
    // Read before the operation, because the canvas change replaces the contents of this same
    // node.
    const uint16_t inner = full->channel(0)->valueAt(Point(5, 5));
    const Point shift(20, 10);
    std::unique_ptr<FBitmap::UndoAry> u(docSize(r.get(), 200, 100, &shift, true, true, true, nullptr));
    // The layer moves by the shift: (10, 5) + (20, 10).
    EXPECT_EQ(small->offset, Point(30, 15));
    EXPECT_EQ(floating->offset, Point(3, 4));   // moves with its layer
    EXPECT_EQ(full->width, 200);
    EXPECT_EQ(full->channel(0)->valueAt(Point(25, 15)), inner);
    // With the contents shifted by (20, 10), pixel (2, 2) lies in the new border. Colours are
    // filled with the highest sample value there and the mask with 0, which leaves the border
    // transparent.
    EXPECT_EQ(full->channel(0)->valueAt(Point(2, 2)), 0xFFFF);
    EXPECT_EQ(full->mask->valueAt(Point(2, 2)), 0);
}

TEST(DocumentGeometryTest, FlipOfANodeThatIsNotEditable)
{
    std::unique_ptr<FBitmapRoot> r(docTestDocument());
    FBitmap* full = (*(*r)[0])[0];
    full->setEditable(false);
    const testing::PlaneArray before = testing::readPlane(full->channel(0));
    std::unique_ptr<FBitmap::UndoAry> u(docRev(r.get(), false, true, true, true, true, nullptr));
    // The document flip mirrors a node even when it is not editable, whereas flip called directly
    // leaves the colours of such a node alone. The flag must still read 0 afterwards.
    EXPECT_EQ(testing::readPlane(full->channel(0)), testing::mirrored(before, false, true));
    EXPECT_EQ(full->editable, 0);
}

TEST(DocumentGeometryTest, PathsGetTheParametersOfEachOperation)
{
    std::unique_ptr<FBitmapRoot> r(docTestDocument());
    // The raw pointers are kept to read the recorded calls and are not deleted here; the document
    // must outlive that reading.
    DocRecordingPath* a = new DocRecordingPath;
    DocRecordingPath* b = new DocRecordingPath;
    r->paths.add(a);
    r->paths.add(b);
    const Point shift(20, 10);
    // The operations are chained on one document, so every centre depends on the size left by the
    // step before: 130x70, then 260x210 after the scale, 300x200 after the canvas change and
    // 200x300 after the last turn.
    delete docRot90(r.get(), 4, true, true, true, nullptr);   // no pixels change, paths still turn
    delete docRev(r.get(), true, false, true, true, true, nullptr);
    delete docScale(r.get(), 2.0f, 3.0f, true, true, true, nullptr, 0);
    delete docSize(r.get(), 300, 200, &shift, true, true, true, nullptr);
    delete docRot90(r.get(), 1, true, true, true, nullptr);
    for (DocRecordingPath* p : {a, b}) {
        ASSERT_EQ(p->calls.size(), 5u);
        const auto& t = p->calls[0];
        // The angle is not reduced to one circle: four turns arrive as -360 degrees in radians.
        EXPECT_FLOAT_EQ(t.angle, 4 * -90.0f * 0.017453292f);
        EXPECT_EQ(t.ox, 0.0f);
        // The centre is half the document size, 130 / 2 and 70 / 2.
        EXPECT_EQ(t.cx, 65.0f);
        EXPECT_EQ(t.cy, 35.0f);
        const auto& f = p->calls[1];
        EXPECT_TRUE(f.fy);
        EXPECT_FALSE(f.fx);
        EXPECT_EQ(f.angle, 0.0f);
        const auto& s = p->calls[2];
        EXPECT_EQ(s.sx, 2.0f);
        EXPECT_EQ(s.sy, 3.0f);
        // Scaling works from the document's origin, not from its centre.
        EXPECT_EQ(s.cx, 0.0f);
        const auto& c = p->calls[3];
        EXPECT_EQ(c.ox, 20.0f);
        EXPECT_EQ(c.oy, 10.0f);
        EXPECT_EQ(c.cx, 130.0f);   // the document is 260 x 210 by then
        const auto& q = p->calls[4];
        EXPECT_EQ(q.cx, 150.0f);
        // The offset carries the old centre (150, 100) of the 300x200 document to the new centre
        // (100, 150) of the 200x300 one, that is (-50, 50).
        EXPECT_EQ(q.ox, 100.0f - 150.0f);
        EXPECT_EQ(q.oy, 150.0f - 100.0f);
    }
    EXPECT_EQ(r->width, 200);
}

TEST(DocumentGeometryTest, IdleCompressionAfterAnOperationAndItsUndo)
{
    for (const DocGeometryCase& c : docGeometryCases()) {
        std::unique_ptr<FBitmapRoot> r(docTestDocument());
        std::unique_ptr<FBitmap::UndoAry> u(c.op(r.get(), true));
        ASSERT_NE(u, nullptr);
        const std::vector<std::string> after = docSnapshot(r.get());
        // The argument is true on the first call alone. The loop goes on until idleCompress
        // reports false, with 200 calls as the limit, and the samples must read the same
        // afterwards.
        for (int i = 0; i < 200 && idleCompress(i == 0); ++i) {
        }
        EXPECT_EQ(docSnapshot(r.get()), after) << c.name;
        u->apply(true);
        u.reset();   // the old contents go; the table must not reach them
        // This loop has no expectation of its own; it drives the table once more after the undo
        // list has been freed.
        for (int i = 0; i < 200 && idleCompress(i == 0); ++i) {
        }
    }
}

TEST(DocumentGeometryTest, UndoWidthHeightSwapsBothWays)
{
    std::unique_ptr<FBitmap> g(newFBitmapGroup(30, 20));
    g->setOffset(Point(1, 2));
    // Has to be built before the size and offset change, since it stores the values it finds. Each
    // apply exchanges the stored values with the node's, so after the first one it holds 5x6 at
    // (7, 8).
    FBitmap::UndoWidthHeight u(g.get(), true);
    EXPECT_EQ(u.memorySize(), 28);
    g->setSize(5, 6);
    g->setOffset(Point(7, 8));
    u.apply(true);
    EXPECT_EQ(g->width, 30);
    EXPECT_EQ(g->offset, Point(1, 2));
    u.apply(true);
    EXPECT_EQ(g->width, 5);
    EXPECT_EQ(g->offset, Point(7, 8));
}

} // namespace
} // namespace QV

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/geometry/transform/PathTransform.h"

namespace QV {
namespace {

// Copies the positions, so a result keeps the state of its moment while the path set moves on.
// Comparing by index relies on the points being collected in the same order each time.
std::vector<TmpPoint<float>> docPathPoints(FStroke::Basis& b)
{
    Array<FStroke::Pt*> pts;
    b.collectAllPoints(pts, true);
    std::vector<TmpPoint<float>> out;
    for (int i = 0; i < pts.count(); ++i)
        out.push_back(pts[i]->basePos);
    return out;
}

TEST(DocumentGeometryPathsTest, PathSetsTurnWithTheDocumentAndComeBackExactly)
{
    std::unique_ptr<FBitmapRoot> r(docTestDocument());
    FStroke::Basis* a = new FStroke::Basis;
    FStroke::Basis* b = new FStroke::Basis;
    FStroke::test::addContour(*a, 4, true, 10, 20);
    FStroke::test::addContour(*b, 3, false, 50, 5);
    r->paths.add(a);
    r->paths.add(b);
    const std::vector<TmpPoint<float>> a0 = docPathPoints(*a), b0 = docPathPoints(*b);
    // An empty list would let the loop below pass without checking a point, and the later reads of
    // element 0 need one.
    ASSERT_FALSE(a0.empty());
    std::unique_ptr<FBitmap::UndoAry> u(docRot90(r.get(), 1, true, true, true, nullptr));
    const std::vector<TmpPoint<float>> a1 = docPathPoints(*a), b1 = docPathPoints(*b);
    // A quarter turn takes (x, y) to (H - y, x); a single-precision cos(-90
    // degrees) is not 0.
    for (size_t i = 0; i < a0.size(); ++i) {
        EXPECT_NEAR(a1[i].x, 70.0f - a0[i].y, 1e-3f);
        EXPECT_NEAR(a1[i].y, a0[i].x, 1e-3f);
    }
    u->apply(true);
    // Compared exactly: turning back in single precision could leave small differences, which
    // would fail here.
    EXPECT_EQ(docPathPoints(*a), a0);
    EXPECT_EQ(docPathPoints(*b), b0);
    u->apply(true);
    EXPECT_EQ(docPathPoints(*a), a1);
    EXPECT_EQ(docPathPoints(*b), b1);
    // Flip, scale and canvas size: one point each.
    std::unique_ptr<FBitmap::UndoAry> f(docRev(r.get(), false, true, true, true, true, nullptr));
    // The document is 70x130 after the turn, so a horizontal flip takes x to 70 - x.
    EXPECT_NEAR(docPathPoints(*a)[0].x, 70.0f - a1[0].x, 1e-3f);
    std::unique_ptr<FBitmap::UndoAry> s(docScale(r.get(), 2.0f, 0.5f, true, true, true, nullptr, 0));
    // The horizontal flip left y alone, so the expected value is half of the turned y.
    EXPECT_NEAR(docPathPoints(*a)[0].y, a1[0].y * 0.5f, 1e-3f);
    const Point shift(7, -3);
    const TmpPoint<float> beforeShift = docPathPoints(*b)[0];
    std::unique_ptr<FBitmap::UndoAry> c(docSize(r.get(), 100, 100, &shift, true, true, true, nullptr));
    EXPECT_EQ(docPathPoints(*b)[0], TmpPoint<float>(beforeShift.x + 7, beforeShift.y - 3));
    // The lists are applied newest first, because each one expects the state its own operation
    // left. The turn stays in force, so the points return to a1 and not to a0.
    c->apply(true);
    s->apply(true);
    f->apply(true);
    EXPECT_EQ(docPathPoints(*a), a1);
}

TEST(PathTransformTest, QuarterTurnAboutTheCentre)
{
    const TmpPoint<float> c(50, 40);
    const TmpPoint<float> p = transformPathPoint(TmpPoint<float>(60, 40), c, false, false, 1, 1,
                                                 90.0f * 0.017453292f, TmpPoint<float>(0, 0));
    // A positive angle takes the point 10 to the right of the centre to 10 above it, which is
    // counter-clockwise with y pointing down. Clockwise document turns therefore pass negative
    // angles.
    EXPECT_NEAR(p.x, 50.0f, 1e-4f);
    EXPECT_NEAR(p.y, 30.0f, 1e-4f);
    const TmpPoint<float> q =
        transformPathPoint(TmpPoint<float>(60, 45), c, true, true, 2, 3, 0.0f, TmpPoint<float>(1, 2));
    // Flip and scale act on the distance from the centre, and the offset is added last: (10, 5)
    // becomes (20, 15), then (-20, -15), and the result is (31, 27).
    EXPECT_EQ(q, TmpPoint<float>(50 - 20 + 1, 40 - 15 + 2));
}

} // namespace
} // namespace QV
