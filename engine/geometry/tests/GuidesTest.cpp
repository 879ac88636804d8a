// The guide lists and guides against a plain reference that follows the
// rules word for word with linear searches, and the documented cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Guide.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/tests/PathFixtures.h"

namespace QV::FStroke {
namespace {

using test::P;

// Compares raw addresses, so the pointer passed should have the list's own element type. That is
// why isActive in reference() first converts to Base before it searches the active list.
template <class T>
bool in(const std::vector<T*>& v, const void* e)
{
    return std::find(v.begin(), v.end(), e) != v.end();
}

// Joined by appending (some compilers warn falsely on literal + string).
std::string cat(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const std::string& p : parts)
        s += p;
    return s;
}

// Plain counterparts of the seven guide lists kept by Basis. Order matters, since the tests
// compare them element by element, and activeUnitAnchors may hold the same point more than once.
struct Lists {
    std::vector<UnitBez*> activeUnits, coveredUnits, chainUnits;
    std::vector<Pt*> activePts, activeUnitAnchors, chainAnchors, shownHandles;
};

Lists reference(Basis& b)
{
    Lists l;
    std::vector<Base*> active(b.active.data(), b.active.data() + b.active.count());
    auto isActive = [&](const Base* e) { return e && in(active, e); };
    // Units and points are picked out in separate passes, so both lists keep the order of the
    // active list within their kind.
    for (Base* e : active)
        if (e->isUnit())
            l.activeUnits.push_back(static_cast<UnitBez*>(e));
    for (Base* e : active)
        if (e->isPt())
            l.activePts.push_back(static_cast<Pt*>(e));
    // A unit is covered when its non-handle points are active, whatever its handles do. With both
    // ends active it is reached once through each, so the second visit must not add it again. A
    // unit that is itself active can be listed here too.
    for (Pt* a : l.activePts)
        for (int k = 0; k < a->userCount(); ++k) {
            UnitBez* u = a->user(k);
            bool all = true;
            for (Pt* p : u->pts)
                if (p && !p->isHandle() && !in(l.activePts, p))
                    all = false;
            if (all && !in(l.coveredUnits, u))
                l.coveredUnits.push_back(u);
        }
    // Duplicates stay in: two linked active units sharing an anchor list it twice, and the guides
    // then carry two markers for it.
    for (UnitBez* u : l.activeUnits)
        for (Pt* p : u->pts)
            if (p && !p->isHandle())
                l.activeUnitAnchors.push_back(p);
    // An active point starts a walk from each unit that uses it, an active unit from itself. Going
    // back to the chain's head first makes the order run from head to tail, wherever the active
    // element sits.
    for (Base* e : active) {
        std::vector<UnitBez*> starts;
        if (e->isPt())
            for (int k = 0; k < e->userCount(); ++k)
                starts.push_back(e->user(k));
        else if (e->isUnit())
            starts.push_back(static_cast<UnitBez*>(e));
        for (UnitBez* s : starts) {
            UnitBez* head = chainHead(s);
            UnitBez* u = head;
            // An open contour ends at a null link and a closed one on returning to the head. The
            // bound of 1000 stops a walk whose links loop without passing the head again.
            for (int guard = 0; u && guard < 1000; ++guard) {
                if (!in(l.activeUnits, u) && !in(l.coveredUnits, u) && !in(l.chainUnits, u))
                    l.chainUnits.push_back(u);
                u = u->linkNext;
                if (u == head)
                    break;
            }
        }
    }
    // The three lists are read in this order, which fixes the order of the anchors. Anchors
    // already marked as active points or as ends of active units are left out, so they don't get a
    // second, unfilled marker.
    for (const auto* list : {&l.activeUnits, &l.coveredUnits, &l.chainUnits})
        for (UnitBez* u : *list)
            for (Pt* p : u->pts)
                if (p && !p->isHandle() && !in(l.activePts, p) && !in(l.activeUnitAnchors, p) &&
                    !in(l.chainAnchors, p))
                    l.chainAnchors.push_back(p);
    auto show = [&](Pt* h) {
        if (h && !in(l.shownHandles, h))
            l.shownHandles.push_back(h);
    };
    // An active anchor shows the handle beside it on its unit and the far
    // handle of the linked unit (`q`), unless that unit or its own point
    // `qPoint` is active.
    auto showAround = [&](UnitBez* r, int nearHandle, UnitBez* q, int qPoint, int farHandle) {
        // Both handles are withheld together, not just the far one. At the end of a contour there
        // is no linked unit, and the near handle shows alone.
        if (q && (isActive(q) || isActive(q->pts[qPoint])))
            return;
        show(r->pts[nearHandle]);
        if (q)
            show(q->pts[farHandle]);
    };
    // Slots 0 and 3 are a unit's ends. For an anchor in slot 0 the neighbour is the previous unit,
    // with its far start in slot 0 and its near handle in slot 2; slot 3 mirrors this. An active
    // handle matches neither branch.
    for (Pt* a : l.activePts)
        for (int k = 0; k < a->userCount(); ++k) {
            UnitBez* r = a->user(k);
            if (r->pts[0] == a)
                showAround(r, 1, r->linkPrev, 0, 2);
            else if (r->pts[3] == a)
                showAround(r, 2, r->linkNext, 3, 1);
        }
    // Each side of an active unit is judged separately, so one handle can be hidden while the
    // other shows.
    for (UnitBez* r : l.activeUnits) {
        UnitBez* q = r->linkPrev;
        if (!(q && (isActive(q) || isActive(q->pts[0]))))
            show(r->pts[1]);
        q = r->linkNext;
        if (!(q && (isActive(q) || isActive(q->pts[3]))))
            show(r->pts[2]);
    }
    return l;
}

// Kind, elements and filled byte of each guide, in order.
std::string guideSequence(const Lists& l, test::Ids& ids)
{
    std::string s;
    auto pt = [&](Pt* p, int filled) { s += cat({"P", ids.of(p), "/", std::to_string(filled), " "}); };
    for (Pt* p : l.activePts)
        pt(p, 1);
    for (Pt* p : l.activeUnitAnchors)
        pt(p, 1);
    // A handle serving several anchors yields a line and a marker for each of them, so its marker
    // can repeat.
    for (Pt* h : l.shownHandles) {
        Array<Pt*> anchors;
        h->anchorsOf(anchors);
        for (int k = 0; k < anchors.count(); ++k) {
            s += cat({"L", ids.of(anchors[k]), ids.of(h), " "});
            pt(h, 1);
        }
    }
    for (Pt* p : l.chainAnchors)
        pt(p, 0);
    for (UnitBez* u : l.activeUnits)
        s += cat({"B", ids.of(u), " "});
    for (UnitBez* u : l.coveredUnits)
        s += cat({"B", ids.of(u), " "});
    return s;
}

// Writes the real guides in the same notation. A guide of another kind adds nothing to the text.
std::string guideSequence(const Array<Guide*>& guides, test::Ids& ids)
{
    std::string s;
    for (int i = 0; i < guides.count(); ++i) {
        const Guide* g = guides[i];
        if (auto* p = dynamic_cast<const GuidePt*>(g))
            s += cat({"P", ids.of(p->element), "/", std::to_string(p->filled), " "});
        else if (auto* l = dynamic_cast<const GuideLine*>(g))
            s += cat({"L", ids.of(l->anchor), ids.of(l->handle), " "});
        else if (auto* b = dynamic_cast<const GuideBez*>(g))
            s += cat({"B", ids.of(b->unit), " "});
    }
    return s;
}

template <class T>
std::vector<T*> vec(const Array<T*>& a)
{
    return std::vector<T*>(a.data(), a.data() + a.count());
}

TEST(GuidesTest, AgreeWithThePlainReference)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Basis b;
        test::addRandomContours(b, rng);
        std::vector<Base*> all = test::elementsOf(b);
        // Repeated picks may hit the same element, so activating an active element and
        // deactivating an inactive one also occur. The returned undo records belong to the caller
        // and are dropped here.
        for (int i = test::pickIn(rng, 1, 8); i > 0; --i) {
            Base* e = all[static_cast<size_t>(test::pickIn(rng, 0, static_cast<int>(all.size()) - 1))];
            if (test::pickIn(rng, 0, 5) == 0)
                delete b.deactivate(e, false);
            else
                delete b.activate(e, false, test::pickIn(rng, 0, 3) != 0);
        }
        // Taken before the refresh, so the reference draws on the active list and the links, not
        // on lists the refresh has filled.
        const Lists want = reference(b);
        ASSERT_TRUE(b.refreshGuideLists());
        EXPECT_FALSE(b.refreshGuideLists());
        EXPECT_EQ(vec(b.activeUnits), want.activeUnits);
        EXPECT_EQ(vec(b.coveredUnits), want.coveredUnits);
        EXPECT_EQ(vec(b.activePts), want.activePts);
        EXPECT_EQ(vec(b.activeUnitAnchors), want.activeUnitAnchors);
        EXPECT_EQ(vec(b.chainUnits), want.chainUnits);
        EXPECT_EQ(vec(b.chainAnchors), want.chainAnchors);
        EXPECT_EQ(vec(b.shownHandles), want.shownHandles);
        // The lists were fresh; the guides were still due.
        b.rebuildGuides(b.guides);
        // One numbering serves both texts. Numbers are given by address at first sight, so equal
        // texts mean the same elements in the same order.
        test::Ids ids;
        EXPECT_EQ(guideSequence(b.guides, ids), guideSequence(want, ids));
        EXPECT_EQ(b.guidesDirty, 0);
        if (HasFailure())
            break;
    }
}

