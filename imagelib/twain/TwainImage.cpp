/*
 * Turns a scanner's image description and stored rows into library pixels. assign has to succeed
 * first, because the row converters and setGreyRamp work from the fields it stores. Rows of 1, 4
 * and 8 bits per pixel are looked up in the palette, so one of the palette setters has to run
 * before row32; deeper rows carry their own values. row32 reduces samples to 8 bits, while row64
 * keeps 16 and widens shorter ones with fill.
 */
#include "imagelib/twain/TwainImage.h"

#include <cstring>

#include "imagelib/core/XErr.h"
#include "imagelib/twain/TwainRows.h"

int TwainImage::assign(const twain::TW_IMAGEINFO& info, int bitDepth)
{
    using namespace twain;
    // BitsPerPixel covers all samples of a pixel, so 24 with three samples means 8 bits each. The
    // fields are written only after the last check, and a refused image leaves the earlier values
    // in place.
    const int bpp = info.BitsPerPixel;
    const int spp = info.SamplesPerPixel;
    if (info.ImageWidth < 1 || info.ImageWidth > kMaxSide || info.ImageLength < 1 ||
        info.ImageLength > kMaxSide || spp < 1)
        return kBadData;
    bool ok = false;
    switch (info.PixelType) {
    case TWPT_BW: ok = spp == 1 && bpp == 1; break;
    case TWPT_GRAY: ok = spp == 1 && (bpp == 4 || bpp == 8 || bpp == 16); break;
    case TWPT_RGB: ok = spp == 3 && (bpp == 24 || bpp == 48); break;
    case TWPT_PALETTE: ok = spp == 1 && (bpp == 4 || bpp == 8); break;
    default: break;
    }
    if (!ok)
        return kBadData;
    int bps = bpp / spp;
    int sh = 0;
    uint16_t mk = 0xffff;
    if (bps > 8) {
        if (bitDepth < 9 || bitDepth > 16)
            return kBadData;
        bps = bitDepth;
        if (bps < 16) {
            sh = bps;
            // For 12-bit samples the shift is 12 and the mask 0x000f, so fill turns 0xabc0 into
            // 0xabca and full scale 0xfff0 into 0xffff.
            mk = uint16_t((1u << (16 - bps)) - 1);
        }
    }
    // Rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes. The 64-bit type matters for the
    // product below, which can pass 2^31 within the side limits.
    const int64_t rb = (int64_t(bpp) * info.ImageWidth + 7) / 8;
    const int64_t size = rb * info.ImageLength;
    if (size > tarv::maxBlock())
        return kNoMemory;
    width = info.ImageWidth;
    height = info.ImageLength;
    pixelType = info.PixelType;
    bitsPerPixel = bpp;
    samplesPerPixel = spp;
    bitsPerSample = bps;
    shift = sh;
    mask = mk;
    rowBytes = rb;
    byteSize = size;
    return 0;
}

void TwainImage::setBlackWhite(bool zeroIsBlack)
{
    const RGB32_t black{0, 0, 0, 255};
    const RGB32_t white{255, 255, 255, 255};
    palette[0] = zeroIsBlack ? black : white;
    palette[1] = zeroIsBlack ? white : black;
}

void TwainImage::setGreyRamp()
{
    // 4-bit grey spans the whole range, as the native path's table does.
    const int step = pixelType == twain::TWPT_GRAY && bitsPerPixel == 4 ? 17 : 1;
    // Step 17 takes index 15 to exactly 255; the entries above it are held at 255 instead of
    // wrapping.
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = uint8_t(i * step > 255 ? 255 : i * step);
        palette[i] = RGB32_t{v, v, v, 255};
    }
}

void TwainImage::setPalette(const twain::TW_PALETTE8& pal)
{
    // The ramp goes in first so that entries beyond NumColors stay defined.
    setGreyRamp();
    if (pal.NumColors == 0)
        return;
    const int n = pal.NumColors > 256 ? 256 : pal.NumColors;
    for (int i = 0; i < n; ++i) {
        const twain::TW_ELEMENT8& e = pal.Colors[i];
        palette[i] = RGB32_t{e.Channel3, e.Channel2, e.Channel1, 255};
    }
}

namespace {
uint16_t twainSample16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
}  // namespace

int TwainImage::row32(const uint8_t* row, int count, RGB32_t* out, bool redFirst) const
{
    if (count > width)
        count = width;
    switch (bitsPerPixel) {
    case 1:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        for (int x = 0; x < count; ++x)
            out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        for (int x = 0; x < count; ++x)
            out[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
    case 8:
        for (int x = 0; x < count; ++x)
            out[x] = palette[row[x]];
        break;
    case 16:
        for (int x = 0; x < count; ++x) {
            // The second byte is the high one, so the low byte is simply dropped.
            const uint8_t v = row[2 * x + 1];
            out[x] = RGB32_t{v, v, v, 255};
        }
        break;
    case 24:
        twainrows::rgb24(row, count, out, redFirst);
        break;
    case 48: {
        // High bytes sit at offsets 1, 3 and 5; b and 6 - b swap the outer two, giving 5, 3, 1
        // when red comes first.
        const int b = redFirst ? 5 : 1;
        for (int x = 0; x < count; ++x, row += 6)
            out[x] = RGB32_t{row[b], row[3], row[6 - b], 255};
        break;
    }
    default:
        return 0;
    }
    return count;
}

int TwainImage::row64(const uint8_t* row, int count, RGB64_t* out, bool redFirst) const
{
    if (count > width)
        count = width;
    if (bitsPerPixel == 16) {
        for (int x = 0; x < count; ++x) {
            const uint16_t v = fill(twainSample16(row + 2 * x));
            out[x] = RGB64_t{v, v, v, 0xffff};
        }
        return count;
    }
    if (bitsPerPixel == 48) {
        twainrows::rgb48(row, count, out, redFirst, shift, mask);
        return count;
    }
    return 0;
}
