#include "imagelib/thumb/JpgThumb.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>
#include <jerror.h>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/XErr.h"

struct JpgThumb::Jpeg {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    jmp_buf jump;
    int errCode;       // libjpeg's message code of the failure, 0 for none
    bool haveHeader;   // the frame passed every check: errors from here on keep what was drawn
    bool consuming;    // taking in the scans of a multi-scan stream
    bool stopOnDamage; // a sequential stream is being drawn
    bool frameCut;     // the stream ended inside the frame header
    int lastScan;      // last scan taken in whole
};

namespace {

// Output of one decoding run.
struct Out {
    uint8_t* row0;
    ptrdiff_t stride;
    int32_t width, height;
    int order;
    int scanLimit;     // multi-scan streams: scans taken in at most
};

JpgThumb::Jpeg& owner(j_common_ptr c) { return *static_cast<JpgThumb::Jpeg*>(c->client_data); }

void onError(j_common_ptr c)
{
    JpgThumb::Jpeg& j = owner(c);
    j.errCode = c->err->msg_code;
    std::longjmp(j.jump, 1);
}

void onMessage(j_common_ptr c, int level)
{
    if (level >= 0)
        return;
    ++c->err->num_warnings;
    const int code = c->err->msg_code;
    // libjpeg keeps the marker it is reading until its segment is done.
    if (code == JWRN_JPEG_EOF) {
        const int m = reinterpret_cast<j_decompress_ptr>(c)->unread_marker;
        if (m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA)
            owner(c).frameCut = true;
    }
    // The entropy data ran out or holds a code that matches nothing. In a
    // sequential stream this comes before the row that needs the data is
    // drawn: stop there, the rows drawn so far stay.
    if ((code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE) && owner(c).stopOnDamage) {
        owner(c).errCode = code;
        std::longjmp(owner(c).jump, 1);
    }
}

void quiet(j_common_ptr) {}

// The header failed on the frame itself, or the stream ended inside it.
bool frameRefused(const JpgThumb::Jpeg& j)
{
    switch (j.errCode) {
    case JERR_BAD_PRECISION:
    case JERR_EMPTY_IMAGE:
    case JERR_COMPONENT_COUNT:
    case JERR_IMAGE_TOO_BIG:
    case JERR_BAD_SAMPLING:
        return true;
    default:
        return j.frameCut;
    }
}

// Runs libjpeg on the stream. No C++ object with a destructor lives here:
// errors leave through longjmp.
int run(JpgThumb::Jpeg& j, const uint8_t* data, unsigned long length, const Out& o)
{
    jpeg_decompress_struct& d = j.d;
    j.errCode = 0;
    j.haveHeader = j.consuming = j.stopOnDamage = j.frameCut = false;
    j.lastScan = 0;
    d.err = jpeg_std_error(&j.err);
    j.err.error_exit = onError;
    j.err.emit_message = onMessage;
    j.err.output_message = quiet;
    d.client_data = &j;
    if (setjmp(j.jump)) {
        // Failures after the header keep the rows drawn; before it only an
        // unusable frame header answers 0.
        const int result = !j.haveHeader && frameRefused(j) ? 0 : 1;
        jpeg_destroy_decompress(&d);
        return result;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, length);
    jpeg_read_header(&d, TRUE);
    if (d.data_precision != 8 || (d.num_components != 1 && d.num_components != 3)) {
        jpeg_destroy_decompress(&d);
        return 0;
    }
    j.haveHeader = true;
    const int rows = static_cast<int>(std::min<JDIMENSION>(d.image_height, static_cast<JDIMENSION>(o.height)));
    const int cols = static_cast<int>(std::min<JDIMENSION>(d.image_width, static_cast<JDIMENSION>(o.width)));
    if (d.image_width > JpgThumb::kMaxSide || d.image_height > JpgThumb::kMaxSide || rows < 1 || cols < 1) {
        jpeg_destroy_decompress(&d);
        return 1;
    }
    d.out_color_space = o.order == 1 ? JCS_EXT_BGRA : JCS_EXT_RGBA;
    const bool multi = jpeg_has_multiple_scans(&d);
    d.buffered_image = multi;
    jpeg_start_decompress(&d);
    if (multi) {
        // Take in the scans, then render what they delivered.
        j.consuming = true;
        for (;;) {
            const int r = jpeg_consume_input(&d);
            if (r == JPEG_REACHED_EOI || r == JPEG_SUSPENDED)
                break;
            if (r == JPEG_SCAN_COMPLETED) {
                j.lastScan = d.input_scan_number;
                if (j.lastScan >= o.scanLimit) {
                    // The stream ends here for libjpeg too, as rendering
                    // may still ask for input (block smoothing reads
                    // ahead): drop the rest and the marker the scan's
                    // decoder stopped at.
                    d.src->bytes_in_buffer = 0;
                    d.unread_marker = 0;
                    break;
                }
            }
        }
        j.consuming = false;
        jpeg_start_output(&d, d.input_scan_number);
    }
    // Rows land in the bitmap unless it is narrower than the frame.
    j.stopOnDamage = !multi;
    const bool direct = cols == static_cast<int>(d.output_width);
    JSAMPARRAY line = direct ? nullptr
                             : (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                                      d.output_width * 4, 1);
    while (static_cast<int>(d.output_scanline) < rows) {
        uint8_t* out = o.row0 + static_cast<ptrdiff_t>(d.output_scanline) * o.stride;
        JSAMPROW row = direct ? out : line[0];
        if (jpeg_read_scanlines(&d, &row, 1) != 1)
            break;
        if (!direct)
            std::memcpy(out, line[0], static_cast<size_t>(cols) * 4);
    }
    jpeg_destroy_decompress(&d);
    return 1;
}

} // namespace

