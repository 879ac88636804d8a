#include "ui/books/channels/CEleChannelView.h"

#include "app/model/DocImage.h"

void CEleChannelView::SetTarget(DocImage* doc, int layer)
{
    document = doc;
    layerIndex = layer;
    if (document)
        document->SelectTarget(layer, 0);
}

void CEleChannelView::SelectChannel(int channel)
{
    if (document)
        document->SelectTarget(layerIndex, channel);
}

void CEleChannelView::DrawItem(LPDRAWITEMSTRUCT dis)
{
    ::FillRect(dis->hDC, &dis->rcItem, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}

bool CEleChannelView::IdleUpdate(int budgetMs)
{
    (void)budgetMs;
    return false;
}
