// The path record: bytes built by hand, round trips, refusals, and path sets
// inside native documents and tree copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/bitmap/tests/DocumentRoundTrip.h"

#include <cstdlib>

namespace QV::FStroke {
namespace {

using test::P;
using Bytes = std::vector<uint8_t>;

// Both values can close an element head. After kHeadEnd comes the byte length of an extension,
// possibly 0, while kEnd closes it with nothing more to read.
constexpr int32_t kEnd = 99999999;
constexpr int32_t kHeadEnd = 99999998;

// Collects the expected bytes independently of the engine's writer. Each call appends and returns
// the record itself, so a chain of calls reads in the order of the stored fields.
struct Rec {
    Bytes b;
    // Low byte first, whatever the host's byte order: 257 becomes 01 01 00 00. The cast to
    // unsigned makes the shifts well defined for negative values, and -1 becomes four FF bytes.
    Rec& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Copies the bit pattern rather than converting the value, so 1.5 is stored as 00 00 C0 3F and
    // a NaN can be written too.
    Rec& f32(float v)
    {
        int32_t u;
        std::memcpy(&u, &v, 4);
        return i32(u);
    }
    Rec& u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Rec& bytes(const Bytes& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // Element head without name or dependents.
    Rec& head(int32_t prev, int32_t next, std::vector<int32_t> users = {})
    {
        // The second value is the name length, the fifth the number of dependents and the sixth
        // the number of users. Without users the head takes eight values, 32 bytes.
        i32(0).i32(0).i32(prev).i32(next).i32(0).i32(static_cast<int32_t>(users.size()));
        for (int32_t u : users)
            i32(u);
        return i32(kHeadEnd).i32(0);
    }
    // The stored length covers the record alone, not the type and length in front of it. It lets a
    // reader step over a type it doesn't know.
    Rec& frame(int32_t type, const Rec& record) { return i32(type).i32(static_cast<int32_t>(record.b.size())).bytes(record.b); }
};

Rec point(float x, float y, std::vector<int32_t> users)
{
    // The 32-byte head, two coordinates and an empty reserved block give 44 bytes, plus 4 for each
    // user.
    Rec r;
    r.head(-1, -1, std::move(users)).f32(x).f32(y).i32(0);
    return r;
}

Rec unit(int32_t prev, int32_t next, int32_t p0, int32_t p1, int32_t p2, int32_t p3)
{
    // After the head come two further element references and one plain value, then the four point
    // slots, two join bytes and an empty reserved block: 32 + 28 + 2 + 4 = 66 bytes.
    Rec r;
    r.head(prev, next).i32(-1).i32(-1).i32(0).i32(p0).i32(p1).i32(p2).i32(p3).u8(1).u8(1).i32(0);
    return r;
}

Bytes bytesOf(Basis& b) { return test::record(b); }

Basis* read(const Bytes& bytes)
{
    // MemArc is given a writable pointer, so it works on a copy that lives until the read is done.
    Bytes copy = bytes;
    MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    return readBasis(in);
}

using Owned = std::unique_ptr<Basis, void (*)(Basis*)>;
// A path set is given up through release(), not delete. The deleter is a function pointer and has
// to be handed over with each object, which this helper does.
Owned own(Basis* b) { return Owned(b, [](Basis* p) { p->release(); }); }

// Gives 0 for an accepted record and the error code for a refused one. An accepted path set is
// released at once, and an exception of another type passes through and fails the test.
int32_t refusal(const Bytes& bytes)
{
    try {
        own(read(bytes));
    } catch (const Err& e) {
        return e.code();
    }
    return 0;
}

TEST(PathArchiveTest, EmptyPathSet)
{
    Basis b;
    Rec want;
    // After the head come three values, the frame count, the active count, a reserved length and
    // the end value: seven values, 28 bytes.
    want.head(-1, -1).i32(0).i32(0).i32(kEnd).i32(0).i32(0).i32(0).i32(kEnd);
    EXPECT_EQ(bytesOf(b), want.b);
    EXPECT_EQ(want.b.size(), 32u + 28u);
    Owned back = own(read(want.b));
    EXPECT_EQ(back->elementCount(), 0);
    // A path set fresh from a record has its guides due, so the first rebuild will fill them.
    EXPECT_EQ(back->guidesDirty, 1);
}

TEST(PathArchiveTest, OnePointAndItsFixedSizes)
{
    Basis b;
    b.attach(new Pt(P(1.5f, -2), &b));
    const Rec p = point(1.5f, -2, {});
    EXPECT_EQ(p.b.size(), 44u);
    Rec want;
    want.head(-1, -1).i32(0).i32(0).i32(kEnd).i32(1).frame(2, p).i32(0).i32(0).i32(kEnd);
    EXPECT_EQ(bytesOf(b), want.b);
    EXPECT_EQ(unit(-1, -1, 0, 0, 0, 0).b.size(), 66u);
}

TEST(PathArchiveTest, UnitsSharingAnchors)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    delete b.activate(c.units[1], false, true);
    delete b.activate(c.anchors[0], false, true);
    // Newest first: u1, h2', h1', u0, h2, h1, a2, a1, a0.
    Rec want;
    // Nine frames: three anchors, four handles and two units. A reference is the index of a frame
    // in this order, newest first, so one element's number depends on how many were added after
    // it.
    want.head(-1, -1).i32(0).i32(0).i32(kEnd).i32(9);
    // The second unit has the first, frame 3, as its previous one. Its slots name the shared
    // anchor at 7, its handles at 2 and 1 and the last anchor at 6.
    want.frame(257, unit(3, -1, 7, 2, 1, 6));
    want.frame(2, point(17, -4, {0}));
    want.frame(2, point(13, -4, {0}));
    want.frame(257, unit(-1, 0, 8, 5, 4, 7));
    want.frame(2, point(7, -4, {3}));
    want.frame(2, point(3, -4, {3}));
    want.frame(2, point(20, 0, {0}));
    // The shared anchor is used by both units, so it lists frames 3 and 0.
    want.frame(2, point(10, 0, {3, 0}));
    want.frame(2, point(0, 0, {3}));
    // Two active entries in order of activation: frame 0, the second unit, then frame 8, the first
    // anchor.
    want.i32(2).i32(0).i32(8).i32(0).i32(kEnd);
    EXPECT_EQ(bytesOf(b), want.b);

