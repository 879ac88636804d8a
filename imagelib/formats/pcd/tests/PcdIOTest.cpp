/*
 * Tests the Photo CD reader on packs built in memory. makePack writes luminance and chroma from
 * simple position formulas, and expected runs the same formulas through PcdIO::convert, so a
 * decoded pixel can be checked by its coordinates alone. The fixture's loadSized drives the
 * handler through a full read, while other tests call readHeader, loadDIB and the option structure
 * directly. A last test loads through ImageLIB instead of the handler.
 */
#include "imagelib/formats/pcd/PcdIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"

using namespace tvtest;

namespace {

using PCD_FILE::PcdIO;

// Stored bytes of pixel (x, y) of a pack image: luminance and chroma.
uint8_t lumaAt(int x, int y) { return uint8_t((x * 3 + y * 5) & 255); }
// The chroma formulas take halved coordinates: x is the chroma column and pair the row pair. Pixel
// (10, 7) uses column 5 of pair 3, so c1 is 35 + 3 + 100 = 138.
uint8_t c1At(int x, int pair) { return uint8_t((x * 7 + pair + 100) & 255); }
uint8_t c2At(int x, int pair) { return uint8_t((x * 11 + pair * 3 + 60) & 255); }

// A pack holding the images of the given widths (192, 384, 768).
std::vector<uint8_t> makePack(const std::vector<int>& widths, size_t cut = 0)
{
    // Even without images the file reaches past the second signature, which is read as 16 bytes at
    // 2048.
    size_t end = 2048 + 16;
    // An image takes one and a half bytes per pixel: width 192 needs 192 * 128 * 3 / 2 = 36864
    // bytes after its offset.
    for (int w : widths)
        end = std::max(end, size_t(PcdIO::imageOffset(w)) + size_t(w) * size_t(w) * 2 / 3 * 3 / 2);
    std::vector<uint8_t> f(end, 0);
    f[0] = f[1] = 0xFF;
    std::memcpy(&f[2048], "PCD_IPI", 7);
    for (int w : widths) {
        const int h = w * 2 / 3;
        size_t at = size_t(PcdIO::imageOffset(w));
        for (int p = 0; p < h / 2; ++p) {
            for (int r = 0; r < 2; ++r)
                for (int x = 0; x < w; ++x)
                    f[at++] = lumaAt(x, 2 * p + r);
            for (int x = 0; x < w / 2; ++x)
                f[at++] = c1At(x, p);
            for (int x = 0; x < w / 2; ++x)
                f[at++] = c2At(x, p);
        }
    }
    // A cut of 0 means the full pack; other values give the final file length.
    if (cut)
        f.resize(cut);
    return f;
}

// Uses the reader's own convert, so these comparisons check byte layout and row order; the colour
// arithmetic is checked against literal values in PcdConvert.
RGB32_t expected(int x, int y, bool grey)
{
    return PcdIO::convert(lumaAt(x, y), c1At(x / 2, y / 2), c2At(x / 2, y / 2), grey);
}

TEST(PcdConvert, TablesAndClamping)
{
    EXPECT_EQ(PcdIO::convert(255, 159, 137, false), rgb(255, 255, 255));
    // L is 318 for y 225, and c1 0 subtracts exactly 318. The next case has L 360, which leaves 42
    // and shows that L is not capped at 255 before chroma is applied.
    EXPECT_EQ(PcdIO::convert(225, 0, 137, false).b, 0);
    EXPECT_EQ(PcdIO::convert(255, 0, 137, false).b, 42);
    // The grey threshold: y 180 gives L 254, y 181 gives 256, which is capped. The chroma of 10
    // must have no effect.
    EXPECT_EQ(PcdIO::convert(180, 10, 10, true), rgb(254, 254, 254));
    EXPECT_EQ(PcdIO::convert(181, 10, 10, true), rgb(255, 255, 255));
    // G uses the unclamped R and B and truncates toward zero.
    RGB32_t p = PcdIO::convert(100, 200, 30, false);   // L 141, B 223, R -73
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 223);
    EXPECT_EQ(p.g, (10 * 141 - 3 * -73 - 223) / 6);
}

