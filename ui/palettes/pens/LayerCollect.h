#pragma once
// The image brush preview's content: copies of a document's listed colour
// layers, the fit of one into the pane, and the copies a drop hands on.
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"

namespace pens {

// A root of the tree's size holding a clone (with mask) of every listed
// RGB, 8-bit and 16-bit layer in walking order; groups are walked, an
// unlisted node is skipped with everything below it. Null when none.
std::unique_ptr<QV::FBitmapRoot> collectLayers(QV::FBitmap* tree);

// The size a w x h image is shown at in a W x H pane: fitted without
// enlargement, aspect kept, divisions truncating, at least 1 x 1.
void fitInPane(int paneW, int paneH, int w, int h, int& outW, int& outH);

// A copy of a layer for dropping: same class, size, mask, attributes,
// pixels and offset. Null for no layer.
std::unique_ptr<QV::FBitmap> copyForDrop(QV::FBitmap* layer);

// The new document a copy dropped on the main window's background
// becomes: the standard tree of the copy's size with one RGB layer
// "新規ﾚｲﾔ" (16-bit when the copy is, else 8-bit) holding the copy.
std::unique_ptr<QV::FBitmapRoot> documentFromCopy(std::unique_ptr<QV::FBitmap> copy);

} // namespace pens
