/*
 * Reads and writes single-picture TIFF files through libtiff, with TifHandle carrying libtiff's
 * input and output over the library's own streams. For a load, readHeader or open fills a Record
 * from the tags, begin sizes the band and builds the colour table, and getPix pulls rows in
 * through fetch and readBand. A save runs open, setFormat, begin, putPix with rows going
 * downwards, end and close, and writableRow writes a band out once a row below it is wanted.
 * Stream exceptions must not pass through libtiff's C code, so the callbacks keep the code in
 * pending_ and raise throws it afterwards.
 */
#include "imagelib/formats/tiff/TifIO.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/StoredThumb.h"
#include "imagelib/formats/common/RowPack.h"
#include "imagelib/thumb/JpgThumb.h"
#include "imagelib/core/Pages.h"


namespace TIF_FILE {

namespace TIFDLG {
// The position in the table is the saved choice that setFormat looks up; the number beside it goes
// into reserved14 and on to tiffCompression. A number that tiffCompression doesn't list is written
// uncompressed, so the two have to be changed together.
const tarv::fmt::ChoiceRow kCompressionRows[3] = {{"非圧縮", 0}, {"PackBits 圧縮", 5}, {"LZW 圧縮", 3}};
} // namespace TIFDLG

namespace {

// Rows rounded up to four bytes: 10 pixels of 24 bits are 240 bits and take 32 bytes. This serves
// for stated sizes and the band's budget, while the band itself holds rows packed to the byte,
// rowBytes_ apart.
int64_t dibRowBytes(int64_t bits, int64_t width) { return (bits * width + 31) / 32 * 4; }

int tiffCompression(int code)
{
    switch (code) {
    case 5: return COMPRESSION_PACKBITS;
    case 3: return COMPRESSION_LZW;
    default: return COMPRESSION_NONE;
    }
}

// Gives whole dots per inch, or 0 for a resolution that can't be used, which readRecord replaces
// with the screen's. 118.11 dots per centimetre become 299.9994 and round to 300.
int32_t dpiOf(float value, int unit)
{
    double d = value;
    if (unit == RESUNIT_CENTIMETER)
        d *= 2.54;
    else if (unit != RESUNIT_INCH)
        return 0;
    d += 0.5;
    // Written as a negated range so that a NaN from the file, which fails both comparisons, also
    // ends as 0.
    if (!(d >= 1.0 && d < 1.0e6))
        return 0;
    return static_cast<int32_t>(d);
}

uint16_t u16(const uint8_t* p)
{
    // Copied because a sample may lie at an odd address. The bytes are in the machine's order, as
    // libtiff has already swapped 16-bit samples while decoding.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// A grey (n 1 or 2) or colour (n 3 or 4) pixel of samples 0 to Max read by
// sample(c): min-is-white grey inverted, associated alpha undone and an
// associated clear pixel white.
template <class Pixel, int64_t Max, class Sample>
Pixel samplesToPixel(const Sample& sample, int n, bool colour, bool invert, bool assoc)
{
    using C = decltype(Pixel{}.a);
    // Divides the alpha back out, with a ceiling for colours larger than their alpha: 64 at alpha
    // 128 gives 127, and 200 at alpha 100 would give 510 and stops at 255. The alpha must not be
    // 0, so the callers return clear first.
    auto unmul = [](int64_t c, int64_t a) { return std::min<int64_t>(Max, c * Max / a); };
    const Pixel clear{C(Max), C(Max), C(Max), 0};
    if (!colour) {
        int64_t g = sample(0);
        if (invert)
            g = Max - g;
        const int64_t a = n == 2 ? sample(1) : Max;
        if (assoc && n == 2) {
            if (a == 0)
                return clear;
            g = unmul(g, a);
        }
        return Pixel{C(g), C(g), C(g), C(a)};
    }
    int64_t r = sample(0), g = sample(1), b = sample(2);
    const int64_t a = n == 4 ? sample(3) : Max;
    if (assoc && n == 4) {
        if (a == 0)
            return clear;
        r = unmul(r, a);
        g = unmul(g, a);
        b = unmul(b, a);
    }
    // The pixel types list blue first, so red and blue change places here.
    return Pixel{C(b), C(g), C(r), C(a)};
}

} // namespace

// ---- the libtiff handle ------------------------------------------------------------

TifHandle::~TifHandle()
{
    // TIFFCleanup flushes a handle that was opened for writing and so calls back into the stream,
    // which therefore has to be closed second.
    if (tif_)
        TIFFCleanup(tif_);
    if (stream_)
        stream_->close();
}

tmsize_t TifHandle::onRead(void* h, void* buf, tmsize_t n)
{
    return static_cast<TifHandle*>(h)->move(static_cast<uint8_t*>(buf), n, false);
}

tmsize_t TifHandle::onWrite(void* h, void* buf, tmsize_t n)
{
    return static_cast<TifHandle*>(h)->move(static_cast<uint8_t*>(buf), n, true);
}

// Shared by onRead and onWrite. The stream takes 32-bit counts, so a larger request goes through
// in pieces, and pos_ follows each piece that got through. The answer is the whole count or 0,
// never a part.
tmsize_t TifHandle::move(uint8_t* buf, tmsize_t n, bool write)
{
    if (n <= 0)
        return 0;
    const bool moved = tarv::fmt::moveInPieces(n, pending_, [&](int64_t at, int32_t k) {
        // A short read at the end of the file raises the stream's 4003.
        if (write)
            stream_->write(buf + at, k, k, -1);
        else
            stream_->read(buf + at, k, k, -1);
        if (pos_ >= 0)
            pos_ += k;
    });
    if (moved)
        return n;
    // After a failure the stream may stand anywhere; -1 makes the next onSeek go to the stream
    // instead of trusting the remembered position.
    pos_ = -1;
    // libtiff takes the count as bytes moved: a failure moved none.
    return 0;
}

uint64_t TifHandle::onSeek(void* h, uint64_t off, int whence)
{
    auto* self = static_cast<TifHandle*>(h);
    try {
        // The stream's seek takes a signed offset, so a larger one is refused before the cast
        // could turn it negative.
        if (off > static_cast<uint64_t>(INT64_MAX))
            return static_cast<uint64_t>(-1);
        // libtiff seeks before every strip, mostly to where the last read
        // ended; the C run-time would ask the system each time.
        if (whence == SEEK_SET && self->pos_ >= 0 && static_cast<int64_t>(off) == self->pos_)
            return off;
        int64_t r = self->stream_->seek(static_cast<int64_t>(off), whence);
        self->pos_ = r;
        return r < 0 ? static_cast<uint64_t>(-1) : static_cast<uint64_t>(r);
    } catch (const iXERR& e) {
        self->pending_ = e.xerr();
    }
    self->pos_ = -1;
    return static_cast<uint64_t>(-1);
}

// Does nothing because the stream belongs to TifHandle: TIFFClose calls this, and close still has
// to commit the stream after that.
int TifHandle::onClose(void*) { return 0; }

uint64_t TifHandle::onSize(void* h)
{
    auto* self = static_cast<TifHandle*>(h);
    try {
        // Forgotten before the seeks, which move the stream without telling pos_. Should one of
        // them throw, onSeek won't take its short cut from a stale position.
        self->pos_ = -1;
        int64_t here = self->stream_->tell();
        int64_t size = self->stream_->seek(0, SEEK_END);
        self->stream_->seek(here, SEEK_SET);
        return size < 0 ? 0 : static_cast<uint64_t>(size);
    } catch (const iXERR& e) {
        self->pending_ = e.xerr();
    }
    return 0;
}

// 0 says that the file can't be mapped, so libtiff fetches everything through onRead.
int TifHandle::onMap(void*, void**, uint64_t*) { return 0; }
void TifHandle::onUnmap(void*, void*, uint64_t) {}
// 1 tells libtiff that the message has been dealt with, which keeps it from the global handlers.
// Failures reach the caller through return values and raise.
int TifHandle::onMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A file that can't be read, or that libtiff doesn't take, gives false, which readHeader passes on
// as not its format. A file that can't be created throws instead, with the stream's own code if it
// has one.
bool TifHandle::open(const char* name, const char* mode)
{
    close(false);
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
    writing_ = mode[0] == 'w';
    stream_ = tarv::newStream();
    if (!stream_ || !stream_->open(name, writing_ ? "wb" : "rb")) {
        if (writing_ && stream_) {
            int code = stream_->error(0);
            stream_.reset();
            throw iFSIO::Err(code ? code : kErrWrite);
        }
        stream_.reset();
        return false;
    }
    pending_ = 0;
    pos_ = 0;
    // Strips are small and many: a larger buffer saves a system call for
    // every few kilobytes, reading and writing alike.
    ioBuffer_.reset(new (std::nothrow) char[kIoBuffer]);
    // The buffer only adds speed, so running out of memory here is no error. The stream uses it
    // until it is closed, which is why close drops the stream before the buffer.
    if (ioBuffer_)
        stream_->setBuffer(ioBuffer_.get(), kIoBuffer);
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts)
        throw ImageLIB::Err(kErrMemory);
    // Puts a ceiling on any one allocation by libtiff, so that absurd sizes in a damaged file's
    // tags fail there.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(tarv::maxBlock()));
    TIFFOpenOptionsSetErrorHandlerExtR(opts, onMessage, this);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, onMessage, this);
    // The added m turns off memory mapping: "wl" becomes "wlm". With a one-letter mode the m has
    // to move up one place, or the zero in the middle would cut it off.
    char m[4] = {mode[0], mode[1], 'm', 0};
    if (!mode[1])
        m[1] = 'm', m[2] = 0;
    tif_ = TIFFClientOpenExt(name_, m, this, onRead, onWrite, onSeek, onClose, onSize, onMap, onUnmap, opts);
    TIFFOpenOptionsFree(opts);
    if (!tif_) {
        stream_->close();
        stream_.reset();
        return false;
    }
    return true;
}

