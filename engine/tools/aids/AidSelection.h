#pragma once
// The selection Aids: each computes the slot's new channel, swaps it in
// and is one undo step; a result that selects nothing is taken back.
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Rect.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tools/Aid.h"

namespace QV {

namespace FStroke {
class Aid;
}

class Pinsel::AidSelection : public Pinsel::Aid {
public:
    AidSelection(void* ctx, int slot) : Aid(ctx), slot(slot) {}
    void begin(Pinsel* engine) override;

    // Makes the slot's channel (inverted when invertNew), re-bases a moved
    // channel to (0, 0) when asked and, with the anchor flag, turns the
    // floats into the selection; every change recorded in the open group.
    void prepareSlot(Pinsel* engine, bool normalise);
    // A channel left uniformly 0 takes back every unit added since begin,
    // without closing a level, and says so.
    void rejectEmpty(Pinsel* engine);
    // Parameters from outside that no change can come of.
    virtual bool parametersUsable() const { return true; }

    int slot;
    uint8_t invertNew = 0;

protected:
    // With a path tool current the drafter's own Aid, made by pathAid, does
    // the work and this one is finished; otherwise the selection's begin.
    void beginUnlessPath(Pinsel* engine, FStroke::Aid* (*pathAid)());

    // The pending list's length when this Aid's units began.
    int mark_ = 0;
};

class Pinsel::AidSelectionOff : public Pinsel::AidSelection {
public:
    using AidSelection::AidSelection;
    void begin(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::SelectionOff); }
    void apply(Pinsel* engine) override;
};

class Pinsel::AidSelectionRev : public Pinsel::AidSelection {
public:
    using AidSelection::AidSelection;
    const char* displayName() const override { return aidDisplayName(AidName::SelectionRev); }
    void apply(Pinsel* engine) override;
};

// The floats become the selection (the preparation does it).
class Pinsel::AidSelectionFromFloat : public Pinsel::AidSelection {
public:
    using AidSelection::AidSelection;
    const char* displayName() const override { return aidDisplayName(AidName::SelectionFromFloat); }
};

// A new channel computed from the current one and swapped in.
class Pinsel::AidSelectionModify : public Pinsel::AidSelection {
public:
    using AidSelection::AidSelection;
    void apply(Pinsel* engine) override;
    // The new selection (document coordinates by its offset), or null for
    // no change; the caller deletes it.
    virtual FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) = 0;
};

class Pinsel::AidSelectionAll : public Pinsel::AidSelectionModify {
public:
    using AidSelectionModify::AidSelectionModify;
    void begin(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::SelectionAll); }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
};

// Puts a node made elsewhere (the selection book, the path trace) in place
// of the slot's channel.
class Pinsel::AidSelectionSwap : public Pinsel::AidSelectionModify {
public:
    AidSelectionSwap(void* ctx, int slot, FBitmap* node) : AidSelectionModify(ctx, slot), node(node) {}
    ~AidSelectionSwap() override;
    const char* displayName() const override { return aidDisplayName(AidName::SelectionSwap); }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;

    FBitmap* node;   // owned until handed over
};

class Pinsel::AidSelectionOutFocus : public Pinsel::AidSelectionModify {
public:
    AidSelectionOutFocus(void* ctx, int slot, int radius) : AidSelectionModify(ctx, slot), radius(radius) {}
    const char* displayName() const override { return aidDisplayName(AidName::SelectionOutFocus); }
    bool parametersUsable() const override { return radius > 0; }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
    int radius;
};

// Grows the selection by the neighbours of its edge that a flood from
// them reaches (the flood tool's tolerance and antialias).
class Pinsel::AidSelectionFlood : public Pinsel::AidSelectionModify {
public:
    AidSelectionFlood(void* ctx, int slot, int tolerance, int antialias)
        : AidSelectionModify(ctx, slot), tolerance(tolerance), antialias(antialias)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionFlood); }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
    int tolerance;
    int antialias;
};

// Selects every pixel of the target whose colour is near a colour of the
// selection.
class Pinsel::AidSelectionNearColor : public Pinsel::AidSelectionModify {
public:
    AidSelectionNearColor(void* ctx, int slot, int tolerance, int ramp = 4096)
        : AidSelectionModify(ctx, slot), tolerance(tolerance), ramp(ramp)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionNearColor); }
    bool parametersUsable() const override
    {
        return tolerance >= 0 && tolerance <= 0xFFFF && ramp >= 0 && ramp <= 0xFFFF;
    }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
    int tolerance;
    int ramp;
};

// The selection limited to a colour range of the target (merge 0) or with
// the range taken out (merge 1). A fresh channel starts all selected.
class Pinsel::AidSelectionColorBase : public Pinsel::AidSelectionModify {
public:
    AidSelectionColorBase(void* ctx, int merge, int slot) : AidSelectionModify(ctx, slot), merge(merge)
    {
        invertNew = 1;
    }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionColor); }
    bool parametersUsable() const override { return merge == 0 || merge == 1; }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
    // The range's mask over the rectangle of the target (its pixel (0, 0)
    // at the rectangle's corner), or null.
    virtual FBitmap* colorMask(Pinsel* engine, FBitmap* target, const Rect& rect) = 0;
    int merge;
};

