/*
 * Turns a Targa file into picture information and then into rows of pixels. parseHeader reads the
 * 18 fixed bytes and the optional footer, refuses what the decoder can't take and keeps the result
 * in hdr_. From that startRows fills the palette and leaves a reader at the first pixel, and
 * decodeRow takes one stored row per call from it. Rows have to be decoded in order, since the
 * reader and the packet state run on from call to call; none is flipped, the orientation code
 * tells the caller how they lie.
 */
#include "imagelib/formats/tga/TgaIO.h"

#include <cstring>

#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"

using namespace tarv::fmt;

namespace TGA_FILE {

namespace {
const SingleDesc kLoadDesc{"TGA", "tga\0targa\0trga\0vda\0icb\0vst\0", "TGA  Truevision ｲﾒｰｼﾞﾌｧｲﾙ ﾌｫｰﾏｯﾄ\0*.tga\0"};
} // namespace

const iIMGIO::FMTDESC* TgaIO::loadDesc() { return kLoadDesc.rows; }

void TgaIO::parseHeader(iFSIO& s, ImgFileInfo_t& info)
{
    TgaHeader h;
    h.fileLength = s.seek(0, 2);
    info.file.size = h.fileLength;
    uint8_t b[18];
    s.read(b, 18, 18, 0);
    h.idLength = b[0];
    h.mapType = b[1];
    h.type = b[2];
    h.mapFirst = le16(b + 3);
    h.mapLength = le16(b + 5);
    h.mapBits = b[7];
    const int32_t width = le16(b + 12);
    const int32_t height = le16(b + 14);
    h.depth = b[16];
    h.descriptor = b[17];
    // Descriptor bits 6 and 7 mark interleaved rows, which decodeRow can't follow because it reads
    // rows one after another.
    if (h.mapType > 1 || (h.descriptor & 0xC0))
        fail(kErrUnsupported);
    int32_t format = 0, sampleBits = 8;
    switch (h.type) {
    case 1:
    case 9:
        if (h.mapType != 1 || h.depth != 8 || h.mapLength > 256 ||
            (h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32))
            fail(kErrUnsupported);
        // Entries are numbered from the first index.
        if (h.mapFirst + h.mapLength > 256)
            fail(kErrUnsupported);
        format = kPixIndexed;
        break;
    case 2:
    case 10:
        if (h.mapType != 0 || (h.depth != 16 && h.depth != 24 && h.depth != 32))
            fail(kErrUnsupported);
        format = kPixTrue;
        sampleBits = h.depth == 16 ? 5 : 8;
        break;
    case 3:
    case 11:
        if (h.mapType != 0 || h.depth != 8)
            fail(kErrUnsupported);
        format = kPixGrey;
        break;
    default: fail(kErrUnsupported);
    }
    // Types 9, 10 and 11 are the run-length twins of 1, 2 and 3, and the switch has let no others
    // through.
    h.rle = h.type >= 9;
    checkDimensions(width, height, maxSide());

    // The footer of the newer format; a file too short for one has none.
    if (h.fileLength >= 26) {
        uint8_t f[26];
        if (s.read(f, 26, 0, h.fileLength - 26) == 26 && std::memcmp(f + 8, "TRUEVISION-XFILE.", 18) == 0) {
            h.version = 2;
            const uint32_t ext = le32(f);
            // The attribute byte is the 495th of the extension area: an offset of 40 needs a file
            // of at least 535 bytes, or attributes stays 0.
            if (ext != 0 && int64_t(ext) + 494 < h.fileLength) {
                uint8_t a = 0;
                if (s.read(&a, 1, 0, int64_t(ext) + 494) == 1)
                    h.attributes = a;
            }
        }
    }
    // With a colour map this is where the map starts, and startRows reads it off before the
    // pixels.
    h.dataOffset = 18 + h.idLength;

    PixInfo_t& p = info.pix;
    p.width = width;
    p.height = height;
    tarv::fmt::setSampleLayout(p, format, h.depth, sampleBits, h.depth / sampleBits,
                               format == kPixIndexed ? h.mapLength : 0);
    static const int32_t kOrient[4] = {2, 3, 0, 1};
    // Descriptor bits 4 and 5 pick the code: 0x20 gives index 2 and so code 0, rows from the top
    // down.
    p.orientation = kOrient[(h.descriptor >> 4) & 3];
    p.xDpi = p.yDpi = tarv::host().screenDpi();
    p.reserved14 = h.rle ? 1 : 0;
    p.hasAlpha = 0;
    tarv::fmt::placeWholeImage(p);
    info.img.subImages = 1;
    info.fmtValue1 = info.fmtValue2 = 0;
    info.fileImages = 1;
    info.passes = 1;
    info.fmtValue3 = h.dataOffset;
    info.dataBytes = dibRowBytes(width, h.depth) * height;
    hdr_ = h;
}

void TgaIO::startRows(DIBmp& band)
{
    bpp_ = hdr_.depth / 8 < 1 ? 1 : hdr_.depth / 8;
    pktLeft_ = 0;
    rd_ = std::make_unique<ByteReader>(&stream(), hdr_.dataOffset);
    if (hdr_.type == 3 || hdr_.type == 11) {
        for (int i = 0; i < 256; ++i)
            if (RGB32_t* e = band.palette(i))
                *e = RGB32_t{uint8_t(i), uint8_t(i), uint8_t(i), 255};
    } else if (hdr_.mapType == 1) {
        const int eb = (hdr_.mapBits + 7) / 8;
        for (int i = 0; i < hdr_.mapLength; ++i) {
            uint8_t e[4] = {0, 0, 0, 255};
            if (!rd_->get(e, eb))
                fail(kErrMaybeDamaged);
            RGB32_t c;
            if (eb == 2) {
                const int lo = e[0], hi = e[1];
                // Widens five bits to eight: bytes 0xE0 0x03 give green 7 + 3 * 8 = 31, which
                // becomes 255.
                c = RGB32_t{uint8_t((lo & 31) * 255 / 31), uint8_t(((lo >> 5) + (hi & 3) * 8) * 255 / 31),
                            uint8_t(((hi >> 2) & 31) * 255 / 31), 255};
            } else {
                c = RGB32_t{e[0], e[1], e[2], eb == 4 ? e[3] : uint8_t(255)};
            }
            if (RGB32_t* p = band.palette(hdr_.mapFirst + i))
                *p = c;
        }
    }
}

void TgaIO::decodeRow(uint8_t* row)
{
    const int64_t width = info_.pix.width;
    if (!hdr_.rle) {
        if (!rd_->get(row, width * bpp_))
            fail(kErrMaybeDamaged);
        return;
    }
    int64_t x = 0;
    while (x < width) {
        if (pktLeft_ == 0) {
            const int h = rd_->get();
            if (h < 0)
                fail(kErrRead);
            // The low seven bits hold the count less one, so 0x81 is a run of two pixels.
            pktLeft_ = (h & 0x7F) + 1;
            pktRun_ = (h & 0x80) != 0;
            if (pktRun_ && !rd_->get(pktPixel_, bpp_))
                fail(kErrRead);
        }
        // A packet may carry on into the next row.
        const int64_t n = std::min<int64_t>(pktLeft_, width - x);
        uint8_t* dst = row + x * bpp_;
        if (pktRun_) {
            for (int64_t i = 0; i < n; ++i)
                std::memcpy(dst + i * bpp_, pktPixel_, size_t(bpp_));
        } else if (!rd_->get(dst, n * bpp_)) {
            fail(kErrRead);
        }
        // What is left over stays for the next decodeRow call; startRows must clear it before
        // another picture.
        pktLeft_ -= int32_t(n);
        x += n;
    }
}

} // namespace TGA_FILE

iIMGIO* tarv::tgaFormat() { return tarv::fmt::handlerOf<TGA_FILE::TgaIO>(); }
