/*
 * Loads and saves PNG images through libpng, a strip of rows at a time. scanHeader checks a file
 * and fills the record that loading relies on; PNGRd and PNGWr then do the work for the two
 * directions. begin starts the worker and allocates the strip, getPix pulls rows in through fetch,
 * putPix fills rows that saveRow passes on, and end completes the image. Rows go through libpng in
 * file order, so a plain image is read forwards once, while an interlaced one is held whole.
 * Errors inside guarded libpng calls jump back to guard and leave as ImageLIB::Err.
 */
#include "imagelib/formats/png/PngIO.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/RowPack.h"
#include "imagelib/core/Pages.h"

namespace PNG_FILE {

namespace PNGDLG {
// The row order matters: setFormat indexes this table with filterChoice, and kMasks in
// PNGWr::startImage must list the matching libpng filters (none, sub, up, average, Paeth) in the
// same order.
const tarv::fmt::ChoiceRow kFilterRows[5] = {
    {"なし", 0},
    {"左の画素と比較", 1},
    {"上の画素と比較", 2},
    {"左、上の画素と比較", 3},
    {"左、上、左上の画素と比較", 4},
};
} // namespace PNGDLG

namespace {

// The ancillary chunks libpng would otherwise take in, less tRNS and pHYs.
const png_byte kSkippedChunks[] = "bKGD\0cHRM\0cICP\0cLLI\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0mDCV\0"
                                  "oFFs\0pCAL\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";

// The largest chunk libpng may buffer: those it still reads (IHDR, PLTE,
// tRNS, pHYs) are under 1 KB; image data is streamed, not buffered.
constexpr png_alloc_size_t kMaxChunkAlloc = 65536;

// Row size padded to 4 bytes, in 64 bits so that large widths do not overflow. Ten pixels of 24
// bits give 240 bits, which become 32 bytes. It serves size estimates; the strips themselves use
// the unpadded rowBytes_.
int64_t dibRowBytes(int64_t bits, int64_t width) { return (bits * width + 31) / 32 * 4; }

// Strip rows: the whole image when interlaced or small, else about a tenth.
int64_t stripRowsFor(const PixInfo_t& p, bool interlaced, int64_t request, int64_t wholeBelow)
{
    int64_t h = p.height;
    int64_t r = dibRowBytes(p.pixBit, p.width);
    if (interlaced || r * h < wholeBelow)
        return h;
    // At least the rows that fit in 64 KB, and no fewer than one even when a single row is larger.
    int64_t a = std::max<int64_t>(65536 / r, 1);
    // The requested amount or a tenth of the image, whichever is less. For 1000 x 1000 at 24 bits
    // a row is 3000 bytes; with a request of 128, a is 21, b is min(1000, 43, 100) = 43, and the
    // strip gets 43 rows.
    int64_t b = std::min({h, request * 1024 / r, h * 10 / 100});
    return std::min(h, std::max(a, b));
}

} // namespace

// ---- the libpng worker -----------------------------------------------------------

class PngIO::PNG {
public:
    // The record, save settings and stream are held by reference and must outlive the worker. No
    // libpng structure exists until createRead or createWrite runs.
    PNG(Header& hdr, PNGDLG::SAVEINFO& save, iFSIO& stream, iUI* ui, bool writing)
        : hdr_(hdr), save_(save), stream_(stream), rd_(&stream), ui_(ui), writing_(writing)
    {
    }
    virtual ~PNG()
    {
        // The libpng structures go first. Then the reader gives up the lent buffer before big_
        // frees it, so that rd_ does not keep a pointer to released memory.
        destroy();
        rd_.lend(nullptr, 0);
        big_.release();
    }
    // Frees the read buffer but leaves the libpng structures in place; those go with destroy.
    virtual void releaseBuffer()
    {
        rd_.lend(nullptr, 0);
        big_.release();
    }
    // The save palette. setFormat hands it to requestPalette, and PNGWr::startImage reads the
    // count, entries and transparent index from it.
    PalInfo_t& pal() { return pal_; }
    int64_t rowBytes() const { return rowBytes_; }

    // Reads the header through libpng (the scan's use).
    void readInfo(int64_t start)
    {
        // start must point at the PNG signature, because libpng is not told that any signature
        // bytes were already read and expects to check them itself.
        rd_.seek(start, SEEK_SET);
        createRead();
        guard([&] {
            png_read_info(png_, info_);
        });
    }

