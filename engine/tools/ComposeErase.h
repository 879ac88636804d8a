#pragma once
// Erases through the coverage: transparent where the layer has an editable
// transparency mask, white elsewhere.
#include <cstdint>

#include "engine/tools/Compose.h"

namespace QV {

class FBitmapSimpleColor;

class Pinsel::ComposeErase : public Pinsel::Compose {
public:
    ComposeErase();
    ~ComposeErase() override;

    bool beginApply(void* context, Pinsel* engine) override;
    void apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect) override;

    FBitmap* sourceOverride = nullptr;        // not owned
    FBitmapSimpleColor* eraseSource = nullptr;   // owned, white
    uint8_t transparency = 1;
};

} // namespace QV
