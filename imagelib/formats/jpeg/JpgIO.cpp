/*
 * Reads and writes JPEG files through libjpeg, one band of rows at a time. parseHeader walks the
 * marker segments into a Record; open then makes a JPGRd or JPGWr, and begin starts libjpeg and
 * sizes the band. getPix fills the band from libjpeg and putPix collects rows in it until
 * writeBand passes them on, so in both directions y may move back only within the current band.
 * When writing, setFormat has to come between open and begin, and end writes out the last band.
 * libjpeg's errors jump back to guard(), which turns them into ImageLIB::Err.
 */
#include "imagelib/formats/jpeg/JpgIO.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/StoredThumb.h"
#include "imagelib/formats/common/RowPack.h"
#include "imagelib/thumb/JpgThumb.h"
#include "imagelib/core/Pages.h"

namespace JPG_FILE {

namespace JPGDLG {
// setFormat indexes this table with saveInfo_.quality, so the order of the rows is part of what
// that setting means.
const QualityRow kQualityRows[4] = {
    {"低画質  (高圧縮率)", 30, 80},
    {"標準画質", 50, 50},
    {"高画質", 75, 0},
    {"最高画質(低圧縮率)", 95, 0},
};
} // namespace JPGDLG

namespace {

// Each scan of a progressive file can cost a pass over the whole image however few bytes it holds,
// so onProgress gives up beyond this many.
constexpr int kMaxScans = 500;
static_assert(sizeof(RGB32_t) == 4, "runs are copied as BGRX rows");
const char kComment[] = "Tarve lin";

// Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which become 4 words or
// 16 bytes.
int64_t dibRowBytes(int64_t bits, int64_t width) { return (bits * width + 31) / 32 * 4; }

// libjpeg's warnings after which rows hold what it made up, not the file's
// picture: damaged or missing scan data (arithmetic-coded files are not
// read at all). Bytes skipped between segments, an unknown JFIF revision
// or colour transform lose nothing.
bool warningLosesPicture(int code)
{
    switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

// Band rows: the whole image when small, else a share of the budget.
int64_t bandRowsFor(const PixInfo_t& p, int64_t budgetKB, int64_t wholeBelow)
{
    int64_t r = dibRowBytes(p.pixBit, p.width);
    int64_t h = p.height;
    int64_t minRows = std::max<int64_t>(1, 8192 / r);
    if (r * h < wholeBelow)
        return h;
    int64_t band = std::min(budgetKB * 1024 / r, h / 10);
    if (band >= h)
        return h;
    return std::min(h, std::max(band, minRows));
}

// libjpeg's whole-image coefficient buffer: two bytes a sample, in blocks.
int64_t coefficientBytes(j_common_ptr, jpeg_component_info* comps, int n, int maxH, int maxV)
{
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        int64_t w = comps[i].width_in_blocks, h = comps[i].height_in_blocks;
        int64_t hs = std::max(1, comps[i].h_samp_factor), vs = std::max(1, comps[i].v_samp_factor);
        (void)maxH;
        (void)maxV;
        w = (w + hs - 1) / hs * hs;
        h = (h + vs - 1) / vs * vs;
        total += w * h * 64 * 2;
        if (total < 0)
            return INT64_MAX;
    }
    return total;
}

} // namespace

// ---- the libjpeg codec ------------------------------------------------------------

class JpgIO::JPG {
public:
    JPG(Record& rec, iFSIO& stream, iUI* ui) : rec_(rec), stream_(stream), ui_(ui)
    {
        std::memset(&err_, 0, sizeof err_);
        jpeg_std_error(&err_.pub);
        err_.pub.error_exit = onErrorExit;
        err_.pub.emit_message = onEmit;
        err_.pub.output_message = onOutput;
        err_.owner = this;
    }
    // A base destructor no longer reaches an override, so each derived class calls endCodec in its
    // own destructor.
    virtual ~JPG() = default;
    // Ends the libjpeg object at any time without raising.
    virtual void endCodec() {}
    int warnings() const { return warnings_; }
    // A warning said that picture data were lost (damaged, cut short).
    bool lostPicture() const { return lostPicture_; }

    // Throws directly, so it may be called only outside guard(); onProgress does the same check
    // for code running inside libjpeg.
    void pollCancel()
    {
        if (ui_ && !ui_->poll())
            throw ImageLIB::Err(kErrStopped);
    }

protected:
    struct ErrMgr {
        // Must stay the first member: the callbacks cast libjpeg's pointer to it back to ErrMgr.
        jpeg_error_mgr pub;
        JPG* owner;
        jmp_buf jump;
    };

    // libjpeg calls that can fail belong in here. An error leaves f by longjmp, which runs no
    // destructors, so f must not own objects that need one.
    template <class F> void guard(F&& f)
    {
        if (!shim(f))
            raise();
    }
    // The jump target is valid only while this function is running. An error raised by a libjpeg
    // call made elsewhere would jump into a frame that has already returned.
    template <class F> bool shim(F& f)
    {
        if (setjmp(err_.jump))
            return false;
        f();
        return true;
    }
    // A code left by a callback tells more than libjpeg's message and wins; the message is
    // translated only when there is none. endCodec runs before the throw, so the caller never
    // meets a half-used libjpeg object.
    [[noreturn]] void raise()
    {
        int code = pending_;
        const int msg = err_.pub.msg_code;
        pending_ = 0;
        if (code == 0) {
            switch (msg) {
            case JERR_FILE_READ:
            case JERR_INPUT_EMPTY:
            case JERR_INPUT_EOF:
                code = kErrRead;
                break;
            case JERR_OUT_OF_MEMORY:
                code = kErrMemory;
                break;
            case JERR_FILE_WRITE:
                code = kErrWrite;
                break;
            default:
                // Whatever else the decoder refuses is in the file.
                code = decoding_ ? kErrDamaged : kErrIO;
                break;
            }
        } else if (msg == JERR_FILE_WRITE && code == kErrIO) {
            code = kErrWrite;
        }
        endCodec();
        throw ImageLIB::Err(code);
    }

