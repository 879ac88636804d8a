/*
 * Answers which layer menu items apply, from a LayerMenuState and the tree it points to, and
 * changes neither. The layer operations ask the same tests before they act, so loosening a rule
 * here also lets the command itself run in the new case.
 */
#include "ui/books/layers/LayerMenuTests.h"

#include "engine/bitmap/FBitmap.h"
#include "ui/books/layers/LayerRows.h"

namespace tv::books::layers {

namespace {

// The selected child, checked against the current children.
QV::FBitmap* Selection(const LayerMenuState& s)
{
    return ChildAt(s.group, s.selected);
}

int VisibleChildren(const LayerMenuState& s)
{
    int n = 0;
    for (int i = 0; i < ChildCount(s.group); ++i)
        if ((*s.group)[i] && (*s.group)[i]->visible)
            ++n;
    return n;
}

}   // namespace

bool HasGroup(const LayerMenuState& s)
{
    return s.group != nullptr;
}

bool HasSelection(const LayerMenuState& s)
{
    return Selection(s) != nullptr;
}

bool HasSeveralChildren(const LayerMenuState& s)
{
    return ChildCount(s.group) > 1;
}

bool CanPaste(const LayerMenuState& s)
{
    return HasSelection(s) && s.clipboard != nullptr;
}

bool SelectionIsRGB(const LayerMenuState& s)
{
    const QV::FBitmap* n = Selection(s);
    return n && n->type() == QV::FBitmap::TypeRGB;
}

bool SelectionIsGroup(const LayerMenuState& s)
{
    const QV::FBitmap* n = Selection(s);
    return n && n->type() == QV::FBitmap::TypeGroup;
}

bool HasVisibleChild(const LayerMenuState& s)
{
    return VisibleChildren(s) > 0;
}

bool CanMergeVisible(const LayerMenuState& s)
{
    return VisibleChildren(s) > 1;
}

bool CanFlatten(const LayerMenuState& s)
{
    if (!s.group)
        return false;
    // A top group holding one RGB layer with neither mask nor secondary is already flat, so there
    // is nothing to merge. One masked layer still counts as work.
    if (s.topGroup && s.topGroup->count() == 1) {
        const QV::FBitmap* only = (*s.topGroup)[0];
        if (only && only->type() == QV::FBitmap::TypeRGB && !only->mask && !only->secondary)
            return false;
    }
    return true;
}

bool CanMoveUpLevel(const LayerMenuState& s)
{
    // A layer directly in the top group has no level to move to, and a group's last child stays so
    // that the group is not left empty.
    const QV::FBitmap* n = Selection(s);
    return n && n->parent != s.topGroup && ChildCount(s.group) > 1;
}

}   // namespace tv::books::layers
