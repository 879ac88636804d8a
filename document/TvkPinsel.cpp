/*
 * Connects the engine's drawing tools to the application's undo history, views, status bar, cursor
 * and pixel locks. The context handed to the callbacks is the DocImage, whose active view gets the
 * repaint and mouse requests. Changes enter the image's history through pushUndo or pushRecord;
 * while a group is open they gather in openGroup and enter as one step. The tool keeps raw
 * pointers into document trees, so forgetTree must run before a tree is deleted. CWTmpPinsel
 * stands in where a bare tree is changed without a history.
 */
#include "document/TvkPinsel.h"

#include <cmath>
#include <memory>

#include "document/AppGlobals.h"
#include "document/DocImage.h"
#include "document/TvkUndoBase.h"
#include "document/TvkUndoDraw.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/aids/AidDoc.h"

namespace {

DocImage* pinselImage(void* context) { return static_cast<DocImage*>(context); }

DocViewHook* pinselView(void* context)
{
    DocImage* image = pinselImage(context);
    return image ? image->activeView : nullptr;
}

// Compares pointers and reads node->root, so the node must still be alive.
bool pinselInTree(QV::FBitmap* node, QV::FBitmapRoot* root)
{
    return node && root && (node == root || node->root == root);
}

void pinselCursor(bool wait)
{
    if (CursorHook* c = appHooks().cursor)
        wait ? c->showWait() : c->showArrow();
}

} // namespace

TvkPinsel::TvkPinsel() : QV::Pinsel(nullptr, nullptr) {}

// A group still open here was never handed to the history, so it is deleted with the tool.
TvkPinsel::~TvkPinsel() { delete openGroup; }

void TvkPinsel::pushUndo(void* context, QV::Pinsel*, QV::FBitmap::UndoAry* list)
{
    // Takes the list over at once, so it is freed on the early return and when recording fails.
    std::unique_ptr<QV::FBitmap::UndoAry> owned(list);
    DocImage* image = pinselImage(context);
    if (!image || !list)
        return;
    // A change that cannot be recorded is taken back: the document stays
    // the one its history describes (a layer added without its record
    // could never be undone, and its owner would be in doubt).
    std::unique_ptr<TvkUndoDraw> record;
    try {
        // Room in the group is reserved inside the try block, so a failure here is also met by
        // taking the change back.
        if (openGroup)
            openGroup->reserveOne();
        record.reset(new TvkUndoDraw(owned.get()));
    } catch (...) {
        owned->apply(true);
        throw;
    }
    // The record owns the list from here; without the release it would be deleted twice.
    owned.release();
    if (openGroup) {
        openGroup->append(record.release());
    } else if (image->undo.MergeIntoNewest(record.get())) {
        record.reset();
    } else {
        image->undo.Push(record.release());
    }
    image->MarkModified();
}

// Groups nest, and only the outermost pair counts: begin, begin, end, end takes the depth through
// 1, 2, 1, 0 and pushes a single entry at the last end. Records pushed in between go to the same
// group.
void TvkPinsel::undoGroup(void* context, bool begin)
{
    DocImage* image = pinselImage(context);
    if (!image)
        return;
    if (begin) {
        // Counted only once the group exists: a failed allocation leaves
        // no depth without a group behind.
        if (groupDepth == 0)
            openGroup = new TvkUndoArray;
        ++groupDepth;
        return;
    }
    // An end without a begin is ignored, and an inner end only lowers the depth.
    if (groupDepth == 0 || --groupDepth > 0)
        return;
    TvkUndoArray* group = openGroup;
    // Cleared before the push, so the tool no longer refers to a group that the history owns.
    openGroup = nullptr;
    image->undo.Push(group);
    image->MarkModified();
}

// Takes ownership of the record in every case. Unlike pushUndo it never merges with the newest
// entry and takes nothing back.
void TvkPinsel::pushRecord(void* context, TvkUndoBase* record)
{
    DocImage* image = pinselImage(context);
    if (!image) {
        delete record;
        return;
    }
    if (openGroup)
        openGroup->append(record);
    else
        image->undo.Push(record);
    image->MarkModified();
}

void TvkPinsel::repaintArea(void* context, QV::Pinsel*, Compose*, const QV::FRect& r)
{
    if (DocViewHook* view = pinselView(context)) {
        QV::Rect area;
        area.set(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                 static_cast<int>(r.bottom), false);
        view->paintNow(area, 200);
    }
}

void TvkPinsel::captureMouse(void* context, QV::Pinsel*)
{
    if (DocViewHook* view = pinselView(context))
        view->captureMouse();
}

void TvkPinsel::releaseMouse(void* context, QV::Pinsel*)
{
    if (DocViewHook* view = pinselView(context))
        view->releaseMouse();
}

// Remembers total and position because advanceProgress receives only a step: after a start at 10
// of 100, a delta of 5 draws 15 of 100.
void TvkPinsel::showProgress(int total, int position, const char*)
{
    progressTotal = total;
    progressPosition = position;
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->drawStatusProgress(total, position);
}