    // libjpeg does not expect this callback to return, so it leaves through the jump to shim().
    static void onErrorExit(j_common_ptr c)
    {
        ErrMgr* e = reinterpret_cast<ErrMgr*>(c->err);
        longjmp(e->jump, 1);
    }
    static void onEmit(j_common_ptr c, int level)
    {
        ErrMgr* e = reinterpret_cast<ErrMgr*>(c->err);
        // Negative levels are warnings, the others trace messages. Decoding goes on after a
        // warning, so the loss is only noted for end() to pick up.
        if (level < 0) {
            ++e->owner->warnings_;
            if (warningLosesPicture(c->err->msg_code))
                e->owner->lostPicture_ = true;
        }
    }
    // Replaces libjpeg's default, which prints to stderr.
    static void onOutput(j_common_ptr) {}

    Record& rec_;
    iFSIO& stream_;
    iUI* ui_;
    ErrMgr err_;
    // Error code a callback met inside libjpeg, 0 when there is none. raise() takes it and resets
    // it.
    int pending_ = 0;
    int warnings_ = 0;
    bool lostPicture_ = false;
    bool decoding_ = false;
    // True while a libjpeg object exists that has to be destroyed; this is what lets endCodec be
    // called repeatedly.
    bool created_ = false;
};

// Decodes in one forward pass: start(), then readRow() for each row from the top, then finish(). A
// row once read cannot be had again.
class JpgIO::JPGRd final : public JpgIO::JPG {
public:
    JPGRd(Record& rec, iFSIO& stream, iUI* ui, bool grey) : JPG(rec, stream, ui), grey_(grey)
    {
        decoding_ = true;
        std::memset(&cinfo_, 0, sizeof cinfo_);
        std::memset(&src_, 0, sizeof src_);
    }
    ~JPGRd() override { endCodec(); }

    void endCodec() override
    {
        if (created_) {
            jpeg_abort_decompress(&cinfo_);
            jpeg_destroy_decompress(&cinfo_);
            created_ = false;
        }
    }

    // Sets libjpeg up to the first row; answers the output components.
    int start()
    {
        // parseHeader left the offset of the JPEG data in fmtValue3.
        stream_.seek(rec_.info.fmtValue3, SEEK_SET);
        cinfo_.err = &err_.pub;
        src_.pub.init_source = onInit;
        src_.pub.fill_input_buffer = onFill;
        src_.pub.skip_input_data = onSkip;
        src_.pub.resync_to_restart = jpeg_resync_to_restart;
        src_.pub.term_source = onTerm;
        src_.owner = this;
        progress_.pub.progress_monitor = onProgress;
        progress_.owner = this;
        // err has to be set before jpeg_create_decompress, but src and progress after it, because
        // the call clears the rest of the structure. created_ is set at once so that a failure in
        // jpeg_read_header still frees the object.
        guard([&] {
            jpeg_create_decompress(&cinfo_);
            created_ = true;
            cinfo_.src = &src_.pub;
            cinfo_.progress = &progress_.pub;
            jpeg_save_markers(&cinfo_, JPEG_COM, 0);
            jpeg_read_header(&cinfo_, TRUE);
        });
        if (cinfo_.data_precision != 8)
            fail(kErrUnsupported);
        J_COLOR_SPACE out;
        switch (cinfo_.jpeg_color_space) {
        case JCS_GRAYSCALE:
            out = JCS_GRAYSCALE;
            break;
        case JCS_RGB:
        case JCS_YCbCr:
            // Rows come out in the pixel layout of the runs, alpha filled.
            out = JCS_EXT_BGRX;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            out = JCS_CMYK;
            break;
        default:
            fail(kErrUnsupported);
        }
        // CMYK keeps its four channels even when grey is asked for, since libjpeg has no
        // conversion from CMYK to grey.
        if (grey_ && out != JCS_CMYK)
            out = JCS_GRAYSCALE;
        cmyk_ = out == JCS_CMYK;
        if (cinfo_.num_components != rec_.components)
            fail(kErrDamaged);
        cinfo_.out_color_space = out;
        cinfo_.quantize_colors = FALSE;
        cinfo_.dct_method = JDCT_IFAST;
        // Only files with several scans need the whole-image buffer. The check must come before
        // jpeg_start_decompress, which allocates it and also reads all the scans of such a file.
        if (jpeg_has_multiple_scans(&cinfo_) &&
            coefficientBytes(reinterpret_cast<j_common_ptr>(&cinfo_), cinfo_.comp_info, cinfo_.num_components,
                             cinfo_.max_h_samp_factor, cinfo_.max_v_samp_factor) > tarv::maxBlock())
            fail(kErrMemory);
        guard([&] { jpeg_start_decompress(&cinfo_); });
        const PixInfo_t& p = rec_.info.pix;
        int want = out == JCS_GRAYSCALE ? 1 : 4;
        // Band rows are sized from rec_.info.pix, while libjpeg writes output_width x
        // output_components bytes. If the two disagreed, readRow would write past the end of a
        // row.
        if (static_cast<int64_t>(cinfo_.output_width) != p.width ||
            static_cast<int64_t>(cinfo_.output_height) != p.height || cinfo_.output_components != want)
            fail(kErrDamaged);
        return want;
    }