class PcdTest : public ::testing::Test {
protected:
    MemFiles files;
    PcdIO& pcd = static_cast<PcdIO&>(*tarv::pcdFormat());
    // Restores default options so that a size or grey switch set in one test cannot carry over to
    // the next.
    void TearDown() override { pcd.loadInfo() = PcdIO::LoadInfo(); }

    // Follows the handler's call order from open to release. setSrcRect comes after getFormat,
    // which would reset the size index, and before begin; the pixel buffer is sized from the
    // rectangle it returns.
    Loaded loadSized(const Rect& dst)
    {
        Loaded out;
        out.info = infoFor("a.pcd");
        PixCaps_t caps;
        // Closes the handler on scope exit, also when a call throws, as the damaged-file cases do.
        struct Closer {
            iIMGIO& h;
            ~Closer() { h.close(); }
        } closer{pcd};
        pcd.open(out.info, caps, nullptr, 0, nullptr);
        pcd.prepare();
        pcd.getFormat(0, 0, out.pix);
        Rect d = dst, s = out.pix.place;
        pcd.setSrcRect(0, out.info.img, d, s);
        out.pix.width = s.width();
        out.pix.height = s.height();
        pcd.begin(0);
        out.px.resize(size_t(out.pix.width) * size_t(out.pix.height));
        for (int y = 0; y < out.pix.height; ++y) {
            int flags = 0;
            EXPECT_EQ(pcd.getPix(0, y, out.pix.width, out.px.data() + size_t(y) * size_t(out.pix.width), flags),
                      out.pix.width);
        }
        pcd.end(0);
        pcd.release();
        return out;
    }
};

TEST_F(PcdTest, StoredSizesDecodeEveryRow)
{
    files.put("a.pcd", makePack({192, 384, 768}));
    // Cut to 9344 bytes: the 8192 before the image data plus two row pairs of 576.
    seed("pcd_ref", "pack", makePack({192}, 8192 + 192 * 6));
    const struct {
        Rect dst;
        int width;
    } cases[] = {{{0, 0, 100, 80}, 192}, {{0, 0, 300, 200}, 384}, {{0, 0, 400, 200}, 768}, {{}, 768}};
    // The step of 5 in x samples both even and odd columns, so both pixels sharing a chroma byte
    // get covered.
    for (const auto& c : cases) {
        Loaded l = loadSized(c.dst);
        ASSERT_EQ(l.pix.width, c.width);
        ASSERT_EQ(l.pix.height, c.width * 2 / 3);
        bool same = true;
        for (int y = 0; y < l.pix.height && same; ++y)
            for (int x = 0; x < l.pix.width && same; x += 5)
                same = l.at(x, y) == expected(x, y, false);
        EXPECT_TRUE(same) << c.width;
    }
    // The page's choice serves an empty destination.
    pcd.loadInfo().sizeChoice = 1;
    EXPECT_EQ(loadSized(Rect{}).pix.width, 384);
}

TEST_F(PcdTest, GreySwitchUnlessThePageIsShowing)
{
    files.put("a.pcd", makePack({192}));
    pcd.loadInfo().grey = 1;
    Loaded g = loadSized(Rect{0, 0, 192, 128});
    // Row 9 is the second row of pair 4, so this also covers the copy kept from the even row.
    EXPECT_EQ(g.at(7, 9), expected(7, 9, true));
    pcd.loadInfo().shown = 1;
    Loaded c = loadSized(Rect{0, 0, 192, 128});
    EXPECT_EQ(c.at(7, 9), expected(7, 9, false));
}

