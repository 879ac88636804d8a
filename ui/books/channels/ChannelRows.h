#pragma once
// The channel list's rows: what each row shows and the thumbnail's
// reduction of the 64 x 64 icon to 32 x 32.
#include <cstdint>

namespace QV {
class FBitmap;
class PixBlk16;
}

namespace tv::books::channels {

constexpr int kChannelRowHeight = 37;
constexpr int kThumbnailSide = 32;
constexpr int kIconSide = 64;

// "RGB", the three planes and the display mask; null outside 0..4.
const char* ChannelRowText(int index);

// The node a row stands for: the layer itself, one of its colour planes or
// its display mask; null when the node has no such row.
QV::FBitmap* ChannelRowNode(QV::FBitmap* node, int index);

// Each 2 x 2 block of the 64 x 64 plane summed and shifted right by 2.
void ReduceIconPlane(const uint16_t* plane64, uint16_t* out32);
// The same for an icon tile, uniform or not.
void ReduceIconTile(const QV::PixBlk16& tile, uint16_t* out32);

}   // namespace tv::books::channels
