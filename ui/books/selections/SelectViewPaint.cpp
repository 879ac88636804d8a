// The selection list's row text and picture (the selected row shows the
// name box instead of its name).
#include "engine/host/CacheIcon.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/selections/CEleSelectView.h"

const char* CEleSelectView::RowText(int index, QV::FBitmap* n) const
{
    return index == selected ? nullptr : n->name.text();
}

void CEleSelectView::DrawThumbnail(CDC* dc, int index, int top)
{
    tv::books::DrawIcon(dc, IconFor(EntryAt(index)), 24, top + 3, kIconSide);
}
