/*
 * Reads Photoshop files and hands their layers, masks and flattened composite to a sink as rows of
 * pixels; saving is only a stub. Opening parses the header, resources, palette and layer records
 * into one shared file record, then builds a list that maps image numbers to layers, with the
 * composite last. The sink then picks an image and a plane, and those calls leave the choice in
 * the shared record for begin() to pick up. From there a band of rows is decoded on demand
 * whenever a pixel request falls outside the rows already held. Header probes and thumbnail
 * previews parse into a record of their own, so they leave an open load alone.
 */
#include "imagelib/formats/psd/PsdIO.h"

#include <algorithm>
#include <cstring>

#include "imagelib/core/Codec.h"
#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/StoredThumb.h"
#include "imagelib/thumb/JpgThumb.h"
#include "imagelib/core/Pages.h"

using namespace tarv::fmt;

namespace PSD_FILE {

namespace {

const SingleDesc kLoadDesc{"PSD", "psd\0", "PSD  Adobe Photoshop ｲﾒｰｼﾞﾌｧｲﾙ ﾌｫｰﾏｯﾄ\0*.psd\0"};

// Layer rectangles may start above or left of the canvas, so their coordinates have to be read
// with a sign.
int32_t getLong(BufRd& rd) { return static_cast<int32_t>(rd.getLong()); }
int16_t getShort(BufRd& rd) { return static_cast<int16_t>(rd.getWord()); }

// First bytes of Shift-JIS double-byte characters.
bool isLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Equal byte strings, ASCII letters folded; double-byte pairs compare exactly.
bool sameNameNoCase(const uint8_t* a, size_t n, const char* b)
{
    // Equal length is settled first, so the loop can index both strings with the same n.
    if (std::strlen(b) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t x = a[i], y = static_cast<uint8_t>(b[i]);
        // The second byte of a pair can have the value of an ASCII letter: 83 41 and 83 61 are
        // different characters and must not be folded together. A lead byte that ends the string
        // has no partner and is compared as a single byte.
        if (isLead(x) && i + 1 < n) {
            if (x != y || a[i + 1] != static_cast<uint8_t>(b[i + 1]))
                return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z')
            x = uint8_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = uint8_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Place of a rectangle within reach of the canvas.
void checkRect(const Rect& r, const Rect& canvas)
{
    // Widened before subtracting, since the difference of two 32-bit coordinates may not fit in 32
    // bits. Zero width or height passes: an empty layer is legal.
    int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide)
        fail(kErrDamaged);
    // A layer may hang over the canvas, but by no more than kMaxSide on any edge, which keeps
    // later sums of coordinates within range.
    if (r.left < -kMaxSide || r.top < -kMaxSide || int64_t(r.right) > int64_t(canvas.right) + kMaxSide ||
        int64_t(r.bottom) > int64_t(canvas.bottom) + kMaxSide)
        fail(kErrDamaged);
}

Rect readRectTLBR(BufRd& rd)
{
    // The file stores top before left and bottom before right, while Rect is built left first. The
    // four reads must stay in this order.
    Rect r;
    r.top = getLong(rd);
    r.left = getLong(rd);
    r.bottom = getLong(rd);
    r.right = getLong(rd);
    return r;
}

Rect intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that don't meet would give negative sizes; they all become the same default
    // rectangle instead, which emptyRect() recognises.
    if (r.right <= r.left || r.bottom <= r.top)
        r = Rect{};
    return r;
}

bool emptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// JPEG thumbnails draw into 32-bit rows; other bitmaps take a copy.
bool decodeJpegThumb(const uint8_t* data, int64_t length, DIBmp& dib, int rgbOrder)
{
    JpgThumb jpg;
    // A 32-bit target is decoded into directly. Any other depth goes through a 32-bit bitmap of
    // the same size and is copied row by row, so putPix does the conversion. When the decoder
    // fails on that path, the target has not been touched.
    if (dib.pixBit() == 32)
        return jpg.decode(dib, data, length, rgbOrder) != 0;
    DIBmp tmp;
    if (!tmp.create(dib.width(), dib.height(), 32, 1))
        fail(kErrMemory);
    if (!jpg.decode(tmp, data, length, rgbOrder))
        return false;
    std::vector<RGB32_t> row(size_t(dib.width()));
    for (int32_t y = 0; y < dib.height(); ++y) {
        tmp.getPix(0, y, dib.width(), row.data());
        dib.putPix(0, y, dib.width(), row.data());
    }
    return true;
}

} // namespace

// Returns the one-based place of the key in the table, so "norm" is 1 and "scrn" is 9, and 0 for
// an unknown key. The order is therefore part of the result: a new key belongs at the end, and the
// loop limit has to grow with it. Keys come straight from the file without a terminator, hence the
// four-byte compare.
int PsdIO::blendCode(const char* key)
{
    static const char* const keys[] = {"norm", "dark", "lite", "hue ", "sat ", "colr", "lum ", "mul ", "scrn",
                                       "diss", "over", "hLit", "sLit", "diff", "smud", "div ", "idiv"};
    for (int i = 0; i < 17; ++i)
        if (std::memcmp(key, keys[i], 4) == 0)
            return i + 1;
    return 0;
}

// A layer with one of these blocks adjusts the layers below it instead of holding a picture.
// readLayers() uses the answer to give the layer's plane a format of its own.
int PsdIO::isAdjustmentKey(const char* key)
{
    static const char* const keys[] = {"levl", "curv", "brit", "blnc", "hue ", "selc", "thrs", "nvrt", "post"};
    for (const char* k : keys)
        if (std::memcmp(key, k, 4) == 0)
            return 1;
    return 0;
}

PsdIO::PsdIO()
{
    for (RGB32_t& p : palette_)
        p = RGB32_t{0, 0, 0, 255};
}

PsdIO::~PsdIO() = default;

const iIMGIO::FMTDESC* PsdIO::loadDesc() { return kLoadDesc.rows; }
const iIMGIO::FMTDESC* PsdIO::saveDesc() { return nullptr; }

// The page belongs to the dialog face; the record lives here.
iIMGIO::DLGINFO* PsdIO::loadPages(DLGUI** pages, int)
{
    return offerPage(pages, tarv::pages::psdLoad, loadInfo_.head);
}
iIMGIO::DLGINFO* PsdIO::savePages(DLGUI**, int)
{
    // Starts from a fresh record each time, so nothing set on an earlier visit carries over.
    saveInfo_ = DLGINFO();
    return &saveInfo_;
}

// ---- header and resources ----------------------------------------------------

void PsdIO::readHeaderInto(BufRd& rd, PsdFileRec& rec, int64_t fileSize)
{
    // The sink's capabilities are the one part of the record that outlives the reset, because
    // open() sets them before calling here. The rest is rebuilt from the file, so a record can be
    // reused.
    PixCaps_t caps = rec.caps;
    rec = PsdFileRec();
    rec.caps = caps;
    rec.bytesToEnd = fileSize;
    rd.seek(0, 0);
    uint8_t h[26];
    rd.read(h, 26);
    // Version 1 only; the large document variant carries version 2 and is refused here.
    if (std::memcmp(h, "8BPS", 4) != 0 || be16(h + 4) != 1)
        fail(kErrNoFormat);
    const int32_t channels = be16(h + 12);
    const int64_t height = be32(h + 14);
    const int64_t width = be32(h + 18);
    const int32_t depth = be16(h + 22);
    const int32_t mode = be16(h + 24);
    // Four sections follow the fixed header: colour data, resources, layers and the composite.
    // Each starts where the previous one ends, so every offset below is built from the lengths
    // read before it.
    const int64_t L = rd.getLong();
    rec.colourData = {rd.pos(), L};
    // Only indexed (2) and duotone (8) files may carry colour data. Duotone passes this test just
    // to end as unsupported below, instead of being reported as damaged.
    if (L > 0 && mode != 2 && mode != 8)
        fail(kErrDamaged);
    if (channels < 1 || channels > 30)
        fail(kErrDamaged);
    checkDimensions(width, height, kMaxSide);
    int32_t format = 0, samples = 1, palNum = 0;
    // These are the mode and depth pairs that can be read. Indexed colour also needs a table of
    // exactly 768 bytes, three for each of 256 entries.
    if (mode == 0 && depth == 1) {
        format = kPixBilevel;
        palNum = 2;
    } else if (mode == 1 && (depth == 8 || depth == 16)) {
        format = kPixGrey;
    } else if (mode == 2 && depth == 8 && L == 768) {
        format = kPixIndexed;
        palNum = 256;
    } else if (mode == 3 && (depth == 8 || depth == 16)) {
        format = kPixTrue;
        samples = 3;
    } else {
        fail(kErrUnsupported);
    }
    ImgFileInfo_t& info = rec.info;
    PixInfo_t& p = info.pix;
    p.width = int32_t(width);
    p.height = int32_t(height);
    // Bits per pixel are samples times depth, so 16-bit RGB gives 48.
    tarv::fmt::setSampleLayout(p, format, samples * depth, depth, samples, palNum);
    // Stands until a resolution resource replaces it further down.
    p.xDpi = p.yDpi = 72;
    tarv::fmt::placeWholeImage(p);
    info.img.totalRows = p.height;
    info.img.blend = 1;
    // 25 marks a file without layers, 30 one with layers, and 3025 one with layers whose composite
    // is worth showing. recordForImage() chooses the preview by this number.
    rec.version = 25;
    rec.channels = channels;
    rec.mode = mode;

    rd.seek(rec.colourData.pos + L, 0);
    const int64_t R = rd.getLong();
    rec.resources = {rd.pos(), R};
    rd.seek(rec.resources.pos + R, 0);
    const int64_t M = rd.getLong();
    rec.layers = {rd.pos(), M};
    int32_t count = 1;
    if (M > 0) {
        // A layer section that isn't empty must at least hold the length of its layer block.
        if (M < 4)
            fail(kErrDamaged);
        const int64_t infoLen = rd.getLong();
        // An empty layer block (a flattened file) has no count.
        if (infoLen > 0) {
            // A count of -3 means three layers and version 3025. Zero is refused, and so is
            // -32768, which becomes 32768 and exceeds the limit.
            int32_t c = getShort(rd);
            rec.version = c < 0 ? 3025 : 30;
            count = c < 0 ? -c : c;
            if (count < 1 || count > 32767)
                fail(kErrDamaged);
            // The sign says the composite's first extra channel is its
            // transparency, whatever the channel names say.
            if (c < 0 && channels > samples)
                rec.mergedAlpha = 1;
        }
    }
    // A flat file keeps count at 1, for its composite, but has no layer records to read.
    rec.layerCount = rec.version == 25 ? 0 : count;
    const int64_t imagePos = rec.layers.pos + M;
    // The composite has no length of its own, so it gets whatever is left of the file.
    // buildMerged() checks that its rows really fit.
    rec.image = {imagePos, fileSize - imagePos};
    rd.seek(imagePos, 0);
    // Only raw rows (0) and PackBits rows (1) are handled.
    const int compression = rd.getWord();
    if (compression != 0 && compression != 1)
        fail(kErrDamaged);
    rec.compression = compression;
    p.reserved14 = compression;
    p.hasAlpha = 1;

    if (R > 0) {
        const int64_t end = rec.resources.pos + R;
        rd.seek(rec.resources.pos, 0);
        // Twelve bytes are the smallest possible entry: signature 4, id 2, empty padded name 2,
        // length 4. Fewer bytes at the end of the section are ignored.
        while (end - rd.pos() >= 12) {
            char sig[4];
            rd.read(sig, 4);
            if (std::memcmp(sig, "8BIM", 4) != 0)
                fail(kErrDamaged);
            const int id = getShort(rd);
            const int n = rd.getByte();
            // The name and its length byte together fill an even number of bytes. With n = 0 one
            // pad byte is skipped, with n = 3 just the name, with n = 4 the name and one pad byte.
            rd.seek(n + ((n & 1) ? 0 : 1), 1);
            const int64_t S = rd.getLong();
            const int64_t pos = rd.pos();
            // Checked before the entry is stored, so later readers of these entries can rely on
            // them lying inside the resource section.
            if (pos + S > end)
                fail(kErrDamaged);
            ResEntry e{pos, S};
            // If an id occurs twice, the later entry replaces the earlier one.
            switch (id) {
            case 1005: rec.res1005 = e; break;
            case 1006: rec.res1006 = e; break;
            case 1024: rec.res1024 = e; break;
            case 1033: rec.res1033 = e; break;
            case 1036: rec.res1036 = e; break;
            default: break;
            }
            // Data is padded to an even length, so 5 bytes take up 6. Seeking from pos makes the
            // step independent of what was read in between.
            rd.seek(pos + 2 * ((S + 1) / 2), 0);
        }
        // Resolutions are 16.16 fixed point: 72 dpi is stored as 4718592. rec.res keeps the
        // fraction, while the pixel info gets the nearest whole number, so 72.5 becomes 73. The
        // two words in between are units and are skipped.
        if (rec.res1005.len >= 16) {
            rd.seek(rec.res1005.pos, 0);
            const uint32_t hres = rd.getLong();
            rd.getWord();
            rd.getWord();
            const uint32_t vres = rd.getLong();
            rec.res[0] = hres / 65536.0;
            rec.res[1] = vres / 65536.0;
            p.xDpi = static_cast<int32_t>((int64_t(hres) + 32768) >> 16);
            p.yDpi = static_cast<int32_t>((int64_t(vres) + 32768) >> 16);
        }
        // The newer thumbnail resource 1033 wins over 1036. They differ in the order of red and
        // blue, which rgbOrder passes on to the decoder.
        const ResEntry& t = rec.res1033.pos ? rec.res1033 : rec.res1036;
        // 28 bytes is the size of the thumbnail's own header: six longs and two words. The picture
        // data starts right behind it, at dataPos.
        if (t.pos && t.len >= 28) {
            ThumbInfo_t& th = rec.thumb;
            rd.seek(t.pos, 0);
            th.kind = getLong(rd);
            th.width = getLong(rd);
            th.height = getLong(rd);
            th.rowBytes = getLong(rd);
            th.totalSize = getLong(rd);
            th.storedSize = getLong(rd);
            th.bitCount = getShort(rd);
            th.planes = getShort(rd);
            th.dataPos = rd.pos();
            th.rgbOrder = rec.res1033.pos ? 0 : 1;
            // The sizes are checked here against the resource and the file because loadDIB() later
            // reads storedSize bytes at dataPos without testing them again.
            if (th.kind == 2 || !th.valid(t.len - 28, fileSize))
                th.clear();
        }
        info.fmtValue1 = rec.thumb.width;
        info.fmtValue2 = rec.thumb.height;
    }
    // One zero resolution makes the pair useless, so both are replaced by the screen's.
    if (p.xDpi == 0 || p.yDpi == 0)
        p.xDpi = p.yDpi = tarv::host().screenDpi();
    info.img.subImages = 1;
    info.fileImages = count;
    info.passes = 1;
    info.fmtValue3 = 26;
    info.dataBytes = height * dibRowBytes(width, p.pixBit);
}

int PsdIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    // Failures come back as 0 instead of an exception. info is written only after the whole header
    // has been parsed, and the caller's file entry is put back into it, so a failed probe leaves
    // info as it was.
    std::lock_guard<std::recursive_mutex> g(lock_);
    try {
        tarv::fmt::ReadStream s = tarv::fmt::openToRead(name);
        if (!s)
            return 0;
        BufRd rd(s.get());
        PsdFileRec rec;
        // Seeking to the end gives the file size; readHeaderInto() goes back to the start itself.
        readHeaderInto(rd, rec, s->seek(0, 2));
        rec.info.file = info.file;
        info = rec.info;
        return 1;
    } catch (const iXERR&) {
        return 0;
    }
}

void PsdIO::readPalette()
{
    // The table holds 256 reds, then 256 greens, then 256 blues. Entry 5 takes its red from
    // raw[5], its green from raw[261] and its blue from raw[517].
    if (rec_.colourData.len == 768) {
        uint8_t raw[768];
        rd_.read(raw, 768, rec_.colourData.pos);
        for (int i = 0; i < 256; ++i)
            palette_[i] = RGB32_t{raw[512 + i], raw[256 + i], raw[i], 255};
    }
    // The first alpha channel named so is the composite's transparency.
    if (rec_.res1006.len >= 1) {
        rd_.seek(rec_.res1006.pos, 0);
        int n = rd_.getByte();
        // The name with its length byte must fit into the resource; otherwise it is ignored, not
        // treated as an error.
        if (n + 1 <= rec_.res1006.len) {
            uint8_t name[256];
            rd_.read(name, n);
            if (sameNameNoCase(name, size_t(n), "Transparency") || sameNameNoCase(name, size_t(n), "透明部分"))
                rec_.mergedAlpha = 1;
        }
    }
    // Index of the layer that was active when the file was saved. buildImageList() sets it back to
    // 0 if that layer isn't offered to the sink.
    if (rec_.res1024.len >= 2) {
        rd_.seek(rec_.res1024.pos, 0);
        rec_.target = rd_.getWord();
    }
}

// ---- open and close -----------------------------------------------------------

int PsdIO::open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO*, int mode, iUI* ui)
{
    if (mode != 0 && mode != 1)
        return 0;
    // The lock stays held when open() returns and is released by close(), so each successful open
    // needs its close, in mode 1 too.
    openLock_.acquire(lock_);
    try {
        mode_ = mode;
        ui_ = ui;
        if (mode == 1)
            return 1;   // read-only format: the writer does nothing
        stream_ = tarv::newStream();
        if (!stream_->open(info.file.name, "rb"))
            fail(kErrOpen);
        rd_.attach(stream_.get());
        rec_.caps = caps;
        readHeaderInto(rd_, rec_, stream_->seek(0, 2));
        rec_.caps = caps;
        rec_.info.file = info.file;
        // The palette step must come before the layers: it can set mergedAlpha and target, and
        // readLayers() passes both on to the builders of the composite and the image list.
        readPalette();
        readLayers();
        // Upper limit in KB that begin() uses when it sizes the band of a large plane.
        budgetKB_ = (caps.flags & PixCaps_t::kSmallBuffers) ? 512 : 2048;
    } catch (...) {
        // close() also releases the lock, so a failed open leaves nothing for the caller to undo.
        close();
        throw;
    }
    // The sink's limit caps the number of images, but a limit of zero or less still yields one.
    return std::min(rec_.info.fileImages, std::max(caps.maxImages, 1));
}

