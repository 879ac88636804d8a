// The writing half of the BMP handler.
#include <algorithm>
#include <cstring>

#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/formats/common/CodecBase.h"

using namespace tarv::fmt;

namespace BMP_FILE {

namespace {
// Cuts off instead of rounding: 96 gives 960000 / 254 = 3779, which dpiOf still turns back into
// 96. A resolution of zero or less is written as 0.
int32_t ppmOf(int32_t dpi) { return dpi > 0 ? static_cast<int32_t>(int64_t(dpi) * 10000 / 254) : 0; }
} // namespace

// Settles the layout of a save from the proposal and the palette choice, and keeps it in info_ for
// beginWrite. Setting hdr_.kind to 1 is what shows beginWrite that this step was done.
int BmpIO::setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int)
{
    if (!state_)
        state_ = std::make_unique<State>();
    if (proposed.width < 1 || proposed.height < 1)
        fail(kErrDamaged);
    if (proposed.width > kMaxSide || proposed.height > kMaxSide)
        fail(kErrUnsupported);
    tarv::fmt::setSaveLayout(proposed, saveInfo_.palette.requestPalette(state_->pal), 3);
    proposed.reserved7 = 0;
    proposed.reserved14 = 0;
    proposed.place = Rect{0, 0, proposed.width, proposed.height};
    info_.pix = proposed;
    writeBits_ = proposed.pixBit;
    hdr_ = Header();
    hdr_.kind = 1;
    hdr_.width = proposed.width;
    hdr_.height = proposed.height;
    hdr_.bits = proposed.pixBit;
    return 1;
}

int BmpIO::beginWrite()
{
    const int32_t width = info_.pix.width;
    const int32_t height = info_.pix.height;
    if (width < 1 || height < 1 || hdr_.kind == 0)
        fail(kErrInternal);
    int32_t bits = 24;
    int32_t entries = 0;
    const PalInfo_t& pal = state_->pal;
    // Up to 16 colours take 4 bits and a table of 16, so the pixels start at 54 + 64 = 118. More
    // take 8 bits and 256 entries, with pixels at 1078; true colour has no table and starts at 54.
    if (info_.pix.palette) {
        bits = pal.count < 17 ? 4 : 8;
        entries = pal.count <= 16 ? 16 : 256;
    }
    writeBits_ = bits;
    writeEntries_ = entries;
    rowBytes_ = dibRowBytes(width, bits);
    const int64_t imageBytes = rowBytes_ * height;
    const int64_t dataOff = 54 + 4 * int64_t(entries);
    const int64_t total = dataOff + imageBytes;
    if (total > 0xFFFFFFFFLL)
        fail(kErrWrite);   // the file's size field cannot hold it
    // rowBytes_ has to be set by now, as createBand divides by it. The band is bottom-up like the
    // file, so flushBand can write it in one piece.
    createBand(512, bits, false);

    std::vector<uint8_t> head(static_cast<size_t>(dataOff), 0);
    uint8_t* h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, static_cast<uint32_t>(total));
    put32(h + 10, static_cast<uint32_t>(dataOff));
    put32(h + 14, 40);
    put32(h + 18, static_cast<uint32_t>(width));
    put32(h + 22, static_cast<uint32_t>(height));
    put16(h + 26, 1);
    put16(h + 28, static_cast<uint32_t>(bits));
    put32(h + 30, 0);
    put32(h + 34, static_cast<uint32_t>(imageBytes));
    put32(h + 38, static_cast<uint32_t>(ppmOf(info_.pix.xDpi)));
    put32(h + 42, static_cast<uint32_t>(ppmOf(info_.pix.yDpi)));
    put32(h + 46, static_cast<uint32_t>(entries));
    put32(h + 50, static_cast<uint32_t>(entries));
    const int32_t used = std::clamp(pal.count, 0, 256);
    for (int32_t i = 0; i < entries; ++i) {
        uint8_t* e = h + 54 + 4 * i;
        if (i < used) {
            e[0] = pal.entries[i].b;
            e[1] = pal.entries[i].g;
            e[2] = pal.entries[i].r;
        } else {
            // The table is written at its full length, and slots beyond the real colours are
            // white.
            e[0] = e[1] = e[2] = 255;
        }
        e[3] = 0;
    }
    stream_->write(h, static_cast<int32_t>(dataOff), static_cast<int32_t>(dataOff), 0);
    // One zero row at the end gives the file its full length.
    std::vector<uint8_t> zero(static_cast<size_t>(rowBytes_), 0);
    stream_->write(zero.data(), static_cast<int32_t>(rowBytes_), static_cast<int32_t>(rowBytes_),
                   total - rowBytes_);
    // Starts at the end of the file and moves down, because the first image rows are stored last.
    state_->pos = total;
    state_->rowsDone = 0;
    dataPos_ = dataOff;
    bandFirst_ = 0;
    bandEnd_ = std::min(bandRows_, height);
    return 1;
}

