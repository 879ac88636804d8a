// The layer page's commands: the menus' items, their recording, the
// replay of the layer book's steps and the entries the view uses.
#include <mutex>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "ui/books/layers/BookSteps.h"
#include "ui/books/layers/LayerOperations.h"
#include "ui/books/layers/TvkEleLayer.h"
#include "ui/controls/PaletteHandlers.h"

namespace ops = tv::books::layers;

namespace {

void ShowLayerBookStop(const char* text)
{
    if (MessageBoxHook* boxes = appHooks().messages)
        boxes->showStop(text, "ﾚｲﾔﾌﾞｯｸ");
}

}   // namespace

TvkEleLayer::TvkEleLayer() : CPaletteDialog(kTemplateId)
{
    replay_ = std::make_unique<tv::books::BookReplayTarget>(
        1100, 1122, [this](int step) { return RunStep(step); }, ShowLayerBookStop);
}

TvkEleLayer::~TvkEleLayer()
{
    // The registration goes ahead of the other members, so the previous target is back in place
    // while replay_ still exists.
    replayRegistration_.reset();
}

void TvkEleLayer::OnDestroy()
{
    // Without the page its steps answer 2.
    replayRegistration_.reset();
}

// Fills t from what the list shows now. False leaves t untouched: there is no document, the engine
// is not a TvkPinsel, or the pixels are in use.
bool TvkEleLayer::MakeTarget(ops::LayerTarget& t)
{
    DocImage* doc = list.document;
    auto* engine = dynamic_cast<TvkPinsel*>(appHooks().engine);
    if (!doc || !engine)
        return false;
    // A filter writing the document holds its pixels: the page waits.
    {
        std::unique_lock<std::mutex> lock(doc->pixelLock, std::try_to_lock);
        if (!lock.owns_lock())
            return false;
    }
    t.image = doc;
    t.engine = engine;
    t.group = list.group;
    t.selected = list.selected;
    t.clipboard = &clipboard;
    return true;
}

void TvkEleLayer::ApplyResult(const ops::LayerTarget& t)
{
    // EnterGroup selects the topmost layer of the group, so the operation's own selection has to
    // be set after it.
    if (t.groupChanged || list.group != t.group)
        list.EnterGroup(t.group, nullptr);
    list.SelectIndex(t.selected);
    Refresh();
    if (t.refreshTitle)
        if (MainFrameHook* frame = appHooks().mainFrame)
            frame->refreshActiveTitle();
}

int TvkEleLayer::RunStep(int step)
{
    // The operation works on this copy of the list's state; an answer other than kDone leaves the
    // list as it was.
    ops::LayerTarget t;
    if (!MakeTarget(t))
        return ops::kNotDone;
    const int r = ops::RunLayerStep(step, t);
    if (r == ops::kDone)
        ApplyResult(t);
    return r;
}

int TvkEleLayer::ReplayStep(int step)
{
    MacroReplayArgs args{};
    args.stepId = step;
    return replay_->ReplayMacroStep(args);
}

void TvkEleLayer::OnBookCommand(UINT id)
{
    const int step = ops::LayerStepOfCommand(id);
    if (step == 0)
        return;
    // Goes through RunStep rather than ReplayStep, so a refused menu command shows no stop
    // message.
    tv::books::RecordIfDone(id, RunStep(step));
    PaletteOnLButtonUp(this);
}

int TvkEleLayer::OnNewTransparentLayer()
{
    // Command 34821 and step 1101 are a pair in the book's table and have to change together with
    // it.
    return tv::books::RecordIfDone(34821, RunStep(1101));
}

int TvkEleLayer::InsertAfterSelection(QV::FBitmap* node)
{
    ops::LayerTarget t;
    if (!MakeTarget(t)) {
        // The node is taken whatever the answer, so a refusal here has to delete it.
        delete node;
        return ops::kNotDone;
    }
    const int r = ops::InsertAfterSelection(t, node);
    if (r == ops::kDone)
        ApplyResult(t);
    return r;
}
