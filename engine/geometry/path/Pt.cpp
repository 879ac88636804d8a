/*
 * Implements point elements, which find their neighbours through the units that use them. A move
 * of the base position runs through setPosition, which invalidates those units on both sides of
 * the change, and Storage::apply takes the same path, so putting back a saved position refreshes
 * the views too. The current position moves on its own during a drag and leaves the units' bounds
 * alone.
 */
#include "engine/geometry/path/Pt.h"

#include "engine/geometry/path/UnitBez.h"
#include "engine/tiles/ARCBase.h"

#include <cstring>

namespace QV::FStroke {

void Pt::Storage::apply()
{
    // Read before setPosition overwrites it. Because the two positions trade places, a second
    // apply restores what the first one replaced.
    const TmpPoint<float> live = pt->basePos;
    pt->setPosition(pos, 0);
    pos = live;
}

Pt::Pt(const TmpPoint<float>& p, Basis* o) : Base(o, nullptr), basePos(p), curPos(p) {}

bool Pt::isHandle() const
{
    for (int i = 0; i < userCount(); ++i) {
        const UnitBez* u = user(i);
        if (u->pts[1] == this || u->pts[2] == this)
            return true;
    }
    return false;
}

Base* Pt::clone() const { return new Pt(basePos, nullptr); }

void Pt::writeData(ARCBase& ar)
{
    uint32_t bits;
    std::memcpy(&bits, &basePos.x, 4);
    writeU32(ar, bits);
    std::memcpy(&bits, &basePos.y, 4);
    writeU32(ar, bits);
    writeI32(ar, 0);
}

namespace {

// On each unit using p: where p stands at place k or 3 - k, the point of
// the same end beside it (places 0 and 1 pair, so do 2 and 3).
void addPaired(const Pt& p, Array<Pt*>& out, int k)
{
    for (int i = 0; i < p.userCount(); ++i) {
        const UnitBez* u = p.user(i);
        if (u->pts[k] == &p)
            out.add(u->pts[k ^ 1]);
        // With k = 1, place 1 gives place 0 and place 2 gives place 3; with k = 0, place 0 gives 1
        // and place 3 gives 2. An empty paired slot adds null.
        if (u->pts[3 - k] == &p)
            out.add(u->pts[(3 - k) ^ 1]);
    }
}

} // namespace

void Pt::anchorsOf(Array<Pt*>& out) const { addPaired(*this, out, 1); }

void Pt::handlesOf(Array<Pt*>& out) const { addPaired(*this, out, 0); }

void Pt::joinedHandles(Array<Pt*>& out, bool withOpposite) const
{
    Array<Pt*> anchors;
    anchorsOf(anchors);
    for (int i = 0; i < anchors.count(); ++i) {
        Pt* a = anchors[i];
        for (int k = 0; k < a->userCount(); ++k) {
            const UnitBez* u = a->user(k);
            Pt* opposite = nullptr;
            if (withOpposite) {
                // The test against this skips the handle's own unit, and the join flag of that end
                // decides whether the other handle counts as opposite.
                if (u->pts[0] == a && u->pts[1] != this && u->joinStart)
                    opposite = u->pts[1];
                else if (u->pts[3] == a && u->pts[2] != this && u->joinEnd)
                    opposite = u->pts[2];
            }
            // Both adds run on each pass, even with a null opposite, so that anchors and handles
            // keep alternating in out.
            out.add(a);
            out.add(opposite);
        }
    }
}

void Pt::setPosition(const TmpPoint<float>& p, int which)
{
    if (which != 0) {
        if (curPos.x == p.x && curPos.y == p.y)
            return;
        curPos = p;
        recompute();
        return;
    }
    if (basePos.x == p.x && basePos.y == p.y)
        return;
    Array<UnitBez*> before;
    for (int i = 0; i < userCount(); ++i)
        before.add(user(i));
    // The first pass gives the views the old bounds, the second the new ones. Without the first,
    // the area the curve leaves would not be redrawn.
    for (int i = 0; i < before.count(); ++i)
        before[i]->invalidate();
    curPos = p;
    basePos = p;
    recompute();
    for (int i = 0; i < before.count(); ++i)
        before[i]->invalidate();
}

} // namespace QV::FStroke
