#pragma once
// The arithmetic of the document's geometry commands: where the old canvas
// goes for an anchor, what a resolution change does, the crop and trim
// rectangles and where loaded layers are placed.
#include <cstdint>

namespace docgeometry {

// A rectangle as left, top, right (excluded), bottom (excluded).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};

// The part of the old canvas the new one covers for an anchor 0..8 (rows
// top, middle, bottom; columns left, centre, right); the halves truncate
// toward zero. Any other anchor counts as 0.
Box anchoredCanvas(int anchor, int oldWidth, int oldHeight, int newWidth, int newHeight);

// What a resolution dialog's OK asks of the document.
struct ResolutionChange {
    enum Kind { Nothing, ResolutionOnly, SizeOnly, Both } kind = Nothing;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};
ResolutionChange resolutionChange(int oldWidth, int oldHeight, int oldDpi, int newWidth, int newHeight,
                                  int newDpi);

// The crop rectangle from a selection's content rectangle, whose right and
// bottom are inclusive, kept inside the document; empty when nothing is
// selected there.
Box cropBox(int contentLeft, int contentTop, int contentRight, int contentBottom, int docWidth, int docHeight);

// The canvas a loaded tree is re-framed to so that it sits centred on the
// document (the halves truncate toward zero).
Box layerLoadFrame(int docWidth, int docHeight, int treeWidth, int treeHeight);

} // namespace docgeometry
