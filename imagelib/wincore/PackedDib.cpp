/*
 * Lays a bitmap view over one memory block holding header, colour table and rows, either allocated
 * here or borrowed from a caller. The creating and wrapping calls first release the old block,
 * then work out a Layout from arguments or header, and describe() turns that into the fields and
 * row pointers the pixel calls use. borrowed_ decides ownership: while it is set, purge() leaves
 * the block alone. A failed create or wrap therefore leaves the object empty, not on its former
 * block. Pixel runs are tested by runOk() before a row is touched.
 */
#include "imagelib/wincore/PackedDib.h"

#include <cstring>

#include "imagelib/core/RowPixels.h"
#include "imagelib/core/XErr.h"

namespace {
constexpr int kBiRgb = 0;
constexpr int kBiBitFields = 3;
constexpr int32_t kMaxHeight = 65536;

int32_t rd32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void wr32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void wr16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, rounded up to 128, so
// 16 bytes.
int64_t rowBytesOf(int64_t width, int bits) { return ((width * bits + 31) & ~int64_t(31)) / 8; }

bool knownDepth(int bits)
{
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: case 48: case 64: return true;
    default: return false;
    }
}
} // namespace

PackedDib::PackedDib() = default;
PackedDib::~PackedDib() { purge(); }

bool PackedDib::check(const uint8_t* b, size_t size, Layout& out)
{
    if (!b || size < size_t(kHeaderSize))
        return false;
    int64_t headerSize = uint32_t(rd32(b));
    int32_t width = rd32(b + 4), height = rd32(b + 8);
    int planes = rd16(b + 12), bits = rd16(b + 14);
    int32_t compression = rd32(b + 16);
    uint32_t used = uint32_t(rd32(b + 32));
    if (headerSize < kHeaderSize || planes != 1 || !knownDepth(bits))
        return false;
    if (compression != kBiRgb && compression != kBiBitFields)
        return false;
    if (width < 1 || height == 0 || height < -kMaxHeight || height > kMaxHeight)
        return false;
    int64_t colours;
    if (bits <= 8) {
        int64_t full = int64_t(1) << bits;
        // A count of 0 means a full table, and one beyond what the depth can index is cut: at 4
        // bits, both 0 and 300 give 16.
        colours = (used == 0 || used > full) ? full : used;
    } else {
        colours = used;   // an optional table the rows do not index
    }
    // With bit fields, three 32-bit masks follow a 40-byte header and push the table back by 12
    // bytes; a longer header gets no such gap.
    int64_t masks = (compression == kBiBitFields && headerSize == kHeaderSize) ? 12 : 0;
    int64_t rowBytes = rowBytesOf(width, bits);
    int64_t absHeight = height < 0 ? -int64_t(height) : height;
    int64_t table = headerSize + masks;
    int64_t image = rowBytes * absHeight;   // below 2^31 * 8 * 65536: no overflow
    if (headerSize > int64_t(size) || colours > (int64_t(size) - table) / 4)
        return false;
    int64_t bitsAt = table + colours * 4;
    // The image takes at least 4 bytes here, so a remainder that is zero or negative fails too.
    if (image > int64_t(size) - bitsAt)
        return false;
    out.width = width;
    out.height = int32_t(absHeight);
    out.bits = bits;
    // Above 8 bits the table is reported as empty, yet bitsOffset has already stepped over it.
    out.colours = bits <= 8 ? int(colours) : 0;
    out.topDown = height < 0;
    out.tableOffset = table;
    out.bitsOffset = bitsAt;
    out.rowBytes = rowBytes;
    return true;
}

// Expects a layout that already fits the block, as nothing is tested here. row0_ is the top row of
// the picture and stride_ the step to the row below it. For a bottom-up block of 3 rows of 16
// bytes, row0_ lies 32 bytes into the rows and stride_ is -16.
void PackedDib::describe(uint8_t* block, const Layout& l)
{
    dib_ = block;
    table_ = l.colours ? block + l.tableOffset : nullptr;
    PixInfo_t::width = l.width;
    PixInfo_t::height = l.height;
    place = Rect{0, 0, l.width, l.height};
    PixInfo_t::pixBit = l.bits;
    PixInfo_t::pixPlane = 1;
    PixInfo_t::palNum = l.colours;
    PixInfo_t::format = l.bits == 1 ? kPixBilevel : l.bits <= 8 ? kPixIndexed : kPixTrue;
    uint8_t* rows = block + l.bitsOffset;
    if (l.topDown) {
        stride_ = static_cast<ptrdiff_t>(l.rowBytes);
        row0_ = rows;
    } else {
        stride_ = -static_cast<ptrdiff_t>(l.rowBytes);
        row0_ = rows + static_cast<ptrdiff_t>(l.rowBytes) * (l.height - 1);
    }
}

// Frees only an own block. A borrowed one stays attached, which is why callers that replace the
// block run forget() afterwards.
int PackedDib::purge()
{
    if (dib_ && !borrowed_)
        tvFree(dib_);
    if (!borrowed_) {
        dib_ = nullptr;
        table_ = nullptr;
        row0_ = nullptr;
    }
    return 1;
}

namespace {
// Must come after purge(): clearing dib_ first would lose the only pointer to an own block and
// leak it.
void forget(uint8_t*& borrowed, uint8_t*& dib, uint8_t*& table)
{
    borrowed = nullptr;
    dib = nullptr;
    table = nullptr;
}
} // namespace

