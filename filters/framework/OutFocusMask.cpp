// The defocus filter run over a selection mask, installed into the tool
// engine at start-up.
#include <memory>

#include "engine/geometry/selection/OutFocusMask.h"
#include "engine/tiles/Err.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterOutFocus3.h"

namespace QV {
namespace {

constexpr int kBlurMerge = 1;

// Puts the engine's target and compose back on every exit.
class FocusEngineScope {
public:
    explicit FocusEngineScope(Pinsel* engine)
        : engine_(engine), target_(engine->target), compose_(engine->strokeCompose)
    {
    }
    FocusEngineScope(const FocusEngineScope&) = delete;
    FocusEngineScope& operator=(const FocusEngineScope&) = delete;
    ~FocusEngineScope()
    {
        engine_->target = target_;
        engine_->strokeCompose = compose_;
    }

private:
    Pinsel* engine_;
    FBitmap* target_;
    Pinsel::Compose* compose_;
};

class DefocusSoftener : public MaskSoftener {
public:
    DefocusSoftener(Pinsel* engine, void* context) : engine_(engine), context_(context) {}
    ~DefocusSoftener() override
    {
        if (begun_)
            compose_->filter->endApply(context_, engine_);
    }

    bool begin(FBitmap& mask, int radius) override
    {
        // Merge kind 1 as the menu's blurs use: the blurred samples are
        // written back. A kind taken from the radius would write nothing
        // below 10 and odd merges above.
        compose_ = std::make_unique<Pinsel::ComposeFilter>();
        compose_->filter = new Pinsel::FilterOutFocus3(static_cast<float>(radius), radius / 10, kBlurMerge);
        engine_->target = &mask;
        engine_->strokeCompose = compose_.get();
        begun_ = compose_->filter->beginApply(context_, engine_);
        return begun_;
    }

    void runTiles(FBitmap&, const Rect& tiles) override
    {
        Pinsel::Filter* filter = compose_->filter;
        const Array<FBitmap*> none;
        filter->progressOn = 1;
        filter->runOn(engine_, none, &tiles);
        // A cancel inside the run leaves a half-softened mask: the caller
        // discards it.
        if (filter->lastError)
            throwError(filter->lastError);
    }

private:
    Pinsel* engine_;
    void* context_;
    std::unique_ptr<Pinsel::ComposeFilter> compose_;
    bool begun_ = false;
};

} // namespace

bool Pinsel::outFocusMask(Pinsel* engine, void* context, FBitmap* mask, int radius)
{
    if (!engine || !mask)
        return false;
    FocusEngineScope restore(engine);
    DefocusSoftener softener(engine, context);
    return QV::outFocusMask(*mask, radius, &softener);
}

} // namespace QV