    bool cmyk() const { return cmyk_; }

    // Reads one row of output_width x components bytes.
    void readRow(uint8_t* row)
    {
        pollCancel();
        JSAMPROW r = row;
        guard([&] {
            // No row back means the call came after the last row; raising it as a libjpeg error
            // sends it down the same path as the others.
            if (jpeg_read_scanlines(&cinfo_, &r, 1) != 1)
                ERREXIT(&cinfo_, JERR_BAD_STATE);
        });
        ++rows_;
    }

    // jpeg_finish_decompress treats unread rows as an error, so it is called only after the last
    // one. A caller that stopped early goes straight to endCodec, which aborts quietly.
    void finish()
    {
        if (created_ && rows_ >= cinfo_.output_height) {
            guard([&] { jpeg_finish_decompress(&cinfo_); });
            jpeg_destroy_decompress(&cinfo_);
            created_ = false;
        }
        endCodec();
    }

    int64_t rowsRead() const { return rows_; }

private:
    // Counterpart of raise() for faults found here rather than by libjpeg; there is no message to
    // translate.
    [[noreturn]] void fail(int code)
    {
        endCodec();
        throw ImageLIB::Err(code);
    }

    struct Src {
        jpeg_source_mgr pub;
        JPGRd* owner;
        bool started;
        JOCTET buf[65536];
    };
    struct Prog {
        jpeg_progress_mgr pub;
        JPGRd* owner;
    };

    static void onInit(j_decompress_ptr c)
    {
        Src* s = reinterpret_cast<Src*>(c->src);
        s->started = false;
    }
    // Refills the whole buffer. An empty stream at the first call is an error, which raise()
    // reports as kErrRead; later on, it is taken as a file cut short, and the rows decoded so far
    // are kept.
    static boolean onFill(j_decompress_ptr c)
    {
        Src* s = reinterpret_cast<Src*>(c->src);
        JPGRd* self = s->owner;
        int32_t n = 0;
        // The error is raised only after the catch block is left: a longjmp out of the handler
        // would skip the clean-up of the caught exception.
        bool failed = false;
        try {
            n = self->stream_.read(s->buf, static_cast<int32_t>(sizeof s->buf), 0, -1);
        } catch (const iXERR& e) {
            self->pending_ = e.xerr();
            failed = true;
        }
        if (failed)
            ERREXIT(c, JERR_FILE_READ);
        if (n <= 0) {
            if (!s->started)
                ERREXIT(c, JERR_INPUT_EMPTY);
            // The end of the data: an inserted EOI lets libjpeg finish; the
            // warning marks the picture as cut short.
            WARNMS(c, JWRN_JPEG_EOF);
            s->buf[0] = 0xFF;
            s->buf[1] = JPEG_EOI;
            n = 2;
        }
        s->pub.next_input_byte = s->buf;
        s->pub.bytes_in_buffer = static_cast<size_t>(n);
        s->started = true;
        return TRUE;
    }
    static void onSkip(j_decompress_ptr c, long count)
    {
        Src* s = reinterpret_cast<Src*>(c->src);
        if (count <= 0)
            return;
        // A skip may span several buffers. With 1000 bytes left, skipping 70000 uses those, then a
        // full 65536, and moves 3464 into the next. Past the end of the file onFill still supplies
        // two bytes a call, so the loop ends.
        while (count > static_cast<long>(s->pub.bytes_in_buffer)) {
            count -= static_cast<long>(s->pub.bytes_in_buffer);
            onFill(c);
        }
        s->pub.next_input_byte += count;
        s->pub.bytes_in_buffer -= static_cast<size_t>(count);
    }
    static void onTerm(j_decompress_ptr) {}

    // Progressive files decode their scans inside libjpeg: cancel and the
    // scan limit are looked at here.
    static void onProgress(j_common_ptr c)
    {
        Prog* p = reinterpret_cast<Prog*>(c->progress);
        JPGRd* self = p->owner;
        j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(c);
        int code = 0;
        if (d->input_scan_number > kMaxScans)
            code = kErrDamaged;
        else {
            try {
                if (self->ui_ && !self->ui_->poll())
                    code = kErrStopped;
            } catch (...) {
                code = kErrStopped;
            }
        }
        if (code) {
            // Without this code raise() would report a user's stop as a damaged file.
            self->pending_ = code;
            ERREXIT(c, JERR_BAD_STATE);
        }
    }

    jpeg_decompress_struct cinfo_;
    Src src_;
    Prog progress_;
    bool grey_;
    bool cmyk_ = false;
    int64_t rows_ = 0;
};

// Encodes rows of width x 3 bytes in BGR order: start(), one writeRow() for each image row, then
// finish().
class JpgIO::JPGWr final : public JpgIO::JPG {
public:
    JPGWr(Record& rec, iFSIO& stream, iUI* ui, bool progressive) : JPG(rec, stream, ui), progressive_(progressive)
    {
        std::memset(&cinfo_, 0, sizeof cinfo_);
        std::memset(&dst_, 0, sizeof dst_);
    }
    ~JPGWr() override { endCodec(); }

