/*
 * Checks the JPEG handler from outside, by comparing what it loads with a direct libjpeg-turbo
 * decode and what it saves with the bytes expected in the file. Most tests save a generated
 * picture, often patch or cut the resulting bytes, write them back and load them into a sink that
 * records pixels, resolution and lost images. The byte helpers near the top find segments and
 * insert new ones, and several tests use fixed offsets that hold because the handler writes its
 * JFIF segment first. The fixture's handler carries the option records, so a test sets them before
 * it saves or loads, and they are put back to defaults afterwards.
 */
#include "imagelib/formats/jpeg/JpgIO.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

#include "imagelib/core/DIBmp.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/testing/CodecTestKit.h"

using namespace codectest;
using JPG_FILE::JpgIO;

namespace jpg_io_test {

// The decoded rows lie top to bottom in px without padding, comps bytes to a pixel, so pixel (x,
// y) starts at (y * w + x) * comps.
struct Bare {
    int w = 0, h = 0, comps = 0;
    std::vector<uint8_t> px;
};

// pub has to stay the first member: libjpeg knows just the jpeg_error_mgr, and bareExit casts that
// pointer back to the whole struct to reach the jump buffer.
struct BareErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it. The jump lands in the calling function's
// setjmp, which then yields 1 and takes the cleanup branch.
void bareExit(j_common_ptr c) { longjmp(reinterpret_cast<BareErr*>(c->err)->jump, 1); }

// libjpeg-turbo called directly, as the reference decode.
bool bareDecode(const std::vector<uint8_t>& file, J_COLOR_SPACE out, Bare& b)
{
    jpeg_decompress_struct c;
    BareErr e;
    c.err = jpeg_std_error(&e.pub);
    e.pub.error_exit = bareExit;
    e.pub.output_message = [](j_common_ptr) {};
    // Set before the decompressor is created, so that an error in any later library call has a
    // valid place to land. On false, b may already hold a size and some rows.
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&c);
        return false;
    }
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&c, TRUE);
    c.out_color_space = out;
    // DCT methods round differently, so the reference pixels depend on this choice.
    c.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&c);
    b.w = int(c.output_width);
    b.h = int(c.output_height);
    b.comps = c.output_components;
    // The output size is valid only after jpeg_start_decompress. Widening the first factor makes
    // the whole product size_t.
    b.px.assign(size_t(b.w) * b.h * b.comps, 0);
    while (c.output_scanline < c.output_height) {
        // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out
        // from it before each call, and the loop needs no counter of its own.
        JSAMPROW r = &b.px[size_t(c.output_scanline) * b.w * b.comps];
        jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return true;
}

// Turns a reference pixel into an opaque 0xAARRGGBB word, as the pixel comparison needs it. A grey
// sample is spread over three channels by the multiplication: 0x80 becomes 0xFF808080.
uint32_t bareWord(const Bare& b, int x, int y)
{
    const uint8_t* p = &b.px[(size_t(y) * b.w + x) * b.comps];
    if (b.comps == 1)
        return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    if (b.comps == 3)
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    // Four components are read as inverted CMYK, where 255 means no ink. The black ink 255 - p[3]
    // is taken from each colour and stops at 0: {200, 100, 50, 205} gives t = 50, so 150, 50, 0
    // and the word 0xFF963200.
    int t = 255 - p[3];
    uint32_t r = uint32_t(std::max(0, p[0] - t)), g = uint32_t(std::max(0, p[1] - t)), bl = uint32_t(std::max(0, p[2] - t));
    return 0xFF000000u | r << 16 | g << 8 | bl;
}

// The segments of a JPEG up to the first scan: marker and body.
std::vector<std::pair<int, std::vector<uint8_t>>> segments(const std::vector<uint8_t>& f)
{
    std::vector<std::pair<int, std::vector<uint8_t>>> out;
    // Skips the two-byte start marker, which has no length field.
    size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        int m = f[at + 1];
        // The big-endian length counts its own two bytes but not the marker. With a length of 16
        // the body is the 14 bytes from at + 4, and the next marker is at at + 18.
        size_t len = size_t(f[at + 2]) << 8 | f[at + 3];
        out.push_back({m, std::vector<uint8_t>(f.begin() + long(at + 4), f.begin() + long(at + 2 + len))});
        // The scan header is still added to the list, but entropy-coded data without a length
        // follows it, so the walk can't go on.
        if (m == 0xDA)
            break;
        at += 2 + len;
    }
    return out;
}

