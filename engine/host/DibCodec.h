#pragma once
// Packed device-independent bitmaps (a header, a colour table and bottom-up
// rows padded to four bytes), the form images take on the clipboard. Every
// reader works on a byte block of known size and reads nothing beyond it.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace QV {

class FBitmap;
class PixBlk8;
class PixBlk16;
class PixBlkRGB;
class Rect;

// The first 40 bytes of a DIB, field by field.
struct DibHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

inline constexpr uint32_t kDibHeaderBytes = 40;
inline constexpr uint32_t kDibCoreHeaderBytes = 12;
inline constexpr uint32_t kDibCompressionNone = 0;
inline constexpr uint32_t kDibCompressionBitFields = 3;
// The largest side a node may have.
inline constexpr int32_t kDibMaxSide = 65535;

// Copies the header (a core header's fields widened) and fills in a zero
// image size and zero colours used. False when the block is too short.
bool readDibHeader(const uint8_t* block, size_t size, DibHeader& out);
uint32_t dibColourCount(const DibHeader& header);
uint64_t dibPaletteBytes(const DibHeader& header);
// Each output may be null; resolution in whole dots per inch.
bool dibInfo(const uint8_t* block, size_t size, int* width, int* height, int* resolution, int* bitCount);
// Dots per inch nearest to pixels per metre; 0 for none.
int dibDpiFromPelsPerMeter(int32_t pelsPerMeter);
// Pixels per metre written for a resolution in dots per inch.
int32_t dibPelsPerMeterFromDpi(int32_t dpi);
// Zero bits below the mask's lowest set bit and the run of set bits from
// there; both 0 for a zero mask.
void maskShiftAndWidth(uint32_t mask, int& shift, int& width);

// Writes a 64x64 tile as 24-bit blue-green-red pixels into a band of rows,
// the tile's top row into the band's last row.
void packTileBgr(uint8_t* rows, const PixBlk8& red, const PixBlk8& green, const PixBlk8& blue, ptrdiff_t stride,
                 int bandHeight, int x, int rowOffset);
// The same for the tile's pixels within box (tile pixels, inclusive) only.
void packTileBgr(uint8_t* rows, const PixBlk8& red, const PixBlk8& green, const PixBlk8& blue, ptrdiff_t stride,
                 int bandHeight, int x, int rowOffset, const Rect& box);
// The over tiles laid on the three tiles through the mask: taken whole
// where the mask is full everywhere.
void layTilesOver(PixBlk8& red, PixBlk8& green, PixBlk8& blue, const PixBlk8& overRed, const PixBlk8& overGreen,
                  const PixBlk8& overBlue, const PixBlk8& mask);
void layTilesOver(PixBlk16& red, PixBlk16& green, PixBlk16& blue, const PixBlk16& overRed, const PixBlk16& overGreen,
                  const PixBlk16& overBlue, const PixBlk16& mask);

// A new node from a packed DIB, or null for anything not read here.
FBitmap* dibToBitmap(const uint8_t* block, size_t size);

// Receives the size of the whole DIB and answers zero-filled memory for it,
// or null.
using DibAllocator = std::function<uint8_t*(size_t bytes)>;
// Flattens the node over the background into a packed 24-bit DIB in memory
// from allocate. False (nothing written) when allocate answers null; the
// engine's memory error passes.
bool bitmapToDIB(FBitmap* node, const PixBlkRGB& background, const DibAllocator& allocate);
// Bytes of the DIB of a node of that size.
uint64_t dibBytesFor(int width, int height);

} // namespace QV
