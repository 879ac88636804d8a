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
    QV::FBitmap::CacheIcon* icon = IconFor(EntryAt(index));
    if (!icon)
        return;
    int w = 0, h = 0;
    const uint8_t* planes = icon->image(w, h, 0);
    if (!planes || w <= 0 || h <= 0 || w > kIconSide || h > kIconSide)
        return;
    const size_t plane = size_t(w) * size_t(h);
    tv::books::DrawPlanes(dc, 24, top + 3, w, h, planes, planes + plane, planes + 2 * plane);
}
