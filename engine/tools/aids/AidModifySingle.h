#pragma once
// The one-shot transforms: mirror, quarter turns, rotation by an angle and
// scale go straight to the commit, or to the path with a path tool current
// (the quarter turn always works on pixels).
#include "engine/tools/aids/AidModify.h"

namespace QV {

class Pinsel::AidModifySingle : public Pinsel::AidModify {
public:
    using AidModify::AidModify;
    void begin(Pinsel* engine) override;
    void apply(Pinsel* engine) override;
    // The path operation for a path tool, or null to work on pixels.
    virtual FStroke::Aid* pathAid() const { return nullptr; }
    // Parameters from outside that no change can come of.
    virtual bool parametersUsable() const { return true; }
};

class Pinsel::AidModifyRev : public Pinsel::AidModifySingle {
public:
    AidModifyRev(void* ctx, bool horizontal, bool vertical)
        : AidModifySingle(ctx), horizontal(horizontal ? 1 : 0), vertical(vertical ? 1 : 0)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::ModifyRev); }
    FStroke::Aid* pathAid() const override;
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    uint8_t horizontal;
    uint8_t vertical;
};

class Pinsel::AidModifyRot90 : public Pinsel::AidModifySingle {
public:
    AidModifyRot90(void* ctx, int turns) : AidModifySingle(ctx), turns(turns) {}
    const char* displayName() const override { return aidDisplayName(AidName::ModifyRot90); }
    bool parametersUsable() const override { return turns >= 1 && turns <= 3; }
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    int turns;
};

class Pinsel::AidModifyRot : public Pinsel::AidModifySingle {
public:
    AidModifyRot(void* ctx, float radians) : AidModifySingle(ctx), angle(radians) {}
    const char* displayName() const override { return aidDisplayName(AidName::ModifyRot); }
    bool parametersUsable() const override;
    FStroke::Aid* pathAid() const override;
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    float angle;
};

class Pinsel::AidModifyScale : public Pinsel::AidModifySingle {
public:
    AidModifyScale(void* ctx, float sx, float sy, int method) : AidModifySingle(ctx), sx(sx), sy(sy), method(method) {}
    const char* displayName() const override { return aidDisplayName(AidName::Resize); }
    bool parametersUsable() const override;
    FStroke::Aid* pathAid() const override;
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    float sx;
    float sy;
    int method;
};

} // namespace QV
