#include "engine/tools/ComposeFilter.h"

#include <memory>
#include <optional>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/root/OffsetScope.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Filter.h"
#include "engine/tools/MaskLockScope.h"

namespace QV {

// Puts the engine's target and the drafter's path back on every exit.
class ComposeFilterTargetScope {
public:
    explicit ComposeFilterTargetScope(Pinsel* engine)
        : engine_(engine), target_(engine->target), basis_(engine->drafter ? engine->drafter->basis : nullptr)
    {
    }
    ComposeFilterTargetScope(const ComposeFilterTargetScope&) = delete;
    ComposeFilterTargetScope& operator=(const ComposeFilterTargetScope&) = delete;
    ~ComposeFilterTargetScope()
    {
        engine_->target = target_;
        if (engine_->drafter)
            engine_->drafter->basis = basis_;
    }

private:
    Pinsel* engine_;
    FBitmap* target_;
    FStroke::Basis* basis_;
};

Pinsel::ComposeFilter::~ComposeFilter() { delete filter; }

void Pinsel::ComposeFilter::clearInput(Pinsel* engine)
{
    if (filter)
        filter->clearInput(engine);
}

void Pinsel::ComposeFilter::setInput(Pinsel* engine, FBitmap* node)
{
    if (filter)
        filter->setInput(engine, node);
}

bool Pinsel::ComposeFilter::isComplete(Pinsel* engine) { return filter ? filter->isComplete(engine) : true; }

void Pinsel::ComposeFilter::forwardToFilter(Rect& r)
{
    if (filter)
        filter->prepare(r);
}

bool Pinsel::ComposeFilter::beginApply(void* context, Pinsel* engine)
{
    Compose* self = engine->strokeCompose ? engine->strokeCompose : this;
    FBitmap* dest = self->target(engine);
    if (!dest)
        return false;
    return beginUnit(context, engine, !dest->isRootListed());
}

void Pinsel::ComposeFilter::apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect)
{
    FBitmap* dest = destination(engine);
    if (!filter || !dest)
        return;
    if (filter->usesMask() && dest->mask) {
        uint16_t v = 0;
        if (dest->maskUniformValue(v) && v == 0)
            return;
    }
    const bool destFloat = dest->isRootListed();
    Array<FBitmap*> list;
    if (!destFloat)
        appendSelectionChannels(engine, list);
    if (mask)
        list.add(mask);
    if (extraCoverage)
        list.add(extraCoverage);

    ComposeFilterTargetScope restore(engine);
    std::unique_ptr<FBitmap> reduced;
    if (filter->scale >= 2 && Pinsel::reducer()) {
        reduced.reset(Pinsel::reducer()(dest, filter->scale));
        if (reduced) {
            engine->target = reduced.get();
            if (engine->drafter)
                engine->drafter->basis = nullptr;
        }
    }
    if (!reduced)
        engine->target = dest;
    if (!filter->beginApply(context, engine))
        return;
    // A float keeps its outline: its transparency is coverage only, as its
    // undo unit does not keep it.
    MaskLockScope lock(destFloat ? dest->mask : nullptr);
    try {
        if (destFloat || !dest->mask || !dest->mask->editable)
            if (dest->mask)
                list.add(dest->mask);
        // The filters place their coverage nodes by the target's offset, where
        // the document's selection lies; the mask is in the target's own
        // coordinates (a float's stroke in the float's), so it moves with it.
        std::optional<OffsetScope> placed;
        if (mask)
            placed.emplace(mask, Point(mask->offset.x + engine->target->offset.x,
                                       mask->offset.y + engine->target->offset.y));
        filter->progressOn = tileRect ? 0 : 1;
        filter->runOn(engine, list, tileRect);
    } catch (const Err&) {
        // The run ends; the filter is still ended below.
    }
    filter->endApply(context, engine);
}

} // namespace QV