TEST(GuidesTest, AnchorInTheMiddleOfAnOpenContour)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    delete b.activate(c.anchors[1], false, true);
    b.rebuildGuides(b.guides);
    EXPECT_EQ(vec(b.activePts), std::vector<Pt*>{c.anchors[1]});
    EXPECT_EQ(b.chainUnits.count(), 2);
    EXPECT_EQ(vec(b.chainAnchors), (std::vector<Pt*>{c.anchors[0], c.anchors[2]}));
    EXPECT_EQ(vec(b.shownHandles), (std::vector<Pt*>{c.handles[1], c.handles[2]}));
    test::Ids ids;
    // The initializer list is evaluated left to right, so the numbers follow first appearance:
    // "P#0/1 L#0#1 P#1/1 L#0#2 P#2/1 P#3/0 P#4/0 ". No curve guide follows, as the units are
    // neither active nor covered.
    const std::string want =
        cat({"P", ids.of(c.anchors[1]), "/1 L", ids.of(c.anchors[1]), ids.of(c.handles[1]), " P",
             ids.of(c.handles[1]), "/1 L", ids.of(c.anchors[1]), ids.of(c.handles[2]), " P", ids.of(c.handles[2]),
             "/1 P", ids.of(c.anchors[0]), "/0 P", ids.of(c.anchors[2]), "/0 "});
    EXPECT_EQ(guideSequence(b.guides, ids), want);
}

