// The tree Aids. Every index is checked against the child counts before
// anything changes: a unit made for no child, or a node taken out that
// cannot be put in again, would lose the node.
#include "engine/tools/aids/AidTree.h"

#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"

namespace QV {

namespace {

// Whether the node lies in the engine's document, so a stale pointer from
// another document never reaches this one's undo.
bool inDocument(Pinsel* engine, FBitmap* node)
{
    FBitmapRoot* r = engine->root();
    return node && r && (node == r || node->root == r);
}

// A child listed before the error (its observers failed to take note) is
// the tree's: the Aid lets go of it and its record goes with the rest, so
// nothing frees a layer the document holds. The tree detaches a child it
// did not list, so the parent link tells.
template <class Unit> void keepIfTaken(Pinsel* engine, FBitmap*& child, FBitmap* parent, std::unique_ptr<Unit>& unit)
{
    if (!child || child->parent != parent)
        return;
    child = nullptr;
    engine->addUndo(unit.release());
}

} // namespace

void Pinsel::AidTree::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
    if (!engine->root())
        return;
    PinselUndoLevel level(engine, context);
    apply(engine);
}

Pinsel::AidTreeAdd::~AidTreeAdd() { delete child; }

void Pinsel::AidTreeAdd::apply(Pinsel* engine)
{
    if (!child || !inDocument(engine, parent))
        return;
    engine->reserveUndo(1);
    std::unique_ptr<FBitmap::UndoChildAdd> unit(new FBitmap::UndoChildAdd(parent));
    parent->children().reserve(1);
    try {
        parent->addChild(child, true);
    } catch (...) {
        keepIfTaken(engine, child, parent, unit);
        throw;
    }
    child = nullptr;
    engine->addUndo(unit.release());
}

Pinsel::AidTreeIns::~AidTreeIns() { delete child; }

void Pinsel::AidTreeIns::apply(Pinsel* engine)
{
    if (!child || !inDocument(engine, parent) || index > parent->children().count())
        return;
    engine->reserveUndo(1);
    std::unique_ptr<FBitmap::UndoChildIns> unit(new FBitmap::UndoChildIns(parent, index, true));
    parent->children().reserve(1);
    int at = -1;
    try {
        at = parent->insertChild(index, child, true);
    } catch (...) {
        keepIfTaken(engine, child, parent, unit);
        throw;
    }
    if (at < 0)
        return;
    child = nullptr;
    unit->index = at;
    engine->addUndo(unit.release());
}

void Pinsel::AidTreeDel::apply(Pinsel* engine)
{
    if (!inDocument(engine, parent) || index < 0 || index >= parent->children().count())
        return;
    FBitmap* node = parent->children()[index];
    if (!node)
        return;
    engine->reserveUndo(1);
    std::unique_ptr<FBitmap::UndoChildDel> unit(new FBitmap::UndoChildDel(parent, index, node));
    parent->removeChildAt(index, true);
    engine->addUndo(unit.release());
}

void Pinsel::AidTreeMoveSingle::apply(Pinsel* engine)
{
    if (!inDocument(engine, sourceParent) || !inDocument(engine, destParent))
        return;
    const int sourceCount = sourceParent->children().count();
    if (sourceIndex < 0 || sourceIndex >= sourceCount)
        return;
    FBitmap* node = sourceParent->children()[sourceIndex];
    if (!node)
        return;
    // A node never moves into itself or below itself.
    for (FBitmap* p = destParent; p; p = p->parent)
        if (p == node)
            return;
    int to = destIndex;
    const bool same = sourceParent == destParent;
    if (same) {
        if (to == sourceIndex)
            return;
        if (to > sourceIndex)
            --to;
        // Its own place: nothing moves.
        if (to == sourceIndex)
            return;
    }
    // The destination counted after the removal.
    const int destCount = destParent->children().count() - (same ? 1 : 0);
    if (to < -1 || to > destCount)
        return;
    if (same && to < 0 && sourceIndex == sourceCount - 1)
        return;
    engine->reserveUndo(2);
    destParent->children().reserve(1);
    std::unique_ptr<FBitmap::UndoChildBase> out(new FBitmap::UndoChildBase(sourceParent, sourceIndex, node, true, false));
    std::unique_ptr<FBitmap::UndoChildBase> in(new FBitmap::UndoChildBase(destParent, to, nullptr, false, false));
    sourceParent->removeChildAt(sourceIndex, true);
    try {
        if (to < 0)
            in->index = destParent->addChild(node, true);
        else
            destParent->insertChild(to, node, true);
    } catch (...) {
        // Put it back where it was; its place is still free.
        sourceParent->insertChild(sourceIndex, node, true);
        throw;
    }
    engine->addUndo(out.release());
    engine->addUndo(in.release());
}

} // namespace QV
