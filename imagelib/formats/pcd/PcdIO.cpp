/*
 * Decodes one of three fixed-size images from a Photo CD pack into 24-bit rows, in colour or grey.
 * sizeIndex_ selects the image: getFormat seeds it from the options, setSrcRect may change it to
 * suit the requested rectangle, and parseHeader turns it into dimensions. Rows are stored in pairs
 * that share chroma, so decodePair produces two at a time and decodeRow hands them out in order.
 * loadDIB bypasses the row interface and fills a whole bitmap from its own stream, sharing only
 * decodePair and its buffer.
 */
#include "imagelib/formats/pcd/PcdIO.h"

#include <algorithm>
#include <cstring>

#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/core/Pages.h"

using namespace tarv::fmt;

namespace PCD_FILE {

namespace {
const SingleDesc kLoadDesc{"ﾌｫﾄCD", "pcd\0", "PCD  ｺﾀﾞｯｸ ﾌｫﾄCD\0*.pcd\0"};

// Any index outside 0 and 1 gives the largest size, including the -1 that readHeader sets.
void sizeOf(int32_t index, int32_t& w, int32_t& h)
{
    switch (index) {
    case 0: w = 192; h = 128; break;
    case 1: w = 384; h = 256; break;
    default: w = 768; h = 512; break;
    }
}
} // namespace

const iIMGIO::FMTDESC* PcdIO::loadDesc() { return kLoadDesc.rows; }
iIMGIO::DLGINFO* PcdIO::loadPages(DLGUI** pages, int)
{
    return offerPage(pages, tarv::pages::pcdLoad, loadInfo_.head);
}
iIMGIO::DLGINFO* PcdIO::savePages(DLGUI**, int) { return nullptr; }
int PcdIO::caps(PixCaps_t&) { return 1; }

int64_t PcdIO::imageOffset(int32_t width)
{
    switch (width) {
    case 384: return 47104;
    case 768: return 196608;
    default: return 8192;
    }
}

// Solves 10L = 3R + 6G + B for G. For y 100, c1 200, c2 30: L is 141, B 223, R -73, and G is (1410
// + 219 - 223) / 6 = 234. Clamping comes last, because G needs the unclamped R and B.
RGB32_t PcdIO::convert(int y, int c1, int c2, bool grey)
{
    // L(y) = floor(1.4144 y) in integers.
    const int L = 14144 * y / 10000;
    if (grey) {
        const uint8_t v = uint8_t(std::min(L, 255));
        return RGB32_t{v, v, v, 255};
    }
    const int B = L + 2 * (c1 - 159);
    const int R = L + 2 * (c2 - 137);
    const int G = (10 * L - 3 * R - B) / 6;
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return RGB32_t{clamp(B), clamp(G), clamp(R), 255};
}

void PcdIO::parseHeader(iFSIO& s, ImgFileInfo_t& info)
{
    const int64_t length = s.seek(0, 2);
    uint8_t b[16];
    s.read(b, 16, 16, 0);
    // This test must precede the 0xFF test, which would otherwise reject such a file as an unknown
    // format instead of an unsupported one.
    if (std::memcmp(b, "PCD_OPA", 7) == 0)
        fail(kErrUnsupported);
    if (b[0] != 0xFF || b[1] != 0xFF)
        fail(kErrNoFormat);
    s.read(b, 16, 16, 2048);
    if (std::memcmp(b, "PCD_", 4) != 0)
        fail(kErrNoFormat);
    int32_t w = 0, h = 0;
    // The dimensions come from sizeIndex_ alone; nothing in the file is consulted, so callers set
    // the index first.
    sizeOf(sizeIndex_, w, h);
    PixInfo_t& p = info.pix;
    p.width = w;
    p.height = h;
    tarv::fmt::setSampleLayout(p, kPixTrue, 24, 8, 3, 0);
    if (p.xDpi == 0 || p.yDpi == 0)
        p.xDpi = p.yDpi = tarv::host().screenDpi();
    p.hasAlpha = 0;
    p.reserved14 = 0;
    tarv::fmt::placeWholeImage(p);
    info.img.subImages = 1;
    info.file.size = length;
    info.fileImages = 1;
    info.passes = 1;
    info.fmtValue3 = 0;
    info.dataBytes = int64_t(w) * h * 3;
    s.seek(0, 0);
}

int PcdIO::readHeader(const char* name, ImgFileInfo_t& info, int desc)
{
    // With the index at -1 a probe reports 768 x 512 whatever size is selected; the selection is
    // then put back.
    const int32_t keep = sizeIndex_;
    sizeIndex_ = -1;
    const int r = BandReader::readHeader(name, info, desc);
    sizeIndex_ = keep;
    return r;
}

int PcdIO::getFormat(int image, int subImage, PixInfo_t& info)
{
    sizeIndex_ = std::clamp(loadInfo_.sizeChoice, 0, 2);
    return BandReader::getFormat(image, subImage, info);
}

// A non-empty dst picks the smallest stored image that covers it: 100 x 80 gives 192, 300 x 200
// gives 384, 400 x 200 gives 768. With an empty dst, the width of src decides; if both are empty
// the current index stays. src becomes the whole stored image, and info_ must follow because
// startRows and decodeRow take their width from it.
int PcdIO::setSrcRect(int, const ImgInfo_t&, Rect& dst, Rect& src)
{
    int32_t index = sizeIndex_;
    if (dst.width() >= 1 && dst.height() >= 1)
        index = (dst.width() <= 192 && dst.height() <= 128) ? 0 : (dst.width() <= 384 && dst.height() <= 256) ? 1 : 2;
    else if (src.width() >= 1 && src.height() >= 1)
        index = src.width() <= 192 ? 0 : src.width() <= 384 ? 1 : 2;
    sizeIndex_ = index;
    int32_t w = 0, h = 0;
    sizeOf(index, w, h);
    src = Rect{0, 0, w, h};
    info_.pix.width = w;
    info_.pix.height = h;
    info_.pix.place = src;
    info_.img.totalRows = h;
    return 1;
}

const int* PcdIO::budgets() const
{
    static const int kBudgets[] = {128, 64, 32, 16, 0};
    return kBudgets;
}

int PcdIO::begin(int image)
{
    // Fixed before the base class begins, so one setting holds for the whole pass. Here grey
    // counts only while shown is 0; loadDIB looks at grey alone.
    grey_ = loadInfo_.shown == 0 && loadInfo_.grey != 0;
    return BandReader::begin(image);
}

void PcdIO::startRows(DIBmp&)
{
    nextRow_ = 0;
    const int32_t w = info_.pix.width;
    pairBuf_.assign(size_t(w) * 3, 0);
    secondRow_.assign(size_t(w) * 3, 0);
}

// A pair takes 3w bytes: two luminance rows of w, then w/2 bytes of each chroma. At width 192,
// pair 1 starts at 8192 + 576 = 8768. Each chroma byte serves a 2 x 2 block of pixels, hence x / 2
// in both rows.
void PcdIO::decodePair(iFSIO& s, int64_t pair, int32_t w, bool grey, uint8_t* row0, uint8_t* row1)
{
    pairBuf_.resize(size_t(w) * 3);
    s.read(pairBuf_.data(), w * 3, w * 3, imageOffset(w) + int64_t(3) * w * pair);
    const uint8_t* y0 = pairBuf_.data();
    const uint8_t* y1 = y0 + w;
    const uint8_t* c1 = y1 + w;
    const uint8_t* c2 = c1 + w / 2;
    for (int r = 0; r < 2; ++r) {
        const uint8_t* yl = r ? y1 : y0;
        uint8_t* out = r ? row1 : row0;
        for (int32_t x = 0; x < w; ++x) {
            const RGB32_t p = convert(yl[x], c1[x / 2], c2[x / 2], grey);
            out[x * 3] = p.b;
            out[x * 3 + 1] = p.g;
            out[x * 3 + 2] = p.r;
        }
    }
}

// Works only for rows taken in sequence from 0. An even row decodes the pair and parks its second
// half in secondRow_; the odd row that follows copies it without reading the file.
void PcdIO::decodeRow(uint8_t* row)
{
    const int32_t w = info_.pix.width;
    if ((nextRow_ & 1) == 0) {
        decodePair(stream(), nextRow_ / 2, w, grey_, row, secondRow_.data());
    } else {
        std::memcpy(row, secondRow_.data(), size_t(w) * 3);
    }
    ++nextRow_;
}

int PcdIO::loadDIB(const char* name, int32_t, DIBmp& dib, int)
{
    tarv::fmt::ReadStream s = tarv::fmt::openToRead(name);
    if (!s)
        fail(kErrOpen);
    // parseHeader sizes the image from sizeIndex_, so the option is lent to it and the former
    // index restored on both the normal and the throwing path.
    const int32_t keep = sizeIndex_;
    sizeIndex_ = std::clamp(loadInfo_.sizeChoice, 0, 2);
    ImgFileInfo_t info;
    try {
        parseHeader(*s, info);
    } catch (...) {
        sizeIndex_ = keep;
        throw;
    }
    sizeIndex_ = keep;
    const int32_t w = info.pix.width, h = info.pix.height;
    // A bitmap that already has the right size and depth is reused, keeping its pixel memory.
    if (!dib || dib.width() != w || dib.height() != h || dib.pixBit() != 24) {
        if (!dib.create(w, h, 24, 1))
            fail(kErrMemory);
    }
    std::vector<uint8_t> spare(size_t(w) * 3);
    // All three heights are even, so row y + 1 exists for each pair.
    for (int32_t y = 0; y < h; y += 2) {
        pollOrStop(ui_);
        decodePair(*s, y / 2, w, loadInfo_.grey != 0, dib.imagePtr(y), dib.imagePtr(y + 1));
    }
    return 1;
}

} // namespace PCD_FILE

iIMGIO* tarv::pcdFormat() { return tarv::fmt::handlerOf<PCD_FILE::PcdIO>(); }
