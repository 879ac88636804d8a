/*
 * Works out canvas rectangles and scale factors from plain numbers, without touching a document.
 * The re-framing boxes are in the coordinates of the old canvas or the loaded tree, so a negative
 * corner means the new canvas reaches beyond it.
 */
#include "document/dialogs/DocGeometry.h"

#include <algorithm>

namespace docgeometry {

Box anchoredCanvas(int anchor, int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    if (anchor < 0 || anchor > 8)
        anchor = 0;
    // In 64 bits: the differences of two extreme sizes leave int.
    const int64_t dw = int64_t(oldWidth) - newWidth, dh = int64_t(oldHeight) - newHeight;
    // Anchor 5 is column 2, row 1: going from 100 x 100 to 60 x 40 gives dx 40 and dy 30, so the
    // box is 40, 30, 100, 70.
    const int column = anchor % 3, row = anchor / 3;
    const int64_t dx = column == 0 ? 0 : column == 1 ? dw / 2 : dw;
    const int64_t dy = row == 0 ? 0 : row == 1 ? dh / 2 : dh;
    return Box{int(dx), int(dy), int(dx + newWidth), int(dy + newHeight)};
}

ResolutionChange resolutionChange(int oldWidth, int oldHeight, int oldDpi, int newWidth, int newHeight,
                                  int newDpi)
{
    ResolutionChange c;
    if (oldWidth <= 0 || oldHeight <= 0)
        return c;
    c.scaleX = float(newWidth) / float(oldWidth);
    c.scaleY = float(newHeight) / float(oldHeight);
    // Equal sizes divide to exactly 1.0, so no tolerance is needed.
    const bool scaled = c.scaleX != 1.0f || c.scaleY != 1.0f;
    const bool dpiChanged = newDpi != oldDpi;
    c.kind = scaled ? (dpiChanged ? ResolutionChange::Both : ResolutionChange::SizeOnly)
                    : (dpiChanged ? ResolutionChange::ResolutionOnly : ResolutionChange::Nothing);
    return c;
}

Box cropBox(int contentLeft, int contentTop, int contentRight, int contentBottom, int docWidth, int docHeight)
{
    // Adding 1 turns the inclusive edge into an excluded one, in 64 bits so that the largest int
    // does not overflow. Content from 10 to 19 gives 10 to 20.
    Box b{std::max(contentLeft, 0), std::max(contentTop, 0),
          int(std::min(int64_t(contentRight) + 1, int64_t(docWidth))),
          int(std::min(int64_t(contentBottom) + 1, int64_t(docHeight)))};
    // Content wholly outside the document leaves crossed edges, which are returned as all zeros.
    if (b.empty())
        return Box{};
    return b;
}

Box layerLoadFrame(int docWidth, int docHeight, int treeWidth, int treeHeight)
{
    // A tree 40 wide on a document 100 wide gives dx 30 and a box from -30 to 70.
    const int64_t dx = (int64_t(docWidth) - treeWidth) / 2, dy = (int64_t(docHeight) - treeHeight) / 2;
    return Box{int(-dx), int(-dy), int(-dx + docWidth), int(-dy + docHeight)};
}

} // namespace docgeometry
