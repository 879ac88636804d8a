// Applying a compose outside a gesture: to the target, or to every float
// at once as one undo record.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Err.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tools/Compose.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/MaskLockScope.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselStrokeScope.h"

namespace QV {

// The target and the drafter's path, put back on every exit.
class ApplyComposeTargetScope {
public:
    explicit ApplyComposeTargetScope(Pinsel* e) : engine_(e), target_(e->target), basis_(e->drafter->basis) {}
    ApplyComposeTargetScope(const ApplyComposeTargetScope&) = delete;
    ApplyComposeTargetScope& operator=(const ApplyComposeTargetScope&) = delete;
    ~ApplyComposeTargetScope()
    {
        engine_->target = target_;
        engine_->drafter->basis = basis_;
    }

private:
    Pinsel* engine_;
    FBitmap* target_;
    FStroke::Basis* basis_;
};

// The path of a node's document root as the drafter sees it.
static FStroke::Basis* applyComposeBasisOf(FBitmap* node)
{
    FBitmapRoot* r = node ? node->root : nullptr;
    return r ? dynamic_cast<FStroke::Basis*>(r->activePath) : nullptr;
}

void Pinsel::applyCompose(void* context, Compose* compose, FBitmap* mask)
{
    if (!compose)
        return;
    PinselStrokeScope stroke(*this, nullptr, compose);
    FBitmapRoot* r = root();
    if (!r || r->activeNodes.count() == 0) {
        if (compose->beginApply(context, this)) {
            compose->apply(context, this, mask, nullptr);
            compose->endApply(context, this);
        }
        return;
    }
    ApplyComposeTargetScope restore(this);
    beginUndoGroup(context);
    try {
        // The list may change while a float is applied.
        Array<FBitmap*> floats(r->activeNodes);
        for (int i = 0; i < floats.count(); ++i) {
            FBitmap* f = floats[i];
            if (!f)
                continue;
            target = f;
            drafter->basis = applyComposeBasisOf(f);
            if (!compose->beginApply(context, this))
                continue;
            {
                MaskLockScope lock(f->mask);
                try {
                    compose->apply(context, this, mask, nullptr);
                } catch (const Err&) {
                    // Only this float's apply stops.
                }
            }
            compose->endApply(context, this);
        }
    } catch (...) {
        closeUndoLevel();
        throw;
    }
    closeUndoLevel();
}

} // namespace QV
