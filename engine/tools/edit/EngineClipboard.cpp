// Copy, cut, clear, paste and duplicate, and the engine clipboard's
// hand-over to the system clipboard. An image copy empties the path
// clipboard and a path copy the image clipboard, so a paste always pastes
// what was copied last.
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

namespace {

// Starts a path operation on the drafter with the event context.
void startPathAid(Pinsel::Drafter* d, FStroke::Aid* aid, void* context)
{
    std::unique_ptr<FStroke::Aid> a(aid);
    a->context = context;
    d->startAid(a.release());
}

// The floats a paste meets are anchored (with the selection's pixels
// deleted) or released, as the engine is set.
void settleFloatsForPaste(Pinsel& p, void* context)
{
    if (p.anchorFloatsFlag) {
        p.anchorFloats(context, true);
        p.deleteSelection(context, 0);
    } else {
        p.releaseFloats(context);
    }
}

// Adds the node to the parent as an active float behind two records.
void addActiveFloat(Pinsel& p, FBitmapRoot* r, FBitmap* parent, std::unique_ptr<FBitmap> node)
{
    // Everything that may need memory comes before node.release(): the room in three lists and
    // both records. A failure up to there leaves the tree unchanged and the bitmap still owned by
    // node.
    p.reserveUndo(2);
    parent->children().reserve(1);
    r->activeNodes.reserve(1);
    std::unique_ptr<FBitmap::UndoChildAdd> added(new FBitmap::UndoChildAdd(parent));
    std::unique_ptr<FBitmap::UndoActiveChild> listed(new FBitmap::UndoActiveChild(r, node.get(), true));
    FBitmap* n = node.release();
    parent->addChild(n, true);
    p.addUndo(added.release());
    // Recorded first: an outline that cannot be made leaves a record
    // that still takes the node off the list.
    p.addUndo(listed.release());
    toggleFloat(r, n, false);
}

// Images built aside; deleted unless handed over.
struct ImageList {
    Array<FBitmap*> images;
    // Borrowed document nodes, one for each image at the same index, so the destructor does not
    // delete them.
    Array<FBitmap*> parents;
    ~ImageList() { images.deleteAll(); }
};

} // namespace

void Pinsel::clearClipboard()
{
    // The clipboard owns its images but only remembers their parents. copySource is left as it is;
    // paste reads it only after finding an image here.
    for (int i = 0; i < clipboard.count(); ++i)
        delete clipboard[i];
    clipboard.clear();
    clipboardParents.clear();
}

// Returns false on a refusal, which is more than one active float or an empty selection, and cut
// then stops before it erases. The source is the target's selection when no float is active,
// otherwise the float itself.
bool Pinsel::copy(void* context, void* window)
{
    if (pathToolCurrent()) {
        clearClipboard();
        startPathAid(drafter, new FStroke::AidEditCopy(), context);
        return true;
    }
    if (!target)
        return true;
    FBitmapRoot* r = root();
    if (r && r->activeNodes.count() > 1) {
        QVGlobal::error("串刺しフロートのときはコピーできません。");
        return false;
    }
    // The new list is complete before the old one goes: a failed copy
    // leaves both clipboards as they were.
    ImageList fresh;
    int announcements = 0;
    if (!r || r->activeNodes.count() == 0) {
        std::unique_ptr<FBitmap> image(target->copySelection(0));
        if (!image) {
            reportEmptySelection();
            return false;
        }
        fresh.images.reserve(1);
        fresh.parents.add(target);
        fresh.images.add(image.release());
        announcements = 1;
    } else {
        for (int i = 0; i < r->activeNodes.count(); ++i) {
            FBitmap* f = r->activeNodes[i];
            if (!f || !f->visible)
                continue;
            std::unique_ptr<FBitmap> c(copyFloatNode(f));
            fresh.images.reserve(1);
            fresh.parents.add(f->parent);
            fresh.images.add(c.release());
            ++announcements;
        }
    }
    clipboard.reserve(fresh.images.count());
    clipboardParents.reserve(fresh.parents.count());
    drafter->clearClipboard();
    clearClipboard();
    for (int i = 0; i < fresh.images.count(); ++i) {
        clipboard.add(fresh.images[i]);
        clipboardParents.add(fresh.parents[i]);
    }
    // The clipboard owns these images now; left in fresh, they would be deleted on return.
    fresh.images.clear();
    // paste compares this with its own target to decide whether the remembered parents apply.
    copySource = target;
    // A null bitmap goes out here, once for each copied image; renderClipboardFormat and
    // renderAllClipboardFormats pass the real one from clipboard[0].
    if (window)
        for (int i = 0; i < announcements; ++i)
            QVGlobal::putClipboardImage(nullptr, window, true);
    return true;
}

