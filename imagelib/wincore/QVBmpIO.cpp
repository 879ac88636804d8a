/*
 * Moves runs of 32-bit pixels between a caller's buffer and a bitmap held by reference, so the
 * bitmap must outlive its sink. QVBmpIO tests the run and reads the rows itself, while QVDibIO
 * hands both directions to the DIBmp.
 */
#include "imagelib/wincore/QVBmpIO.h"

#include <cstring>

#include "imagelib/core/RowPixels.h"

QVBmpIO::~QVBmpIO() = default;

bool QVBmpIO::inside(int x, int y, int count) const
{
    return bmp_.imagePtr(0) && x >= 0 && y >= 0 && y < bmp_.height() && count <= bmp_.width() &&
           x <= bmp_.width() - count;
}

int QVBmpIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    flags = 0;
    if (count < 1)
        return count;
    if (!buf || !inside(x, y, count))
        return -1;
    const uint8_t* row = bmp_.imagePtr(y);
    if (bmp_.pixBit() == 32) {
        std::memcpy(buf, row + int64_t(x) * 4, size_t(count) * 4);
        return count;
    }
    // These pixels store no alpha, so they are returned opaque; 32-bit ones keep their fourth
    // byte.
    if (bmp_.pixBit() == 24) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + int64_t(x + i) * 3;
            buf[i] = RGB32_t{p[0], p[1], p[2], 255};
        }
        return count;
    }
    // Other depths give 0, distinct from the -1 for a bad run.
    return 0;
}

int QVBmpIO::putPix(int x, int y, int count, const RGB32_t* buf, int)
{
    if (count < 1)
        return count;
    if (!buf || !inside(x, y, count))
        return -1;
    return tarv::putRowColours(bmp_.imagePtr(y), bmp_.pixBit(), x, count, buf);
}

QVDibIO::~QVDibIO() = default;

int QVDibIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    flags = 0;
    return dib_.getPix(x, y, count, buf);
}

int QVDibIO::putPix(int x, int y, int count, const RGB32_t* buf, int) { return dib_.putPix(x, y, count, buf); }