void TvkPinsel::hideProgress()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->drawStatusProgress(0, 0);
}

bool TvkPinsel::advanceProgress(int delta)
{
    progressPosition += delta;
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->drawStatusProgress(progressTotal, progressPosition);
    return true;
}

int TvkPinsel::clock()
{
    // The host's millisecond clock (the system's tick count under Windows).
    return QV::QVGlobal::clock();
}

// The smallest drag, in screen pixels, that counts as a rectangle: 4 on a screen 800 wide, 6 at
// 1024, 8 at 1920.
int TvkPinsel::zoomThreshold(int screenWidth) { return screenWidth <= 1000 ? 4 : screenWidth <= 1500 ? 6 : 8; }

// Kinds 1 and 2 step the zoom in and out at the point; kind 3 ends a drag and zooms to its
// rectangle, or steps in when the drag was too small to be meant as one. Works on the main frame's
// active view, not on a context's, and returns 0 throughout.
int TvkPinsel::zoomRequest(int kind, const QV::TmpPoint<float>& from, const QV::TmpPoint<float>& to)
{
    MainFrameHook* frame = appHooks().mainFrame;
    DocViewHook* view = frame ? frame->activeView() : nullptr;
    if (!view)
        return 0;
    const QV::Point at(static_cast<int>(to.x), static_cast<int>(to.y));
    if (kind == 1 || kind == 2) {
        view->zoomStep(kind == 1, at);
        return 0;
    }
    if (kind != 3)
        return 0;
    const int t = zoomThreshold(appHooks().screen ? appHooks().screen->screenWidth() : 1024);
    const double z = view->zoom();
    // e is how many image pixels share a screen pixel when zoomed out, f the whole magnification
    // when zoomed in. The small addend keeps a quotient just under a whole number, as 1/z may give
    // for a third, from being cut to the number below.
    const int e = z >= 1 ? 1 : static_cast<int>(1 / z + 0.00001);
    const int f = z <= 1 ? 1 : static_cast<int>(z);
    const float dx = std::fabs(to.x - from.x), dy = std::fabs(to.y - from.y);
    QV::Rect r;
    r.set(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y), false);
    bool toRect;
    // Magnified twice or more, 2 image pixels each way are enough. Otherwise the drag is measured
    // on screen: at zoom 0.25, e is 4, and with a threshold of 6 it must span 24 image pixels both
    // ways.
    if (e == 1 && f != 1)
        toRect = static_cast<int>(dx) >= 2 && static_cast<int>(dy) >= 2;
    else
        toRect = static_cast<int>(dx / e) >= t && static_cast<int>(dy / e) >= t;
    if (toRect)
        view->zoomToRect(r);
    else
        view->zoomStep(true, at);
    return 0;
}

void TvkPinsel::textEntryAt(void* context, const QV::TmpPoint<float>& at, void*, void*)
{
    if (DocViewHook* view = pinselView(context))
        view->insertText(QV::Point(static_cast<int>(at.x), static_cast<int>(at.y)));
}

// Tells what a drop at the point would meet: 0 the tool's own view or no answer, 1 a view of the
// same layer group or some other window, 2 another document or the empty MDI area. dropBitmap acts
// only on the places that give 2, so the two must be changed together.
int TvkPinsel::dropTargetKind(void* context, const QV::TmpPoint<float>& at)
{
    DocViewHook* view = pinselView(context);
    if (!view || !appHooks().screen)
        return 0;
    const WindowAtPoint w = appHooks().screen->windowAt(view, at);
    switch (w.kind) {
    case WindowAtPoint::View:
        if (w.view == view)
            return 0;
        return w.view && w.view->image() && w.view->image()->layerGroup() == pinselImage(context)->layerGroup() ? 1
                                                                                                                 : 2;
    case WindowAtPoint::MdiClient:
        return 2;
    default:
        return 1;
    }
}

