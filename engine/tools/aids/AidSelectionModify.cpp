// Selection Aids that compute a new channel: select all, replace, feather,
// grow and shrink, border; and draw border.
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/selection/SelectionMasks.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/Drafter.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/tools/shapes/FormFlood.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

// Puts the outcome of makeSelection into the channel as one undoable swap. A null result, or a
// slot the document does not have, returns before anything changes, so each makeSelection can
// refuse simply by returning null.
void Pinsel::AidSelectionModify::apply(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    FBitmap* channel = r && slot < r->channelCount() ? r->channel(slot) : nullptr;
    if (!channel)
        return;
    std::unique_ptr<FBitmap> result(makeSelection(engine, channel));
    if (!result)
        return;
    engine->reserveUndo(1);
    // The result is merged into an empty bitmap with the channel's own size, offset and creation
    // flag, so what is swapped in fits the channel whatever frame makeSelection chose.
    std::unique_ptr<FBitmap> blank(channel->createEmpty(channel->width, channel->height, channel->creationFlag));
    blank->setOffset(channel->offset);
    Array<FBitmap*> none;
    blank->mergeFrom(1, result.get(), none, false, false, false, nullptr);
    std::unique_ptr<FBitmap::UndoSwapContent> swap(new FBitmap::UndoSwapContent(channel, blank.get()));
    // The undo unit is built first and blank let go only afterwards, so a throwing constructor
    // does not leak it. The swap then leaves the new coverage in the channel and the former
    // content in swap->other for undo.
    blank.release();
    channel->swapContent(swap->other, true);
    engine->addUndo(swap.release());
    r->broadcastToCaches(true);
}

void Pinsel::AidSelectionAll::begin(Pinsel* engine)
{
    beginUnlessPath(engine, []() -> FStroke::Aid* { return new FStroke::AidEditSelectAll(); });
}

FBitmap* Pinsel::AidSelectionAll::makeSelection(Pinsel*, FBitmap* channel)
{
    std::unique_ptr<FBitmap> all(channel->createEmpty(channel->width, channel->height, channel->creationFlag));
    all->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    all->setOffset(channel->offset);
    return all.release();
}

Pinsel::AidSelectionSwap::~AidSelectionSwap() { delete node; }

// Hands the prepared node over and clears the member, so the destructor deletes it only if it was
// never used. A second call returns null, which apply takes as no change.
FBitmap* Pinsel::AidSelectionSwap::makeSelection(Pinsel*, FBitmap*)
{
    FBitmap* n = node;
    node = nullptr;
    return n;
}

FBitmap* Pinsel::AidSelectionOutFocus::makeSelection(Pinsel* engine, FBitmap* channel)
{
    FocusMaskFn blur = focusMask();
    if (!blur)
        return nullptr;
    // The mask function works on a copy, so when it fails the copy is dropped and the channel
    // keeps its content.
    std::unique_ptr<FBitmap> copy(copyFloatNode(channel));
    if (!blur(engine, context, copy.get(), radius))
        return nullptr;
    return copy.release();
}

// Grows the selection into similar colours: the target is flooded from the unselected pixels along
// the selection's edge, and each flooded area is united with a copy of the channel.
FBitmap* Pinsel::AidSelectionFlood::makeSelection(Pinsel* engine, FBitmap* channel)
{
    if (!engine->target)
        return nullptr;
    constexpr int kGrowSoftness = 2048;
    constexpr int kMergeScreen = 4;   // union of the coverages
    // Both objects are declared before the guard below, so the engine's pointers are put back
    // before these are destroyed, also when an exception passes through.
    FormFlood flood(tolerance, antialias, 0, 0, kGrowSoftness);
    ComposeSelection compose(slot);
    // The flood reads the engine's stroke shape and compose while it runs.
    struct Installed {
        Pinsel* engine;
        FormBase* form;
        Compose* compose;
        ~Installed()
        {
            engine->strokeForm = form;
            engine->strokeCompose = compose;
        }
    } installed{engine, engine->strokeForm, engine->strokeCompose};
    engine->strokeForm = &flood;
    engine->strokeCompose = &compose;

    // The unselected pixels beside the selection, four-connected.
    Array<Point> points;
    collectBorderPixels(*channel, points, 1, true, 4, nullptr);
    std::unique_ptr<FBitmap> result(channel->cloneAs(channel->width, channel->height, channel->creationFlag,
                                                     channel->mask != nullptr));
    result->copyContent(channel);
    result->setOffset(channel->offset);
    Point targetAt;
    engine->target->absoluteOffset(targetAt, false);
    const Array<FBitmap*> none;
    const int n = points.count();
    engine->open(n, nullptr);
    struct Closing {
        Pinsel* engine;
        ~Closing() { engine->close(); }
    } closing{engine};
    try {
        for (int i = 0; i < n; ++i) {
            engine->advance(1);
            const Point p = points[i];
            if (p.x < 0 || p.y < 0 || p.x >= result->width || p.y >= result->height)
                continue;
            // Tested against the growing result, not the channel: a seed that an earlier flood
            // already covers by about half or more is skipped. If the first flood covers the next
            // nine seeds, those nine start none.
            if (result->valueAt(p) >= 0x8000)
                continue;
            // From channel pixels to target pixels by way of document coordinates: p.x 20 with the
            // channel at 10 and the target at 4 gives 20 + 10 - 4 = 26.
            const TmpPoint<float> at(static_cast<float>(p.x + channel->offset.x - targetAt.x),
                                     static_cast<float>(p.y + channel->offset.y - targetAt.y));
            std::unique_ptr<FBitmap> grown(flood.makeMaskAt(context, engine, at));
            if (!grown)
                continue;
            grown->setOffset(Point(targetAt.x - channel->offset.x, targetAt.y - channel->offset.y));
            result->mergeFrom(kMergeScreen, grown.get(), none, false, false, false, nullptr);
        }
    } catch (const Err&) {
        return nullptr;   // cancelled or out of memory: the selection stays
    }
    return result.release();
}

FBitmap* Pinsel::AidSelectionExtend::makeSelection(Pinsel* engine, FBitmap* channel)
{
    FBitmap* out = growShrink(*channel, amount, direction == 1, engine);
    if (out)
        out->setOffset(channel->offset);
    return out;
}

FBitmap* Pinsel::AidSelectionBorder::makeSelection(Pinsel* engine, FBitmap* channel)
{
    FBitmap* out = borderSelection(*channel, outsideWidth, insideValue, engine);
    if (out)
        out->setOffset(channel->offset);
    return out;
}

// Paints through a border band without a lasting change to the selection: the guard swaps the
// channel's own content back even if painting throws. The band is declared before the guard and so
// outlives that last swap.
void Pinsel::AidSelectionBorderFill::apply(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    FBitmap* channel = r && slot < r->channelCount() ? r->channel(slot) : nullptr;
    if (!channel)
        return;
    std::unique_ptr<FBitmap> band(borderSelection(*channel, outsideWidth, insideWidth, engine));
    if (!band)
        return;
    // The band stands in for the selection while the target is painted.
    channel->swapContent(band.get(), false);
    struct SwapBack {
        FBitmap* c;
        FBitmap* b;
        ~SwapBack() { c->swapContent(b, false); }
    } swapBack{channel, band.get()};
    engine->applyComposeBitmap(context, nullptr);
}

} // namespace QV
