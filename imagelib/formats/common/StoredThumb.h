#pragma once
// Thumbnails a file stores as pixels rather than as a JPEG stream.
#include <cstdint>
#include <vector>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/thumb/JpgThumb.h"

namespace tarv::fmt {

// Draws the stored thumbnail into the bitmap of its size: kind 0 rows of
// three bytes a pixel (R, G, B, or B, G, R with rgbOrder), any other kind a
// 768-byte palette (B, G, R) and rows of indices.
inline void drawStoredThumb(const ThumbInfo_t& t, const uint8_t* d, DIBmp& dib)
{
    std::vector<RGB32_t> row(static_cast<size_t>(t.width));
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            if (t.kind == 0) {
                const uint8_t* q = d + int64_t(y) * t.rowBytes + 3 * int64_t(x);
                row[size_t(x)] = t.rgbOrder ? RGB32_t{q[2], q[1], q[0], 255} : RGB32_t{q[0], q[1], q[2], 255};
            } else {
                const uint8_t* q = d + 768 + int64_t(y) * t.rowBytes + x;
                const uint8_t* c = d + 3 * int64_t(*q);
                row[size_t(x)] = RGB32_t{c[2], c[1], c[0], 255};
            }
        }
        dib.putPix(0, y, t.width, row.data());
    }
}

// Draws a thumbnail's stored bytes into the bitmap of its size: a JPEG
// stream (kind 1) through the thumbnail decoder, stored pixels as they are.
inline void drawThumb(const ThumbInfo_t& t, const uint8_t* d, DIBmp& dib)
{
    if (t.kind == 1) {
        JpgThumb thumb;
        thumb.decode(dib, d, t.storedSize, t.rgbOrder);
    } else {
        drawStoredThumb(t, d, dib);
    }
}

} // namespace tarv::fmt