    void endCodec() override
    {
        if (created_) {
            jpeg_abort_compress(&cinfo_);
            jpeg_destroy_compress(&cinfo_);
            created_ = false;
        }
    }

    void start()
    {
        const PixInfo_t& p = rec_.info.pix;
        stream_.seek(0, SEEK_SET);
        cinfo_.err = &err_.pub;
        dst_.pub.init_destination = onInit;
        dst_.pub.empty_output_buffer = onEmpty;
        dst_.pub.term_destination = onTerm;
        dst_.owner = this;
        // The order matters: jpeg_set_defaults needs the input colour space, and it resets
        // density, sampling, smoothing and the rest, so those are set after it. The progressive
        // script comes last, as it depends on the components chosen.
        guard([&] {
            jpeg_create_compress(&cinfo_);
            created_ = true;
            cinfo_.dest = &dst_.pub;
            cinfo_.image_width = static_cast<JDIMENSION>(p.width);
            cinfo_.image_height = static_cast<JDIMENSION>(p.height);
            cinfo_.input_components = 3;
            cinfo_.in_color_space = JCS_EXT_BGR;
            jpeg_set_defaults(&cinfo_);
            // Unit 1 means dots per inch. The fields are 16 bits wide, hence the masks.
            cinfo_.density_unit = 1;
            cinfo_.X_density = static_cast<UINT16>(p.xDpi & 0xFFFF);
            cinfo_.Y_density = static_cast<UINT16>(p.yDpi & 0xFFFF);
            // Equal factors store chroma at full resolution; the defaults would halve it in both
            // directions.
            for (int i = 0; i < cinfo_.num_components; ++i) {
                cinfo_.comp_info[i].h_samp_factor = 1;
                cinfo_.comp_info[i].v_samp_factor = 1;
            }
            jpeg_set_quality(&cinfo_, rec_.quality, TRUE);
            cinfo_.smoothing_factor = rec_.smoothing;
            cinfo_.optimize_coding = TRUE;
            cinfo_.dct_method = JDCT_IFAST;
            if (progressive_)
                jpeg_simple_progression(&cinfo_);
        });
        // Optimised tables keep every coefficient of the image in memory.
        int64_t need = int64_t(3) * ((int64_t(p.width) + 7) / 8) * ((int64_t(p.height) + 7) / 8) * 64 * 2;
        if (need > tarv::maxBlock()) {
            endCodec();
            throw ImageLIB::Err(kErrMemory);
        }
        // A marker can be written only between jpeg_start_compress and the first row.
        guard([&] {
            jpeg_start_compress(&cinfo_, TRUE);
            if (rec_.comment)
                jpeg_write_marker(&cinfo_, JPEG_COM, reinterpret_cast<const JOCTET*>(rec_.comment),
                                  static_cast<unsigned>(std::strlen(rec_.comment)));
        });
    }

    void writeRow(const uint8_t* row)
    {
        // libjpeg's type is not const, but it only reads the samples.
        JSAMPROW r = const_cast<uint8_t*>(row);
        guard([&] { jpeg_write_scanlines(&cinfo_, &r, 1); });
    }

    // jpeg_finish_compress raises an error unless every row has been written. With optimised
    // tables the coded data are produced in this call, so write errors often appear only here.
    void finish()
    {
        if (created_) {
            guard([&] { jpeg_finish_compress(&cinfo_); });
            jpeg_destroy_compress(&cinfo_);
            created_ = false;
        }
    }

private:
    struct Dst {
        jpeg_destination_mgr pub;
        JPGWr* owner;
        JOCTET buf[65536];
    };

    // Answers false instead of throwing, because its callers run inside libjpeg. They raise the
    // libjpeg error themselves, and raise() finds the real code in pending_.
    bool put(const JOCTET* data, size_t n)
    {
        try {
            if (n > 0)
                stream_.write(data, static_cast<int32_t>(n), static_cast<int32_t>(n), -1);
            return true;
        } catch (const iXERR& e) {
            pending_ = e.xerr();
        }
        return false;
    }
    static void onInit(j_compress_ptr c)
    {
        Dst* d = reinterpret_cast<Dst*>(c->dest);
        d->pub.next_output_byte = d->buf;
        d->pub.free_in_buffer = sizeof d->buf;
    }
    // libjpeg calls this with the buffer full, so all of it is written whatever free_in_buffer
    // says.
    static boolean onEmpty(j_compress_ptr c)
    {
        Dst* d = reinterpret_cast<Dst*>(c->dest);
        if (!d->owner->put(d->buf, sizeof d->buf))
            ERREXIT(c, JERR_FILE_WRITE);
        d->pub.next_output_byte = d->buf;
        d->pub.free_in_buffer = sizeof d->buf;
        return TRUE;
    }
    static void onTerm(j_compress_ptr c)
    {
        Dst* d = reinterpret_cast<Dst*>(c->dest);
        // Only the filled part goes out: with 65000 bytes free, 536 are written.
        if (!d->owner->put(d->buf, sizeof d->buf - d->pub.free_in_buffer))
            ERREXIT(c, JERR_FILE_WRITE);
        bool failed = false;
        try {
            // Flushing here, still inside jpeg_finish_compress, lets a late write error take the
            // same path as the others.
            d->owner->stream_.flush();
        } catch (const iXERR& e) {
            d->owner->pending_ = e.xerr();
            failed = true;
        }
        if (failed)
            ERREXIT(c, JERR_FILE_WRITE);
    }

