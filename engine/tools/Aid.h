#pragma once
// An operation that takes over the events for a while. The document root's
// stack holds it; the engine begins, drives, ends and deletes it.
#include <cstdint>

#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/tools/ToolObject.h"

namespace QV {

class Pinsel::Aid : public Pinsel::Obj, public PendingOp {
public:
    explicit Aid(void* ctx = nullptr) : context(ctx) {}

    virtual bool isBusy() const { return busy != 0; }
    virtual bool isFinished() const { return finished != 0; }
    virtual bool acceptsEngine(Pinsel*) { return true; }
    virtual void begin(Pinsel*) {}
    void end(Pinsel*) override {}
    // The operation's name as the user sees it (undo list, menus); null
    // for the bases and the Aids that have none.
    virtual const char* displayName() const { return nullptr; }
    // The operation's work; the bases have none.
    virtual void apply(Pinsel*) {}

    void* context;
    uint8_t busy = 0;
    uint8_t finished = 0;

protected:
    // Applies a held undo list, taking back what it recorded, and frees it;
    // the holder is emptied first, so a failing apply cannot run it twice.
    static void undoHeld(FBitmap::UndoAry*& held)
    {
        if (!held)
            return;
        std::unique_ptr<FBitmap::UndoAry> list(held);
        held = nullptr;
        list->apply(true);
    }
    // Lets the pointer go when a drag holds it.
    void releaseIfBusy(Pinsel* engine)
    {
        if (busy) {
            engine->releaseMouse(context, engine);
            busy = 0;
        }
    }
    // A drag's move so far: the pointer's travel gathered since the last
    // point, then the moved content's corner (from) snapped to the grid.
    static TmpPoint<float> snappedTravel(Pinsel* engine, const Rect& from, const TmpPoint<float>& p,
                                         TmpPoint<float>& travel, TmpPoint<float>& lastPointer)
    {
        travel.x += p.x - lastPointer.x;
        travel.y += p.y - lastPointer.y;
        lastPointer = p;
        float cx = static_cast<float>(from.left) + travel.x;
        float cy = static_cast<float>(from.top) + travel.y;
        engine->snapToGrid(cx, cy);
        return TmpPoint<float>(cx - static_cast<float>(from.left), cy - static_cast<float>(from.top));
    }
    // Marks the Aid finished when the scope ends, however it ends.
    struct FinishOnExit {
        Aid* aid;
        ~FinishOnExit() { aid->finished = 1; }
    };
    // Lets the pointer go and ends the drag when the scope ends, however it
    // ends.
    struct DragRelease {
        Aid* aid;
        Pinsel* engine;
        void* ctx;
        ~DragRelease()
        {
            engine->releaseMouse(ctx, engine);
            aid->busy = 0;
        }
    };

private:
    friend class Pinsel;
    // Ended Aids wait here for the outermost engine entry to return.
    Aid* nextRetired_ = nullptr;
    uint8_t ended_ = 0;
};

// An Aid whose whole work is its apply: it finishes inside begin, so it
// lives only inside startAid.
class Pinsel::AidOnce : public Pinsel::Aid {
public:
    using Aid::Aid;
    void begin(Pinsel* engine) override
    {
        FinishOnExit finish{this};
        apply(engine);
    }
};

// The display names of every Aid class that has one.
enum class AidName : int {
    Resize,
    Rotate,
    Transform,
    Slant,
    Trapezoid,
    ModifyRev,
    ModifyRot90,
    ModifyRot,
    Move,
    SetFloat,
    RemoveMatte,
    SelectionToFloat,
    SelectionToFloatAsView,
    SelectionFromFloat,
    SelectionOff,
    SelectionRev,
    SelectionOutFocus,
    SelectionAll,
    SelectionExtend,
    SelectionBorder,
    SelectionBorderFill,
    SelectionFlood,
    SelectionNearColor,
    SelectionColor,
    SelectionSwap,
    TreeAdd,
    TreeIns,
    TreeDel,
    TreeMoveSingle,
    DocRot90,
    DocRev,
    DocScale,
    DocSize,
    Grad,
    CalcROP,
    EditCut,
    EditCopy,
    EditClear,
    EditDup,
    EditPaste,
    Fill,
};
const char* aidDisplayName(AidName name);

} // namespace QV
