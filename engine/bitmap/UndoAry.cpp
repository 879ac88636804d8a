/*
 * Treats the units of one action as a single undo step that owns them, passing apply, discard,
 * finish and memorySize on to its units. apply flips direction with each call, so undo and redo
 * alternate and walk the list in opposite orders. canMerge only answers; add takes over what it is
 * given without asking it. The functions at the end walk a node tree to pack or compact its nodes.
 */
#include "engine/bitmap/UndoAry.h"

#include <initializer_list>

namespace QV {

FBitmap::UndoAry::~UndoAry() { deleteAll(); }

void FBitmap::UndoAry::append(UndoBase* unit)
{
    if (unit)
        Array<UndoBase*>::add(unit);
}

void FBitmap::UndoAry::apply(bool redraw)
{
    // direction starts at 1, so the first call undoes.
    if (direction) {
        for (int i = count() - 1; i >= 0; --i)
            (*this)[i]->apply(redraw);
        direction = 0;
    } else {
        for (int i = 0; i < count(); ++i)
            (*this)[i]->apply(redraw);
        direction = 1;
    }
}

void FBitmap::UndoAry::discard()
{
    for (int i = 0; i < count(); ++i)
        (*this)[i]->discard();
}

int FBitmap::UndoAry::memorySize()
{
    int total = 24;
    for (int i = 0; i < count(); ++i)
        total += (*this)[i]->memorySize();
    return total;
}

namespace {

FBitmap::UndoBase* onlyUnit(FBitmap::UndoBase* u)
{
    auto* ary = dynamic_cast<FBitmap::UndoAry*>(u);
    return ary && ary->count() == 1 ? (*ary)[0] : nullptr;
}

bool isOrWraps(FBitmap::UndoBase* u, FBitmap::UndoBase::MergeKind kind)
{
    if (u->mergeKind() == kind)
        return true;
    FBitmap::UndoBase* only = onlyUnit(u);
    return only && only->mergeKind() == kind;
}

} // namespace

bool FBitmap::UndoAry::canMerge(UndoBase* later)
{
    if (!later)
        return false;
    if (count() == 0)
        return true;
    UndoBase* last = (*this)[count() - 1];
    if (last->canMerge(later))
        return true;
    // A later list with a single unit is judged by that unit, since last may refuse the list but
    // accept what it holds.
    if (UndoBase* only = onlyUnit(later); only && last->canMerge(only))
        return true;
    const MergeKind kind = last->mergeKind();
    // For these two kinds a matching kind is enough, so successive steps join this list even where
    // last itself refuses them.
    if (kind == MergeKind::ActiveChildMove || kind == MergeKind::OffsetSelection)
        return isOrWraps(later, kind);
    return false;
}

void FBitmap::UndoAry::add(UndoBase* later)
{
    if (!later)
        return;
    auto* ary = dynamic_cast<UndoAry*>(later);
    if (!ary) {
        append(later);
        return;
    }
    const int n = ary->count();
    if (n > 0) {
        reserve(n);
        for (int i = 0; i < n; ++i)
            Array<UndoBase*>::add((*ary)[i]);
        // The units now belong to this array.
        ary->remove(0, -1);
    }
    // The destructor deletes whatever units are still listed, so the list has to be emptied before
    // this.
    delete ary;
}

void FBitmap::UndoAry::finish()
{
    for (int i = 0; i < count(); ++i)
        (*this)[i]->finish();
}

bool FBitmap::UndoAry::changesNothing()
{
    // A list that holds no unit is not taken for one that changes nothing.
    if (count() == 0)
        return false;
    for (int i = 0; i < count(); ++i)
        if (!(*this)[i]->changesNothing())
            return false;
    return true;
}

namespace {

// Calls `op` on a node, then on its secondary, mask, channels and children.
void eachInTree(FBitmap* node, void (FBitmap::*op)())
{
    // Null ends the walk here, so an absent secondary or mask needs no check before the recursive
    // call.
    if (!node)
        return;
    (node->*op)();
    for (FBitmap* attached : {node->secondary, node->mask})
        eachInTree(attached, op);
    for (int i = 0; i < node->channelCount(); ++i)
        eachInTree(node->channel(i), op);
    for (int i = 0; i < node->count(); ++i)
        eachInTree((*node)[i], op);
}

} // namespace

void FBitmap::packTree(FBitmap* node) { eachInTree(node, &FBitmap::pack); }

void FBitmap::visitCompact(FBitmap* node) { eachInTree(node, &FBitmap::compact); }

} // namespace QV