    jpeg_compress_struct cinfo_;
    Dst dst_;
    bool progressive_;
};

// ---- header parser ---------------------------------------------------------------

bool JpgIO::parseHeader(iFSIO& stream, Record& rec, const FileInfo_t& file, int64_t start)
{
    BufRd rd(&stream);
    const int64_t fileSize = rd.seek(0, SEEK_END);
    rd.seek(start, SEEK_SET);
    clearRecord(rec);
    PixInfo_t& p = rec.info.pix;
    int frames = 0;
    for (bool done = false; !done;) {
        if (rd.pos() >= fileSize)
            break;
        // Bytes that do not begin a marker are stepped over one at a time, so stray data between
        // segments does no harm.
        if (rd.getByte() != 0xFF)
            continue;
        int m = rd.getByte();
        // Any number of 0xFF bytes may pad a marker.
        while (m == 0xFF && rd.pos() < fileSize)
            m = rd.getByte();
        // These carry no length field; reading one would misplace everything after it.
        if (m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7))
            continue;
        if (m == 0xD9)
            break;
        // The length counts its own two bytes, so the end is measured from in front of them.
        const int64_t segStart = rd.pos();
        const int64_t len = rd.getWord();
        if (len < 2)
            break;   // no length to skip by
        const int64_t segEnd = segStart + len;
        switch (m) {
        // Other frame types fall to the default case and are skipped, so a file holding only those
        // ends up as "not found".
        case 0xC0:
        case 0xC1:
        case 0xC2: {
            // Two bytes of length, one of precision, two for each side and one for the component
            // count.
            if (len < 8)
                throw ImageLIB::Err(kErrDamaged);
            int precision = rd.getByte();
            int h = rd.getWord();
            int w = rd.getWord();
            int n = rd.getByte();
            if (precision != 8)
                throw ImageLIB::Err(kErrUnsupported);
            if (w < 1 || h < 1 || n < 1)
                throw ImageLIB::Err(kErrDamaged);
            if (w > kMaxSide || h > kMaxSide)
                throw ImageLIB::Err(kErrUnsupported);
            if (n != 1 && n != 3 && n != 4)
                throw ImageLIB::Err(kErrUnsupported);
            p.width = w;
            p.height = h;
            p.format = n == 1 ? kPixGrey : kPixTrue;
            p.pixBit = n == 1 ? 8 : 24;
            p.sampleBits = 8;
            p.samples = p.pixBit / 8;
            p.pixPlane = 1;
            p.place = Rect{0, 0, w, h};
            p.background = 0xFFFFFFFFu;
            rec.process = m == 0xC2 ? 3 : 2;
            rec.components = n;
            ++frames;
            // The break leaves only the switch; done ends the loop and also prevents the seek
            // below it.
            done = true;
            break;
        }
        case 0xE0:
        case 0xE1: {
            if (len < 7)
                break;
            char id[5];
            // The fifth byte compared is the terminating zero, so a longer name with the same
            // start does not match.
            for (char& c : id)
                c = static_cast<char>(rd.getByte());
            const bool jfif = std::memcmp(id, "JFIF", 5) == 0;
            const bool jfxx = std::memcmp(id, "JFXX", 5) == 0;
            if (jfif && len >= 16) {
                rd.getWord();
                int unit = rd.getByte();
                int64_t x = rd.getWord(), y = rd.getWord();
                // Unit 0 gives only an aspect ratio, so 72 is assumed. Unit 2 is dots per
                // centimetre, rounded to inches: 118 gives (118 x 254 + 50) / 100 = 300.
                if (unit == 0) {
                    p.xDpi = p.yDpi = 72;
                } else if (unit == 1) {
                    p.xDpi = static_cast<int32_t>(x);
                    p.yDpi = static_cast<int32_t>(y);
                } else if (unit == 2) {
                    p.xDpi = static_cast<int32_t>((x * 254 + 50) / 100);
                    p.yDpi = static_cast<int32_t>((y * 254 + 50) / 100);
                }
                int64_t tw = rd.getByte(), th = rd.getByte();
                // The header takes 16 bytes of the segment, and the pixels must fit in what is
                // left. Two one-byte sides could ask for up to 195075 bytes, more than a segment
                // can hold.
                if (tw > 0 && th > 0 && tw * th * 3 <= len - 16) {
                    ThumbInfo_t t;
                    t.kind = 0;
                    t.width = int32_t(tw);
                    t.height = int32_t(th);
                    t.rowBytes = int32_t(tw * 3);
                    t.totalSize = t.storedSize = int32_t(tw * th * 3);
                    t.bitCount = 24;
                    t.planes = 1;
                    t.dataPos = rd.pos();
                    t.rgbOrder = 1;
                    if (t.valid(segEnd - t.dataPos, fileSize))
                        rec.thumb = t;
                }
            } else if (jfxx && len >= 8) {
                int code = rd.getByte();
                ThumbInfo_t t;
                t.dataPos = rd.pos();
                t.bitCount = 24;
                t.planes = 1;
                t.rgbOrder = 1;
                // The thumbnail is a JPEG stream for 0x10, a palette of 768 bytes with one byte a
                // pixel for 0x11, and three bytes a pixel for 0x13. A 160 x 120 palette image
                // needs 19200 + 768 = 19968 bytes.
                if (code == 0x10) {
                    int32_t w = 0, h = 0, bits = 0;
                    if (JpgThumb::frameSize(rd, t.dataPos, w, h, bits)) {
                        t.kind = 1;
                        t.width = w;
                        t.height = h;
                        t.rowBytes = w * 3;
                        // The sides come from the embedded frame header and their product can
                        // exceed 32 bits.
                        t.totalSize = int32_t(std::min<int64_t>(int64_t(w) * h * 3, INT32_MAX));
                        t.storedSize = int32_t(len - 8);
                        if (t.valid(segEnd - t.dataPos, fileSize))
                            rec.thumb = t;
                    }
                } else if ((code == 0x11 || code == 0x13) && len >= 10) {
                    int64_t w = rd.getByte(), h = rd.getByte();
                    t.dataPos = rd.pos();
                    int64_t need = code == 0x11 ? w * h + 768 : w * h * 3;
                    if (w > 0 && h > 0 && need <= len - 10) {
                        t.kind = code == 0x11 ? 2 : 0;
                        t.bitCount = code == 0x11 ? 8 : 24;
                        t.width = int32_t(w);
                        t.height = int32_t(h);
                        t.rowBytes = int32_t(code == 0x11 ? w : w * 3);
                        t.totalSize = t.storedSize = int32_t(need);
                        if (t.valid(segEnd - t.dataPos, fileSize))
                            rec.thumb = t;
                    }
                }
            }
            break;
        }
        case 0xED: {
            if (len < 16)
                break;
            char id[14];
            for (char& c : id)
                c = static_cast<char>(rd.getByte());
            if (std::memcmp(id, "Photoshop 3.0", 14) == 0) {
                ThumbInfo_t t;
                int64_t at = rd.pos();
                if (t.scanResources(rd, at, len - 16)) {
                    if (t.valid(segEnd - t.dataPos, fileSize))
                        rec.thumb = t;
                }
            }
            break;
        }
        default:
            break;
        }
        // Seeking to the end of the segment means no case has to care where it stopped reading.
        if (!done)
            rd.seek(segEnd, SEEK_SET);
    }
    if (frames == 0) {
        // Resolution or a thumbnail may already have been stored from segments met on the way.
        clearRecord(rec);
        return false;
    }
    // If either value is missing, both are replaced, so the two never come from different sources.
    if (p.xDpi <= 0 || p.yDpi <= 0)
        p.xDpi = p.yDpi = tarv::host().screenDpi();
    p.reserved14 = 1;
    rec.info.img.subImages = 1;
    rec.info.fileImages = frames;
    rec.info.passes = 1;
    rec.info.fmtValue3 = start;
    if (p.width > 256 || p.height > 256) {
        rec.info.fmtValue1 = rec.thumb.width;
        rec.info.fmtValue2 = rec.thumb.height;
    }
    rec.info.dataBytes = dibRowBytes(p.pixBit, p.width) * p.height;
    rec.info.file = file;
    return true;
}