void TifHandle::close(bool commit)
{
    if (tif_) {
        // The order matters: TIFFClose still writes what libtiff holds back, so it needs the open
        // stream, and the commit has to come after those last bytes.
        TIFFClose(tif_);
        tif_ = nullptr;
    }
    if (stream_) {
        if (commit && writing_)
            stream_->commit();
        stream_->close();
        stream_.reset();
    }
    ioBuffer_.reset();
    name_[0] = 0;
}

// Like close, but never commits the stream. After a close that did its work it finds neither
// handle nor stream, so calling it again is harmless.
void TifHandle::closeAndRemove()
{
    if (tif_) {
        TIFFCleanup(tif_);
        tif_ = nullptr;
    }
    if (stream_) {
        stream_->close();
        stream_.reset();
    }
    ioBuffer_.reset();
    name_[0] = 0;
}

void TifHandle::raise(int fallback)
{
    // The stream's own code says more than the caller's fallback and wins. It is cleared so that a
    // later failure isn't given an old reason, which is also why callers use clearPending before
    // they call libtiff.
    int code = pending_ ? pending_ : fallback;
    pending_ = 0;
    throw ImageLIB::Err(code);
}

void TifHandle::flush()
{
    pending_ = 0;
    if (tif_ && !TIFFFlush(tif_))
        raise(kErrWrite);
}

