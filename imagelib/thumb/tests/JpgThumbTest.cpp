#include "imagelib/thumb/JpgThumb.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

using Bytes = std::vector<uint8_t>;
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

Bytes picture(int w, int h, int comps)
{
    Bytes p(static_cast<size_t>(w) * h * comps);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < comps; ++c) {
                int v = (x * 255 / std::max(1, w - 1) + c * 85) & 255;
                v = (v + y * 7 + ((x * 13 + y * 29 + c * 71) % 37) * 3) & 255;
                p[(static_cast<size_t>(y) * w + x) * comps + c] = static_cast<uint8_t>(v);
            }
    return p;
}

Bytes encode(int w, int h, const Enc& o, const Bytes& pixels)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = o.comps;
    c.in_color_space = o.comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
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
        c.optimize_coding = TRUE;
        c.comp_info[0].ac_tbl_no = 2;
    }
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
    if (o.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(c.next_scanline) * w * o.comps);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    free(buf);
    return out;
}

// ---------------------------------------------------------------------------
// The decoder's arithmetic applied to libjpeg-turbo's coefficients: checks
// the entropy decoding bit for bit.

void modelIdct(const JCOEF* blk, const UINT16* q, uint8_t* out, int stride)
{
    auto px = [](int64_t x) {
        const int64_t v = ((x + 4) >> 3) + 128;
        return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
    };
    int64_t ws[64];
    for (int col = 0; col < 8; ++col) {
        int64_t c[8];
        for (int n = 0; n < 8; ++n)
            c[n] = int64_t(blk[n * 8 + col]) * q[n * 8 + col];
        const int64_t ev = 21 * c[2] + 9 * c[6], od = 9 * c[2] - 21 * c[6];
        const int64_t e0 = 16 * (c[0] + c[4]) + ev, e3 = 16 * (c[0] + c[4]) - ev;
        const int64_t e1 = 16 * (c[0] - c[4]) + od, e2 = 16 * (c[0] - c[4]) - od;
        const int64_t a = (16 * c[1] + 11 * (c[3] + c[5])) >> 4, d = (16 * c[1] - 11 * (c[3] + c[5])) >> 4;
        const int64_t b = (16 * c[7] + 11 * (c[3] - c[5])) >> 4, e = (11 * (c[3] - c[5]) - 16 * c[7]) >> 4;
        const int64_t o1 = 23 * a + 4 * b, o2 = 4 * a - 23 * b, o3 = 18 * d + 13 * e, o4 = 13 * d - 19 * e;
        const int64_t r[8] = {e0 + o1, e1 + o3, e2 + o4, e3 + o2, e3 - o2, e2 - o4, e1 - o3, e0 - o1};
        for (int n = 0; n < 8; ++n)
            ws[n * 8 + col] = r[n];
    }
    for (int row = 0; row < 8; ++row) {
        const int64_t* w = ws + row * 8;
        const int64_t p = 30 * (w[2] >> 4) - 9 * ((w[2] - w[6]) >> 4);
        const int64_t q2 = 9 * ((w[2] - w[6]) >> 4) - 12 * (w[6] >> 4);
        const int64_t e0 = (w[0] + w[4] + p) >> 4, e3 = (w[0] + w[4] - p) >> 4;
        const int64_t e1 = (w[0] - w[4] + q2) >> 4, e2 = (w[0] - w[4] - q2) >> 4;
        const int64_t s = (w[3] + w[5]) >> 4, t = (w[3] - w[5]) >> 4;
        const int64_t a = (w[1] + 11 * s) >> 4, d = (w[1] - 11 * s) >> 4;
        const int64_t b = (w[7] + 11 * t) >> 4, e = (11 * t - w[7]) >> 4;
        const int64_t o1 = (23 * a + 4 * b) >> 4, o2 = (4 * a - 23 * b) >> 4;
        const int64_t o3 = (18 * d + 13 * e) >> 4, o4 = (13 * d - 19 * e) >> 4;
        const int64_t r[8] = {e0 + o1, e1 + o3, e2 + o4, e3 + o2, e3 - o2, e2 - o4, e1 - o3, e0 - o1};
        for (int n = 0; n < 8; ++n)
            out[row * stride + n] = px(r[n]);
    }
}

