/*
 * Loads and saves single-image GIF files for a handler that keeps pixels as 8-bit palette indices.
 * A load scans the blocks for the first image and its palette, decodes that image whole when the
 * first row is asked for, and turns indices into colours through a table. A save gets its palette
 * in setFormat, writes the file's head in begin, gathers rows in a strip that is encoded whenever
 * rows move past it, and closes the code stream in end. The worker made at open holds references
 * to the handler's header record, save record and stream, so it must not outlive them.
 */
#include "imagelib/formats/gif/GifIO.h"

#include <algorithm>
#include <cstring>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/RowPack.h"
#include "imagelib/core/Pages.h"

namespace GIF_FILE {

namespace {

// GIF stores its 16-bit fields low byte first, whatever the byte order of the machine.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Skips data sub-blocks up to and including the terminator.
void skipBlocks(BufRd& rd)
{
    for (;;) {
        int len = rd.getByte();
        if (len == 0)
            return;
        rd.seek(len, SEEK_CUR);
    }
}

} // namespace

// Buffered output to the handler's stream; the writer holds one, so it has
// the writer's linkage.
class OutBuf final : public LzwSink {
public:
    explicit OutBuf(iFSIO& s) : stream_(s) {}
    void write(const uint8_t* data, int n) override
    {
        // With 65000 bytes held, a run of 1000 does not fit the 536 left, so the buffer goes out
        // first and the run starts it anew. Flushing first also keeps the byte order right when a
        // run larger than the buffer goes straight to the stream.
        if (n > static_cast<int>(sizeof buf_) - used_)
            flush();
        if (n > static_cast<int>(sizeof buf_)) {
            stream_.write(data, n, n, -1);
            return;
        }
        std::memcpy(buf_ + used_, data, static_cast<size_t>(n));
        used_ += n;
    }
    void byte(int b)
    {
        uint8_t v = static_cast<uint8_t>(b);
        write(&v, 1);
    }
    void word(int w)
    {
        byte(w & 0xFF);
        byte((w >> 8) & 0xFF);
    }
    // Has to be called once after the last write: there is no flush on destruction, so bytes still
    // held when a save is abandoned are dropped.
    void flush()
    {
        if (used_ > 0)
            stream_.write(buf_, used_, used_, -1);
        used_ = 0;
    }

private:
    iFSIO& stream_;
    uint8_t buf_[65536];
    int used_ = 0;
};

// ---- workers ------------------------------------------------------------------

class GifIO::GIF {
public:
    GIF(Header& hdr, GIFDLG::SAVEINFO& save, iFSIO& stream, iUI* ui)
        : hdr_(hdr), save_(save), stream_(stream), rd_(&stream), ui_(ui)
    {
    }
    virtual ~GIF() = default;
    virtual void releaseBuffer() {}
    // Creates the strip; answers its height in rows.
    virtual int32_t startImage(HeapBuf& strip, int32_t request) = 0;
    virtual void finishImage(HeapBuf&, int32_t, int32_t) {}
    virtual void readStrip(HeapBuf&) {}
    virtual void writeStrip(const HeapBuf&, int32_t, int32_t) {}
    PalInfo_t& pal() { return pal_; }

protected:
    Header& hdr_;
    GIFDLG::SAVEINFO& save_;
    iFSIO& stream_;
    BufRd rd_;
    iUI* ui_;
    PalInfo_t pal_;
};

// Load worker. It is both the decoder's source of data blocks and its row callback, and keeps the
// colour table that getPix reads after the decode.
class GifIO::GIFRd final : public GifIO::GIF, private LzwSource, private LzwRowHook {
public:
    using GIF::GIF;
    ~GIFRd() override { releaseBuffer(); }

    void releaseBuffer() override
    {
        // The reader must let go of the lent memory before it is freed. The destructor comes
        // through here too, because big_ is destroyed before the base's rd_.
        rd_.lend(nullptr, 0);
        big_.release();
    }