// Reads the first directory by hand through a second stream, so that libtiff's position in the
// file isn't disturbed. Whatever goes wrong only means that there is no thumbnail, as the picture
// itself may still be good.
bool TifHandle::findThumbnail(ThumbInfo_t& out)
{
    std::unique_ptr<iFSIO> s = tarv::newStream();
    if (!s || !s->open(name_, "rb"))
        return false;
    bool found = false;
    try {
        BufRd rd(s.get());
        const int64_t fileSize = rd.seek(0, SEEK_END);
        rd.seek(0, SEEK_SET);
        uint8_t head[8];
        rd.read(head, 8);
        bool mm = head[0] == 'M' && head[1] == 'M';
        if (!mm && !(head[0] == 'I' && head[1] == 'I'))
            throw ImageLIB::Err(kErrDamaged);
        bigEndian = mm ? 1 : 0;
        auto w16 = [&](const uint8_t* p) { return mm ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0]; };
        auto w32 = [&](const uint8_t* p) {
            return mm ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                      : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        };
        // Classic TIFF only: BigTIFF has other entry sizes.
        if (w16(head + 2) != 42)
            throw ImageLIB::Err(kErrDamaged);
        int64_t dir = w32(head + 4);
        if (dir < 8 || dir + 2 > fileSize)
            throw ImageLIB::Err(kErrDamaged);
        rd.seek(dir, SEEK_SET);
        uint8_t c[2];
        rd.read(c, 2);
        int64_t count = w16(c);
        // The whole table must lie inside the file before an entry is read: 10 entries need 2 +
        // 120 bytes from the directory's start.
        if (dir + 2 + 12 * count > fileSize)
            throw ImageLIB::Err(kErrDamaged);
        for (int64_t i = 0; i < count && !found; ++i) {
            uint8_t e[12];
            rd.read(e, 12, dir + 2 + 12 * i);
            if (w16(e) != 34377)
                continue;
            int64_t n = w32(e + 4);
            int64_t at = w32(e + 8);
            // Data of four bytes or fewer sits in the entry itself, where the last field is no
            // offset.
            if (n <= 4 || at + n > fileSize)
                break;
            ThumbInfo_t t;
            if (t.scanResources(rd, at, n) && t.valid(at + n - t.dataPos, fileSize)) {
                out = t;
                found = true;
            }
            // Only the first entry with this tag is tried, whether or not it held a usable
            // thumbnail.
            break;
        }
    } catch (const iXERR&) {
        found = false;
    }
    s->close();
    return found;
}

// ---- header -------------------------------------------------------------------------

