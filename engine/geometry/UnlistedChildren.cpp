/*
 * Flattens children the root does not list into a parent that has pixels, then deletes them. The
 * walk reaches nodes without pixels, secondary and channels by recursion and adds up the hidden
 * children dropped unmerged.
 */
#include "engine/geometry/UnlistedChildren.h"

#include "engine/tiles/Array.h"

namespace QV {

void FBitmap::mergeIntoParent()
{
    if (!parent || !visible)
        return;
    FBitmap* p = parent;
    const bool wasVisible = p->visible != 0;
    const bool wasEditable = p->editable != 0;
    if (!wasVisible)
        p->setVisible(true);
    if (!wasEditable)
        p->setEditable(true);
    // The destructor puts the parent's flags back on return and also when mergeFrom throws.
    struct FlagRestore {
        FBitmap* node;
        bool visible, editable;
        ~FlagRestore()
        {
            if (!visible)
                node->setVisible(false);
            if (!editable)
                node->setEditable(false);
        }
    } restore{p, wasVisible, wasEditable};
    const Array<FBitmap*> noMasks;
    p->mergeFrom(blendMode, this, noMasks, true, false, false, nullptr);
}

int FBitmap::mergeUnlistedChildren(FBitmap* node)
{
    if (!node)
        return 0;
    int hiddenDropped = 0;
    if (node->hasPixels()) {
        // Counting down keeps the indexes still to visit valid after a removal.
        for (int i = node->count() - 1; i >= 0; --i) {
            FBitmap* child = (*node)[i];
            if (!child || child->isRootListed())
                continue;
            // Merging needs the child's parent link, so it comes before the removal.
            if (child->visible)
                child->mergeIntoParent();
            else
                ++hiddenDropped;
            node->removeChildAt(i, false);
            delete child;
        }
    } else {
        for (int i = 0; i < node->count(); ++i)
            hiddenDropped += mergeUnlistedChildren((*node)[i]);
    }
    hiddenDropped += mergeUnlistedChildren(node->secondary);
    for (int i = 0; i < node->channelCount(); ++i)
        hiddenDropped += mergeUnlistedChildren(node->channel(i));
    return hiddenDropped;
}

} // namespace QV