// Puts the segment straight after the start marker, ahead of the file's own JFIF segment. The
// length field includes itself, so a 6-byte body is written with length 8; a body may have at most
// 65533 bytes.
std::vector<uint8_t> withSegment(std::vector<uint8_t> f, int marker, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> s = {0xFF, uint8_t(marker), uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    s.insert(s.end(), body.begin(), body.end());
    f.insert(f.begin() + 2, s.begin(), s.end());
    return f;
}

class JpegTest : public HandlerTest<JpgIO, tarv::jpegFormat> {
protected:
    iIMGIO* jpg = &io();

    // The options are kept in the handler, so they go back to their defaults here and a test's
    // quality or grey setting does not outlive it.
    void TearDown() override
    {
        io().loadInfo() = JPG_FILE::JPGDLG::LOADINFO();
        io().saveInfo() = JPG_FILE::JPGDLG::SAVEINFO();
    }
    // Returns the path even if saving failed, since a fatal assertion can't be used in a function
    // with a result. Calls without a name write the same s.jpg, so a later save replaces an
    // earlier one.
    std::string save(const Picture& pic, const std::string& name = "s.jpg")
    {
        std::string p = tmp.path(name);
        EXPECT_EQ(0, errorOf([&] { saveWith(jpg, p, pic); }));
        return p;
    }
    // Loads and compares every pixel with the bare library's decode.
    void expectLikeBare(const std::string& p, J_COLOR_SPACE out)
    {
        Bare b;
        // A fatal failure leaves just this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(bareDecode(readBytes(p), out, b));
        PictureSink sink;
        expectWords(p, sink, b.w, b.h, [&](int x, int y) { return bareWord(b, x, y); });
    }
};

// RGB32_t takes blue first, as the thumbnail test shows by storing 40 first and reading it back as
// blue. So blue rises across, green rises down, and red follows the diagonal, wrapping from 254 to
// 0 at x + y = 128.
Picture smooth(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = RGB32_t{uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y) * 2), 255};
    return p;
}

TEST_F(JpegTest, SavesAndLoadsLikeTheBareLibrary)
{
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        io().saveInfo().progressive = progressive;
        io().saveInfo().quality = 3;
        // 300 x 200 x 3 exceeds one band on both sides.
        Picture pic = smooth(300, 200);
        // The two resolutions differ so that a swap of the axes would show.
        pic.xDpi = 300;
        pic.yDpi = 150;
        std::string p = save(pic);
        expectLikeBare(p, JCS_RGB);
        PictureSink sink;
        ASSERT_EQ(0, load(p, sink));
        EXPECT_EQ(300, sink.got.xDpi);
        EXPECT_EQ(150, sink.got.yDpi);
        int worst = 0;
        for (size_t i = 0; i < pic.px.size(); ++i)
            worst = std::max({worst, std::abs(pic.px[i].r - sink.pic.px[i].r), std::abs(pic.px[i].g - sink.pic.px[i].g)});
        // JPEG is lossy even at this quality, so red and green may be off by up to 16 levels from
        // the source.
        EXPECT_LE(worst, 16);
        // A second decoder reads the saved file too. It may round differently, so red is compared
        // with a tolerance instead of exactly.
        if (haveMagick()) {
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(magickRead(p, 300, 200, rgba));
            for (size_t i = 0; i < pic.px.size(); ++i)
                ASSERT_NEAR(sink.pic.px[i].r, rgba[4 * i], 6) << i;
        }
    }
}

