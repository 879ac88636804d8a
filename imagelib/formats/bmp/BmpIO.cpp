/*
 * Reads BMP files in two ways: through the pixel interface, a band of rows at a time, and straight
 * into a bitmap with loadDIB. readHeaderFrom checks the header and finds the pixel data for both.
 * On the pixel path open takes the file, getFormat fills the shared header record, begin loads the
 * first band, getPix moves the bands forward and close frees it all. Saving shares open, begin,
 * end, abort and close, and the file is committed only in close, after end has run.
 */
#include "imagelib/formats/bmp/BmpIO.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/core/Pages.h"

using namespace tarv::fmt;

namespace BMP_FILE {


namespace {

// Entries are parted by zero bytes; the literal's own final zero after the last written one makes
// the empty entry that ends the list.
const SingleDesc kLoadDesc{"BMP", "bmp\0dib\0rle\0ico\0", "BMP  ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞ ﾋﾞｯﾄﾏｯﾌﾟ\0*.bmp;*.dib\0"};
const SingleDesc kSaveDesc{"BMP", "bmp\0", "BMP  ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞ ﾋﾞｯﾄﾏｯﾌﾟ\0*.bmp\0"};

bool validDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Pixels per metre to dots per inch, rounded: 3780 gives (960120 + 5000) / 10000 = 96. The product
// is 64-bit because a large stored value times 254 would overflow 32 bits.
int32_t dpiOf(int32_t ppm) { return static_cast<int32_t>((int64_t(ppm) * 254 + 5000) / 10000); }

// Reads exactly n bytes at pos or raises the stream's error.
void readAt(iFSIO& s, void* dst, int64_t n, int64_t pos)
{
    s.read(dst, static_cast<int32_t>(n), static_cast<int32_t>(n), pos);
}

bool rleKind(const Header& h) { return h.kind == 3 || h.kind == 4; }

} // namespace

// ---- masks ------------------------------------------------------------------

void Masks::setup(const Header& h)
{
    on = false;
    for (int i = 0; i < 3; ++i) {
        mask[i] = h.masks[i];
        left[i] = right[i] = 0;
    }
    // Leaving with on still false sends the pixels down the plain path, where the bitmap's own
    // layout is used.
    if (h.compression != 3 || (mask[0] == 0 && mask[1] == 0 && mask[2] == 0))
        return;
    if (h.bits == 16 && mask[0] == 0x7C00 && mask[1] == 0x3E0 && mask[2] == 0x1F)
        return;
    if (h.bits == 32 && mask[0] == 0xFF0000 && mask[1] == 0xFF00 && mask[2] == 0xFF)
        return;
    on = true;
    for (int i = 0; i < 3; ++i) {
        if (mask[i] == 0)
            continue;
        // For 5-6-5, green 0x7E0 has 6 bits from bit 5, so right is 5 and left 2; red 0xF800 has 5
        // bits from bit 11, so right is 11 and left 3.
        int n = std::popcount(mask[i]);
        right[i] = std::countr_zero(mask[i]);
        if (n > 8) {
            // Wider masks keep their top 8 bits.
            right[i] += n - 8;
            left[i] = 0;
        } else {
            left[i] = 8 - n;
        }
    }
}

// Narrow components are shifted, not stretched: a 5-bit 31 becomes 31 << 3 = 248, not 255. A
// colour whose mask is zero comes out as 0.
RGB32_t Masks::convert(uint32_t v) const
{
    uint8_t c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = mask[i] ? static_cast<uint8_t>((((v & mask[i]) >> right[i]) & 0xFF) << left[i]) : 0;
    return RGB32_t{c[2], c[1], c[0], 255};
}

// ---- handler ----------------------------------------------------------------

BmpIO::BmpIO() { clearBlock(); }

BmpIO::~BmpIO() = default;

// Forgets the open file's header. Kind 0 in the fresh Header tells begin that getFormat has not
// run, and makes beginWrite refuse.
void BmpIO::clearBlock()
{
    info_.clear();
    hdr_ = Header();
    dataPos_ = 0;
    rowBytes_ = 0;
}

const iIMGIO::FMTDESC* BmpIO::loadDesc() { return kLoadDesc.rows; }
const iIMGIO::FMTDESC* BmpIO::saveDesc() { return kSaveDesc.rows; }

iIMGIO::DLGINFO* BmpIO::loadPages(DLGUI**, int) { return &loadInfo_; }

iIMGIO::DLGINFO* BmpIO::savePages(DLGUI** pages, int)
{
    return offerPage(pages, tarv::pages::bmpSave, saveInfo_.head);
}


// Offsets count from start, so a bitmap inside a longer stream can be read too. Bad input leaves
// by exception with info and hdr perhaps half filled; a caller that must keep its record passes a
// copy.
int64_t BmpIO::readHeaderFrom(iFSIO& s, int64_t start, ImgFileInfo_t& info, Header& hdr)
{
    hdr = Header();
    int64_t fileLen = s.seek(0, 2);
    info.file.size = fileLen - start;
    s.seek(start, 0);

    uint8_t fh[14];
    readAt(s, fh, 14, start);
    if (fh[0] != 'B' || fh[1] != 'M')
        fail(kErrNoFormat);
    uint32_t offBits = le32(fh + 10);

    // The header's first four bytes are its own size, which decides the rest: 40 has signed 32-bit
    // sides and 4-byte palette entries, 12 has unsigned 16-bit sides and 3-byte entries.
    uint8_t ih[40] = {};
    readAt(s, ih, 4, start + 14);
    uint32_t hsize = le32(ih);
    int64_t width = 0, height = 0;
    int planes = 0;
    uint32_t clrUsed = 0;
    int64_t after = 0;
    int entryBytes = 4;
    if (hsize == 40) {
        readAt(s, ih + 4, 36, start + 18);
        hdr.kind = 1;
        width = static_cast<int32_t>(le32(ih + 4));
        height = static_cast<int32_t>(le32(ih + 8));
        planes = le16(ih + 12);
        hdr.bits = le16(ih + 14);
        hdr.compression = le32(ih + 16);
        hdr.xPpm = static_cast<int32_t>(le32(ih + 24));
        hdr.yPpm = static_cast<int32_t>(le32(ih + 28));
        clrUsed = le32(ih + 32);
        after = start + 54;
    } else if (hsize == 12) {
        readAt(s, ih + 4, 8, start + 18);
        hdr.kind = 2;
        width = le16(ih + 4);
        height = le16(ih + 6);
        planes = le16(ih + 8);
        hdr.bits = le16(ih + 10);
        after = start + 26;
        entryBytes = 3;
    } else {
        fail(kErrNoFormat);
    }

    if (!validDepth(hdr.bits) || planes != 1)
        fail(kErrNoFormat);
    if (hdr.compression == 3 && hdr.bits != 16 && hdr.bits != 32)
        fail(kErrUnsupported);
    // Run-length data must have the matching depth and a positive height, because decodeRle builds
    // the picture from the bottom row up.
    if (hdr.compression == 2 && (hdr.bits != 4 || height < 1))
        fail(kErrDamaged);
    if (hdr.compression == 1 && (hdr.bits != 8 || height < 1))
        fail(kErrDamaged);
    if (hdr.compression > 3)
        fail(kErrUnsupported);
    // A negative height means that the top row is stored first. hdr keeps the sign for that, while
    // info gets the absolute size. In 64 bits even the lowest 32-bit value can be negated.
    int64_t absW = width < 0 ? -width : width;
    int64_t absH = height < 0 ? -height : height;
    checkDimensions(absW, absH, kMaxSide);
    hdr.width = static_cast<int32_t>(width);
    hdr.height = static_cast<int32_t>(height);

    // Palette: the file's area may claim more entries than the depth can
    // index; at most 2^bits (and 256) are kept.
    int64_t fileEntries = 0;
    if (hdr.bits <= 8) {
        int64_t full = int64_t(1) << hdr.bits;
        // A count of zero stands for the full table. An 8-bit file that claims 300 entries has 256
        // kept, but after still moves past all 300, which is 1200 bytes.
        fileEntries = hsize == 12 ? full : (clrUsed ? int64_t(clrUsed) : full);
        int32_t keep = static_cast<int32_t>(std::min<int64_t>({fileEntries, full, 256}));
        if (keep > 0) {
            uint8_t raw[256 * 4];
            readAt(s, raw, int64_t(keep) * entryBytes, after);
            for (int i = 0; i < keep; ++i) {
                const uint8_t* e = raw + i * entryBytes;
                hdr.palette[i] = RGB32_t{e[0], e[1], e[2], 0};
            }
        }
        hdr.palCount = keep;
    }
    after += fileEntries * entryBytes;
    if (hdr.compression == 3) {
        uint8_t m[12];
        readAt(s, m, 12, after);
        hdr.masks[0] = le32(m);
        hdr.masks[1] = le32(m + 4);
        hdr.masks[2] = le32(m + 8);
        after += 12;
    }

    PixInfo_t& p = info.pix;
    p.width = static_cast<int32_t>(absW);
    p.height = static_cast<int32_t>(absH);
    tarv::fmt::setSampleLayout(p, hdr.bits <= 8 ? kPixIndexed : kPixTrue, hdr.bits,
                               hdr.bits <= 8 ? hdr.bits : hdr.bits == 16 ? 5 : 8,
                               hdr.bits <= 8 ? 1 : hdr.bits == 32 ? 4 : 3, hdr.palCount);
    // 32-bit files have no alpha either: convertRow and loadDIB set their fourth byte to 255.
    p.hasAlpha = 0;
    p.reserved14 = 0;
    tarv::fmt::placeWholeImage(p);
    p.xDpi = dpiOf(hdr.xPpm);
    p.yDpi = dpiOf(hdr.yPpm);
    // If either value is missing or rounds to 0, both are replaced, so the two never come from
    // different sources.
    if (p.xDpi == 0 || p.yDpi == 0)
        p.xDpi = p.yDpi = tarv::host().screenDpi();

    info.img.subImages = 1;
    info.fileImages = 1;
    info.passes = 1;
    // With an offset of zero the pixels follow the header, palette and masks directly, at 54 for a
    // plain 24-bit file with the 40-byte header.
    int64_t dataPos = offBits ? start + offBits : after;
    info.fmtValue3 = dataPos;
    info.dataBytes = dibRowBytes(absW, hdr.bits) * absH;
    // From here kind names the form of the data instead of the header type. The cases cannot
    // clash, as run-length files were held to 4 or 8 bits above.
    if (hdr.bits == 16)
        hdr.kind = 5;
    if (hdr.compression == 2)
        hdr.kind = 3;
    if (hdr.compression == 1)
        hdr.kind = 4;
    if (rleKind(hdr)) {
        p.reserved14 = 1;
        // Decoding counts as a pass of its own, which is why decodeRle reports progress from 0 to
        // 50 only.
        info.passes = 2;
    }
    return dataPos;
}

// Parses into local copies, so a failure returns 0 and leaves the caller's record as it was. The
// handler's own open file is not touched.
int BmpIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    try {
        std::unique_ptr<iFSIO> s = tarv::newStream();
        if (!s || !s->open(name, "rb"))
            return 0;
        ImgFileInfo_t copy = info;
        Header h;
        int64_t pos = 0;
        try {
            pos = readHeaderFrom(*s, 0, copy, h);
        } catch (const iXERR&) {
            s->close();
            return 0;
        }
        s->close();
        if (pos == 0)
            return 0;
        info = copy;
        return 1;
    } catch (const iXERR&) {
        return 0;
    }
}