bool TifIO::readRecord(TifHandle& h, Record& rec, const FileInfo_t& file)
{
    // Returns false for a kind of picture it doesn't take and throws for damaged or unsupported
    // values. readHeader answers 0 to both, and open turns both into kErrNoFormat.
    clearRecord(rec);
    TIFF* t = h.tif();
    uint32_t w = 0, ht = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &ht))
        throw ImageLIB::Err(kErrRead);
    // 0xFFFF stays in photo if the tag is missing and matches no case below, so such a file is
    // turned away.
    uint16_t planar = PLANARCONFIG_CONTIG, bps = 1, photo = 0xFFFF, spp = 1, unit = RESUNIT_INCH,
             comp = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photo);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &comp);
    float xr = 0, yr = 0;
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &yr);
    uint16_t page = 0, pages = 0;
    TIFFGetField(t, TIFFTAG_PAGENUMBER, &page, &pages);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);

    if (w < 1 || ht < 1 || bps == 0)
        throw ImageLIB::Err(kErrDamaged);
    // Checked while still unsigned: a width above INT32_MAX would turn negative in the casts
    // further down.
    if (w > uint32_t(kMaxSide) || ht > uint32_t(kMaxSide))
        throw ImageLIB::Err(kErrUnsupported);
    if (planar != PLANARCONFIG_CONTIG)
        throw ImageLIB::Err(kErrUnsupported);
    if (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 16)
        throw ImageLIB::Err(kErrUnsupported);

    PixInfo_t& p = rec.info.pix;
    switch (photo) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        // Grey with alpha needs whole bytes, because getPix unpacks smaller samples only where a
        // pixel has just one.
        if (spp != 1 && !(spp == 2 && bps >= 8))
            throw ImageLIB::Err(kErrUnsupported);
        p.format = bps == 1 ? kPixBilevel : kPixGrey;
        break;
    case PHOTOMETRIC_RGB:
        if ((spp != 3 && spp != 4) || bps < 8)
            throw ImageLIB::Err(kErrUnsupported);
        p.format = kPixTrue;
        break;
    case PHOTOMETRIC_PALETTE:
        if (bps > 8)
            return false;
        if (spp != 1)
            throw ImageLIB::Err(kErrUnsupported);
        p.format = kPixIndexed;
        break;
    default:
        return false;
    }
    rec.compression = comp;

    const int64_t width = w, height = ht;
    if (TIFFIsTiled(t)) {
        uint32_t tw = 0, tl = 0;
        if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(t, TIFFTAG_TILELENGTH, &tl))
            throw ImageLIB::Err(kErrRead);
        if (tw == 0 || tl == 0)
            throw ImageLIB::Err(kErrDamaged);
        // The layout steers readBand: 2 is tiles, 1 is whole strips and 0 is single scanlines.
        rec.layout = 2;
        rec.unitWidth = static_cast<int32_t>(std::min<uint32_t>(tw, INT32_MAX));
        rec.unitHeight = static_cast<int32_t>(std::min<uint32_t>(tl, INT32_MAX));
        // Counts a partly filled last tile as well: width 100 with tiles of 64 gives 2 across.
        rec.across = (width + tw - 1) / tw;
        rec.down = (height + tl - 1) / tl;
        rec.unitBytes = static_cast<int64_t>(TIFFTileSize64(t));
        rec.units = TIFFNumberOfTiles(t);
    } else {
        uint32_t rps = 0;
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
        // Without the tag libtiff reports the largest 32-bit number, meaning one strip for
        // everything, and the clamp makes that the picture's height.
        int64_t rows = std::clamp<int64_t>(rps, 1, height);
        rec.unitBytes = static_cast<int64_t>(TIFFStripSize64(t));
        rec.units = TIFFNumberOfStrips(t);
        rec.unitWidth = static_cast<int32_t>(width);
        rec.across = 1;
        // A picture in one strip of more than 512 KB is read by scanlines, so that the strip need
        // not be decoded into memory at once. The price is that compressed rows can then only be
        // fetched downwards.
        if (rec.units > 1 || rec.unitBytes <= 0x80000) {
            rec.layout = 1;
            rec.unitHeight = static_cast<int32_t>(rows);
            rec.down = (height + rows - 1) / rows;
        } else {
            rec.layout = 0;
            rec.unitBytes = static_cast<int64_t>(TIFFScanlineSize64(t));
            rec.unitHeight = 1;
            rec.down = height;
        }
    }
    if (rec.unitBytes <= 0)
        throw ImageLIB::Err(kErrDamaged);

    p.width = static_cast<int32_t>(w);
    p.height = static_cast<int32_t>(ht);
    tarv::fmt::setSampleLayout(p, p.format, bps * spp, bps, spp, (bps <= 8 && spp == 1) ? 1 << bps : 0);
    p.hasAlpha = (p.format == kPixTrue && spp == 4) || (p.format == kPixGrey && spp == 2) ? 1 : 0;
    p.reserved14 = comp != COMPRESSION_NONE ? 1 : 0;
    p.place = Rect{0, 0, p.width, p.height};
    p.background = 0xFFFFFFFFu;
    if (p.width > 256 || p.height > 256) {
        if (h.findThumbnail(rec.thumb)) {
            rec.info.fmtValue1 = rec.thumb.width;
            rec.info.fmtValue2 = rec.thumb.height;
        } else {
            rec.thumb.clear();
        }
    }
    p.xDpi = dpiOf(xr, unit);
    p.yDpi = dpiOf(yr, unit);
    // One unusable value replaces both, so that a real resolution is never paired with the
    // screen's.
    if (p.xDpi <= 0 || p.yDpi <= 0)
        p.xDpi = p.yDpi = tarv::host().screenDpi();
    rec.pages = pages;
    rec.photometric = photo;
    // Only a single extra sample marked as associated counts; getPix then divides the colours by
    // it.
    rec.associated = extraCount == 1 && extra && extra[0] == EXTRASAMPLE_ASSOCALPHA ? 1 : 0;
    rec.info.img.subImages = 1;
    rec.info.fileImages = 1;
    rec.info.passes = 1;
    rec.info.fmtValue3 = 0;
    rec.info.dataBytes = dibRowBytes(p.pixBit, p.width) * p.height;
    rec.info.file = file;
    return true;
}

// ---- the handler -------------------------------------------------------------------------

TifIO::TifIO() { saveInfo_.palette.storeChoice(); }
TifIO::~TifIO() = default;

const iIMGIO::FMTDESC* TifIO::loadDesc()
{
    static const tarv::fmt::SingleDesc desc{"TIFF", "tif\0tiff\0", "TIFF ﾀｸﾞｲﾒｰｼﾞﾌｧｲﾙﾌｫｰﾏｯﾄ\0*.tif;*.tiff\0"};
    return desc.rows;
}

const iIMGIO::FMTDESC* TifIO::saveDesc()
{
    static const tarv::fmt::SingleDesc desc{"TIFF", "tif\0", "TIFF ﾀｸﾞｲﾒｰｼﾞﾌｧｲﾙﾌｫｰﾏｯﾄ\0*.tif\0"};
    return desc.rows;
}

iIMGIO::DLGINFO* TifIO::loadPages(DLGUI**, int) { return &loadInfo_; }
iIMGIO::DLGINFO* TifIO::savePages(DLGUI** pages, int)
{
    return tarv::fmt::offerPage(pages, tarv::pages::tifSave, saveInfo_.head);
}

// Returns 1 whether or not a thumbnail was drawn, so the caller can't tell from the result.
int TifIO::loadDIB(const char* name, int32_t, DIBmp& dib, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Only RGB rows and JPEG streams are drawn; the file is not opened for
    // another kind.
    if (rec_.thumb.kind != 0 && rec_.thumb.kind != 1)
        return 1;
    ThumbInfo_t t;
    HeapBuf buf;
    if (recordedThumb(name, dib, t, buf))
        tarv::fmt::drawThumb(t, buf.data(), dib);
    return 1;
}

int TifIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    // A handle of its own keeps this look at the file apart from handle_, and closes the file on
    // every way out. What was read stays in rec_ for a later open.
    TifHandle h;
    try {
        if (!h.open(name, "r"))
            return 0;
        Record r;
        if (!readRecord(h, r, info.file)) {
            clearRecord();
            return 0;
        }
        rec_ = r;
        info = rec_.info;
        return 1;
    } catch (const iXERR&) {
        clearRecord();
        return 0;
    }
}