    // Valid once readInfo has succeeded, since the values come from info_.
    void ihdr(png_uint_32& w, png_uint_32& h, int& depth, int& type, int& interlace)
    {
        guard([&] {
            png_get_IHDR(png_, info_, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        });
    }

    // Gives 0 when there is no PLTE chunk and then leaves the caller's pointer alone. The colours
    // belong to info_, so they are gone after destroy.
    int plteCount(png_colorp* colours = nullptr)
    {
        png_colorp pal = nullptr;
        int n = 0;
        if (!png_get_PLTE(png_, info_, &pal, &n))
            return 0;
        if (colours)
            *colours = pal;
        return std::clamp(n, 0, 256);
    }

    // tRNS entries that fit the image: palette alphas, or one grey or
    // colour within the bit depth (larger values are ignored).
    int trns(int type, int depth, png_bytep* alphas, png_color_16p* colour)
    {
        png_bytep a = nullptr;
        int n = 0;
        png_color_16p c = nullptr;
        // Types with an alpha channel carry their own transparency, so a tRNS chunk does not count
        // for them.
        if (type & PNG_COLOR_MASK_ALPHA)
            return 0;
        if (!png_get_tRNS(png_, info_, &a, &n, &c))
            return 0;
        // At depth 4 the largest sample is 15, so a grey key of 20 could match no pixel and is
        // dropped. PNGRd::startImage relies on this check when it uses the key as an index into
        // lut_.
        const int max = (1 << depth) - 1;
        if (type == PNG_COLOR_TYPE_GRAY && (!c || c->gray > max))
            return 0;
        if (type == PNG_COLOR_TYPE_RGB && (!c || c->red > max || c->green > max || c->blue > max))
            return 0;
        if (type == PNG_COLOR_TYPE_PALETTE && (!a || n <= 0))
            return 0;
        if (alphas)
            *alphas = a;
        if (colour)
            *colour = c;
        // For a palette this is the number of alphas, which may be smaller than the number of
        // colours; a grey or colour key counts as 1.
        return type == PNG_COLOR_TYPE_PALETTE ? std::min(n, 256) : 1;
    }

    // The unit has to be checked by the caller, as a pHYs chunk may give an aspect ratio without a
    // real length.
    bool phys(png_uint_32& x, png_uint_32& y, int& unit)
    {
        return png_get_pHYs(png_, info_, &x, &y, &unit) != 0;
    }

    // Can be called repeatedly, or before anything was created. It also copes with a png_ whose
    // info_ could not be created, since libpng accepts a null info pointer here.
    void destroy()
    {
        if (png_) {
            if (writing_)
                png_destroy_write_struct(&png_, &info_);
            else
                png_destroy_read_struct(&png_, &info_, nullptr);
        }
        png_ = nullptr;
        info_ = nullptr;
    }

protected:
    void createRead()
    {
        // Must come before writing_ changes, because destroy uses that flag to choose the libpng
        // call that fits the old structure.
        destroy();
        writing_ = false;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        if (!png_)
            throw ImageLIB::Err(kErrMemory);
        // If this fails, png_ stays set and is freed by the destructor or by the next create call.
        info_ = png_create_info_struct(png_);
        if (!info_)
            throw ImageLIB::Err(kErrMemory);
        // The callbacks get the worker back through png_get_io_ptr, so this pointer must be the
        // PNG object itself.
        png_set_read_fn(png_, this, onRead);
        png_set_user_limits(png_, kMaxSide, kMaxSide);
        // libpng sizes a chunk's buffer from its declared length before it
        // reads the data, so a short file can claim gigabytes. Only the
        // chunks read here are handed to libpng; the rest are skipped
        // through a small buffer.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        // The call above, with a count of 0, sets the default for chunks libpng does not know;
        // this one names known chunks to drop. Each name takes five bytes with its terminator, and
        // the literal's own final zero ends the last one: 100 / 5 = 20 names.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                    static_cast<int>(sizeof kSkippedChunks / 5));
        png_set_chunk_malloc_max(png_, kMaxChunkAlloc);
    }

    void createWrite()
    {
        destroy();
        writing_ = true;
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        if (!png_)
            throw ImageLIB::Err(kErrMemory);
        info_ = png_create_info_struct(png_);
        if (!info_)
            throw ImageLIB::Err(kErrMemory);
        // Output goes straight to stream_, not through the buffered reader rd_.
        png_set_write_fn(png_, this, onWrite, onFlush);
    }

    // Runs libpng calls under its jump buffer; errors come back here and
    // leave as the library's exception.
    template <class F> void guard(F&& f)
    {
        // The throw happens after shim has returned, so the exception does not unwind through
        // libpng's C frames. Because a longjmp skips destructors, a callable passed in should not
        // create objects that need them; the row lists below are built outside for that reason.
        if (!shim(f))
            raise();
    }
    template <class F> bool shim(F& f)
    {
        // The jump target is valid while this function is running, so it is set afresh for each
        // guarded call. A libpng error lands here a second time with a non-zero value.
        if (setjmp(png_jmpbuf(png_)))
            return false;
        f();
        return true;
    }
    [[noreturn]] void raise()
    {
        // A callback that knows the real cause leaves it in pending_. Otherwise the code follows
        // the direction of work. Clearing it keeps an old cause from being reported for a later
        // error.
        int code = pending_ ? pending_ : (writing_ ? kErrWrite : kErrRead);
        pending_ = 0;
        throw ImageLIB::Err(code);
    }

    // libpng requires that its error handler does not return. The message text is dropped; the
    // caller sees just an error code.
    static void onError(png_structp p, png_const_charp) { png_longjmp(p, 1); }
    // Warnings are ignored and libpng carries on.
    static void onWarning(png_structp, png_const_charp) {}

    static void onRead(png_structp p, png_bytep data, size_t len)
    {
        PNG* self = static_cast<PNG*>(png_get_io_ptr(p));
        // libpng may ask for a size_t length while rd_ takes 32-bit counts, hence the pieces. On
        // failure png_error jumps back to guard, where raise turns the failure into an exception.
        if (!tarv::fmt::moveInPieces(int64_t(len), self->pending_,
                                     [&](int64_t at, int32_t n) { self->rd_.read(data + at, n); }))
            png_error(p, "read");
    }

    static void onWrite(png_structp p, png_bytep data, size_t len)
    {
        PNG* self = static_cast<PNG*>(png_get_io_ptr(p));
        // As in onRead, a failure has to leave through png_error, so that control returns by way
        // of guard.
        if (!tarv::fmt::moveInPieces(int64_t(len), self->pending_,
                                     [&](int64_t at, int32_t n) { self->stream_.write(data + at, n, n, -1); }))
            png_error(p, "write");
    }

    static void onFlush(png_structp p)
    {
        PNG* self = static_cast<PNG*>(png_get_io_ptr(p));
        // The failure is noted and png_error is called after the handler has ended. Jumping out of
        // the catch block itself would skip the clean-up of the caught exception.
        bool failed = false;
        try {
            self->stream_.flush();
        } catch (const iXERR& e) {
            self->pending_ = e.xerr();
            failed = true;
        }
        if (failed)
            png_error(p, "flush");
    }

    // Between rows and passes: the caller may stop the read.
    static void onRow(png_structp p, png_uint_32, int)
    {
        // Without a user interface there is nothing to poll and the read runs on. A poll that
        // answers false ends it with kErrStopped.
        PNG* self = static_cast<PNG*>(png_get_io_ptr(p));
        bool stop = false;
        try {
            stop = self->ui_ && !self->ui_->poll();
        } catch (...) {
            // An exception must not travel through libpng's C code, so a poll that throws counts
            // as a request to stop.
            stop = true;
        }
        if (stop) {
            self->pending_ = kErrStopped;
            png_error(p, "stopped");
        }
    }

    void lendBuffer(int64_t basis)
    {
        // The buffer is no larger than the basis and at most 64 KB: a basis of 3000 asks for 3000
        // bytes, one of 1000000 for 65536. If nothing can be reserved, rd_ is left without a lent
        // buffer and reading is still attempted.
        int64_t want = std::min<int64_t>(basis, 65536);
        int64_t got = want > 0 ? big_.reserve(want, 512, std::max<int64_t>(std::min<int64_t>(basis, 8192), 1)) : 0;
        if (got > 0)
            rd_.lend(big_.data(), static_cast<int32_t>(got));
        else
            rd_.lend(nullptr, 0);
    }

    Header& hdr_;
    PNGDLG::SAVEINFO& save_;
    iFSIO& stream_;
    BufRd rd_;
    // Owns the memory that rd_ borrows through lend.
    LineBuf big_;
    iUI* ui_;
    PalInfo_t pal_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    // Tells which kind of structure png_ is, and so how to destroy it and which general error code
    // applies.
    bool writing_;
    // Error code left by a callback for raise; 0 when there is none.
    int pending_ = 0;
    // Distance between rows in the strip, set by startImage and 0 before that.
    int64_t rowBytes_ = 0;
};

// The loading worker. startImage comes first, then either forward calls of readRows or a single
// readImage, then finishImage. The colour tables and keys set up at the start are what the two
// conversion methods use.
class PngIO::PNGRd final : public PngIO::PNG {
public:
    PNGRd(Header& hdr, PNGDLG::SAVEINFO& save, iFSIO& stream, iUI* ui) : PNG(hdr, save, stream, ui, false) {}