int BmpIO::open(ImgFileInfo_t& info, const PixCaps_t&, DLGINFO*, int mode, iUI* ui)
{
    // close gives back what openLock_ takes here, so a successful open needs its close. The header
    // is not read yet; that is left to getFormat.
    openLock_.open(lock_, stream_, [&] {
        if (stream_)
            stream_->close();
        clearBlock();
        info_.file = info.file;
        mode_ = mode;
        ui_ = ui;
        ended_ = false;
        stream_ = tarv::newStream();
        if (!stream_->open(info.file.name, mode == 1 ? "wb" : "rb")) {
            if (mode == 1)
                stream_->error(1);
            fail(kErrOpen);
        }
    });
    return 1;
}

int BmpIO::close()
{
    // Cleanup sits in a destructor so that it also runs when commit or close throws. The lock goes
    // last, because another thread may then start to use these members.
    struct Unlock {
        BmpIO* self;
        ~Unlock()
        {
            self->stream_.reset();
            self->clearBlock();
            self->band_.purge();
            self->ui_ = nullptr;
            self->openLock_.releaseLock();
        }
    } unlock{this};
    if (stream_) {
        if (mode_ == 1 && ended_)
            stream_->commit();
        stream_->close();
    }
    ended_ = false;
    return 0;
}