    // Read back the list runs the other way; writing again numbers anew.
    Owned back = own(read(want.b));
    ASSERT_EQ(back->elementCount(), 9);
    // The first anchor was the last frame and is now first in the list. Its one stored position
    // sets both the base and the current one.
    auto* first = dynamic_cast<Pt*>(back->firstElement());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->basePos, P(0, 0));
    EXPECT_EQ(first->curPos, P(0, 0));
    ASSERT_EQ(back->active.count(), 2);
    EXPECT_EQ(back->active[1], first);
    // Each read reverses the list, so it takes two to get back to the original order and thus to
    // the same bytes.
    EXPECT_EQ(bytesOf(*own(read(bytesOf(*back)))), want.b);
}

TEST(PathArchiveTest, NamesAreBytes)
{
    Basis b;
    b.setName("\x83\x70\x83\x58\x31");   // CP932 bytes, kept as they are
    Rec want;
    // The stored length of 6 counts the five name bytes and the closing NUL.
    want.i32(0).i32(6).bytes({0x83, 0x70, 0x83, 0x58, 0x31, 0}).i32(-1).i32(-1).i32(0).i32(0).i32(kHeadEnd).i32(0);
    want.i32(0).i32(0).i32(kEnd).i32(0).i32(0).i32(0).i32(kEnd);
    EXPECT_EQ(bytesOf(b), want.b);
    Owned back = own(read(want.b));
    EXPECT_STREQ(back->name.text(), "\x83\x70\x83\x58\x31");

    // Up to the first NUL; whole without one.
    Rec cut;
    // This head closes with kEnd, so no extension length follows and the path set's own fields
    // begin directly.
    cut.i32(0).i32(4).bytes({'a', 0, 'b', 'c'}).i32(-1).i32(-1).i32(0).i32(0).i32(kEnd);
    cut.i32(0).i32(0).i32(kEnd).i32(0).i32(0).i32(0).i32(kEnd);
    EXPECT_STREQ(own(read(cut.b))->name.text(), "a");
    Rec whole;
    // Two bytes without a NUL must still come back as a terminated string.
    whole.i32(0).i32(2).bytes({'x', 'y'}).i32(-1).i32(-1).i32(0).i32(0).i32(kEnd);
    whole.i32(0).i32(0).i32(kEnd).i32(0).i32(0).i32(0).i32(kEnd);
    EXPECT_STREQ(own(read(whole.b))->name.text(), "xy");
}

TEST(PathArchiveTest, HeadExtensionAndUnknownFrames)
{
    // The count of skipped frames outlasts a single read, so what earlier tests left is taken off
    // first.
    takeSkippedPathFrames();
    Rec ext;
    // The head carries a user reference of -1 and a three-byte extension, and two reserved bytes
    // follow the coordinates. The reader has to pass over these to find the position (4, 5) and
    // the frame's end.
    ext.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(1).i32(-1).i32(kHeadEnd).i32(3).bytes({1, 2, 3});
    ext.f32(4).f32(5).i32(2).bytes({9, 9});
    Rec unknown;
    unknown.i32(7);
    Rec want;
    // The unknown frame still takes up index 0, so the point after it is number 1.
    want.head(-1, -1).i32(0).i32(0).i32(kEnd).i32(2).frame(1024, unknown).frame(2, ext);
    // The active list names frames 0 and 1. A reserved block of two bytes follows, then kHeadEnd
    // with a one-byte extension: the path set as a whole may be extended just like a head.
    want.i32(2).i32(0).i32(1).i32(2).bytes({5, 5}).i32(kHeadEnd).i32(1).u8(7);
    Owned back = own(read(want.b));
    ASSERT_EQ(back->elementCount(), 1);
    EXPECT_EQ(static_cast<Pt*>(back->firstElement())->basePos, P(4, 5));
    ASSERT_EQ(back->active.count(), 1);   // the skipped frame's entry is ignored
    EXPECT_EQ(takeSkippedPathFrames(), 1);
    // Taking the count also resets it.
    EXPECT_EQ(takeSkippedPathFrames(), 0);
}

// A two-unit contour written by hand, with one field changed at a time.
struct Tweak {
    // The defaults describe a valid record, so a refusal can be put down to the one field that was
    // changed. References count frames as in UnitsSharingAnchors: 0 and 3 are units, the rest
    // points.
    int32_t unitPrev = 3;
    int32_t unitSlot = 7;
    int32_t pointReserved = 0;
    int32_t nameLength = 0;
    float x = 0;
    // Changes the length declared for the first unit, not its bytes, so the two disagree.
    int32_t frameDelta = 0;
    int32_t count = 9;
    int32_t activeRef = 8;
    int32_t end = kEnd;
    int32_t usersCount = 1;
    int32_t headEnd = kHeadEnd;
    // Type of the last frame, the first anchor. Any type the reader doesn't know turns it into a
    // skipped frame.
    int32_t frameType = 2;
    int32_t linkA = -1;
};

Bytes build(const Tweak& t)
{
    Rec r;
    r.i32(0).i32(t.nameLength).i32(-1).i32(-1).i32(0).i32(0).i32(kHeadEnd).i32(0);
    r.i32(0).i32(0).i32(kEnd).i32(t.count);
    Rec u1;
    // unitSlot stands in the start slot, where 7 is the anchor shared with the other unit.
    u1.head(t.unitPrev, -1).i32(t.linkA).i32(-1).i32(0).i32(t.unitSlot).i32(2).i32(1).i32(6).u8(1).u8(1).i32(0);
    r.i32(257).i32(static_cast<int32_t>(u1.b.size()) + t.frameDelta).bytes(u1.b);
    r.frame(2, point(17, -4, {0})).frame(2, point(13, -4, {0}));
    r.frame(257, unit(-1, 0, 8, 5, 4, 7));
    r.frame(2, point(7, -4, {3})).frame(2, point(3, -4, {3})).frame(2, point(20, 0, {0}));
    r.frame(2, point(10, 0, {3, 0}));
    Rec last;
    // Written out field by field because point() leaves no way to alter the user count or the end
    // value of the head.
    last.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(t.usersCount);
    // At most four references are written, so a large usersCount declares more than the record
    // holds.
    for (int i = 0; i < t.usersCount && i < 4; ++i)
        last.i32(3);
    last.i32(t.headEnd).i32(0).f32(t.x).f32(0).i32(t.pointReserved);
    r.i32(t.frameType).i32(static_cast<int32_t>(last.b.size())).bytes(last.b);
    r.i32(1).i32(t.activeRef).i32(0).i32(t.end);
    return r.b;
}

TEST(PathArchiveTest, RefusesMalformedRecords)
{
    // The unchanged record has to be accepted, or the refusals below would prove nothing about the
    // changed fields.
    ASSERT_EQ(refusal(build(Tweak())), 0);
    struct Case {
        const char* what;
        Tweak t;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        Tweak t;
        change(t);
        cases.push_back({what, t});
    };
    add("reference past the table", [](Tweak& t) { t.unitSlot = 9; });
    add("reference below -1", [](Tweak& t) { t.unitSlot = -2; });
    add("empty point slot", [](Tweak& t) { t.unitSlot = -1; });
    // Frame 3 exists but is a unit, so a range check alone would not catch it. The next case does
    // the reverse with point 8.
    add("slot holding a unit", [](Tweak& t) { t.unitSlot = 3; });
    add("link to a point", [](Tweak& t) { t.unitPrev = 8; });
    // The first unit still names this one as its next, and links must agree in both directions.
    add("one-way link", [](Tweak& t) { t.unitPrev = -1; });
    add("negative reserved length", [](Tweak& t) { t.pointReserved = -1; });
    // The reserved length is the last value in the frame, so four more bytes would reach beyond
    // it.
    add("reserved block past the frame", [](Tweak& t) { t.pointReserved = 4; });
    add("name too long", [](Tweak& t) { t.nameLength = 65537; });
    add("negative name", [](Tweak& t) { t.nameLength = -1; });
    add("coordinate not finite", [](Tweak& t) { t.x = std::numeric_limits<float>::quiet_NaN(); });
    add("infinite coordinate", [](Tweak& t) { t.x = std::numeric_limits<float>::infinity(); });
    add("frame longer than its record", [](Tweak& t) { t.frameDelta = 4; });
    add("frame shorter than its record", [](Tweak& t) { t.frameDelta = -1; });
    add("negative frame count", [](Tweak& t) { t.count = -1; });
    add("frame count too large", [](Tweak& t) { t.count = 16777217; });
    // One less than the case before. Here the refusal comes from the data, as just nine frames
    // follow.
    add("frame count past the data", [](Tweak& t) { t.count = 16777216; });
    add("active reference past the table", [](Tweak& t) { t.activeRef = 9; });
    add("wrong end value", [](Tweak& t) { t.end = 5; });
    add("wrong head end", [](Tweak& t) { t.headEnd = 1; });
    add("reference list too long", [](Tweak& t) { t.usersCount = 37; });
    add("linked element past the table", [](Tweak& t) { t.linkA = 12; });
    for (const Case& c : cases)
        EXPECT_EQ(refusal(build(c.t)), ErrStream) << c.what;

    // Every truncation is refused.
    const Bytes whole = build(Tweak());
    // Runs from the empty record to one byte short of the whole. The assertion stops at the first
    // length that is accepted.
    for (size_t n = 0; n < whole.size(); ++n)
        ASSERT_EQ(refusal(Bytes(whole.begin(), whole.begin() + static_cast<long>(n))), ErrStream) << n;
}

TEST(PathArchiveTest, UnknownFrameReferencesReadAsNull)
{
    takeSkippedPathFrames();
    Tweak slot;
    slot.frameType = 1024;   // the last point is skipped: a unit's slot would empty
    // The first unit starts at the skipped point, and a unit may not have an empty slot, so the
    // whole record is refused.
    EXPECT_EQ(refusal(build(slot)), ErrStream);
    // A reference that may be null reads as null.
    Rec r;
    r.head(-1, -1).i32(0).i32(0).i32(kEnd).i32(2).frame(77, Rec().i32(1));
    Rec p;
    // Two dependents, frames 0 and 1, and no users. Frame 0 is the unknown one and frame 1 is this
    // point itself, so one entry is left and it points back to its owner.
    p.i32(0).i32(0).i32(-1).i32(-1).i32(2).i32(0).i32(1).i32(0).i32(kHeadEnd).i32(0).f32(1).f32(1).i32(0);
    r.frame(2, p).i32(0).i32(0).i32(kEnd);
    Owned b = own(read(r.b));
    ASSERT_EQ(b->elementCount(), 1);
    Base* e = b->firstElement();
    ASSERT_NE(e->dependents, nullptr);
    EXPECT_EQ(e->dependents->count(), 1);   // the entry for the skipped frame is dropped
    EXPECT_EQ((*e->dependents)[0], e);
    EXPECT_EQ(e->userCount(), 0);           // users come from the units
    // Counts the frame skipped by the accepted read. The refused record also held an unknown
    // frame, which is not expected here.
    EXPECT_EQ(takeSkippedPathFrames(), 1);
}

// Structure through the reversal: element k of one list is element n-1-k
// of the other.
std::string canonical(Basis& b, bool reversed)
{
    std::vector<Base*> all = test::elementsOf(b);
    if (reversed)
        std::reverse(all.begin(), all.end());
    // Turns a pointer into its place in the list, so two path sets at different addresses can be
    // compared. "-" stands for null and "?" for an element that isn't in the list.
    auto idx = [&](const void* e) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == e)
                return std::to_string(i);
        return std::string(e ? "?" : "-");
    };
    std::ostringstream out;
    out << (b.name.text() ? b.name.text() : "~") << "\n";
    for (Base* e : all) {
        out << e->typeCode() << " " << (e->name.text() ? e->name.text() : "~") << " l" << idx(e->linkPrev) << ","
            << idx(e->linkNext);
        std::vector<std::string> users;
        for (int i = 0; i < e->userCount(); ++i)
            users.push_back(idx(e->user(i)));
        // The order of a point's users is not part of the comparison. Sorting them as text is
        // enough, since both sides are sorted the same way.
        std::sort(users.begin(), users.end());
        out << " u";
        for (auto& u : users)
            out << u << ",";
        if (e->dependents)
            for (int i = 0; i < e->dependents->count(); ++i)
                out << " d" << idx((*e->dependents)[i]);
        // Positions are compared by their bits, so rounding would show. The current position is
        // left out.
        if (e->isPt())
            out << " " << test::bits(static_cast<Pt*>(e)->basePos.x) << "," << test::bits(static_cast<Pt*>(e)->basePos.y);
        if (auto* u = dynamic_cast<UnitBez*>(e)) {
            for (Pt* p : u->pts)
                out << " p" << idx(p);
            out << " j" << int(u->joinStart) << int(u->joinEnd) << " x" << idx(u->unitLinkA) << idx(u->unitLinkB);
        }
        out << "\n";
    }
    // The active list keeps its own order through a round trip, so just its references are
    // renumbered and the list isn't reversed.
    for (int i = 0; i < b.active.count(); ++i)
        out << " a" << idx(b.active[i]);
    return out.str();
}

