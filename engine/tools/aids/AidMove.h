#pragma once
// Moving the floats: by a drag of the pointer (with a drop into another
// document) or by a nudge of the arrow keys. The selection is floated at
// the first move; moves stand at whole pixels of the truncated total.
#include "engine/tiles/Rect.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tools/Aid.h"

namespace QV {

// Floats the selection when there are no floats: that step's undo list, or
// null when floats existed or none could be made.
FBitmap::UndoAry* floatSelectionForMove(Pinsel* engine);

class Pinsel::AidMoveBase : public Pinsel::Aid {
public:
    using Aid::Aid;
    ~AidMoveBase() override;
    bool acceptsEngine(Pinsel* engine) override;
    void begin(Pinsel* engine) override { apply(engine); }
    // An uncommitted move takes back the floating of the selection.
    void end(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::Move); }

    // One undo step: the floating and the move; finishes the Aid.
    void commitMove(void* context, Pinsel* engine);
    // Moves every shown float by (dx, dy).
    static void moveFloats(Pinsel* engine, int dx, int dy);

    TmpPoint<float> totalMove;
    FBitmap::UndoAry* floatUndo = nullptr;   // owned
};

class Pinsel::AidMove : public Pinsel::AidMoveBase {
public:
    AidMove(void* ctx, float dx, float dy) : AidMoveBase(ctx), step(dx, dy) {}
    void apply(Pinsel* engine) override;
    TmpPoint<float> step;
};

class Pinsel::AidMoveDrag : public Pinsel::AidMoveBase {
public:
    AidMoveDrag(void* ctx, const TmpPoint<float>& at);
    bool acceptsEngine(Pinsel* engine) override;
    void apply(Pinsel*) override { dropKind = 0; }
    // Ended before the button came up (undo, another Aid): the move is
    // taken back, as nothing of it was recorded.
    void end(Pinsel* engine) override;
    // A second press ends the drag as a release would.
    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override
    {
        mouseUp(c, e, p, pr, er, h);
    }
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;

    Rect contentBounds;
    TmpPoint<float> lastPointer;
    int dropKind = 0;
    TmpPoint<float> travel;

private:
    void takeBack(Pinsel* engine);
};

// Places a prepared bitmap as a new float, the selection cleared in the
// same step.
class Pinsel::AidSetFloat : public Pinsel::Aid {
public:
    AidSetFloat(void* ctx, FBitmap* parent, FBitmap* node, int slot = 0)
        : Aid(ctx), parent(parent), node(node), slot(slot)
    {
    }
    ~AidSetFloat() override;
    void begin(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::SetFloat); }

    FBitmap* parent;
    FBitmap* node;   // owned until the document takes it
    int slot;
};

} // namespace QV
