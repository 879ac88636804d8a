// Tree structure operations of the node: children, attachment and
// registration with the root, masks, setters, observers, view caches,
// invalidation, overlays and the undo hook.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <thread>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeSteps.h"
#include "engine/bitmap/UndoBase.h"
#include "engine/tiles/ChannelValues.h"

namespace QV {

namespace {

// Tile index of a pixel coordinate, rounded down: -1 and -64 fall in tile -1, -65 in tile -2.
// Plain division would put -1 into tile 0.
int floorDiv64(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

// A script may move a node to any offset: sums beyond the int range are
// held at its edge, so a node moved far away stays far away.
int movedBy(int v, int by)
{
    // Added in 64 bits because overflow of a signed int is undefined. INT32_MAX moved by 1 stays
    // INT32_MAX.
    const int64_t sum = int64_t(v) + by;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int(sum);
}

Rect moved(const Rect& r, const Point& by)
{
    Rect out = r;
    out.left = movedBy(r.left, by.x);
    out.top = movedBy(r.top, by.y);
    out.right = movedBy(r.right, by.x);
    out.bottom = movedBy(r.bottom, by.y);
    return out;
}

Point movedPoint(const Point& p, const Point& by) { return Point(movedBy(p.x, by.x), movedBy(p.y, by.y)); }

template <class T>
int indexOf(const Array<T>& a, const T& v)
{
    for (int i = 0; i < a.count(); ++i)
        if (a[i] == v)
            return i;
    return -1;
}

template <class T>
void removeValue(Array<T>& a, const T& v)
{
    const int i = indexOf(a, v);
    if (i >= 0)
        a.remove(i, 1);
}

} // namespace

// ---------------------------------------------------------------- children

namespace {

// The child just listed at index is redrawn, the bounds go stale, and both
// nodes are told when asked.
void childListed(FBitmap& parent, FBitmap* child, int index, bool notifyIt, int event, int childEvent)
{
    // Expects the child to be attached already, since its redraw reaches the views above by
    // climbing through its parent.
    child->invalidateContent(Point(0, 0), true);
    parent.markBoundsStale();
    if (notifyIt) {
        parent.notify(event, &parent, child, index, 0, 0);
        child->notify(childEvent, child, nullptr, 0, 0, 0);
    }
}

} // namespace

int FBitmap::addChild(FBitmap* child, bool notifyIt)
{
    // A list that cannot grow leaves the child the caller's, unattached.
    const int index = add(child);
    // Attaching registers the subtree with the root, which can fail when a list has to grow. The
    // child is then unlisted and detached, which also undoes a registration that got only partly
    // through.
    try {
        attachTree(child);
    } catch (...) {
        remove(index, 1);
        detachTree(child);
        throw;
    }
    childListed(*this, child, index, notifyIt, EvChildAdded, EvAddedToParent);
    releaseComposeCache();
    return index;
}

int FBitmap::insertChild(int index, FBitmap* child, bool notifyIt)
{
    // An index past the end is the caller's error: refused, nothing changes.
    if (index > count())
        return -1;
    // As in addChild: a failure before the child is listed leaves it the
    // caller's, unattached.
    int at = -1;
    // Here the child is attached before it is listed, the reverse of addChild, so undoing a
    // failure takes no more than a detach.
    try {
        attachTree(child);
        at = insert(index, child);
    } catch (...) {
        detachTree(child);
        throw;
    }
    childListed(*this, child, index, notifyIt, EvChildInserted, EvInsertedIntoParent);
    releaseComposeCache();
    return at;
}

void FBitmap::removeChildAt(int index, bool notifyIt)
{
    if (index < 0 || index >= count())
        return;
    FBitmap* child = (*this)[index];
    releaseComposeCache();
    if (child) {
        // The redraw must come while the child still has its parent, because after detachTree it
        // would no longer reach the views above. It also comes before parentTileChanges is
        // deleted, since invalidate marks that object too.
        child->invalidateContent(Point(0, 0), true);
        delete child->parentTileChanges;
        child->parentTileChanges = nullptr;
        // Observers are told before the child leaves the list, so index still names it. The
        // child's own event climbs through the parent as well, because the link still stands.
        if (notifyIt) {
            notify(EvChildRemoved, this, child, index, 0, 0);
            child->notify(EvRemovedFromParent, child, nullptr, 0, 0, 0);
        }
        detachTree(child);
    }
    // A null entry skips the steps above but is still taken off the list.
    remove(index, 1);
    markBoundsStale();
}

// ------------------------------------------------ attachment, registration

void FBitmap::attachTree(FBitmap* child)
{
    // Null is accepted, so the mask and secondary setters can pass an empty slot without a test of
    // their own.
    if (!child)
        return;
    child->parent = this;
    registerTree(child, false);
    // What the ancestors compose now includes the new node, so each of them up to the top has to
    // prepare again.
    for (FBitmap* n = this; n; n = n->parent)
        n->composeDirty = 1;
    // registerTree does not set parent links, so the channels get theirs here. The child's own
    // children keep the links they already have.
    for (int i = 0; i < child->channelCount(); ++i)
        child->attachTree(child->channel(i));
}

void FBitmap::detachTree(FBitmap* child)
{
    if (!child)
        return;
    registerTree(child, true);
    child->parent = nullptr;
    // This clears the channels' parent links. Their registration went with the child's, and with
    // the child's root now null the inner registerTree calls return at once. attachTree restores
    // the links when the node is attached again.
    for (int i = 0; i < child->channelCount(); ++i)
        child->detachTree(child->channel(i));
}

void FBitmap::registerTree(FBitmap* node, bool unregister)
{
    // A subtree built without a root is registered later, when its top is attached under one,
    // because the walk below goes through the whole subtree.
    if (!root || !node)
        return;
    FBitmapRoot* r = root;
    if (unregister) {
        setRootAll(node, nullptr);
        if (node->workBitmap)
            removeValue(r->workBitmaps, node->workBitmap);
        if (node->rootListed && indexOf(r->activeNodes, node) >= 0) {
            r->broadcastForgetSelection();
            removeValue(r->activeNodes, node);
            node->dropOutline();
        }
    } else {
        setRootAll(node, r);
        // The same node can come by more than once, as attachTree registers the channels again
        // after the child's own walk. The lookups keep it from being listed twice.
        if (node->workBitmap && indexOf(r->workBitmaps, node->workBitmap) < 0)
            r->workBitmaps.add(node->workBitmap);
        if (node->rootListed) {
            if (indexOf(r->activeNodes, node) < 0)
                r->activeNodes.add(node);
            node->ensureOutline(true, 1);
        }
    }
    // The recursion runs on this node, whose root is still set, and not on the node being
    // unregistered, whose root was just cleared.
    registerTree(node->mask, unregister);
    registerTree(node->secondary, unregister);
    for (int i = 0; i < node->channelCount(); ++i)
        registerTree(node->channel(i), unregister);
    for (int i = 0; i < node->count(); ++i)
        registerTree((*node)[i], unregister);
}

void FBitmap::setRootAll(FBitmap* node, FBitmapRoot* r)
{
    // Secondaries are followed by the loop; children, channels and masks by recursion. A null node
    // ends it at once, so empty slots need no test.
    for (FBitmap* n = node; n; n = n->secondary) {
        n->root = r;
        for (int i = 0; i < n->count(); ++i)
            setRootAll((*n)[i], r);
        for (int i = 0; i < n->channelCount(); ++i)
            setRootAll(n->channel(i), r);
        setRootAll(n->mask, r);
    }
}

bool FBitmap::isRootListed() const
{
    // Looks in the root's list itself rather than at the rootListed flag, which does not tell
    // whether the node is registered now.
    return root && root->type() == TypeRoot && indexOf(root->activeNodes, const_cast<FBitmap*>(this)) >= 0;
}

// ------------------------------------------------ mask, secondary, work

namespace {

// The mask or secondary slot of owner takes node in place of the node it
// held (detached, not deleted), redrawn before and after.
void replaceAttached(FBitmap& owner, FBitmap*& slot, FBitmap* node, bool notifyIt, int event)
{
    // The first redraw covers the area as the old node left it, the second the area with the new
    // node in place. Either node may be null, since attachTree and detachTree accept that.
    owner.invalidateContent(Point(0, 0), true);
    owner.detachTree(slot);
    owner.attachTree(node);
    slot = node;
    owner.invalidateContent(Point(0, 0), true);
    if (notifyIt)
        owner.notify(event, &owner, node, 0, 0, 0);
}

} // namespace

void FBitmap::setMask(FBitmap* node, bool notifyIt) { replaceAttached(*this, mask, node, notifyIt, EvMask); }

void FBitmap::setSecondary(FBitmap* node, bool notifyIt)
{
    replaceAttached(*this, secondary, node, notifyIt, EvSecondary);
}

namespace {

FBitmap* filledBitmap(FBitmap* like, uint16_t value, int depth)
{
    FBitmap* fresh = FBitmap::createNBit(like->width, like->height, like->creationFlag, depth, like);
    if (!fresh)
        return nullptr;
    // Nobody else holds the new bitmap yet, so a fill that throws must delete it here.
    try {
        ChannelValues v;
        v.add(value);
        fresh->fill(v, true);
    } catch (...) {
        delete fresh;
        throw;
    }
    return fresh;
}

} // namespace

void FBitmap::resetMask(uint16_t value, int depth)
{
    // The old mask is detached before it is deleted, so the root's lists keep no pointer to it. If
    // no bitmap can be created, the node is left without a mask.
    FBitmap* old = mask;
    setMask(nullptr, true);
    delete old;
    setMask(filledBitmap(this, value, depth), true);
}

void FBitmap::resetSecondary(uint16_t value, int depth)
{
    // Same order as in resetMask: detach, delete, then attach the fresh bitmap.
    FBitmap* old = secondary;
    setSecondary(nullptr, true);
    delete old;
    setSecondary(filledBitmap(this, value, depth), true);
}

void FBitmap::unlinkWorkBitmap(FBitmap* bitmap)
{
    // What the work bitmap showed (a gradient's preview) leaves the views
    // too: its area is told up the tree while it is still attached.
    Rect content;
    bitmap->getBounds(content);
    bitmap->invalidateRect(content, true);
    FBitmapRoot* r = root;
    detachTree(bitmap);
    // detachTree unlists work bitmaps held by the nodes of the detached subtree, not the detached
    // bitmap itself, so that is done here.
    if (r)
        removeValue(r->workBitmaps, bitmap);
}

void FBitmap::linkWorkBitmap(FBitmap* bitmap)
{
    attachTree(bitmap);
    Rect content;
    bitmap->getBounds(content);
    // Marks the bitmap's own caches and goes no further: unlike unlinkWorkBitmap, linking does not
    // tell the tree above.
    for (int i = 0; i < bitmap->caches.count(); ++i)
        bitmap->caches[i]->markPixelRect(content, true);
    if (root && indexOf(root->workBitmaps, bitmap) < 0)
        root->workBitmaps.add(bitmap);
}

void FBitmap::setWorkBitmap(FBitmap* bitmap)
{
    // The old work bitmap is unlinked but not deleted. clearWorkBitmap is the call that deletes
    // it.
    if (workBitmap)
        unlinkWorkBitmap(workBitmap);
    workBitmap = bitmap;
    if (bitmap)
        linkWorkBitmap(bitmap);
}

void FBitmap::resetWorkBitmap(uint16_t value, int depth)
{
    clearWorkBitmap();
    setWorkBitmap(filledBitmap(this, value, depth));
}

void FBitmap::clearWorkBitmap()
{
    // The pointer is kept aside because setWorkBitmap clears the field. Deleting null does
    // nothing, so a node without a work bitmap is fine.
    FBitmap* old = workBitmap;
    setWorkBitmap(nullptr);
    delete old;
}

// ---------------------------------------------------------------- setters

void FBitmap::setOffset(const Point& p)
{
    if (p == offset)
        return;
    // Redrawn once at the old offset and once at the new one: a node moved from x = 0 to x = 100
    // must vanish from the first place and appear at the second.
    invalidateForMove();
    offset = p;
    markBoundsStale();
    invalidateForMove();
}

void FBitmap::setWidth(int w) { setSize(w, height); }

void FBitmap::setHeight(int h) { setSize(width, h); }

void FBitmap::setSize(int w, int h)
{
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    markBoundsStale();
    // The caches, the compose cache and the recorded tile changes were made for the old size, so
    // they are refitted or dropped before observers hear of the new one.
    for (int i = 0; i < caches.count(); ++i)
        caches[i]->fitToBitmap();
    releaseComposeCache();
    dropTileChanges(*this);
    notify(EvSize, this, nullptr, 0, 0, 0);
    selectionCache();
}

namespace {

// Visible (with all, listed and editable too) or not: redrawn while still
// shown or once shown, and told.
void changeVisibility(FBitmap& node, bool on, bool all)
{
    const uint8_t v = on ? 1 : 0;
    if (v == (all ? node.listed : node.visible))
        return;
    if (!on)
        node.invalidateContent(Point(0, 0), true);
    if (all)
        node.listed = node.visible = node.editable = v;
    else
        node.visible = v;
    node.markBoundsStale();
    if (on)
        node.invalidateContent(Point(0, 0), true);
    node.notify(all ? FBitmap::EvVisibleAll : FBitmap::EvVisible, &node, nullptr, 0, 0, 0);
}

} // namespace

void FBitmap::setVisible(bool on) { changeVisibility(*this, on, false); }

void FBitmap::setVisibleAll(bool on) { changeVisibility(*this, on, true); }

void FBitmap::setEditable(bool on)
{
    const uint8_t v = on ? 1 : 0;
    if (v == editable)
        return;
    editable = v;
    notify(EvEditable, this, nullptr, 0, 0, 0);
}

void FBitmap::setOpacity(uint16_t value)
{
    if (value == opacity)
        return;
    // At opacity 0 the node shows nothing, so that side of the change needs no redraw. Going from
    // 0 to half redraws once, after the change; going from half to 0 redraws once, before it.
    if (opacity != 0)
        invalidateContent(Point(0, 0), true);
    opacity = value;
    if (value != 0)
        invalidateContent(Point(0, 0), true);
    notify(EvOpacity, this, nullptr, 0, 0, 0);
}

void FBitmap::setBlendMode(int mode)
{
    if (mode == blendMode)
        return;
    invalidateContent(Point(0, 0), true);
    blendMode = mode;
    invalidateContent(Point(0, 0), true);
    notify(EvBlendMode, this, nullptr, 0, 0, 0);
}

// Returns true when the name was already the same, and false when it was changed and observers
// were told. When either text is null the pointers are compared, so strcmp is not handed a null.
bool FBitmap::setName(const char* text)
{
    const char* current = name.text();
    // Names are CP932 bytes, compared byte for byte.
    if (!text || !current ? text == current : std::strcmp(text, current) == 0)
        return true;
    name.assign(text && *text ? text : nullptr);
    notify(EvName, this, nullptr, 0, 0, 0);
    return false;
}

void FBitmap::setAttributes(const ColorSpec& spec)
{
    attributes = spec;
    composeDirty = 1;
    // The parent takes its channel description from its channels, so a changed channel makes the
    // parent prepare again too.
    if (isChannel && parent)
        parent->composeDirty = 1;
    invalidateAll(true);
}

// Adds up the offsets to the top of the tree: own x 5 under parents at 10 and 100 gives 115, or
// 110 withoutOwn. The result is both stored in out and returned.
Point FBitmap::absoluteOffset(Point& out, bool withoutOwn) const
{
    out = withoutOwn ? Point() : offset;
    for (const FBitmap* n = parent; n; n = n->parent)
        out += n->offset;
    return out;
}

void FBitmap::markBoundsStale()
{
    // Only boundless nodes take the mark, and the climb stops at the first parent that is not
    // boundless. Dependents follow the same rule.
    if (boundless)
        boundsStale = 1;
    if (parent && parent->boundless)
        parent->markBoundsStale();
    for (int i = 0; i < dependents.count(); ++i)
        if (dependents[i]->boundless)
            dependents[i]->markBoundsStale();
}

// -------------------------------------------------------------- observers

namespace {
// The default id means that no thread is bound yet, and then the check in notify accepts any
// thread.
std::atomic<std::thread::id> notifyThread{std::thread::id()};
} // namespace

void FBitmap::bindNotifyThread() { notifyThread.store(std::this_thread::get_id()); }

void FBitmap::notify(int code, FBitmap* node, void* other, int a, int b, int c)
{
    // Observers of the node come first, then those of each parent up to the top, all with the same
    // arguments. An observer on the root therefore hears the events of the whole tree.
    for (FBitmap* n = this; n; n = n->parent)
        for (int i = 0; i < n->observers.count(); ++i) {
            // A worker writes with notify off and posts its invalidations;
            // its own scratch nodes have nobody to tell.
            assert(notifyThread.load() == std::thread::id() ||
                   notifyThread.load() == std::this_thread::get_id());
            n->observers[i]->event(code, node, other, a, b, c);
        }
}

int FBitmap::addObserver(FBStat* observer)
{
    // An observer is listed once; adding it again gives -1 instead of an index.
    if (findObserver(observer) >= 0)
        return -1;
    return observers.add(observer);
}

int FBitmap::findObserver(FBStat* observer) const { return indexOf(observers, observer); }

int FBitmap::removeObserver(FBStat* observer)
{
    // Gives the number of observers left, or -1 when this one was not listed.
    const int i = findObserver(observer);
    if (i < 0)
        return -1;
    observers.remove(i, 1);
    return observers.count();
}

// ----------------------------------------------------------------- caches

int FBitmap::addCache(Cache* cache, bool notifyIt)
{
    // A cache listed twice would be marked twice for each change, so a second add is refused with
    // -1.
    if (indexOf(caches, cache) >= 0)
        return -1;
    const int i = caches.add(cache);
    if (notifyIt)
        notify(EvCacheAdded, this, cache, 0, 0, 0);
    return i;
}

bool FBitmap::removeCache(Cache* cache, bool deleteIt, bool notifyIt)
{
    const int i = indexOf(caches, cache);
    if (i < 0)
        return false;
    // The cache is off the list before observers are told and deleted only after that, so the
    // pointer they receive is still valid.
    caches.remove(i, 1);
    if (notifyIt)
        notify(EvCacheRemoved, this, cache, 0, 0, 0);
    if (deleteIt)
        delete cache;
    return true;
}

// p and r are in this node's own coordinates and are shifted by its offset on the way to the
// parent: a pixel at x = 64 in a node at x = 10 reaches the parent as 74. Depending on form only
// one of p and r matters, and the other travels along unused.
void FBitmap::invalidate(Form form, const Point& p, const Rect& r, bool flag)
{
    auto mark = [&](Cache* c, const Point& by, bool f) {
        switch (form) {
        case Form::All: c->markAll(f); break;
        case Form::Tile: c->markPixel(movedPoint(p, by), f); break;
        case Form::Rect: c->markPixelRect(moved(r, by), f); break;
        }
    };
    for (int i = 0; i < caches.count(); ++i)
        mark(caches[i], Point(), flag);
    if (parent) {
        if (isChannel && parent->type() == TypeRoot) {
            // A saved selection changes its root's channel display.
            auto markChannel = [&](FBitmap* n) {
                for (int i = 0; i < n->caches.count(); ++i) {
                    Cache* c = n->caches[i];
                    switch (form) {
                    case Form::All: c->markScreenAll(flag); break;
                    case Form::Tile: c->markScreenPixel(movedPoint(p, offset), flag); break;
                    case Form::Rect: c->markScreenPixelRect(moved(r, offset), flag); break;
                    }
                }
            };
            // The climb ends at the root here. Its caches and those of its dependents get screen
            // marks instead of content marks, as the picture itself has not changed.
            markChannel(parent);
            for (int i = 0; i < parent->dependents.count(); ++i)
                markChannel(parent->dependents[i]);
        } else {
            parent->invalidate(form, movedPoint(p, offset), moved(r, offset), flag);
        }
    }
    // The node's own record takes unshifted coordinates. parentTileChanges below counts in the
    // parent's, so it gets the offset. Both are marked with true whatever flag says.
    if (tileChanges && !isGroup())
        mark(tileChanges, Point(), true);
    if (parentTileChanges)
        mark(parentTileChanges, offset, true);
    // Dependents take the same coordinates without a shift, and each passes the change on along
    // its own parents.
    for (int i = 0; i < dependents.count(); ++i)
        dependents[i]->invalidate(form, p, r, flag);
}

void FBitmap::invalidateAll(bool flag) { invalidate(Form::All, Point(), Rect(), flag); }

void FBitmap::invalidateTile(const Point& p, bool flag) { invalidate(Form::Tile, p, Rect(), flag); }

void FBitmap::invalidateRect(const Rect& r, bool flag) { invalidate(Form::Rect, Point(), r, flag); }

// Must be kept in step with invalidate: a path added there but missing here would lose redraws,
// because invalidateContent gives up when this returns false.
bool FBitmap::invalidationHeard() const
{
    // The same paths as invalidate takes.
    if (caches.count() > 0 || (tileChanges && !isGroup()) || parentTileChanges)
        return true;
    for (int i = 0; i < dependents.count(); ++i)
        if (dependents[i]->invalidationHeard())
            return true;
    if (!parent)
        return false;
    if (isChannel && parent->type() == TypeRoot) {
        if (parent->caches.count() > 0)
            return true;
        for (int i = 0; i < parent->dependents.count(); ++i)
            if (parent->dependents[i]->caches.count() > 0)
                return true;
        // invalidate does not climb past the root for a saved selection either, so the search ends
        // here.
        return false;
    }
    return parent->invalidationHeard();
}

void FBitmap::invalidateContent(const Point& p, bool flag)
{
    // The bounds are brought up to date either way: compose workers read
    // them later and must find them computed, not compute them side by side.
    Rect b;
    getBounds(b);
    // Classifying every tile of a large node costs more than the read that
    // made it; nobody would hear the result.
    if (!invalidationHeard())
        return;
    // Without known bounds there are no tiles to walk, so everything is marked.
    if (!b.isSet()) {
        invalidateAll(flag);
        return;
    }
    // Right and bottom are inclusive, so bounds from -10 to 70 cover tiles -1 to 1.
    const int x0 = floorDiv64(b.left), x1 = floorDiv64(b.right);
    const int y0 = floorDiv64(b.top), y1 = floorDiv64(b.bottom);
    for (int ty = y0; ty <= y1; ++ty) {
        int runStart = 0;
        bool inRun = false;
        // Neighbouring tiles that show something are joined into one rectangle per run. The loop
        // goes one tile past x1, where shows is false, so that a run reaching the right edge is
        // closed as well. With tiles 0 and 1 showing, the run closes at tx = 2 and spans x 0 to
        // 127, shifted by p.
        for (int tx = x0; tx <= x1 + 1; ++tx) {
            const bool shows = tx <= x1 && classifyTile(Point(tx * 64, ty * 64)) != 1;
            if (shows && !inRun) {
                runStart = tx;
                inRun = true;
            } else if (!shows && inRun) {
                Rect run;
                run.set(runStart * 64 + p.x, ty * 64 + p.y, (tx - 1) * 64 + 63 + p.x, ty * 64 + 63 + p.y, false);
                invalidateRect(run, flag);
                inRun = false;
            }
        }
    }
}

void FBitmap::invalidateForMove()
{
    // A saved selection is drawn as an overlay over the whole tree, so moving it marks overlay
    // rectangles in the tree's caches rather than picture content. Empty content leaves nothing to
    // mark.
    if (parent && isChannel && parent->type() == TypeRoot) {
        Rect content;
        getBounds(content);
        if (content.isSet())
            parent->broadcastRect(moved(content, offset), true);
        return;
    }
    invalidateContent(Point(0, 0), true);
}

// ------------------------------------------------------------- broadcasts

namespace {

template <class Visit>
void broadcastTree(FBitmap* node, const Point& at, const Visit& visit)
{
    visit(node, at);
    for (int i = 0; i < node->count(); ++i) {
        FBitmap* child = (*node)[i];
        if (!child)
            continue;
        // Subtracting the child's offset turns a place in the parent's coordinates into the
        // child's: x = 50 becomes 40 for a child at x = 10.
        broadcastTree(child, at - child->offset, visit);
        if (child->secondary)
            broadcastTree(child->secondary, at - child->secondary->offset, visit);
        if (child->mask)
            broadcastTree(child->mask, at - child->mask->offset, visit);
    }
}

} // namespace

void FBitmap::broadcastToCaches(bool flag)
{
    broadcastTree(this, Point(), [flag](FBitmap* n, const Point&) {
        for (int i = 0; i < n->caches.count(); ++i)
            n->caches[i]->markOverlayAll(flag);
    });
}

void FBitmap::broadcastPoint(const Point& p, bool flag)
{
    broadcastTree(this, p, [flag](FBitmap* n, const Point& at) {
        const Rect one(at);
        for (int i = 0; i < n->caches.count(); ++i)
            n->caches[i]->markOverlayRect(one, flag);
    });
}

void FBitmap::broadcastRect(const Rect& r, bool flag)
{
    // The walk starts at zero, so by is the shift from this node's coordinates into those of the
    // visited node: -10 for a child at x = 10, which moves a left edge of 50 to 40.
    broadcastTree(this, Point(), [&r, flag](FBitmap* n, const Point& by) {
        const Rect here = moved(r, by);
        for (int i = 0; i < n->caches.count(); ++i)
            n->caches[i]->markOverlayRect(here, flag);
    });
}

void FBitmap::broadcastReset()
{
    broadcastTree(this, Point(), [](FBitmap* n, const Point&) {
        for (int i = 0; i < n->caches.count(); ++i)
            n->caches[i]->refreshBordersOnTreeChange();
    });
}

void FBitmap::broadcastForgetSelection()
{
    broadcastTree(this, Point(), [](FBitmap* n, const Point&) {
        for (int i = 0; i < n->caches.count(); ++i) {
            n->caches[i]->refreshBorders();
            n->caches[i]->refreshBordersAgain();
        }
    });
}

// --------------------------------------------------------------- overlays

void FBitmap::addOverlays(Array<OverlayItem*>& items, int row, bool notifyIt)
{
    if (row < 0)
        return;
    // Missing rows below the wanted one are created too: row 2 on an empty list makes rows 0, 1
    // and 2.
    while (overlays.count() <= row) {
        auto* fresh = new Array<OverlayItem*>();
        // Until it is listed the new row belongs to nobody, so a failed add has to delete it.
        try {
            overlays.add(fresh);
        } catch (...) {
            delete fresh;
            throw;
        }
    }
    if (notifyIt)
        for (int i = 0; i < caches.count(); ++i)
            caches[i]->addFeedbackShapes(&items);   // the items come
    Array<OverlayItem*>& target = *overlays[row];
    // Room is made before the first item moves, so the list need not grow halfway through and
    // leave items listed in both places.
    target.reserve(items.count());
    for (int i = 0; i < items.count(); ++i)
        target.add(items[i]);
    // The row owns the items from here on and deletes them when cleared. The caller's list must
    // not keep pointers to them.
    items.clear();
}

int FBitmap::clearOverlays(int row, bool notifyIt)
{
    Array<OverlayItem*>* items = overlayRow(row);
    if (!items)
        return 0;
    const int n = items->count();
    // The caches look at the items once more to redraw where they were, so this has to come before
    // the deletes.
    if (notifyIt)
        for (int c = 0; c < caches.count(); ++c)
            for (int i = 0; i < n; ++i)
                caches[c]->addFeedbackShape((*items)[i]);   // the item goes
    for (int i = 0; i < n; ++i)
        delete (*items)[i];
    items->clear();
    return n;
}

Array<OverlayItem*>* FBitmap::overlayRow(int row)
{
    return row >= 0 && row < overlays.count() ? overlays[row] : nullptr;
}

void FBitmap::clearOverlayRows()
{
    for (int r = 0; r < overlays.count(); ++r) {
        // Both levels are owned: first the items in the row, then the row itself, which
        // addOverlays allocated.
        overlays[r]->deleteAll();
        delete overlays[r];
    }
    overlays.clear();
}

// --------------------------------------------------------------- undo hook

void FBitmap::touchTile(const Point& p)
{
    // Turns a pixel position into a block index. This division rounds toward zero, unlike
    // floorDiv64, so the coordinates must not be negative: -1 would name block 0.
    if (undoRecorder)
        undoRecorder->willModifyBlock(p.x / 64, p.y / 64);
}

void FBitmap::touchRect(const Rect& r)
{
    if (!undoRecorder)
        return;
    Rect n;
    n.assign(r, true);
    // Right and bottom count as inside, so x from 60 to 130 announces blocks 0, 1 and 2. Blocks
    // touched only in part are announced whole.
    for (int ty = n.top / 64; ty <= n.bottom / 64; ++ty)
        for (int tx = n.left / 64; tx <= n.right / 64; ++tx)
            undoRecorder->willModifyBlock(tx, ty);
}

} // namespace QV