    // Sets libpng up to the first row; answers the strip's row bytes.
    int64_t startImage()
    {
        const PixInfo_t& p = hdr_.info.pix;
        // Lent before readInfo so that reading the header already goes through the buffer.
        lendBuffer(hdr_.basis);
        readInfo(hdr_.info.fmtValue3);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        ihdr(w, h, depth, type, interlace);
        // The header is parsed a second time here, after the scan. Strip sizes and conversions
        // depend on the scanned record, so a file that no longer agrees with it is refused.
        if (static_cast<int64_t>(w) != p.width || static_cast<int64_t>(h) != p.height || depth != p.sampleBits ||
            type != hdr_.colourType)
            throw ImageLIB::Err(kErrDamaged);
        type_ = type;
        depth_ = depth;

        // Indices beyond the end of a short palette then come out as opaque black.
        for (auto& e : lut_)
            e = 0xFF000000u;
        if (type == PNG_COLOR_TYPE_PALETTE) {
            png_colorp colours = nullptr;
            int n = plteCount(&colours);
            for (int i = 0; i < n; ++i)
                lut_[i] = 0xFF000000u | uint32_t(colours[i].red) << 16 | uint32_t(colours[i].green) << 8 |
                          colours[i].blue;
        } else if (type == PNG_COLOR_TYPE_GRAY && depth <= 8) {
            int levels = 1 << depth;
            for (int i = 0; i < levels; ++i) {
                // Spreads the levels over 0 to 255: at depth 2 the greys are 0, 85, 170 and 255.
                uint32_t g = uint32_t(i * 255 / (levels - 1));
                lut_[i] = 0xFF000000u | g << 16 | g << 8 | g;
            }
        }
        png_bytep alphas = nullptr;
        png_color_16p colour = nullptr;
        int tn = trns(type, depth, &alphas, &colour);
        if (tn > 0) {
            if (type == PNG_COLOR_TYPE_PALETTE) {
                // Alpha goes into the top byte of the word. Palette entries beyond the last tRNS
                // value keep 255 and stay opaque.
                for (int i = 0; i < tn; ++i)
                    lut_[i] = (lut_[i] & 0xFFFFFFu) | uint32_t(alphas[i]) << 24;
            } else if (type == PNG_COLOR_TYPE_RGB) {
                hasKey_ = true;
                key_[0] = colour->red;
                key_[1] = colour->green;
                key_[2] = colour->blue;
            } else if (type == PNG_COLOR_TYPE_GRAY) {
                hasKey_ = true;
                key_[0] = colour->gray;
                // Up to 8 bits the key is settled in the table, so toRGB32 need not compare it.
                // There is no table for 16-bit grey, which is compared with key_ instead.
                if (depth <= 8)
                    lut_[colour->gray] &= 0xFFFFFFu;
            }
        }
        // Fully transparent entries become transparent white, the same value getPix gives for
        // pixels outside the image.
        for (auto& e : lut_)
            if ((e >> 24) == 0)
                e = 0x00FFFFFFu;

        // Rounded up to whole bytes without further padding: ten pixels of 1 bit take 2 bytes.
        int64_t expected = (static_cast<int64_t>(p.pixBit) * p.width + 7) / 8;
        guard([&] {
            passes_ = png_set_interlace_handling(png_);
            // PNG stores 16-bit samples high byte first. The conversions below read the low byte
            // first, so they depend on this swap.
            if (depth == 16)
                png_set_swap(png_);
            png_set_read_status_fn(png_, onRow);
            // Has to follow the transformation settings above, since the row size asked for next
            // is the size after them.
            png_read_update_info(png_, info_);
            rowBytes_ = static_cast<int64_t>(png_get_rowbytes(png_, info_));
        });
        // begin allocates the strip from the value returned here, so a longer libpng row would run
        // past the end of the strip.
        if (rowBytes_ <= 0 || rowBytes_ > expected)
            throw ImageLIB::Err(kErrDamaged);
        rowBytes_ = expected;
        return rowBytes_;
    }

