#pragma once
// Geometry of a whole document: quarter turns, flips, scaling and canvas
// size of every node of the image and of the document's paths, as one undo
// step. A failure (or a stop from the progress receiver) rolls back what
// was done and answers null.
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/UndoAry.h"

namespace QV {

struct GeometryTarget {
    FBitmap* node;
    bool pixels;
};

// node, attached plane, channels, children, in that order.
void collectTargets(FBitmap* node, std::vector<GeometryTarget>& list, bool withChildren, bool withAttached,
                    bool withChannels, bool withSelf);

// Releases the per-node view caches of every target (the changed-tile
// grids of the node and of its parent's view), as the node's teardown does.
void dropNodeCaches(const std::vector<GeometryTarget>& list);

// Copies source's content into destination moved by shift; outside the
// source the destination keeps its content (its mask gets 0).
void copyShifted(FBitmap* destination, FBitmap* source, const Point& shift);

// Each answers the undo list (the caller's) when undo is asked, else null;
// null too when the operation failed and was rolled back.
FBitmap::UndoAry* docRot90(FBitmap* node, int turns, bool withChildren, bool withAttached, bool undo,
                           FBitmap::Progress* progress);
FBitmap::UndoAry* docRev(FBitmap* node, bool vertical, bool horizontal, bool withChildren, bool withAttached,
                         bool undo, FBitmap::Progress* progress);
// Factors that are not finite or not above 0 change nothing and give null.
FBitmap::UndoAry* docScale(FBitmap* node, float sx, float sy, bool withChildren, bool withAttached, bool undo,
                           FBitmap::Progress* progress, int method);
// shift null: the old image stays at (0, 0).
FBitmap::UndoAry* docSize(FBitmap* node, int newWidth, int newHeight, const Point* shift, bool withChildren,
                          bool withAttached, bool undo, FBitmap::Progress* progress);

} // namespace QV
