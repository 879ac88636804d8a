// The root's pending tool operations and the operations on its active
// nodes that record undo. Every operation either completes or leaves the
// tree as it was: what it recorded so far is applied back on an error.
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/bitmap/root/OffsetScope.h"
#include "engine/bitmap/root/ShownNode.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

namespace {

constexpr int kScreen = 4;

int childIndex(const FBitmap* parent, const FBitmap* child)
{
    for (int i = 0; i < parent->count(); ++i)
        if ((*parent)[i] == child)
            return i;
    return -1;
}

// Puts a unit into a list whose room was reserved beforehand, so that the
// append itself cannot fail.
template <class U>
U* appendReserved(FBitmap::UndoAry& list, U* unit)
{
    list.append(unit);
    return unit;
}

// Undoes what a list recorded so far, then lets the list go with the error.
void rollBack(FBitmap::UndoAry& list) noexcept
{
    try {
        list.apply(true);
    } catch (...) {
        // Nothing more can be given back.
    }
}

// A parent's recorder for the time of one merge.
class RecorderScope {
public:
    RecorderScope(FBitmap* node, FBitmap::UndoBase* unit) : node_(node), old_(node->undoRecorder)
    {
        node->undoRecorder = unit;
    }
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;
    ~RecorderScope() { node_->undoRecorder = old_; }

private:
    FBitmap* node_;
    FBitmap::UndoBase* old_;
};

// A parent made visible and editable for the time of one merge.
class OpenScope {
public:
    explicit OpenScope(FBitmap* node) : node_(node), visible_(node->visible), editable_(node->editable)
    {
        if (!visible_)
            node->setVisible(true);
        if (!editable_)
            node->setEditable(true);
    }
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;
    ~OpenScope()
    {
        if (!visible_)
            node_->setVisible(false);
        if (!editable_)
            node_->setEditable(false);
    }

private:
    FBitmap* node_;
    bool visible_;
    bool editable_;
};

} // namespace

// ------------------------------------------------------- pending operations

void FBitmapRoot::pushAid(PendingOp* op)
{
    if (op)
        pendingOps.add(op);
}

void FBitmapRoot::popAid()
{
    if (pendingOps.count() > 0)
        pendingOps.remove(pendingOps.count() - 1, 1);
}

PendingOp* FBitmapRoot::topAid() const
{
    return pendingOps.count() > 0 ? pendingOps[pendingOps.count() - 1] : nullptr;
}

bool FBitmapRoot::endAllAids(Pinsel* engine)
{
    const int n = pendingOps.count();
    for (int left = n; left > 0 && pendingOps.count() > 0; --left) {
        const int top = pendingOps.count() - 1;
        PendingOp* op = pendingOps[top];
        op->end(engine);
        pendingOps.remove(top, 1);
        delete op;
    }
    return n > 0;
}

// ------------------------------------------------------------- active nodes

FBitmap::UndoAry* FBitmapRoot::dropActiveNodes()
{
    if (activeNodes.count() == 0)
        return nullptr;
    const Array<FBitmap*> listed(activeNodes);
    UndoAryPtr list(new UndoAry);
    list->reserve(listed.count() + 1);
    appendReserved(*list.get(), new UndoActiveChild(this, listed, false));
    try {
        for (int i = listed.count() - 1; i >= 0; --i) {
            FBitmap* n = listed[i];
            FBitmap* p = n->parent;
            const int k = p ? childIndex(p, n) : -1;
            if (k < 0)
                continue;
            // The unit holds the child only once it is out of the tree.
            UndoChildDel* unit = appendReserved(*list.get(), new UndoChildDel(p, k, nullptr));
            p->removeChildAt(k, true);
            unit->child = n;
            n->rootListed = 0;
        }
    } catch (...) {
        rollBack(*list.get());
        throw;
    }
    activeNodes.clear();
    return list.release();
}

void FBitmapRoot::sortActiveNodes()
{
    const int n = activeNodes.count();
    auto sortable = [&](int i) {
        FBitmap* a = activeNodes[i];
        return a && a->visible && a->parent;
    };
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int i = 0; i < n; ++i) {
            if (!sortable(i))
                continue;
            for (int j = i + 1; j < n; ++j) {
                if (!sortable(j) || activeNodes[j]->parent != activeNodes[i]->parent)
                    continue;
                FBitmap* parent = activeNodes[i]->parent;
                if (childIndex(parent, activeNodes[j]) < childIndex(parent, activeNodes[i])) {
                    FBitmap* t = activeNodes[i];
                    activeNodes[i] = activeNodes[j];
                    activeNodes[j] = t;
                    exchanged = true;
                }
            }
        }
    }
}

FBitmap::UndoAry* FBitmapRoot::mergeActiveNodes(bool alsoDrop)
{
    sortActiveNodes();
    if (activeNodes.count() == 0)
        return nullptr;
    const Array<FBitmap*> listed(activeNodes);
    UndoAryPtr list(new UndoAry);
    // Room for a unit per node and for the drop's units, so that no append
    // fails once anything has changed.
    list->reserve(2 * listed.count() + 1);
    const Array<FBitmap*> noMasks;
    try {
        for (int i = 0; i < listed.count(); ++i) {
            FBitmap* n = listed[i];
            FBitmap* p = n->parent;
            if (!p)
                continue;
            Undo* unit = appendReserved(*list.get(), new Undo(p, true));
            RecorderScope recording(p, unit);
            if (n->visible) {
                OpenScope open(p);
                p->mergeFrom(n->blendMode, n, noMasks, true, true, false, nullptr);
            }
        }
        if (list->count() > 0 && alsoDrop) {
            UndoAryPtr dropped(dropActiveNodes());
            if (dropped.get()) {
                list->appendMove(*dropped.get());
            }
        }
    } catch (...) {
        rollBack(*list.get());
        throw;
    }
    if (list->count() == 0)
        return nullptr;
    return list.release();
}

FBitmap* FBitmapRoot::activeNodesMask(int depth)
{
    FBitmapPtr r(createNBit(width, height, 0, depth, nullptr));
    if (!r.get())
        return nullptr;
    const Array<FBitmap*> noMasks;
    for (int i = 0; i < activeNodes.count(); ++i) {
        FBitmap* n = activeNodes[i];
        Point at;
        if (!shownNodeAt(n, at))
            continue;
        if (n->mask) {
            OffsetScope moved(n->mask, at);
            r->mergeFrom(kScreen, n->mask, noMasks, false, true, false, nullptr);
            continue;
        }
        // A node without a mask covers its whole area.
        FBitmapPtr plain(new FBitmap8Bit(n->width, n->height, 1));
        plain->fill(ChannelValues(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        plain->setOffset(at);
        r->mergeFrom(kScreen, plain.get(), noMasks, false, true, false, nullptr);
    }
    return r.release();
}

// ------------------------------------------------------------ pixel queries

uint16_t FBitmap::pixelAt(const Point& p) { return contains(p) ? valueAt(p) : 0; }

bool FBitmap::isSetAt(const Point& p)
{
    if (!visible || !contains(p))
        return false;
    const Point origin(windows::floor64(p.x) * 64, windows::floor64(p.y) * 64);
    PixBlk16 b(0);
    coverageBlock(b, origin, -1);
    const int i = (p.y - origin.y) * 64 + (p.x - origin.x);
    return (b.hasBlock() ? b.data()[i] : b.fill) != 0;
}

} // namespace QV