struct Image {
    int w = 0, h = 0;
    Bytes rgb;   // 3 bytes a pixel
};

// Decoded with the thumbnail decoder's formulas from the coefficients.
Image model(const Bytes& jpg)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
    jpeg_read_header(&d, TRUE);
    jvirt_barray_ptr* coefs = jpeg_read_coefficients(&d);
    const int n = d.num_components;
    std::vector<Bytes> planes(n);
    std::vector<int> pw(n), hs(n), vs(n);
    for (int c = 0; c < n; ++c) {
        jpeg_component_info& ci = d.comp_info[c];
        hs[c] = n == 1 ? 1 : ci.h_samp_factor;
        vs[c] = n == 1 ? 1 : ci.v_samp_factor;
        pw[c] = static_cast<int>(ci.width_in_blocks) * 8;
        planes[c].assign(static_cast<size_t>(pw[c]) * ci.height_in_blocks * 8, 0);
        for (JDIMENSION by = 0; by < ci.height_in_blocks; ++by) {
            JBLOCKARRAY rows = d.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&d), coefs[c], by, 1, FALSE);
            for (JDIMENSION bx = 0; bx < ci.width_in_blocks; ++bx)
                modelIdct(rows[0][bx], ci.quant_table->quantval,
                          planes[c].data() + static_cast<size_t>(by) * 8 * pw[c] + bx * 8, pw[c]);
        }
    }
    Image im;
    im.w = static_cast<int>(d.image_width);
    im.h = static_cast<int>(d.image_height);
    im.rgb.resize(static_cast<size_t>(im.w) * im.h * 3);
    auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            uint8_t* o = &im.rgb[(static_cast<size_t>(y) * im.w + x) * 3];
            const int yy = planes[0][static_cast<size_t>(y) * pw[0] + x];
            if (n == 1) {
                o[0] = o[1] = o[2] = static_cast<uint8_t>(yy);
                continue;
            }
            int ch[3];
            for (int c = 1; c < 3; ++c) {
                const int sy = vs[c] == vs[0] ? y : y / 2, sx = hs[c] == hs[0] ? x : x / 2;
                ch[c] = planes[c][static_cast<size_t>(sy) * pw[c] + sx] - 128;
            }
            const int cb = ch[1], cr = ch[2];
            o[0] = clamp(yy + ((179 * cr + 64) >> 7));
            o[1] = clamp(yy + ((-44 * cb - 91 * cr + 64) >> 7));
            o[2] = clamp(yy + ((227 * cb + 64) >> 7));
        }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return im;
}

// libjpeg-turbo's own decode: accurate integer transform, no smoothing of chroma.
Image reference(const Bytes& jpg)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    d.dct_method = JDCT_ISLOW;
    d.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&d);
    Image im;
    im.w = static_cast<int>(d.output_width);
    im.h = static_cast<int>(d.output_height);
    im.rgb.resize(static_cast<size_t>(im.w) * im.h * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = im.rgb.data() + static_cast<size_t>(d.output_scanline) * im.w * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return im;
}

// ---------------------------------------------------------------------------
// Decoding into plain pixel memory

struct Target {
    int w, h;
    Bytes px;
    Target(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, kSentinel) {}
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    bool untouched(int x, int y)
    {
        const uint8_t* p = at(x, y);
        return p[0] == kSentinel && p[1] == kSentinel && p[2] == kSentinel && p[3] == kSentinel;
    }
};

int run(const Bytes& jpg, Target& t, int order = 0)
{
    JpgThumb thumb;
    return thumb.decode(t.px.data(), t.w * 4, t.w, t.h, jpg.data(), static_cast<int64_t>(jpg.size()), order);
}

