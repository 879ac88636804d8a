#pragma once
// A packed DIB: the 40-byte header, its colour table and the rows in one
// block, as the clipboard and GDI take it. The checked form validates a
// block of known size from outside before any row is read.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/DIBmp.h"

class TARVLIB_API PackedDib : public bitmap_t {
public:
    static constexpr int kHeaderSize = 40;

    // What a checked header describes.
    struct Layout {
        int32_t width = 0;
        int32_t height = 0;     // absolute
        int bits = 0;
        int colours = 0;        // colour table entries read by index
        bool topDown = false;
        int64_t tableOffset = 0;
        int64_t bitsOffset = 0;
        int64_t rowBytes = 0;
    };
    // True when the block of size bytes holds a header this class reads
    // and every row it describes.
    static bool check(const uint8_t* block, size_t size, Layout& out);

    PackedDib();
    ~PackedDib() override;
    PackedDib(const PackedDib&) = delete;
    PackedDib& operator=(const PackedDib&) = delete;

    // A new own block, zero-filled, bottom-up.
    int create(int32_t width, int32_t height, int bits);
    // Wraps a caller's block without copying; the checked form refuses a
    // header that does not fit size.
    int wrap(uint8_t* block, size_t size);
    // Wraps a block the caller built itself; the header is trusted.
    int wrapTrusted(uint8_t* block);
    // A new own block of the header's size and depth with its colour table.
    int createLike(const uint8_t* header);
    int purge();
    explicit operator bool() const { return dib_ != nullptr; }

    uint8_t* block() const { return dib_; }
    bool borrowed() const { return borrowed_ != nullptr; }
    // Entry i of the colour table (blue, green, red, reserved), or null.
    uint8_t* tableEntry(int i) const;

    int getPix(int x, int y, int count, RGB32_t* buf) const;
    int getPix(int x, int y, int count, RGB64_t* buf) const;
    int getPix(int x, int y, int count, uint8_t* buf) const;
    int getPix(int x, int y, int count, uint16_t* buf) const;
    int putPix(int x, int y, int count, const RGB32_t* buf);
    int putPix(int x, int y, int count, const uint8_t* buf);
    int putPix(int x, int y, int count, const uint16_t* buf);
    int putPix(int x, int y, int count, const RGB64_t* buf);

private:
    void describe(uint8_t* block, const Layout& l);
    bool runOk(int x, int y, int count) const;

    uint8_t* borrowed_ = nullptr;
    uint8_t* dib_ = nullptr;
    uint8_t* table_ = nullptr;
};