// The writer driven by hand with rows stored whole, clipped, in pieces or
// not at all, over several bands: the file must be the one saved from the
// picture those stores describe, where nothing stored is black.
TEST_F(JpegTest, RowsStoredInPiecesOrNotAtAll)
{
    // Three bytes a pixel make 111, rounded up to 112. Eight full bands cover 584 rows, so the
    // ninth holds just 16 and the short last band is tested as well.
    const int w = 37, h = 600;   // 112-byte rows: bands of 73 rows
    Picture src = smooth(w, h);
    Picture want(w, h);
    const std::string direct = tmp.path("direct.jpg");
    {
        ImgFileInfo_t info;
        info.clear();
        std::snprintf(info.file.name, sizeof info.file.name, "%s", direct.c_str());
        PixCaps_t caps;
        ASSERT_EQ(1, jpg->open(info, caps, nullptr, 1, nullptr));
        // Closes the handler when a fatal assertion leaves the test early. On the normal path it
        // runs at the end of this block, before the same handler saves the second file and before
        // direct.jpg is read.
        struct Closer {
            iIMGIO* h;
            ~Closer() { h->close(); }
        } closer{jpg};
        PictureSource from(src);
        ImgInfo_t img;
        PixInfo_t pix;
        from.getImage(0, img);
        from.getFormat(0, 0, pix);
        PixInfo_t sent = pix;
        ASSERT_EQ(1, io().setFormat(0, img, pix, sent, 1));
        ASSERT_EQ(1, io().begin(0));
        auto store = [&](int x, int y, int count) {
            // The run starts as grey 9, and positions outside the image keep that value. If the
            // writer stored any of them, the file would differ from the one made from want.
            std::vector<RGB32_t> run(size_t(count), RGB32_t{9, 9, 9, 255});
            for (int i = 0; i < count; ++i)
                if (x + i >= 0 && x + i < w) {
                    run[size_t(i)] = src.at(x + i, y);
                    want.at(x + i, y) = src.at(x + i, y);
                }
            // putPix has to report the pixels that fell inside the image. For x = -4 and count =
            // 45 that is min(41, 37) - 0 = 37; for x = 37 and count = 3 it is 0.
            const int inside = std::max(0, std::min(x + count, w) - std::max(x, 0));
            ASSERT_EQ(inside, io().putPix(x, y, count, run.data(), kRunOpaque));
        };
        for (int y = 0; y < h; ++y) {
            // A band of 73 rows is twelve rounds of six and one row more, so the pattern shifts by
            // one row from band to band and the band edges meet different cases.
            switch (y % 6) {
            case 0: break;                                  // nothing
            case 1: store(0, y, w); break;                  // whole
            case 2: store(-4, y, w + 8); break;             // clipped on both sides
            case 3: store(10, y, 11); break;                // a piece
            case 4: store(0, y, 15); store(15, y, w - 15); break;
            case 5: store(0, y, w); store(w, y, 3); store(-3, y, 3); break;   // stores that hold nothing
            }
        }
        ASSERT_EQ(1, io().end(0));
    }
    const std::string whole = save(want, "whole.jpg");
    // Both files are saved with the same options, so equal pixels must give equal bytes. A row
    // left uncleared or a piece stored at the wrong place would show here.
    EXPECT_EQ(readBytes(whole), readBytes(direct));
}

// The reader driven by hand: runs that reach past either side of the image
// hold its pixels inside and clear pixels outside.
TEST_F(JpegTest, RunsPastTheEdgesAreClearOutside)
{
    const int w = 40, h = 30;
    const std::string p = save(smooth(w, h));
    PictureSink whole;
    ASSERT_EQ(0, load(p, whole));
    ReaderByHand reader(jpg, io(), p);
    ASSERT_TRUE(reader.begun);
    // The runs are x, y and count. {-5, 0, 50} has 5 clear pixels, the 40 of the row and 5 clear
    // ones again, while {40, 3, 4} and {-9, 4, 9} end or start exactly at an edge and hold no
    // image pixel.
    expectRuns(io(), {{-5, 0, 50}, {0, 1, 40}, {35, 2, 10}, {40, 3, 4}, {-9, 4, 9}, {10, 29, 3}}, w,
               [&](int x, int y) { return whole.pic.at(x, y).word(); });
    // Rows above the band are gone: the whole run is clear.
    std::vector<RGB32_t> buf(5, RGB32_t{1, 2, 3, 4});
    int flags = 0;
    // The full count comes back although no pixel lies in the image. The buffer was seeded with
    // other values, so a pixel left unwritten would fail the check for 0x00FFFFFF.
    ASSERT_EQ(5, io().getPix(0, -1, 5, buf.data(), flags));
    for (const RGB32_t& px : buf)
        ASSERT_EQ(0x00FFFFFFu, px.word());
    EXPECT_EQ(int(kRunTransparent), flags);
}