TEST(PathArchiveTest, RandomPathSetsRoundTrip)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Basis b;
        test::addRandomContours(b, rng);
        std::vector<Base*> all = test::elementsOf(b);
        auto any = [&]() { return all[static_cast<size_t>(test::pickIn(rng, 0, static_cast<int>(all.size()) - 1))]; };
        for (int i = test::pickIn(rng, 0, 5); i > 0; --i)
            delete b.activate(any(), false, true);
        if (test::pickIn(rng, 0, 1))
            b.setName("\x83\x70\x83\x58");
        any()->setName("el\x82\xa0");
        // When the pick is a point the cast gives null and no link is set. The target can be an
        // element of either kind, even the unit itself.
        if (auto* u = dynamic_cast<UnitBez*>(any()))
            u->unitLinkA = any();
        Owned back = own(read(bytesOf(b)));
        // One read reverses the list once, so one of the two sides is read backwards.
        EXPECT_EQ(canonical(*back, true), canonical(b, false));
        if (HasFailure())
            break;
    }
}

TEST(PathArchiveTest, ReferencesOutsideThePathSetAreWrittenAsNone)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    // The undo record is kept until the end of the test because the removed unit is used again
    // below.
    std::unique_ptr<UndoAry> gone(b.removeElement(c.units[0], true, true));
    delete b.activate(c.units[0], false, true);   // active though out of the set
    ASSERT_EQ(b.active.count(), 1);
    // Its entry is written as none; its neighbour kept no link to it.
    Owned back = own(read(bytesOf(b)));
    EXPECT_EQ(back->active.count(), 0);
    // Of nine elements, the unit, its two handles and the anchor no other unit uses are gone. The
    // shared anchor stays with the second unit, its handles and the last anchor.
    EXPECT_EQ(back->elementCount(), 5);
}

