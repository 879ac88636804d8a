#pragma once
// A compose decides what a coverage mask does to the document. It is
// begun, applied and ended; one stroke becomes one undo record through the
// engine's pending list.
#include <cstdint>

#include "engine/tools/ToolObject.h"

namespace QV {

class Pinsel::Compose : public Pinsel::Obj {
public:
    Compose() = default;
    ~Compose() override;

    virtual bool allowsFloatDrag(Pinsel*) { return false; }
    virtual void apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect) = 0;
    virtual FBitmap* target(Pinsel* engine);
    // Makes the unit the destination's undo recorder.
    virtual void setUndoRecorder(Pinsel* engine, FBitmap::UndoBase* unit);
    virtual uint8_t paintOption() const { return 0; }
    virtual bool query() const { return false; }
    virtual void forwardToFilter(Rect&) {}

    // Closes the compose's undo level and clears the current unit and the
    // recorder.
    void endApply(void* context, Pinsel* engine) override;

    // A tile undo unit for the destination; null without one.
    FBitmap::UndoBase* makeUndo(Pinsel* engine, bool withMask);
    // The target, or its layer mask with the layer-mask flag.
    FBitmap* destination(Pinsel* engine);
    // The begin every pixel compose shares: unit, recorder, group. False
    // when the destination's unit cannot be made.
    bool beginUnit(void* context, Pinsel* engine, bool withMask);

    uint16_t strength = 0xFFFF;
    FBitmap* extraCoverage = nullptr;   // owned
    uint8_t layerMask = 0;
};

// Appends the root's selection channels to a coverage list.
void appendSelectionChannels(Pinsel* engine, Array<FBitmap*>& list);

} // namespace QV