// Writes the finished band in front of the previous one and moves on. For 1000 by 400 pixels at 24
// bits the file ends at 1200054, and bands of 174, 174 and 52 rows go to 678054, 156054 and 54.
// After the last band the range is empty, so bandColumns refuses further rows.
void BmpIO::flushBand()
{
    const int32_t rows = bandEnd_ - bandFirst_;
    state_->pos -= int64_t(rows) * rowBytes_;
    // A bottom-up band: its rows' lowest address is its last row.
    const uint8_t* src = band_.imagePtr(rows - 1);
    const int64_t n = int64_t(rows) * rowBytes_;
    stream_->write(src, static_cast<int32_t>(n), static_cast<int32_t>(n), state_->pos);
    state_->rowsDone += rows;
    bandFirst_ = bandEnd_;
    bandEnd_ = std::min(bandFirst_ + bandRows_, info_.pix.height);
}

// The columns [lo, hi) of the image a run at x covers in row y of the band
// being saved; false when no save has that row in its band.
bool BmpIO::bandColumns(int x, int y, int count, int64_t& lo, int64_t& hi) const
{
    if (mode_ != 1 || !band_ || y < bandFirst_ || y >= bandEnd_)
        return false;
    lo = std::max<int64_t>(x, 0);
    hi = std::min<int64_t>(int64_t(x) + count, info_.pix.width);
    return true;
}

// Stores palette indexes; a 24-bit save is refused with 0. Columns outside the image are dropped,
// but the full count is still returned.
int BmpIO::putPix(int x, int y, int, int count, const uint8_t* buf, int)
{
    if (count < 1)
        return count;
    int64_t lo = 0, hi = 0;
    if (!buf || (writeBits_ != 4 && writeBits_ != 8) || !bandColumns(x, y, count, lo, hi))
        return 0;
    uint8_t* row = band_.imagePtr(y - bandFirst_);
    for (int64_t c = lo; c < hi; ++c) {
        uint8_t v = buf[c - x];
        if (writeBits_ == 8) {
            row[c] = v;
        } else if ((c & 1) == 0) {
            // An even column sets the whole byte, which also clears what an earlier band left
            // there, and the odd one then fills the low half: 3 and 10 give 0x30, then 0x3A.
            // Pixels must therefore come from left to right.
            row[c >> 1] = static_cast<uint8_t>(v << 4);
        } else {
            row[c >> 1] = static_cast<uint8_t>((row[c >> 1] & 0xF0) | (v & 15));
        }
    }
    // The band goes out as soon as a run for its last row arrives, so that row must come in one
    // run. A later piece would find the row outside the band and return 0.
    if (y == bandEnd_ - 1)
        flushBand();
    return count;
}

int BmpIO::putPix(int x, int y, int count, const RGB32_t* buf, int)
{
    if (count < 1)
        return count;
    int64_t lo = 0, hi = 0;
    if (!buf || !bandColumns(x, y, count, lo, hi))
        return 0;
    int r = 0;
    if (hi > lo)
        r = band_.putPix(static_cast<int>(lo), y - bandFirst_, static_cast<int>(hi - lo), buf + (lo - x));
    if (y == bandEnd_ - 1)
        flushBand();
    // A run clipped at the edges still reports its full count, so the caller does not take it for
    // a short write.
    return r > 0 ? count : r;
}

} // namespace BMP_FILE