int PsdIO::close()
{
    // Declared first and therefore destroyed last: the lock is given back only after all the state
    // below has been cleared, even if a step throws.
    struct Unlock {
        PsdIO* self;
        ~Unlock() { self->openLock_.releaseLock(); }
    } unlock{this};
    // The reader lets go of the borrowed buffer and of the stream before either is destroyed.
    rd_.lend(nullptr, 0);
    rd_.attach(nullptr);
    if (stream_)
        stream_->close();
    stream_.reset();
    band_.purge();
    images_.clear();
    list_.clear();
    rec_ = PsdFileRec();
    cur_ = nullptr;
    plane_ = nullptr;
    curIndex_ = -1;
    ui_ = nullptr;
    readBlock_.clear();
    readBlock_.shrink_to_fit();
    return 1;
}

// ---- layers -------------------------------------------------------------------

void PsdIO::readLayers()
{
    // Fills images_ with one record per layer in file order, plus a last one for the composite.
    // All layer records come first in the file and the channel data follows in one run, so
    // positions can be worked out only after the last record has been read.
    images_.clear();
    const PixInfo_t& pix = rec_.info.pix;
    const Rect canvas{0, 0, pix.width, pix.height};
    const int samples = pix.samples;
    if (rec_.layerCount > 0) {
        const int64_t sectionEnd = rec_.layers.pos + rec_.layers.len;
        rd_.seek(rec_.layers.pos, 0);
        const int64_t infoLen = rd_.getLong();
        // The block length doesn't include its own four bytes.
        const int64_t infoEnd = rec_.layers.pos + 4 + infoLen;
        if (infoEnd > sectionEnd)
            fail(kErrDamaged);
        const int32_t n = std::abs(int32_t(getShort(rd_)));
        // The extra slot at the end belongs to the composite, which buildMerged() reaches with
        // images_.back().
        images_.resize(size_t(n) + 1);
        for (int32_t li = 0; li < n; ++li) {
            pollOrStop(ui_);
            PsdImageRec& r = images_[size_t(li)];
            Rect place = readRectTLBR(rd_);
            checkRect(place, canvas);
            const int nch = rd_.getWord();
            if (nch < 1 || nch > 30)
                fail(kErrDamaged);
            // Each colour channel must occur exactly once; transparency (-1) and mask (-2) at most
            // once. Channels with a lower id get no role but are still stored, because their
            // length moves the data of all channels after them.
            int seen[3] = {0, 0, 0};
            int seenAlpha = 0, seenMask = 0;
            for (int c = 0; c < nch; ++c) {
                PsdChannel ch;
                ch.id = getShort(rd_);
                ch.length = rd_.getLong();
                if (ch.id >= 0) {
                    // The range test has to come first, as it keeps the id within the three
                    // entries of seen.
                    if (ch.id >= samples || seen[ch.id]++)
                        fail(kErrDamaged);
                    r.role[kRoleC0 + ch.id] = c;
                } else if (ch.id == -1) {
                    if (seenAlpha++)
                        fail(kErrDamaged);
                    r.role[kRoleAlpha] = c;
                } else if (ch.id == -2) {
                    if (seenMask++)
                        fail(kErrDamaged);
                    r.role[kRoleMask] = c;
                }
                r.channels.push_back(std::move(ch));
            }
            for (int s = 0; s < samples; ++s)
                if (!seen[s])
                    fail(kErrDamaged);
            PsdPlane& cp = r.plane[0];
            cp.format = pix.format;
            cp.bits = pix.sampleBits;
            // One-bit and indexed planes carry no transparency.
            const bool alpha = r.role[kRoleAlpha] >= 0 && (pix.format == kPixGrey || pix.format == kPixTrue);
            // Clearing the role makes getFormat() report no transparency for the layer.
            if (!alpha)
                r.role[kRoleAlpha] = -1;
            cp.channels = samples + (alpha ? 1 : 0);
            int k = 0;
            if (alpha)
                cp.slots[k++] = kRoleAlpha;
            // Slots name the roles a plane delivers. readRows() derives the byte position from the
            // role, so the order of the slots doesn't affect the pixel layout.
            for (int s = 0; s < samples; ++s)
                cp.slots[k++] = kRoleC0 + s;
            // Value for the area outside the layer: transparent if there is alpha, otherwise
            // white.
            cp.defValue = alpha ? 0 : 255;
            cp.place = place;

            char sig[4], key[4];
            rd_.read(sig, 4);
            if (std::memcmp(sig, "8BIM", 4) != 0)
                fail(kErrDamaged);
            rd_.read(key, 4);
            r.blend = blendCode(key);
            r.opacity = rd_.getByte();
            rd_.getByte();   // clipping
            const int flags = rd_.getByte();
            rd_.getByte();
            r.protectAlpha = flags & 1;
            // Bit 1 of the flags hides the layer, so its sense is turned round here.
            r.visible = (flags & 2) ? 0 : 1;
            r.planes = 1;

            const int64_t E = rd_.getLong();
            const int64_t P = rd_.pos();
            const int64_t extraEnd = P + E;
            if (extraEnd > infoEnd)
                fail(kErrDamaged);
            PsdPlane& mp = r.plane[1];
            mp.defValue = 255;
            if (E > 0) {
                // Called before each field of variable size, so a false length can't carry the
                // reader into the next layer's record.
                auto need = [&](int64_t bytes) {
                    if (rd_.pos() + bytes > extraEnd)
                        fail(kErrDamaged);
                };
                need(4);
                const int64_t maskLen = rd_.getLong();
                need(maskLen);
                const int64_t maskEnd = rd_.pos() + maskLen;
                // A shorter block means that the layer has no mask. The mask has its own rectangle
                // and its own value for the area outside it.
                if (maskLen >= 20) {
                    Rect mr = readRectTLBR(rd_);
                    checkRect(mr, canvas);
                    const int def = rd_.getByte();
                    mp.format = kPixMask;
                    mp.bits = 8;
                    mp.channels = 1;
                    mp.slots[0] = kRoleMask;
                    mp.defValue = def;
                    mp.place = mr;
                    // The mask becomes a second plane only when the sink accepts masks and the
                    // layer really has a mask channel.
                    if (rec_.caps.fmtCaps(kPixMask) && r.role[kRoleMask] >= 0)
                        r.planes = 2;
                }
                // Skips whatever the mask block holds beyond the fields read above.
                rd_.seek(maskEnd, 0);
                need(4);
                const int64_t rangesLen = rd_.getLong();
                need(rangesLen);
                rd_.seek(rangesLen, 1);
                need(1);
                const int nameLen = rd_.getByte();
                // The length byte and the name are padded to a multiple of four. A name of 5
                // characters gives 8, so after the length byte come 5 bytes of name and 2 to skip.
                const int64_t padded = ((1 + nameLen + 3) / 4) * 4;
                need(padded - 1);
                std::string name(size_t(nameLen), '\0');
                rd_.read(name.data(), nameLen);
                r.name = std::move(name);
                rd_.seek(padded - 1 - nameLen, 1);
                int64_t remaining = extraEnd - rd_.pos();
                // Tagged blocks fill the rest of the record, each with 12 bytes of signature, key
                // and length before its data. A remainder under 12 bytes is left unread.
                while (remaining >= 12) {
                    char bsig[4], bkey[4];
                    rd_.read(bsig, 4);
                    rd_.read(bkey, 4);
                    if (std::memcmp(bsig, "8BIM", 4) != 0)
                        fail(kErrDamaged);
                    const int64_t len = rd_.getLong();
                    if (len > remaining - 12)
                        fail(kErrDamaged);
                    // The special format makes buildImageList() ask the sink whether it takes
                    // adjustment layers at all, and getPix() draws nothing for them.
                    if (isAdjustmentKey(bkey))
                        cp.format = 13;
                    rd_.seek(len, 1);
                    remaining -= 12 + len;
                }
            }
            // The next record starts here, however much of the extra data was understood.
            rd_.seek(extraEnd, 0);
        }
        // Channel data follows the records, layer after layer.
        int64_t pos = rd_.pos();
        for (int32_t li = 0; li < n; ++li)
            for (PsdChannel& ch : images_[size_t(li)].channels) {
                // Only the lengths are stored in the file, so positions come from a running sum.
                // The compression word at each position is left for prepareChannel().
                ch.pos = pos;
                pos += ch.length;
                if (pos > infoEnd)
                    fail(kErrDamaged);
            }
    } else {
        images_.resize(1);
    }
    // The composite must exist before the list is built, since the list counts every record but
    // the last as a layer.
    buildMerged();
    buildImageList();
}

