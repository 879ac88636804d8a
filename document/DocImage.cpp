/*
 * Keeps a document's layer tree, its selection, the undo record, the book panel and the tool
 * engine in step. A tree enters through BindTree, ReplaceTree or SwapTree; the last two release
 * the old tree through LetGoOfTree, rebuild the group pointers and then aim the engine at the new
 * one. An observer on the root passes structural changes on to the application hooks. DocImage
 * deletes the tree it still holds at its end, while hooks and views are only borrowed and may be
 * null.
 */
#include "document/DocImage.h"

#include <memory>

#include "document/AppHooks.h"
#include "document/TvkUndoDocument.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"

namespace {

void docShowInPanel(DocImage* image)
{
    if (BookPanelHook* panel = appHooks().bookPanel)
        panel->setDocument(image);
}

// Only the document the book shows (the active one) hands a new tree to the
// book and the engine: one closed behind it would empty the book and leave
// the engine with no target. Without a book every document counts as shown.
bool docShownInPanel(const DocImage* image)
{
    BookPanelHook* panel = appHooks().bookPanel;
    return !panel || panel->shownDocument() == image;
}

// Accepts a null node and any index, so bindGroups can chain lookups through a tree that lacks a
// level.
QV::FBitmap* docChildOrNull(QV::FBitmap* node, int index)
{
    return node && index >= 0 && index < node->count() ? (*node)[index] : nullptr;
}

QV::RootPath* docCurrentPathOf(QV::FBitmap* node)
{
    return node && node->root ? node->root->activePath : nullptr;
}

// Every tree the document takes works with its first path; a tree read
// from an image file has none, and without one the path tools make nothing.
void docGiveActivePath(QV::FBitmapRoot* root)
{
    // The path stays in the unique_ptr until the list has taken it, so it is freed if add throws.
    // A tree that already has paths is set back to its first one.
    if (root->paths.count() == 0) {
        std::unique_ptr<QV::FStroke::Basis> path(new QV::FStroke::Basis());
        root->paths.add(path.get());
        root->activePath = path.release();
    } else {
        root->activePath = root->paths[0];
    }
}

} // namespace

void CWBStat::event(int code, QV::FBitmap* node, void*, int a, int, int)
{
    // Only changes of the root or of a group alter the list of layers; events from other nodes are
    // dropped. For an insertion or removal, a is the child's index.
    if (!node || (node->type() != QV::FBitmap::TypeRoot && node->type() != QV::FBitmap::TypeGroup))
        return;
    AppHooks& hooks = appHooks();
    switch (code) {
    case QV::FBitmap::EvSize:
        if (hooks.mainFrame)
            hooks.mainFrame->relayoutActiveView();
        break;
    case QV::FBitmap::EvChildInserted:
        if (hooks.mainFrame)
            hooks.mainFrame->activateMainWindow();
        if (hooks.bookPanel)
            hooks.bookPanel->layerInserted(node, a);
        break;
    case QV::FBitmap::EvChildAdded:
        if (hooks.mainFrame)
            hooks.mainFrame->activateMainWindow();
        if (hooks.bookPanel)
            hooks.bookPanel->layerAppended(node);
        break;
    case QV::FBitmap::EvChildRemoved:
        if (hooks.bookPanel)
            hooks.bookPanel->layerRemoved(node, a);
        break;
    default:
        break;
    }
}

DocImage::DocImage() { observer.image = this; }

DocImage* DocImage::OfNode(QV::FBitmap* node)
{
    if (!node)
        return nullptr;
    // Observers are registered on the root, so the search starts there; a node without a root
    // pointer is taken as the top itself. The cast passes over observers of other kinds.
    QV::FBitmap* top = node->root ? node->root : node;
    for (int i = 0; i < top->observers.count(); ++i)
        if (auto* stat = dynamic_cast<CWBStat*>(top->observers[i]))
            if (stat->image)
                return stat->image;
    return nullptr;
}

DocImage::~DocImage()
{
    // The book, the observer and the engine all point into the tree, so each lets go before it is
    // deleted. The book is emptied only if it shows this document.
    AppHooks& hooks = appHooks();
    if (hooks.bookPanel && hooks.bookPanel->shownDocument() == this)
        hooks.bookPanel->setDocument(nullptr);
    DetachObserver();
    if (root && hooks.engine)
        hooks.engine->forgetTree(root);
    delete root;
    root = nullptr;
}

void DocImage::bindGroups()
{
    // Child 0 of the root holds the layers, and the first child of child 1 is the select group.
    // With a null root all three pointers become null.
    observer.layerGroup = docChildOrNull(root, 0);
    currentGroup = observer.layerGroup;
    selectGroup = docChildOrNull(docChildOrNull(root, 1), 0);
}

int DocImage::BindTree(QV::FBitmapRoot* newRoot)
{
    // Refused before anything is touched, so the caller still owns newRoot after a 0; after a 1 it
    // belongs to this object.
    if (root || !newRoot)
        return 0;
    docGiveActivePath(newRoot);
    root = newRoot;
    bindGroups();
    // Only raises the depth to 2; for a tree without 16-bit channels a value set earlier stays.
    if (QV::maxChannelDepth(observer.layerGroup) == 16)
        depth = 2;
    AttachObserver();
    page.width = root->width;
    page.height = root->height;
    return 1;
}

int DocImage::SetCurrentGroup(QV::FBitmap* group)
{
    // The group changes first because SelectTarget checks its indexes against currentGroup.
    currentGroup = group;
    activeLayer = activeChannel = 0;
    SelectTarget(0, 0);
    return 1;
}

QV::FBitmap* DocImage::activeLayerNode() const { return docChildOrNull(currentGroup, activeLayer); }