void Pinsel::cut(void* context, void* window)
{
    if (pathToolCurrent()) {
        clearClipboard();
        startPathAid(drafter, new FStroke::AidEditCut(), context);
        return;
    }
    if (!copy(context, window))
        return;
    PinselUndoLevel level(this, context);
    clear(context, true);
}

// With active floats only those are dropped, and deleteSel is not consulted. Without any, the
// erase runs first, while the selection still stands, and deleteSel decides whether the selection
// goes after it.
void Pinsel::clear(void* context, bool deleteSel)
{
    if (pathToolCurrent()) {
        startPathAid(drafter, new FStroke::AidEditClear(), context);
        return;
    }
    FBitmapRoot* r = root();
    if (!r)
        return;
    if (r->activeNodes.count() == 0) {
        PinselUndoLevel level(this, context);
        applyComposeErase(context, nullptr);
        if (deleteSel)
            deleteSelection(context, r->selectionIndex);
        return;
    }
    PinselUndoLevel level(this, context);
    // dropActiveNodes changes the list and returns its record, so the room for that record is
    // secured beforehand.
    reserveUndo(1);
    addUndo(r->dropActiveNodes());
}

// Sources are tried in order: the drafter's paths, the system clipboard's image, then the engine's
// own list. The given centre is only a fallback, since content in channel 0 or an active float
// overrides it.
void Pinsel::paste(void* context, const TmpPoint<float>* centre, void* window)
{
    if (drafter->clipboard.count() > 0) {
        startPathAid(drafter, new FStroke::AidEditPaste(), context);
        return;
    }
    FBitmapRoot* r = root();
    if (!r || !target)
        return;
    // The centre is found in the target's own coordinates, where the pasted
    // floats are placed: the view's centre is the display's point, the
    // selection the document's, a float its parent's.
    Point targetAt;
    target->absoluteOffset(targetAt, false);
    const TmpPoint<float> shift = targetInDisplay();
    int cx, cy;
    if (centre) {
        // Points from outside may be anything; far off means the middle.
        const bool usable = centre->x > -1e9f && centre->x < 1e9f && centre->y > -1e9f && centre->y < 1e9f;
        // Casting a float outside the range of int is undefined, and NaN fails the comparisons
        // above as well. A centre of 300.7 with a shift of 40 gives 260.
        cx = usable ? static_cast<int>(centre->x) - static_cast<int>(shift.x) : target->width / 2;
        cy = usable ? static_cast<int>(centre->y) - static_cast<int>(shift.y) : target->height / 2;
    } else {
        cx = target->width / 2;
        cy = target->height / 2;
    }
    if (r->activeNodes.count() == 0) {
        if (r->channelCount() > 0 && r->channel(0)) {
            Rect c;
            r->channel(0)->getContentRect(c, 0);
            if (c.isSet()) {
                // The edges are inclusive and may come swapped: left 10 and right 19 give 10 + (9
                // + 1) / 2 = 15, less the target's offset.
                cx = std::min(c.left, c.right) + (std::abs(c.right - c.left) + 1) / 2 - targetAt.x;
                cy = std::min(c.top, c.bottom) + (std::abs(c.bottom - c.top) + 1) / 2 - targetAt.y;
            }
        }
    } else if (FBitmap* f = r->activeNodes[0]) {
        Point floatAt;
        f->absoluteOffset(floatAt, false);
        cx = floatAt.x - targetAt.x + f->width / 2;
        cy = floatAt.y - targetAt.y + f->height / 2;
    }

    std::unique_ptr<FBitmap> image(QVGlobal::getClipboardImage(window));
    if (image) {
        image->setOffset(Point(cx - image->width / 2, cy - image->height / 2));
        image->resetMask(0xFFFF, 8);
        PinselUndoLevel level(this, context);
        // The old floats are settled before the new one is added, or it would be anchored or
        // released along with them. The centre was taken from them earlier, while they were still
        // listed.
        settleFloatsForPaste(*this, context);
        addActiveFloat(*this, r, target, std::move(image));
        return;
    }
    if (clipboard.count() == 0)
        return;
    const Point at(cx - clipboard[0]->width / 2, cy - clipboard[0]->height / 2);
    // A parent remembered from the copy only while it still stands in
    // this document: the clipboard outlives the document it came from.
    const bool sameSource = target == copySource && nodeInTree(r, copySource);
    PinselUndoLevel level(this, context);
    settleFloatsForPaste(*this, context);
    for (int i = 0; i < clipboard.count(); ++i) {
        FBitmap* parent = target;
        // A parent can have been removed since the copy even when the target survives; its float
        // then goes to the target.
        if (sameSource && i < clipboardParents.count() && nodeInTree(r, clipboardParents[i]))
            parent = clipboardParents[i];
        Point parentAt;
        parent->absoluteOffset(parentAt, false);
        std::unique_ptr<FBitmap> c(copyFloatNode(clipboard[i]));
        // at is relative to the target, and the sum keeps the absolute place. With at 20, target
        // offset 100 and parent offset 70 the float gets 50, and 70 + 50 is 120 again.
        c->setOffset(Point(at.x + targetAt.x - parentAt.x, at.y + targetAt.y - parentAt.y));
        addActiveFloat(*this, r, parent, std::move(c));
    }
}