// Counts the pixels that differ from the image; rows limits the comparison.
int mismatches(Target& t, const Image& im, int rows = -1)
{
    int bad = 0;
    if (rows < 0)
        rows = std::min(t.h, im.h);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < std::min(t.w, im.w); ++x) {
            const uint8_t* p = t.at(x, y);
            const uint8_t* q = &im.rgb[(static_cast<size_t>(y) * im.w + x) * 3];
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2] || p[3] != 255)
                ++bad;
        }
    return bad;
}

struct Diff {
    int max = 0;
    double mean = 0;
};

Diff difference(Target& t, const Image& im)
{
    Diff d;
    int64_t sum = 0;
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int e = std::abs(int(t.at(x, y)[c]) - int(im.rgb[(static_cast<size_t>(y) * im.w + x) * 3 + c]));
                d.max = std::max(d.max, e);
                sum += e;
            }
    d.mean = static_cast<double>(sum) / (3.0 * im.w * im.h);
    return d;
}

// ---------------------------------------------------------------------------
// Hand-made streams

struct BitWriter {
    Bytes out;
    uint32_t acc = 0;
    int n = 0;
    void put(uint32_t v, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            acc = acc << 1 | ((v >> i) & 1);
            if (++n == 8) {
                out.push_back(static_cast<uint8_t>(acc));
                if (acc == 0xFF)
                    out.push_back(0);
                acc = 0;
                n = 0;
            }
        }
    }
    Bytes finish()
    {
        while (n)
            put(1, 1);
        return out;
    }
};

