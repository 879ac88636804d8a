/*
 * Serves an image as runs of RGB32 pixels by decoding rows forward into a small band bitmap;
 * derived classes supply the header parsing and the row decoding. open takes the handler's lock
 * and keeps it until close, getFormat parses the header into info_, and begin sizes the band from
 * that record. getPix then decodes further bands as the requested row moves down. Rows already
 * replaced cannot be fetched again, so callers must work from top to bottom.
 */
#include "imagelib/formats/common/BandReader.h"

#include <algorithm>
#include <cassert>

namespace tarv::fmt {

BandReader::BandReader() = default;
BandReader::~BandReader() = default;

iIMGIO::DLGINFO* BandReader::loadPages(DLGUI**, int) { return &loadInfo_; }
iIMGIO::DLGINFO* BandReader::savePages(DLGUI**, int) { return &saveInfo_; }

int BandReader::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    try {
        tarv::fmt::ReadStream s = tarv::fmt::openToRead(name);
        if (!s)
            return 0;
        // Parsed into a copy, so a header that fails halfway leaves the caller's record as it was.
        ImgFileInfo_t copy = info;
        parseHeader(*s, copy);
        info = copy;
        return 1;
    } catch (const iXERR&) {
        return 0;
    }
}

int BandReader::open(ImgFileInfo_t& info, const PixCaps_t&, DLGINFO*, int mode, iUI* ui)
{
    if (mode != 0)
        return 0;   // read-only format
    openLock_.open(lock_, stream_, [&] {
        info_.clear();
        info_.file = info.file;
        ui_ = ui;
        mode_ = mode;
        headerRead_ = false;
        stream_ = tarv::newStream();
        if (!stream_->open(info.file.name, "rb"))
            fail(kErrOpen);
    });
    return 1;
}

int BandReader::close()
{
    // Declared first so that the lock is released last, after the state is cleared, and also when
    // closing the stream throws.
    struct Unlock {
        BandReader* self;
        ~Unlock() { self->openLock_.releaseLock(); }
    } unlock{this};
    if (stream_)
        stream_->close();
    stream_.reset();
    band_.purge();
    info_.clear();
    ui_ = nullptr;
    return 0;
}

int BandReader::caps(PixCaps_t& c)
{
    singleImageCaps(c, maxSide(), 8, 256);
    return 1;
}

int BandReader::getFormat(int, int, PixInfo_t& info)
{
    if (!stream_)
        fail(kErrInternal);
    // parseHeader may rewrite the whole record, so the file part is saved and put back.
    FileInfo_t file = info_.file;
    parseHeader(*stream_, info_);
    info_.file = file;
    headerRead_ = true;
    info = info_.pix;
    return 1;
}

const int* BandReader::budgets() const
{
    static const int kBudgets[] = {64, 32, 16, 0};
    return kBudgets;
}

int BandReader::begin(int)
{
    if (!stream_)
        fail(kErrInternal);
    if (!headerRead_) {
        PixInfo_t tmp;
        getFormat(0, 0, tmp);
    }
    const int32_t width = info_.pix.width;
    const int32_t height = info_.pix.height;
    const int64_t rowBytes = dibRowBytes(width, bandBits());
    bool ok = false;
    for (const int* b = budgets(); *b && !ok; ++b) {
        // At 1000 pixels of 24 bits a row takes 3000 bytes, so 64 KB holds 21 rows; a smaller
        // budget is tried when create fails. The division and the clamp need a width and height of
        // at least 1.
        const int64_t rows = std::clamp<int64_t>(int64_t(*b) * 1024 / rowBytes, 1, height);
        if (band_.create(width, int32_t(rows), bandBits(), 1)) {
            bandRows_ = int32_t(rows);
            ok = true;
        }
    }
    if (!ok)
        fail(kErrMemory);
    bandFirst_ = bandEnd_ = 0;
    startRows(band_);
    return 1;
}

int BandReader::end(int)
{
    finishRows();
    band_.purge();
    return 1;
}

int BandReader::abort(int image, const iXERR&) { return end(image); }

int BandReader::release()
{
    band_.purge();
    return 1;
}

void BandReader::convert(int x, int bandY, int count, RGB32_t* out) const
{
    band_.getPix(x, bandY, count, out);
    if (band_.pixBit() == 32)
        for (int i = 0; i < count; ++i)
            out[i].a = 255;
}

int BandReader::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    if (!band_ || !buf)
        return -1;
    flags = kRunOpaque;
    const int32_t width = info_.pix.width;
    const int32_t height = info_.pix.height;
    if (y >= 0 && y < height) {
        // Skipped rows are decoded too. With 50 rows and a band of 21, y = 45 passes through 0-20
        // and 21-41 to reach 42-49.
        while (y >= bandEnd_ && bandEnd_ < height) {
            const int32_t rows = std::min(bandRows_, height - bandEnd_);
            for (int32_t r = 0; r < rows; ++r) {
                pollOrStop(ui_);
                decodeRow(band_.imagePtr(r));
            }
            bandFirst_ = bandEnd_;
            bandEnd_ += rows;
        }
    }
    if (y < bandFirst_ || y >= bandEnd_) {
        assert(!"row outside the band");
        std::fill(buf, buf + count, RGB32_t::fromWord(0x00FFFFFFu));
        flags = kRunTransparent;
        return count;
    }
    // For x = -3, count = 10 and width = 5, columns 0 to 4 land at buf + 3 and the other five
    // pixels keep the fill. The 64-bit sums keep x + count from overflowing.
    const int64_t lo = std::max<int64_t>(x, 0);
    const int64_t hi = std::min<int64_t>(int64_t(x) + count, width);
    if (lo != x || hi != int64_t(x) + count)
        std::fill(buf, buf + count, RGB32_t::fromWord(0x00FFFFFFu));
    if (hi > lo)
        convert(int(lo), y - bandFirst_, int(hi - lo), buf + (lo - x));
    return count;
}

} // namespace tarv::fmt