class DocumentPathsTest : public ::testing::Test {
protected:
    void SetUp() override { installDocumentPaths(); }
};

// Each path set has one active anchor, so the active list has something to carry through documents
// and copies.
Basis* pathWith(int units, float y)
{
    auto* b = new Basis;
    test::Built c = test::addContour(*b, units, false, 0, y);
    delete b->activate(c.anchors[0], false, true);
    return b;
}

TEST_F(DocumentPathsTest, DocumentsKeepTheirPathsAndTheCurrentOne)
{
    std::unique_ptr<FBitmapRoot> root(newDocumentRootTree(40, 30));
    ASSERT_NE(root, nullptr);
    root->paths.add(pathWith(1, 0));
    root->paths.add(pathWith(3, 10));
    // The second path is made current, so a result that just fell back on the first would be
    // noticed.
    root->activePath = root->paths[1];
    for (int32_t format : {1, 0}) {
        SCOPED_TRACE(format);
        std::unique_ptr<FBitmap> tree = testkit::documentRoundTrip(root.get(), format);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->type(), FBitmap::TypeRoot);
        auto* r = static_cast<FBitmapRoot*>(tree.get());
        if (format == 0) {
            EXPECT_EQ(r->paths.count(), 0);   // the old format keeps no paths
            continue;
        }
        ASSERT_EQ(r->paths.count(), 2);
        // The current path must be the tree's own object at the same index, not a pointer into the
        // source.
        EXPECT_EQ(r->activePath, r->paths[1]);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(canonical(*static_cast<Basis*>(r->paths[i]), true),
                      canonical(*static_cast<Basis*>(root->paths[i]), false));
    }
}

