#pragma once
// A GDI DIB section: pixels the system owns, selectable into a device
// context.
#include <windows.h>

#include "imagelib/core/DIBmp.h"

class TARVLIB_API W32Bmp : public bitmap_t {
public:
    W32Bmp();
    W32Bmp(int32_t width, int32_t height, int bits);
    ~W32Bmp() override;
    W32Bmp(const W32Bmp&) = delete;
    W32Bmp& operator=(const W32Bmp&) = delete;

    // bits 1, 4, 8, 15, 16, 24 or 32. section INVALID_HANDLE_VALUE: a
    // mapping of the paging file; null: the system's memory.
    int create(int32_t width, int32_t height, int bits, HANDLE section = nullptr, DWORD offset = 0,
               int topDown = 1);
    int purge();
    // Finishes pending GDI drawing before the pixels are touched directly.
    int sync();
    operator HBITMAP() const { return bmp_; }
    explicit operator bool() const { return bmp_ != nullptr; }

    int getPix(int x, int y, int count, RGB32_t* buf) const;
    int putPix(int x, int y, int count, const RGB32_t* buf);
    int getPix(int x, int y, int count, RGB64_t* buf) const;
    int getPix(int x, int y, int count, uint8_t* buf) const;
    int getPix(int x, int y, int count, uint16_t* buf) const;
    int putPix(int x, int y, int count, const RGB64_t* buf);
    int putPix(int x, int y, int count, const uint8_t* buf);
    int putPix(int x, int y, int count, const uint16_t* buf);

private:
    bool runOk(int x, int y, int count) const;
    HBITMAP bmp_ = nullptr;
};