    // Reads rows first..first+count-1 into the strip; rows from the next
    // unread one up to first are passed over.
    void readRows(uint8_t* strip, int64_t first, int64_t count)
    {
        // Passed-over rows still have to be decoded, as each PNG row may depend on the one above.
        // They land in the strip's first row, which the loop below then overwrites.
        while (next_ < first) {
            uint8_t* row = strip;
            guard([&] { png_read_row(png_, row, nullptr); });
            ++next_;
        }
        for (int64_t i = 0; i < count; ++i) {
            uint8_t* row = strip + i * rowBytes_;
            guard([&] { png_read_row(png_, row, nullptr); });
            // Counted after guard has returned, so a row that failed is not taken as read.
            ++next_;
        }
    }

    void readImage(uint8_t* strip, int64_t height)
    {
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int64_t y = 0; y < height; ++y)
            rows[size_t(y)] = strip + y * rowBytes_;
        png_bytepp list = rows.data();
        // png_read_image runs through the interlace passes itself, which is why the strip must
        // hold the full height.
        guard([&] { png_read_image(png_, list); });
        next_ = height;
    }

    void finishImage()
    {
        // A caller may end the load early. The chunks after the image data are read just when the
        // last row has been delivered.
        if (png_ && next_ >= hdr_.info.pix.height)
            guard([&] { png_read_end(png_, nullptr); });
        releaseBuffer();
    }

    // The first row not yet taken from libpng; fetch uses it to refuse going backwards.
    int64_t next() const { return next_; }

    // One run of strip row to 32-bit pixels.
    void toRGB32(const uint8_t* row, int x, int count, RGB32_t* out) const
    {
        // row is the start of a strip row, and the run x to x + count must lie inside the image.
        // getPix clips it beforehand; there is no check here.
        const int d = depth_;
        switch (type_) {
        case PNG_COLOR_TYPE_PALETTE:
        case PNG_COLOR_TYPE_GRAY:
            if (d <= 8) {
                for (int i = 0; i < count; ++i) {
                    int64_t bit = static_cast<int64_t>(x + i) * d;
                    // The leftmost pixel sits in the highest bits. For depth 2 and x = 5 the bit
                    // offset is 10: byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
                    int v = (row[bit >> 3] >> (8 - d - (bit & 7))) & ((1 << d) - 1);
                    out[i] = RGB32_t::fromWord(lut_[v]);
                }
            } else {
                for (int i = 0; i < count; ++i) {
                    const uint8_t* s = row + 2 * static_cast<int64_t>(x + i);
                    int v = s[0] | s[1] << 8;
                    uint8_t g = uint8_t(v >> 8);
                    // The key is compared with all 16 bits, not with the reduced g, or other greys
                    // sharing the same high byte would turn transparent too.
                    out[i] = hasKey_ && v == key_[0] ? RGB32_t::fromWord(0x00FFFFFFu) : RGB32_t{g, g, g, 255};
                }
            }
            break;
        case PNG_COLOR_TYPE_RGB:
            // Without a key there is nothing to compare, so the run can be converted in one call.
            if (d == 8 && !hasKey_) {
                tarv::fmt::rgbToPixels(row + 3 * static_cast<int64_t>(x), out, count);
            } else if (d == 8) {
                for (int i = 0; i < count; ++i) {
                    const uint8_t* s = row + 3 * static_cast<int64_t>(x + i);
                    bool key = s[0] == key_[0] && s[1] == key_[1] && s[2] == key_[2];
                    out[i] = key ? RGB32_t::fromWord(0x00FFFFFFu) : RGB32_t{s[2], s[1], s[0], 255};
                }
            } else {
                for (int i = 0; i < count; ++i) {
                    const uint8_t* s = row + 6 * static_cast<int64_t>(x + i);
                    int r = s[0] | s[1] << 8, g = s[2] | s[3] << 8, b = s[4] | s[5] << 8;
                    bool key = hasKey_ && r == key_[0] && g == key_[1] && b == key_[2];
                    // Each sample's high byte is the second of its pair, so offsets 5, 3 and 1
                    // give blue, green and red, the order in which RGB32_t is filled.
                    out[i] = key ? RGB32_t::fromWord(0x00FFFFFFu) : RGB32_t{s[5], s[3], s[1], 255};
                }
            }
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            for (int i = 0; i < count; ++i) {
                if (d == 8) {
                    const uint8_t* s = row + 2 * static_cast<int64_t>(x + i);
                    out[i] = RGB32_t{s[0], s[0], s[0], s[1]};
                } else {
                    const uint8_t* s = row + 4 * static_cast<int64_t>(x + i);
                    out[i] = RGB32_t{s[1], s[1], s[1], s[3]};
                }
            }
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            if (d == 8) {
                tarv::fmt::rgbaToPixels(row + 4 * static_cast<int64_t>(x), out, count);
                break;
            }
            for (int i = 0; i < count; ++i) {
                if (d == 8) {
                    const uint8_t* s = row + 4 * static_cast<int64_t>(x + i);
                    out[i] = RGB32_t{s[2], s[1], s[0], s[3]};
                } else {
                    const uint8_t* s = row + 8 * static_cast<int64_t>(x + i);
                    out[i] = RGB32_t{s[5], s[3], s[1], s[7]};
                }
            }
            break;
        default:
            for (int i = 0; i < count; ++i)
                out[i] = RGB32_t::fromWord(0x00FFFFFFu);
            break;
        }
    }