TEST_F(JpegTest, SavedFileLayout)
{
    // Covers two settings in one pass: quality row 0 saved sequentially and row 3 saved as
    // progressive.
    for (int q : {0, 3}) {
        io().saveInfo().quality = q;
        io().saveInfo().progressive = q == 3;
        Picture pic = smooth(40, 30);
        pic.xDpi = pic.yDpi = 0x10048;   // the field holds the low 16 bits
        auto f = readBytes(save(pic));
        auto segs = segments(f);
        bool com = false, sof = false, dqt = false;
        for (auto& [m, body] : segs) {
            if (m == 0xE0) {
                ASSERT_GE(body.size(), 12u);
                // Five bytes are compared because the terminating zero belongs to the identifier.
                // After it come two version bytes, the unit at 7 and the two densities at 8 and
                // 10.
                EXPECT_EQ(0, std::memcmp(body.data(), "JFIF", 5));
                // Unit 1 means dots per inch.
                EXPECT_EQ(1, body[7]);
                EXPECT_EQ(0x48, body[8] << 8 | body[9]);
                EXPECT_EQ(0x48, body[10] << 8 | body[11]);
            }
            if (m == 0xFE) {
                com = true;
                EXPECT_EQ(std::string("Tarve lin"), std::string(body.begin(), body.end()));
            }
            if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
                sof = true;
                EXPECT_EQ(q == 3 ? 0xC2 : 0xC0, m);
                // The frame body holds precision, height and width in five bytes, then the
                // component count. Three bytes per component follow from offset 6, the sampling
                // factors in the middle one; 0x11 for each means that colour is not subsampled.
                ASSERT_EQ(3, body[5]);
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(0x11, body[size_t(7 + 3 * c)]);
            }
            if (m == 0xDB && !dqt) {
                dqt = true;
                // Luminance entry 0 is 16 scaled by the quality.
                EXPECT_EQ(q == 0 ? 27 : 2, body[1]);
            }
        }
        EXPECT_TRUE(com);
        EXPECT_TRUE(sof);
        EXPECT_TRUE(dqt);
    }
}

TEST_F(JpegTest, ReadsFilesMadeByImageMagick)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick absent";
    // Neither side is a multiple of 8 or 16, so the right and bottom edges have partly filled
    // blocks with and without subsampling.
    Picture pic = makePicture(83, 61, false, false, 2);
    std::string head = "P6\n83 61\n255\n";
    std::vector<uint8_t> ppm(head.begin(), head.end());
    // PPM wants red first, the reverse of the order in RGB32_t, so the channels are written by
    // name.
    for (const RGB32_t& c : pic.px)
        ppm.insert(ppm.end(), {c.r, c.g, c.b});
    writeBytes(tmp.path("src.ppm"), ppm);
    // out is the colour space asked of the reference decode; with CMYK it yields four components
    // and bareWord takes its ink branch.
    struct Case {
        const char* opts;
        J_COLOR_SPACE out;
    };
    const Case cases[] = {
        {"-sampling-factor 1x1", JCS_RGB},
        {"-sampling-factor 2x1", JCS_RGB},
        {"-sampling-factor 2x2", JCS_RGB},
        {"-interlace JPEG", JCS_RGB},
        {"-define jpeg:restart-interval=2", JCS_RGB},
        {"-colorspace Gray", JCS_GRAYSCALE},
        {"-colorspace CMYK", JCS_CMYK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opts);
        std::string p = tmp.path("m.jpg");
        ASSERT_EQ(0, magickConvert(tmp.path("src.ppm"), c.opts, p));
        expectLikeBare(p, c.out);
    }
}

TEST_F(JpegTest, GreyOptionGivesGrey)
{
    io().saveInfo().quality = 3;
    std::string p = save(smooth(50, 40));
    io().loadInfo().grey = 1;
    // For grey output from a colour file libjpeg hands out the stored luminance, so the handler
    // has to match that and not a grey mixed from rounded RGB.
    expectLikeBare(p, JCS_GRAYSCALE);
    // While its page shows the record, the option waits.
    io().loadInfo().active = 1;
    expectLikeBare(p, JCS_RGB);
}