    // Answers the full height whatever was requested: the decode fills the image in one go, and an
    // interlaced file does not store its rows from top to bottom. The strip takes one byte a
    // pixel.
    int32_t startImage(HeapBuf& strip, int32_t) override
    {
        const PixInfo_t& p = hdr_.info.pix;
        strip.alloc(p.height, p.width);   // raises 1000 beyond the block limit
        int64_t rowBytes = p.width;
        int64_t want = std::min<int64_t>(rowBytes * p.height, 65536);
        // The larger read buffer, at most 64 KB, is a help and not a need: if nothing can be
        // reserved, the load goes on without it.
        int64_t got = big_.reserve(want, rowBytes, std::max<int64_t>(rowBytes, 4096));
        if (got > 0)
            rd_.lend(big_.data(), static_cast<int32_t>(got));
        else
            rd_.lend(nullptr, 0);
        return p.height;
    }

    void finishImage(HeapBuf&, int32_t, int32_t) override { releaseBuffer(); }

    void readStrip(HeapBuf& strip) override
    {
        const PixInfo_t& p = hdr_.info.pix;
        // fmtValue3 is the place scanHeader noted just behind the 0x2C byte, so the nine
        // descriptor bytes come next.
        rd_.seek(hdr_.info.fmtValue3, SEEK_SET);
        uint8_t d[9];
        rd_.read(d, 9);
        // The strip was sized from the header record, so a descriptor that now gives another size
        // must stop the load before anything is decoded into it.
        if (le16(d + 4) != p.width || le16(d + 6) != p.height)
            throw ImageLIB::Err(kErrDamaged);
        // The image's palette: its local table, else the file's.
        for (int i = 0; i < 256; ++i)
            lut_[i] = 0xFF000000u;
        int count = hdr_.palCount;
        const RGB32_t* pal = hdr_.palette;
        RGB32_t local[256];
        if (d[8] & 0x80) {
            count = 2 << (d[8] & 7);
            uint8_t rgb[768];
            rd_.read(rgb, 3 * count);
            for (int i = 0; i < count; ++i)
                local[i] = RGB32_t{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
            pal = local;
        }
        for (int i = 0; i < count; ++i)
            lut_[i] = 0xFF000000u | (pal[i].word() & 0xFFFFFFu);
        // Must follow the palette copy, which would make this entry opaque again. The value is the
        // transparent white that getPix also gives outside the image.
        if (hdr_.info.pix.hasAlpha && hdr_.transIndex >= 0)
            lut_[hdr_.transIndex & 0xFF] = 0x00FFFFFFu;
        int codeSize = rd_.getByte();
        if (codeSize < 1 || codeSize > 8)
            throw ImageLIB::Err(kErrDamaged);
        bool interlaced = (d[8] & 0x40) != 0;

        last_ = INT32_MIN;
        report(0, p.height);
        LzwDecoder* dec = new LzwDecoder;
        std::unique_ptr<LzwDecoder> own(dec);
        int r = dec->decode(codeSize, p.width, p.height, interlaced, strip.data(), p.width, *this, this);
        if (r != LzwDecoder::kDone)
            throw ImageLIB::Err(kErrDamaged);
        report(p.height, p.height);
    }

    const uint32_t* lut() const { return lut_; }

private:
    int nextBlock(uint8_t* buf) override
    {
        int len = rd_.getByte();
        if (len > 0)
            rd_.read(buf, len);
        return len;
    }

    void rowDone(int rowsDone, int height) override
    {
        report(rowsDone, height);
        pollOrStop(ui_);
    }

    // The decode reports 0 to 50 %.
    void report(int64_t done, int64_t total)
    {
        if (!ui_)
            return;
        // With 200 rows, 50 done give 12. The value changes about every fourth row, and progress()
        // is called just for a change; last_ starts at INT32_MIN so that the first 0 is reported
        // too.
        int value = done >= total ? 50 : static_cast<int>(50 * done / total);
        if (value != last_) {
            last_ = value;
            ui_->progress(value);
        }
    }

    LineBuf big_;
    uint32_t lut_[256] = {};
    int32_t last_ = INT32_MIN;
};

// Save worker. The palette from pal() must be complete before startImage, which writes it to the
// file; after that come the strips in order, then finishImage.
class GifIO::GIFWr final : public GifIO::GIF {
public:
    GIFWr(Header& hdr, GIFDLG::SAVEINFO& save, iFSIO& stream, iUI* ui)
        : GIF(hdr, save, stream, ui), out_(std::make_unique<OutBuf>(stream)), enc_(std::make_unique<LzwEncoder>())
    {
    }