// ---- the handler -------------------------------------------------------------------

JpgIO::JpgIO() = default;
JpgIO::~JpgIO() = default;

const iIMGIO::FMTDESC* JpgIO::loadDesc()
{
    // Static, because callers keep a pointer into it. The extensions form a list separated by zero
    // bytes.
    static const tarv::fmt::SingleDesc desc{"JPEG", "jpg\0jpeg\0jpe\0jif\0jfif\0cam\0",
                                            "JPEG ｼﾞｮｲﾝﾄ ﾌｫﾄｸﾞﾗﾌｨｯｸｽ ｴｷｽﾊﾟｰﾄｸﾞﾙｰﾌﾟ\0*.jpg;*.jpeg;*.jpe;*.jfif\0"};
    return desc.rows;
}

const iIMGIO::FMTDESC* JpgIO::saveDesc()
{
    static const tarv::fmt::SingleDesc desc{"JPEG", "jpg\0", "JPEG ｼﾞｮｲﾝﾄ ﾌｫﾄｸﾞﾗﾌｨｯｸｽ ｴｷｽﾊﾟｰﾄｸﾞﾙｰﾌﾟ\0*.jpg\0"};
    return desc.rows;
}

iIMGIO::DLGINFO* JpgIO::loadPages(DLGUI** pages, int)
{
    return tarv::fmt::offerPage(pages, tarv::pages::jpgLoad, loadInfo_.head);
}

iIMGIO::DLGINFO* JpgIO::savePages(DLGUI** pages, int)
{
    return tarv::fmt::offerPage(pages, tarv::pages::jpgSave, saveInfo_.head);
}

// Draws the embedded thumbnail if there is one; the answer is 1 either way.
int JpgIO::loadDIB(const char* name, int32_t, DIBmp& dib, int)
{
    std::lock_guard<std::recursive_mutex> g(lock_);
    ThumbInfo_t t;
    HeapBuf buf;
    if (recordedThumb(name, dib, t, buf))
        tarv::fmt::drawThumb(t, buf.data(), dib);
    return 1;
}

// The marker parser at the start of the file; its errors read as "not
// this format".
static bool parseFile(iFSIO& stream, JpgIO::Record& rec, const FileInfo_t& file)
{
    try {
        return JpgIO::parseHeader(stream, rec, file, 0);
    } catch (const iXERR&) {
        return false;
    }
}