// With a single image there is nothing to choose or adjust, so these accept the request and leave
// their arguments unchanged.
int BmpIO::negotiate(const PixCaps_t&, const PixCaps_t&) { return 1; }
int BmpIO::getImage(int, ImgInfo_t&) { return 1; }
int BmpIO::discard(int) { return 1; }
int BmpIO::setSrcRect(int, const ImgInfo_t&, Rect&, Rect&) { return 1; }
int BmpIO::setDstRect(int, const ImgInfo_t&, Rect&, Rect&) { return 1; }

int BmpIO::caps(PixCaps_t& c)
{
    singleImageCaps(c, kMaxSide, 8, 256);
    c.flags |= PixCaps_t::kFlatten;
    return 1;
}

// Fills the members that begin, readBand and getPix rely on, so it must follow open. begin calls
// it when the caller has not.
int BmpIO::getFormat(int, int, PixInfo_t& info)
{
    if (!stream_)
        fail(kErrUnsupported);
    dataPos_ = readHeaderFrom(*stream_, 0, info_, hdr_);
    if (dataPos_ == 0)
        fail(kErrUnsupported);
    rowBytes_ = dibRowBytes(info_.pix.width, hdr_.bits);
    info = info_.pix;
    return 1;
}

// A new State drops the palette that setFormat keeps there, so in a save this has to come before
// setFormat.
int BmpIO::prepare()
{
    state_ = std::make_unique<State>();
    return 1;
}