int TifIO::open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO*, int mode, iUI* ui)
{
    if (!beginOpen(mode, ui))
        return 0;
    open_ = true;
    nextScanline_ = 0;
    if (mode == 0) {
        if (!handle_.open(info.file.name, "r"))
            throw ImageLIB::Err(kErrOpen);
        // If the caller passes on what readHeader gave it, the record is still right and the tags
        // needn't be read again.
        if (info != rec_.info) {
            bool ok = false;
            try {
                ok = readRecord(handle_, rec_, info.file);
            } catch (const iXERR&) {
                ok = false;
            }
            if (!ok)
                throw ImageLIB::Err(kErrNoFormat);
        }
        rec_.caps = caps;
        budgetKB_ = (caps.flags & PixCaps_t::kSmallBuffers) ? 128 : 2048;
        return std::min(1, caps.maxImages);
    }
    // libtiff's mode letters: b writes the file big-endian, l little-endian.
    if (!handle_.open(info.file.name, saveInfo_.byteOrder == 1 ? "wb" : "wl"))
        throw ImageLIB::Err(kErrWrite);
    newRecord(info.file);
    rec_.caps = caps;
    budgetKB_ = 2048;
    return 1;
}

int TifIO::close()
{
    return openLock_.close(
        [&] {
            if (committing())
                handle_.close(true);
        },
        [&] {
            // After a commit the handle is already empty and this has nothing to do; otherwise it
            // drops the file without committing it.
            handle_.closeAndRemove();
            band_.free();
            unit_.free();
            clearRecord();
            mode_ = -1;
            open_ = false;
        });
}

int TifIO::caps(PixCaps_t& c)
{
    singleImageCaps(c, kMaxSide, 16, 256);
    c.flags |= 1u << 5;
    // The flag follows the palette chosen in the save settings, so the answer can change between
    // two calls.
    if (saveInfo_.palette.colourRow().kind != PalInfo_t::kNone)
        c.flags |= PixCaps_t::kFlatten;
    else
        c.flags &= ~uint32_t(PixCaps_t::kFlatten);
    return 1;
}

int TifIO::setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int)
{
    if (mode_ != 1)
        return 0;
    tarv::fmt::checkDimensions(proposed.width, proposed.height, kMaxSide);
    PixInfo_t& p = proposed;
    saveInfo_.palette.storeChoice();
    PalInfo_t* pal = saveInfo_.palette.requestPalette(pal_);
    // Without a palette the picture is saved in true colour, and one left from an earlier save
    // must not stay behind.
    if (!pal)
        pal_ = PalInfo_t();
    tarv::fmt::setSaveLayout(p, pal, p.hasAlpha ? 4 : 3);
    p.reserved7 = 0;
    p.reserved14 = TIFDLG::kCompressionRows[std::clamp(saveInfo_.compression, 0, 2)].value;
    p.place = Rect{0, 0, p.width, p.height};
    rec_.info.pix = p;
    rec_.info.fileImages = 1;
    rec_.info.passes = 1;
    rec_.info.fmtValue3 = 0;
    rec_.info.dataBytes = dibRowBytes(p.pixBit, p.width) * p.height;
    rec_.info.file.size = rec_.info.dataBytes;
    const int64_t r = (int64_t(p.pixBit) * p.width + 7) / 8;
    // Strips hold about 8 KB: at 3000 bytes a row two rows fit. A row of 9000 bytes gives 0, which
    // becomes layout 0 with one row to a strip.
    int64_t rows = std::min<int64_t>(p.height, 8192 / r);
    rec_.layout = rows == 0 ? 0 : 1;
    rows = std::max<int64_t>(rows, 1);
    rec_.unitHeight = static_cast<int32_t>(rows);
    rec_.unitWidth = p.width;
    rec_.unitBytes = rows * r;
    rec_.across = 1;
    rec_.down = rec_.units = (p.height + rows - 1) / rows;
    rec_.predictor = 1;
    rec_.compression = tiffCompression(p.reserved14);
    return 1;
}

int TifIO::discard(int)
{
    handle_.closeAndRemove();
    return 1;
}