TEST(GuidesTest, BothAnchorsCoverTheUnit)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    delete b.activate(c.anchors[0], false, true);
    delete b.activate(c.anchors[1], false, true);
    b.rebuildGuides(b.guides);
    // With both ends active the unit counts as covered and therefore drops out of chainUnits. It
    // has no neighbours, so each anchor shows just the handle beside it.
    EXPECT_EQ(vec(b.coveredUnits), std::vector<UnitBez*>{c.units[0]});
    EXPECT_EQ(b.chainUnits.count(), 0);
    EXPECT_EQ(vec(b.shownHandles), (std::vector<Pt*>{c.handles[0], c.handles[1]}));
    ASSERT_GT(b.guides.count(), 0);
    // Curves come after the points and lines, so the covered unit has to be the last guide.
    EXPECT_NE(dynamic_cast<GuideBez*>(b.guides[b.guides.count() - 1]), nullptr);
}

TEST(GuidesTest, HandleHiddenWhenThePreviousUnitsStartIsActive)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    delete b.activate(c.units[1], false, true);
    delete b.activate(c.anchors[0], false, true);
    b.refreshGuideLists();
    // handles[2] is the first handle of the active units[1]. The unit before it starts at
    // anchors[0], which is active, and that hides the handle.
    EXPECT_FALSE(std::count(b.shownHandles.data(), b.shownHandles.data() + b.shownHandles.count(), c.handles[2]));
}

TEST(GuidesTest, CleanGuidesAreLeftAlone)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    // Clears the due flag, so the next call has nothing to do and must leave the foreign list with
    // its one entry.
    b.rebuildGuides(b.guides);
    Array<Guide*> list;
    list.add(new GuidePt(c.anchors[0], 1));
    b.rebuildGuides(list);
    EXPECT_EQ(list.count(), 1);
    list.deleteAll();
}

TEST(GuidesTest, RefreshKeepsTheGuidesDue)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    // Without this first rebuild the guides would be due from the start, and the flag checked
    // below would say nothing about the activation.
    b.rebuildGuides(b.guides);
    delete b.activate(c.anchors[0], false, true);
    EXPECT_TRUE(b.refreshGuideLists());
    EXPECT_EQ(b.guidesDirty, 1);
    b.rebuildGuides(b.guides);
    EXPECT_GT(b.guides.count(), 0);
}

TEST(GuidesTest, ActiveShapes)
{
    Basis b;
    Array<GStroke*> out;
    // With nothing active the output stays empty.
    b.buildActiveShapes(out);
    EXPECT_EQ(out.count(), 0);
    test::Built c = test::addContour(b, 2, false, 0, 0);
    c.anchors[1]->setPosition(P(11, 1), 1);   // shapes follow the current positions
    delete b.activate(c.anchors[1], false, true);
    b.buildActiveShapes(out);
    // Both units, then line and marker per shown handle, then the anchor.
    ASSERT_EQ(out.count(), 7);
    // Indices 0 and 1 are the units, 2 to 5 two pairs of line and marker, and 6 the active anchor:
    // 2 + 2 * 2 + 1 = 7.
    EXPECT_EQ(out[0]->typeCode(), GStroke::TypeBezier);
    EXPECT_EQ(out[1]->typeCode(), GStroke::TypeBezier);
    auto* line = dynamic_cast<GStrokeLine*>(out[2]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->start, P(11, 1));
    EXPECT_EQ(out[3]->anchored, 1);
    EXPECT_EQ(out[6]->anchor, P(11, 1));
    out.deleteAll();
}

} // namespace
} // namespace QV::FStroke