void word(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

struct Crafted {
    int precision = 8;
    int frameMarker = 0xC0;
    int w = 8, h = 8;
    int comps = 1;
    int sampling = 0x11;
    int tq = 0;
    int dcClass = 0x00;          // table class and number byte of the DC table
    std::vector<int> dcCounts = {0, 1};           // by length (index 0 unused)
    std::vector<uint8_t> dcSyms = {4};
    std::vector<int> acCounts = {0, 1};
    std::vector<uint8_t> acSyms = {0};
    bool scanFirst = false;      // the scan before the frame
    Bytes entropy;               // defaults to DC 8 then end of block
};

Bytes segmentDHT(int cls, const std::vector<int>& counts, const std::vector<uint8_t>& syms)
{
    Bytes b = {0xFF, 0xC4};
    word(b, 2 + 17 + static_cast<int>(syms.size()));
    b.push_back(static_cast<uint8_t>(cls));
    for (int l = 1; l <= 16; ++l)
        b.push_back(static_cast<uint8_t>(l < static_cast<int>(counts.size()) ? counts[l] : 0));
    b.insert(b.end(), syms.begin(), syms.end());
    return b;
}

Bytes craft(const Crafted& c)
{
    Bytes b = {0xFF, 0xD8, 0xFF, 0xDB};
    word(b, 67);
    b.push_back(0);
    for (int i = 0; i < 64; ++i)
        b.push_back(1);
    Bytes frame = {0xFF, static_cast<uint8_t>(c.frameMarker)};
    word(frame, 8 + 3 * c.comps);
    frame.push_back(static_cast<uint8_t>(c.precision));
    word(frame, c.h);
    word(frame, c.w);
    frame.push_back(static_cast<uint8_t>(c.comps));
    for (int i = 0; i < c.comps; ++i) {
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
        b.push_back(0x00);
    }
    b.insert(b.end(), {0, 63, 0});
    Bytes data = c.entropy;
    if (data.empty()) {
        // One block per component: DC category 4, value 8, then end of block.
        BitWriter bw;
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

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ThumbStreams : public ::testing::TestWithParam<Case> {};

TEST_P(ThumbStreams, MatchesTheArithmeticExactlyAndLibjpegClosely)
{
    const Case& c = GetParam();
    const Bytes jpg = encode(c.w, c.h, c.enc, picture(c.w, c.h, c.enc.comps));
    Target t(c.w, c.h);
    ASSERT_EQ(run(jpg, t), 1);
    const Image exact = model(jpg);
    EXPECT_EQ(mismatches(t, exact), 0);
    // The transform is a 4-bit approximation of the standard one; chroma is
    // replicated like libjpeg-turbo's plain upsampling.
    const Diff d = difference(t, reference(jpg));
    // Measured: at most 16 per channel, 1.2 to 2.1 on average.
    EXPECT_LE(d.max, 20) << c.name;
    EXPECT_LE(d.mean, 2.5) << c.name;
    RecordProperty("max_diff_vs_libjpeg", d.max);
}

INSTANTIATE_TEST_SUITE_P(All, ThumbStreams, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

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
        int category, value;
        int q;
        uint8_t expect;
    } cases[] = {{0, 0, 1, 128}, {4, 8, 1, 129}, {11, 1024, 1, 255}, {4, 8, 128, 255}, {4, 7, 128, 0}};
    for (const auto& c : cases) {
        Crafted cr;
        cr.dcSyms = {static_cast<uint8_t>(c.category)};
        BitWriter bw;
        bw.put(0, 1);
        if (c.category)
            bw.put(static_cast<uint32_t>(c.value), c.category);
        bw.put(0, 1);
        cr.entropy = bw.finish();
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
        cr.acSyms.push_back(static_cast<uint8_t>(0x01 + l));
    }
    cr.acCounts[13] = 1;
    cr.acSyms.push_back(0x00);
    BitWriter bw;
    bw.put(0, 1);
    bw.put(8, 4);
    bw.put(0x1FFE, 13);
    cr.entropy = bw.finish();
    Target t(8, 8);
    ASSERT_EQ(run(craft(cr), t), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(t.at(x, y)[0], 129);
}

TEST(JpgThumb, UnusableFramesReturnZeroAndDrawNothing)
{
    struct {
        const char* name;
        void (*edit)(Crafted&);
    } cases[] = {
        {"precision 12", [](Crafted& c) { c.precision = 12; }},
        {"four components", [](Crafted& c) { c.comps = 4; }},
        {"two components", [](Crafted& c) { c.comps = 2; }},
        {"sampling 3", [](Crafted& c) { c.sampling = 0x31; }},
        {"sampling 0", [](Crafted& c) { c.sampling = 0x10; }},
        {"chroma above luma", [](Crafted& c) { c.comps = 3; c.sampling = 0x11; }},
        {"width 0", [](Crafted& c) { c.w = 0; }},
        {"height 0", [](Crafted& c) { c.h = 0; }},
        {"quant table 4", [](Crafted& c) { c.tq = 4; }},
    };
    for (const auto& c : cases) {
        Crafted cr;
        c.edit(cr);
        Bytes jpg = craft(cr);
        if (std::string(c.name) == "chroma above luma") {
            // Second component 2 x 2 under a 1 x 1 luminance.
            for (size_t i = 0; i + 1 < jpg.size(); ++i)
                if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
                    jpg[i + 10 + 3 + 1] = 0x22;
                    break;
                }
        }
        Target t(8, 8);
        EXPECT_EQ(run(jpg, t), 0) << c.name;
        EXPECT_TRUE(t.untouched(0, 0)) << c.name;
    }
}

TEST(JpgThumb, MalformedStreamsStopWithoutDrawing)
{
    struct {
        const char* name;
        void (*edit)(Crafted&);
    } cases[] = {
        {"DC table number 4", [](Crafted& c) { c.dcClass = 0x04; }},
        {"table class 2", [](Crafted& c) { c.dcClass = 0x20; }},
        {"counts overfill", [](Crafted& c) { c.dcCounts = {0, 3}; c.dcSyms = {4, 4, 4}; }},
        {"seventeen DC codes", [](Crafted& c) {
             c.dcCounts.assign(17, 0);
             c.dcCounts[8] = 17;
             c.dcSyms.assign(17, 4);
         }},
        {"scan before frame", [](Crafted& c) { c.scanFirst = true; }},
        {"arithmetic frame", [](Crafted& c) { c.frameMarker = 0xC9; }},
        {"lossless frame", [](Crafted& c) { c.frameMarker = 0xC3; }},
        {"frame over 1024", [](Crafted& c) { c.w = 1025; }},
        {"unmatched code", [](Crafted& c) { c.entropy = {0xFE, 0xFF, 0x00}; c.dcCounts = {0, 1}; }},
    };
    for (const auto& c : cases) {
        Crafted cr;
        c.edit(cr);
        Target t(8, 8);
        EXPECT_EQ(run(craft(cr), t), 1) << c.name;
        EXPECT_TRUE(t.untouched(0, 0)) << c.name;
    }
}

TEST(JpgThumb, SecondFrameHeaderEndsDecoding)
{
    const Bytes jpg = encode(16, 16, {.comps = 1}, picture(16, 16, 1));
    Bytes twice;
    size_t sof = 0, sos = 0;
    for (size_t i = 0; i + 1 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0)
            sof = i;
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA)
            sos = i;
    }
    ASSERT_TRUE(sof && sos > sof);
    twice.assign(jpg.begin(), jpg.begin() + static_cast<ptrdiff_t>(sos));
    twice.insert(twice.end(), jpg.begin() + static_cast<ptrdiff_t>(sof), jpg.begin() + static_cast<ptrdiff_t>(sof + 13));
    twice.insert(twice.end(), jpg.begin() + static_cast<ptrdiff_t>(sos), jpg.end());
    Target t(16, 16);
    EXPECT_EQ(run(twice, t), 1);
    EXPECT_TRUE(t.untouched(0, 0));
    Target ok(16, 16);
    EXPECT_EQ(run(jpg, ok), 1);
    EXPECT_FALSE(ok.untouched(0, 0));
}