TEST_F(PcdTest, HeaderChecks)
{
    std::vector<uint8_t> good = makePack({192});
    files.put("a.pcd", good);
    ImgFileInfo_t info = infoFor("a.pcd");
    // The pack holds only the 192 image, yet the probe succeeds, since the header check reads just
    // the two signatures.
    ASSERT_EQ(pcd.readHeader("a.pcd", info, 0), 1);
    EXPECT_EQ(info.pix.width, 768);   // the probe reports Base
    EXPECT_EQ(info.dataBytes, 768 * 512 * 3);

    std::vector<uint8_t> opa = good;
    std::memcpy(opa.data(), "PCD_OPA", 7);
    std::vector<uint8_t> noFF = good;
    noFF[1] = 0;
    std::vector<uint8_t> noIPI = good;
    noIPI[2048] = 'X';
    const struct {
        std::vector<uint8_t>* file;
        int code;
    } cases[] = {{&opa, kErrUnsupported}, {&noFF, kErrNoFormat}, {&noIPI, kErrNoFormat}};
    // The same fault shows in two ways: readHeader returns 0, while the loading path throws the
    // specific code.
    for (const auto& c : cases) {
        files.put("a.pcd", *c.file);
        EXPECT_EQ(pcd.readHeader("a.pcd", info, 0), 0);
        EXPECT_EQ(errorOf([&] { loadSized(Rect{0, 0, 100, 80}); }), c.code);
    }
    // 2000 bytes end before the second signature at 2048, so the header itself cannot be read.
    files.put("a.pcd", std::vector<uint8_t>(good.begin(), good.begin() + 2000));
    EXPECT_EQ(pcd.readHeader("a.pcd", info, 0), 0);
    // Image data cut short: the stream's end-of-file error.
    files.put("a.pcd", makePack({192}, 8192 + 192 * 3 * 10));
    // The file holds ten row pairs, so rows 0 to 19 decode and the read for row 20 fails.
    EXPECT_EQ(errorOf([&] { loadSized(Rect{0, 0, 100, 80}); }), kErrMaybeDamaged);
}

TEST_F(PcdTest, PreviewKeepsAFittingBitmap)
{
    files.put("a.pcd", makePack({192}));
    pcd.loadInfo().sizeChoice = 0;
    DIBmp dib;
    ASSERT_EQ(dib.create(192, 128, 24, 1), 1);
    uint8_t* before = dib();
    ASSERT_EQ(pcd.loadDIB("a.pcd", 0, dib, 0), 1);
    // An unchanged pixel pointer proves that the matching bitmap was filled in place, not created
    // anew.
    EXPECT_EQ(dib(), before);
    RGB32_t p;
    dib.getPix(5, 3, 1, &p);
    EXPECT_EQ(p, expected(5, 3, false));
    DIBmp other;
    ASSERT_EQ(pcd.loadDIB("a.pcd", 0, other, 0), 1);
    EXPECT_EQ(other.width(), 192);
    EXPECT_EQ(errorOf([&] { pcd.loadDIB("none.pcd", 0, other, 0); }), kErrOpen);
}

TEST_F(PcdTest, Descriptors)
{
    EXPECT_STREQ(pcd.loadDesc()[0].exts, "pcd");
    EXPECT_EQ(pcd.saveDesc(), nullptr);
    EXPECT_EQ(pcd.savePages(nullptr, 0), nullptr);
}

} // namespace

#include "imagelib/core/tests/TestParties.h"

namespace {

// All three images are present, so a width of 192 shows that the sink's wanted size reached the
// handler's choice.
TEST(PcdDispatch, SmallRequestReadsTheSmallImage)
{
    MemFiles files;
    MemFilesHost host{files.fs};
    ImageLIB lib;
    ImageLIB::FileIO none;
    files.put("d.pcd", makePack({192, 384, 768}));
    MemSink sink;
    sink.wantSize = Rect{0, 0, 192, 128};
    ASSERT_EQ(lib.load("d.pcd", sink, none, 1), 1);
    ASSERT_EQ(sink.got.width, 192);
    EXPECT_EQ(sink.at(10, 7), expected(10, 7, false));
}

} // namespace
