/*
 * Keeps a picture in one zero-filled block, with the palette first and then the rows, padded to 32
 * bits. Both row orders share the formula row0_ + stride_ * y, with a negative stride for
 * bottom-up bitmaps, so pixel access need not ask about the order. The create overloads end in the
 * six-argument one, which sets the geometry only after the allocation has succeeded. Runs of
 * pixels pass refused() before a row is touched.
 */
#include "imagelib/core/DIBmp.h"

#include <cstring>

#include "imagelib/core/RowPixels.h"
#include "imagelib/core/XErr.h"

bitmap_t::bitmap_t() = default;
bitmap_t::~bitmap_t() = default;

int64_t bitmap_t::imageSize() const { return static_cast<int64_t>(stride_ < 0 ? -stride_ : stride_) * PixInfo_t::height; }

uint8_t* bitmap_t::operator()() const
{
    if (!row0_)
        return nullptr;
    // With a negative stride the last row lies lowest in memory, so the pixels start there and not
    // at row0_.
    return stride_ >= 0 ? row0_ : row0_ + stride_ * static_cast<ptrdiff_t>(PixInfo_t::height - 1);
}

uint8_t* bitmap_t::imagePtr(int32_t x, int32_t y, int unit) const
{
    if (unit < 1)
        unit = 1;
    // The division drops the remainder, so the offset is a multiple of unit: pixel 3 at 24 bits
    // starts at byte 9, and unit 4 gives 72 / 32 * 4 = 8.
    int64_t byteOff = (static_cast<int64_t>(PixInfo_t::pixBit) * x / (unit * 8)) * unit;
    return row0_ + stride_ * static_cast<ptrdiff_t>(y) + byteOff;
}

// Ten pixels of 24 bits are 240 bits, rounded up to 256, which makes 32 bytes.
int64_t bitmap_t::widthByte(int64_t width, int bits) { return ((width * bits + 31) & ~int64_t(31)) / 8; }

int64_t bitmap_t::imageByte(int64_t width, int64_t height, int bits)
{
    return (height < 0 ? -height : height) * widthByte(width, bits);
}

DIBmp::DIBmp() = default;

DIBmp::DIBmp(int32_t width, int32_t height, int bits) { create(width, height, bits, 1); }

DIBmp::~DIBmp() { purge(); }

// Width, height and stride keep their old values, so the block has to be tested before them, as
// runOk does.
int DIBmp::purge()
{
    tvFree(block_);
    block_ = nullptr;
    blockSize_ = 0;
    pal_ = nullptr;
    row0_ = nullptr;
    return 1;
}

RGB32_t* DIBmp::palette(int i)
{
    if (!pal_ || i < 0 || i >= palNum())
        return nullptr;
    return pal_ + i;
}

int DIBmp::create(int format, int32_t w, int32_t h, int sampleBits_, int samples_, int topDown)
{
    if (w < 1 || h < 1 || sampleBits_ < 1 || samples_ < 1 || sampleBits_ > 16 || samples_ > 4)
        return 0;
    // A top-down bitmap of the same shape keeps its block, so row pointers stay valid. The
    // clearing wipes the palette as well as the pixels.
    if (block_ && PixInfo_t::width == w && PixInfo_t::height == h && sampleBits == sampleBits_ &&
        samples == samples_ && topDown && stride_ > 0 && PixInfo_t::format == format) {
        std::memset(block_, 0, static_cast<size_t>(blockSize_));
        return 1;
    }
    // From here on a failure leaves the bitmap empty; the argument check above leaves the old one
    // in place.
    purge();
    // Three 5-bit samples are stored in a 16-bit word, not in 15 bits.
    int bits = sampleBits_ == 5 ? 16 : samples_ * sampleBits_;
    int pal = (sampleBits_ < 9 && samples_ == 1) ? (1 << sampleBits_) : 0;
    int64_t rowBytes = widthByte(w, bits);
    int64_t image = 0;
    if (!tarv::mulFits(rowBytes, h, image) || image == 0)
        return 0;
    // An 8-bit 10x10 bitmap takes 120 bytes of rows, 1024 of palette and 4 spare, 1148 in all.
    int64_t total = image + int64_t(pal) * 4 + 4;
    if (total > tarv::maxBlock())
        return 0;
    void* p = tvTryAlloc(static_cast<size_t>(total));
    if (!p)
        return 0;
    std::memset(p, 0, static_cast<size_t>(total));
    block_ = static_cast<uint8_t*>(p);
    blockSize_ = total;
    PixInfo_t::width = w;
    PixInfo_t::height = h;
    place = Rect{0, 0, w, h};
    PixInfo_t::format = format;
    sampleBits = sampleBits_;
    samples = samples_;
    PixInfo_t::pixBit = bits;
    PixInfo_t::pixPlane = 1;
    PixInfo_t::palNum = pal;
    reserved7 = 0;
    PixInfo_t::palette = nullptr;
    pal_ = pal ? reinterpret_cast<RGB32_t*>(block_) : nullptr;
    if (bits == 16)
        for (int v = 0; v < 32; ++v)
            expand5_[v] = static_cast<uint8_t>(v * 255 / 31);
    uint8_t* rows = block_ + pal * 4;
    if (topDown) {
        stride_ = static_cast<ptrdiff_t>(rowBytes);
        row0_ = rows;
    } else {
        stride_ = -static_cast<ptrdiff_t>(rowBytes);
        row0_ = rows + static_cast<ptrdiff_t>(rowBytes) * (h - 1);
    }
    return 1;
}