TEST_F(JpegTest, ResolutionFromTheJfifUnit)
{
    auto f = readBytes(save(smooth(20, 10)));
    struct Case {
        int unit, x, y, wantX, wantY;
    };
    // Unit 0 gives just an aspect ratio, so 72 is expected whatever the fields hold. Unit 2 counts
    // per centimetre: 100 * 2.54 = 254 per inch.
    const Case cases[] = {{0, 5, 5, 72, 72}, {1, 200, 100, 200, 100}, {2, 100, 100, 254, 254}};
    for (const Case& c : cases) {
        auto g = f;
        // The start marker, segment marker and length take 6 bytes, and the unit is byte 7 of the
        // body, hence 13. The two big-endian densities follow at 14 and 16.
        g[13] = uint8_t(c.unit);
        g[14] = uint8_t(c.x >> 8);
        g[15] = uint8_t(c.x);
        g[16] = uint8_t(c.y >> 8);
        g[17] = uint8_t(c.y);
        writeBytes(tmp.path("r.jpg"), g);
        ImgFileInfo_t info;
        ASSERT_EQ(1, jpg->readHeader(tmp.path("r.jpg").c_str(), info, 0));
        EXPECT_EQ(c.wantX, info.pix.xDpi) << c.unit;
        EXPECT_EQ(c.wantY, info.pix.yDpi) << c.unit;
    }
}

TEST_F(JpegTest, RefusesWhatItCannotRead)
{
    auto f = readBytes(save(smooth(20, 10)));
    size_t sof = 0;
    for (size_t i = 2; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && (f[i + 1] == 0xC0 || f[i + 1] == 0xC1 || f[i + 1] == 0xC2)) {
            sof = i;
            break;
        }
    // The patches below are offsets from the frame marker, so the test can't go on without one.
    ASSERT_GT(sof, 0u);
    std::vector<BadFile> cases;
    {
        auto g = f;
        // Two marker bytes and two length bytes come first, so precision is at 4, height at 5 and
        // width at 7.
        g[sof + 4] = 12;
        cases.push_back({"12-bit", g, kErrUnsupported});
    }
    {
        auto g = f;
        // 0xC3 marks a lossless frame; the rest of the header stays valid, so the marker alone
        // must cause the refusal.
        g[sof + 1] = 0xC3;
        cases.push_back({"lossless only", g, kErrUnsupported});
    }
    {
        auto g = f;
        g[sof + 7] = 0;
        g[sof + 8] = 0;
        cases.push_back({"zero width", g, kErrUnsupported});
    }
    // The file ends right before the frame marker, so the segments in front of it are whole and
    // the header search runs out of data.
    cases.push_back({"no frame", std::vector<uint8_t>(f.begin(), f.begin() + long(sof)), kErrUnsupported});
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(tmp.path("bad.jpg"), c.bytes);
        PictureSink sink;
        EXPECT_EQ(c.code, load(tmp.path("bad.jpg"), sink));
    }
}

TEST_F(JpegTest, DamagedDataFailsAsADamagedFile)
{
    auto f = readBytes(save(smooth(64, 64)));
    // Scramble the Huffman tables.
    for (size_t i = 2; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xC4) {
            // The 16 bytes after the marker, length and table id count the codes of each length.
            // At 255 each they claim 4080 symbols where a table can hold 256, which libjpeg treats
            // as a fatal error and not as a warning.
            for (size_t k = i + 5; k < i + 21; ++k)
                f[k] = 0xFF;
            break;
        }
    writeBytes(tmp.path("d.jpg"), f);
    PictureSink sink;
    EXPECT_EQ(kErrDamaged, load(tmp.path("d.jpg"), sink));
}

TEST_F(JpegTest, TruncatedFileLoadsWithLibjpegsFill)
{
    auto f = readBytes(save(smooth(64, 64)));
    // The last third goes, and the end marker with it, so the decoder runs out of data within the
    // picture.
    f.resize(f.size() * 2 / 3);
    writeBytes(tmp.path("t.jpg"), f);
    PictureSink sink;
    EXPECT_EQ(0, load(tmp.path("t.jpg"), sink));
    EXPECT_EQ(64, sink.pic.height);
    // The sink learns that the rows past the end were filled in.
    EXPECT_EQ(1, sink.lostImages);
    expectLikeBare(tmp.path("t.jpg"), JCS_RGB);
    // The same handler then reads a whole file, so a loss remembered from the previous load would
    // show here.
    PictureSink whole;
    EXPECT_EQ(0, load(save(smooth(64, 64)), whole));
    EXPECT_EQ(0, whole.lostImages);
}