int TifIO::begin(int)
{
    if (!open_ || !handle_.tif())
        throw ImageLIB::Err(kErrInternal);
    const PixInfo_t& p = rec_.info.pix;
    rowBytes_ = (int64_t(p.pixBit) * p.width + 7) / 8;
    const int64_t R = dibRowBytes(p.pixBit, p.width);
    const int64_t U = std::max(1, rec_.unitHeight);
    const int64_t h = p.height;
    // Bands are made of whole units. For 1000 by 2000 pixels of 24 bits in strips of two rows, the
    // minimum is 10 rows; 2048 KB would hold 349 strips, but a tenth of the 1000 strips is less,
    // so the band gets 200 rows. A picture under 100 KB goes into one band.
    const int64_t minimum = U * std::max<int64_t>(1, 32768 / (U * R));
    const int64_t budgetRows = U * std::min<int64_t>(int64_t(budgetKB_) * 1024 / (U * R), rec_.down / 10);
    int64_t rows = h * R >= 102400 ? std::max(std::min(budgetRows, h), minimum) : h;
    rows = std::min(rows, h);
    if (mode_ == 1 && rows > U)
        rows = rows / U * U;   // written bands hold whole strips
    unit_.alloc(rec_.unitBytes + 16);
    bandHeight_ = tarv::fmt::allocRows(band_, rows, rowBytes_, U);
    bandTop_ = bandEnd_ = 0;
    TIFF* t = handle_.tif();
    if (mode_ == 0) {
        // Opaque black, so that an index without an entry still gives a defined colour.
        for (auto& e : lut_)
            e = 0xFF000000u;
        if (p.palNum > 0 && p.format != kPixIndexed) {
            const int n = p.palNum;
            for (int i = 0; i < n; ++i) {
                // Min-is-white is turned round in the table, so getPix needs no inversion for
                // these samples. With 16 levels, sample 5 gives 85, or 170 when inverted. palNum
                // is at least 2 here, so the divisor can't be 0.
                uint32_t g = uint32_t((rec_.photometric == PHOTOMETRIC_MINISWHITE ? n - 1 - i : i) * 255 / (n - 1));
                lut_[i] = 0xFF000000u | g * 0x010101u;
            }
        } else if (p.format == kPixIndexed) {
            uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
                throw ImageLIB::Err(kErrRead);
            const int n = p.palNum;
            // Some files hold 8-bit values in the 16-bit colour map. If no entry is above 255 they
            // are taken as they are; otherwise 32896 is scaled down to 128.
            bool wide = false;
            for (int i = 0; i < n; ++i)
                wide |= r[i] > 255 || g[i] > 255 || b[i] > 255;
            auto c = [&](uint16_t v) { return uint32_t(wide ? v * 255u / 65535u : v); };
            for (int i = 0; i < n; ++i)
                lut_[i] = 0xFF000000u | c(r[i]) << 16 | c(g[i]) << 8 | c(b[i]);
        }
        return 1;
    }

    // Writing: the tags, in order.
    const bool palette = p.format == kPixIndexed;
    // A full grey palette with no transparent index is written as plain grey, without a colour
    // map.
    const bool greyIdx = palette && pal_.grey && pal_.count == 256 && pal_.transIndex < 0;
    handle_.clearPending();
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(p.width)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(p.height)) &&
              TIFFSetField(t, TIFFTAG_FILLORDER, uint16_t(FILLORDER_MSB2LSB)) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT)) &&
              TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(p.samples)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(p.sampleBits)) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    // Comes after the samples per pixel, because libtiff checks the number of extra samples
    // against them.
    if (ok && p.format == kPixTrue && p.samples == 4) {
        uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        ok = TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), &kind);
    }
    uint16_t photo = palette ? (greyIdx ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE) : PHOTOMETRIC_RGB;
    ok = ok && TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photo) &&
         TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(rec_.compression)) &&
         TIFFSetField(t, TIFFTAG_XRESOLUTION, double(std::max(p.xDpi, 0))) &&
         TIFFSetField(t, TIFFTAG_YRESOLUTION, double(std::max(p.yDpi, 0))) &&
         TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    // The predictor tag belongs to the codec, so libtiff only knows it once the compression has
    // been set.
    if (ok && rec_.compression == COMPRESSION_LZW)
        ok = TIFFSetField(t, TIFFTAG_PREDICTOR, uint16_t(rec_.predictor ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE));
    if (ok && photo == PHOTOMETRIC_PALETTE) {
        // libtiff takes 256 values for each colour at 8 bits whatever the palette's count, so the
        // rest are filled with white. Times 257 spreads a byte over 16 bits: 128 becomes 32896 and
        // 255 becomes 65535.
        std::vector<uint16_t> r(256, 65535), g(256, 65535), b(256, 65535);
        for (int i = 0; i < std::clamp(pal_.count, 0, 256); ++i) {
            r[size_t(i)] = uint16_t(pal_.entries[i].r * 257);
            g[size_t(i)] = uint16_t(pal_.entries[i].g * 257);
            b[size_t(i)] = uint16_t(pal_.entries[i].b * 257);
        }
        ok = TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    ok = ok && TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(rec_.unitHeight));
    if (!ok)
        handle_.raise(kErrWrite);
    return 1;
}

