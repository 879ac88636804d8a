// The transform's preview by engine ticks and its commit.
#include <algorithm>
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidModify.h"

namespace QV {

// Waits out the delay after a handle's release, puts in the quick result, then refines one band
// per call. For a height of 150 the bands are 0-63, 64-127 and 128-191, and the row count 192 ends
// it. A height of 128 also gets the band 128-191, so refineRows must cope with rows past a float's
// end.
void Pinsel::AidModify::timer(void* ctx, Pinsel* engine)
{
    if (previewPending) {
        if (engine->clock() - releaseTime < previewDelay)
            return;
        previewPending = 0;
        transformFloats(ctx, engine, true);
        refining = 1;
        refineRow = 0;
        refineStep = 64;
        return;
    }
    if (!refining)
        return;
    FBitmapRoot* r = engine->root();
    if (r)
        for (int i = 0; i < r->activeNodes.count(); ++i) {
            FBitmap* f = r->activeNodes[i];
            FBitmap* k = f && f->visible ? keptContent(f) : nullptr;
            if (k) {
                currentFloat = f;
                refineRows(engine, f, k, refineRow, refineRow + refineStep - 1);
            }
        }
    refineRow += refineStep;
    if (refineEnd < refineRow)
        refining = 0;
}

void Pinsel::AidModify::transformFloats(void* ctx, Pinsel* engine, bool quick)
{
    refineEnd = 0;
    FBitmapRoot* r = engine->root();
    if (!r)
        return;
    // A copy, so the loop does not depend on the live list while contents are swapped.
    Array<FBitmap*> floats(r->activeNodes);
    if (quick) {
        for (int i = 0; i < floats.count(); ++i) {
            FBitmap* f = floats[i];
            if (!f || !f->visible)
                continue;
            // A repeated preview starts from the kept content; taking the float's own would
            // transform the last preview once more.
            FBitmap* k = keptContent(f);
            currentFloat = f;
            std::unique_ptr<FBitmap> result(transformBitmap(engine, k ? k : f, true));
            if (!result || !f->isCompatible(result.get()))
                continue;
            // Room is made before the swap: if the list had to grow afterwards and failed, the
            // untouched content would be freed with result.
            if (!k)
                kept_.reserve(kept_.size() + 1);
            f->swapContent(result.get(), true);
            refineEnd = std::max(refineEnd, f->height);
            if (!k)
                kept_.emplace_back(f, result.release());
        }
        return;
    }
    engine->beginUndoGroup(ctx);
    bool progress = false;
    try {
        engine->reserveUndo(1);
        FBitmap::UndoAry* floated = floatUndo;
        // Ownership goes to the engine here, so neither end nor the destructor touches the step
        // again.
        floatUndo = nullptr;
        engine->addUndo(floated);
        engine->open(floats.count(), displayName());
        progress = true;
        for (int i = 0; i < floats.count(); ++i) {
            FBitmap* f = floats[i];
            if (!f || !f->visible) {
                engine->advance(1);
                continue;
            }
            FBitmap* k = keptContent(f);
            currentFloat = f;
            std::unique_ptr<FBitmap> result(transformBitmap(engine, k ? k : f, false));
            if (result && f->isCompatible(result.get())) {
                engine->reserveUndo(1);
                if (k) {
                    // The untouched content comes back before the result goes in.
                    for (auto it = kept_.begin(); it != kept_.end(); ++it)
                        if (it->first == f) {
                            kept_.erase(it);
                            break;
                        }
                    // The kept entry is gone by now, so this pointer is the sole owner. After the
                    // swap it holds the preview, which it frees, and the undo unit records the
                    // original content instead.
                    std::unique_ptr<FBitmap> untouched(k);
                    f->swapContent(untouched.get(), true);
                }
                // The unit is made before the swap and takes over the result, which then carries
                // the old content for undo; hence result is released.
                std::unique_ptr<FBitmap::UndoSwapContent> unit(new FBitmap::UndoSwapContent(f, result.get(), false));
                FBitmap* held = result.release();
                f->swapContent(held, true);
                engine->addUndo(unit.release());
            }
            engine->advance(1);
        }
    } catch (...) {
        // The progress is closed only if it was opened; the undo level was opened before the try
        // and is closed either way.
        if (progress)
            engine->close();
        engine->closeUndoLevel();
        finished = 1;
        throw;
    }
    engine->close();
    engine->endUndoGroup(true);
}

} // namespace QV