// Where the first scan's entropy-coded data begins.
size_t scanDataStart(const std::vector<uint8_t>& f)
{
    // The scan header's length leaves out the marker, hence the extra 2. A sequential scan of
    // three components has length 12, so its data starts 14 bytes after the marker. Without a scan
    // the result is 0, which the caller tests for.
    for (size_t i = 2; i + 3 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA)
            return i + 2 + (size_t(f[i + 2]) << 8 | f[i + 3]);
    return 0;
}

// The bare library's warnings over a whole decode.
int bareWarnings(const std::vector<uint8_t>& file)
{
    jpeg_decompress_struct c;
    BareErr e;
    c.err = jpeg_std_error(&e.pub);
    e.pub.error_exit = bareExit;
    // Silences the text alone; libjpeg's standard handler still counts the warnings in
    // num_warnings.
    e.pub.output_message = [](j_common_ptr) {};
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&c);
        // A fatal error gives -1, so it can't be taken for a decode without warnings.
        return -1;
    }
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    // One row is enough and is overwritten each time, since just the warning count is wanted.
    std::vector<uint8_t> row(size_t(c.output_width) * c.output_components);
    while (c.output_scanline < c.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    const int n = int(c.err->num_warnings);
    jpeg_destroy_decompress(&c);
    return n;
}

// A decode that lost picture data (damaged scan data) is told like a file
// cut short; bytes between segments that lose nothing (camera files have
// them) are not, and the picture is the file's own.
TEST_F(JpegTest, LostScanDataIsToldExtraneousBytesAreNot)
{
    const std::vector<uint8_t> whole = readBytes(save(smooth(160, 120)));
    const size_t scan = scanDataStart(whole);
    ASSERT_GT(scan, 0u);
    // Makes sure that the bytes changed below, up to scan + 199, are scan data with more of it
    // behind them.
    ASSERT_GT(whole.size(), scan + 400);
    auto insertBefore = [&](uint8_t marker, const std::vector<uint8_t>& extra) {
        std::vector<uint8_t> f = whole;
        // Searches from the end, so the last such marker is used; for 0xD9 that is the real end of
        // the file. If none is found nothing is inserted, and the size check below fails.
        for (size_t i = f.size() - 2; i >= 2; --i)
            if (f[i] == 0xFF && f[i + 1] == marker) {
                f.insert(f.begin() + long(i), extra.begin(), extra.end());
                break;
            }
        EXPECT_EQ(f.size(), whole.size() + extra.size());
        return f;
    };
    std::vector<uint8_t> inverted = whole;
    for (size_t i = scan + 100; i < scan + 200; ++i)
        inverted[i] ^= 0xFF;
    // An end marker in the middle of the scan: the rest of its data is lost.
    std::vector<uint8_t> ended = whole;
    ended[scan + 150] = 0xFF;
    ended[scan + 151] = 0xD9;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int lost;
    };
    const Case cases[] = {
        {"100 scan bytes inverted", inverted, 1},
        {"an end marker inside the scan", ended, 1},
        {"bytes before the quantisation table", insertBefore(0xDB, {0x00, 0x12, 0x34}), 0},
        {"bytes before the end", insertBefore(0xD9, {0x55, 0x00, 0x66, 0x77, 0x00, 0x00, 0x01, 0x02}), 0},
        {"whole", whole, 0},
    };
    PictureSink reference;
    // s.jpg is the file saved at the top of this test. The cases go to w.jpg, so the reference
    // stays untouched.
    ASSERT_EQ(0, load(tmp.path("s.jpg"), reference));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bare library warns about each of them.
        EXPECT_EQ(c.bytes == whole, bareWarnings(c.bytes) == 0);
        writeBytes(tmp.path("w.jpg"), c.bytes);
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("w.jpg"), sink));
        EXPECT_EQ(120, sink.pic.height);
        EXPECT_EQ(c.lost, sink.lostImages);
        // A harmless case must give the very same pixels, and a lossy one must not, which proves
        // that its damage really reached the picture.
        if (!c.lost)
            EXPECT_TRUE(sink.pic.px == reference.pic.px);
        else
            EXPECT_FALSE(sink.pic.px == reference.pic.px);
    }
}

TEST_F(JpegTest, CancelStops)
{
    // Both kinds are tried because libjpeg has to gather the scans of a progressive file before it
    // can give final rows, while a sequential file yields them as it is read.
    for (bool progressive : {false, true}) {
        io().saveInfo().progressive = progressive;
        std::string p = save(smooth(64, 64));
        PictureSink sink;
        sink.stopAfter = 2;
        EXPECT_EQ(kErrStopped, load(p, sink)) << progressive;
    }
}