void Pinsel::duplicate(void* context)
{
    if (pathToolCurrent()) {
        startPathAid(drafter, new FStroke::AidEditDup(), context);
        return;
    }
    FBitmapRoot* r = root();
    if (!target || !r)
        return;
    PinselUndoLevel level(this, context);
    if (r->activeNodes.count() == 0) {
        std::unique_ptr<FBitmap> c(target->copySelection(0));
        if (!c)
            return;
        deleteSelection(context, r->selectionIndex);
        reserveUndo(2);
        target->children().reserve(1);
        r->activeNodes.reserve(1);
        std::unique_ptr<FBitmap::UndoActiveChild> listed(new FBitmap::UndoActiveChild(r, c.get(), true));
        // Index 0 has to be where attachFloat puts the node, since this record is not corrected
        // afterwards.
        std::unique_ptr<FBitmap::UndoChildIns> inserted(new FBitmap::UndoChildIns(target, 0, true));
        FBitmap* node = c.release();
        attachFloat(target, node);
        addUndo(listed.release());
        addUndo(inserted.release());
        toggleFloat(r, node, false);
        return;
    }
    Array<FBitmap*> floats(r->activeNodes);
    Array<FBitmap*> copies;
    for (int i = 0; i < floats.count(); ++i) {
        FBitmap* f = floats[i];
        if (!f || !f->visible || !f->parent)
            continue;
        FBitmap* parent = f->parent;
        // Looked up afresh for each float, as earlier copies shift their siblings: floats at 0 and
        // 1 get copies at 1 and 3. A float its parent does not list is skipped.
        int at = -1;
        for (int k = 0; k < parent->children().count(); ++k)
            if (parent->children()[k] == f)
                at = k;
        if (at < 0)
            continue;
        std::unique_ptr<FBitmap> c(copyFloatNode(f));
        reserveUndo(1);
        copies.reserve(1);
        parent->children().reserve(1);
        const int to = at + 1;
        std::unique_ptr<FBitmap::UndoChildIns> inserted(new FBitmap::UndoChildIns(parent, to, true));
        FBitmap* node = c.release();
        parent->insertChild(to, node, true);
        copies.add(node);
        addUndo(inserted.release());
    }
    // With nothing copied, for example when all floats are hidden, the present floats stay active.
    if (copies.count() == 0)
        return;
    reserveUndo(1);
    std::unique_ptr<FBitmap::UndoAry> swap(new FBitmap::UndoAry());
    swap->reserve(2);
    // Built while the old floats are still active, and room for the copies is made then too, so a
    // failure here leaves them listed. The release of the old and the listing of the new then form
    // one record.
    std::unique_ptr<FBitmap::UndoActiveChild> listed(new FBitmap::UndoActiveChild(r, copies, true));
    r->activeNodes.reserve(copies.count());
    swap->append(releaseFloatsUnit(r));
    swap->append(listed.release());
    addUndo(swap.release());
    // Toggled after the record is added, as in addActiveFloat, so that a failure partway can still
    // be undone.
    for (int i = 0; i < copies.count(); ++i)
        toggleFloat(r, copies[i], false);
}

