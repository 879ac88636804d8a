#pragma once
// One-shot changes of the layer tree, each one undo step: add, insert,
// delete and move one child.
#include "engine/tools/Aid.h"

namespace QV {

class Pinsel::AidTree : public Pinsel::AidOnce {
public:
    using AidOnce::AidOnce;
    // Without a root the Aid only finishes; else apply inside one group.
    void begin(Pinsel* engine) override;
};

// Appends the child to the parent; the tree takes the child.
class Pinsel::AidTreeAdd : public Pinsel::AidTree {
public:
    AidTreeAdd(void* ctx, FBitmap* parent, FBitmap* child) : AidTree(ctx), parent(parent), child(child) {}
    ~AidTreeAdd() override;
    const char* displayName() const override { return aidDisplayName(AidName::TreeAdd); }
    void apply(Pinsel* engine) override;

    FBitmap* parent;
    FBitmap* child;   // owned until the tree takes it
};

// Inserts the child at the index; a refused index leaves it out.
class Pinsel::AidTreeIns : public Pinsel::AidTree {
public:
    AidTreeIns(void* ctx, FBitmap* parent, FBitmap* child, int index)
        : AidTree(ctx), parent(parent), child(child), index(index)
    {
    }
    ~AidTreeIns() override;
    const char* displayName() const override { return aidDisplayName(AidName::TreeIns); }
    void apply(Pinsel* engine) override;

    FBitmap* parent;
    FBitmap* child;   // owned until the tree takes it
    int index;
};

// Removes the child at the index; the undo step keeps the very node.
class Pinsel::AidTreeDel : public Pinsel::AidTree {
public:
    AidTreeDel(void* ctx, FBitmap* parent, int index) : AidTree(ctx), parent(parent), index(index) {}
    const char* displayName() const override { return aidDisplayName(AidName::TreeDel); }
    void apply(Pinsel* engine) override;

    FBitmap* parent;
    int index;
};

// Moves the child at the source index to the destination index (-1
// appends), counted before the move within one parent.
class Pinsel::AidTreeMoveSingle : public Pinsel::AidTree {
public:
    AidTreeMoveSingle(void* ctx, FBitmap* sourceParent, int sourceIndex, int destIndex, FBitmap* destParent)
        : AidTree(ctx), sourceParent(sourceParent), sourceIndex(sourceIndex), destIndex(destIndex),
          destParent(destParent)
    {
    }
    const char* displayName() const override { return aidDisplayName(AidName::TreeMoveSingle); }
    void apply(Pinsel* engine) override;

    FBitmap* sourceParent;
    int sourceIndex;
    int destIndex;
    FBitmap* destParent;
};

} // namespace QV