TEST_F(JpegTest, RawThumbnailsAreFoundAndDrawn)
{
    // -1 stands for a thumbnail inside the JFIF segment itself, 0x13 for a JFXX segment with three
    // bytes a pixel, and 0x11 for one with a 768-byte palette and one index a pixel.
    for (int code : {-1, 0x13, 0x11}) {
        SCOPED_TRACE(code);
        // The header reports the thumbnail size only for the wider picture, above 256, yet loadDIB
        // has to draw the thumbnail for both.
        for (int w : {200, 300}) {
            auto f = readBytes(save(smooth(w, 200)));
            const int tw = 4, th = 3;
            std::vector<uint8_t> body;
            std::vector<uint8_t> pal(768);
            for (int i = 0; i < 256; ++i) {
                pal[3 * i] = uint8_t(i);
                pal[3 * i + 1] = uint8_t(255 - i);
                pal[3 * i + 2] = uint8_t(i / 2);
            }
            if (code < 0) {
                body = {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, tw, th};
            } else {
                body = {'J', 'F', 'X', 'X', 0, uint8_t(code), tw, th};
                if (code == 0x11)
                    body.insert(body.end(), pal.begin(), pal.end());
            }
            for (int i = 0; i < tw * th; ++i) {
                if (code == 0x11)
                    body.push_back(uint8_t(i * 20));
                else
                    body.insert(body.end(), {uint8_t(i * 20), uint8_t(100), uint8_t(255 - i)});
            }
            // The new segment comes before the file's own JFIF segment, which therefore must not
            // wipe out the thumbnail already found.
            f = withSegment(f, 0xE0, body);
            writeBytes(tmp.path("th.jpg"), f);
            ImgFileInfo_t info;
            ASSERT_EQ(1, jpg->readHeader(tmp.path("th.jpg").c_str(), info, 0));
            EXPECT_EQ(w > 256 ? tw : 0, info.fmtValue1);
            EXPECT_EQ(w > 256 ? th : 0, info.fmtValue2);
            DIBmp dib;
            ASSERT_TRUE(dib.create(tw, th, 32));
            ASSERT_EQ(1, jpg->loadDIB(tmp.path("th.jpg").c_str(), 0, dib, 0));
            for (int i = 0; i < tw * th; ++i) {
                RGB32_t px;
                ASSERT_EQ(1, dib.getPix(i % tw, i / tw, 1, &px));
                // With a palette, index i * 20 gives red i * 20, green 255 - i * 20 and blue i *
                // 10. For i = 3 that is 60, 195, 30, or 0xFF3CC31E.
                uint32_t want = code == 0x11 ? 0xFF000000u | uint32_t(i * 20) << 16 | uint32_t(255 - i * 20) << 8 | uint32_t(i * 10)
                                             : 0xFF000000u | uint32_t(i * 20) << 16 | 100u << 8 | uint32_t(255 - i);
                // Alpha is forced on before comparing, so the test does not depend on what the
                // bitmap keeps there.
                EXPECT_EQ(want, px.word() | 0xFF000000u) << i;
            }
        }
    }
}