int JpgIO::readHeader(const char* name, ImgFileInfo_t& info, int)
{
    return readHeaderWith(name, info, parseFile, true);
}

// Prepares stream and codec object only. libjpeg starts in begin(), and as the codec holds a
// reference to rec_, it sees what setFormat stores there in the meantime.
int JpgIO::open(ImgFileInfo_t& info, const PixCaps_t& caps, DLGINFO*, int mode, iUI* ui)
{
    if (!beginOpen(mode, ui))
        return 0;
    if (mode == 0) {
        openForRead(info, parseFile);
        rec_.caps = caps;
        budgetKB_ = (caps.flags & PixCaps_t::kSmallBuffers) ? 64 : rec_.process == 3 ? 512 : 1024;
        codec_ = std::make_unique<JPGRd>(rec_, *stream_, ui_, loadInfo_.active == 0 && loadInfo_.grey != 0);
        return std::min(rec_.info.fileImages, caps.maxImages);
    }
    openForWrite(info.file);
    rec_.caps = caps;
    budgetKB_ = saveInfo_.progressive ? 512 : 1024;
    codec_ = std::make_unique<JPGWr>(rec_, *stream_, ui_, saveInfo_.progressive != 0);
    return 1;
}

int JpgIO::close()
{
    return closeWorker(codec_, band_, [] {});
}

int JpgIO::caps(PixCaps_t& c)
{
    singleImageCaps(c, kMaxSide, 8, 0);
    c.flags |= PixCaps_t::kFlatten;
    return 1;
}

int JpgIO::setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int)
{
    if (!codec_ || mode_ != 1)
        return 0;
    tarv::fmt::checkDimensions(proposed.width, proposed.height, 65535);
    PixInfo_t& p = proposed;
    tarv::fmt::setSaveLayout(p, nullptr, 3);
    p.reserved7 = 0;
    p.reserved14 = 1;
    p.place = Rect{0, 0, p.width, p.height};
    rec_.info.pix = p;
    rec_.process = saveInfo_.progressive ? 3 : 2;
    // The setting is used as an index, so values outside 0 to 3 are drawn to the nearest row.
    int q = std::clamp(saveInfo_.quality, 0, 3);
    rec_.quality = JPGDLG::kQualityRows[q].quality;
    rec_.smoothing = JPGDLG::kQualityRows[q].smoothing;
    rec_.comment = kComment;
    rec_.info.fmtValue3 = 0;
    rec_.info.fileImages = 1;
    rec_.info.passes = 1;
    rec_.info.dataBytes = dibRowBytes(24, p.width) * p.height;
    // The compressed size is not known yet; the size of the uncompressed rows stands in for it.
    rec_.info.file.size = rec_.info.dataBytes;
    return 1;
}

int JpgIO::discard(int)
{
    // The codec goes first and is aborted, so nothing more is written to the stream.
    if (codec_)
        codec_->endCodec();
    if (stream_)
        stream_->close();
    return 1;
}

int JpgIO::begin(int)
{
    if (!codec_)
        throw ImageLIB::Err(kErrInternal);
    lostPicture_ = false;
    const PixInfo_t& p = rec_.info.pix;
    bandRect_ = p.place;
    int64_t rows;
    if (mode_ == 0) {
        int comps = static_cast<JPGRd*>(codec_.get())->start();
        // A colour file decoded as grey changes the pixel format here, before bandRowsFor works
        // out row sizes from it.
        if (comps == 1) {
            PixInfo_t& q = rec_.info.pix;
            q.format = kPixGrey;
            q.pixBit = 8;
            q.sampleBits = 8;
            q.samples = 1;
        }
        // Band rows are packed without padding; getPix relies on this when it divides by the width
        // to get the bytes per pixel.
        rowBytes_ = int64_t(p.width) * comps;
        rows = bandRowsFor(rec_.info.pix, budgetKB_, 81920);
    } else {
        static_cast<JPGWr*>(codec_.get())->start();
        rowBytes_ = int64_t(p.width) * 3;
        rows = bandRowsFor(p, budgetKB_, 51200);
    }
    bandHeight_ = tarv::fmt::allocRows(band_, rows, rowBytes_, 1);
    bandTop_ = 0;
    // An end of 0 marks the band as empty, so the first getPix loads it.
    bandEnd_ = 0;
    rowSet_.assign(mode_ == 1 ? size_t(bandHeight_) : 0, 0);
    return 1;
}

// The last band may be short: height 100, bands of 30 and a top of 90 leave 10 rows.
int32_t JpgIO::bandRows() const { return std::min(bandHeight_, rec_.info.pix.height - bandTop_); }

// Passes the band to libjpeg but leaves bandTop_ alone; callers move it. The pixels stay in the
// buffer, and clearing the flags is what keeps them from showing up in the next band.
void JpgIO::writeBand()
{
    auto* w = static_cast<JPGWr*>(codec_.get());
    const int32_t n = bandRows();
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* row = band_.data() + int64_t(i) * rowBytes_;
        // Rows nothing was stored in are black.
        if (!rowSet_[size_t(i)])
            std::memset(row, 0, size_t(rowBytes_));
        w->writeRow(row);
    }
    std::fill(rowSet_.begin(), rowSet_.end(), uint8_t(0));
}

