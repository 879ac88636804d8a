/*
 * Finds the anchor near a click and takes it out of the basis. The units that meet there are
 * merged or removed, then the anchor itself goes, and what is left of the touched chains becomes
 * the selection. Every change is pushed onto the open undo list, so the helpers may run only once
 * the click's undo group is open.
 */
#include "engine/geometry/path/tools/CmdPtDel.h"

#include <unordered_set>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathEdits.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UndoRollback.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/EditHits.h"

namespace QV::FStroke {

void CmdPtDel::onMove(void*, Drafter& d, const TmpPoint<float>& p)
{
    if (d.basis)
        d.setCursor(d.basis->hitAnchor(p, HitRadii(d).r4) ? 4 : 1);
    d.showPoint(p);
}

namespace {

void removeWithUndo(Drafter& d, Basis& b, Base* e)
{
    // An element whose owner is not b is passed over without a record, so a repeated removal does
    // nothing.
    if (e->owner != &b)
        return;
    // Room for the record is taken before the edit, so that a failed allocation cannot leave a
    // change without its record.
    d.openUndo->items.reserve(1);
    d.pushUndo(b.removeElement(e, true, true));
}

// The later unit goes and the earlier one takes its end handle and anchor.
void merge(Drafter& d, Basis& b, UnitBez* e, UnitBez* l)
{
    UnitBez* n = l->linkNext;
    if (l == e || n == e) {
        // A contour of one or two units closing on itself.
        removeWithUndo(d, b, e);
        return;
    }
    d.openUndo->items.reserve(1);
    auto* unlink = new UndoChainIns(l, true);
    d.pushUndo(unlink);
    // Its apply unlinks; the unit then links back on undo.
    unlink->apply(true);
    // The old handle is read before setPoint replaces it. With e = (A, B, C, G) and l = (G, D, E,
    // F), e ends as (A, B, E, F) and C is then removed.
    Pt* formerP2 = e->pts[2];
    d.openUndo->items.reserve(1);
    d.pushUndo(e->setPoint(2, l->pts[2], true));
    d.openUndo->items.reserve(1);
    d.pushUndo(e->setPoint(3, l->pts[3], true));
    e->invalidate();
    if (formerP2)
        removeWithUndo(d, b, formerP2);
    removeWithUndo(d, b, l);
}

} // namespace

void CmdPtDel::onLeftDown(void* ctx, Drafter& d, const TmpPoint<float>& p)
{
    if (!finitePoint(p))
        return;
    Basis* b = d.basis;
    if (!b)
        return;
    Pt* g = b->hitAnchor(p, HitRadii(d).r4);
    if (!g)
        return;
    Drafter::UndoGroup group(d, ctx);
    UndoRollback rollback(d);
    clearSelection(d, *b, true);
    // The users are copied because the merges below move unit ends off g while the loop runs.
    Array<UnitBez*> users;
    for (int i = 0; i < g->userCount(); ++i)
        users.add(g->user(i));
    std::unordered_set<UnitBez*> handled;
    std::unordered_set<UnitBez*> inAffected;
    Array<UnitBez*> affected;
    for (int i = 0; i < users.count(); ++i) {
        UnitBez* u = users[i];
        if (handled.count(u) || u->typeCode() != Base::TypeUnitBez || u->owner != b)
            continue;
        // The chain is gathered while its links are whole; units removed later are filtered out by
        // owner before the selection.
        Array<UnitBez*> chain;
        chainUnits(u, chain);
        for (int k = 0; k < chain.count(); ++k)
            if (inAffected.insert(chain[k]).second)
                affected.add(chain[k]);
        UnitBez* stayed = u;
        if (u->pts[0] == g) {
            UnitBez* q = u->linkPrev;
            UnitBez* n = u->linkNext;
            // g starts u, so the previous unit absorbs u. Where q == n the contour has two units,
            // and u is removed instead, as it is when no other unit precedes it.
            if (q && q != u && q != n) {
                merge(d, *b, q, u);
                stayed = q;
            } else {
                removeWithUndo(d, *b, u);
            }
        } else if (u->pts[3] == g) {
            if (UnitBez* l = u->linkNext) {
                merge(d, *b, u, l);
                // l has g as its start and may be in users too; marking it keeps it from being
                // processed again.
                handled.insert(l);
            } else {
                removeWithUndo(d, *b, u);
            }
        }
        handled.insert(stayed);
        handled.insert(u);
    }
    removeWithUndo(d, *b, g);
    Array<Base*> rest;
    for (int i = 0; i < affected.count(); ++i)
        if (affected[i]->owner == b)
            rest.add(affected[i]);
    selectList(d, *b, rest, true);
}

} // namespace QV::FStroke