TEST_F(JpegTest, ShortAndLyingThumbnailSegmentsAreIgnored)
{
    // The picture is wider than 256, so a thumbnail that was accepted would be reported; zeros
    // below therefore mean that it was ignored.
    auto f = readBytes(save(smooth(300, 20)));
    const std::vector<std::vector<uint8_t>> bodies = {
        {'J', 'F', 'X', 'X', 0, 0x10},                        // JFXX 0x10 with no stream
        {'J', 'F', 'X', 'X', 0, 0x13, 200, 200, 1, 2, 3},      // more pixels than bytes
        {'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 50, 50}, // the same for JFIF
        {'J', 'F', 'X', 'X', 0},                              // shorter than its header
        {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0, '8', 'B', 'I', 'M', 0x04, 0x0C},
    };
    for (const auto& b : bodies) {
        auto g = withSegment(f, b[0] == 'P' ? 0xED : 0xE0, b);
        writeBytes(tmp.path("l.jpg"), g);
        ImgFileInfo_t info;
        ASSERT_EQ(1, jpg->readHeader(tmp.path("l.jpg").c_str(), info, 0));
        EXPECT_EQ(0, info.fmtValue1);
        EXPECT_EQ(0, info.fmtValue2);
        PictureSink sink;
        EXPECT_EQ(0, load(tmp.path("l.jpg"), sink));
    }
}

TEST_F(JpegTest, JpegThumbnailIsDrawnByTheThumbnailDecoder)
{
    Picture small(8, 6);
    // A flat colour loses little in JPEG, which allows the narrow tolerance of 4 below.
    for (auto& px : small.px)
        px = RGB32_t{40, 120, 200, 255};
    auto stream = readBytes(save(small, "small.jpg"));
    auto f = readBytes(save(smooth(400, 300)));
    std::vector<uint8_t> body = {'J', 'F', 'X', 'X', 0, 0x10};
    body.insert(body.end(), stream.begin(), stream.end());
    writeBytes(tmp.path("tj.jpg"), withSegment(f, 0xE0, body));
    ImgFileInfo_t info;
    ASSERT_EQ(1, jpg->readHeader(tmp.path("tj.jpg").c_str(), info, 0));
    // This kind of segment has no size fields of its own, so 8 and 6 must come from the frame
    // header of the embedded stream.
    EXPECT_EQ(8, info.fmtValue1);
    EXPECT_EQ(6, info.fmtValue2);
    DIBmp dib;
    ASSERT_TRUE(dib.create(8, 6, 32));
    ASSERT_EQ(1, jpg->loadDIB(tmp.path("tj.jpg").c_str(), 0, dib, 0));
    RGB32_t px;
    ASSERT_EQ(1, dib.getPix(3, 2, 1, &px));
    EXPECT_NEAR(200, px.r, 4);
    EXPECT_NEAR(120, px.g, 4);
    EXPECT_NEAR(40, px.b, 4);
    // A bitmap of another size is left alone.
    DIBmp other;
    ASSERT_TRUE(other.create(7, 6, 32));
    EXPECT_EQ(1, jpg->loadDIB(tmp.path("tj.jpg").c_str(), 0, other, 0));
    // A file shorter than the recorded thumbnail leaves the bitmap alone; a
    // missing one is an open error.
    auto whole = readBytes(tmp.path("tj.jpg"));
    // The embedded stream starts at byte 12, after the start marker, 4 bytes of segment head and
    // the 6-byte JFXX head, so just 52 bytes of it are left.
    writeBytes(tmp.path("short.jpg"), std::vector<uint8_t>(whole.begin(), whole.begin() + 64));
    DIBmp fresh;
    ASSERT_TRUE(fresh.create(8, 6, 32));
    RGB32_t before, after;
    // The pixel is read before and after, so nothing is assumed about what a newly created bitmap
    // holds.
    ASSERT_EQ(1, fresh.getPix(3, 2, 1, &before));
    EXPECT_EQ(1, jpg->loadDIB(tmp.path("short.jpg").c_str(), 0, fresh, 0));
    ASSERT_EQ(1, fresh.getPix(3, 2, 1, &after));
    EXPECT_EQ(before.word(), after.word());
    EXPECT_EQ(kErrOpen, errorOf([&] { jpg->loadDIB(tmp.path("gone.jpg").c_str(), 0, fresh, 0); }));
}

TEST_F(JpegTest, DiskFullKeepsTheOldFile)
{
    expectDiskFullKeepsTheOldFile(jpg, "jpg", makePicture(120, 90, false, false, 3));
}

TEST_F(JpegTest, WholeImageCoefficientsBeyondTheBlockLimitAreRefused)
{
    io().saveInfo().progressive = 1;
    std::string p = save(smooth(600, 600));
    // Set after the file has been saved, so that save is not limited. It stays in force to the end
    // of the test and covers both the load and the second save.
    BlockLimit limit(1 << 20);
    // 600 x 600 x 3 samples at two bytes: about 2 MB of coefficients.
    PictureSink sink;
    EXPECT_EQ(kErrMemory, load(p, sink));
    io().saveInfo().progressive = 0;
    // A sequential save of the same size must be refused too, with the same code as the load.
    EXPECT_EQ(kErrMemory, errorOf([&] { saveWith(jpg, tmp.path("big.jpg"), smooth(600, 600)); }));
}

} // namespace jpg_io_test