// Reads rows [top, end) into the band, unit by unit.
void TifIO::readBand(int32_t top, int32_t end)
{
    TIFF* t = handle_.tif();
    const PixInfo_t& p = rec_.info.pix;
    const int64_t U = std::max(1, rec_.unitHeight);
    for (int64_t row = top; row < end;) {
        pollOrStop(ui_);
        // Here first and last are the wanted rows within the unit. With units of 16 and rows 20 to
        // 39 wanted, the first pass takes rows 4 to 15 of the unit at 16, the second rows 0 to 7
        // of the one at 32.
        const int64_t unitTop = row / U * U;
        const int64_t first = row - unitTop;
        const int64_t last = std::min<int64_t>(U, end - unitTop);
        handle_.clearPending();
        if (rec_.layout == 0) {
            if (row != nextScanline_ && rec_.compression != COMPRESSION_NONE && row < nextScanline_)
                throw ImageLIB::Err(kErrRead);
            // Cleared so that a scanline that decodes short ends in zeros, not in the previous
            // one's pixels.
            std::memset(unit_.data(), 0, size_t(rec_.unitBytes));
            if (TIFFReadScanline(t, unit_.data(), uint32_t(row), 0) < 0)
                handle_.raise(kErrRead);
            nextScanline_ = row + 1;
            std::memcpy(band_.data() + (row - top) * rowBytes_, unit_.data(), size_t(rowBytes_));
        } else if (rec_.layout == 1 && first == 0) {
            // A strip that starts inside the band decodes straight into it.
            uint8_t* dst = band_.data() + (unitTop - top) * rowBytes_;
            // Only the rows inside the band are asked for. A strip cut off by the band's end is
            // decoded again for the next band, by way of unit_.
            const tmsize_t bytes = tmsize_t(last * rowBytes_);
            const uint32_t strip = TIFFComputeStrip(t, uint32_t(unitTop), 0);
            const tmsize_t got = TIFFReadEncodedStrip(t, strip, dst, bytes);
            if (got < 0)
                handle_.raise(kErrRead);
            if (got < bytes)
                std::memset(dst + got, 0, size_t(bytes - got));
        } else if (rec_.layout == 1) {
            std::memset(unit_.data(), 0, size_t(rec_.unitBytes));
            const uint32_t strip = TIFFComputeStrip(t, uint32_t(unitTop), 0);
            if (TIFFReadEncodedStrip(t, strip, unit_.data(), tmsize_t(rec_.unitBytes)) < 0)
                handle_.raise(kErrRead);
            for (int64_t r = first; r < last; ++r)
                std::memcpy(band_.data() + (unitTop + r - top) * rowBytes_, unit_.data() + r * rowBytes_,
                            size_t(rowBytes_));
        } else {
            // Rows in a tile are as far apart as its full width demands, even in the last column,
            // where only part of each row is copied.
            const int64_t tileRow = (int64_t(rec_.unitWidth) * p.pixBit + 7) / 8;
            for (int64_t x = 0; x < p.width; x += rec_.unitWidth) {
                std::memset(unit_.data(), 0, size_t(rec_.unitBytes));
                const uint32_t tile = TIFFComputeTile(t, uint32_t(x), uint32_t(unitTop), 0, 0);
                if (TIFFReadEncodedTile(t, tile, unit_.data(), tmsize_t(rec_.unitBytes)) < 0)
                    handle_.raise(kErrRead);
                const int64_t cols = std::min<int64_t>(rec_.unitWidth, p.width - x);
                const int64_t bytes = (cols * p.pixBit + 7) / 8;
                // TIFF tile widths are multiples of 16, so a tile starts on a whole byte even at
                // one bit per pixel: x 16 is byte 2.
                const int64_t offset = x * p.pixBit / 8;
                for (int64_t r = first; r < last; ++r) {
                    // Stops at the end of the decoded tile instead of reading beyond unit_.
                    if ((r + 1) * tileRow > rec_.unitBytes)
                        break;
                    std::memcpy(band_.data() + (unitTop + r - top) * rowBytes_ + offset, unit_.data() + r * tileRow,
                                size_t(bytes));
                }
            }
        }
        row = unitTop + last;
    }
}

// Makes sure that row y is in the band. A miss loads a new band starting at y itself, so going
// downwards costs one readBand per band, while jumping about decodes units again. False leads
// getPix to hand out clear pixels.
bool TifIO::fetch(int y)
{
    if (y >= bandTop_ && y < bandEnd_)
        return true;
    if (rec_.layout == 0 && rec_.compression != COMPRESSION_NONE && y < nextScanline_)
        return false;   // compressed scanlines come in file order only
    const int32_t h = rec_.info.pix.height;
    bandTop_ = y;
    bandEnd_ = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + bandHeight_, h));
    try {
        readBand(bandTop_, bandEnd_);
    } catch (...) {
        // An empty band, so that a later call doesn't take half-read rows for good ones.
        bandTop_ = bandEnd_ = 0;
        throw;
    }
    return true;
}

int TifIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    const RGB32_t clear = RGB32_t::fromWord(0x00FFFFFFu);
    // fetch stands last, so nothing is read for a row outside the picture or during a save.
    if (mode_ != 0 || !band_.data() || y < 0 || y >= p.height || !fetch(y)) {
        tarv::fmt::fillOutside(buf, count, 0, 0, clear);
        flags = kRunTransparent;
        return count;
    }
    const uint8_t* row = band_.data() + int64_t(y - bandTop_) * rowBytes_;
    const int x0 = std::max(x, 0);
    // Added in 64 bits so that a large count can't overflow. With x -2, count 5 and width 10, x0
    // is 0 and x1 is 3, and the pixels go to buf[2] to buf[4].
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t(x) + count, p.width));
    // Pixels outside the image are clear; the rest are all written below.
    tarv::fmt::fillOutside(buf, count, int64_t(x0) - x, int64_t(x1) - x, clear);
    const bool invert = rec_.photometric == PHOTOMETRIC_MINISWHITE;
    const bool assoc = rec_.associated != 0;
    // The common layouts in plain loops.
    if (p.format == kPixTrue && !assoc && x1 > x0) {
        RGB32_t* out = buf + (x0 - x);
        const int n = p.samples;
        if (p.sampleBits == 8) {
            const uint8_t* s = row + int64_t(x0) * n;
            if (n == 3)
                tarv::fmt::rgbToPixels(s, out, x1 - x0);
            else
                tarv::fmt::rgbaToPixels(s, out, x1 - x0);
        } else {
            const uint8_t* s = row + int64_t(x0) * n * 2;
            for (int xi = x0; xi < x1; ++xi, s += 2 * n)
                *out++ = RGB32_t{uint8_t(u16(s + 4) >> 8), uint8_t(u16(s + 2) >> 8), uint8_t(u16(s) >> 8),
                                 uint8_t(n == 4 ? u16(s + 6) >> 8 : 255)};
        }
        flags = 0;
        return count;
    }
    for (int xi = x0; xi < x1; ++xi) {
        RGB32_t& o = buf[xi - x];
        if (p.samples == 1 && p.sampleBits <= 8) {
            const int d = p.sampleBits;
            const int64_t bit = int64_t(xi) * d;
            // Samples are packed from the high bit down: at 2 bits, pixel 5 starts at bit 10, so
            // byte 1 is shifted right by 4 and masked with 3.
            const int v = (row[bit >> 3] >> (8 - d - (bit & 7))) & ((1 << d) - 1);
            o = RGB32_t::fromWord(lut_[v]);
            continue;
        }
        const bool deep = p.sampleBits == 16;
        const int n = p.samples;
        auto sample = [&](int c) -> int {
            return deep ? u16(row + (int64_t(xi) * n + c) * 2) >> 8 : row[int64_t(xi) * n + c];
        };
        o = samplesToPixel<RGB32_t, 255>(sample, n, p.format == kPixTrue, invert, assoc);
    }
    flags = 0;
    return count;
}