int BmpIO::release()
{
    band_.purge();
    masks_.on = false;
    state_.reset();
    return 1;
}

// Tries as many rows as fit the budget and halves it after each failed allocation, giving up once
// 16 KB has failed. A row longer than the budget still gets a band of one. At 24 bits and 1000
// columns a row is 3000 bytes, so 128 KB holds 131072 / 3000 = 43 rows. rowBytes_ must be set
// beforehand.
void BmpIO::createBand(int64_t budgetKB, int32_t bits, bool topDown)
{
    int32_t height = info_.pix.height;
    for (;; budgetKB /= 2) {
        int64_t rows = std::clamp<int64_t>(budgetKB * 1024 / rowBytes_, 1, height);
        if (band_.create(info_.pix.width, static_cast<int32_t>(rows), bits, topDown ? 1 : 0)) {
            bandRows_ = static_cast<int32_t>(rows);
            return;
        }
        if (budgetKB <= 16)
            fail(kErrMemory);
    }
}

// Fetches the rows in one read. A bottom-up file holds them in reverse: of 100 rows, image rows 0
// to 42 are file rows 57 to 99. The band was created in the file's row order, so nothing has to be
// turned round.
void BmpIO::readBand(int32_t first, int32_t rows)
{
    int64_t height = info_.pix.height;
    bool topDown = hdr_.height < 0;
    int64_t fileRow = topDown ? first : height - first - rows;
    // The lowest address of the band's first rows rows.
    uint8_t* dst = topDown ? band_.imagePtr(0) : band_.imagePtr(rows - 1);
    readAt(*stream_, dst, int64_t(rows) * rowBytes_, dataPos_ + fileRow * rowBytes_);
    bandFirst_ = first;
    bandEnd_ = first + rows;
}

// Expands either run-length form to one index byte per pixel, so dst must be 8 bits deep. It stops
// at the end code or when row passes the top. Pixels that the codes jump over keep what dst held.
void BmpIO::decodeRle(iFSIO& s, const Header& hdr, int64_t dataPos, iUI* ui, DIBmp& dst)
{
    const int64_t width = dst.width();
    const int64_t height = dst.height();
    const bool rle8 = hdr.kind == 4;
    ByteReader rd(&s, dataPos);
    int last = -1;
    auto report = [&](int pct) {
        if (pct != last) {
            last = pct;
            if (ui)
                ui->progress(pct);
        }
    };
    // Data that ends before the end code or the top row is an error, not a short picture.
    auto next = [&]() {
        int c = rd.get();
        if (c < 0)
            fail(kErrDamaged);
        return c;
    };
    report(height > 0 ? 0 : 50);
    int64_t row = height - 1;
    int64_t col = 0;
    // col advances even when nothing is stored, so literal pixels past the right edge are consumed
    // and dropped, and the codes after them stay in step.
    auto put = [&](int v) {
        if (col >= 0 && col < width)
            dst.imagePtr(static_cast<int32_t>(row))[col] = static_cast<uint8_t>(v);
        ++col;
    };
    // put does not check row, so this test guards it after a jump of several rows.
    while (row >= 0) {
        report(static_cast<int>((height - row - 1) * 50 / height));
        int count = next();
        if (count > 0) {
            // A 4-bit run alternates the halves of its byte: count 5 with 0x12 gives 1, 2, 1, 2,
            // 1. Both bytes of the code are read by now, so cutting the run cannot upset the next
            // one.
            int v = next();
            // Runs are cut at the row's end.
            for (int i = 0; i < count && col < width; ++i)
                put(rle8 ? v : (i & 1) ? (v & 15) : (v >> 4));
            continue;
        }
        int esc = next();
        if (esc == 0) {
            --row;
            col = 0;
            pollOrStop(ui);
        } else if (esc == 1) {
            break;
        } else if (esc == 2) {
            // Both distances are single bytes from 0 to 255, so a jump goes only right and up.
            int dx = next();
            int dy = next();
            col += dx;
            row -= dy;
            if (dy)
                pollOrStop(ui);
        } else {
            int n = esc;
            if (rle8) {
                for (int i = 0; i < n; ++i)
                    put(next());
                // Literal runs are padded to an even number of bytes.
                if (n & 1)
                    next();
            } else {
                int bytes = (n + 1) / 2;
                for (int i = 0; i < bytes; ++i) {
                    int v = next();
                    put(v >> 4);
                    if (2 * i + 1 < n)
                        put(v & 15);
                }
                // The byte count is odd just when n % 4 is 1 or 2: five pixels take 3 bytes and a
                // pad, seven take 4 and none.
                if (n % 4 == 1 || n % 4 == 2)
                    next();
            }
        }
    }
    report(50);
}