JpgThumb::JpgThumb() = default;

JpgThumb::~JpgThumb() { tvFree(jpeg_); }

int JpgThumb::decode(uint8_t* row0, ptrdiff_t stride, int32_t width, int32_t height,
                     const uint8_t* data, int64_t length, int order)
{
    if (!jpeg_)
        jpeg_ = new (tvAllocZero(sizeof(Jpeg))) Jpeg();
    Out o{row0, stride, row0 ? std::max(0, width) : 0, row0 ? std::max(0, height) : 0, order, kMaxScans};
    // The memory source counts in unsigned long, 32 bits on Windows.
    const unsigned long size = static_cast<unsigned long>(
        data ? std::clamp<int64_t>(length, 0, int64_t{0xFFFFFFFF}) : 0);
    int result = run(*jpeg_, data, size, o);
    if (jpeg_->errCode == JERR_OUT_OF_MEMORY)
        throw iXERR(kErrMemory);
    if (jpeg_->consuming && jpeg_->lastScan > 0) {
        // Damage after a whole scan: draw again from the scans up to it.
        o.scanLimit = jpeg_->lastScan;
        result = run(*jpeg_, data, size, o);
        if (jpeg_->errCode == JERR_OUT_OF_MEMORY)
            throw iXERR(kErrMemory);
    }
    return result;
}

bool JpgThumb::frameSize(BufRd& rd, int64_t pos, int32_t& width, int32_t& height, int32_t& bits)
{
    width = height = bits = 0;
    bool found = false;
    try {
        rd.seek(pos, 0);
        for (;;) {
            int b = rd.getByte();
            if (b != 0xFF)
                continue;
            do
                b = rd.getByte();
            while (b == 0xFF);
            if (b == 0xD8 || b == 0x01 || (b >= 0xD0 && b <= 0xD7))
                continue;
            if (b == 0xD9)
                break;
            if (b == 0xC0 || b == 0xC1 || b == 0xC2) {
                rd.getWord();
                if (rd.getByte() != 8)
                    break;
                const int h = rd.getWord();
                const int w = rd.getWord();
                const int n = rd.getByte();
                if (w < 1 || h < 1)
                    break;
                width = w;
                height = h;
                bits = n == 1 ? 8 : 24;
                found = true;
                break;
            }
            const int length = rd.getWord();
            if (length < 2)
                break;
            rd.seek(length - 2, 1);
        }
    } catch (const iXERR&) {
        width = height = bits = 0;
        found = false;
    }
    try {
        rd.seek(pos, 0);
    } catch (const iXERR&) {
    }
    return found;
}
