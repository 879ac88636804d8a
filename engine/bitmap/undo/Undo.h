#pragma once
// The pixel undo unit: the 64x64 tiles of one node and of its mask are
// saved into a shadow node before their first change, sharing blocks
// rather than copying them, and exchanged with the node on every apply.
#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/UndoBase.h"

namespace QV {

class PixBlk16;
class PixBlkList;

// A unit tied to one node that can take back single tiles.
class FBitmap::UndoChg : public FBitmap::UndoBase {
public:
    explicit UndoChg(FBitmap* node) : target(node) {}

    // Copies one saved tile back into the node; the unit keeps its copy.
    virtual void revertTile(int column, int row, bool redraw) = 0;
    virtual void revertAll(bool redraw) = 0;
    // Whether a tile saved before the snapshot holds exactly these blocks.
    virtual bool savedTileEquals(const PixBlkList& blocks, int column, int row) = 0;
    virtual bool savedMaskTileEquals(const PixBlk16& block, int column, int row) = 0;
    // Moves the saved-tile flags into the snapshot and starts them afresh.
    virtual void snapshotFlags() = 0;
    // Forgets the tiles saved before the snapshot and not saved since.
    virtual void dropUntouched(bool redraw) = 0;
    // Exchanges the saved tiles of a tile rectangle (inclusive), clamped
    // to the node.
    virtual void applyTileRect(const Rect& tiles);
    virtual void applyTile(int column, int row, bool redraw) = 0;

    FBitmap* target;
};

class FBitmap::Undo : public FBitmap::UndoChg {
public:
    // Records the node's tiles, and its mask's when withMask is set and it
    // has one.
    Undo(FBitmap* node, bool withMask);
    ~Undo() override;

    void willModifyBlock(int column, int row) override;
    void apply(bool redraw) override;
    void discard() override;
    int memorySize() override;
    void finish() override;
    // Every saved tile still holds what the node holds.
    bool changesNothing() override;
    void revertTile(int column, int row, bool redraw) override;
    void revertAll(bool redraw) override;
    bool savedTileEquals(const PixBlkList& blocks, int column, int row) override;
    bool savedMaskTileEquals(const PixBlk16& block, int column, int row) override;
    void snapshotFlags() override;
    void dropUntouched(bool redraw) override;
    void applyTile(int column, int row, bool redraw) override;

    bool isSaved(int column, int row) const { return saved.testTile(Point(column, row)); }

    FBitmap* shadow = nullptr;   // owned
    CacheFBitmap saved;          // one bit per tile of the node: saved in the shadow
    Cache* snapshot = nullptr;   // owned

private:
    // Grows the grid and the shadow to the node's present size, keeping
    // the tiles saved so far.
    void growTo(int columns, int rows);
    // Exchanges one tile of one plane between node and shadow, without
    // testing its bit. Planes: the node (or each of its channels), then
    // the mask.
    int planeCount() const;
    void exchange(int column, int row, bool redraw, int plane);
};

} // namespace QV