void PsdIO::buildMerged()
{
    // Builds the last record from the composite data. Its rows are located right away, so
    // prepareChannel() finds nothing left to do for these channels.
    PsdImageRec& m = images_.back();
    const PixInfo_t& pix = rec_.info.pix;
    const bool alpha = rec_.mergedAlpha && (pix.format == kPixGrey || pix.format == kPixTrue);
    const int32_t n = pix.samples + (alpha ? 1 : 0);
    // The file must have enough channels for the colours and, if announced, the transparency.
    if (rec_.channels < pix.samples + rec_.mergedAlpha)
        fail(kErrDamaged);
    m = PsdImageRec();
    m.name.clear();
    PsdPlane& cp = m.plane[0];
    cp.format = pix.format;
    cp.bits = pix.sampleBits;
    cp.channels = n;
    cp.place = Rect{0, 0, pix.width, pix.height};
    cp.defValue = alpha ? 0 : 255;
    for (int s = 0; s < pix.samples; ++s)
        cp.slots[s] = kRoleC0 + s;
    if (alpha)
        cp.slots[pix.samples] = kRoleAlpha;
    // Rows are padded to whole bytes: a one-bit row of 10 pixels takes 2.
    const int64_t rowBytes = (int64_t(pix.sampleBits) * pix.width + 7) / 8;
    const int64_t height = pix.height;
    // Skips the compression word at the start of the section.
    const int64_t base = rec_.image.pos + 2;
    const int64_t fileEnd = rec_.image.pos + rec_.image.len;
    std::vector<uint16_t> counts;
    int64_t dataPos = base;
    if (rec_.compression == 1) {
        // The table of row lengths covers all channels in the file, including extra ones that
        // aren't read, and the packed data begins only after it. Three channels of 100 rows give
        // 300 entries, or 600 bytes.
        const int64_t entries = int64_t(rec_.channels) * height;
        counts.resize(size_t(entries));
        std::vector<uint8_t> raw(size_t(entries) * 2);
        if (base + int64_t(raw.size()) > fileEnd)
            fail(kErrMaybeDamaged);
        rd_.read(raw.data(), int32_t(raw.size()), base);
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = be16(&raw[i * 2]);
        dataPos = base + int64_t(raw.size());
    }
    int64_t pos = dataPos;
    for (int32_t c = 0; c < n; ++c) {
        PsdChannel ch;
        ch.id = c < pix.samples ? c : -1;
        ch.compression = rec_.compression;
        ch.pos = pos;
        ch.rowBytes = rowBytes;
        ch.rowCount = int32_t(height);
        if (rec_.compression == 1) {
            ch.rows.resize(size_t(height));
            ch.rowLen.resize(size_t(height));
            for (int64_t y = 0; y < height; ++y) {
                ch.rows[size_t(y)] = pos;
                // Lengths are stored channel after channel: row 2 of channel 1 in an image 100
                // rows high is entry 102.
                ch.rowLen[size_t(y)] = counts[size_t(c * height + y)];
                pos += ch.rowLen[size_t(y)];
            }
        } else {
            pos += rowBytes * height;
        }
        ch.length = pos - ch.pos;
        m.role[c < pix.samples ? kRoleC0 + c : kRoleAlpha] = c;
        m.channels.push_back(std::move(ch));
    }
    // Catches files cut short within the rows that are needed; missing data of extra channels goes
    // unnoticed.
    if (pos > fileEnd)
        fail(kErrMaybeDamaged);

    // Packed colour channels of identical length hint at a uniform, empty composite, so the
    // version stays 30 and the preview falls back to the first layer. Different lengths, or a raw
    // composite, raise it to 3025 and the composite is shown.
    if (rec_.version == 30 && pix.samples > 1) {
        bool same = rec_.compression == 1;
        for (int s = 1; s < pix.samples && same; ++s)
            same = m.channels[size_t(s)].length == m.channels[0].length;
        if (!same)
            rec_.version = 3025;
    }
}

