/*
 * Routes input events to the current command, gathers undo units into groups, runs aids one at a
 * time and passes feedback shapes to the path set. Without a command an event changes at most the
 * stored point and the modifier bits. Undo units are kept only while a group is open; the endUndo
 * that brings the depth back to zero hands a list with entries to commitUndo. The drafter owns the
 * current aid, the clipboard's elements and the open undo list, while command, path set and view
 * are only pointed at.
 */
#include "engine/geometry/path/Drafter.h"

#include <cmath>
#include <exception>
#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Aid.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Cmd.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/View.h"

namespace QV::FStroke {

namespace {

using PointHandler = void (Cmd::*)(void*, Drafter&, const TmpPoint<float>&);

// A pointer event goes to the current command, when there is one.
void toCommand(Cmd* command, PointHandler handler, void* ctx, Drafter& d, const TmpPoint<float>& p)
{
    if (command)
        (command->*handler)(ctx, d, p);
}

// The modifier bit a key holds, or 0.
uint8_t modifierOf(int key)
{
    if (key == Drafter::KeyShift)
        return Drafter::ShiftHeld;
    if (key == Drafter::KeyCtrl)
        return Drafter::CtrlHeld;
    return 0;
}

} // namespace

// Notes how many exceptions are already in flight, so that a group opened by clean-up code during
// unwinding still ends normally. Only a higher count at destruction means that an error is leaving
// this scope.
Drafter::UndoGroup::UndoGroup(Drafter& drafter, void* ctx)
    : drafter_(drafter), unwinding_(std::uncaught_exceptions())
{
    drafter_.beginUndo(ctx);
}

// commitUndo is virtual and may throw. On the normal path that error has to reach the caller, and
// a destructor that is noexcept by default would end the program instead.
Drafter::UndoGroup::~UndoGroup() noexcept(false)
{
    if (std::uncaught_exceptions() > unwinding_) {
        // An error is passing: close the group, but never throw a second one.
        try {
            drafter_.endUndo();
        } catch (...) {
        }
        return;
    }
    drafter_.endUndo();
}

Drafter::Drafter() = default;

Drafter::~Drafter()
{
    delete currentAid;
    for (int i = 0; i < clipboard.count(); ++i)
        delete clipboard[i];
    delete openUndo;
}

void Drafter::leftDown(void* ctx, const TmpPoint<float>& p) { toCommand(command, &Cmd::onLeftDown, ctx, *this, p); }

void Drafter::leftUp(void* ctx, const TmpPoint<float>& p) { toCommand(command, &Cmd::onLeftUp, ctx, *this, p); }

void Drafter::doubleClick(void* ctx, const TmpPoint<float>& p)
{
    toCommand(command, &Cmd::onDoubleClick, ctx, *this, p);
}

void Drafter::pointerMove(void* ctx, const TmpPoint<float>& p)
{
    // Stored even without a command, because keyDown and keyUp replay this point.
    lastPoint = p;
    toCommand(command, &Cmd::onMove, ctx, *this, p);
}

void Drafter::rightDown(void* ctx, const TmpPoint<float>& p) { toCommand(command, &Cmd::onRightDown, ctx, *this, p); }

void Drafter::rightUp(void* ctx, const TmpPoint<float>& p) { toCommand(command, &Cmd::onRightUp, ctx, *this, p); }

void Drafter::spareEvent(void* ctx, const TmpPoint<float>& p) { toCommand(command, &Cmd::onSpareEvent, ctx, *this, p); }

void Drafter::timer(void* ctx)
{
    if (command)
        command->onTimer(ctx, *this);
}

void Drafter::idle(void* ctx)
{
    if (command)
        command->onIdle(ctx, *this);
}

void Drafter::keyDown(void* ctx, int key, int flags)
{
    modifiers |= modifierOf(key);
    if (command)
        command->onKeyDown(ctx, *this, key, flags);
    // The feedback follows the new modifiers without a mouse move.
    pointerMove(ctx, lastPoint);
}

void Drafter::keyUp(void* ctx, int key)
{
    // With Shift and Ctrl held the value is 3; releasing Shift leaves 3 & 0xFE = 2. Another key
    // masks with 0xFF and changes nothing.
    modifiers &= static_cast<uint8_t>(~modifierOf(key));
    if (command)
        command->onKeyUp(ctx, *this, key);
    pointerMove(ctx, lastPoint);
}

void Drafter::commitUndo(void*, UndoAry* list) { delete list; }

// Takes ownership of aid at once, so it is freed even when ending the previous one throws. Null
// only ends the current aid.
void Drafter::startAid(Aid* aid)
{
    std::unique_ptr<Aid> next(aid);
    if (command)
        command->onAidStart(*this);
    if (currentAid) {
        std::unique_ptr<Aid> old(currentAid);
        // Cleared before end runs, so that currentAid does not dangle if end throws and old is
        // deleted.
        currentAid = nullptr;
        old->end(*this);
    }
    if (!next)
        return;
    currentAid = next.release();
    try {
        currentAid->run(*this);
    } catch (...) {
        std::unique_ptr<Aid> failed(currentAid);
        currentAid = nullptr;
        // The error from run is the one the caller must see, so a second one from end is
        // swallowed.
        try {
            failed->end(*this);
        } catch (...) {
        }
        throw;
    }
    // An aid that finished inside run is ended and freed here; one that did not stays current, for
    // a later startAid to end.
    if (currentAid->isFinished()) {
        std::unique_ptr<Aid> done(currentAid);
        currentAid = nullptr;
        done->end(*this);
    }
}

void Drafter::beginUndo(void* ctx)
{
    // The list is allocated before the depth changes, so a failed allocation leaves no half-open
    // group.
    if (undoDepth == 0 && !openUndo)
        openUndo = new UndoAry;
    ++undoDepth;
    undoContext = ctx;
}

void Drafter::endUndo()
{
    // Begin, begin, end leaves depth 1 and the list open; the next end reaches 0 and closes it. A
    // surplus end stays at 0.
    if (undoDepth > 0)
        --undoDepth;
    if (undoDepth != 0 || !openUndo)
        return;
    UndoAry* list = openUndo;
    // Detached before the commit, so that a group opened from within commitUndo starts a list of
    // its own. An empty list is deleted and makes no undo step.
    openUndo = nullptr;
    if (list->items.count() > 0)
        commitUndo(undoContext, list);
    else
        delete list;
}

void Drafter::pushUndo(Undo* unit)
{
    if (!unit)
        return;
    if (!openUndo) {
        delete unit;   // outside a group nothing keeps it
        return;
    }
    // Frees the unit if append throws; once it is in the list, the list owns it.
    std::unique_ptr<Undo> hold(unit);
    openUndo->append(unit);
    hold.release();
}

void Drafter::recordInsert(Base* element, bool flag)
{
    if (!basis || !element)
        return;
    pushUndo(new UndoBaseIns(basis, element, flag));
}

void Drafter::showShape(GStroke* shape, bool deleteAfter)
{
    std::unique_ptr<GStroke> hold(deleteAfter ? shape : nullptr);
    if (basis && shape)
        basis->addShape(shape);
}

void Drafter::showShapes(Array<GStroke*>& list, bool deleteAfter)
{
    if (deleteAfter && basis) {
        // The shapes are handed over, not copied and dropped.
        try {
            for (int i = 0; i < list.count(); ++i) {
                GStroke* s = list[i];
                // The slot is emptied before the handover, so that deleteAll cannot free a shape
                // the path set has taken.
                list[i] = nullptr;
                basis->adoptShape(s);
            }
        } catch (...) {
            list.deleteAll();
            throw;
        }
        list.deleteAll();
        return;
    }
    try {
        if (basis)
            for (int i = 0; i < list.count(); ++i)
                basis->addShape(list[i]);
    } catch (...) {
        if (deleteAfter)
            list.deleteAll();
        throw;
    }
    if (deleteAfter)
        list.deleteAll();
}

double Drafter::viewScale() const { return activeView ? activeView->scale : 1.0; }

namespace {

// Rounds to the nearest multiple of g, halves upwards: with g = 10, 14 gives 10 * floor(1.9) = 10,
// 15 gives 20 and -15 gives -10. A step that is zero, negative, infinite or NaN leaves c as it is.
float snapped(float c, float g)
{
    if (!std::isfinite(g) || !(g > 0.0f))
        return c;
    return g * std::floor((c + g / 2.0f) / g);
}

} // namespace

void Drafter::snapToGrid(TmpPoint<float>& p) const
{
    if (!gridSnap)
        return;
    p.x = snapped(p.x, gridX);
    p.y = snapped(p.y, gridY);
}

bool Drafter::hasPath() const
{
    if (!basis)
        return false;
    // Both counts below come from the guide lists, so these are brought up to date first.
    basis->refreshGuideLists();
    return basis->activePts.count() > 0 || basis->activeUnitAnchors.count() > 0;
}

} // namespace QV::FStroke