TEST_F(DocumentPathsTest, CopiesAreIndependent)
{
    std::unique_ptr<FBitmapRoot> root(newDocumentRootTree(40, 30));
    root->paths.add(pathWith(2, 0));
    root->paths.add(pathWith(1, 5));
    root->activePath = root->paths[1];
    std::unique_ptr<FBitmap> copy(copyTree(root.get(), 40, 30, -1));
    ASSERT_NE(copy, nullptr);
    auto* r = static_cast<FBitmapRoot*>(copy.get());
    ASSERT_EQ(r->paths.count(), 2);
    EXPECT_EQ(r->activePath, r->paths[1]);
    auto* original = static_cast<Basis*>(root->paths[0]);
    auto* copied = static_cast<Basis*>(r->paths[0]);
    EXPECT_NE(original, copied);
    // Both descriptions of the copy use the same direction, so whether copying reverses the list
    // doesn't matter here.
    const std::string before = canonical(*copied, false);
    original->moveActive(P(5, 5));
    delete original->deactivateAll(false);
    EXPECT_EQ(canonical(*copied, false), before);
    root.reset();   // the copy outlives the original
    // Read after the original tree is gone: three anchors, four handles and two units.
    EXPECT_EQ(copied->elementCount(), 9);
}

} // namespace
} // namespace QV::FStroke

