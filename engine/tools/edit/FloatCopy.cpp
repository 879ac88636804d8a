/*
 * Copies a float together with its mask, and searches a node tree by comparing pointers.
 */
#include "engine/tools/edit/FloatCopy.h"

#include <memory>

namespace QV {

FBitmap* copyFloatNode(FBitmap* node)
{
    std::unique_ptr<FBitmap> c(node->cloneAs(node->width, node->height, node->creationFlag, node->mask != nullptr));
    c->copyContent(node);
    if (c->mask && node->mask)
        c->mask->copyContent(node->mask);
    c->setOffset(node->offset);
    return c.release();
}

// Goes depth first; node is compared but not dereferenced, so a pointer kept from earlier can be
// looked up.
bool nodeInTree(FBitmap* top, const FBitmap* node)
{
    if (!top || !node)
        return false;
    if (top == node)
        return true;
    for (int i = 0; i < top->children().count(); ++i)
        if (nodeInTree(top->children()[i], node))
            return true;
    return false;
}

} // namespace QV