void PsdIO::buildImageList()
{
    list_.clear();
    const int32_t layers = int32_t(images_.size()) - 1;
    const PixInfo_t& pix = rec_.info.pix;
    const bool clip = rec_.caps.flags & PixCaps_t::kClipCanvas;
    int64_t rows = 0;
    bool targetListed = false;
    for (int32_t i = 0; i < layers; ++i) {
        const PsdImageRec& r = images_[size_t(i)];
        // Layers in a format the sink doesn't accept are left out, so image numbers can differ
        // from layer indexes.
        if (!rec_.caps.fmtCaps(r.plane[0].format))
            continue;
        list_.push_back(i);
        if (i == rec_.target)
            targetListed = true;
        // Counts the rows a complete load will ask for, masks included. With clipping, every plane
        // is counted with the full canvas height.
        for (int p = 0; p < r.planes; ++p)
            rows += clip ? pix.height : r.plane[p].place.height();
    }
    int32_t count = int32_t(list_.size());
    if (count == 0) {
        // Nothing the sink takes: the composite stands in.
        count = 1;
        rows = pix.height;
    }
    // The composite is appended without being counted when layers are listed. It can still be
    // reached by the number just past the last layer.
    list_.push_back(layers);
    rec_.info.fileImages = count;
    if (rec_.caps.maxImages == 1)
        rows = pix.height;
    // Many tall layers can add up to more than 32 bits hold.
    rec_.info.img.totalRows = int32_t(std::min<int64_t>(rows, INT32_MAX));
    if (!targetListed)
        rec_.target = 0;
}

