// BMP saves through the library's save flow, read back by the test kit's
// own BMP reader.
#include <gtest/gtest.h>

#include "imagelib/formats/Formats.h"
#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/formats/testing/CodecTestKit.h"

namespace bmp_round_trip_test {

// The test kit's names one by one: the other BMP tests bring in helpers of
// the same names from their own kit.
using codectest::decodeBmp;
using codectest::describe;
using codectest::errorOf;
using codectest::forEachRoundTrip;
using codectest::Picture;
using codectest::readBytes;
using codectest::samePixels;
using codectest::SaveKind;
using codectest::saveWith;
using codectest::TableSize;
using codectest::TempDir;

class BmpRoundTrip : public testing::Test {
protected:
    TempDir tmp;
    iIMGIO* bmp = tarv::bmpFormat();
    BMP_FILE::BmpIO& io() { return *static_cast<BMP_FILE::BmpIO*>(bmp); }
    void TearDown() override { io().saveInfo() = BMP_FILE::BMPDLG::SAVEINFO(); }
};

// Every colour and dither row over the round-trip sizes: 24-bit rows, 4-bit
// palettes for few colours and 8-bit ones for the fixed palettes.
TEST_F(BmpRoundTrip, EverySaveReadsBack)
{
    const std::string p = tmp.path("table.bmp");
    int files = 0;
    forEachRoundTrip(false, [&](TableSize sz, const SaveKind& k, const Picture& pic) {
        SCOPED_TRACE(describe(sz, k));
        k.choose(io().saveInfo());
        ASSERT_EQ(0, errorOf([&] { saveWith(bmp, p, pic); }));
        const std::vector<uint8_t> f = readBytes(p);
        Picture got;
        ASSERT_TRUE(decodeBmp(f, got));
        EXPECT_EQ(k.colours == 0 ? 24 : k.colours == 1 || k.colours == 5 ? 4 : 8, f[28]);
        ASSERT_TRUE(samePixels(pic, got, false));
        ++files;
    });
    EXPECT_GT(files, 100);
}

} // namespace bmp_round_trip_test
