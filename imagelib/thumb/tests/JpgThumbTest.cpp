/*
 * Checks the thumbnail decoder byte for byte against libjpeg-turbo's decode of the same stream,
 * and the frame header probe against known sizes. Streams come from two sources: encode compresses
 * a synthetic picture, while craft assembles a small stream by hand for headers and codes that the
 * encoder would not write. A test decodes into a Target prefilled with a sentinel, which tells
 * undrawn pixels from drawn ones, and counts mismatches against reference. Damaged input is made
 * by cutting, splicing or flipping bytes, often at offsets found by markers. The allocation
 * failure armed by one test is global state and is switched off again before that test ends.
 */
#include "imagelib/thumb/JpgThumb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/XErr.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Fill byte of a fresh Target. The decoder writes 255 as the fourth byte of a pixel, so a drawn
// pixel can't be mistaken for four bytes of 0xA5.
constexpr uint8_t kSentinel = 0xA5;

// ---------------------------------------------------------------------------
// Streams written by libjpeg-turbo

struct Enc {
    int comps = 3;
    int h0 = 1, v0 = 1;          // luminance sampling; chroma is 1 x 1
    bool progressive = false;
    int restart = 0;             // MCUs per interval
    int quality = 75;
    bool extended = false;       // a Huffman table number above 1 forces SOF1
    bool componentScans = false; // sequential, one scan per component
    int chromaH = 1;             // chroma horizontal sampling
    bool baseline = true;        // 8-bit quantisation values
};

// Builds interleaved samples from the coordinates alone, so the same arguments give the same
// picture on each run. A gradient with a fine texture on top puts detail into the blocks.
Bytes picture(int w, int h, int comps)
{
    Bytes p(static_cast<size_t>(w) * h * comps);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < comps; ++c) {
                // The divisor is at least 1 so that a picture one pixel wide doesn't divide by
                // zero. For w 37, x 36, c 1 this gives 255 + 85 = 340, masked to 84.
                int v = (x * 255 / std::max(1, w - 1) + c * 85) & 255;
                // Continuing that example at y 0: (468 + 71) % 37 is 21, times 3 is 63, and 84 +
                // 63 gives 147.
                v = (v + y * 7 + ((x * 13 + y * 29 + c * 71) % 37) * 3) & 255;
                p[(static_cast<size_t>(y) * w + x) * comps + c] = static_cast<uint8_t>(v);
            }
    return p;
}

// Compresses pixels, which must hold w * h * comps bytes, with the options in o. The standard
// error manager ends the process on a fatal error, so an impossible option set stops the whole
// test run rather than failing one test.
Bytes encode(int w, int h, const Enc& o, const Bytes& pixels)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and may move it while
    // it grows. buf and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = o.comps;
    c.in_color_space = o.comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space and component count set above, and resets sampling, tables and
    // scan script. The overrides below therefore have to come after it.
    jpeg_set_defaults(&c);
    // TRUE clamps quantisation values to 255. With FALSE, a quality of 1 scales them past 255, so
    // the table is written with 16-bit entries.
    jpeg_set_quality(&c, o.quality, o.baseline ? TRUE : FALSE);
    if (o.comps == 3) {
        c.comp_info[0].h_samp_factor = o.h0;
        c.comp_info[0].v_samp_factor = o.v0;
        for (int i = 1; i < 3; ++i) {
            c.comp_info[i].h_samp_factor = o.chromaH;
            c.comp_info[i].v_samp_factor = 1;
        }
    }
    c.restart_interval = static_cast<unsigned int>(o.restart);
    if (o.extended) {
        // The defaults fill only Huffman tables 0 and 1. Optimised coding computes table 2 from
        // the picture; without it the encoder would find no such table.
        c.optimize_coding = TRUE;
        c.comp_info[0].ac_tbl_no = 2;
    }
    // The compressor keeps just a pointer to the script, so the array has to outlive the block
    // that fills it. The fill loop names components 0 to 2, hence componentScans needs a colour
    // picture.
    static jpeg_scan_info scans[3];
    if (o.componentScans) {
        for (int i = 0; i < 3; ++i) {
            scans[i] = jpeg_scan_info();
            scans[i].comps_in_scan = 1;
            scans[i].component_index[0] = i;
            scans[i].Ss = 0;
            scans[i].Se = 63;
        }
        c.scan_info = scans;
        c.num_scans = 3;
    }
    // Installs a scan script of its own, which would replace the one per component if both options
    // were set.
    if (o.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg declares its rows non-const but only reads them here. next_scanline moves on
        // with each written row and so selects the source row.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(c.next_scanline) * w * o.comps);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The output buffer belongs to the caller, not to the compressor, so it is still valid after
    // the destroy call and must be freed here.
    Bytes out(buf, buf + size);
    free(buf);
    return out;
}

// ---------------------------------------------------------------------------
// libjpeg-turbo's own decode of the same bytes in the same colour space

struct Image {
    // An empty px marks a failed decode. w and h may already be set in that case, so callers test
    // px.
    int w = 0, h = 0;
    Bytes px;   // 4 bytes a pixel
};

// pub has to stay the first member: libjpeg hands back a pointer to it, and refFail casts that
// pointer to the whole struct to reach jump.
struct RefErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// An error_exit handler must not return to libjpeg, so this jumps back to the setjmp in refDecode.
void refFail(j_common_ptr c) { std::longjmp(reinterpret_cast<RefErr*>(c->err)->jump, 1); }
// Drops the warnings that cut and damaged streams would otherwise print to stderr.
void refQuiet(j_common_ptr) {}