    // 16-bit images only; false for the others.
    bool toRGB64(const uint8_t* row, int x, int count, RGB64_t* out) const
    {
        // The type is fixed for the image, so a false answer holds for every row of it. The
        // samples are passed on at full depth, unlike in toRGB32.
        if (depth_ != 16)
            return false;
        // The index counts 16-bit samples, not bytes: sample 3 is made of bytes 6 and 7.
        auto at = [&](int64_t i) { return uint16_t(row[2 * i] | row[2 * i + 1] << 8); };
        const RGB64_t clear{0xFFFF, 0xFFFF, 0xFFFF, 0};
        // Colour without a key, the common case, in a plain loop.
        if ((type_ == PNG_COLOR_TYPE_RGB && !hasKey_) || type_ == PNG_COLOR_TYPE_RGB_ALPHA) {
            const int n = type_ == PNG_COLOR_TYPE_RGB ? 3 : 4;
            // The product is taken in 64 bits. For RGB and x = 10 the run starts at byte 60.
            const uint8_t* s = row + int64_t(x) * n * 2;
            for (int i = 0; i < count; ++i, s += 2 * n)
                out[i] = RGB64_t{uint16_t(s[4] | s[5] << 8), uint16_t(s[2] | s[3] << 8), uint16_t(s[0] | s[1] << 8),
                                 n == 4 ? uint16_t(s[6] | s[7] << 8) : uint16_t(0xFFFF)};
            return true;
        }
        for (int i = 0; i < count; ++i) {
            int64_t px = x + i;
            switch (type_) {
            case PNG_COLOR_TYPE_GRAY: {
                uint16_t g = at(px);
                out[i] = hasKey_ && g == key_[0] ? clear : RGB64_t{g, g, g, 0xFFFF};
                break;
            }
            case PNG_COLOR_TYPE_RGB: {
                uint16_t r = at(3 * px), g = at(3 * px + 1), b = at(3 * px + 2);
                bool key = hasKey_ && r == key_[0] && g == key_[1] && b == key_[2];
                out[i] = key ? clear : RGB64_t{b, g, r, 0xFFFF};
                break;
            }
            case PNG_COLOR_TYPE_GRAY_ALPHA: {
                uint16_t g = at(2 * px);
                out[i] = RGB64_t{g, g, g, at(2 * px + 1)};
                break;
            }
            case PNG_COLOR_TYPE_RGB_ALPHA:
                out[i] = RGB64_t{at(4 * px + 2), at(4 * px + 1), at(4 * px), at(4 * px + 3)};
                break;
            default:
                break;
            }
        }
        return true;
    }

private:
    // Ready-made pixel words, alpha in the top byte, for palette indices and for grey of up to 8
    // bits.
    uint32_t lut_[256] = {};
    bool hasKey_ = false;
    // The transparent colour as red, green, blue at the file's own depth; grey uses the first
    // element alone. Meaningful when hasKey_ is set.
    int key_[3] = {0, 0, 0};
    int type_ = 0;
    int depth_ = 8;
    int passes_ = 1;
    int64_t next_ = 0;
};

// The saving worker. setFormat must have settled the palette and layout before startImage, which
// writes everything ahead of the pixels; writeRows then takes the rows from top to bottom, and
// finishImage closes the image.
class PngIO::PNGWr final : public PngIO::PNG {
public:
    PNGWr(Header& hdr, PNGDLG::SAVEINFO& save, iFSIO& stream, iUI* ui) : PNG(hdr, save, stream, ui, true) {}

    // Writes the file head; answers the strip's row bytes.
    int64_t startImage()
    {
        const PixInfo_t& p = hdr_.info.pix;
        stream_.seek(0, SEEK_SET);
        createWrite();
        int type = PNG_COLOR_TYPE_RGB;
        int depth = 8;
        // Keeps the count within the 256-element arrays filled below.
        int count = std::clamp(pal_.count, 0, 256);
        bool palette = false;
        if (p.format == kPixIndexed) {
            // The smallest PNG depth that can hold the indices: 2 colours take 1 bit, 3 or 4 take
            // 2, 5 to 16 take 4, and more take 8.
            depth = count < 3 ? 1 : count < 5 ? 2 : count < 17 ? 4 : 8;
            type = PNG_COLOR_TYPE_PALETTE;
            palette = true;
            uint32_t e0 = pal_.entries[0].word(), e1 = pal_.entries[1].word();
            // A full grey palette can be written as greyscale without a PLTE chunk. A transparent
            // entry rules this out, because the transparency is written along with the palette.
            if (count == 256 && pal_.grey && pal_.transIndex < 0) {
                type = PNG_COLOR_TYPE_GRAY;
                // Index 0 black and index 1 white is what 1-bit greyscale means, so the palette
                // can be left out here as well.
                palette = false;
            } else if (depth == 1 && count == 2 && e0 == 0xFF000000u && e1 == 0xFFFFFFFFu && pal_.transIndex < 0) {
                type = PNG_COLOR_TYPE_GRAY;
                palette = false;
            }
            channels_ = 1;
            // The number of values a pixel of this depth can take, 16 at depth 4. putPix passes it
            // to storeIndices.
            limit_ = 1 << depth;
        } else if (p.format == kPixTrue) {
            type = p.samples == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
            channels_ = p.samples == 4 ? 4 : 3;
        } else {
            type = PNG_COLOR_TYPE_GRAY;
            channels_ = 1;
        }
        // Clamped because the choice is used as an array index.
        int filterRow = std::clamp(save_.filterChoice, 0, 4);
        static const int kMasks[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                      PNG_FILTER_PAETH};
        int mask = kMasks[filterRow];
        png_color colours[256];
        png_byte alphas[256];
        for (int i = 0; i < count; ++i) {
            colours[i].red = pal_.entries[i].r;
            colours[i].green = pal_.entries[i].g;
            colours[i].blue = pal_.entries[i].b;
            // One entry at most is transparent; with a negative transIndex none is.
            alphas[i] = i == pal_.transIndex ? 0 : 255;
        }
        // Dots per inch to pixels per metre, rounded to nearest: 96 gives (960000 + 127) / 254 =
        // 3780, which scanHeader turns back into 96. Negative values become 0.
        auto ppm = [](int dpi) { return static_cast<png_uint_32>((static_cast<int64_t>(std::max(dpi, 0)) * 10000 + 127) / 254); };
        png_uint_32 xppm = ppm(p.xDpi), yppm = ppm(p.yDpi);
        const bool interlace = save_.interlace != 0;
        const int pc = palette ? count : 0;
        guard([&] {
            // IHDR goes first because the PLTE and tRNS calls work against its colour type, and
            // these must all be set before png_write_info sends them out.
            png_set_IHDR(png_, info_, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), depth,
                         type, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            if (pc > 0) {
                png_set_PLTE(png_, info_, colours, pc);
                png_set_tRNS(png_, info_, alphas, pc, nullptr);
            }
            png_set_pHYs(png_, info_, xppm, yppm, PNG_RESOLUTION_METER);
            png_write_info(png_, info_);
            // The strip keeps one byte per index whatever the depth. This makes libpng pack them,
            // so without it a 4-bit row would be read as if already packed.
            if (depth < 8)
                png_set_packing(png_);
            png_set_filter(png_, PNG_FILTER_TYPE_BASE, mask);
            png_set_interlace_handling(png_);
        });
        // One byte per sample and no padding: 100 RGB pixels take 300 bytes.
        rowBytes_ = static_cast<int64_t>(p.width) * channels_;
        return rowBytes_;
    }

