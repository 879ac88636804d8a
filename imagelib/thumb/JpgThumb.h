#pragma once
// Draws JPEG thumbnails stored inside other files (baseline, extended
// sequential and progressive streams with 8-bit samples) at the stream's
// size into a 32-bit bitmap. Decoding runs on libjpeg-turbo, with error
// handling of its own per object: a preview never touches the state of the
// JPEG handler's codec.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/DIBmp.h"

class BufRd;

class JpgThumb {
public:
    // Frames larger than this on either side are not drawn.
    static constexpr int32_t kMaxSide = 1024;
    // Progressive streams stop taking in new scans past this count.
    static constexpr int32_t kMaxScans = 500;

    JpgThumb();
    ~JpgThumb();
    JpgThumb(const JpgThumb&) = delete;
    JpgThumb& operator=(const JpgThumb&) = delete;

    // Draws the stream into a 32-bit bitmap. order 1 writes bytes B, G, R,
    // 255 per pixel, order 0 R, G, B, 255. Returns 0 when the frame header
    // is unusable (precision other than 8, cut short, neither one nor three
    // components), else 1, also for a damaged or short stream: the rows
    // drawn so far stay. Only min(frame, bitmap) columns and rows are
    // written. Out of memory raises iXERR 1000.
    int decode(const bitmap_t& target, const uint8_t* data, int64_t length, int order)
    {
        if (target.pixBit() != 32)
            return 0;
        return decode(target.imagePtr(0), target.widthByte(), target.width(), target.height(),
                      data, length, order);
    }
    // The same into rows of 4-byte pixels: row y starts at row0 + y * stride.
    int decode(uint8_t* row0, ptrdiff_t stride, int32_t width, int32_t height,
               const uint8_t* data, int64_t length, int order);

    // Reads the first frame header of the stream at pos: width, height and
    // 8 (one component) or 24 bits. Never raises; the reader is back at pos
    // on return.
    static bool frameSize(BufRd& rd, int64_t pos, int32_t& width, int32_t& height, int32_t& bits);

    struct Jpeg;   // libjpeg's decompressor and this object's error manager

private:
    Jpeg* jpeg_ = nullptr;
};