// Only trivially destructible locals between setjmp and longjmp.
bool refDecode(const Bytes& jpg, J_COLOR_SPACE cs, int* w, int* h, unsigned char** out)
{
    jpeg_decompress_struct d;
    RefErr err;
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = refFail;
    err.pub.output_message = refQuiet;
    *out = nullptr;
    // Reached a second time when refFail jumps. The pixel pointer lives in the caller's variable,
    // so it keeps its value across the jump, where a local changed after setjmp would be
    // indeterminate. It was nulled beforehand, so freeing it is harmless when the failure came
    // before the malloc.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_decompress(&d);
    // This source supplies an end-of-image marker when the bytes run out. Many cut streams
    // therefore still render with just a warning, which is what lets them serve as a reference.
    jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
    jpeg_read_header(&d, TRUE);
    // jpeg_read_header picks a default output colour space and jpeg_start_decompress fixes the
    // choice, so it can be changed only between the two. Both spaces used here have 4 bytes per
    // pixel, as the malloc below assumes.
    d.out_color_space = cs;
    jpeg_start_decompress(&d);
    *w = static_cast<int>(d.output_width);
    *h = static_cast<int>(d.output_height);
    *out = static_cast<unsigned char*>(malloc(static_cast<size_t>(*w) * *h * 4));
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = *out + static_cast<size_t>(d.output_scanline) * *w * 4;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_destroy_decompress(&d);
    return true;
}

// Returns the expected pixels for the given channel order, or an Image with empty px when
// libjpeg-turbo can't decode the stream.
Image reference(const Bytes& jpg, int order = 0)
{
    Image im;
    unsigned char* px = nullptr;
    if (refDecode(jpg, order == 1 ? JCS_EXT_BGRA : JCS_EXT_RGBA, &im.w, &im.h, &px)) {
        im.px.assign(px, px + static_cast<size_t>(im.w) * im.h * 4);
        free(px);
    }
    return im;
}

// ---------------------------------------------------------------------------
// Decoding into plain pixel memory

struct Target {
    // Rows are packed without padding, so the stride is w * 4 and px ends right after the last
    // pixel. A write past the end leaves the vector's storage, where a sanitizer can see it.
    int w, h;
    Bytes px;
    Target(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, kSentinel) {}
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    bool untouched(int x, int y)
    {
        const uint8_t* p = at(x, y);
        return p[0] == kSentinel && p[1] == kSentinel && p[2] == kSentinel && p[3] == kSentinel;
    }
    bool rowUntouched(int y)
    {
        for (int x = 0; x < w; ++x)
            if (!untouched(x, y))
                return false;
        return true;
    }
};

// Uses a fresh decoder for each call, so no result depends on an earlier stream. Reuse of one
// object has a test of its own.
int run(const Bytes& jpg, Target& t, int order = 0)
{
    JpgThumb thumb;
    return thumb.decode(t.px.data(), t.w * 4, t.w, t.h, jpg.data(), static_cast<int64_t>(jpg.size()), order);
}

// Pixels inside both the bitmap and the image that differ; rows limits the
// comparison.
int mismatches(Target& t, const Image& im, int rows = -1)
{
    // -1 rather than 0, so that a reference that failed to decode fails the usual comparison with
    // 0 instead of passing as a perfect match.
    if (im.px.empty())
        return -1;
    int bad = 0;
    // The default covers the rows that both images have. A caller that passes rows must stay
    // within both heights.
    if (rows < 0)
        rows = std::min(t.h, im.h);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < std::min(t.w, im.w); ++x)
            if (std::memcmp(t.at(x, y), &im.px[(static_cast<size_t>(y) * im.w + x) * 4], 4) != 0)
                ++bad;
    return bad;
}

// Offsets of every marker m in the stream (entropy data never holds 0xFF m).
std::vector<size_t> markers(const Bytes& jpg, uint8_t m)
{
    std::vector<size_t> at;
    // Written as i + 1 < size because size - 1 would wrap around on an empty stream.
    for (size_t i = 0; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == m)
            at.push_back(i);
    return at;
}

Bytes prefix(const Bytes& jpg, size_t len) { return Bytes(jpg.begin(), jpg.begin() + static_cast<ptrdiff_t>(len)); }

// ---------------------------------------------------------------------------
// Hand-made streams

struct BitWriter {
    // Packs codes with the highest bit first, as JPEG entropy data requires. acc and n hold the
    // unfinished byte and carry over between calls.
    Bytes out;
    uint32_t acc = 0;
    int n = 0;
    void put(uint32_t v, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            acc = acc << 1 | ((v >> i) & 1);
            if (++n == 8) {
                out.push_back(static_cast<uint8_t>(acc));
                // acc restarts at 0 after each full byte, so it holds exactly eight bits here. A
                // data byte of 0xFF needs a zero byte after it, or a decoder would read it as the
                // start of a marker.
                if (acc == 0xFF)
                    out.push_back(0);
                acc = 0;
                n = 0;
            }
        }
    }
    Bytes finish()
    {
        // Fills the open byte with 1 bits and adds nothing when the data already ends on a byte
        // boundary. Call it last, since later bits would follow the padding.
        while (n)
            put(1, 1);
        return out;
    }
};

