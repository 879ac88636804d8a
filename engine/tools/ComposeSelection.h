#pragma once
// Adds the coverage to, removes it from or intersects it with a selection
// channel of the document root.
#include <cstdint>

#include "engine/tools/Compose.h"

namespace QV {

class Pinsel::ComposeSelection : public Pinsel::Compose {
public:
    enum Mode : int32_t { Replace = 0, Add = 1, Subtract = 2, Intersect = 3 };

    explicit ComposeSelection(int index = 0) : selectionIndex(index) {}

    bool allowsFloatDrag(Pinsel* engine) override;
    FBitmap* target(Pinsel* engine) override;
    void setUndoRecorder(Pinsel* engine, FBitmap::UndoBase* unit) override;
    bool beginApply(void* context, Pinsel* engine) override;
    void apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect) override;
    void endApply(void* context, Pinsel* engine) override;

    int32_t selectionIndex;
    int32_t requestedMode = Replace;   // Replace: from the modifier keys
    int32_t strokeMode = Replace;
    int32_t replacedWord = 0;
    uint8_t inStroke = 0;
    uint8_t applied = 0;
    int32_t blurRadius = 0;
};

} // namespace QV