int PsdIO::recordForImage(int image) const
{
    const int merged = int(images_.size()) - 1;
    // Order matters here. Compatible mode gives the composite whatever is asked for. A sink for
    // several images uses the list. A sink for one image gets the composite too, except for a
    // preview of a version 30 file with layers, where layer 0 is taken.
    if (loadInfo_.compatible)
        return merged;
    if (rec_.caps.maxImages != 1) {
        if (image < 0 || image >= int(list_.size()))
            fail(kErrInternal);
        return list_[size_t(image)];
    }
    if (rec_.caps.flags & PixCaps_t::kPreview)
        return (rec_.version == 25 || rec_.version == 3025 || merged == 0) ? merged : 0;
    return merged;
}

// ---- pixel source ------------------------------------------------------------

int PsdIO::caps(PixCaps_t& c)
{
    c.maxWidth = kMaxSide;
    c.maxHeight = kMaxSide;
    c.maxSampleBits = 16;
    c.maxPalette = 256;
    // Two planes per image: the pixels and the mask. The image limit equals the highest layer
    // count the header accepts.
    c.maxSubImages = loadInfo_.compatible ? 1 : 2;
    c.maxImages = loadInfo_.compatible ? 1 : 32767;
    c.flags |= 0x3520;
    return 1;
}

