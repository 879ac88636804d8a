#pragma once
// The Edit menu's one-shot Aids around the engine's edit operations: each
// ends any interactive Aid first and is one undo step.
#include "engine/tiles/TmpPoint.h"
#include "engine/tools/Aid.h"

namespace QV {

class Pinsel::AidEdit : public Pinsel::AidOnce {
public:
    using AidOnce::AidOnce;
};

class Pinsel::AidEditCut : public Pinsel::AidEdit {
public:
    AidEditCut(void* ctx, void* window) : AidEdit(ctx), window(window) {}
    const char* displayName() const override { return aidDisplayName(AidName::EditCut); }
    void apply(Pinsel* engine) override;
    void* window;
};

class Pinsel::AidEditCopy : public Pinsel::AidEdit {
public:
    AidEditCopy(void* ctx, void* window) : AidEdit(ctx), window(window) {}
    const char* displayName() const override { return aidDisplayName(AidName::EditCopy); }
    void apply(Pinsel* engine) override;
    void* window;
};

class Pinsel::AidEditClear : public Pinsel::AidEdit {
public:
    using AidEdit::AidEdit;
    const char* displayName() const override { return aidDisplayName(AidName::EditClear); }
    void apply(Pinsel* engine) override;
};

class Pinsel::AidEditDup : public Pinsel::AidEdit {
public:
    using AidEdit::AidEdit;
    const char* displayName() const override { return aidDisplayName(AidName::EditDup); }
    void apply(Pinsel* engine) override;
};

class Pinsel::AidEditPaste : public Pinsel::AidEdit {
public:
    AidEditPaste(void* ctx, const TmpPoint<float>& centre, bool atCentre, void* window)
        : AidEdit(ctx), centre(centre), atCentre(atCentre ? 1 : 0), window(window)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::EditPaste); }
    void apply(Pinsel* engine) override;
    TmpPoint<float> centre;
    uint8_t atCentre;
    void* window;
};

// Paints the whole target, or every float, with the engine's paint compose
// through the selection.
class Pinsel::AidFill : public Pinsel::AidOnce {
public:
    using AidOnce::AidOnce;
    const char* displayName() const override { return aidDisplayName(AidName::Fill); }
    void apply(Pinsel* engine) override;
};

} // namespace QV
