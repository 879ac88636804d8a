// The BMP handler driven by the library's own load and save flows.
#include <gtest/gtest.h>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/tests/TestParties.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"

using namespace tvtest;

namespace {

// Saves pictures through ImageLIB into in-memory files and loads them back, so the BMP handler is
// reached by the library's own dispatch instead of being called directly. The tests write with
// save, then look at raw header bytes, at the reported size, or at pixels collected by a sink. The
// palette row is picked through the save settings of the handler itself, which comes from
// bmpFormat() and not from the fixture, so TearDown puts the choice back to 0 for whichever test
// runs next.
class BmpDispatch : public ::testing::Test {
protected:
    MemFiles files;
    MemFilesHost host{files.fs};
    BMP_FILE::BmpIO& bmp = static_cast<BMP_FILE::BmpIO&>(*tarv::bmpFormat());
    ImageLIB lib;
    ImageLIB::FileIO none;
    void TearDown() override { bmp.saveInfo().palette.colourChoice = 0; }
};

TEST_F(BmpDispatch, TrueColourSaveAndLoad)
{
    MemPicture pic(50, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            pic.at(x, y) = rgb(x * 5, y * 8, x + y);
    ASSERT_EQ(lib.save("t.bmp", pic, none, 1), 1);
    std::vector<uint8_t> f = files.get("t.bmp");
    // A row of 50 pixels takes 150 bytes and is padded to 152, the next multiple of four; 54 is
    // the size of both headers.
    ASSERT_EQ(f.size(), size_t(54 + 152 * 30));
    MemSink sink;
    ASSERT_EQ(lib.load("t.bmp", sink, none, 1), 1);
    ASSERT_EQ(sink.got.width, 50);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(sink.at(x, y), pic.at(x, y)) << x << "," << y;
}

TEST_F(BmpDispatch, PaletteRowsWriteFourAndEightBits)
{
    MemPicture pic(20, 10);
    // Five reds times two greens make ten colours, few enough for a 16-entry palette.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            pic.at(x, y) = rgb((x % 5) * 60, (y % 2) * 200, 40);
    const struct {
        int row;
        int bits;
    } cases[] = {{1, 4}, {5, 4}, {6, 8}, {8, 8}};
    for (const auto& c : cases) {
        bmp.saveInfo().palette.colourChoice = c.row;
        ASSERT_EQ(lib.save("p.bmp", pic, none, 1), 1) << c.row;
        std::vector<uint8_t> f = files.get("p.bmp");
        ASSERT_GE(f.size(), 54u);
        EXPECT_EQ(tarv::fmt::le16(&f[28]), uint32_t(c.bits)) << c.row;
        MemSink sink;
        ASSERT_EQ(lib.load("p.bmp", sink, none, 1), 1);
        if (c.row == 1 || c.row == 5) {
            // Ten colours fit an adaptive palette exactly.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(sink.at(x, y), pic.at(x, y)) << c.row << ": " << x << "," << y;
        }
        // Pixel (3, 1) goes in as 180, 200, 40, so equal red and green show that row 8 turned it
        // grey.
        if (c.row == 8) {
            EXPECT_EQ(sink.at(3, 1).r, sink.at(3, 1).g);
        }
    }
}

TEST_F(BmpDispatch, HeaderOnlyLoad)
{
    MemPicture pic(7, 3);
    ASSERT_EQ(lib.save("h.bmp", pic, none, 1), 1);
    ImgFileInfo_t info;
    ASSERT_EQ(lib.load("h.bmp", info, none, 1), 1);
    EXPECT_EQ(info.pix.width, 7);
    EXPECT_EQ(info.pix.height, 3);
    // Five bytes cannot hold the headers; the failure must come back as 0.
    files.put("bad.bmp", {'B', 'M', 1, 2, 3});
    EXPECT_EQ(lib.load("bad.bmp", info, none, 1), 0);
}

} // namespace

namespace {

// Resampling reads rows across the reader's band ends in both directions.
TEST_F(BmpDispatch, ResizedLoadsCrossBandEnds)
{
    MemPicture pic(1000, 200);   // 3000-byte rows: 43 rows per band
    // Red holds the row number, so a row taken from the wrong place in a band shows up as a wrong
    // red.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 1000; ++x)
            pic.at(x, y) = rgb(y, x & 255, 7);
    ASSERT_EQ(lib.save("big.bmp", pic, none, 1), 1);
    for (Rect size : {Rect{0, 0, 1500, 300}, Rect{0, 0, 500, 100}, Rect{0, 0, 1000, 200}}) {
        MemSink sink;
        sink.wantSize = size;
        ASSERT_EQ(lib.load("big.bmp", sink, none, 1), 1);
        ASSERT_EQ(sink.got.height, size.height());
        // At each size the last row maps to source row 199 or close to it; the tolerance leaves
        // room for blending between rows.
        const int y = size.height() - 1;
        EXPECT_NEAR(sink.at(0, y).r, 199, 2) << size.height();
        EXPECT_NEAR(sink.at(0, size.height() / 2).r, 100, 3) << size.height();
    }
}

} // namespace
