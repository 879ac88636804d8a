/*
 * Loads pictures through the preview's worker into a 32-bit bitmap and compares the pixels with
 * separately computed values. The fixture starts the preview before each test and stops it after.
 * A test writes a file, wraps it in a Request and hands over its notice, then calls finish before
 * reading pixels, or cancel to break the load off. Differences in jobs show how many loads have
 * ended.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imagelib/core/ImageFile.h"
#include "imagelib/win/QVFilePreview.h"
#include "imagelib/win/tests/WinTestKit.h"
#include "imagelib/wincore/tests/PreviewReference.h"

namespace {

constexpr int kW = 120, kH = 96;

// GetSysColor puts red in the low byte and the bitmap's words put blue there, so the two change
// places and alpha is set: 0x00C8D0D4 becomes 0xFFD4D0C8.
uint32_t face()
{
    COLORREF c = GetSysColor(COLOR_BTNFACE);
    return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16 | 0xFF000000u;
}

// The preview's picture as written down: 7-pixel checks offset by half the
// remainder, colours blended per channel and truncated.
uint32_t checker(int x, int y) { return tvtest::refChecker(x, y, kW, kH); }
using tvtest::refBlend;

uint32_t at(W32Bmp& b, int x, int y)
{
    b.sync();
    return reinterpret_cast<const uint32_t*>(b.imagePtr(y))[x];
}

// One file of the built-in formats, ready to be requested.
struct Request {
    int one = 1;   // before the list, which reads it
    ImageFile list;
    tarv::PageNotice notice;
    explicit Request(const std::string& path) : list(0, ImageLIB::FileIO{}, &one, 0)
    {
        int e = list.findFormat(PathBuf(path.c_str()).ext());
        notice.entry = e;
        // Points into this object, so a copied Request would still refer to the list of the first
        // one.
        notice.list = &list;
        notice.desc = list.entry(e).desc;
        notice.handler = list.entry(e).handler;
        ok = list.readInfo(path.c_str(), notice.info) == 1;
    }
    bool ok = false;
};

struct Preview : ::testing::Test {
    W32Bmp bmp{kW, kH, 32};
    QVFilePreview preview{nullptr, Rect{0, 0, kW, kH}, bmp};
    void SetUp() override
    {
        ASSERT_TRUE(bmp);
        preview.clear();
        ASSERT_NE(preview.start(), nullptr);
    }
    // The last test has already called stop by then, so stop must bear being called twice.
    void TearDown() override { preview.stop(); }
};

// Red and green keep within their bytes for the 50 x 20 picture, 49 * 5 = 245 and 19 * 11 = 209; a
// larger one would let them spill into the next channel.
uint32_t halfAlpha(int x, int y) { return uint32_t((x * 13 + y * 7) & 255) << 24 | uint32_t(x * 5) << 16 | uint32_t(y * 11) << 8 | 0x40; }

TEST_F(Preview, PlacementBackgroundAndBlendMatchTheFormulas)
{
    wintest::TempDir dir("tarvlib_preview_a");
    wintest::RampSource src(50, 20, halfAlpha, true);
    std::string path = dir.file("alpha.png");
    ASSERT_TRUE(wintest::saveImage(path, src));
    Request rq(path);
    ASSERT_TRUE(rq.ok);
    iIMGIO::DLGINFO options;
    preview.request(rq.notice, &options);
    preview.finish();
    // Centred and not enlarged: (120 - 50) / 2 = 35 and (96 - 20) / 2 = 38.
    EXPECT_EQ(preview.placement(), (Rect{35, 38, 85, 58}));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool inside = x >= 35 && x < 85 && y >= 38 && y < 58;
            uint32_t want = inside ? refBlend(halfAlpha(x - 35, y - 38), checker(x, y)) : face();
            ASSERT_EQ(at(bmp, x, y), want) << x << "," << y;
        }
}

TEST_F(Preview, ThreeQuickRequestsLeaveTheLastPicture)
{
    wintest::TempDir dir("tarvlib_preview_b");
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    std::string paths[3];
    for (int i = 0; i < 3; ++i) {
        // RampSource takes a plain function pointer, so the lambda cannot capture the colour and
        // reads it from a static, set before each save.
        static uint32_t c;
        c = colours[i];
        wintest::RampSource src(4000, 1000, [](int, int) { return c; });
        paths[i] = dir.file("solid" + std::to_string(i) + ".png");
        ASSERT_TRUE(wintest::saveImage(paths[i], src));
    }
    Request a(paths[0]), b(paths[1]), c(paths[2]);
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    long before = preview.jobs();
    preview.request(a.notice, nullptr);
    preview.request(b.notice, nullptr);
    preview.request(c.notice, nullptr);
    preview.finish();
    EXPECT_EQ(preview.jobs() - before, 3);
    // Scaled to the full width, 4000 x 1000 becomes 120 x 30, with (96 - 30) / 2 = 33 rows free
    // above; row 48 is in the picture, row 10 outside it.
    EXPECT_EQ(preview.placement(), (Rect{0, 33, 120, 63}));
    for (int x = 0; x < kW; x += 7)
        EXPECT_EQ(at(bmp, x, 48), colours[2]) << x;
    EXPECT_EQ(at(bmp, 60, 10), face());
}

// Files of the read-only formats, written by hand: a top-down Targa and
// a run-length PCX of three planes, each byte stored as a run of one.
void writeTarga(const std::string& path, int w, int h)
{
    std::vector<uint8_t> v(18, 0);
    v[2] = 2;
    v[12] = uint8_t(w);
    v[13] = uint8_t(w >> 8);
    v[14] = uint8_t(h);
    v[15] = uint8_t(h >> 8);
    v[16] = 24;
    v[17] = 0x20;
    v.reserve(v.size() + size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v.push_back(uint8_t(x));
            v.push_back(uint8_t(y));
            v.push_back(0x40);
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(v.data(), 1, v.size(), f);
    std::fclose(f);
}

void writePcx(const std::string& path, int w, int h)
{
    std::vector<uint8_t> v(128, 0);
    v[0] = 10;
    v[1] = 5;
    v[2] = 1;
    v[3] = 8;
    auto put16 = [&](size_t at, int x) {
        v[at] = uint8_t(x);
        v[at + 1] = uint8_t(x >> 8);
    };
    put16(8, w - 1);
    put16(10, h - 1);
    put16(12, 72);
    put16(14, 72);
    v[65] = 3;
    // Bytes per plane row, rounded up to even, 5 to 6; the loop below writes the extra byte too.
    put16(66, w + (w & 1));
    put16(68, 1);
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < w + (w & 1); ++x) {
                uint8_t b = uint8_t(plane == 0 ? x : plane == 1 ? y : 0x40);
                // A byte with both top bits set would be read as a run count, so it follows a
                // count of one: 200 is stored as C1 C8, 100 as 64 alone.
                if (b >= 0xC0)
                    v.push_back(0xC1);
                v.push_back(b);
            }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(v.data(), 1, v.size(), f);
    std::fclose(f);
}

// A 30,000 x 1,000 picture of every format that can hold one: cancel and
// stop return while it loads, and the worker ends with the preview.
TEST_F(Preview, CancelAndStopReturnWhileLargeFilesLoad)
{
    wintest::TempDir dir("tarvlib_preview_c");
    wintest::RampSource src(30000, 1000, wintest::ramp);
    writeTarga(dir.file("large.tga"), 30000, 1000);
    writePcx(dir.file("large.pcx"), 30000, 1000);
    for (const char* ext : {"bmp", "jpg", "png", "tif", "gif", "tga", "pcx"}) {
        std::string path = dir.file(std::string("large.") + ext);
        if (std::string(ext) != "tga" && std::string(ext) != "pcx") {
            ASSERT_TRUE(wintest::saveImage(path, src)) << ext;
        }
        Request rq(path);
        ASSERT_TRUE(rq.ok) << ext;
        preview.request(rq.notice, nullptr);
        // Read after the request: the count must already include the job left running by the round
        // before, and this file must still be loading, for the difference to be one.
        long before = preview.jobs();
        preview.cancel();
        // The job of this file ended (the one left running before it too).
        EXPECT_EQ(preview.jobs() - before, 1) << ext;
        // The picture would fill rows 46 to 49, so row 48 shows whether any of it was left behind.
        for (int x = 0; x < kW; x += 11)
            ASSERT_EQ(at(bmp, x, 48), face()) << ext;
        preview.request(rq.notice, nullptr);
    }
    preview.stop();
    EXPECT_EQ(preview.handle(), nullptr);
}

} // namespace