// Owns the bitmap whatever happens. Over another document's view it floats there; over the empty
// MDI area it becomes the only layer added to a new document's tree; anywhere else it is deleted.
void TvkPinsel::dropBitmap(void* context, const QV::TmpPoint<float>& at, QV::FBitmap* bitmap)
{
    std::unique_ptr<QV::FBitmap> owned(bitmap);
    DocImage* image = pinselImage(context);
    DocViewHook* view = pinselView(context);
    if (!image || !view || !bitmap || !appHooks().screen)
        return;
    const WindowAtPoint w = appHooks().screen->windowAt(view, at);
    if (w.kind == WindowAtPoint::View && w.view && w.view != view && w.view->image() &&
        w.view->image()->layerGroup() != image->layerGroup()) {
        // The offset belongs to the source document and means nothing in the target, which centres
        // the bitmap itself.
        bitmap->setOffset(QV::Point(0, 0));
        // The target image is active only while the bitmap is floated; the source is made active
        // again before the target's frame comes forward.
        w.view->image()->Activate();
        w.view->floatBitmapAtCentre(owned.release());
        image->Activate();
        w.view->activateFrame();
        return;
    }
    if (w.kind != WindowAtPoint::MdiClient)
        return;
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentRootTree(bitmap->width, bitmap->height));
    if (!tree)
        return;
    // One 16-bit channel is enough to make the new layer 16-bit, so no depth is lost in the merge.
    const int depth = QV::maxChannelDepth(bitmap) == 16 ? 16 : 8;
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(bitmap->width, bitmap->height, true, false, depth));
    if (!layer)
        return;
    bitmap->setOffset(QV::Point(0, 0));
    const QV::Array<QV::FBitmap*> noMasks;
    layer->mergeFrom(1, bitmap, noMasks, true, false, false, nullptr);
    // The pixels are in the layer now, so the source is freed before the new document is built.
    owned.reset();
    layer->setName("新規ﾚｲﾔ");
    (*tree)[0]->addChild(layer.get(), false);
    // Released only after addChild has returned: if that throws, the layer is still freed here.
    layer.release();
    AppGlobals& g = appGlobals();
    // Lends the tree through a global that the new document is expected to clear or replace on
    // taking it. The comparison below decides the owner, so a taker that left the pointer in place
    // would see its tree deleted.
    g.pendingBitmap = tree.get();
    g.pendingDpi = 72;
    if (appHooks().newDocument)
        appHooks().newDocument->newDocument();
    // The new document took the tree when it was made; otherwise it is ours.
    if (g.pendingBitmap == tree.get())
        g.pendingBitmap = nullptr;
    else
        tree.release();
    image->Activate();
}

// Never waits. A node belonging to no image has no lock and counts as locked; unlockPixels does
// nothing for it in turn. For other nodes, call unlockPixels only after this returned true.
bool TvkPinsel::tryLockPixels(QV::FBitmap* node)
{
    DocImage* image = DocImage::OfNode(node);
    return !image || image->pixelLock.try_lock();
}

void TvkPinsel::unlockPixels(QV::FBitmap* node)
{
    if (DocImage* image = DocImage::OfNode(node))
        image->pixelLock.unlock();
}

void TvkPinsel::beginWait() { pinselCursor(true); }
void TvkPinsel::endWait() { pinselCursor(false); }
void TvkPinsel::tickWait() { pinselCursor(true); }

void TvkPinsel::setCurrentPath(QV::RootPath* path)
{
    if (drafter)
        drafter->basis = dynamic_cast<QV::FStroke::Basis*>(path);
}

void TvkPinsel::forgetTree(QV::FBitmapRoot* root)
{
    // A path of clicks ends with any document that goes, while the document
    // it was begun in and its feedback row still live.
    cancelGesture();
    // Drops each pointer that leads into the tree; those into other documents stay.
    if (pinselInTree(target, root))
        target = nullptr;
    if (pinselInTree(display, root))
        display = nullptr;
    if (fallbackRoot == root)
        fallbackRoot = nullptr;
    if (drafter && drafter->basis) {
        // The basis is looked up among the tree's own paths by address alone, cast to RootPath so
        // that both sides point to the same base part.
        for (int i = 0; i < root->paths.count(); ++i)
            if (root->paths[i] == static_cast<QV::RootPath*>(drafter->basis))
                drafter->basis = nullptr;
    }
}

CWTmpPinsel::~CWTmpPinsel() { delete held; }

// Keeps only the latest list, deleting the one before, and ignores the context, so it works
// without a DocImage. The list lives until the next one or until the engine goes.
void CWTmpPinsel::pushUndo(void*, QV::Pinsel*, QV::FBitmap::UndoAry* list)
{
    delete held;
    held = list;
}

void CWTmpPinsel::beginWait() { pinselCursor(true); }
void CWTmpPinsel::endWait() { pinselCursor(false); }
void CWTmpPinsel::tickWait() { pinselCursor(false); }

// Resizes a tree through the engine's own document-size aid, with a temporary tool in place of the
// application's. r is the new area in old coordinates: (-10, -20, 110, 80) asks for 120 x 100 with
// the content moved by 10 and 20. Returns 0 when the node is no root.
int resizeTreeWithTempEngine(QV::FBitmap* node, const QV::Rect& r)
{
    auto* root = dynamic_cast<QV::FBitmapRoot*>(node);
    if (!root)
        return 0;
    const int width = r.right - r.left, height = r.bottom - r.top;
    CWTmpPinsel engine;
    // With no document behind the temporary tool, the aid finds its tree through fallbackRoot,
    // which therefore has to be set before startAid.
    engine.fallbackRoot = root;
    engine.startAid(new QV::Pinsel::AidDocSize(nullptr, width, height, -r.left, -r.top));
    engine.fallbackRoot = nullptr;
    // Success is read from the tree itself: 1 only when it now has the size asked for.
    return root->width == width && root->height == height ? 1 : 0;
}
