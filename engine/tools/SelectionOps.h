#pragma once
// Operations on the document root's selection channels and float list
// that the engine, the composes and the Aids share.
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmapRoot;
class FBitmap16Bit;

// Selection slots beyond this count are never made or read.
constexpr int kMaxSelectionSlots = 65536;
inline bool selectionIndexValid(int index) { return index >= 0 && index < kMaxSelectionSlots; }

// The root's width and height.
void rootSize(FBitmapRoot* root, int& width, int& height);
// Some visible channel that is not uniformly 0.
bool selectionExists(FBitmapRoot* root);
// Appends empty slots until the index exists.
void ensureChannelSlot(FBitmapRoot* root, int index);
// Fills the channel at the index, making it when missing.
void fillSelection(FBitmapRoot* root, uint16_t value, int index);
// Some channel exists and every channel is set at the document point.
bool selectionHit(FBitmapRoot* root, const Point& p);
// Some visible float is set at the document point.
bool floatHit(FBitmapRoot* root, const Point& p);
// Puts the node on the float list or, when asked, takes it off; keeps its
// float flag and gives it an outline.
void toggleFloat(FBitmapRoot* root, FBitmap* node, bool removeIfPresent);
// A channel moved off (0, 0) put back there at the root's size, its
// offset going with the contents; the unit returned records the change.
FBitmap::UndoSwapContent* rebaseChannel(FBitmapRoot* root, FBitmap* channel);
// Puts the new node into the empty slot; the node belongs to the root, or
// is deleted when the slot did not take it. Record its unit first: the
// slot can hold the node before its cache is made, and that can fail.
void putSelectionNode(FBitmapRoot* root, int index, std::unique_ptr<FBitmap> node);
// Records the float list, empties it and clears the flags.
FBitmap::UndoActiveChild* releaseFloatsUnit(FBitmapRoot* root);
// A 16-bit coverage node of that size, all 0.
FBitmap16Bit* newCoverageMask(int width, int height);
// Largest side of a coverage mask sized from points.
constexpr int64_t kMaxCoverageSide = 65535;
// newCoverageMask for a size computed from points: a side below 1 or above
// the limit is the engine's out-of-memory error.
FBitmap16Bit* newCheckedCoverageMask(int64_t width, int64_t height);

} // namespace QV
