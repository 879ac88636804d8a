/*
 * Row numbers are turned into texts and bitmaps here, and icons are halved in each direction for
 * the list. Row 0 is the layer itself, rows 1 to 3 its planes and row 4 the display mask.
 */
#include "ui/books/channels/ChannelRows.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"
#include "ui/books/channels/ChannelOperations.h"

namespace tv::books::channels {

const char* ChannelRowText(int index)
{
    static const char* const texts[] = {"RGB", "Rﾌﾟﾚｰﾝ", "Gﾌﾟﾚｰﾝ", "Bﾌﾟﾚｰﾝ", "表示ﾏｽｸﾌﾟﾚｰﾝ"};
    return index >= 0 && index < 5 ? texts[index] : nullptr;
}

QV::FBitmap* ChannelRowNode(QV::FBitmap* node, int index)
{
    // A null node has a row count of 0 and so leaves here, and row 4 passes only when the display
    // mask exists.
    if (index < 0 || index >= ChannelRowCount(node))
        return nullptr;
    if (index == 0)
        return node;
    if (index == kMaskRow)
        return node->secondary;
    return node->channel(index - 1);
}

void ReduceIconPlane(const uint16_t* plane64, uint16_t* out32)
{
    for (int y = 0; y < kThumbnailSide; ++y)
        for (int x = 0; x < kThumbnailSide; ++x) {
            const uint16_t* p = plane64 + (2 * y) * kIconSide + 2 * x;
            // The sum needs 32 bits: four samples of 65535 make 262140, which shifted right by 2
            // gives 65535 again.
            const uint32_t sum = uint32_t(p[0]) + p[1] + p[kIconSide] + p[kIconSide + 1];
            out32[y * kThumbnailSide + x] = uint16_t(sum >> 2);
        }
}

void ReduceIconTile(const QV::PixBlk16& tile, uint16_t* out32)
{
    uint16_t scratch[kIconSide * kIconSide];
    ReduceIconPlane(tile.samples(scratch), out32);
}

}   // namespace tv::books::channels