int PsdIO::getImage(int image, ImgInfo_t& info)
{
    if (images_.empty())
        fail(kErrInternal);
    const int idx = recordForImage(image);
    const PsdImageRec& r = images_[size_t(idx)];
    // Layer details are filled in only for a sink that takes several images; for others, info
    // keeps the caller's values.
    if (rec_.caps.maxImages > 1) {
        info.name = r.name.c_str();
        info.imageCount = rec_.info.fileImages;
        info.subImages = r.planes;
        info.totalRows = rec_.info.img.totalRows;
        info.blend = r.blend;
        info.opacity = r.opacity;
        info.current = idx == rec_.target ? 1 : 0;
        info.visible = r.visible;
        info.layerFlags = r.protectAlpha;
        info.canvas = Rect{0, 0, rec_.info.pix.width, rec_.info.pix.height};
    }
    // begin() reads the record chosen here or, if it is called later, by getFormat().
    rec_.current = idx;
    rec_.info.img = info;
    return 1;
}

int PsdIO::getFormat(int image, int subImage, PixInfo_t& info)
{
    if (images_.empty())
        fail(kErrInternal);
    const int idx = recordForImage(image);
    const PsdImageRec& r = images_[size_t(idx)];
    // Asking for a mask the layer doesn't have yields its pixel plane.
    const int p = std::clamp(subImage, 0, r.planes - 1);
    const PsdPlane& pl = r.plane[p];
    const PixInfo_t& file = rec_.info.pix;
    // Width and height are those of the whole canvas; where the plane itself lies is told by
    // place.
    info.width = file.width;
    info.height = file.height;
    info.format = pl.format;
    // An 8-bit RGB layer with transparency has 4 channels and thus 32 bits.
    info.pixBit = pl.channels * pl.bits;
    info.sampleBits = pl.bits;
    info.samples = pl.channels;
    info.reserved7 = pl.defValue;
    info.place = pl.place;
    info.pixPlane = file.pixPlane;
    info.palNum = file.palNum;
    info.orientation = file.orientation;
    info.reserved10 = file.reserved10;
    info.xDpi = file.xDpi;
    info.yDpi = file.yDpi;
    info.reserved14 = file.reserved14;
    info.hasAlpha = r.role[kRoleAlpha] >= 0 ? 1 : 0;
    if (rec_.caps.flags & PixCaps_t::kClipCanvas)
        info.place = intersect(info.place, Rect{0, 0, file.width, file.height});
    rec_.current = idx;
    // This is what selects the plane for begin(), so the call for the wanted plane must be the
    // last one before it.
    rec_.plane = p;
    return 1;
}

// The writing side of the interface: format and discard requests are accepted without effect, and
// putPix reports failure.
int PsdIO::setFormat(int, const ImgInfo_t&, PixInfo_t&, const PixInfo_t&, int) { return 1; }
int PsdIO::discard(int) { return 1; }
int PsdIO::putPix(int, int, int, const RGB32_t*, int) { return -1; }

int PsdIO::begin(int)
{
    // Prepares the chosen plane for reading: its visible rectangle, a band of rows, the palette
    // and the read buffer. No pixels are read until the first getPix().
    if (mode_ != 0 || images_.empty())
        return 1;
    curIndex_ = std::clamp(rec_.current, 0, int(images_.size()) - 1);
    cur_ = &images_[size_t(curIndex_)];
    plane_ = &cur_->plane[std::clamp(rec_.plane, 0, cur_->planes - 1)];
    const PixInfo_t& file = rec_.info.pix;
    readRect_ = plane_->place;
    if (rec_.caps.flags & PixCaps_t::kClipCanvas)
        readRect_ = intersect(readRect_, Rect{0, 0, file.width, file.height});
    band_.purge();
    bandTop_ = bandBottom_ = 0;
    // With nothing visible no band is made, and prepareRun() answers every request with the
    // default value.
    if (emptyRect(readRect_))
        return 1;
    const int64_t placeW = plane_->place.width();
    // Holds one channel row of the full layer width, even if the canvas clips it, because rows are
    // unpacked whole. Ten 8-bit pixels round up to 12 bytes, plus 4 spare.
    rowBuf_.assign(size_t(((int64_t(plane_->bits) * placeW + 31) / 32) * 4 + 4), 0);
    const int64_t readW = readRect_.width();
    const int64_t H = readRect_.height();
    const int pixBit = plane_->channels * plane_->bits;
    const int64_t B = dibRowBytes(readW, pixBit);
    int64_t rows = H;
    // Small planes are held whole. Larger ones take a tenth of their height within the budget, but
    // at least about 64 KB. For 3000 x 2000 pixels in 24 bits, B is 9000: the floor is 7 rows, the
    // budget of 2048 KB allows 233, a tenth is 200, so the band gets 200 rows.
    if (B * H >= 102400)
        rows = std::max<int64_t>(std::max<int64_t>(65536 / B, 1), std::min({H, int64_t(budgetKB_) * 1024 / B, H * 10 / 100}));
    rows = std::clamp<int64_t>(rows, 1, H);
    // When memory is short, the band shrinks a row at a time and the load fails only if a single
    // row can't be had.
    for (;; --rows) {
        if (band_.create(plane_->format, int32_t(readW), int32_t(rows), plane_->bits, plane_->channels, 1))
            break;
        if (rows <= 1)
            fail(kErrMemory);
    }
    bandRows_ = int32_t(rows);
    // In one-bit files a set bit is black, so entry 0 is white and entry 1 black.
    if (plane_->format == kPixBilevel) {
        if (RGB32_t* e = band_.palette(0))
            *e = RGB32_t::fromWord(0xFFFFFFFFu);
        if (RGB32_t* e = band_.palette(1))
            *e = RGB32_t::fromWord(0xFF000000u);
    } else if (plane_->format == kPixIndexed) {
        for (int i = 0; i < 256; ++i)
            if (RGB32_t* e = band_.palette(i))
                *e = palette_[i];
    }
    const int64_t chRow = (int64_t(plane_->bits) * placeW + 7) / 8;
    // readRows() reads one channel for all rows of the band before the next, so the buffer is
    // sized for that stretch, up to 64 KB.
    const int64_t want = std::min<int64_t>(rows * chRow, 65536);
    readBlock_.resize(size_t(std::max<int64_t>(want, BufRd::kInline)));
    rd_.lend(readBlock_.data(), int32_t(readBlock_.size()));
    return 1;
}

int PsdIO::end(int)
{
    // Takes the buffer back but leaves the records alone, so another image can be chosen and begun
    // until close().
    rd_.lend(nullptr, 0);
    band_.purge();
    rowBuf_.clear();
    bandTop_ = bandBottom_ = 0;
    cur_ = nullptr;
    plane_ = nullptr;
    return 1;
}

int PsdIO::abort(int image, const iXERR&) { return end(image); }