// Appends a 16-bit value high byte first, the order of lengths and sizes in JPEG headers.
void word(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// Describes a minimal stream. The defaults make a valid grey 8 x 8 frame of one block, and each
// test changes just the field it is about.
struct Crafted {
    int precision = 8;
    int frameMarker = 0xC0;
    int w = 8, h = 8;
    int comps = 1;
    // Horizontal factor in the high four bits, vertical in the low four. Applies to the first
    // component; the others get 0x11.
    int sampling = 0x11;
    int tq = 0;
    int dcClass = 0x00;          // table class and number byte of the DC table
    // One code of length 1, which is the single bit 0. It stands for symbol 4, a DC difference
    // stored in 4 further bits.
    std::vector<int> dcCounts = {0, 1};           // by length (index 0 unused)
    std::vector<uint8_t> dcSyms = {4};
    // The single bit 0 is also the only AC code, and its symbol 0 means end of block.
    std::vector<int> acCounts = {0, 1};
    std::vector<uint8_t> acSyms = {0};
    bool scanFirst = false;      // the scan before the frame
    Bytes entropy;               // defaults to DC 8 then end of block
};

// Writes one Huffman table segment. syms should hold as many bytes as counts adds up to; lengths
// beyond the end of counts are written as 0.
Bytes segmentDHT(int cls, const std::vector<int>& counts, const std::vector<uint8_t>& syms)
{
    Bytes b = {0xFF, 0xC4};
    // The length field counts its own 2 bytes, the class byte, 16 counts and the symbols, so one
    // symbol gives 20.
    word(b, 2 + 17 + static_cast<int>(syms.size()));
    b.push_back(static_cast<uint8_t>(cls));
    for (int l = 1; l <= 16; ++l)
        b.push_back(static_cast<uint8_t>(l < static_cast<int>(counts.size()) ? counts[l] : 0));
    b.insert(b.end(), syms.begin(), syms.end());
    return b;
}

// Writes quantisation table, frame header, DC table, AC table, scan header, entropy data and end
// marker in that order, with the frame header moved behind the entropy data for scanFirst.
Bytes craft(const Crafted& c)
{
    Bytes b = {0xFF, 0xD8, 0xFF, 0xDB};
    // 2 length bytes, 1 table byte and 64 values make 67. The values start at offset 7 of the
    // stream, which FlatBlocks relies on to overwrite them.
    word(b, 67);
    b.push_back(0);
    for (int i = 0; i < 64; ++i)
        b.push_back(1);
    Bytes frame = {0xFF, static_cast<uint8_t>(c.frameMarker)};
    // 11 for one component, so the whole segment with its marker takes 13 bytes.
    word(frame, 8 + 3 * c.comps);
    frame.push_back(static_cast<uint8_t>(c.precision));
    word(frame, c.h);
    word(frame, c.w);
    frame.push_back(static_cast<uint8_t>(c.comps));
    for (int i = 0; i < c.comps; ++i) {
        // Component ids start at 1 and must match the ids that the scan header lists below.
        frame.push_back(static_cast<uint8_t>(i + 1));
        frame.push_back(static_cast<uint8_t>(i ? 0x11 : c.sampling));
        frame.push_back(static_cast<uint8_t>(c.tq));
    }
    if (!c.scanFirst)
        b.insert(b.end(), frame.begin(), frame.end());
    Bytes t = segmentDHT(c.dcClass, c.dcCounts, c.dcSyms);
    b.insert(b.end(), t.begin(), t.end());
    t = segmentDHT(0x10, c.acCounts, c.acSyms);
    b.insert(b.end(), t.begin(), t.end());
    b.insert(b.end(), {0xFF, 0xDA});
    word(b, 6 + 2 * c.comps);
    b.push_back(static_cast<uint8_t>(c.comps));
    for (int i = 0; i < c.comps; ++i) {
        b.push_back(static_cast<uint8_t>(i + 1));
        // Each component uses DC table 0 and AC table 0. A dcClass other than 0 therefore leaves
        // the scan without its DC table.
        b.push_back(0x00);
    }
    b.insert(b.end(), {0, 63, 0});
    Bytes data = c.entropy;
    if (data.empty()) {
        // One block per component: DC category 4, value 8, then end of block.
        BitWriter bw;
        // For one component the bits are 0, 1000, 0, and padding with 11 gives the byte 0x43.
        for (int i = 0; i < c.comps; ++i) {
            bw.put(0, 1);
            bw.put(8, 4);
            bw.put(0, 1);
        }
        data = bw.finish();
    }
    b.insert(b.end(), data.begin(), data.end());
    if (c.scanFirst)
        b.insert(b.end(), frame.begin(), frame.end());
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// ---------------------------------------------------------------------------

struct Case {
    const char* name;
    int w, h;
    Enc enc;
};

// Sizes such as 37 x 29 are not multiples of the coding unit, so the right and bottom edges need
// cropping: at 2 x 2 sampling a unit is 16 x 16 and the coded area is 48 x 32. The all_2x1 entries
// give chroma the same factors as luminance, so nothing is subsampled although each unit holds two
// blocks per component. Designated initialisers must follow the member order of Enc.
const Case kCases[] = {
    {"grey", 37, 29, {.comps = 1}},
    {"grey_progressive", 37, 29, {.comps = 1, .progressive = true}},
    {"grey_restart", 33, 17, {.comps = 1, .restart = 3}},
    {"c444", 37, 29, {}},
    {"c422", 37, 29, {.h0 = 2}},
    {"c420", 37, 29, {.h0 = 2, .v0 = 2}},
    {"c440", 21, 35, {.v0 = 2}},
    {"c444_progressive", 40, 24, {.progressive = true}},
    {"c422_progressive", 37, 29, {.h0 = 2, .progressive = true}},
    {"c420_progressive", 61, 47, {.h0 = 2, .v0 = 2, .progressive = true}},
    {"c420_restart1", 37, 29, {.h0 = 2, .v0 = 2, .restart = 1}},
    {"c444_restart5", 37, 29, {.restart = 5}},
    {"c420_progressive_restart2", 45, 33, {.h0 = 2, .v0 = 2, .progressive = true, .restart = 2}},
    {"c420_extended", 37, 29, {.h0 = 2, .v0 = 2, .extended = true}},
    {"c420_component_scans", 37, 29, {.h0 = 2, .v0 = 2, .componentScans = true}},
    {"c420_quality100", 24, 16, {.h0 = 2, .v0 = 2, .quality = 100}},
    {"c420_quality5", 24, 16, {.h0 = 2, .v0 = 2, .quality = 5}},
    {"one_pixel", 1, 1, {.h0 = 2, .v0 = 2}},
    {"one_pixel_progressive", 1, 1, {.progressive = true}},
    {"wide_row", 130, 3, {.h0 = 2, .v0 = 2, .progressive = true}},
    {"all_2x1", 37, 29, {.h0 = 2, .chromaH = 2}},
    {"all_2x1_progressive", 37, 29, {.h0 = 2, .progressive = true, .chromaH = 2}},
    {"all_2x1_component_scans", 37, 29, {.h0 = 2, .componentScans = true, .chromaH = 2}},
    {"quant_16bit", 37, 29, {.h0 = 2, .quality = 1, .baseline = false}},
    {"quant_16bit_progressive", 37, 29, {.progressive = true, .quality = 1, .baseline = false}},
};


// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ThumbStreams : public ::testing::TestWithParam<Case> {};

// The bitmap has the size of the frame, so the comparison covers the whole picture. Alpha is also
// checked on its own, without relying on the reference.
TEST_P(ThumbStreams, EqualsLibjpegTurboInBothChannelOrders)
{
    const Case& c = GetParam();
    const Bytes jpg = encode(c.w, c.h, c.enc, picture(c.w, c.h, c.enc.comps));
    for (int order : {0, 1}) {
        Target t(c.w, c.h);
        ASSERT_EQ(run(jpg, t, order), 1);
        EXPECT_EQ(mismatches(t, reference(jpg, order)), 0) << order;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(t.at(x, y)[3], 255);
    }
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(All, ThumbStreams, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Fixes what order 0 and 1 mean without help from the reference, using a pure red picture. The
// bounds of 250 and 5 leave room for rounding in the lossy coding.
TEST(JpgThumb, ChannelOrder)
{
    const int w = 16, h = 16;
    Bytes red(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    const Bytes jpg = encode(w, h, {.quality = 100}, red);
    Target rgb(w, h), bgr(w, h);
    ASSERT_EQ(run(jpg, rgb, 0), 1);
    ASSERT_EQ(run(jpg, bgr, 1), 1);
    const uint8_t* p = rgb.at(5, 5);
    EXPECT_GE(p[0], 250);
    EXPECT_LE(p[2], 5);
    EXPECT_EQ(p[3], 255);
    // Both orders must hold the same colours with the first and third byte swapped, not just
    // similar ones.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* a = rgb.at(x, y);
            const uint8_t* b = bgr.at(x, y);
            ASSERT_TRUE(a[0] == b[2] && a[1] == b[1] && a[2] == b[0] && b[3] == 255);
        }
}


TEST(JpgThumb, FlatBlocks)
{
    // DC 0 gives 128 everywhere; a dequantised DC of 1024 gives 255.
    struct {
        // value holds the raw bits after the DC code. In category 4, 8 means 8, but 7 has a
        // leading 0 bit and means 7 - 15 = -8. The flat level is value * q / 8 + 128, clamped: 8
        // at q 1 gives 129, and -8 at q 128 gives -128 + 128 = 0.
        int category, value;
        int q;
        uint8_t expect;
    } cases[] = {{0, 0, 1, 128}, {4, 8, 1, 129}, {11, 1024, 1, 255}, {4, 8, 128, 255}, {4, 7, 128, 0}};
    for (const auto& c : cases) {
        Crafted cr;
        cr.dcSyms = {static_cast<uint8_t>(c.category)};
        BitWriter bw;
        bw.put(0, 1);
        // Category 0 has no value bits. Writing some would shift the end-of-block code that
        // follows.
        if (c.category)
            bw.put(static_cast<uint32_t>(c.value), c.category);
        bw.put(0, 1);
        cr.entropy = bw.finish();
        // Not const, because the table values inside the finished stream are overwritten next.
        Bytes jpg = craft(cr);
        // Quantisation table of q throughout.
        for (int i = 0; i < 64; ++i)
            jpg[7 + i] = static_cast<uint8_t>(c.q);
        Target t(8, 8);
        ASSERT_EQ(run(jpg, t), 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(t.at(x, y)[1], c.expect) << c.category << " " << c.value << " q " << c.q;
    }
}

TEST(JpgThumb, CodesLongerThanTwelveBits)
{
    // AC table: one code at each length 1 to 12, end of block at length 13.
    Crafted cr;
    cr.acCounts.assign(17, 0);
    cr.acSyms.clear();
    for (int l = 1; l <= 12; ++l) {
        cr.acCounts[l] = 1;
        // Symbols 0x02 to 0x0D only occupy the shorter codes and never occur in the data. None is
        // 0, so end of block exists at length 13 alone.
        cr.acSyms.push_back(static_cast<uint8_t>(0x01 + l));
    }
    cr.acCounts[13] = 1;
    cr.acSyms.push_back(0x00);
    BitWriter bw;
    bw.put(0, 1);
    bw.put(8, 4);
    // With one code per length, the code of length n is n - 1 ones and a zero. For 13 bits that is
    // 1111111111110, or 0x1FFE.
    bw.put(0x1FFE, 13);
    cr.entropy = bw.finish();
    Target t(8, 8);
    ASSERT_EQ(run(craft(cr), t), 1);
    // DC 8 at quantiser 1 gives 8 / 8 + 128 = 129. A misread long code would add AC terms or lose
    // the block.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(t.at(x, y)[0], 129);
}
TEST(JpgThumb, UnusableFramesReturnZeroAndDrawNothing)
{
    struct {
        const char* name;
        void (*edit)(Crafted&);
        size_t cut;   // bytes dropped from the end
    } cases[] = {
        {"precision 12", [](Crafted& c) { c.precision = 12; }, 0},
        {"precision 16", [](Crafted& c) { c.precision = 16; }, 0},
        {"four components", [](Crafted& c) { c.comps = 4; }, 0},
        {"two components", [](Crafted& c) { c.comps = 2; }, 0},
        {"sampling 5", [](Crafted& c) { c.sampling = 0x51; }, 0},
        {"sampling 0", [](Crafted& c) { c.sampling = 0x10; }, 0},
        {"width 0", [](Crafted& c) { c.w = 0; }, 0},
        {"height 0", [](Crafted& c) { c.h = 0; }, 0},
        {"cut in the frame header", [](Crafted&) {}, 0},
    };
    for (const auto& c : cases) {
        Crafted cr;
        c.edit(cr);
        Bytes jpg = craft(cr);
        // The 9 bytes kept are marker, length, precision, height and width, so the stream ends
        // just before the component count.
        if (std::string(c.name) == "cut in the frame header")
            jpg = prefix(jpg, markers(jpg, 0xC0).at(0) + 9);
        Target t(8, 8);
        EXPECT_EQ(run(jpg, t), 0) << c.name;
        EXPECT_TRUE(t.rowUntouched(0)) << c.name;
    }
}

// The result is 1 although nothing is drawn: 0 is kept for an unusable frame header, while these
// streams fail for another reason or exceed kMaxSide by one. In the overfill case three codes of
// length 1 are declared where two can exist. The unmatched data begins with 1 bits, while the only
// DC code is 0.
TEST(JpgThumb, MalformedStreamsStopWithoutDrawing)
{
    struct {
        const char* name;
        void (*edit)(Crafted&);
    } cases[] = {
        {"DC table number 4", [](Crafted& c) { c.dcClass = 0x04; }},
        {"table class 2", [](Crafted& c) { c.dcClass = 0x20; }},
        {"counts overfill", [](Crafted& c) { c.dcCounts = {0, 3}; c.dcSyms = {4, 4, 4}; }},
        {"scan before frame", [](Crafted& c) { c.scanFirst = true; }},
        {"lossless frame", [](Crafted& c) { c.frameMarker = 0xC3; }},
        {"frame over 1024 wide", [](Crafted& c) { c.w = 1025; }},
        {"frame over 1024 high", [](Crafted& c) { c.h = 1025; }},
        {"quant table 4", [](Crafted& c) { c.tq = 4; }},
        {"unmatched code", [](Crafted& c) { c.entropy = {0xFE, 0xFF, 0x00}; }},
    };
    for (const auto& c : cases) {
        Crafted cr;
        c.edit(cr);
        Target t(8, 8);
        EXPECT_EQ(run(craft(cr), t), 1) << c.name;
        EXPECT_TRUE(t.rowUntouched(0)) << c.name;
    }
    // None of these gets as far as a frame header, which counts as a short stream, unlike a header
    // that is cut in the middle.
    for (const Bytes& b : {Bytes{}, Bytes{0xFF}, Bytes{0xFF, 0xD8}, Bytes{0x00, 0x00, 0xFF, 0xD8}}) {
        Target t(8, 8);
        EXPECT_EQ(run(b, t), 1);
        EXPECT_TRUE(t.rowUntouched(0));
    }
    Target t(8, 8);
    // A null pointer with a nonzero length must also end as a stream without data.
    EXPECT_EQ(JpgThumb().decode(t.px.data(), 32, 8, 8, nullptr, 100, 0), 1);
}

TEST(JpgThumb, SecondFrameHeaderEndsDecoding)
{
    const Bytes jpg = encode(16, 16, {.comps = 1}, picture(16, 16, 1));
    const size_t sof = markers(jpg, 0xC0).at(0), sos = markers(jpg, 0xDA).at(0);
    ASSERT_GT(sos, sof);
    Bytes twice = prefix(jpg, sos);
    // 13 bytes are the marker and frame header of a one-component frame. The copy goes in front of
    // the first scan, so decoding ends before there is anything to draw.
    twice.insert(twice.end(), jpg.begin() + static_cast<ptrdiff_t>(sof), jpg.begin() + static_cast<ptrdiff_t>(sof + 13));
    twice.insert(twice.end(), jpg.begin() + static_cast<ptrdiff_t>(sos), jpg.end());
    Target t(16, 16);
    EXPECT_EQ(run(twice, t), 1);
    EXPECT_TRUE(t.rowUntouched(0));
}

// Runs a good, a rejected and a cut stream through one decoder, three times over, so that
// leftovers of a failure or of an unfinished stream would show up in the next picture.
TEST(JpgThumb, OneObjectDecodesStreamAfterStream)
{
    const Bytes good = encode(16, 16, {.h0 = 2, .v0 = 2, .progressive = true}, picture(16, 16, 3));
    Crafted c12;
    c12.precision = 12;
    const Bytes bad = craft(c12);
    // Cut inside the entropy data of the second scan.
    size_t len = markers(good, 0xDA).at(1) + 16;
    // Lengthens the cut until libjpeg-turbo renders it too, because the comparison below needs a
    // reference. The whole stream renders, so the search ends.
    while (reference(prefix(good, len)).px.empty())
        ++len;
    const Bytes cut = prefix(good, len);
    JpgThumb thumb;
    for (int i = 0; i < 3; ++i) {
        Target a(16, 16), b(8, 8), c(16, 16);
        ASSERT_EQ(thumb.decode(a.px.data(), 64, 16, 16, good.data(), int64_t(good.size()), i & 1), 1);
        EXPECT_EQ(mismatches(a, reference(good, i & 1)), 0);
        ASSERT_EQ(thumb.decode(b.px.data(), 32, 8, 8, bad.data(), int64_t(bad.size()), 0), 0);
        EXPECT_TRUE(b.rowUntouched(0));
        ASSERT_EQ(thumb.decode(c.px.data(), 64, 16, 16, cut.data(), int64_t(cut.size()), 0), 1);
        EXPECT_EQ(mismatches(c, reference(cut)), 0);
    }
}

// Tries each length from the start of the scan to the whole stream. Rows that were drawn must
// equal those of the full picture, so no row may be filled in from missing data.
TEST(JpgThumb, SequentialStreamCutShortKeepsTheRowsItDelivered)
{
    const int w = 40, h = 48;
    for (const Enc& e : {Enc{.h0 = 2, .v0 = 2}, Enc{.h0 = 2}, Enc{.comps = 1, .restart = 2}}) {
        const Bytes jpg = encode(w, h, e, picture(w, h, e.comps));
        const Image full = reference(jpg);
        const size_t sos = markers(jpg, 0xDA).at(0);
        int lastRows = 0;
        bool partial = false;
        for (size_t len = sos; len <= jpg.size(); ++len) {
            Target t(w, h);
            ASSERT_EQ(run(prefix(jpg, len), t), 1);
            int rows = 0;
            // Counts drawn rows by their first pixel; the checks below confirm that the rows after
            // them are untouched.
            while (rows < h && !t.untouched(0, rows))
                ++rows;
            // More data must never yield fewer rows.
            ASSERT_GE(rows, lastRows) << len;
            for (int y = rows; y < h; ++y)
                ASSERT_TRUE(t.rowUntouched(y)) << len;
            ASSERT_EQ(mismatches(t, full, rows), 0) << len;
            // A narrower bitmap gets the same rows.
            Target narrow(w - 3, h);
            ASSERT_EQ(run(prefix(jpg, len), narrow), 1);
            ASSERT_EQ(mismatches(narrow, full, rows), 0) << len;
            // When all rows are drawn there is no next row, and the first half of the condition
            // keeps rowUntouched from reading past the bitmap.
            ASSERT_TRUE(rows == h || narrow.rowUntouched(rows)) << len;
            // Makes sure that at least one cut really gave part of a picture. Without it the loop
            // could pass with nothing but empty and full results.
            partial |= rows > 0 && rows < h;
            lastRows = rows;
        }
        EXPECT_TRUE(partial);
        EXPECT_EQ(lastRows, h);
        // Without its end-of-image marker the stream is still whole.
        Target t(w, h);
        // The last 2 bytes are the end-of-image marker.
        ASSERT_EQ(run(prefix(jpg, jpg.size() - 2), t), 1);
        EXPECT_EQ(mismatches(t, full), 0);
        EXPECT_FALSE(t.rowUntouched(h - 1));
    }
}

TEST(JpgThumb, ProgressiveStreamShowsTheScansItHas)
{
    const int w = 37, h = 29;
    const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2, .progressive = true}, picture(w, h, 3));
    const std::vector<size_t> scans = markers(jpg, 0xDA);
    ASSERT_GT(scans.size(), 4u);
    // The first k scans, ended there or not.
    for (size_t k = 1; k < scans.size(); ++k) {
        Bytes cut = prefix(jpg, scans[k]);
        // The second pass appends the end marker to the same bytes, so the pass without it has to
        // come first.
        for (int withEnd : {0, 1}) {
            if (withEnd)
                cut.insert(cut.end(), {0xFF, 0xD9});
            Target t(w, h);
            ASSERT_EQ(run(cut, t), 1);
            EXPECT_EQ(mismatches(t, reference(cut)), 0) << k;
        }
    }
    // Cut inside the entropy data of any scan: libjpeg-turbo's own rendering.
    for (size_t len = scans[0] + 20; len < jpg.size(); len += 7) {
        const Bytes cut = prefix(jpg, len);
        Target t(w, h);
        ASSERT_EQ(run(cut, t), 1);
        // Each progressive scan covers the whole frame, so even the last pixel must be drawn, also
        // for cuts that libjpeg-turbo rejects and that have no reference.
        ASSERT_FALSE(t.untouched(w - 1, h - 1)) << len;
        const Image ref = reference(cut);
        if (!ref.px.empty()) {
            ASSERT_EQ(mismatches(t, ref), 0) << len;
        }
    }
}

TEST(JpgThumb, ProgressiveStreamCutBetweenScansShowsTheScansBefore)
{
    // Cut inside the table segments that come before a later scan: libjpeg
    // fails on them, the scans before still show.
    const int w = 37, h = 29;
    const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2, .progressive = true}, picture(w, h, 3));
    const std::vector<size_t> scans = markers(jpg, 0xDA);
    int checked = 0;
    for (size_t dht : markers(jpg, 0xC4)) {
        // Before the first scan there is no picture to fall back on.
        if (dht < scans[0])
            continue;
        const Bytes before = prefix(jpg, dht);
        const Image ref = reference(before);
        ASSERT_FALSE(ref.px.empty());
        // The counts of a table start 5 bytes after its marker, so these cuts leave 0 to 6 of the
        // 16 counts.
        for (size_t len = dht + 5; len < dht + 12; ++len) {
            Target t(w, h);
            ASSERT_EQ(run(prefix(jpg, len), t), 1);
            EXPECT_EQ(mismatches(t, ref), 0) << len;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(JpgThumb, ProgressiveStreamTakesAtMostTheScanCap)
{
    const int w = 16, h = 16;
    const Bytes jpg = encode(w, h, {.comps = 1, .progressive = true}, picture(w, h, 1));
    const std::vector<size_t> scans = markers(jpg, 0xDA);
    // Copies of the last scan (they change nothing), then the first scan of
    // another picture with its table: seen only when no cap applies.
    const Bytes last(jpg.begin() + static_cast<ptrdiff_t>(scans.back()), jpg.end() - 2);
    Bytes inverse = picture(w, h, 1);
    for (uint8_t& v : inverse)
        v = static_cast<uint8_t>(255 - v);
    const Bytes other = encode(w, h, {.comps = 1, .progressive = true}, inverse);
    const size_t otherScan = markers(other, 0xDA).at(0);
    size_t otherEnd = markers(other, 0xDA).at(1);
    // Moves the end back to the first table after the first scan, so that the slice doesn't take
    // in tables of the second.
    for (size_t m : markers(other, 0xC4))
        if (m > otherScan)
            otherEnd = std::min(otherEnd, m);
    // Starts at the first Huffman table, behind the frame header, since a second frame header
    // would end decoding.
    const Bytes different(other.begin() + static_cast<ptrdiff_t>(markers(other, 0xC4).at(0)),
                          other.begin() + static_cast<ptrdiff_t>(otherEnd));
    // Returns a stream of n scans, padded with copies of the last one. The foreign scan, if
    // wanted, comes on top as number n + 1, and the end marker is taken off first and put back
    // last.
    auto withScans = [&](int n, bool withDifferent) {
        Bytes b = prefix(jpg, jpg.size() - 2);
        for (int i = static_cast<int>(scans.size()); i < n; ++i)
            b.insert(b.end(), last.begin(), last.end());
        if (withDifferent)
            b.insert(b.end(), different.begin(), different.end());
        b.insert(b.end(), {0xFF, 0xD9});
        return b;
    };
    const Bytes capped = withScans(JpgThumb::kMaxScans, false);
    // With n at the cap of 500 the foreign scan is number 501, the first one that must be ignored;
    // with 530 some of the copies are ignored as well.
    for (int n : {JpgThumb::kMaxScans, JpgThumb::kMaxScans + 30}) {
        const Bytes many = withScans(n, true);
        Target t(w, h);
        ASSERT_EQ(run(many, t), 1);
        EXPECT_EQ(mismatches(t, reference(capped)), 0) << n;
        // Guards the test itself: the reference has no cap and takes in the foreign scan, so a
        // difference shows that this scan would have been visible.
        EXPECT_NE(mismatches(t, reference(many)), 0) << n;
    }
    // Below the cap the last scan shows.
    const Bytes few = withScans(static_cast<int>(scans.size()) + 3, true);
    Target t(w, h);
    ASSERT_EQ(run(few, t), 1);
    EXPECT_EQ(mismatches(t, reference(few)), 0);
}

TEST(JpgThumb, BitmapSizeDiffersFromFrame)
{
    const int w = 37, h = 29;
    for (bool progressive : {false, true}) {
        const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2, .progressive = progressive}, picture(w, h, 3));
        const Image full = reference(jpg, 1);
        struct {
            int tw, th;
        } sizes[] = {{20, 11}, {50, 40}, {37, 5}, {5, 29}, {1, 1}, {60, 29}, {37, 40}};
        // The sizes cover bitmaps smaller and larger than the frame on both sides, and ones that
        // differ on a single side.
        for (auto s : sizes) {
            Target t(s.tw, s.th);
            ASSERT_EQ(run(jpg, t, 1), 1);
            EXPECT_EQ(mismatches(t, full), 0) << s.tw << "x" << s.th;
            for (int y = 0; y < t.h; ++y)
                for (int x = 0; x < t.w; ++x)
                    if (x >= w || y >= h) {
                        ASSERT_TRUE(t.untouched(x, y)) << x << "," << y;
                    }
        }
        // A null row pointer, a zero width and a negative height leave nothing to draw into. The
        // stream itself is usable, so the result is still 1.
        EXPECT_EQ(JpgThumb().decode(nullptr, 0, 10, 10, jpg.data(), static_cast<int64_t>(jpg.size()), 0), 1);
        Target none(4, 4);
        EXPECT_EQ(JpgThumb().decode(none.px.data(), 16, 0, 4, jpg.data(), static_cast<int64_t>(jpg.size()), 0), 1);
        EXPECT_EQ(JpgThumb().decode(none.px.data(), 16, 4, -1, jpg.data(), static_cast<int64_t>(jpg.size()), 0), 1);
        EXPECT_TRUE(none.rowUntouched(0));
    }
}

TEST(JpgThumb, OutOfMemoryRaises1000)
{
    const Bytes jpg = encode(16, 16, {.comps = 1}, picture(16, 16, 1));
    Target t(16, 16);
    // Armed only once the stream and the bitmap exist, so that the failure falls in the decode.
    tarv::failAllocationAfter(1);
    try {
        run(jpg, t);
        // Records the failure without leaving the test, so the hook below is still switched off.
        ADD_FAILURE() << "no error";
    } catch (const iXERR& e) {
        EXPECT_EQ(e.xerr(), 1000);
    }
    // Must come before the last decode, which shows that the same stream succeeds once memory is
    // available.
    tarv::failAllocationAfter(0);
    EXPECT_EQ(run(jpg, t), 1);
}

TEST(JpgThumb, DrawsIntoADIBmpTopRowFirst)
{
    const int w = 24, h = 16;
    const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2}, picture(w, h, 3));
    const Image exact = reference(jpg, 1);
    // Both storage orders must look the same through imagePtr, with row 0 as the top row of the
    // picture.
    for (int topDown : {0, 1}) {
        DIBmp bmp;
        ASSERT_TRUE(bmp.create(w, h, 32, topDown));
        JpgThumb thumb;
        ASSERT_EQ(thumb.decode(bmp, jpg.data(), static_cast<int64_t>(jpg.size()), 1), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(std::memcmp(bmp.imagePtr(y) + x * 4, &exact.px[(static_cast<size_t>(y) * w + x) * 4], 4), 0);
    }
    // The bitmap overload turns down any depth other than 32 before it looks at the stream, hence
    // 0 for a good JPEG.
    DIBmp grey;
    ASSERT_TRUE(grey.create(w, h, 8, 1));
    EXPECT_EQ(JpgThumb().decode(grey, jpg.data(), static_cast<int64_t>(jpg.size()), 1), 0);
}

TEST(JpgThumb, DamagedStreamsStayInBounds)
{
    // Under the sanitizers: every byte flipped, every truncation.
    const int w = 21, h = 19;
    const Bytes streams[] = {
        encode(w, h, {.h0 = 2, .v0 = 2, .restart = 2}, picture(w, h, 3)),
        encode(w, h, {.h0 = 2, .progressive = true}, picture(w, h, 3)),
    };
    for (const Bytes& jpg : streams) {
        for (size_t i = 0; i < jpg.size(); ++i) {
            // Inverts all bits, the lowest bit or the highest bit of the byte in turn, which gives
            // large and small changes to lengths, table numbers and codes.
            for (uint8_t x : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x80)}) {
                Bytes bad = jpg;
                bad[i] ^= x;
                for (auto [tw, th] : {std::pair{w, h}, std::pair{5, 3}, std::pair{w + 3, h + 2}}) {
                    Target t(tw, th);
                    const int r = run(bad, t, static_cast<int>(i & 1));
                    // Either result is acceptable for damaged data. What counts is that no
                    // exception escapes and that no access leaves the buffers.
                    ASSERT_TRUE(r == 0 || r == 1);
                }
            }
        }
        for (size_t len = 0; len < jpg.size(); ++len) {
            Target t(w, h);
            const int r = run(prefix(jpg, len), t);
            ASSERT_TRUE(r == 0 || r == 1);
        }
    }
}

