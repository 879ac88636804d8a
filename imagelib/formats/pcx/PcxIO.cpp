/*
 * Decodes PCX images of 1 to 8 bits per pixel, or 24-bit ones in three planes. parseHeader checks
 * the 128-byte header, settles the palette and stores the result in hdr_, which bandBits,
 * startRows and decodeRow then rely on. startRows resets the run state and places the reader after
 * the header; each decodeRow call unpacks one scan line of all planes into line_ and rearranges it
 * into the band's pixel layout. Rows must be taken in order, because the reader position and any
 * unfinished run carry over.
 */
#include "imagelib/formats/pcx/PcxIO.h"

#include <cstring>

#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"

using namespace tarv::fmt;

namespace PCX_FILE {

namespace {
const SingleDesc kLoadDesc{"PCX", "pcx\0", "PCX  Zsoft PCﾍﾟｲﾝﾄﾌﾞﾗｼ\0*.pcx\0"};

// Triples are red, green, blue, the same order as the header's palette, so parseHeader can read
// either source through one pointer.
const uint8_t kBuiltin16[16][3] = {
    {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},   {128, 0, 0},   {128, 0, 128},
    {128, 128, 0}, {128, 128, 128}, {192, 192, 192}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
};
} // namespace

const iIMGIO::FMTDESC* PcxIO::loadDesc() { return kLoadDesc.rows; }

// Kinds 0 and 1 are the multi-plane indexed images, which decodeRow merges into one byte per
// pixel. The others keep their stored depth: 1, 2, 4, 8 or 24 bits.
int PcxIO::bandBits() const
{
    if (hdr_.kind <= 1)
        return 8;
    return hdr_.bitsPerPlane * hdr_.planes;
}

void PcxIO::parseHeader(iFSIO& s, ImgFileInfo_t& info)
{
    // Filled locally and copied to hdr_ at the very end, so a rejected file leaves the previous
    // header untouched.
    PcxHeader h;
    h.fileLength = s.seek(0, 2);
    info.file.size = h.fileLength;
    uint8_t b[128];
    s.read(b, 128, 128, 0);
    h.version = b[1];
    h.encoding = b[2];
    h.bitsPerPlane = b[3];
    h.planes = b[65];
    h.bytesPerLine = le16(b + 66);
    if (b[0] != 10 || (h.version != 0 && h.version != 2 && h.version != 3 && h.version != 4 && h.version != 5) ||
        h.bitsPerPlane > 8 || h.planes > 4)
        fail(kErrUnsupported);
    // The corners are signed 16-bit and inclusive: 0 to 639 gives a width of 640.
    const int64_t width = int64_t(int16_t(le16(b + 8))) - int16_t(le16(b + 4)) + 1;
    const int64_t height = int64_t(int16_t(le16(b + 10))) - int16_t(le16(b + 6)) + 1;
    const int bpp = h.bitsPerPlane, planes = h.planes, n = bpp * planes;
    int format = 0;
    bool sixteen = false;
    if (planes == 1 && bpp == 1) {
        format = kPixBilevel;
        h.palCount = 2;
        h.palette[0] = RGB32_t{0, 0, 0, 255};
        h.palette[1] = RGB32_t{255, 255, 255, 255};
        h.kind = 2;
    } else if (planes == 1 && (bpp == 2 || bpp == 4 || bpp == 8)) {
        format = kPixIndexed;
        h.palCount = 1 << n;
        // Eight bits in one plane need 256 colours, which are read from the end of the file; 2 and
        // 4 bits make do with the 16-entry table.
        if (n > 4) {
            h.kind = 3;
        } else {
            h.kind = 2;
            sixteen = true;
        }
    } else if ((planes == 2 || planes == 4) && (bpp == 1 || bpp == 2 || bpp == 4) && n <= 8) {
        // The limit n <= 8 keeps the merged index within a byte; four planes of 4 bits would need
        // 16 and are refused.
        format = kPixIndexed;
        h.palCount = 1 << n;
        h.kind = n == 2 ? 0 : 1;
        sixteen = true;
    } else if (planes == 3 && bpp == 8) {
        format = kPixTrue;
        h.kind = 3;
    } else {
        fail(kErrUnsupported);
    }
    checkDimensions(width, height, maxSide());
    // A plane's scan line covers the width, with a little slack at most.
    const int64_t need = (width * bpp + 7) / 8;
    // The lower bound keeps decodeRow's plane accesses inside line_. For width 10 at 1 bit, need
    // is 2, so 2 to 66 bytes pass.
    if (h.bytesPerLine < need || h.bytesPerLine > need + 64)
        fail(kErrDamaged);
    if (format == kPixIndexed && h.kind == 3) {
        // Header and trailing palette together take 896 bytes; a shorter file would have its
        // palette read from inside the header or before the start.
        if (h.fileLength < 128 + 768)
            fail(kErrMaybeDamaged);
        uint8_t p[768];
        s.read(p, 768, 768, h.fileLength - 768);
        for (int i = 0; i < 256; ++i)
            h.palette[i] = RGB32_t{p[i * 3 + 2], p[i * 3 + 1], p[i * 3], 255};
    } else if (sixteen) {
        // Only 16 entries exist in either source; the rest stay black.
        for (int i = 0; i < 16; ++i) {
            // Version 3 takes the built-in colours, the other versions the 16 triples at header
            // offset 16.
            const uint8_t* e = h.version == 3 ? kBuiltin16[i] : b + 16 + i * 3;
            h.palette[i] = RGB32_t{e[2], e[1], e[0], 255};
        }
        for (int i = 16; i < 256; ++i)
            h.palette[i] = RGB32_t{0, 0, 0, 255};
    }
    if (format == kPixIndexed) {
        // An indexed image whose used entries all have equal red, green and blue is reported as
        // grey. Only the first palCount entries count, so the black filler cannot affect the
        // result.
        bool grey = true;
        for (int i = 0; i < h.palCount && grey; ++i)
            grey = h.palette[i].r == h.palette[i].g && h.palette[i].g == h.palette[i].b;
        if (grey)
            format = kPixGrey;
    }
    PixInfo_t& p = info.pix;
    p.width = int32_t(width);
    p.height = int32_t(height);
    tarv::fmt::setSampleLayout(p, format, n, n == 24 ? 8 : n, n == 24 ? 3 : 1, h.palCount);
    p.hasAlpha = 0;
    p.transKey = 0;
    p.palette = nullptr;
    p.xDpi = int16_t(le16(b + 12));
    p.yDpi = int16_t(le16(b + 14));
    // If either resolution is zero, both are replaced by the screen's, even when the other one was
    // set.
    if (p.xDpi == 0 || p.yDpi == 0)
        p.xDpi = p.yDpi = tarv::host().screenDpi();
    p.reserved14 = h.encoding;
    p.place = Rect{0, 0, p.width, p.height};
    p.background = 0xFFFFFFFFu;
    info.img.subImages = 1;
    info.fmtValue1 = info.fmtValue2 = 0;
    info.fileImages = 1;
    info.passes = 1;
    info.fmtValue3 = 128;
    info.dataBytes = dibRowBytes(width, n) * height;
    hdr_ = h;
}

// Clears any run left from an earlier pass, which would otherwise spill into the first row. line_
// holds one scan line of every plane, one after another.
void PcxIO::startRows(DIBmp& band)
{
    runLeft_ = 0;
    runValue_ = 0;
    line_.assign(size_t(hdr_.planes) * size_t(hdr_.bytesPerLine), 0);
    rd_ = std::make_unique<ByteReader>(&stream(), 128);
    for (int i = 0; i < hdr_.palCount; ++i)
        if (RGB32_t* e = band.palette(i))
            *e = hdr_.palette[i];
}

void PcxIO::decodeRow(uint8_t* row)
{
    const int64_t n = int64_t(line_.size());
    uint8_t* line = line_.data();
    // Encoding 0 is raw bytes; any other value is treated as run-length data.
    if (hdr_.encoding == 0) {
        if (!rd_->get(line, n))
            fail(kErrMaybeDamaged);
    } else {
        int64_t i = 0;
        while (i < n) {
            // Uses up a run that crossed the end of the previous row. With 3 bytes to fill and a
            // run of 5, that row takes 3 and this one starts with the other 2.
            if (runLeft_ > 0) {
                const int64_t k = std::min<int64_t>(runLeft_, n - i);
                std::memset(line + i, runValue_, size_t(k));
                i += k;
                runLeft_ -= int32_t(k);
                continue;
            }
            // Whole runs and literals straight from the read buffer.
            const uint8_t* p = nullptr;
            int64_t avail = 0;
            if (!rd_->span(p, avail))
                fail(kErrMaybeDamaged);
            int64_t k = 0;
            while (k < avail && i < n) {
                // Bytes below 0xC0 stand for themselves; from 0xC0 up, the excess is a repeat
                // count for the next byte. 0xC5 0x20 gives five bytes of 0x20, and a pixel value
                // of 0xC0 or more has to be written as a run.
                const uint8_t c = p[k];
                if (c < 0xC0) {
                    line[i++] = c;
                    ++k;
                    continue;
                }
                if (k + 1 >= avail)
                    break;   // the run's value is in the next block
                runValue_ = p[k + 1];
                runLeft_ = c - 0xC0;
                k += 2;
                const int64_t m = std::min<int64_t>(runLeft_, n - i);
                if (m == 1)
                    line[i] = runValue_;
                else
                    std::memset(line + i, runValue_, size_t(m));
                i += m;
                runLeft_ -= int32_t(m);
            }
            // Only what was decoded is consumed. If the block ends on a count byte, that byte
            // stays; the next round finds nothing it can finish, k stays 0, and the single-byte
            // path below fetches the count and its value across the block boundary.
            rd_->consume(k);
            if (k > 0)
                continue;
            const int b = rd_->get();
            if (b < 0)
                fail(kErrMaybeDamaged);
            if (b >= 0xC0) {
                const int v = rd_->get();
                if (v < 0)
                    fail(kErrMaybeDamaged);
                runValue_ = uint8_t(v);
                runLeft_ = b - 0xC0;   // 0xC0 gives nothing
            } else {
                line[i++] = uint8_t(b);
            }
        }
    }
    const int64_t width = info_.pix.width;
    const int64_t bpl = hdr_.bytesPerLine;
    // The byte width may be negative, so its magnitude is taken as the size of a row.
    const int64_t rowBytes = band_.widthByte() < 0 ? -band_.widthByte() : band_.widthByte();
    if (hdr_.planes == 1) {
        // The stored line may carry up to 64 bytes of slack, so the copy is limited to what the
        // band row holds.
        std::memcpy(row, line, size_t(std::min(bpl, rowBytes)));
    } else if (hdr_.planes == 3) {
        for (int64_t x = 0; x < width; ++x) {
            // The planes are stored red, green, blue, while the band wants blue first.
            row[x * 3] = line[2 * bpl + x];
            row[x * 3 + 1] = line[bpl + x];
            row[x * 3 + 2] = line[x];
        }
    } else {
        const int bits = hdr_.bitsPerPlane;
        const int perByte = 8 / bits;
        const int mask = (1 << bits) - 1;
        // The planes are merged with OR, so the row must start at zero.
        std::memset(row, 0, size_t(width));
        for (int p = 0; p < hdr_.planes; ++p) {
            const uint8_t* src = line + p * bpl;
            for (int64_t x = 0; x < width; ++x) {
                // Pixels are packed from the high bits down: at 1 bit, x 3 is found with shift 4.
                // Plane p then supplies bits p * bits and up, so in a four-plane 1-bit image a set
                // bit in plane 2 adds 4 to the index.
                const int shift = 8 - bits * (int(x % perByte) + 1);
                const int v = (src[x / perByte] >> shift) & mask;
                row[x] = uint8_t(row[x] | (v << (p * bits)));
            }
        }
    }
}

} // namespace PCX_FILE

iIMGIO* tarv::pcxFormat() { return tarv::fmt::handlerOf<PCX_FILE::PcxIO>(); }