void PsdIO::prepareChannel(PsdChannel& ch, const PsdPlane& plane)
{
    // -1 marks a channel not looked at yet. The work is done once, on first use, so layers that
    // aren't loaded cost nothing.
    if (ch.compression != -1)
        return;
    ch.compression = 0;
    // The height comes from the plane passed in, because a mask has a different rectangle from its
    // layer.
    const int64_t H = plane.place.height();
    const int64_t rowBytes = (int64_t(plane.bits) * plane.place.width() + 7) / 8;
    if (ch.length < 2)
        return;   // no data: every row reads as zero
    rd_.seek(ch.pos, 0);
    const int comp = rd_.getWord();
    if (comp != 0 && comp != 1)
        fail(kErrDamaged);
    ch.compression = comp;
    // Position and length now describe the data behind the compression word, so this step must not
    // run twice for a channel.
    ch.pos += 2;
    ch.length -= 2;
    ch.rowBytes = rowBytes;
    ch.rowCount = int32_t(H);
    if (comp == 1) {
        if (2 * H > ch.length)
            fail(kErrDamaged);
        std::vector<uint8_t> raw(size_t(2 * H));
        rd_.read(raw.data(), int32_t(raw.size()));
        ch.rows.resize(size_t(H));
        ch.rowLen.resize(size_t(H));
        // Packed rows follow the table of two-byte lengths. The sums aren't checked against the
        // channel here; fetchRow() limits each row when it reads it.
        int64_t pos = ch.pos + 2 * H;
        for (int64_t y = 0; y < H; ++y) {
            ch.rows[size_t(y)] = pos;
            ch.rowLen[size_t(y)] = be16(&raw[size_t(y) * 2]);
            pos += ch.rowLen[size_t(y)];
        }
    }
}

// One row of a channel into dst (rowBytes, zero where the data is missing).
void PsdIO::fetchRow(PsdChannel& ch, int32_t row, int64_t rowBytes, uint8_t* dst)
{
    // Cleared first, so a short, missing or broken row ends in zeros instead of the previous row's
    // pixels.
    std::memset(dst, 0, size_t(rowBytes));
    if (row < 0 || row >= ch.rowCount)
        return;
    const bool packed = ch.compression == 1;
    const int64_t chEnd = ch.pos + ch.length;
    const int64_t pos = packed ? ch.rows[size_t(row)] : ch.pos + int64_t(row) * ch.rowBytes;
    // The bytes to read are limited by the row, by the channel and by the file, whichever ends
    // first.
    int64_t avail = std::min<int64_t>(packed ? ch.rowLen[size_t(row)] : ch.rowBytes, chEnd - pos);
    const int64_t fileEnd = rec_.bytesToEnd;
    avail = std::min<int64_t>(avail, fileEnd - pos);
    if (avail <= 0)
        return;
    rd_.seek(pos, 0);
    if (ch.compression == 0) {
        rd_.read(dst, int32_t(std::min(avail, rowBytes)));
        return;
    }
    // PackBits, bounded by the row's bytes on both sides.
    int64_t out = 0;
    while (avail > 0 && out < rowBytes) {
        // A header of 0 to 127 is followed by that many bytes plus one to copy. From -1 to -127,
        // the next byte is repeated 1 - h times, and -128 does nothing. FE 41 01 42 43 unpacks to
        // 41 41 41 42 43.
        const int h = static_cast<int8_t>(rd_.getByte());
        --avail;
        if (h >= 0) {
            int64_t n = std::min<int64_t>(h + 1, avail);
            for (int64_t i = 0; i < n; ++i) {
                const uint8_t b = uint8_t(rd_.getByte());
                if (out < rowBytes)
                    dst[out++] = b;
            }
            avail -= n;
        } else if (h != -128) {
            if (avail < 1)
                break;
            const uint8_t b = uint8_t(rd_.getByte());
            --avail;
            for (int i = 0; i < 1 - h && out < rowBytes; ++i)
                dst[out++] = b;
        }
    }
}

void PsdIO::readRows(int32_t top, int32_t bottom)
{
    // Fills the band from row top up to, but not including, bottom. Channels lie apart in the
    // file, so each is read for all rows in turn and spread into its place in the pixels.
    const PsdPlane& pl = *plane_;
    const int64_t placeW = pl.place.width();
    const int64_t chRow = (int64_t(pl.bits) * placeW + 7) / 8;
    // Columns cut off on the left. A layer that starts at -20 and is clipped to the canvas has its
    // first wanted pixel at column 20 of its row.
    const int64_t col0 = int64_t(readRect_.left) - pl.place.left;
    const int64_t readW = readRect_.width();
    const int samples = pl.channels;
    const bool oneColour = rec_.info.pix.samples == 1;
    for (int s = 0; s < samples; ++s) {
        const int role = pl.slots[s];
        const int idx = cur_->role[role];
        // Byte offset of the role within a pixel.
        int off = 0;
        // Pixels are laid out blue, green, red, alpha, so channel 0 (red) goes to byte 2 and alpha
        // to 3. Grey goes to 0 with alpha at 1. A mask takes the single-sample copy below, which
        // doesn't use the offset.
        if (role == kRoleAlpha)
            off = oneColour ? 1 : 3;
        else if (!oneColour)
            off = 2 - (role - kRoleC0);
        PsdChannel* ch = idx >= 0 ? &images_[size_t(curIndex_)].channels[size_t(idx)] : nullptr;
        if (ch)
            prepareChannel(*ch, pl);
        for (int32_t y = top; y < bottom; ++y) {
            pollOrStop(ui_);
            uint8_t* dst = band_.imagePtr(y - top);
            // y is a canvas row, while channel rows count from the top of the plane, even if
            // clipping hides the first ones.
            if (ch)
                fetchRow(*ch, y - pl.place.top, chRow, rowBuf_.data());
            else
                std::memset(rowBuf_.data(), pl.defValue, size_t(chRow));
            const uint8_t* src = rowBuf_.data();
            if (pl.bits == 1) {
                // Clipping may start in the middle of a byte, so bits are moved one by one: source
                // column 3 is bit 4 of its byte. The row is cleared first because only set bits
                // are written.
                std::memset(dst, 0, size_t((readW + 7) / 8));
                for (int64_t x = 0; x < readW; ++x) {
                    const int64_t sx = x + col0;
                    if ((src[sx >> 3] >> (7 - (sx & 7))) & 1)
                        dst[x >> 3] = uint8_t(dst[x >> 3] | (0x80 >> (x & 7)));
                }
            } else if (samples == 1 && pl.bits == 8) {
                std::memcpy(dst, src + col0, size_t(readW));
            } else if (pl.bits == 8) {
                for (int64_t x = 0; x < readW; ++x)
                    dst[x * samples + off] = src[x + col0];
            } else {
                for (int64_t x = 0; x < readW; ++x) {
                    const uint8_t* p = src + (x + col0) * 2;
                    uint8_t* q = dst + (x * samples + off) * 2;
                    // Samples are stored high byte first in the file and low byte first in the
                    // band.
                    q[0] = p[1];
                    q[1] = p[0];
                }
            }
        }
    }
    bandTop_ = top;
    bandBottom_ = bottom;
}