    int32_t startImage(HeapBuf& strip, int32_t request) override
    {
        const PixInfo_t& p = hdr_.info.pix;
        int64_t w = p.width, h = p.height;
        int64_t r = (static_cast<int64_t>(p.pixBit) * w + 31) / 32 * 4;
        int64_t rows = h;
        // Interlaced output and images under 81920 bytes ask for one strip of the full height.
        // Otherwise, at 8 bits a pixel, a 1000 x 1000 image with a request of 1024 gives a = 65
        // and b = min(1000, 1048, 150), so strips of 150 rows.
        if (!save_.interlace && r * h >= 0x14000) {
            int64_t a = std::max<int64_t>(65536 / r, 1);
            int64_t b = std::min({h, static_cast<int64_t>(request) * 1024 / r, h * 15 / 100});
            rows = std::min(h, std::max(a, b));
        }
        // A failed allocation is tried again with one row fewer. If not even one row fits, the 0
        // makes begin() raise kErrMemory, and no head has been written by then.
        for (; rows > 0; --rows) {
            try {
                strip.alloc(rows, w);
                break;
            } catch (const iXERR&) {
            }
        }
        if (rows <= 0)
            return 0;
        writeHead();
        return static_cast<int32_t>(rows);
    }

    void writeStrip(const HeapBuf& strip, int32_t first, int32_t count) override
    {
        const int32_t w = hdr_.info.pix.width;
        const uint8_t* base = strip.data();
        // Successive strips feed one encoder, so the code stream runs on across strip borders and
        // the rows must arrive in image order.
        if (!save_.interlace) {
            for (int32_t i = 0; i < count; ++i)
                enc_->pixels(base + static_cast<ptrdiff_t>(i) * w, w);
            return;
        }
        // Interlaced: the strip is the whole image, passed in four passes.
        (void)first;
        // For ten rows the passes send 0 8, then 4, then 2 6, then 1 3 5 7 9.
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int32_t y = kStart[pass]; y < count; y += kStep[pass])
                enc_->pixels(base + static_cast<ptrdiff_t>(y) * w, w);
    }