TEST(JpgThumb, NothingCarriesOverBetweenStreams)
{
    const Bytes jpg = encode(16, 16, {.comps = 1}, picture(16, 16, 1));
    // The same stream without its Huffman tables.
    Bytes bare;
    for (size_t i = 0; i < jpg.size();) {
        if (i + 3 < jpg.size() && jpg[i] == 0xFF && jpg[i + 1] == 0xC4) {
            i += 2 + (size_t(jpg[i + 2]) << 8 | jpg[i + 3]);
            continue;
        }
        bare.push_back(jpg[i++]);
    }
    ASSERT_LT(bare.size(), jpg.size());
    JpgThumb thumb;
    Target first(16, 16), second(16, 16);
    ASSERT_EQ(thumb.decode(first.px.data(), 64, 16, 16, jpg.data(), int64_t(jpg.size()), 0), 1);
    EXPECT_FALSE(first.untouched(0, 0));
    ASSERT_EQ(thumb.decode(second.px.data(), 64, 16, 16, bare.data(), int64_t(bare.size()), 0), 1);
    EXPECT_TRUE(second.untouched(0, 0));
}

TEST(JpgThumb, SequentialStreamCutShortKeepsWholeMcuRows)
{
    const int w = 40, h = 48;
    const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2}, picture(w, h, 3));
    const Image exact = model(jpg);
    size_t sos = 0;
    for (size_t i = 0; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA)
            sos = i;
    ASSERT_GT(sos, 0u);
    int lastRows = 0;
    bool sawOneRow = false;
    for (size_t len = sos; len <= jpg.size(); ++len) {
        Bytes cut(jpg.begin(), jpg.begin() + static_cast<ptrdiff_t>(len));
        Target t(w, h);
        ASSERT_EQ(run(cut, t), 1);
        int rows = 0;
        while (rows < h && !t.untouched(0, rows))
            ++rows;
        ASSERT_EQ(rows % 16 == 0 || rows == h, true) << len;
        ASSERT_GE(rows, lastRows);
        for (int y = rows; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_TRUE(t.untouched(x, y)) << len;
        ASSERT_EQ(mismatches(t, exact, rows), 0) << len;
        sawOneRow |= rows == 16;
        lastRows = rows;
    }
    EXPECT_TRUE(sawOneRow);
    EXPECT_EQ(lastRows, h);
}