int DocImage::SelectTarget(int layer, int channel)
{
    int result = 1;
    // Layer -1 asks for the present selection again, for example after the tree has changed
    // beneath it.
    if (layer == -1) {
        layer = activeLayer;
        channel = activeChannel;
    }
    QV::FBitmap* group = currentGroup;
    const int n = group ? group->count() : 0;
    // Falls back to the last layer: a request for 5 among 3 layers selects 2, channel 0, and
    // answers 0. In an empty group the layer becomes -1, which the branch below handles.
    if (layer >= n) {
        layer = n - 1;
        channel = 0;
        result = 0;
    }
    if (channel > 4 || channel < 0) {
        channel = 0;
        result = 0;
    }
    QV::FBitmap* node = docChildOrNull(group, layer);
    // Channel 4 is the layer's secondary bitmap, so it needs a layer that has one.
    if (channel == 4 && (!node || !node->secondary)) {
        channel = 0;
        result = 0;
    }
    DocEngineHook* engine = appHooks().engine;
    // No layer to select: the group itself becomes the engine's target, and the layer group stays
    // on display.
    if (layer < 0) {
        if (engine) {
            engine->setTarget(group);
            engine->setCurrentPath(docCurrentPathOf(group));
            engine->setDisplay(observer.layerGroup);
        }
        activeLayer = layer;
        activeChannel = channel;
        return result;
    }
    // Channel 0 aims at the layer itself, 1 to 3 at its colour channels 0 to 2. A TypeFilterPixBlk
    // layer is the exception: its channel 0 stands in for the whole node.
    QV::FBitmap* target = node;
    if (channel >= 1 && channel <= 3)
        target = node->channel(channel - 1);
    else if (channel == 4)
        target = node->secondary;
    else if (node->type() == QV::FBitmap::TypeFilterPixBlk)
        target = node->channel(0);
    if (engine) {
        engine->setTarget(target);
        engine->setCurrentPath(docCurrentPathOf(target));
    }
    activeLayer = layer;
    activeChannel = channel;
    const bool showMask = channel == 4 && node->listed == 0;
    if (engine)
        engine->setDisplay(showMask ? node->secondary : observer.layerGroup);
    // The views are refreshed only when the mode changes, not at each selection.
    if (maskView != (showMask ? 1 : 0)) {
        maskView = showMask ? 1 : 0;
        RefreshViewMode();
    }
    return result;
}

void DocImage::Activate() { docShowInPanel(this); }

void DocImage::RefreshViewMode()
{
    if (views)
        views->refreshMaskView();
}

int DocImage::ReplaceTree(QV::FBitmapRoot* newRoot)
{
    // The record is made first: when it cannot be, nothing has changed.
    const int64_t bytes = QV::FBitmap::archiveSize(root, 1);
    std::unique_ptr<TvkUndoRoot> record(new TvkUndoRoot(this, nullptr));
    if (newRoot)
        docGiveActivePath(newRoot);
    if (newRoot && newRoot->findObserver(&observer) < 0)
        newRoot->addObserver(&observer);
    // Must be read before LetGoOfTree, which empties the book; afterwards the document would no
    // longer count as shown.
    const bool shown = docShownInPanel(this);
    QV::FBitmapRoot* old = LetGoOfTree(shown);
    // From here the record holds the old tree, with the size measured while it was still bound.
    record->adopt(old, bytes);
    root = newRoot;
    bindGroups();
    undo.Push(record.release());
    activeLayer = activeChannel = 0;
    if (shown)
        docShowInPanel(this);
    if (observer.layerGroup) {
        page.width = observer.layerGroup->width;
        page.height = observer.layerGroup->height;
    }
    RetargetAfterNewTree(shown);
    return 1;
}

QV::FBitmapRoot* DocImage::SwapTree(QV::FBitmapRoot* newRoot)
{
    // Registering on the new root is the one step that can fail: first.
    if (newRoot && newRoot->findObserver(&observer) < 0)
        newRoot->addObserver(&observer);
    // The views drop their caches while the old tree is still bound, and are reset again once the
    // new one is in place.
    if (views)
        views->resetCaches(true);
    const bool shown = docShownInPanel(this);
    QV::FBitmapRoot* old = LetGoOfTree(shown);
    root = newRoot;
    bindGroups();
    // Unlike BindTree this also lowers the depth, since the tree swapped in may have only 8-bit
    // channels.
    depth = QV::maxChannelDepth(root) == 16 ? 2 : 1;
    activeLayer = activeChannel = 0;
    if (shown)
        docShowInPanel(this);
    if (views)
        views->resetCaches(false);
    RetargetAfterNewTree(shown);
    return old;
}

QV::FBitmapRoot* DocImage::LetGoOfTree(bool shown)
{
    if (shown)
        docShowInPanel(nullptr);
    DetachObserver();
    // root still points at the old tree on return; the caller must replace it and decide who owns
    // the old one.
    QV::FBitmapRoot* old = root;
    if (old && appHooks().engine)
        appHooks().engine->forgetTree(old);
    return old;
}

void DocImage::RetargetAfterNewTree(bool shown)
{
    if (shown) {
        SelectTarget(activeLayer, activeChannel);
        return;
    }
    // The engine works on another document: only this one's own view mode
    // follows the new tree (its first layer, composite channel).
    if (maskView) {
        maskView = 0;
        RefreshViewMode();
    }
}

void DocImage::MarkModified()
{
    if (owner)
        owner->setModified();
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->armIdleCompression(false);
}

void DocImage::AttachObserver()
{
    // The lookup keeps the observer from being registered twice, which would deliver each event
    // twice.
    if (root && root->findObserver(&observer) < 0)
        root->addObserver(&observer);
}

void DocImage::DetachObserver()
{
    if (root)
        root->removeObserver(&observer);
}