    void finishImage(HeapBuf&, int32_t, int32_t) override
    {
        // The encoder's remaining output has to come before the trailer byte 0x3B, and the flush
        // last, since OutBuf may still hold the end of the file.
        enc_->finish();
        out_->byte(0x3B);
        out_->flush();
    }

private:
    void writeHead()
    {
        const PixInfo_t& p = hdr_.info.pix;
        int count = std::clamp(pal_.count, 0, 256);
        // Finds the smallest b from 1 to 8 whose 1 << b entries hold the palette: 16 colours give
        // 4, 17 give 5. The table is always a power of two long, so the loop below pads it with
        // white.
        int b = 1;
        while (b < 8 && count > (1 << b))
            ++b;
        bool trans = pal_.transIndex >= 0;
        OutBuf& o = *out_;
        // The transparent index travels in a graphic control extension, which came with 89a;
        // without one the file keeps the older signature.
        o.write(reinterpret_cast<const uint8_t*>(trans ? "GIF89a" : "GIF87a"), 6);
        o.word(p.width);
        o.word(p.height);
        // Bit 7 announces the colour table, and its size is stored as b - 1 in the low three bits:
        // 16 colours give 0xB3.
        o.byte(0x80 | (b - 1) << 4 | (b - 1));
        o.byte(0);
        o.byte(0);
        for (int i = 0; i < (1 << b); ++i) {
            if (i < count) {
                o.byte(pal_.entries[i].r);
                o.byte(pal_.entries[i].g);
                o.byte(pal_.entries[i].b);
            } else {
                o.byte(255);
                o.byte(255);
                o.byte(255);
            }
        }
        if (trans) {
            const uint8_t gce[8] = {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<uint8_t>(pal_.transIndex), 0};
            o.write(gce, 8);
        }
        o.byte(0x2C);
        o.word(0);
        o.word(0);
        o.word(p.width);
        o.word(p.height);
        o.byte(save_.interlace ? 0x40 : 0);
        int m = b < 8 ? b + 1 : 8;
        o.byte(m);
        // putPix holds indices below this, the length of the table just written.
        limit_ = 1 << b;
        enc_->start(m, o);
    }

public:
    // Indices the table cannot hold would corrupt the code stream.
    int limit() const { return limit_; }

private:
    // Declared before the encoder, which writes into it from start() on, so that it is destroyed
    // after it.
    std::unique_ptr<OutBuf> out_;
    std::unique_ptr<LzwEncoder> enc_;
    int limit_ = 256;
};

// ---- the handler ----------------------------------------------------------------

GifIO::GifIO()
{
    // Derives the colour count, grey and fixed palette from the default rows, so the record agrees
    // with itself before a page is shown.
    saveInfo_.palette.storeChoice();
}

GifIO::~GifIO() = default;

const iIMGIO::FMTDESC* GifIO::loadDesc()
{
    // Static, because the caller keeps a pointer to its rows. The written \0 plus the literal's
    // own ends the extension and filter lists with two nulls.
    static const tarv::fmt::SingleDesc desc{"GIF", "gif\0", "GIF  ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ\0*.gif\0"};
    return desc.rows;
}

const iIMGIO::FMTDESC* GifIO::saveDesc() { return loadDesc(); }

iIMGIO::DLGINFO* GifIO::loadPages(DLGUI**, int) { return &loadInfo_; }

iIMGIO::DLGINFO* GifIO::savePages(DLGUI** pages, int)
{
    return tarv::fmt::offerPage(pages, tarv::pages::gifSave, saveInfo_.head);
}

// Walks every block up to the trailer, decoding nothing, and records the size, place and
// transparency of the first image. An iXERR on the way clears the record and answers false, so the
// codes thrown here do not reach the caller.
bool GifIO::scanHeader(iFSIO& stream, Header& hdr, const FileInfo_t& file)
{
    clearRecord(hdr);
    try {
        BufRd rd(&stream);
        rd.seek(0, SEEK_SET);
        uint8_t h[13];
        rd.read(h, 13);
        if (std::memcmp(h, "GIF", 3) != 0)
            throw ImageLIB::Err(kErrNoFormat);
        if (std::memcmp(h + 3, "87a", 3) != 0 && std::memcmp(h + 3, "89a", 3) != 0)
            throw ImageLIB::Err(kErrUnsupported);
        hdr.depth = (h[10] & 7) + 1;
        hdr.colours = 1 << hdr.depth;
        if (h[10] & 0x80) {
            uint8_t rgb[768];
            rd.read(rgb, 3 * hdr.colours);
            for (int i = 0; i < hdr.colours; ++i)
                hdr.palette[i] = RGB32_t{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
            hdr.palCount = hdr.colours;
        } else {
            // Without a global table a fixed palette stands in: three bits of the index for red,
            // three for green, two for blue. Index 100 gives red 128, green 128, blue 64. The
            // brightest entry would be just 224, 224, 192, so 255 is set to white.
            for (int i = 0; i < 256; ++i)
                hdr.palette[i] = RGB32_t{static_cast<uint8_t>(64 * (i / 64)), static_cast<uint8_t>(32 * ((i / 8) % 8)),
                                         static_cast<uint8_t>(32 * (i % 8)), 0};
            hdr.palette[255] = RGB32_t{255, 255, 255, 0};
            hdr.palCount = 256;
        }

        PixInfo_t& p = hdr.info.pix;
        int images = 0;
        bool hasAlpha = false;
        for (bool done = false; !done;) {
            int b = rd.getByte();
            switch (b) {
            case 0x2C: {
                int64_t at = rd.pos();
                uint8_t d[9];
                rd.read(d, 9);
                // The picture takes the size of its first image; the logical screen size in the
                // file's head is not used. Later images are stepped over.
                if (images == 0) {
                    int32_t w = le16(d + 4), ht = le16(d + 6);
                    if (w < 1 || ht < 1)
                        throw ImageLIB::Err(kErrDamaged);
                    p.width = w;
                    p.height = ht;
                    hdr.info.fmtValue3 = at;
                }
                ++images;
                if (d[8] & 0x80)
                    rd.seek(3 * (2 << (d[8] & 7)), SEEK_CUR);
                rd.getByte();   // code size
                skipBlocks(rd);
                break;
            }
            case 0x21: {
                int label = rd.getByte();
                int len = rd.getByte();
                uint8_t ext[256];
                // A length of 0 is already the terminator; skipping blocks after it would eat into
                // the next block.
                if (len > 0) {
                    rd.read(ext, len);
                    // Bit 0 says that the index in the fourth byte is transparent. An extension
                    // after the first image belongs to a later one and is ignored.
                    if (label == 0xF9 && images == 0 && len >= 4 && (ext[0] & 1)) {
                        hasAlpha = true;
                        hdr.transIndex = ext[3];
                    }
                    skipBlocks(rd);
                }
                break;
            }
            case 0x3B:
                done = true;
                break;
            default:
                throw ImageLIB::Err(kErrDamaged);
            }
        }
        if (images == 0)
            throw ImageLIB::Err(kErrDamaged);

        tarv::fmt::setSampleLayout(p, kPixIndexed, hdr.depth, hdr.depth, 1, hdr.colours);
        p.reserved7 = 0;
        int dpi = tarv::host().screenDpi();
        p.xDpi = p.yDpi = dpi;
        p.hasAlpha = hasAlpha ? 1 : 0;
        if (!hasAlpha)
            hdr.transIndex = -1;
        p.reserved14 = 1;
        tarv::fmt::placeWholeImage(p);
        hdr.info.img.subImages = 1;
        hdr.info.file = file;
        hdr.info.fmtValue1 = hdr.info.fmtValue2 = 0;
        hdr.info.fileImages = 1;
        hdr.info.passes = 2;
        hdr.info.dataBytes = static_cast<int64_t>(p.width) * p.height;
        return true;
    } catch (const iXERR&) {
        clearRecord(hdr);
        return false;
    }
}

int GifIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    return readHeaderWith(name, info, scanHeader);
}

int GifIO::open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO*, int mode, iUI* ui)
{
    // The strip requests 1024 and 4096 apply to loads, and GIFRd takes the full height regardless.
    return openStrips<GIFRd, GIFWr>(worker_, info, caps, mode, ui, scanHeader, 1024, 4096);
}