int BmpIO::begin(int)
{
    if (!stream_)
        fail(kErrInternal);
    if (!state_)
        state_ = std::make_unique<State>();
    if (mode_ == 1)
        return beginWrite();
    if (hdr_.kind == 0) {
        PixInfo_t tmp;
        getFormat(0, 0, tmp);
    }
    const int32_t width = info_.pix.width;
    const int32_t height = info_.pix.height;
    masks_.setup(hdr_);
    // Run-length rows have no fixed place in the file and cannot be fetched by band, so the whole
    // picture is decoded now and the band covers every row.
    if (rleKind(hdr_)) {
        if (!band_.create(width, height, 8, 1))
            fail(kErrMemory);
        bandRows_ = height;
    } else {
        createBand(128, hdr_.bits, hdr_.height < 0);
    }
    // The palette belongs to the band, so it can be set only once the band exists. File entries
    // carry alpha 0 and are made opaque here.
    for (int i = 0; i < hdr_.palCount; ++i)
        if (RGB32_t* e = band_.palette(i))
            *e = RGB32_t{hdr_.palette[i].b, hdr_.palette[i].g, hdr_.palette[i].r, 255};
    if (rleKind(hdr_)) {
        decodeRle(*stream_, hdr_, dataPos_, ui_, band_);
        bandFirst_ = 0;
        bandEnd_ = height;
    } else {
        readBand(0, bandRows_);
    }
    return 1;
}

// Masked pixels are taken raw, since the band would read them in its standard layout. The caller
// must have clipped x and count to the image.
void BmpIO::convertRow(int bandY, int x, int count, RGB32_t* out) const
{
    const uint8_t* row = band_.imagePtr(bandY);
    if (masks_.on) {
        for (int i = 0; i < count; ++i) {
            int64_t c = int64_t(x) + i;
            uint32_t v = hdr_.bits == 16 ? le16(row + c * 2) : le32(row + c * 4);
            out[i] = masks_.convert(v);
        }
        return;
    }
    band_.getPix(x, bandY, count, out);
    if (hdr_.bits == 32)
        for (int i = 0; i < count; ++i)
            out[i].a = 255;
}

// Bands only move forward, so rows must be asked for in rising order. A row before bandFirst_ is
// gone: it trips the assertion in debug builds and otherwise comes back as transparent white.
int BmpIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    if (mode_ != 0 || !band_ || !buf)
        return -1;
    flags = kRunOpaque;
    const int32_t width = info_.pix.width;
    const int32_t height = info_.pix.height;
    if (y >= 0 && y < height) {
        // Skipped rows are still read, as each band starts where the last one ended.
        while (y >= bandEnd_ && bandEnd_ < height)
            readBand(bandEnd_, std::min(bandRows_, height - bandEnd_));
    }
    if (y < bandFirst_ || y >= bandEnd_ || y < 0 || y >= height) {
        assert(!"row outside the band");
        std::fill(buf, buf + count, RGB32_t::fromWord(0x00FFFFFFu));
        flags = kRunTransparent;
        return count;
    }
    // Columns outside the image read as transparent white.
    int64_t lo = std::max<int64_t>(x, 0);
    // With x = -2, count 5 and width 100, lo is 0 and hi is 3: two white pixels, then columns 0 to
    // 2. When hi is not above lo the run lies outside, and one of the two fills covers it all.
    int64_t hi = std::min<int64_t>(int64_t(x) + count, width);
    for (int64_t i = x; i < std::min<int64_t>(lo, int64_t(x) + count); ++i)
        buf[i - x] = RGB32_t::fromWord(0x00FFFFFFu);
    if (hi > lo)
        convertRow(y - bandFirst_, static_cast<int>(lo), static_cast<int>(hi - lo), buf + (lo - x));
    for (int64_t i = std::max<int64_t>(hi, x); i < int64_t(x) + count; ++i)
        buf[i - x] = RGB32_t::fromWord(0x00FFFFFFu);
    return count;
}

