/*
 * Carries out the layer book's edits on a LayerTarget and answers kDone or kNotDone. Guarded binds
 * the engine to a document and catches engine errors; the body it calls checks its menu test,
 * builds new nodes outside the tree, then inserts, removes or moves through engine Aids. Edits of
 * several changes run inside an UndoStep, so a failure takes them back together. Where the tree
 * has changed, Finish comes last and writes the new selection to the target and the document; the
 * caller then brings the list into line.
 */
#include "ui/books/layers/LayerOperations.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <new>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "document/UndoRing.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tools/aids/AidTree.h"
#include "ui/books/layers/LayerRows.h"

namespace tv::books::layers {

namespace {

using QV::FBitmap;
using Owned = std::unique_ptr<FBitmap>;

constexpr int kNormalBlend = 1;

bool Ready(const LayerTarget& t) { return t.image && t.engine && t.group; }

FBitmap* Selected(const LayerTarget& t) { return ChildAt(t.group, t.selected); }

void ActivateMain()
{
    if (MainFrameHook* f = appHooks().mainFrame)
        f->activateMainWindow();
}

// Runs one Aid; the engine swallows its errors, so callers check the tree.
void Run(LayerTarget& t, QV::Pinsel::Aid* aid)
{
    t.engine->startAid(aid);
}

// Inserts at the index (appends at the count); takes the node. True when
// the node is in.
bool InsertAt(LayerTarget& t, FBitmap* group, FBitmap* node, int index)
{
    const int before = group->count();
    QV::Pinsel::Aid* aid = nullptr;
    try {
        // An index equal to the count is an append and has its own Aid: with 3 children, index 3
        // goes to AidTreeAdd.
        if (index < before)
            aid = new QV::Pinsel::AidTreeIns(t.image, group, node, index);
        else
            aid = new QV::Pinsel::AidTreeAdd(t.image, group, node);
    } catch (...) {
        // The Aid was not made, so the node is still owned here. Once an Aid holds it, this
        // function does not touch it again.
        delete node;
        return false;
    }
    Run(t, aid);
    return group->count() == before + 1;
}

// A node counts as within itself; a null node is within nothing.
bool Within(const FBitmap* node, const FBitmap* ancestor)
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

// The engine works on the document of its target: before its target
// leaves the tree it is pointed at a child that stays.
void KeepEngineTarget(LayerTarget& t, FBitmap* group, FBitmap* leaving)
{
    // The target may be the leaving node or something deeper inside it, so its whole chain of
    // parents is looked at.
    if (!Within(t.engine->target, leaving))
        return;
    for (int i = 0; i < group->count(); ++i)
        if ((*group)[i] != leaving) {
            t.engine->setTarget((*group)[i]);
            return;
        }
    // Reached when the leaving node is the sole child: the group itself becomes the target, unless
    // it has no parent.
    if (group->parent)
        t.engine->setTarget(group);
}

bool RemoveAt(LayerTarget& t, FBitmap* group, int index)
{
    const int before = group->count();
    if (index < 0 || index >= before)
        return false;
    KeepEngineTarget(t, group, (*group)[index]);
    try {
        Run(t, new QV::Pinsel::AidTreeDel(t.image, group, index));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return group->count() == before - 1;
}

bool Move(LayerTarget& t, FBitmap* from, int index, int to, FBitmap* into)
{
    FBitmap* node = ChildAt(from, index);
    if (!node)
        return false;
    try {
        // For to, -1 appends, and other values are a place among the children of into.
        Run(t, new QV::Pinsel::AidTreeMoveSingle(t.image, from, index, to, into));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A move is checked by the node's new parent, which is why the node is fetched before index
    // comes to mean another child.
    return node->parent == into;
}

// One undo step for the operations of several changes. A failure part way
// closes the step and, when it is the outermost one, takes it back, so the
// document is as before and the ring holds no trace.
class UndoStep {
public:
    explicit UndoStep(LayerTarget& t) : t_(t)
    {
        // Depth, record count and target are read before the group opens, since they describe the
        // state a rollback returns to. Inside a group that is already open, outermost_ is false
        // and rollback leaves the undoing to the outer step.
        outermost_ = t.engine->groupDepth == 0;
        records_ = t.image->undo.undoableCount();
        target_ = t.engine->target;
        t.engine->undoGroup(t.image, true);
        open_ = true;
    }
    // Unwinding past an open step takes the partial change back.
    ~UndoStep()
    {
        if (open_)
            rollback();
    }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;
    void close()
    {
        if (!open_)
            return;
        // Cleared before the call, so neither rollback nor the destructor closes the group a
        // second time.
        open_ = false;
        t_.engine->undoGroup(t_.image, false);
    }
    void rollback()
    {
        // The group is closed first, so that its changes stand as one record for Undo to take.
        close();
        // Without a new record, Undo would take back the user's previous step. With 5 records
        // before and 5 now nothing is undone; with 6 the newest is.
        if (!outermost_ || t_.image->undo.undoableCount() <= records_)
            return;
        try {
            t_.image->undo.Undo();
        } catch (...) {
            // The record undoes what it can; the step goes either way.
        }
        // Otherwise redo would offer the failed change again.
        t_.image->undo.dropRedo();
        // The undone tree holds the first target again; a node the step
        // made has gone with the dropped record.
        t_.engine->setTarget(target_);
    }

private:
    LayerTarget& t_;
    bool outermost_ = false;
    bool open_ = false;
    int records_ = 0;
    FBitmap* target_ = nullptr;
};

// setName answers whether the name was already that; only a copy that
// cannot be made fails here.
bool Name(FBitmap* node, const char* text)
{
    try {
        node->setName(text);
        return true;
    } catch (const QV::Err&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool SetName(FBitmap* node, const FBitmap* from)
{
    return Name(node, from ? from->name.text() : nullptr);
}

void FillWhite(FBitmap* node)
{
    node->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
}

// An RGB layer of the group's size: white without mask, or with a mask of
// 0. Null when it cannot be made.
FBitmap* NewRGB(const LayerTarget& t, bool transparent)
{
    try {
        // Held from the start, so an early return or an exception frees a half-made layer; it is
        // released once complete.
        Owned n(QV::FBitmapRGB::create(t.group->width, t.group->height, false, false, LayerDepthOf(t.image)));
        if (!n)
            return nullptr;
        if (transparent) {
            // A null mask marks an opaque layer in the code below, so a layer whose mask is
            // missing is refused rather than handed on.
            if (!QV::resetMaskAtDepth(n.get(), 0) || !n->mask)
                return nullptr;
        } else {
            FillWhite(n.get());
        }
        return n.release();
    } catch (const QV::Err&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Merges a layer or a whole group into a node that is still outside the tree, so a failure costs
// that node and leaves the document as it was.
bool Compose(FBitmap* into, FBitmap* source)
{
    try {
        const QV::Array<FBitmap*> none;
        into->mergeFrom(kNormalBlend, source, none, true, false, false, nullptr);
        return true;
    } catch (const QV::Err&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Copy, cut and duplicate pass -1 for size and depth. Paste passes those of the target, as the
// clipboard may hold a layer from another document.
FBitmap* CopyOf(FBitmap* node, int width, int height, int depth)
{
    try {
        return QV::copyTree(node, width, height, depth);
    } catch (const QV::Err&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Also gives the smallest index of a visible child, or -1 when there is none: for hidden, visible,
// visible it gives 1 and answers 2.
int VisibleCount(const FBitmap* group, int* lowest)
{
    int n = 0;
    *lowest = -1;
    for (int i = 0; i < ChildCount(group); ++i) {
        const FBitmap* c = (*group)[i];
        if (c && c->visible) {
            if (*lowest < 0)
                *lowest = i;
            ++n;
        }
    }
    return n;
}

// The list's selection is the engine's target, as the list itself points
// it: a removed target would leave the engine without a document.
int Finish(LayerTarget& t, int select, bool title)
{
    t.selected = select;
    t.refreshTitle = title;
    try {
        // The selection counts within t.group, so the document gets that group first. When its
        // current group is still another one, its target is left alone.
        if (t.groupChanged && t.image->currentGroup != t.group)
            t.image->SetCurrentGroup(t.group);
        if (t.image->currentGroup == t.group && select >= 0)
            t.image->SelectTarget(select, 0);
    } catch (const QV::Err&) {
        // The change is made; the old target stays chosen.
    }
    return kDone;
}

int NewLayer(LayerTarget& t, FBitmap* node, const char* name)
{
    if (!node)
        return kNotDone;
    // Takes the node at once, so a failed naming deletes it; after that InsertAfterSelection owns
    // it.
    Owned held(node);
    if (!Name(node, name))
        return kNotDone;
    return InsertAfterSelection(t, held.release());
}

}   // namespace

// Lends the engine the document's root while it has no target. Uses may nest, as
// InsertAfterSelection does under Guarded: the inner one puts back the value it found, then the
// outer one does the same.
EngineDocument::EngineDocument(LayerTarget& t) : engine_(t.engine)
{
    if (!engine_)
        return;
    previous_ = engine_->fallbackRoot;
    if (!engine_->target && t.image)
        engine_->fallbackRoot = t.image->root;
}

EngineDocument::~EngineDocument()
{
    if (engine_)
        engine_->fallbackRoot = previous_;
}

int LayerDepthOf(const DocImage* image)
{
    // Depth 1 gives 8; another depth, or no image, gives 16.
    return image && image->depth == 1 ? 8 : 16;
}

LayerMenuState LayerTarget::menuState() const
{
    LayerMenuState s;
    s.group = image ? group : nullptr;
    s.selected = selected;
    s.clipboard = clipboard ? clipboard->node() : nullptr;
    s.topGroup = image ? image->layerGroup() : nullptr;
    return s;
}

int InsertAfterSelection(LayerTarget& t, FBitmap* node)
{
    // Takes the node whatever the answer, so a refusal below deletes it.
    Owned held(node);
    if (!Ready(t) || !HasGroup(t.menuState()) || !node)
        return kNotDone;
    EngineDocument bound(t);
    // The place just above the selection: selection 1 gives index 2, and no selection (-1) gives
    // 0, the bottom. The later min turns an index past the end into an append.
    const int at = std::max(t.selected, -1) + 1;
    try {
        if (!InsertAt(t, t.group, held.release(), std::min(at, t.group->count())))
            return kNotDone;
    } catch (const QV::Err&) {
        return kNotDone;
    }
    return Finish(t, std::min(at, t.group->count() - 1), true);
}

static int NewBackgroundLayerBody(LayerTarget& t)
{
    if (!Ready(t) || !HasGroup(t.menuState()))
        return kNotDone;
    return NewLayer(t, NewRGB(t, false), "背景");
}

static int NewTransparentLayerBody(LayerTarget& t)
{
    if (!Ready(t) || !HasGroup(t.menuState()))
        return kNotDone;
    return NewLayer(t, NewRGB(t, true), "新規ﾚｲﾔ");
}

static int NewGroupFolderBody(LayerTarget& t)
{
    if (!Ready(t) || !HasGroup(t.menuState()))
        return kNotDone;
    FBitmap* folder = nullptr;
    try {
        folder = QV::newFBitmapGroup(t.group->width, t.group->height);
    } catch (const QV::Err&) {
        return kNotDone;
    }
    return NewLayer(t, folder, "Group");
}

static int CopyLayerBody(LayerTarget& t)
{
    if (!Ready(t) || !t.clipboard || !HasSelection(t.menuState()))
        return kNotDone;
    FBitmap* copy = CopyOf(Selected(t), -1, -1, -1);
    if (!copy)
        return kNotDone;
    // The tree and the selection are unchanged, so this ends without Finish and without an undo
    // step.
    t.clipboard->replace(copy);
    return kDone;
}

static int CutLayerBody(LayerTarget& t)
{
    // Asking for several children keeps a cut from emptying the group.
    if (!Ready(t) || !t.clipboard || !HasSeveralChildren(t.menuState()) || !Selected(t))
        return kNotDone;
    // The copy is made before the removal and reaches the clipboard after it, so a failed cut
    // keeps both the layer and the earlier clipboard contents.
    Owned copy(CopyOf(Selected(t), -1, -1, -1));
    if (!copy || !RemoveAt(t, t.group, t.selected))
        return kNotDone;
    t.clipboard->replace(copy.release());
    // The layer below the removed one is selected. After index 0 goes, the selection stays 0, now
    // the layer that was above it.
    return Finish(t, std::max(t.selected - 1, 0), true);
}

static int PasteLayerBody(LayerTarget& t)
{
    if (!Ready(t) || !t.clipboard || !CanPaste(t.menuState()))
        return kNotDone;
    FBitmap* copy = CopyOf(t.clipboard->node(), t.group->width, t.group->height, LayerDepthOf(t.image));
    if (!copy)
        return kNotDone;
    return InsertAfterSelection(t, copy);
}

static int DeleteLayerBody(LayerTarget& t)
{
    if (!Ready(t) || !HasSeveralChildren(t.menuState()) || !Selected(t))
        return kNotDone;
    if (!RemoveAt(t, t.group, t.selected))
        return kNotDone;
    return Finish(t, std::max(t.selected - 1, 0), true);
}

static int DuplicateLayerBody(LayerTarget& t)
{
    if (!Ready(t) || !HasSelection(t.menuState()))
        return kNotDone;
    // A copy that cannot be made is a failure, not a done command.
    FBitmap* copy = CopyOf(Selected(t), -1, -1, -1);
    if (!copy)
        return kNotDone;
    // Inserted at the selected index, the copy lands below the original, which moves up one. The
    // unchanged selection therefore falls on the copy.
    if (!InsertAt(t, t.group, copy, t.selected))
        return kNotDone;
    return Finish(t, t.selected, true);
}

// A command's edits in one undo step, taken back whole when one fails.
template <class Edits>
static bool InOneStep(LayerTarget& t, Edits&& edits)
{
    UndoStep step(t);
    if (!edits()) {
        step.rollback();
        return false;
    }
    step.close();
    return true;
}

// The selected layer replaced by made, in one undo step.
static int ReplaceSelected(LayerTarget& t, Owned made)
{
    const int s = t.selected;
    // The new layer goes in at s and pushes the old one to s + 1: with s = 2, the old one is
    // removed from 3. In this order the group is not empty at any point, even with a single child,
    // and the engine has a staying child to be pointed at.
    if (!InOneStep(t, [&] { return InsertAt(t, t.group, made.release(), s) && RemoveAt(t, t.group, s + 1); }))
        return kNotDone;
    return Finish(t, s, true);
}

static int ChangeLayerKindBody(LayerTarget& t)
{
    if (!Ready(t) || !SelectionIsRGB(t.menuState()))
        return kNotDone;
    FBitmap* old = Selected(t);
    // The kind is turned round: a layer without a mask gives one with a mask, and a masked layer
    // is composed onto white.
    Owned made(NewRGB(t, old->mask == nullptr));
    if (!made || !SetName(made.get(), old) || !Compose(made.get(), old))
        return kNotDone;
    return ReplaceSelected(t, std::move(made));
}

static int MergeVisibleLayersBody(LayerTarget& t)
{
    if (!Ready(t) || !CanMergeVisible(t.menuState()))
        return kNotDone;
    int v = -1;
    if (VisibleCount(t.group, &v) < 2)
        return kNotDone;
    FBitmap* lowest = (*t.group)[v];
    // A transparent lowest layer keeps the result transparent; an opaque
    // one gives a background layer.
    Owned made(NewRGB(t, lowest->mask != nullptr));
    // The picture is composed while the layers are all still in the group and made is not yet one
    // of them.
    if (!made || !SetName(made.get(), lowest) || !Compose(made.get(), t.group))
        return kNotDone;
    if (appHooks().cursor)
        appHooks().cursor->showWait();
    const bool ok = InOneStep(t, [&] {
        bool done = InsertAt(t, t.group, made.release(), v);
        // Runs from the top down, so a removal does not shift the indexes still to come. Hidden
        // layers stay: with children hidden, visible, hidden, visible, v is 1, the insertion makes
        // five, and indexes 4 and 2 go, leaving hidden, merged, hidden.
        for (int i = t.group->count() - 1; done && i > v; --i) {
            FBitmap* c = (*t.group)[i];
            if (!c || !c->visible)
                continue;
            ActivateMain();
            done = RemoveAt(t, t.group, i);
        }
        if (appHooks().cursor)
            appHooks().cursor->showArrow();
        return done;
    });
    if (!ok)
        return kNotDone;
    return Finish(t, v, true);
}

static int MergeGroupBody(LayerTarget& t)
{
    if (!Ready(t) || !SelectionIsGroup(t.menuState()))
        return kNotDone;
    FBitmap* g = Selected(t);
    Owned made(NewRGB(t, true));
    if (!made || !Compose(made.get(), g))
        return kNotDone;
    if (g->name.text() && !Name(made.get(), g->name.text()))
        return kNotDone;
    // The layer takes the group's place in the tree, so it takes over its visibility and opacity
    // as well.
    made->setVisibleAll(g->visible != 0);
    made->setOpacity(g->opacity);
    return ReplaceSelected(t, std::move(made));
}

static int FlattenImageBody(LayerTarget& t)
{
    if (!Ready(t) || !CanFlatten(t.menuState()))
        return kNotDone;
    FBitmap* top = t.image->layerGroup();
    if (!top)
        return kNotDone;
    // A copy aimed at the top group lets NewRGB use that group's size while t itself stays
    // unchanged until the picture is ready.
    LayerTarget atTop = t;
    atTop.group = top;
    Owned made(NewRGB(atTop, false));
    if (!made)
        return kNotDone;
    if (FBitmap* bottom = ChildAt(top, 0); bottom && bottom->name.text() && !Name(made.get(), bottom->name.text()))
        return kNotDone;
    if (!Compose(made.get(), top))
        return kNotDone;
    // Set once the picture exists; groupChanged tells Finish and the page that the list has to go
    // to the top group.
    if (t.group != top) {
        t.group = top;
        t.groupChanged = true;
    }
    const bool ok = InOneStep(t, [&] {
        bool done = InsertAt(t, top, made.release(), 0);
        // The result sits at 0 and everything above it goes, hidden layers included: 3 layers
        // become 4, then indexes 3, 2 and 1 are removed.
        for (int i = top->count() - 1; done && i >= 1; --i)
            done = RemoveAt(t, top, i);
        return done;
    });
    if (!ok)
        return kNotDone;
    return Finish(t, 0, true);
}

static int GroupVisibleLayersBody(LayerTarget& t)
{
    if (!Ready(t) || !HasVisibleChild(t.menuState()))
        return kNotDone;
    int v = -1;
    if (VisibleCount(t.group, &v) < 1)
        return kNotDone;
    Owned folder;
    try {
        folder.reset(QV::newFBitmapGroup(t.group->width, t.group->height));
    } catch (const QV::Err&) {
        return kNotDone;
    }
    if (!folder || !Name(folder.get(), "Group"))
        return kNotDone;
    // The insertion takes ownership out of folder, so the address is kept here for the moves that
    // follow.
    FBitmap* g = folder.get();
    const bool ok = InOneStep(t, [&] {
        bool done = InsertAt(t, t.group, folder.release(), v);
        bool first = true;
        // The topmost goes first by append, the later ones below it, so the
        // order stays.
        for (int i = t.group->count() - 1; done && i > v; --i) {
            FBitmap* c = (*t.group)[i];
            if (!c || !c->visible)
                continue;
            ActivateMain();
            // With visible layers A, B and C from the bottom, C is appended, then B and A are each
            // put at 0, which gives A, B, C in the folder.
            done = Move(t, t.group, i, first ? -1 : 0, g);
            first = false;
        }
        return done;
    });
    if (!ok)
        return kNotDone;
    return Finish(t, v, false);
}

static int UngroupFolderBody(LayerTarget& t)
{
    if (!Ready(t) || !SelectionIsGroup(t.menuState()))
        return kNotDone;
    FBitmap* g = Selected(t);
    const int s = t.selected;
    // Read before the moves, because the folder gets shorter with each one.
    const int n = g->count();
    const bool ok = InOneStep(t, [&] {
        bool done = true;
        for (int k = 0; done && k < n; ++k) {
            ActivateMain();
            // Taking child 0 and raising the place by one keeps the order, and each move pushes
            // the folder up. With s = 2 and n = 3 the children land at 2, 3 and 4, and the folder
            // ends at 5, which is s + n.
            done = Move(t, g, 0, s + k, t.group);
        }
        return done && RemoveAt(t, t.group, s + n);
    });
    if (!ok)
        return kNotDone;
    // Its copy may come from the folder's layers: it goes with the folder.
    if (t.clipboard)
        t.clipboard->clear();
    // s + n is now the layer that stood above the folder; when there was none, the topmost layer
    // is taken.
    return Finish(t, std::min(s + n, t.group->count() - 1), false);
}

static int MoveLayerUpLevelBody(LayerTarget& t)
{
    if (!Ready(t) || !CanMoveUpLevel(t.menuState()))
        return kNotDone;
    FBitmap* parent = t.group->parent;
    if (!parent)
        return kNotDone;
    int k = -1;
    // Finds where the shown group stands in its parent. Moving to that index puts the layer
    // directly below the group, which itself goes up one.
    for (int i = 0; i < parent->count(); ++i)
        if ((*parent)[i] == t.group)
            k = i;
    if (k < 0 || !Move(t, t.group, t.selected, k, parent))
        return kNotDone;
    // The list stays in the group the layer left, so the selection falls on the layer that slid
    // into its index, or on the new topmost one.
    return Finish(t, std::min(t.selected, t.group->count() - 1), false);
}

// Any engine error that passes through answers kNotDone; an open undo step
// has been taken back by then.
static int Guarded(LayerTarget& t, int (*body)(LayerTarget&))
{
    // A body may change t before an error passes through, as the flattening does with its group,
    // so the caller's values are kept to be put back.
    const LayerTarget before = t;
    EngineDocument bound(t);
    try {
        return body(t);
    } catch (const QV::Err&) {
    } catch (const std::bad_alloc&) {
    }
    t = before;
    return kNotDone;
}

int NewBackgroundLayer(LayerTarget& t) { return Guarded(t, NewBackgroundLayerBody); }
int NewTransparentLayer(LayerTarget& t) { return Guarded(t, NewTransparentLayerBody); }
int NewGroupFolder(LayerTarget& t) { return Guarded(t, NewGroupFolderBody); }
int CutLayer(LayerTarget& t) { return Guarded(t, CutLayerBody); }
int CopyLayer(LayerTarget& t) { return Guarded(t, CopyLayerBody); }
int PasteLayer(LayerTarget& t) { return Guarded(t, PasteLayerBody); }
int DeleteLayer(LayerTarget& t) { return Guarded(t, DeleteLayerBody); }
int DuplicateLayer(LayerTarget& t) { return Guarded(t, DuplicateLayerBody); }
int ChangeLayerKind(LayerTarget& t) { return Guarded(t, ChangeLayerKindBody); }
int MergeVisibleLayers(LayerTarget& t) { return Guarded(t, MergeVisibleLayersBody); }
int MergeGroup(LayerTarget& t) { return Guarded(t, MergeGroupBody); }
int FlattenImage(LayerTarget& t) { return Guarded(t, FlattenImageBody); }
int GroupVisibleLayers(LayerTarget& t) { return Guarded(t, GroupVisibleLayersBody); }
int UngroupFolder(LayerTarget& t) { return Guarded(t, UngroupFolderBody); }
int MoveLayerUpLevel(LayerTarget& t) { return Guarded(t, MoveLayerUpLevelBody); }

// Steps 1103 to 1110 answer null here: they are the adjustment layers, which RunLayerStep takes
// before it asks this table.
LayerOperation LayerOperationOfStep(int step)
{
    switch (step) {
    case 1100: return NewBackgroundLayer;
    case 1101: return NewTransparentLayer;
    case 1102: return NewGroupFolder;
    case 1111: return CutLayer;
    case 1112: return CopyLayer;
    case 1113: return PasteLayer;
    case 1114: return DeleteLayer;
    case 1115: return DuplicateLayer;
    case 1116: return ChangeLayerKind;
    case 1117: return MergeVisibleLayers;
    case 1118: return MergeGroup;
    case 1119: return FlattenImage;
    case 1120: return GroupVisibleLayers;
    case 1121: return UngroupFolder;
    case 1122: return MoveLayerUpLevel;
    default: return nullptr;
    }
}

}   // namespace tv::books::layers