int GifIO::close()
{
    return closeStrips(worker_);
}

int GifIO::caps(PixCaps_t& c)
{
    singleImageCaps(c, kMaxSide, 8, 256);
    return 1;
}

int GifIO::setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int)
{
    if (!worker_ || mode_ != 1)
        return 0;
    // The file's fields are 16 bits wide.
    tarv::fmt::checkDimensions(proposed.width, proposed.height, 65535);
    PixInfo_t& p = proposed;
    // The choice is resolved first, then the palette is made inside the worker, where writeHead()
    // finds it at begin().
    saveInfo_.palette.storeChoice();
    tarv::fmt::setSaveLayout(p, saveInfo_.palette.requestPalette(worker_->pal()), 3);
    p.reserved7 = 0;
    p.reserved14 = 1;
    p.place = Rect{0, 0, p.width, p.height};
    rec_.info.pix = p;
    rec_.info.dataBytes = static_cast<int64_t>(p.width) * p.height;
    rec_.info.fmtValue3 = 0;
    rec_.info.fileImages = 1;
    rec_.info.passes = 1;
    rec_.info.file.size = 0;
    return 1;
}

int GifIO::discard(int)
{
    // Closing without commit drops what was written; the target stays.
    if (stream_)
        stream_->close();
    return 1;
}

