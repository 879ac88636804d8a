/*
 * Toggles nodes on and off the root's active-node list, and moves active nodes back and forth.
 * UndoActiveChild chooses takeOff or putOn by its listed flag, which each of them flips at its
 * end, so a failure in putOn leaves the flag as it was. UndoActiveChildMove collects its nodes
 * when it is made and looks each one up in the list again on apply.
 */
#include "engine/bitmap/undo/UndoActiveChild.h"

#include "engine/bitmap/FBitmapRoot.h"

namespace QV {

namespace {

int indexIn(const Array<FBitmap*>& a, const FBitmap* n)
{
    for (int i = 0; i < a.count(); ++i)
        if (a[i] == n)
            return i;
    return -1;
}

} // namespace

FBitmap::UndoActiveChild::UndoActiveChild(FBitmapRoot* r, FBitmap* node, bool l) : root(r), listed(l ? 1 : 0)
{
    nodes.add(node);
}

FBitmap::UndoActiveChild::UndoActiveChild(FBitmapRoot* r, const Array<FBitmap*>& list, bool l)
    : root(r), nodes(list), listed(l ? 1 : 0)
{
}

void FBitmap::UndoActiveChild::takeOff()
{
    for (int i = 0; i < nodes.count(); ++i) {
        FBitmap* n = nodes[i];
        // A node that has already left the list is skipped without being dereferenced.
        const int at = indexIn(root->activeNodes, n);
        if (at < 0)
            continue;
        root->broadcastForgetSelection();
        root->activeNodes.remove(at, 1);
        n->dropOutline();
        n->rootListed = 0;
    }
    listed = 0;
}

void FBitmap::UndoActiveChild::putOn()
{
    // Nodes this call lists, taken off again when a later one fails.
    Array<FBitmap*> added;
    added.reserve(nodes.count());
    try {
        for (int i = 0; i < nodes.count(); ++i) {
            FBitmap* n = nodes[i];
            // A node already listed is neither added twice nor entered in added, so a later
            // failure does not take it off.
            if (indexIn(root->activeNodes, n) < 0) {
                root->activeNodes.add(n);
                added.add(n);
            }
            n->rootListed = 1;
            n->ensureOutline(true, 1);
        }
    } catch (...) {
        for (int i = 0; i < added.count(); ++i) {
            const int at = indexIn(root->activeNodes, added[i]);
            if (at >= 0)
                root->activeNodes.remove(at, 1);
            added[i]->dropOutline();
            added[i]->rootListed = 0;
        }
        throw;
    }
    listed = 1;
}

void FBitmap::UndoActiveChild::apply(bool)
{
    if (listed)
        takeOff();
    else
        putOn();
}

FBitmap::UndoActiveChildMove::UndoActiveChildMove(FBitmapRoot* r, int x, int y) : root(r), dx(x), dy(y)
{
    for (int i = 0; i < root->activeNodes.count(); ++i)
        if (FBitmap* n = root->activeNodes[i]; n && n->visible)
            moved.add(n);
}

void FBitmap::UndoActiveChildMove::apply(bool)
{
    // A move of (5, -2) is applied as (-5, 2) the first time and as (5, -2) the next, so the calls
    // alternate between undo and redo.
    dx = -dx;
    dy = -dy;
    if (dx == 0 && dy == 0)
        return;
    // Only nodes still on the list are touched: those are alive.
    for (int i = 0; i < moved.count(); ++i) {
        FBitmap* n = moved[i];
        if (indexIn(root->activeNodes, n) >= 0)
            n->setOffset(Point(n->offset.x + dx, n->offset.y + dy));
    }
}

} // namespace QV
