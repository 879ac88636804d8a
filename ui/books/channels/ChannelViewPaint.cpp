// The channel list's row text and thumbnail.
#include <cstdint>

#include "engine/host/CacheIcon.h"
#include "engine/tiles/PixBlk16.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/channels/CEleChannelView.h"
#include "ui/books/channels/ChannelRows.h"

namespace ch = tv::books::channels;

const char* CEleChannelView::RowText(int index, QV::FBitmap*) const
{
    return ch::ChannelRowText(index);
}

void CEleChannelView::DrawThumbnail(CDC* dc, int index, int top)
{
    QV::FBitmap::CacheIcon* icon = IconFor(GetChannel(node, index));
    if (!icon)
        return;
    // The list's icons are 64 x 64, so the planes are always copied; the
    // answer counts tiles rendered now, which the idle pass has done already.
    QV::PixBlk16 planes[3];
    icon->imageAsTile(planes[0], planes[1], planes[2], 0);
    constexpr int side = ch::kThumbnailSide;
    uint16_t reduced[side * side];
    uint8_t bytes[3][side * side];
    for (int k = 0; k < 3; ++k) {
        ch::ReduceIconTile(planes[k], reduced);
        for (int i = 0; i < side * side; ++i)
            bytes[k][i] = uint8_t(reduced[i] >> 8);
    }
    tv::books::DrawPlanes(dc, 24, top + 3, side, side, bytes[0], bytes[1], bytes[2]);
}
