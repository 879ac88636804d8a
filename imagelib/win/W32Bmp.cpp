/*
 * Creates a DIB section and describes it in the fields inherited from bitmap_t, so that rows can
 * be reached directly as well as through GDI. create() releases the old bitmap first and sets the
 * new fields only once the section exists; purge() gives back the bitmap and its file mapping.
 * Pixel runs are checked by runOk() before a row is touched.
 */
#include "imagelib/win/W32Bmp.h"

#include <cstring>

#include "imagelib/core/RowPixels.h"
#include "imagelib/core/XErr.h"
#include "imagelib/win/W32Api.h"

namespace {
// BITMAPINFO declares a single colour; this layout has room for the 256 entries of an 8-bit table
// directly behind the header.
struct Info {
    BITMAPINFOHEADER h;
    DWORD colours[256];

    // Red, green and blue masks in place of a colour table.
    void setMasks(DWORD r, DWORD g, DWORD b)
    {
        h.biCompression = BI_BITFIELDS;
        colours[0] = r;
        colours[1] = g;
        colours[2] = b;
    }
};
} // namespace

W32Bmp::W32Bmp() = default;
W32Bmp::W32Bmp(int32_t w, int32_t h, int bits) { create(w, h, bits); }
W32Bmp::~W32Bmp() { purge(); }

int W32Bmp::create(int32_t w, int32_t h, int bits, HANDLE section, DWORD offset, int topDown)
{
    // The old picture goes first, so a failed create leaves the object without a bitmap.
    purge();
    if (w < 1 || h < 1 || bits == 0)
        return 0;
    Info info;
    std::memset(&info, 0, sizeof info);
    BITMAPINFOHEADER& H = info.h;
    H.biSize = sizeof(BITMAPINFOHEADER);
    int stored = bits;
    switch (bits) {
    case 1:
    case 4:
    case 8:
        H.biClrUsed = 1u << bits;
        break;
    case 15:
        // 15 bits are stored as 16 with five bits a colour, while pixBit keeps 15 to tell the two
        // layouts apart.
        stored = 16;
        info.setMasks(0x7C00, 0x3E0, 0x1F);
        break;
    case 16: info.setMasks(0xF800, 0x7E0, 0x1F); break;
    case 24: break;
    case 32: info.setMasks(0xFF0000, 0xFF00, 0xFF); break;
    default: return 0;
    }
    int64_t rowBytes = widthByte(w, stored), image = 0;
    // The limit also keeps the rounding below and the DWORD casts from overflowing.
    if (!tarv::mulFits(rowBytes, h, image) || image > 0x7FFFFFFF)
        return 0;
    H.biWidth = w;
    H.biHeight = topDown ? -h : h;
    H.biPlanes = 1;
    H.biBitCount = WORD(stored);
    H.biSizeImage = DWORD(image);
    HANDLE mapping = nullptr;
    if (section == INVALID_HANDLE_VALUE) {
        // Rounded up to whole 4096-byte pages: 30000 bytes become 32768.
        DWORD size = DWORD((image + 4095) & ~int64_t(4095));
        mapping = W32CreateFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE | SEC_COMMIT, 0, size);
        if (!mapping)
            return 0;
        section = mapping;
        offset = 0;
    }
    HDC dc = W32CreateCompatibleDC(nullptr);
    void* bits0 = nullptr;
    HBITMAP b = W32CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), &bits0, section, offset);
    W32DeleteDC(dc);
    if (!b || !bits0) {
        if (b)
            DeleteObject(b);
        // Closes only the mapping made here; after a failure a caller's section is still the
        // caller's.
        W32CloseHandle(mapping);
        return 0;
    }
    bmp_ = b;
    PixInfo_t::width = w;
    PixInfo_t::height = h;
    place = Rect{0, 0, w, h};
    PixInfo_t::pixBit = bits;
    PixInfo_t::pixPlane = 1;
    PixInfo_t::palNum = bits < 9 ? 1 << bits : 0;
    PixInfo_t::format = bits == 1 ? kPixBilevel : bits <= 8 ? kPixIndexed : kPixTrue;
    sampleBits = bits <= 8 ? bits : bits <= 16 ? 5 : 8;
    samples = bits <= 8 ? 1 : bits == 32 ? 4 : 3;
    auto* rows = static_cast<uint8_t*>(bits0);
    if (topDown) {
        stride_ = ptrdiff_t(rowBytes);
        row0_ = rows;
    } else {
        // Bottom-up rows start in memory with the lowest one. With 3 rows of 8 bytes, row 0 lies
        // at offset 16 and the stride is -8, so row 2 lies at offset 0.
        stride_ = -ptrdiff_t(rowBytes);
        row0_ = rows + ptrdiff_t(rowBytes) * (h - 1);
    }
    return 1;
}

int W32Bmp::purge()
{
    if (bmp_) {
        DIBSECTION ds;
        // The section handle must be read before the bitmap is deleted, and deleting does not
        // close it. This includes a section passed to create(), which belongs to the object once
        // create() succeeds.
        HANDLE section = W32GetObject(bmp_, sizeof ds, &ds) ? ds.dshSection : nullptr;
        DeleteObject(bmp_);
        W32CloseHandle(section);
        bmp_ = nullptr;
    }
    row0_ = nullptr;
    return 1;
}

int W32Bmp::sync()
{
    GdiFlush();
    return 1;
}

bool W32Bmp::runOk(int x, int y, int count) const
{
    // Compares x with width - count instead of adding, so a large x cannot overflow: at width 10 a
    // run of 4 may start at 6 at most.
    return row0_ && x >= 0 && y >= 0 && y < height() && count <= width() && x <= width() - count;
}

int W32Bmp::getPix(int x, int y, int count, RGB32_t* buf) const
{
    // A count below 1 comes back unchanged, a bad run gives -1, and a depth other than 24 or 32
    // gives 0.
    if (count < 1)
        return count;
    if (!buf || !runOk(x, y, count))
        return -1;
    const uint8_t* row = imagePtr(y);
    if (pixBit() == 32) {
        std::memcpy(buf, row + int64_t(x) * 4, size_t(count) * 4);
        return count;
    }
    if (pixBit() == 24) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + int64_t(x + i) * 3;
            buf[i] = RGB32_t{p[0], p[1], p[2], 255};
        }
        return count;
    }
    return 0;
}

int W32Bmp::putPix(int x, int y, int count, const RGB32_t* buf)
{
    if (count < 1)
        return count;
    if (!buf || !runOk(x, y, count))
        return -1;
    return tarv::putRowColours(imagePtr(y), pixBit(), x, count, buf);
}

// Only RGB32_t runs are supported; the other pixel types answer -1.
int W32Bmp::getPix(int, int, int, RGB64_t*) const { return -1; }
int W32Bmp::getPix(int, int, int, uint8_t*) const { return -1; }
int W32Bmp::getPix(int, int, int, uint16_t*) const { return -1; }
int W32Bmp::putPix(int, int, int, const RGB64_t*) { return -1; }
int W32Bmp::putPix(int, int, int, const uint8_t*) { return -1; }
int W32Bmp::putPix(int, int, int, const uint16_t*) { return -1; }