class Pinsel::AidSelectionColor : public Pinsel::AidSelectionColorBase {
public:
    AidSelectionColor(void* ctx, int merge, int slot, const ChannelValues& colour, uint16_t tolerance,
                      uint8_t flag1 = 1, uint8_t flag2 = 1, uint8_t flag3 = 1)
        : AidSelectionColorBase(ctx, merge, slot), colour(colour), tolerance(tolerance), flags{flag1, flag2, flag3}
    {
    }
    FBitmap* colorMask(Pinsel* engine, FBitmap* target, const Rect& rect) override;
    ChannelValues colour;
    uint16_t tolerance;
    uint8_t flags[3];
};

class Pinsel::AidSelectionColorBright : public Pinsel::AidSelectionColorBase {
public:
    // band: 0 highlights, 1 shadows, 2 midtones.
    AidSelectionColorBright(void* ctx, int merge, int slot, uint16_t tolerance, uint16_t band)
        : AidSelectionColorBase(ctx, merge, slot), tolerance(tolerance), band(band)
    {
    }
    bool parametersUsable() const override { return AidSelectionColorBase::parametersUsable() && band <= 2; }
    FBitmap* colorMask(Pinsel* engine, FBitmap* target, const Rect& rect) override;
    uint16_t tolerance;
    uint16_t band;
};

class Pinsel::AidSelectionExtend : public Pinsel::AidSelectionModify {
public:
    // direction 0 grows, 1 shrinks.
    AidSelectionExtend(void* ctx, int slot, int amount, int direction)
        : AidSelectionModify(ctx, slot), amount(amount), direction(direction)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionExtend); }
    bool parametersUsable() const override { return amount > 0; }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
    int amount;
    int direction;
};

class Pinsel::AidSelectionBorder : public Pinsel::AidSelectionModify {
public:
    // insideValue is the dialog's inside width + 1.
    AidSelectionBorder(void* ctx, int slot, int outsideWidth, int insideValue)
        : AidSelectionModify(ctx, slot), outsideWidth(outsideWidth), insideValue(insideValue)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionBorder); }
    bool parametersUsable() const override { return outsideWidth >= 0 && insideValue >= 0; }
    FBitmap* makeSelection(Pinsel* engine, FBitmap* channel) override;
    int outsideWidth;
    int insideValue;
};

// Paints the border band with the engine's paint compose; the selection
// stays as it was.
class Pinsel::AidSelectionBorderFill : public Pinsel::AidSelection {
public:
    AidSelectionBorderFill(void* ctx, int slot, int outsideWidth, int insideWidth)
        : AidSelection(ctx, slot), outsideWidth(outsideWidth), insideWidth(insideWidth)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionBorderFill); }
    bool parametersUsable() const override { return outsideWidth >= 0 && insideWidth >= 0; }
    void apply(Pinsel* engine) override;
    int outsideWidth;
    int insideWidth;
};

// Drags the selection outline (Caps Lock); the pixels stay.
class Pinsel::AidSelectionMoveDrag : public Pinsel::AidSelection {
public:
    AidSelectionMoveDrag(void* ctx, const TmpPoint<float>& at) : AidSelection(ctx, 0), lastPointer(at) {}
    ~AidSelectionMoveDrag() override;
    void begin(Pinsel*) override { totalMove = TmpPoint<float>(); }
    void end(Pinsel* engine) override;
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;

    TmpPoint<float> lastPointer;
    FBitmap::UndoAry* slotUndo = nullptr;   // owned
    TmpPoint<float> totalMove;
    Point startOffset;
    FBitmap* node = nullptr;
    FBitmapRoot* rootNode = nullptr;
    Rect bounds;
    TmpPoint<float> travel;
};

// Nudges the selection outline by whole pixels.
class Pinsel::AidSelectionMove : public Pinsel::AidSelection {
public:
    AidSelectionMove(void* ctx, int dx, int dy) : AidSelection(ctx, 0), stepX(dx), stepY(dy) {}
    void begin(Pinsel* engine) override;
    int stepX;
    int stepY;
};

// Lifts the selection into a float (cut), or through every layer under
// the displayed node as a skewered float.
class Pinsel::AidSelectionToFloat : public Pinsel::Aid {
public:
    AidSelectionToFloat(void* ctx, int slot) : Aid(ctx), slot(slot) {}
    void begin(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::SelectionToFloat); }
    int slot;
    uint8_t asView = 0;
};

class Pinsel::AidSelectionToFloatAsView : public Pinsel::AidSelectionToFloat {
public:
    AidSelectionToFloatAsView(void* ctx, int slot) : AidSelectionToFloat(ctx, slot) { asView = 1; }
    const char* displayName() const override { return aidDisplayName(AidName::SelectionToFloatAsView); }
};

} // namespace QV
