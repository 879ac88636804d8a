#pragma once
// Owned byte blocks and rectangle helpers shared by handlers and preview.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/Records.h"
#include "imagelib/core/XErr.h"

// A block from the library allocator (raises 1000, never null).
class TARVLIB_API HeapBuf {
public:
    HeapBuf() = default;
    ~HeapBuf();
    HeapBuf(const HeapBuf&) = delete;
    HeapBuf& operator=(const HeapBuf&) = delete;
    // Frees the old block; n elements of elemSize bytes, zero-filled.
    // Sizes beyond the block limit raise 1000.
    uint8_t* alloc(int64_t n, int64_t elemSize = 1);
    int64_t free();
    uint8_t* fill(uint8_t value);
    uint8_t* data() const { return ptr_; }
    int64_t count() const { return count_; }

private:
    uint8_t* ptr_ = nullptr;
    int64_t count_ = 0;
    int64_t bytes_ = 0;
};

// A read buffer that settles for less memory when it must.
class TARVLIB_API LineBuf {
public:
    LineBuf() = default;
    ~LineBuf();
    LineBuf(const LineBuf&) = delete;
    LineBuf& operator=(const LineBuf&) = delete;
    // Bytes obtained (stepping down by step), 0 when none.
    int64_t reserve(int64_t size, int64_t minimum, int64_t step);
    int64_t release();
    uint8_t* data() const { return ptr_; }
    int64_t size() const { return size_; }

private:
    uint8_t* ptr_ = nullptr;
    int64_t size_ = 0;
};

struct TARVLIB_API W32Rect : Rect {
    W32Rect() = default;
    W32Rect(int32_t l, int32_t t, int32_t r, int32_t b) : Rect{l, t, r, b} {}
    W32Rect(const Rect& r) : Rect(r) {}
    bool empty() const { return left == right || top == bottom; }
    W32Rect& operator&=(const W32Rect& o);
    W32Rect operator&(const W32Rect& o) const;
    W32Rect& operator-=(const Point& p);
    // Fits the picture's size into this box, centred, aspect kept. A zero
    // or negative size keeps the box.
    W32Rect& fitSize(const W32Rect& picture, int enlarge);
    // {0, 0, W, H} of about the budget in pixels, this rectangle's aspect.
    W32Rect& sizeForArea(int64_t budget);
};