    void writeRows(const uint8_t* strip, int64_t count, bool whole)
    {
        // Interlaced output needs several passes over the picture, so here count has to be the
        // full height. Other images are sent row by row and may arrive in several strips.
        if (whole) {
            std::vector<png_bytep> rows(static_cast<size_t>(count));
            for (int64_t y = 0; y < count; ++y)
                rows[size_t(y)] = const_cast<uint8_t*>(strip) + y * rowBytes_;
            png_bytepp list = rows.data();
            guard([&] { png_write_image(png_, list); });
            return;
        }
        for (int64_t y = 0; y < count; ++y) {
            png_bytep row = const_cast<uint8_t*>(strip) + y * rowBytes_;
            guard([&] { png_write_row(png_, row); });
        }
    }

    void finishImage()
    {
        // Writes the end of the PNG, so all rows must have been written before. The flush after it
        // brings out a late write error while it can still be reported.
        guard([&] { png_write_end(png_, nullptr); });
        stream_.flush();
        releaseBuffer();
    }

    int channels() const { return channels_; }
    int limit() const { return limit_; }

private:
    int channels_ = 3;
    int limit_ = 256;
};

// ---- the handler -------------------------------------------------------------------

PngIO::PngIO() { saveInfo_.palette.storeChoice(); }
// Defined in this file because the worker classes are complete here, which destroying worker_
// requires.
PngIO::~PngIO() = default;

const iIMGIO::FMTDESC* PngIO::loadDesc()
{
    // Static, as the caller receives a pointer to its rows. The zero bytes inside the strings
    // separate the label from the file pattern.
    static const tarv::fmt::SingleDesc desc{"PNG", "png\0", "PNG  ﾎﾟｰﾀﾌﾞﾙ ﾈｯﾄﾜｰｸ ｸﾞﾗﾌｨｯｸｽ\0*.png\0"};
    return desc.rows;
}
const iIMGIO::FMTDESC* PngIO::saveDesc() { return loadDesc(); }
iIMGIO::DLGINFO* PngIO::loadPages(DLGUI**, int) { return &loadInfo_; }
iIMGIO::DLGINFO* PngIO::savePages(DLGUI** pages, int)
{
    return tarv::fmt::offerPage(pages, tarv::pages::pngSave, saveInfo_.head);
}
// Answers false instead of throwing when an iXERR occurs, with the record cleared. It is handed to
// readHeaderWith and openStrips as a callback, and leaves no libpng state behind because its
// worker is local.
bool PngIO::scanHeader(iFSIO& stream, Header& hdr, const FileInfo_t& file)
{
    clearRecord(hdr);
    try {
        BufRd rd(&stream);
        rd.seek(0, SEEK_SET);
        uint8_t sig[8];
        rd.read(sig, 8);
        if (png_sig_cmp(sig, 0, 8) != 0)
            throw ImageLIB::Err(kErrNoFormat);
        // The declared size, before libpng refuses it past its limits: a
        // load tells it as too large.
        uint8_t head[16] = {};
        if (rd.read(head, 16) == 16 && std::memcmp(head + 4, "IHDR", 4) == 0) {
            // After four length bytes and the chunk name, IHDR gives width and height with the
            // high byte first: 00 00 02 80 is 640.
            const uint32_t dw = uint32_t(head[8]) << 24 | uint32_t(head[9]) << 16 | uint32_t(head[10]) << 8 | head[11];
            const uint32_t dh = uint32_t(head[12]) << 24 | uint32_t(head[13]) << 16 | uint32_t(head[14]) << 8 | head[15];
            if (dw > uint32_t(kMaxSide) || dh > uint32_t(kMaxSide)) {
                // Noted before the throw, since the catch below reduces the error to a plain
                // false.
                ImageLIB::noteDeclaredSize(dw, dh);
                throw ImageLIB::Err(kErrUnsupported);
            }
        }
        PNGDLG::SAVEINFO none;
        PNGRd w(hdr, none, stream, nullptr);
        // Goes back to the signature; w has a reader of its own, so the position of rd above does
        // not matter.
        w.readInfo(0);
        png_uint_32 width = 0, height = 0;
        int depth = 0, type = 0, interlace = 0;
        w.ihdr(width, height, depth, type, interlace);
        if (width < 1 || height < 1)
            throw ImageLIB::Err(kErrDamaged);
        if (width > static_cast<png_uint_32>(kMaxSide) || height > static_cast<png_uint_32>(kMaxSide)) {
            ImageLIB::noteDeclaredSize(width, height);
            throw ImageLIB::Err(kErrUnsupported);
        }
        PixInfo_t& p = hdr.info.pix;
        p.width = static_cast<int32_t>(width);
        p.height = static_cast<int32_t>(height);
        switch (type) {
        case PNG_COLOR_TYPE_GRAY:
            // Greyscale of 1 bit counts as bilevel, deeper greyscale as grey.
            p.format = depth == 1 ? kPixBilevel : kPixGrey;
            p.pixBit = depth;
            break;
        case PNG_COLOR_TYPE_RGB:
            p.format = kPixTrue;
            // pixBit covers the whole pixel, so 16-bit RGB gives 48. Dividing it by depth further
            // down gives back the number of samples, here 3.
            p.pixBit = 3 * depth;
            break;
        case PNG_COLOR_TYPE_PALETTE:
            p.format = kPixIndexed;
            p.pixBit = depth;
            p.palNum = w.plteCount();
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            p.format = kPixGrey;
            p.pixBit = 2 * depth;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            p.format = kPixTrue;
            p.pixBit = 4 * depth;
            break;
        default:
            throw ImageLIB::Err(kErrUnsupported);
        }
        tarv::fmt::setSampleLayout(p, p.format, p.pixBit, depth, p.pixBit / depth, p.palNum);
        p.reserved7 = 0;
        png_uint_32 xr = 0, yr = 0;
        int unit = 0;
        if (w.phys(xr, yr, unit) && unit == PNG_RESOLUTION_METER) {
            // Pixels per metre to dots per inch, rounded: 3780 gives (960120 + 5000) / 10000 = 96.
            // The product is taken in 64 bits because it can exceed 32.
            p.xDpi = static_cast<int32_t>((static_cast<uint64_t>(xr) * 254 + 5000) / 10000);
            p.yDpi = static_cast<int32_t>((static_cast<uint64_t>(yr) * 254 + 5000) / 10000);
        }
        // If either resolution is missing or rounds to 0, both are replaced, so the pair stays
        // consistent.
        if (p.xDpi <= 0 || p.yDpi <= 0)
            p.xDpi = p.yDpi = tarv::host().screenDpi();
        hdr.transCount = w.trns(type, depth, nullptr, nullptr);
        p.hasAlpha = (type & PNG_COLOR_MASK_ALPHA) || hdr.transCount > 0 ? 1 : 0;
        p.reserved14 = 1;
        tarv::fmt::placeWholeImage(p);
        hdr.info.img.subImages = 1;
        hdr.info.file = file;
        hdr.info.fileImages = 1;
        hdr.info.passes = 1;
        // The offset at which PNGRd::startImage begins reading: the signature at the start of the
        // file.
        hdr.info.fmtValue3 = 0;
        hdr.info.dataBytes = dibRowBytes(p.pixBit, p.width) * p.height;
        hdr.interlaced = interlace != PNG_INTERLACE_NONE ? 1 : 0;
        hdr.interlaceMethod = interlace;
        hdr.colourType = type;
        int64_t size = stream.fileSize(nullptr);
        // Later sets the size of the read buffer. When the file size is not known, 64 KB is
        // assumed.
        hdr.basis = size > 0 ? size : 65536;
        return true;
    } catch (const iXERR&) {
        // Fields may have been filled before the error, so a failed scan must not leave them in
        // the record.
        clearRecord(hdr);
        return false;
    }
}

int PngIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    return readHeaderWith(name, info, scanHeader);
}

