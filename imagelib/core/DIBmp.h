#pragma once
// Pixels in Windows device-independent layout in a block of the library.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "imagelib/core/Records.h"

class TARVLIB_API bitmap_t : public PixInfo_t {
public:
    int32_t width() const { return PixInfo_t::width; }
    int32_t height() const { return PixInfo_t::height; }
    int32_t pixBit() const { return PixInfo_t::pixBit; }
    int32_t pixPlane() const { return PixInfo_t::pixPlane; }
    int32_t palNum() const { return PixInfo_t::palNum; }
    ptrdiff_t widthByte() const { return stride_; }
    int64_t imageSize() const;
    // Lowest address of the pixels.
    uint8_t* operator()() const;
    uint8_t* operator()(int32_t y) const { return imagePtr(y); }
    uint8_t* imagePtr(int32_t y) const { return row0_ + stride_ * static_cast<ptrdiff_t>(y); }
    uint8_t* operator()(int32_t x, int32_t y, int unit) const { return imagePtr(x, y, unit); }
    uint8_t* imagePtr(int32_t x, int32_t y, int unit) const;
    virtual ~bitmap_t();

protected:
    bitmap_t();
    bitmap_t(const bitmap_t&) = default;
    bitmap_t& operator=(const bitmap_t&) = default;
    static int64_t widthByte(int64_t width, int bits);
    static int64_t imageByte(int64_t width, int64_t height, int bits);

    ptrdiff_t stride_ = 0;
    uint8_t* row0_ = nullptr;
};

class TARVLIB_API DIBmp : public bitmap_t {
public:
    DIBmp();
    DIBmp(int32_t width, int32_t height, int bits);
    ~DIBmp() override;
    DIBmp(const DIBmp&) = delete;
    DIBmp& operator=(const DIBmp&) = delete;

    int create(int format, int32_t width, int32_t height, int sampleBits, int samples, int topDown);
    int create(int32_t width, int32_t height, int bits, int topDown = 1);
    int create(const PixInfo_t& info, int32_t width, int32_t height, int topDown);
    int purge();
    explicit operator bool() const { return block_ != nullptr; }
    // Entry i of the palette, or null when out of range.
    RGB32_t* palette(int i);
    int64_t blockSize() const { return blockSize_; }

    // Runs of pixels; arguments outside the bitmap answer -1 (nothing moved).
    int getPix(int x, int y, int count, RGB32_t* buf) const;
    int getPix(int x, int y, int count, RGB64_t* buf) const;
    int getPix(int x, int y, int count, uint8_t* buf) const;
    int getPix(int x, int y, int count, uint16_t* buf) const;
    int putPix(int x, int y, int count, const RGB32_t* buf);
    int putPix(int x, int y, int count, const uint8_t* buf);
    int putPix(int x, int y, int count, const uint16_t* buf);
    int putPix(int x, int y, int count, const RGB64_t* buf);

private:
    bool runOk(int x, int y, int count) const;
    // What a run call answers when it cannot serve: the count when it is
    // empty, -1 outside the bitmap or without a buffer; nothing otherwise.
    std::optional<int> refused(int x, int y, int count, const void* buf) const;

    uint8_t* block_ = nullptr;
    int64_t blockSize_ = 0;
    uint8_t expand5_[32] = {};
    RGB32_t* pal_ = nullptr;
};