int DIBmp::create(int32_t w, int32_t h, int bits, int topDown)
{
    switch (bits) {
    case 1: return create(1, w, h, 1, 1, topDown);
    case 2: return create(4, w, h, 2, 1, topDown);
    case 4: return create(4, w, h, 4, 1, topDown);
    case 8: return create(4, w, h, 8, 1, topDown);
    case 15:
    case 16: return create(3, w, h, 5, 3, topDown);
    case 24: return create(3, w, h, 8, 3, topDown);
    case 32: return create(3, w, h, 8, 4, topDown);
    case 48: return create(3, w, h, 16, 3, topDown);
    case 64: return create(3, w, h, 16, 4, topDown);
    default: return 0;
    }
}

int DIBmp::create(const PixInfo_t& info, int32_t w, int32_t h, int topDown)
{
    // A zero width or height stands for the one in info.
    return create(info.format, w ? w : info.width, h ? h : info.height, info.sampleBits, info.samples, topDown);
}

bool DIBmp::runOk(int x, int y, int count) const
{
    // x + count could overflow, so x is compared with width - count, which the test before it
    // keeps from going negative.
    return block_ && x >= 0 && y >= 0 && y < PixInfo_t::height && count <= PixInfo_t::width &&
           x <= PixInfo_t::width - count;
}

std::optional<int> DIBmp::refused(int x, int y, int count, const void* buf) const
{
    // Tested before the buffer, so that an empty run with a null buffer answers its count and not
    // -1.
    if (count < 1)
        return count;
    if (!runOk(x, y, count) || !buf)
        return -1;
    return std::nullopt;
}

int DIBmp::getPix(int x, int y, int count, RGB32_t* buf) const
{
    if (auto r = refused(x, y, count, buf))
        return *r;
    auto colourOf = [this](int idx) {
        RGB32_t c = idx < palNum() ? pal_[idx] : RGB32_t{};
        // create() zero-fills the palette, alpha included, so alpha is set here to make palette
        // pixels opaque.
        c.a = 255;
        return c;
    };
    return tarv::getRowColours(imagePtr(y), PixInfo_t::pixBit, x, count, buf, colourOf, expand5_);
}

int DIBmp::getPix(int x, int y, int count, RGB64_t* buf) const
{
    if (auto r = refused(x, y, count, buf))
        return *r;
    tarv::getRowDeep(imagePtr(y), PixInfo_t::pixBit, x, count, buf);
    return count;
}

int DIBmp::getPix(int x, int y, int count, uint8_t* buf) const
{
    if (auto r = refused(x, y, count, buf))
        return *r;
    if (PixInfo_t::pixBit == 8)
        std::memcpy(buf, imagePtr(y) + x, static_cast<size_t>(count));
    return count;
}

int DIBmp::getPix(int x, int y, int count, uint16_t* buf) const
{
    if (auto r = refused(x, y, count, buf))
        return *r;
    if (PixInfo_t::pixBit == 16)
        std::memcpy(buf, imagePtr(y) + int64_t(x) * 2, size_t(count) * 2);
    return count;
}

int DIBmp::putPix(int x, int y, int count, const RGB32_t* buf)
{
    if (auto r = refused(x, y, count, buf))
        return *r;
    return tarv::putRowColours(imagePtr(y), PixInfo_t::pixBit, x, count, buf);
}

int DIBmp::putPix(int x, int y, int count, const uint8_t* buf)
{
    if (auto r = refused(x, y, count, buf))
        return *r;
    // Raw indices are taken at 8 bits alone; 0 tells a wrong depth from the -1 of a bad run.
    if (PixInfo_t::pixBit != 8)
        return 0;
    std::memcpy(imagePtr(y) + x, buf, static_cast<size_t>(count));
    return count;
}

int DIBmp::putPix(int, int, int, const uint16_t*) { return -1; }
int DIBmp::putPix(int, int, int, const RGB64_t*) { return -1; }
