#pragma once
// One-shot changes of the whole document's geometry, one undo step each:
// quarter turns, mirror, scale and canvas size.
#include "engine/tools/Aid.h"

namespace QV {

class Pinsel::AidDoc : public Pinsel::Aid {
public:
    using Aid::Aid;
    // Without a root, or with a size that cannot be made, only finishes.
    void begin(Pinsel* engine) override;
    // The document operation's undo list, or null.
    virtual FBitmap::UndoAry* run(Pinsel* engine, FBitmap* root) = 0;
};

class Pinsel::AidDocRot90 : public Pinsel::AidDoc {
public:
    AidDocRot90(void* ctx, int turns) : AidDoc(ctx), turns(turns) {}
    const char* displayName() const override { return aidDisplayName(AidName::DocRot90); }
    FBitmap::UndoAry* run(Pinsel* engine, FBitmap* root) override;
    int turns;
};

class Pinsel::AidDocRev : public Pinsel::AidDoc {
public:
    AidDocRev(void* ctx, bool horizontal, bool vertical)
        : AidDoc(ctx), horizontal(horizontal ? 1 : 0), vertical(vertical ? 1 : 0)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::DocRev); }
    FBitmap::UndoAry* run(Pinsel* engine, FBitmap* root) override;
    uint8_t horizontal;
    uint8_t vertical;
};

class Pinsel::AidDocScale : public Pinsel::AidDoc {
public:
    AidDocScale(void* ctx, float sx, float sy) : AidDoc(ctx), sx(sx), sy(sy) {}
    const char* displayName() const override { return aidDisplayName(AidName::DocScale); }
    FBitmap::UndoAry* run(Pinsel* engine, FBitmap* root) override;
    float sx;
    float sy;
};

// The busy byte says the offset was given (cropping); otherwise the old
// canvas is centred, truncated toward zero.
class Pinsel::AidDocSize : public Pinsel::AidDoc {
public:
    AidDocSize(void* ctx, int width, int height) : AidDoc(ctx), newWidth(width), newHeight(height) {}
    AidDocSize(void* ctx, int width, int height, int offsetX, int offsetY)
        : AidDoc(ctx), newWidth(width), newHeight(height), offsetX(offsetX), offsetY(offsetY)
    {
        busy = 1;
    }
    const char* displayName() const override { return aidDisplayName(AidName::DocSize); }
    FBitmap::UndoAry* run(Pinsel* engine, FBitmap* root) override;
    int newWidth;
    int newHeight;
    int offsetX = 0;
    int offsetY = 0;
};

} // namespace QV