int GifIO::begin(int)
{
    if (!worker_)
        throw ImageLIB::Err(kErrInternal);
    frameImage();
    stripHeight_ = worker_->startImage(strip_, stripRequest_);
    if (stripHeight_ <= 0 || !strip_.data())
        throw ImageLIB::Err(kErrMemory);
    emptyWindow();
    expected_ = stripHeight_;
    // Makes the next getPix decode afresh into the new strip.
    decoded_ = false;
    return 1;
}

int GifIO::end(int)
{
    if (!worker_)
        return 1;
    if (mode_ == 1) {
        // The rows still in the strip must be encoded before finishImage ends the stream. ended_
        // is set last, so a save that throws here is not marked as ended.
        sendLastStrip([&] { worker_->writeStrip(strip_, window_.top, stripRows()); });
        worker_->finishImage(strip_, 0, 0);
        ended_ = true;
    } else {
        worker_->finishImage(strip_, 0, 0);
    }
    return 1;
}

int GifIO::abort(int, const iXERR&)
{
    // Frees the reader's lent buffer at once; for a save this does nothing. The worker itself
    // stays until close().
    if (worker_)
        worker_->releaseBuffer();
    return 1;
}

int GifIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    if (mode_ != 0 || !worker_ || !strip_.data() || y < 0 || y >= p.height) {
        for (int i = 0; i < count; ++i)
            buf[i] = RGB32_t::fromWord(0x00FFFFFFu);
        flags = kRunTransparent;
        return count;
    }
    if (!decoded_) {
        window_.top = 0;
        window_.bottom = p.height;
        // Set before the decode, so if that throws, a later row does not start it again.
        decoded_ = true;
        worker_->readStrip(strip_);
    }
    // The cast holds because mode_ is 0 here, and open makes a GIFRd for that mode.
    const uint32_t* lut = static_cast<GIFRd*>(worker_.get())->lut();
    const uint8_t* row = strip_.data() + static_cast<ptrdiff_t>(y) * p.width;
    for (int i = 0; i < count; ++i) {
        // Widened to 64 bits so that x + i cannot overflow; columns left or right of the image
        // come out transparent white.
        int64_t xi = static_cast<int64_t>(x) + i;
        buf[i] = RGB32_t::fromWord(xi >= 0 && xi < p.width ? lut[row[xi]] : 0x00FFFFFFu);
    }
    flags = p.hasAlpha ? 0 : kRunOpaque;
    return count;
}

int GifIO::putPix(int x, int y, int, int count, const uint8_t* buf, int)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    uint8_t* row =
        worker_ ? writableRow(y, p.width, [&] { worker_->writeStrip(strip_, window_.top, stripRows()); }) : nullptr;
    if (!row)
        return 0;
    // A row is granted in save mode alone, so the worker is a GIFWr. With a limit of 16, an index
    // of 200 is stored as 0; columns outside the row are clipped and not counted in the result.
    const int limit = static_cast<GIFWr*>(worker_.get())->limit();
    return tarv::fmt::storeIndices(row, p.width, x, count, buf, limit);
}


} // namespace GIF_FILE

iIMGIO* tarv::gifFormat() { return tarv::fmt::handlerOf<GIF_FILE::GifIO>(); }
