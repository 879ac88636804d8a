#pragma once
// A packed DIB under its system names.
#include <windows.h>

#include "imagelib/wincore/PackedDib.h"

class TARVLIB_API W32DIBmp : public PackedDib {
public:
    W32DIBmp() = default;
    W32DIBmp(int32_t width, int32_t height, int bits) { create(width, height, bits); }
    // Wraps a block the caller built itself (the header is trusted).
    explicit W32DIBmp(BITMAPINFO* info) { create(info); }

    using PackedDib::create;
    int create(BITMAPINFO* info) { return wrapTrusted(reinterpret_cast<uint8_t*>(info)); }
    // Wraps a block of size bytes from outside, checked first.
    int create(BITMAPINFO* info, size_t size) { return wrap(reinterpret_cast<uint8_t*>(info), size); }
    // A new own block of the same size, depth and colour table.
    int create(const BITMAPINFO& info) { return createLike(reinterpret_cast<const uint8_t*>(&info)); }

    explicit operator int() const { return block() != nullptr; }
    BITMAPINFO& Info() const { return *reinterpret_cast<BITMAPINFO*>(block()); }
    RGBQUAD& palette(int i) const { return reinterpret_cast<RGBQUAD*>(tableEntry(0))[i]; }
};
