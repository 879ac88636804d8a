#pragma once
// Helpers of document trees: new folders, colour depths of layers, and the
// attributes a copied node takes from its source.
#include <cstdint>

namespace QV {

class FBitmap;
class FBitmapGroup;
class FBitmapRoot;

// The standard tree: a root holding "Data" and the hidden "System", which
// holds "Select". Null when anything fails.
FBitmapRoot* newDocumentRootTree(int width, int height);
// The standard tree with one colour layer (unnamed) in "Data".
FBitmapRoot* newDocumentTree(int width, int height, bool withMask, int depth);
// The standard tree with the six 8-bit layers of a layered document.
FBitmapRoot* newLayeredDocumentTree(int width, int height);

// Copies a tree at another size (-1: the node's own) or colour depth (-1:
// each layer's own). Every node class is copied, with masks, attached
// planes, saved selections and paths. Null when anything fails.
FBitmap* copyTree(FBitmap* node, int width, int height, int depth);
FBitmap* copyTreeSameDepth(FBitmap* node, int width, int height);

// A copy of an adjustment layer at the size and depth (-1: its channel's);
// its filter is copied through a document write and read. Null for any
// other node or when anything fails.
FBitmap* copyFilterLayer(FBitmap* node, int width, int height, int depth);

// Copies a path of a document root; the geometry code installs it.
class RootPath;
using RootPathCopier = RootPath* (*)(RootPath* path);
void setRootPathCopier(RootPathCopier copier);

// A folder of that size (creation flag 1); null when it cannot be made.
FBitmapGroup* newFBitmapGroup(int width, int height);
// 16 for an RGB node whose channel 0 is a 16-bit bitmap, else 8.
int channelDepthOf(const FBitmap* node);
// The depth of the first colour node of a depth-first walk, -1 for none.
int maxChannelDepth(const FBitmap* node);
// 0 for null; else a new mask (or attached plane) at the node's depth, 1.
int resetMaskAtDepth(FBitmap* node, uint16_t value);
int resetSecondaryAtDepth(FBitmap* node, uint16_t value);
// Name, listed flags, opacity and blend mode.
void copyNodeAttributes(FBitmap* target, const FBitmap* source);

} // namespace QV
