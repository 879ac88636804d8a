#pragma once
// Places the gradients of a gradient paint stroke by dragging their lines;
// once every gradient has its line the compose paints the stroke's area.
#include "engine/tiles/Point.h"
#include "engine/tiles/TmpPoint.h"
#include "engine/tools/Aid.h"

namespace QV {

class FBitmapGrad;

class Pinsel::AidGrad : public Pinsel::Aid {
public:
    // shared: the compose that painted the stroke is the engine's default
    // paint compose (the fill and border commands install theirs there);
    // otherwise the current tool's compose is used.
    AidGrad(void* ctx, bool shared) : Aid(ctx), sharedCompose(shared ? 1 : 0) {}

    // While the tool that painted the stroke is current and a gradient of
    // it waits for its line.
    bool acceptsEngine(Pinsel* engine) override
    {
        return engine->toolChanges == toolChanges && openGradient(engine) != nullptr;
    }
    // The gradients of this stroke wait for their lines.
    void begin(Pinsel* engine) override;
    // The painted area is dropped unless it was applied.
    void end(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::Grad); }
    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void keyDown(void* c, Pinsel* e, int key, int flags) override;
    void keyUp(void* c, Pinsel* e, int key, int flags) override;

    // A float being painted over its layer, else the engine's target.
    static FBitmap* gradientTarget(Pinsel* engine);
    ComposeBitmap* gradientCompose(Pinsel* engine) const;
    // The compose's first gradient still without a line, while the
    // stroke's area is shown; null otherwise.
    FBitmapGrad* openGradient(Pinsel* engine) const;
    // Whether the open gradient is the transparency (second coverage).
    bool openIsTransparency(Pinsel* engine) const;

    Point start;
    Point endPoint;
    uint8_t sharedCompose;
    uint8_t constrained = 0;
    TmpPoint<float> lastMouse;
    uint32_t toolChanges = 0;   // the engine's count at the start

private:
    void applyCompose(void* ctx, Pinsel* engine);
    static void dropPreview(Pinsel* engine);
};

Pinsel::Aid* makeGradAid(void* context, Pinsel::ComposeBitmap* compose, bool shared);

} // namespace QV
