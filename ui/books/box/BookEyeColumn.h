#pragma once
// What the channel and selection lists do alike with their rows' nodes:
// the eye column's press and drag, and the idle pass over thumbnails.
#include <functional>

#include "engine/bitmap/FBitmap.h"
#include "framework/Controls.h"

namespace tv::books {

using RowNodeAt = std::function<QV::FBitmap*(int row)>;
using RowChanged = std::function<void(int row)>;

// A press on row `index`'s eye: the row shown or hidden and `changed` told;
// the row an eye drag starts from, or -1 when the row has no node.
int PressBookEye(const RowNodeAt& nodeAt, int index, const RowChanged& changed);
// An eye drag from row `start` over row `under` of `count`: the rows between
// take the start row's visibility, `changed` told of each that changed.
void DragBookEyes(const RowNodeAt& nodeAt, int start, int under, int count, const RowChanged& changed);
// The first row from `firstRow` within the view whose thumbnail has work:
// brought up to date within the budget (ms) and drawn at its top; false
// when no row had work.
bool UpdateBookThumbnail(CWnd& view, int firstRow, int count, int rowHeight, int budgetMs,
                         const std::function<QV::FBitmap::CacheIcon*(int row)>& iconAt,
                         const std::function<void(CDC* dc, int row, int top)>& draw);

}   // namespace tv::books