// The mode decides which worker is made. The other methods take 0 as loading and 1 as saving and
// cast worker_ with static_cast on that basis, so mode_ and the worker's type have to agree.
int PngIO::open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO*, int mode, iUI* ui)
{
    return openStrips<PNGRd, PNGWr>(worker_, info, caps, mode, ui, scanHeader, 128, 2048);
}

int PngIO::close()
{
    return closeStrips(worker_);
}

int PngIO::caps(PixCaps_t& c)
{
    singleImageCaps(c, kMaxSide, 16, 256);
    return 1;
}

int PngIO::setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int)
{
    // A format can be set just while saving; otherwise 0 is returned and nothing changes.
    if (!worker_ || mode_ != 1)
        return 0;
    tarv::fmt::checkDimensions(proposed.width, proposed.height, kMaxSide);
    PixInfo_t& p = proposed;
    saveInfo_.palette.storeChoice();
    // Works on the worker's own palette, which startImage reads later. Four samples are asked for
    // when the image has alpha, else three.
    tarv::fmt::setSaveLayout(p, saveInfo_.palette.requestPalette(worker_->pal()), p.hasAlpha ? 4 : 3);
    p.reserved7 = 0;
    p.reserved14 = 1;
    p.place = Rect{0, 0, p.width, p.height};
    rec_.info.pix = p;
    // An uncompressed estimate, also used below as basis and file size, as the compressed size is
    // not known before the rows are written.
    rec_.info.dataBytes = dibRowBytes(p.pixBit, p.width) * p.height;
    rec_.basis = rec_.info.dataBytes;
    rec_.info.file.size = rec_.info.dataBytes;
    rec_.info.fmtValue3 = 0;
    rec_.info.fileImages = 1;
    rec_.info.passes = 1;
    rec_.interlaced = saveInfo_.interlace ? 1 : 0;
    rec_.filter = PNGDLG::kFilterRows[std::clamp(saveInfo_.filterChoice, 0, 4)].value;
    return 1;
}

int PngIO::discard(int)
{
    if (stream_)
        stream_->close();
    return 1;
}

int PngIO::begin(int)
{
    if (!worker_)
        throw ImageLIB::Err(kErrInternal);
    frameImage();
    const PixInfo_t& p = rec_.info.pix;
    bool whole = mode_ == 1 ? rec_.interlaced != 0 : rec_.interlaced != 0;
    // Images under 102400 bytes are held whole: 100 x 100 at 24 bits takes 30000. Interlaced ones
    // are held whole at any size.
    int64_t rows = stripRowsFor(p, whole, stripRequest_, 102400);
    // The worker starts before the strip is allocated because it supplies the row size.
    if (mode_ == 0)
        rowBytes_ = static_cast<PNGRd*>(worker_.get())->startImage();
    else
        rowBytes_ = static_cast<PNGWr*>(worker_.get())->startImage();
    // When memory is short, the strip is tried again with one row less until it fits.
    for (; rows > 0; --rows) {
        try {
            strip_.alloc(rows, rowBytes_);
            break;
        } catch (const iXERR&) {
            // Interlaced images need every row at once.
            if (whole)
                throw;
        }
    }
    if (rows <= 0 || !strip_.data())
        throw ImageLIB::Err(kErrMemory);
    stripHeight_ = static_cast<int32_t>(rows);
    // Marks the strip as holding no rows, so that the first fetch really reads.
    emptyWindow();
    return 1;
}