bool Pinsel::queryClipboardImage(void* window, int* width, int* height, int* resolution, int* bits)
{
    // The system clipboard is asked before the engine's own, as in paste. Each out pointer may be
    // null, and on false none is written.
    int w = 0, h = 0, res = 0;
    if (QVGlobal::clipboardImageInfo(window, &w, &h, &res)) {
        if (width)
            *width = w;
        if (height)
            *height = h;
        if (resolution)
            *resolution = res;
        if (bits)
            *bits = 8;
        return true;
    }
    if (clipboard.count() == 0 || !clipboard[0])
        return false;
    FBitmap* image = clipboard[0];
    auto bitsOf = [](const FBitmap* n) {
        switch (n->type()) {
        case FBitmap::Type1Bit: return 1;
        case FBitmap::Type16Bit: return 16;
        default: return 8;
        }
    };
    // Channel 0 decides when there is one, the node's own type when it has no channels; a null
    // channel 0 leaves 8.
    int b = 8;
    if (image->channelCount() > 0 && image->channel(0))
        b = bitsOf(image->channel(0));
    else if (image->channelCount() == 0)
        b = bitsOf(image);
    if (width)
        *width = image->width;
    if (height)
        *height = image->height;
    // Nodes carry no resolution: 0 means the caller's default.
    if (resolution)
        *resolution = 0;
    if (bits)
        *bits = b;
    return true;
}

bool Pinsel::renderClipboardFormat(void*)
{
    bool done = false;
    if (clipboard.count() > 0 && clipboard[0]) {
        // An Err ends in recovery and a false result, so finishEvent still runs; other exceptions
        // pass through.
        try {
            QVGlobal::renderClipboardImage(clipboard[0]);
            done = true;
        } catch (const Err&) {
            recoverFromError();
        }
    }
    finishEvent();
    return done;
}

bool Pinsel::renderAllClipboardFormats(void* window)
{
    bool done = false;
    if (clipboard.count() > 0 && clipboard[0]) {
        try {
            // The question comes up only when there is an image, and declining gives false without
            // an error. The bitmap itself is passed here, not the null that copy sends.
            if (QVGlobal::confirm("クリップボードの画像を他のアプリケーションで利用できるようにしますか?")) {
                QVGlobal::putClipboardImage(clipboard[0], window, false);
                done = true;
            }
        } catch (const Err&) {
            recoverFromError();
        }
    }
    finishEvent();
    return done;
}

} // namespace QV