TEST(JpgThumb, ProgressiveStreamShowsTheScansItHas)
{
    const int w = 37, h = 29;
    const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2, .progressive = true}, picture(w, h, 3));
    std::vector<size_t> scans;
    for (size_t i = 0; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA)
            scans.push_back(i);
    ASSERT_GT(scans.size(), 4u);
    // Keep the first k scans and end the image there.
    for (size_t k = 1; k < scans.size(); ++k) {
        Bytes cut(jpg.begin(), jpg.begin() + static_cast<ptrdiff_t>(scans[k]));
        cut.insert(cut.end(), {0xFF, 0xD9});
        Target t(w, h);
        ASSERT_EQ(run(cut, t), 1);
        EXPECT_EQ(mismatches(t, model(cut)), 0) << k;
    }
    // Cut inside the entropy data of any scan: whatever was gathered is drawn.
    for (size_t len = scans[0] + 20; len < jpg.size(); len += 7) {
        Bytes cut(jpg.begin(), jpg.begin() + static_cast<ptrdiff_t>(len));
        Target t(w, h);
        ASSERT_EQ(run(cut, t), 1);
        ASSERT_FALSE(t.untouched(w - 1, h - 1)) << len;
    }
}

TEST(JpgThumb, BitmapSizeDiffersFromFrame)
{
    const int w = 37, h = 29;
    const Bytes jpg = encode(w, h, {.h0 = 2, .v0 = 2}, picture(w, h, 3));
    const Image exact = model(jpg);
    Target small(20, 11);
    ASSERT_EQ(run(jpg, small), 1);
    EXPECT_EQ(mismatches(small, exact), 0);
    Target large(50, 40);
    ASSERT_EQ(run(jpg, large), 1);
    EXPECT_EQ(mismatches(large, exact), 0);
    for (int y = 0; y < large.h; ++y)
        for (int x = 0; x < large.w; ++x)
            if (x >= w || y >= h) {
                ASSERT_TRUE(large.untouched(x, y)) << x << "," << y;
            }
    EXPECT_EQ(JpgThumb().decode(nullptr, 0, 10, 10, jpg.data(), static_cast<int64_t>(jpg.size()), 0), 1);
}

TEST(JpgThumb, DrawsIntoADIBmpTopRowFirst)
{
    const int w = 24, h = 16;
    const Bytes jpg = encode(w, h, {.comps = 1}, picture(w, h, 1));
    const Image exact = model(jpg);
    for (int topDown : {0, 1}) {
        DIBmp bmp;
        ASSERT_TRUE(bmp.create(w, h, 32, topDown));
        JpgThumb thumb;
        ASSERT_EQ(thumb.decode(bmp, jpg.data(), static_cast<int64_t>(jpg.size()), 1), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(bmp.imagePtr(y)[x * 4], exact.rgb[(static_cast<size_t>(y) * w + x) * 3]);
    }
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
            for (uint8_t x : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x80)}) {
                Bytes bad = jpg;
                bad[i] ^= x;
                for (auto [tw, th] : {std::pair{w, h}, std::pair{5, 3}}) {
                    Target t(tw, th);
                    const int r = run(bad, t);
                    ASSERT_TRUE(r == 0 || r == 1);
                }
            }
        }
        for (size_t len = 0; len < jpg.size(); ++len) {
            Bytes cut(jpg.begin(), jpg.begin() + static_cast<ptrdiff_t>(len));
            Target t(w, h);
            run(cut, t);
        }
    }
}

// ---------------------------------------------------------------------------
// frameSize

struct Probe {
    bool ok;
    int32_t w, h, bits;
    int64_t after;
};

Probe probe(const Bytes& file, int64_t pos)
{
    MemFS fs;
    fs.put("t.bin", file);
    MemIO io(fs);
    EXPECT_TRUE(io.open("t.bin", "rb"));
    BufRd rd(&io);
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
    wide.w = 4000;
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
        if (c.pos <= static_cast<int64_t>(c.file.size())) {
            EXPECT_EQ(p.after, c.pos) << c.name;
        }
    }
}

} // namespace