int PngIO::end(int)
{
    if (!worker_)
        return 1;
    if (mode_ == 1) {
        auto* w = static_cast<PNGWr*>(worker_.get());
        // The rows still in the strip must go out before finishImage ends the file. An interlaced
        // image, whose strip has the full height, is written in one piece here.
        sendLastStrip([&] { w->writeRows(strip_.data(), stripRows(), rec_.interlaced != 0); });
        w->finishImage();
        ended_ = true;
    } else {
        static_cast<PNGRd*>(worker_.get())->finishImage();
    }
    return 1;
}

// Gives back the read buffer at once; the libpng structures stay until the worker is destroyed.
int PngIO::abort(int, const iXERR&)
{
    if (worker_)
        worker_->releaseBuffer();
    return 1;
}

bool PngIO::fetch(int y)
{
    // top is included and bottom is not. Repeated requests within the strip cost no reading.
    if (y >= window_.top && y < window_.bottom)
        return true;
    auto* rd = static_cast<PNGRd*>(worker_.get());
    const int32_t h = rec_.info.pix.height;
    if (rec_.interlaced) {
        // After the first read the window covers the full height, so coming here again means the
        // data is already used up and cannot be read twice.
        if (rd->next() > 0)
            return false;
        rd->readImage(strip_.data(), h);
        window_.top = 0;
        window_.bottom = h;
        return true;
    }
    if (y < rd->next())
        return false;   // rows come from libpng in file order only
    window_.top = y;
    // The last strip may be shorter: with 100 rows, a strip of 43 and y = 86, the window is 86 to
    // 100 and 14 rows are read.
    window_.bottom = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(y) + stripHeight_, h));
    rd->readRows(strip_.data(), y, window_.bottom - y);
    return true;
}

int PngIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    // fetch stands last so that it runs for a valid row in an open load. A row that was already
    // passed by makes it false, and the run comes back transparent.
    bool ok = mode_ == 0 && worker_ && strip_.data() && y >= 0 && y < p.height && fetch(y);
    const RGB32_t clear = RGB32_t::fromWord(0x00FFFFFFu);
    if (!ok) {
        tarv::fmt::fillOutside(buf, count, 0, 0, clear);
        flags = kRunTransparent;
        return count;
    }
    // Clips the run to the image. For x = -2, count 5 and width 10, x0 is 0 and x1 is 3, so three
    // pixels go to buf + 2. The sum is taken in 64 bits to avoid overflow.
    int x0 = std::max(x, 0);
    int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + count, p.width));
    // Pixels outside the image are clear; the rest are all written below.
    tarv::fmt::fillOutside(buf, count, int64_t(x0) - x, int64_t(x1) - x, clear);
    if (x1 > x0) {
        const uint8_t* row = strip_.data() + static_cast<int64_t>(y - window_.top) * rowBytes_;
        static_cast<PNGRd*>(worker_.get())->toRGB32(row, x0, x1 - x0, buf + (x0 - x));
    }
    flags = 0;
    return count;
}

int PngIO::getPix(int x, int y, int count, RGB64_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    if (p.sampleBits != 16)
        return count;
    bool ok = mode_ == 0 && worker_ && strip_.data() && y >= 0 && y < p.height && fetch(y);
    // Clears the whole run first, so the parts outside the image need no separate handling once
    // the inside is converted.
    for (int i = 0; i < count; ++i)
        buf[i] = RGB64_t{0xFFFF, 0xFFFF, 0xFFFF, 0};
    if (!ok) {
        flags = kRunTransparent;
        return count;
    }
    int x0 = std::max(x, 0);
    int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + count, p.width));
    if (x1 > x0) {
        const uint8_t* row = strip_.data() + static_cast<int64_t>(y - window_.top) * rowBytes_;
        static_cast<PNGRd*>(worker_.get())->toRGB64(row, x0, x1 - x0, buf + (x0 - x));
    }
    flags = 0;
    return count;
}

uint8_t* PngIO::saveRow(int y)
{
    if (!worker_)
        return nullptr;
    // The callback passes a filled strip to libpng row by row, so rows should be saved from top to
    // bottom.
    return writableRow(y, rowBytes_,
                       [&] { static_cast<PNGWr*>(worker_.get())->writeRows(strip_.data(), stripRows(), false); });
}

int PngIO::putPix(int, int, int, int count, const uint16_t*, int)
{
    // Strips never hold 16-bit samples.
    return count;
}

int PngIO::putPix(int x, int y, int, int count, const uint8_t* buf, int)
{
    if (count < 1)
        return count;
    // Index data fits just the palette layout. For other formats the run is reported as taken but
    // not stored.
    if (rec_.info.pix.format != kPixIndexed)
        return count;
    uint8_t* row = saveRow(y);
    if (!row)
        return 0;
    const int limit = static_cast<PNGWr*>(worker_.get())->limit();
    return tarv::fmt::storeIndices(row, rec_.info.pix.width, x, count, buf, limit);
}

int PngIO::putPix(int, int, int count, const RGB64_t*, int)
{
    return count;
}

int PngIO::putPix(int x, int y, int count, const RGB32_t* buf, int)
{
    if (count < 1)
        return count;
    // Colour pixels are stored for true-colour images alone; samples, 3 or 4, decides whether
    // alpha is kept.
    if (rec_.info.pix.format != kPixTrue)
        return count;
    uint8_t* row = saveRow(y);
    if (!row)
        return 0;
    // Fully transparent pixels are stored as transparent white.
    return tarv::fmt::storeTrueRun(row, rec_.info.pix.width, rec_.info.pix.samples, x, count, buf,
                                   RGB32_t::fromWord(0xFFFFFFFFu));
}

} // namespace PNG_FILE

iIMGIO* tarv::pngFormat() { return tarv::fmt::handlerOf<PNG_FILE::PngIO>(); }
