// The guide lists, guides and selection shapes of a path set. Membership
// tests use the active counts and one generation of element marks, and
// each contour is walked once per refresh, so the work stays linear in the
// size of the selection and its contours.
#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Grow.h"
#include "engine/geometry/path/Guide.h"
#include "engine/geometry/path/MarkGeneration.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"

namespace QV::FStroke {
namespace {

// Each bit is a separate membership test, and one element can carry several at once. kKindKnown
// separates a point found not to be a handle from one that was not asked yet.
enum MarkBit : uint32_t {
    kCovered = 1u << 0,
    kChainUnit = 1u << 1,
    kUnitAnchor = 1u << 2,
    kChainAnchor = 1u << 3,
    kShownHandle = 1u << 4,
    kWalked = 1u << 5,
    kInSet = 1u << 6,
    kRemembered = 1u << 7,
    kKindKnown = 1u << 8,
    kHandle = 1u << 9,
};

// These tests accept null, so links and points can be passed without a check.
bool activePt(const Base* e) { return e && e->isPt() && e->activeCount > 0; }
bool activeUnit(const Base* e) { return e && e->isUnit() && e->activeCount > 0; }
bool isOn(const Base* e) { return e && e->activeCount > 0; }

} // namespace

// The order of the steps matters. Covered units are marked before the contours are walked, because
// the walk leaves them out of chainUnits; unit anchors are marked before chainAnchors is filled,
// for the same reason. Nothing called in between may start another generation of marks, or the
// bits set so far would be lost.
void Basis::computeGuideLists()
{
    activeUnits.clear();
    coveredUnits.clear();
    activePts.clear();
    activeUnitAnchors.clear();
    chainUnits.clear();
    chainAnchors.clear();
    shownHandles.clear();
    const MarkGeneration m{beginMarks()};
    // Whether a point is a handle, worked out once per refresh.
    auto anchor = [&](Pt* p) {
        if (!p)
            return false;
        if (!m.has(p, kKindKnown))
            m.put(p, p->isHandle() ? kKindKnown | kHandle : kKindKnown);
        return !m.has(p, kHandle);
    };
    activeUnits.reserve(active.count());
    activePts.reserve(active.count());

    // This list and activePts keep the order of activation, and an element that is active twice
    // appears twice.
    for (int i = 0; i < active.count(); ++i)
        if (active[i]->isUnit())
            activeUnits.add(static_cast<UnitBez*>(active[i]));
    for (int i = 0; i < active.count(); ++i)
        if (active[i]->isPt())
            activePts.add(static_cast<Pt*>(active[i]));

    // A unit is covered when each of its anchors is active; its handles do not count. With pts[0]
    // and pts[3] active and two unselected handles between them, the unit is covered. Starting
    // from the users of active points avoids looking at the other units.
    for (int i = 0; i < activePts.count(); ++i) {
        Pt* a = activePts[i];
        for (int k = 0; k < a->userCount(); ++k) {
            UnitBez* u = a->user(k);
            // A covered unit is reached again through its other active anchor and need not be
            // tested twice.
            if (m.has(u, kCovered))
                continue;
            bool covers = true;
            for (Pt* p : u->pts)
                if (anchor(p) && !activePt(p)) {
                    covers = false;
                    break;
                }
            if (covers)
                m.addOnce(coveredUnits, u, kCovered);
        }
    }

    for (int i = 0; i < activeUnits.count(); ++i)
        for (Pt* p : activeUnits[i]->pts)
            if (anchor(p)) {
                // Added without a membership test, so an anchor shared by two active units is
                // listed for both.
                addGrowing(activeUnitAnchors, p);
                m.put(p, kUnitAnchor);
            }

    auto walk = [&](UnitBez* start) {
        if (m.has(start, kWalked))
            return;   // its contour was walked: it adds nothing new
        Array<UnitBez*> contour;
        // The qualifier is needed: inside a member function the plain name means the chainUnits
        // array.
        FStroke::chainUnits(start, contour);
        for (int k = 0; k < contour.count(); ++k) {
            UnitBez* u = contour[k];
            // Marking the whole contour lets a later start on any of its units return at once.
            m.put(u, kWalked);
            if (!activeUnit(u) && !m.has(u, kCovered))
                m.addOnce(chainUnits, u, kChainUnit);
        }
    };
    for (int i = 0; i < active.count(); ++i) {
        Base* e = active[i];
        if (e->isPt()) {
            for (int k = 0; k < e->userCount(); ++k)
                walk(e->user(k));
        } else if (e->isUnit()) {
            walk(static_cast<UnitBez*>(e));
        }
    }

    auto anchorsOf = [&](const Array<UnitBez*>& units) {
        // Takes anchors that are neither active nor part of an active unit, each once.
        for (int i = 0; i < units.count(); ++i)
            for (Pt* p : units[i]->pts)
                if (anchor(p) && !activePt(p) && !m.has(p, kUnitAnchor))
                    m.addOnce(chainAnchors, p, kChainAnchor);
    };
    anchorsOf(activeUnits);
    anchorsOf(coveredUnits);
    anchorsOf(chainUnits);

    // A neighbour that is selected, or whose end at the joint is, shows
    // the handles there itself.
    auto neighbourShows = [](const UnitBez* q, int end) { return q && (isOn(q) || isOn(q->pts[end])); };
    // The handle of r at an active joint, and the neighbour's across it.
    auto showJoint = [&](UnitBez* r, UnitBez* q, int end, int own, int across) {
        if (neighbourShows(q, end))
            return;
        m.addOnce(shownHandles, r->pts[own], kShownHandle);
        if (q)
            m.addOnce(shownHandles, q->pts[across], kShownHandle);
    };
    for (int i = 0; i < activePts.count(); ++i) {
        Pt* a = activePts[i];
        for (int k = 0; k < a->userCount(); ++k) {
            UnitBez* r = a->user(k);
            // When a is pts[0] of r, the previous unit is tested at its pts[0]; if neither is
            // selected, pts[1] of r and pts[2] of that unit are shown. When a is pts[3], the next
            // unit is tested at its pts[3], and the pair is pts[2] of r and pts[1] of that unit.
            // Without a neighbour only the handle of r is shown.
            if (r->pts[0] == a)
                showJoint(r, r->linkPrev, 0, 1, 2);
            else if (r->pts[3] == a)
                showJoint(r, r->linkNext, 3, 2, 1);
        }
    }
    // An active unit adds its own two handles but not its neighbours'.
    for (int i = 0; i < activeUnits.count(); ++i) {
        UnitBez* r = activeUnits[i];
        if (!neighbourShows(r->linkPrev, 0))
            m.addOnce(shownHandles, r->pts[1], kShownHandle);
        if (!neighbourShows(r->linkNext, 3))
            m.addOnce(shownHandles, r->pts[2], kShownHandle);
    }
    // guidesDirty stays set, so a hit test that refreshes the lists does not keep rebuildGuides
    // from refilling the guides later.
    listsDirty = 0;
}

bool Basis::refreshGuideLists()
{
    if (!listsDirty)
        return false;
    computeGuideLists();
    return true;
}

// The two flags are tested separately because the lists may have been refreshed already while the
// guides are still old. The guides in list are owned by it and are deleted before it is refilled.
void Basis::rebuildGuides(Array<Guide*>& list)
{
    if (listsDirty)
        computeGuideLists();
    if (!guidesDirty)
        return;
    for (int i = 0; i < list.count(); ++i)
        delete list[i];
    list.clear();
    auto add = [&](Guide* g) {
        // Frees the guide if the list cannot grow.
        std::unique_ptr<Guide> hold(g);
        addGrowing(list, g);
        hold.release();
    };
    for (int i = 0; i < activePts.count(); ++i)
        add(new GuidePt(activePts[i], 1));
    for (int i = 0; i < activeUnitAnchors.count(); ++i)
        add(new GuidePt(activeUnitAnchors[i], 1));
    for (int i = 0; i < shownHandles.count(); ++i) {
        Pt* h = shownHandles[i];
        Array<Pt*> anchors;
        h->anchorsOf(anchors);
        // A handle with two anchors gets a line and a point guide for each of them.
        for (int k = 0; k < anchors.count(); ++k) {
            if (!anchors[k])
                continue;
            add(new GuideLine(anchors[k], h));
            add(new GuidePt(h, 1));
        }
    }
    for (int i = 0; i < chainAnchors.count(); ++i)
        add(new GuidePt(chainAnchors[i], 0));
    for (int i = 0; i < activeUnits.count(); ++i)
        add(new GuideBez(activeUnits[i]));
    for (int i = 0; i < coveredUnits.count(); ++i)
        add(new GuideBez(coveredUnits[i]));
    // Cleared last, so that an exception while adding leaves the guides due for another rebuild.
    guidesDirty = 0;
    listsDirty = 0;
}

void Basis::buildActiveShapes(Array<GStroke*>& out)
{
    // Must come before beginMarks below, since a recomputation starts its own generation and would
    // make the marks of this function out of date.
    refreshGuideLists();
    auto add = [&](GStroke* s) {
        std::unique_ptr<GStroke> hold(s);
        addGrowing(out, s);
        hold.release();
    };
    const MarkGeneration m{beginMarks()};
    // Units hold no users, so the related elements of a point are its users.
    Array<Base*> set;
    for (int i = 0; i < active.count(); ++i) {
        Base* e = active[i];
        addGrowing(set, e);
        m.put(e, kInSet);
        for (int k = 0; k < e->userCount(); ++k)
            m.addOnce(set, static_cast<Base*>(e->user(k)), kInSet);
    }
    // Contour neighbours are added in a second pass, when the active elements and their users are
    // all marked, so none of those is repeated.
    for (int i = 0; i < active.count(); ++i) {
        m.addOnce(set, static_cast<Base*>(active[i]->linkPrev), kInSet);
        m.addOnce(set, static_cast<Base*>(active[i]->linkNext), kInSet);
    }
    for (int i = 0; i < set.count(); ++i)
        if (set[i]->typeCode() == TypeUnitBez)
            add(static_cast<UnitBez*>(set[i])->toShape(1));
    Array<Pt*> remembered;
    for (int i = 0; i < shownHandles.count(); ++i) {
        Pt* h = shownHandles[i];
        Array<Pt*> anchors;
        h->anchorsOf(anchors);
        for (int k = 0; k < anchors.count(); ++k) {
            Pt* a = anchors[k];
            if (!a)
                continue;
            add(new GStrokeLine(a->curPos, h->curPos));
            add(GStrokeRect::newMarker(h->curPos, 1, -1));
            // Anchors are gathered once and get their markers at the end: two handles on one
            // anchor give two lines and two handle markers but a single anchor marker.
            m.addOnce(remembered, a, kRemembered);
        }
    }
    for (int i = 0; i < remembered.count(); ++i)
        add(GStrokeRect::newMarker(remembered[i]->curPos, 1, -1));
}

} // namespace QV::FStroke