// ---------------------------------------------------------------------------
// frameSize

struct Probe {
    bool ok;
    int32_t w, h, bits;
    // Reader position after the call, which frameSize must bring back to where the probe started.
    int64_t after;
};

Probe probe(const Bytes& file, int64_t pos)
{
    MemFS fs;
    fs.put("t.bin", file);
    MemIO io(fs);
    // EXPECT and not ASSERT, because the fatal form returns without a value and can't be used in a
    // function that returns a Probe.
    EXPECT_TRUE(io.open("t.bin", "rb"));
    BufRd rd(&io);
    // Zeroed first, so a failed probe is expected to leave or set width, height and bits at 0.
    Probe p{};
    p.ok = JpgThumb::frameSize(rd, pos, p.w, p.h, p.bits);
    p.after = rd.pos();
    io.close();
    return p;
}

TEST(JpgThumb, FrameSize)
{
    const Bytes colour = encode(37, 29, {.progressive = true}, picture(37, 29, 3));
    const Bytes grey = encode(5, 300, {.comps = 1}, picture(5, 300, 1));
    Bytes inside(100, 0x00);
    inside.insert(inside.end(), colour.begin(), colour.end());
    Crafted c12;
    c12.precision = 12;
    Crafted wide;
    // Above kMaxSide on purpose: the limit applies to drawing, and the probe still reports the
    // true size.
    wide.w = 4000;
    // A segment length includes its own 2 bytes, so 1 is impossible. The probe has to give up
    // there and not go on to the 0xC0 marker behind it.
    Bytes badLength = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xC0};

    struct {
        const char* name;
        Bytes file;
        int64_t pos;
        bool ok;
        int32_t w, h, bits;
    } cases[] = {
        {"colour", colour, 0, true, 37, 29, 24},
        {"grey", grey, 0, true, 5, 300, 8},
        {"inside a file", inside, 100, true, 37, 29, 24},
        {"large frame", craft(wide), 0, true, 4000, 8, 8},
        {"precision 12", craft(c12), 0, false, 0, 0, 0},
        {"cut short", Bytes(colour.begin(), colour.begin() + 25), 0, false, 0, 0, 0},
        {"segment length below 2", badLength, 0, false, 0, 0, 0},
        {"end of image first", Bytes{0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xC0}, 0, false, 0, 0, 0},
        {"empty", Bytes{}, 0, false, 0, 0, 0},
        {"position past the end", colour, 100000, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Probe p = probe(c.file, c.pos);
        EXPECT_EQ(p.ok, c.ok) << c.name;
        EXPECT_EQ(p.w, c.w) << c.name;
        EXPECT_EQ(p.h, c.h) << c.name;
        EXPECT_EQ(p.bits, c.bits) << c.name;
        // Left out for the start position beyond the end of the file, where only the failure
        // itself is checked.
        if (c.pos <= static_cast<int64_t>(c.file.size())) {
            EXPECT_EQ(p.after, c.pos) << c.name;
        }
    }
}

} // namespace
