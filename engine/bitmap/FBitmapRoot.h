#pragma once
// The node at the top of every document tree: a folder that also carries
// the document-wide state of no single layer (active nodes, saved
// selections, work bitmaps, the animated outline's phase, pending tool
// operations and paths).
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

// A document path; the geometry code gives it its body. Counted: the
// root's path list holds one reference and every undo unit of the path one
// more, so that undo never reaches a path that is gone.
class RootPath {
public:
    RootPath() = default;
    RootPath(const RootPath&) = delete;
    RootPath& operator=(const RootPath&) = delete;
    virtual ~RootPath() = default;
    // The path's record (its header and its own data).
    virtual void write(ARCBase& archive) = 0;
    // Maps every point of the path (document geometry): the path's undo
    // list, or null when nothing was recorded.
    virtual FBitmap::UndoBase* transform(bool flipX, bool flipY, float scaleX, float scaleY, float angle,
                                         const TmpPoint<float>& offset, const TmpPoint<float>& centre)
    {
        (void)flipX, (void)flipY, (void)scaleX, (void)scaleY, (void)angle, (void)offset, (void)centre;
        return nullptr;
    }

    void retain() { ++references_; }
    // The last release deletes the path.
    void release()
    {
        if (--references_ == 0)
            delete this;
    }
    int references() const { return references_; }

private:
    int references_ = 1;
};

class Pinsel;
class PixBlk1;
class PixBlk8;

// An unfinished tool operation kept by the document.
class PendingOp {
public:
    virtual ~PendingOp() = default;
    // Ends the operation for the tool engine; the base has nothing to end.
    virtual void end(Pinsel*) {}
};

class FBitmapRoot : public FBitmapGroup {
public:
    FBitmapRoot(int width, int height, uint8_t creationFlag);
    ~FBitmapRoot() override;

    int type() const override { return TypeRoot; }
    bool isCompatible(const FBitmap* other) const override { return other && other->type() == TypeRoot; }
    int channelCount() const override { return selectionSlots.count(); }
    int appendChannelSlot() override;
    int insertChannelSlot(int index) override;
    void removeChannelSlot(int index) override;
    FBitmap* channel(int index) const override;
    void setChannelSlot(int index, FBitmap* node) override;
    void writeData(ARCBase& archive, Progress* progress) override;
    int memorySize() override { return 2664; }
    // Gives every saved selection a new selection cache of its size.
    void selectionCache() override;

    // The state every way of making a root starts from.
    void initRoot();
    // Puts a node in a saved-selection slot; the node held there before is
    // detached and handed to the caller.
    void installSelection(int index, FBitmap* node);
    // Reads what writeData wrote after the common node data.
    void readData(ARCBase& archive);

    // The visible overlay masks over the 64x64 tile at document point p,
    // painted full where any of them has a value.
    void overlayMaskTile(PixBlk16& out, const Point& p);
    // Whether a visible channel has marks (its outline) in the 64x64 tile at
    // document point p; the union of those marks.
    bool channelsHaveBits(const Point& p);
    void channelBits(PixBlk1& out, const Point& p);

    // --- pending tool operations: a stack, top last ---
    void pushAid(PendingOp* op);
    // Takes the top entry off without deleting it.
    void popAid();
    PendingOp* topAid() const;
    // Ends and deletes every pending operation, top first; true when there
    // was one.
    bool endAllAids(Pinsel* engine);

    // --- the moving outline ---
    void buildOutlinePattern();
    void tickOutline();
    void forgetSelectionDisplay();
    // Shades the three 8-bit channel tiles of a display tile where the
    // coverage is set, with the pattern window of the first phase; the
    // reverse form uses the second phase, running the other way.
    void shadeOutline(PixBlk8& red, PixBlk8& green, PixBlk8& blue, const PixBlk1& coverage);
    void shadeOutlineReverse(PixBlk8& red, PixBlk8& green, PixBlk8& blue, const PixBlk1& coverage);
    // Queries over the outlines and coverage of the visible active nodes at
    // a 64x64 window of the document.
    bool activeOutlineTouches(const Point& origin);
    void activeOutlineBlock(PixBlk1& out, const Point& origin);
    void activeCoverageBlock(PixBlk16& out, const Point& origin);

    // --- active nodes ---
    // Takes every active node out of the tree; the caller owns the undo
    // list (null when there was nothing to take).
    UndoAry* dropActiveNodes();
    // Orders the visible active nodes of each parent by their place among
    // its children, within the list positions they hold.
    void sortActiveNodes();
    // Merges every active node into its parent, then drops them when asked.
    UndoAry* mergeActiveNodes(bool alsoDrop);
    // A plain bitmap of the root's size (depth 1, 8 or 16) holding the
    // masks of the visible active nodes; the caller owns it.
    FBitmap* activeNodesMask(int depth);
    // Every gradient preview of the tree is dropped by the node that holds it.
    void dropWorkBitmaps();

    Array<FBitmap*> activeNodes;
    Array<FBitmap*> selectionSlots;
    Array<FBitmap*> workBitmaps;
    int32_t outlinePhaseX = 0;
    int32_t outlinePhaseY = 0;
    int32_t selectionIndex = 0;
    int32_t selectionMode = 16;
    PixBlkRGB storedColour;
    PixBlk16 storedLevel;
    Array<PendingOp*> pendingOps;
    Array<RootPath*> paths;
    RootPath* activePath = nullptr;
    uint8_t* outlinePattern = nullptr;   // 128 rows of 64 bytes, owned
};

// A root of that size (creation flag 1) without children; null on failure.
FBitmapRoot* newDocumentRoot(int width, int height);

// Reads one path record into a new path; installed by the geometry code.
// Without it a document with paths is refused.
using RootPathReader = RootPath* (*)(ARCBase& archive);
void setRootPathReader(RootPathReader reader);

} // namespace QV