int PackedDib::create(int32_t w, int32_t h, int bits)
{
    purge();
    forget(borrowed_, dib_, table_);
    row0_ = nullptr;
    if (w < 1 || h < 1 || bits < 1 || bits > 64)
        return 0;
    int colours = bits <= 8 ? 1 << bits : 0;
    int64_t rowBytes = rowBytesOf(w, bits), image = 0;
    if (!tarv::mulFits(rowBytes, h, image) || image == 0)
        return 0;
    int64_t total = kHeaderSize + int64_t(colours) * 4 + image + 4;
    if (total > tarv::maxBlock())
        return 0;
    auto* p = static_cast<uint8_t*>(tvTryAlloc(size_t(total)));
    if (!p)
        return 0;
    std::memset(p, 0, size_t(total));
    wr32(p, kHeaderSize);
    wr32(p + 4, w);
    wr32(p + 8, h);
    wr16(p + 12, 1);
    if (bits == 1 || bits == 4 || bits == 8 || bits == 24)
        wr16(p + 14, uint16_t(bits));
    // An image size too large for the signed 32-bit field is stored as 0.
    wr32(p + 20, int32_t(image > INT32_MAX ? 0 : image));
    wr32(p + 32, colours);
    Layout l;
    l.width = w;
    l.height = h;
    l.bits = bits;
    l.colours = colours;
    l.tableOffset = kHeaderSize;
    l.bitsOffset = kHeaderSize + int64_t(colours) * 4;
    l.rowBytes = rowBytes;
    describe(p, l);
    return 1;
}

int PackedDib::wrap(uint8_t* block, size_t size)
{
    purge();
    forget(borrowed_, dib_, table_);
    row0_ = nullptr;
    Layout l;
    if (!check(block, size, l))
        return 0;
    describe(block, l);
    borrowed_ = block;
    return 1;
}

// With no size to test against, the caller must guarantee a 40-byte header directly followed by
// the table and then the rows, bottom-up with a positive height.
int PackedDib::wrapTrusted(uint8_t* block)
{
    purge();
    forget(borrowed_, dib_, table_);
    row0_ = nullptr;
    if (!block)
        return 0;
    Layout l;
    l.width = rd32(block + 4);
    l.height = rd32(block + 8);
    l.bits = rd16(block + 14);
    uint32_t used = uint32_t(rd32(block + 32));
    l.colours = l.bits <= 8 ? (used ? int(used) : 1 << l.bits) : 0;
    l.tableOffset = kHeaderSize;
    l.bitsOffset = kHeaderSize + int64_t(l.colours) * 4;
    l.rowBytes = rowBytesOf(l.width, l.bits);
    describe(block, l);
    borrowed_ = block;
    return 1;
}

// Only size, depth and colours are taken over; the rows stay zero, and a negative height is made
// positive because create() builds bottom-up blocks.
int PackedDib::createLike(const uint8_t* header)
{
    if (!header)
        return 0;
    int32_t w = rd32(header + 4), h = rd32(header + 8);
    int bits = rd16(header + 14);
    uint32_t used = uint32_t(rd32(header + 32));
    if (!create(w, h < 0 ? -h : h, bits))
        return 0;
    if (bits <= 8) {
        uint32_t n = used ? used : 1u << bits;
        // The copy must not run past the new table: at 8 bits, a header naming 300 colours still
        // copies 256 entries, 1024 bytes.
        if (n > uint32_t(palNum()))
            n = uint32_t(palNum());
        std::memcpy(table_, header + kHeaderSize, size_t(n) * 4);
    }
    return 1;
}

uint8_t* PackedDib::tableEntry(int i) const
{
    if (!table_ || i < 0 || i >= palNum())
        return nullptr;
    return table_ + size_t(i) * 4;
}

// Comparing x with width - count avoids the sum x + count, which could overflow. In a row 10 wide,
// a run of 4 may start at 6 at the latest.
bool PackedDib::runOk(int x, int y, int count) const
{
    return row0_ && x >= 0 && y >= 0 && y < PixInfo_t::height && count <= PixInfo_t::width &&
           x <= PixInfo_t::width - count;
}

int PackedDib::getPix(int x, int y, int count, RGB32_t* buf) const
{
    if (count < 1)
        return count;
    if (!buf || !runOk(x, y, count))
        return -1;
    const int bits = pixBit();
    // Packed DIBs hold these depths only.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 48)
        return 0;
    auto colourOf = [this](int idx) {
        const uint8_t* q = tableEntry(idx);
        // An index beyond the table gives opaque black instead of reading row bytes as a colour.
        return q ? RGB32_t{q[0], q[1], q[2], 255} : RGB32_t{0, 0, 0, 255};
    };
    return tarv::getRowColours(imagePtr(y), bits, x, count, buf, colourOf, nullptr);
}

int PackedDib::getPix(int x, int y, int count, RGB64_t* buf) const
{
    if (count < 1)
        return count;
    if (!buf || !runOk(x, y, count))
        return -1;
    tarv::getRowDeep(imagePtr(y), pixBit(), x, count, buf);
    return count;
}

int PackedDib::getPix(int, int, int, uint8_t*) const { return -1; }
int PackedDib::getPix(int, int, int, uint16_t*) const { return -1; }

int PackedDib::putPix(int x, int y, int count, const RGB32_t* buf)
{
    if (count < 1)
        return count;
    if (!buf || !runOk(x, y, count))
        return -1;
    // Only 24-bit rows take colour pixels.
    if (pixBit() != 24)
        return 0;
    return tarv::putRowColours(imagePtr(y), 24, x, count, buf);
}

int PackedDib::putPix(int, int, int, const uint8_t*) { return -1; }
int PackedDib::putPix(int, int, int, const uint16_t*) { return -1; }
int PackedDib::putPix(int, int, int, const RGB64_t*) { return -1; }