int TifIO::getPix(int x, int y, int count, RGB64_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    // For other sample sizes both buf and flags are left untouched, though the count comes back as
    // usual.
    if (p.sampleBits != 16)
        return count;
    for (int i = 0; i < count; ++i)
        buf[i] = RGB64_t{0xFFFF, 0xFFFF, 0xFFFF, 0};
    if (mode_ != 0 || !band_.data() || y < 0 || y >= p.height || !fetch(y)) {
        flags = kRunTransparent;
        return count;
    }
    const uint8_t* row = band_.data() + int64_t(y - bandTop_) * rowBytes_;
    const int x0 = std::max(x, 0);
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t(x) + count, p.width));
    const bool invert = rec_.photometric == PHOTOMETRIC_MINISWHITE;
    const bool assoc = rec_.associated != 0;
    const int n = p.samples;
    if (p.format == kPixTrue && !assoc && x1 > x0) {
        RGB64_t* out = buf + (x0 - x);
        const uint8_t* s = row + int64_t(x0) * n * 2;
        for (int xi = x0; xi < x1; ++xi, s += 2 * n)
            *out++ = RGB64_t{u16(s + 4), u16(s + 2), u16(s), uint16_t(n == 4 ? u16(s + 6) : 65535)};
        flags = 0;
        return count;
    }
    for (int xi = x0; xi < x1; ++xi) {
        auto s = [&](int c) -> int { return u16(row + (int64_t(xi) * n + c) * 2); };
        // Inversion and the division by alpha work on the full 16 bits here, where the 8-bit
        // getPix has already dropped the low byte.
        buf[xi - x] = samplesToPixel<RGB64_t, 65535>(s, n, p.format == kPixTrue, invert, assoc);
    }
    flags = 0;
    return count;
}

void TifIO::writeBand(int32_t rows)
{
    TIFF* t = handle_.tif();
    const int64_t U = std::max(1, rec_.unitHeight);
    // Strips are counted from bandTop_, so a band has to begin on a strip boundary; begin sees to
    // that by making bands of whole strips.
    for (int64_t r = 0; r < rows; r += U) {
        const int64_t n = std::min<int64_t>(U, rows - r);
        const uint32_t strip = TIFFComputeStrip(t, uint32_t(bandTop_ + r), 0);
        handle_.clearPending();
        // Only the real rows: a short last strip stays short.
        if (TIFFWriteEncodedStrip(t, strip, band_.data() + r * rowBytes_, tmsize_t(n * rowBytes_)) < 0)
            handle_.raise(kErrWrite);
    }
}

// Gives the place for row y, or null if it lies outside the picture or its band has already been
// written. Rows may come in any order within a band, but asking for one below it writes the band
// out for good.
uint8_t* TifIO::writableRow(int y)
{
    const PixInfo_t& p = rec_.info.pix;
    if (mode_ != 1 || !band_.data() || y < bandTop_ || y >= p.height)
        return nullptr;
    while (y >= bandTop_ + bandHeight_) {
        writeBand(std::min(bandHeight_, p.height - bandTop_));
        // Rows that the caller skips are then written as zeros and don't repeat the band before.
        band_.fill(0);
        bandTop_ += bandHeight_;
    }
    bandEnd_ = std::max(bandEnd_, y + 1);
    return band_.data() + int64_t(y - bandTop_) * rowBytes_;
}

int TifIO::end(int)
{
    if (mode_ == 1 && band_.data()) {
        if (bandTop_ < rec_.info.pix.height)
            writeBand(std::min(bandHeight_, rec_.info.pix.height - bandTop_));
        // Marks all rows as written: a second end writes no band, and writableRow refuses further
        // rows.
        bandTop_ = rec_.info.pix.height;
        handle_.flush();
        // Set last, since flush throws if libtiff couldn't write everything, and ended_ then stays
        // as it was.
        ended_ = true;
    }
    unit_.free();
    return 1;
}

int TifIO::abort(int, const iXERR&)
{
    unit_.free();
    return 1;
}

int TifIO::putPix(int x, int y, int, int count, const uint8_t* buf, int)
{
    if (count < 1)
        return count;
    // Indices are stored only in a palette save and true-colour pixels only in the other kind. The
    // overload that doesn't fit returns the count and stores nothing, whereas 0 means that the row
    // can't be written.
    if (rec_.info.pix.format != kPixIndexed)
        return count;
    uint8_t* row = writableRow(y);
    if (!row)
        return 0;
    return tarv::fmt::storeIndices(row, rec_.info.pix.width, x, count, buf, 256);
}

int TifIO::putPix(int, int, int count, const RGB64_t*, int)
{
    // Saves never choose 16-bit samples.
    return count;
}

int TifIO::putPix(int x, int y, int count, const RGB32_t* buf, int)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    if (p.format != kPixTrue)
        return count;
    uint8_t* row = writableRow(y);
    if (!row)
        return 0;
    // Fully transparent pixels take the background's colour.
    return tarv::fmt::storeTrueRun(row, p.width, p.samples, x, count, buf, RGB32_t::fromWord(pal_.background));
}

} // namespace TIF_FILE

iIMGIO* tarv::tiffFormat() { return tarv::fmt::handlerOf<TIF_FILE::TifIO>(); }