namespace QV::FStroke {
namespace {

// Counts down over both hooks together. With 3, the third request fails; the counter then goes
// below zero and later requests succeed, so each run has a single failure.
int failAt = 0;
void* countingAlloc(size_t n) { return --failAt == 0 ? nullptr : std::malloc(n); }
// A refusal leaves the old block untouched, as a failed realloc does, so the caller still owns it.
void* countingRealloc(void* p, size_t n) { return --failAt == 0 ? nullptr : std::realloc(p, n); }
void* refuseAll(size_t) { return nullptr; }

// Every allocation of a read may fail: the failure passes on as the engine's
// out-of-memory error and nothing built is left behind.
TEST(PathArchiveTest, AllocationFailuresLeaveNothing)
{
    resetAllocatorForTest();
    // Setting an allocator hands back the one it replaces, which is kept to be restored.
    const RawAllocator plain = setRawAllocator({refuseAll, nullptr});
    EXPECT_THROW(memAlloc(1), OutOfMemory);   // the reserve is given up
    setRawAllocator(plain);

    // A closed contour with a name and an active entry, so that reading and copying have these
    // parts to build as well. The bytes are made before the failing allocator goes in.
    Basis b;
    test::Built c = test::addContour(b, 3, true, 0, 0);
    b.setName("n");
    delete b.activate(c.anchors[1], false, true);
    const Bytes bytes = bytesOf(b);
    int failures = 0;
    // Round k refuses the k-th request of the read and, if the read gets through, the k-th of the
    // copy. The loop ends with the first k that neither of them reaches.
    for (int k = 1;; ++k) {
        failAt = k;
        const RawAllocator old = setRawAllocator({countingAlloc, countingRealloc});
        Basis* r = nullptr;
        RootPath* copy = nullptr;
        bool failed = false;
        try {
            r = read(bytes);
        } catch (const Err& e) {
            EXPECT_EQ(e.code(), ErrNoMemory);
            failed = true;
        }
        if (!failed) {
            // The read has used up the counter, so it is set again for the copy. Copying reports
            // failure by a null result, not by an exception.
            failAt = k;
            copy = copyBasis(&b);
            failed = !copy;
        }
        // The former allocator is back before the results are released, so the cleanup doesn't
        // touch the counter.
        setRawAllocator(old);
        if (r)
            r->release();
        if (copy)
            copy->release();
        if (!failed)
            break;
        ++failures;
    }
    // Had the hooks not been called, the first round would have ended the loop with no failure at
    // all. This makes sure refusals really took place.
    EXPECT_GT(failures, 10);
    resetAllocatorForTest();
}

} // namespace
} // namespace QV::FStroke