int JpgIO::end(int)
{
    if (!codec_)
        return 1;
    if (mode_ == 1) {
        auto* w = static_cast<JPGWr*>(codec_.get());
        if (bandTop_ < rec_.info.pix.height)
            writeBand();
        // With the top at the image's end, a second call writes no band and putPix refuses further
        // rows.
        bandTop_ = bandEnd_ = rec_.info.pix.height;
        w->finish();
        ended_ = true;
    } else {
        auto* rd = static_cast<JPGRd*>(codec_.get());
        // Must precede lostPicture(), as reading up to the end marker can still bring warnings.
        rd->finish();
        lostPicture_ = rd->lostPicture();
    }
    return 1;
}

int JpgIO::lostData(int) { return lostPicture_ ? 1 : 0; }

int JpgIO::abort(int, const iXERR&)
{
    if (codec_)
        codec_->endCodec();
    return 1;
}

int JpgIO::getPix(int x, int y, int count, RGB32_t* buf, int& flags)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    const RGB32_t clear = RGB32_t::fromWord(0x00FFFFFFu);
    auto* rd = static_cast<JPGRd*>(codec_.get());
    // Rows above the band are gone from both the buffer and libjpeg, so they are answered like
    // rows outside the image.
    if (mode_ != 0 || !rd || !band_.data() || y < 0 || y >= p.height || y < bandTop_) {
        tarv::fmt::fillOutside(buf, count, 0, 0, clear);
        flags = kRunTransparent;
        return count;
    }
    if (y >= bandEnd_) {
        // Rows come from libjpeg in order; rows skipped are read and dropped.
        while (rd->rowsRead() < y)
            rd->readRow(band_.data());
        bandTop_ = y;
        bandEnd_ = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + bandHeight_, p.height));
        for (int32_t r = bandTop_; r < bandEnd_; ++r)
            rd->readRow(band_.data() + int64_t(r - bandTop_) * rowBytes_);
    }
    const uint8_t* row = band_.data() + int64_t(y - bandTop_) * rowBytes_;
    const int x0 = std::max(x, 0);
    // Added in 64 bits so that a large x + count cannot overflow. With x = -2, count = 5 and width
    // 100, pixels 0 to 2 are taken and go to buf[2] to buf[4].
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t(x) + count, p.width));
    const int comps = static_cast<int>(rowBytes_ / p.width);
    // Pixels outside the image are clear; the rest are all written below.
    tarv::fmt::fillOutside(buf, count, int64_t(x0) - x, int64_t(x1) - x, clear);
    if (x1 <= x0) {
        flags = kRunOpaque;
        return count;
    }
    RGB32_t* out = buf + (x0 - x);
    if (comps == 1) {
        for (int xi = x0; xi < x1; ++xi) {
            uint8_t g = row[xi];
            *out++ = RGB32_t{g, g, g, 255};
        }
    } else if (!rd->cmyk()) {
        std::memcpy(out, row + 4 * int64_t(x0), size_t(x1 - x0) * 4);
    } else {
        // Inverted CMYK as libjpeg gives it.
        const bool grey = rec_.info.pix.format == kPixGrey;
        for (int xi = x0; xi < x1; ++xi) {
            const uint8_t* s = row + 4 * int64_t(xi);
            // Every channel is stored as 255 minus the ink, so t is the black ink to subtract.
            // Samples 200, 100, 50, 205 give t = 50 and the colour 150, 50, 0.
            int t = 255 - s[3];
            int r = std::max(0, s[0] - t), g = std::max(0, s[1] - t), b = std::max(0, s[2] - t);
            if (grey) {
                // The weights add up to 256, so white stays 255; 128 rounds to nearest.
                uint8_t l = uint8_t((r * 77 + g * 150 + b * 29 + 128) / 256);
                *out++ = RGB32_t{l, l, l, 255};
            } else {
                *out++ = RGB32_t{uint8_t(b), uint8_t(g), uint8_t(r), 255};
            }
        }
    }
    flags = kRunOpaque;
    return count;
}

int JpgIO::putPix(int x, int y, int count, const RGB32_t* buf, int)
{
    if (count < 1)
        return count;
    const PixInfo_t& p = rec_.info.pix;
    auto* w = static_cast<JPGWr*>(codec_.get());
    if (mode_ != 1 || !w || !band_.data() || y < bandTop_ || y >= p.height)
        return 0;
    // A jump downwards writes every band passed over, with untouched rows black. With bands of 30
    // and top 0, y = 65 writes two bands and leaves the top at 60.
    while (y >= bandTop_ + bandHeight_) {
        writeBand();
        bandTop_ += bandHeight_;
    }
    uint8_t* row = band_.data() + int64_t(y - bandTop_) * rowBytes_;
    // Only the pixels inside the row are stored.
    const tarv::fmt::RowSpan s = tarv::fmt::clipRun(x, count, p.width);
    // The first store into a row clears what it leaves uncovered.
    uint8_t& set = rowSet_[size_t(y - bandTop_)];
    if (!set) {
        // A run covering the full width overwrites the old contents anyway. The clearing must come
        // before the pixels are stored, and only once a row, or it would wipe earlier runs.
        if (s.n < p.width)
            std::memset(row, 0, size_t(rowBytes_));
        set = 1;
    }
    tarv::fmt::pixelsToBgr(buf + s.first, row + 3 * s.x, s.n);
    bandEnd_ = std::max(bandEnd_, y + 1);
    return s.n;
}

} // namespace JPG_FILE

iIMGIO* tarv::jpegFormat() { return tarv::fmt::handlerOf<JPG_FILE::JpgIO>(); }