// Common start of a run: fills outside rows and columns with the default
// value. Returns 0 when the band has nothing for the run.
int PsdIO::prepareRun(int x, int y, int, int& flags, int64_t& lo, int64_t& hi)
{
    flags = 0;
    if (!plane_ || !band_ || y < readRect_.top || y >= readRect_.bottom) {
        // The special flag value is set only if the area outside is zero or no plane has been
        // chosen; with a default of 255, flags stay 0.
        if (plane_ ? plane_->defValue == 0 : true)
            flags = 0x102;
        return 0;
    }
    // The new band starts at the requested row and reaches downwards. Callers going from top to
    // bottom decode each row once, while going upwards means decoding a band for almost every row.
    if (!inBand(y))
        readRows(y, std::min(y + bandRows_, readRect_.bottom));
    lo = std::max<int64_t>(x, readRect_.left);
    hi = lo;
    return 1;
}

template <class Pixel>
bool PsdIO::fillRun(int x, int y, int count, int& flags, Pixel* buf, Pixel fill, int64_t& lo, int64_t& hi)
{
    // On true, lo and hi bound the canvas columns the caller has to copy from the band. With a
    // plane from column 10 to 20, a run of 15 from 0 gives 10 and 15. The fill is skipped only
    // when the run matches the plane's width exactly, as every pixel is then overwritten.
    if (!prepareRun(x, y, count, flags, lo, hi)) {
        std::fill(buf, buf + count, fill);
        return false;
    }
    hi = std::min<int64_t>(int64_t(x) + count, readRect_.right);
    if (x != readRect_.left || int64_t(x) + count != readRect_.right)
        std::fill(buf, buf + count, fill);
    return hi > lo;
}

int PsdIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    if (!buf)
        return -1;
    int64_t lo = 0, hi = 0;
    const int def = plane_ ? plane_->defValue : 0;
    if (!fillRun(x, y, count, flags, buf, RGB32_t{uint8_t(def), uint8_t(def), uint8_t(def), uint8_t(def)}, lo, hi))
        return count;
    // Rows are counted from the top of the band, columns from the left edge of the visible
    // rectangle.
    const int32_t row = y - bandTop_;
    const int32_t col = int32_t(lo - readRect_.left);
    const int n = int(hi - lo);
    RGB32_t* out = buf + (lo - x);
    const uint8_t* src = band_.imagePtr(row);
    switch (plane_->format) {
    case kPixBilevel:
    case kPixTrue:
    case kPixIndexed: band_.getPix(col, row, n, out); break;
    case kPixGrey: {
        const int samples = plane_->channels;
        const int bytes = plane_->bits / 8;
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = src + int64_t(col + i) * samples * bytes;
            // 16-bit samples lie low byte first in the band, so the last byte of each is its high
            // byte, which serves as the 8-bit value. With one byte per sample, the same index
            // gives the sample itself.
            const uint8_t g = p[bytes - 1];
            const uint8_t a = samples > 1 ? p[bytes + bytes - 1] : 255;
            out[i] = RGB32_t{g, g, g, a};
        }
        break;
    }
    case kPixMask:
        for (int i = 0; i < n; ++i)
            out[i] = RGB32_t{src[col + i], src[col + i], src[col + i], 255};
        break;
    default: break;   // adjustment layers carry no pixels to show
    }
    return count;
}

int PsdIO::getPix(int x, int y, int count, RGB64_t* buf, int& flags)
{
    if (count < 1)
        return count;
    if (!buf)
        return -1;
    int64_t lo = 0, hi = 0;
    // Multiplying by 257 stretches 8 bits to 16: 255 becomes 65535.
    const uint16_t def = uint16_t((plane_ ? plane_->defValue : 0) * 257);
    if (!fillRun(x, y, count, flags, buf, RGB64_t{def, def, def, def}, lo, hi) || plane_->bits != 16)
        return count;
    const int32_t row = y - bandTop_;
    const int32_t col = int32_t(lo - readRect_.left);
    const int n = int(hi - lo);
    RGB64_t* out = buf + (lo - x);
    if (plane_->format == kPixTrue) {
        band_.getPix(col, row, n, out);
    } else if (plane_->format == kPixGrey) {
        const uint8_t* src = band_.imagePtr(row);
        const int samples = plane_->channels;
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = src + int64_t(col + i) * samples * 2;
            // Grey keeps all 16 bits here, put together from low and high byte; a plane without
            // alpha counts as opaque.
            const uint16_t g = uint16_t(p[0] | p[1] << 8);
            const uint16_t a = samples > 1 ? uint16_t(p[2] | p[3] << 8) : 65535;
            out[i] = RGB64_t{g, g, g, a};
        }
    }
    return count;
}

int PsdIO::getPix(int x, int y, int, int count, uint8_t* buf, int& flags)
{
    if (count < 1)
        return count;
    if (!buf)
        return -1;
    int64_t lo = 0, hi = 0;
    const uint8_t def = uint8_t(plane_ ? plane_->defValue : 0);
    // Single bytes are delivered from 8-bit mask planes only.
    if (fillRun(x, y, count, flags, buf, def, lo, hi) && plane_->format == kPixMask && plane_->bits == 8)
        band_.getPix(int(lo - readRect_.left), y - bandTop_, int(hi - lo), buf + (lo - x));
    return count;
}

// ---- preview ------------------------------------------------------------------

int PsdIO::loadDIB(const char* name, int32_t, DIBmp& dib, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    tarv::fmt::ReadStream s = tarv::fmt::openToRead(name);
    if (!s)
        fail(kErrOpen);
    // The thumbnail of this very file, as it is now: no record of an
    // earlier probe (or of a load in between) can point elsewhere.
    BufRd rd(s.get());
    PsdFileRec rec;
    readHeaderInto(rd, rec, s->seek(0, 2));
    const ThumbInfo_t th = rec.thumb;
    // The bitmap must already have the thumbnail's exact size. Otherwise, or if the file has no
    // usable thumbnail, nothing is drawn and the call still returns 1.
    if (th.width < 1 || th.height < 1 || dib.width() != th.width || dib.height() != th.height || !dib)
        return 1;
    HeapBuf buf;
    uint8_t* data = buf.alloc(int64_t(th.storedSize) + 4);
    s->read(data, th.storedSize, th.storedSize, th.dataPos);
    // Kind 1 is a JPEG stream, kind 0 stored pixel rows; any other kind leaves the bitmap as it
    // is.
    if (th.kind == 1) {
        decodeJpegThumb(data, th.storedSize, dib, th.rgbOrder);
    } else if (th.kind == 0) {
        tarv::fmt::drawStoredThumb(th, data, dib);
    }
    return 1;
}

} // namespace PSD_FILE

iIMGIO* tarv::psdFormat() { return tarv::fmt::handlerOf<PSD_FILE::PsdIO>(); }
