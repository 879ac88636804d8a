#pragma once
// While it lives, the node records its changes in the unit. At its end the
// unit is listed with the engine whatever happened, so that what a change
// failing part way did keeps its undo; this runs while an error unwinds
// too, and a unit the list cannot take is deleted by addUndo.
#include <memory>

#include "engine/bitmap/undo/Undo.h"
#include "engine/tools/Pinsel.h"

namespace QV {

class PinselUndoRecording {
public:
    PinselUndoRecording(Pinsel* engine, FBitmap* node, std::unique_ptr<FBitmap::Undo>& unit)
        : engine_(engine), node_(node), previous_(node->undoRecorder), unit_(unit)
    {
        node->undoRecorder = unit.get();
    }
    PinselUndoRecording(const PinselUndoRecording&) = delete;
    PinselUndoRecording& operator=(const PinselUndoRecording&) = delete;
    ~PinselUndoRecording()
    {
        node_->undoRecorder = previous_;
        try {
            engine_->addUndo(unit_.release());
        } catch (...) {
        }
    }

private:
    Pinsel* engine_;
    FBitmap* node_;
    FBitmap::UndoBase* previous_;
    std::unique_ptr<FBitmap::Undo>& unit_;
};

} // namespace QV