// Marks a save as complete so that close commits it; putPix has already written the bands. After a
// read the band stays until release or close.
int BmpIO::end(int)
{
    if (mode_ == 1) {
        band_.purge();
        masks_.on = false;
        ended_ = true;
    }
    return 1;
}

int BmpIO::abort(int image, const iXERR&)
{
    // end sets ended_ in a save, so the flag has to be cleared after this call, not before it.
    end(image);
    if (mode_ == 1) {
        ended_ = false;
        if (stream_)
            stream_->close();   // never committed: the temporary file goes
        stream_.reset();
        clearBlock();
    }
    return 1;
}

// Stream, header and masks are local, so a file open in this handler keeps its state. A dib that
// already has the right size and depth is reused.
int BmpIO::loadDIB(const char* name, int32_t, DIBmp& dib, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    tarv::fmt::ReadStream s = tarv::fmt::openToRead(name);
    if (!s)
        fail(kErrOpen);
    ImgFileInfo_t info;
    Header hdr;
    int64_t dataPos = readHeaderFrom(*s, 0, info, hdr);
    if (dataPos == 0)
        fail(kErrUnsupported);
    const int32_t width = info.pix.width;
    const int32_t height = info.pix.height;
    const bool rle = rleKind(hdr);
    const int bits = rle ? 8 : hdr.bits;
    if (!dib || dib.width() != width || dib.height() != height || dib.pixBit() != bits) {
        if (!dib.create(width, height, bits, 1))
            fail(kErrMemory);
    }
    for (int i = 0; i < hdr.palCount; ++i)
        if (RGB32_t* e = dib.palette(i))
            *e = RGB32_t{hdr.palette[i].b, hdr.palette[i].g, hdr.palette[i].r, 255};
    if (rle) {
        // decodeRle leaves skipped pixels alone, so without this they would show the old contents
        // of a reused dib instead of index 0.
        std::memset(dib(), 0, static_cast<size_t>(dib.imageSize()));
        decodeRle(*s, hdr, dataPos, ui_, dib);
        return 1;
    }
    Masks masks;
    masks.setup(hdr);
    const int64_t rowBytes = dibRowBytes(width, bits);
    const bool topDown = hdr.height < 0;
    for (int64_t i = 0; i < height; ++i) {
        // The file is read front to back and only the target row changes: in a bottom-up file of
        // 100 rows, i = 0 fills row 99.
        int32_t y = static_cast<int32_t>(topDown ? i : height - 1 - i);
        uint8_t* row = dib.imagePtr(y);
        readAt(*s, row, rowBytes, dataPos + i * rowBytes);
        // The bitmap knows no masks: bring masked rows to the standard
        // layout, and 32-bit pixels are opaque.
        if (masks.on || bits == 32) {
            for (int64_t c = 0; c < width; ++c) {
                if (bits == 32) {
                    RGB32_t p = masks.on ? masks.convert(le32(row + c * 4)) : RGB32_t{row[c * 4], row[c * 4 + 1], row[c * 4 + 2], 255};
                    row[c * 4] = p.b;
                    row[c * 4 + 1] = p.g;
                    row[c * 4 + 2] = p.r;
                    row[c * 4 + 3] = 255;
                } else {
                    RGB32_t p = masks.convert(le16(row + c * 2));
                    // Packs back to 5 bits per colour. A 5-6-5 green of 63 becomes 252 in convert
                    // and 31 here, losing its lowest bit.
                    put16(row + c * 2, uint32_t(p.b >> 3) | uint32_t(p.g >> 3) << 5 | uint32_t(p.r >> 3) << 10);
                }
            }
        }
    }
    return 1;
}

} // namespace BMP_FILE

iIMGIO* tarv::bmpFormat() { return tarv::fmt::handlerOf<BMP_FILE::BmpIO>(); }
