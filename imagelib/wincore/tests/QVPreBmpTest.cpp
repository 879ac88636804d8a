/*
 * Checks the preview sink pixel by pixel and then the whole preview job around it. The drawing
 * tests call setFormat() first, since it sets the placement and paints the backdrop that later
 * putPix() runs rely on. Bitmap words read with at() are compared with refChecker() and
 * refBlend(), which work out the colours apart from the sink's own code. The job tests send a fake
 * file, and a handler that draws by itself, through runPreviewJob() into a 120 x 96 box. Sink
 * turns the window seams into counters, so no test sleeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageFile.h"
#include "imagelib/core/tests/FakeFormat.h"
#include "imagelib/wincore/PreviewJob.h"
#include "imagelib/wincore/QVPreBmp.h"
#include "imagelib/wincore/tests/PreviewReference.h"

namespace {

// Differs from the default background of QVPreBmp, so a match proves that the override was asked.
constexpr uint32_t kFace = 0xFFD4D0C8u;

// The sink with its window seams counted.
struct Sink : QVPreBmp {
    int repaints = 0, pauses = 0;
    Sink(bitmap_t& b) : QVPreBmp(b, Rect{0, 0, b.width(), b.height()}) {}
    void repaint() override { ++repaints; }
    uint32_t background() const override { return kFace; }
    void pause() override { ++pauses; }
    void setCancel(int v) { cancel_ = v; }
};

using tvtest::refBlend;
using tvtest::refChecker;

// Valid for 32-bit bitmaps only, as x steps in whole words from the start of the row.
uint32_t at(const DIBmp& b, int x, int y) { return reinterpret_cast<const uint32_t*>(b.imagePtr(y))[x]; }

// The two resolutions differ so that a swap of xDpi and yDpi would show.
PixInfo_t source(int w, int h)
{
    PixInfo_t p;
    p.width = w;
    p.height = h;
    p.format = kPixTrue;
    p.pixBit = 32;
    p.xDpi = 300;
    p.yDpi = 200;
    p.hasAlpha = 1;
    return p;
}

TEST(QVPreBmp, WideImageIsShrunkAndCentredVertically)
{
    DIBmp bmp(120, 96, 32);
    Sink s(bmp);
    PixInfo_t out;
    // Set to a nonzero value so the test can see setFormat() clear it.
    out.orientation = 3;
    ASSERT_EQ(s.setFormat(0, ImgInfo_t(), out, source(4000, 1000), 1), 1);
    // The width limits the scale: 120 / 4000 of 1000 rows is 30, and (96 - 30) / 2 leaves 33 rows
    // above.
    EXPECT_EQ(s.placement(), (Rect{0, 33, 120, 63}));
    EXPECT_EQ(out.width, 120);
    EXPECT_EQ(out.height, 30);
    EXPECT_EQ(out.format, kPixTrue);
    EXPECT_EQ(out.pixBit, 32);
    EXPECT_EQ(out.orientation, 0);
    EXPECT_EQ(out.xDpi, 300);
    EXPECT_EQ(out.yDpi, 200);
}

TEST(QVPreBmp, SmallImageKeepsItsSizeOnWhiteOverTheBackground)
{
    DIBmp bmp(120, 96, 32);
    Sink s(bmp);
    PixInfo_t out;
    s.setFormat(0, ImgInfo_t(), out, source(50, 20), 1);
    // No enlarging: the margins are (120 - 50) / 2 = 35 and (96 - 20) / 2 = 38.
    EXPECT_EQ(s.placement(), (Rect{35, 38, 85, 58}));
    EXPECT_GE(s.repaints, 1);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 120; ++x) {
            bool inside = x >= 35 && x < 85 && y >= 38 && y < 58;
            ASSERT_EQ(at(bmp, x, y), inside ? 0xFFFFFFFFu : kFace) << x << "," << y;
        }
}

TEST(QVPreBmp, RunsBlendOverTheCheckerboardPixelForPixel)
{
    DIBmp bmp(101, 47, 32);   // sizes that are not multiples of 7
    Sink s(bmp);
    PixInfo_t out;
    // A source as large as the bitmap puts the placement at 0, 0, so run and bitmap coordinates
    // are the same below.
    s.setFormat(0, ImgInfo_t(), out, source(101, 47), 0);
    ASSERT_EQ(s.placement(), (Rect{0, 0, 101, 47}));
    std::vector<RGB32_t> run(101);
    for (int y = 0; y < 47; ++y) {
        // Alpha grows by 5 a pixel and 1 a row, which gives 0 at x = 0 and 255 at x = 51 of the
        // first row, so the transparent, opaque and blended cases of putPix() all occur.
        for (int x = 0; x < 101; ++x)
            run[size_t(x)] = RGB32_t::fromWord((uint32_t(x * 37 + y * 11) & 0xFFFFFF) | uint32_t((x * 5 + y) % 256) << 24);
        ASSERT_EQ(s.putPix(0, y, 101, run.data(), 0), 101);
        for (int x = 0; x < 101; ++x)
            ASSERT_EQ(at(bmp, x, y), refBlend(run[size_t(x)].word(), refChecker(x, y, 101, 47))) << x << "," << y;
    }
}

TEST(QVPreBmp, RunFlagsStoreOrPaintTheCheckerboard)
{
    DIBmp bmp(30, 20, 32);
    Sink s(bmp);
    PixInfo_t out;
    s.setFormat(0, ImgInfo_t(), out, source(10, 4), 0);
    const Rect p = s.placement();
    // Alpha 0x80 tells storing from blending: a blended pixel would end with alpha 255.
    std::vector<RGB32_t> run(10, RGB32_t::fromWord(0x80123456u));
    s.putPix(0, 0, 10, run.data(), kRunOpaque);
    EXPECT_EQ(at(bmp, p.left + 3, p.top), 0x80123456u);   // stored unchanged
    s.putPix(0, 1, 10, run.data(), kRunTransparent);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(at(bmp, p.left + x, p.top + 1), refChecker(p.left + x, p.top + 1, 30, 20));
    EXPECT_EQ(s.putPix(0, 2, 0, run.data(), 0), 0);
    // The empty run returned its count of 0 and left the white of setFormat() in place.
    EXPECT_EQ(at(bmp, p.left, p.top + 2), 0xFFFFFFFFu);
    // A run outside the bitmap moves nothing.
    EXPECT_EQ(s.putPix(25, 0, 10, run.data(), 0), -1);
}

TEST(QVPreBmp, LaterImagesLayOverWhatIsDrawn)
{
    DIBmp bmp(20, 10, 32);
    Sink s(bmp);
    PixInfo_t out;
    s.setFormat(0, ImgInfo_t(), out, source(20, 10), 0);
    std::vector<RGB32_t> red(20, RGB32_t{0, 0, 255, 255});
    s.putPix(0, 0, 20, red.data(), 0);
    // Image 1 must not repaint the backdrop, or the red row would be lost.
    s.setFormat(1, ImgInfo_t(), out, source(20, 10), 0);
    EXPECT_EQ(at(bmp, 0, 0), 0xFFFF0000u);   // no new background
    std::vector<RGB32_t> half(20, RGB32_t{255, 0, 0, 128});
    // Over an earlier image a transparent run draws nothing, not even the checkerboard.
    s.putPix(0, 0, 20, half.data(), kRunTransparent);
    EXPECT_EQ(at(bmp, 0, 0), 0xFFFF0000u);
    s.putPix(0, 0, 20, half.data(), 0);
    EXPECT_EQ(at(bmp, 0, 0), refBlend(half[0].word(), 0xFFFF0000u));
}

TEST(QVPreBmp, AnswersCapsImageAndRegion)
{
    DIBmp bmp(120, 96, 32);
    Sink s(bmp);
    PixCaps_t c;
    ASSERT_EQ(s.caps(c), 1);
    EXPECT_EQ(c.maxWidth, 30000);
    EXPECT_EQ(c.maxHeight, 30000);
    EXPECT_EQ(c.maxSampleBits, 8);
    EXPECT_EQ(c.maxImages, 1);
    uint32_t all = PixCaps_t::kPreview | PixCaps_t::kSmallBuffers | PixCaps_t::kClipCanvas | PixCaps_t::kWholeRange;
    EXPECT_EQ(c.flags & all, all);
    ImgInfo_t img;
    s.getImage(0, img);
    EXPECT_EQ(img.totalRows, 96);
    EXPECT_EQ(img.canvas, (Rect{0, 0, 120, 96}));
    Rect dst{0, 0, 4000, 3000}, src = dst;
    s.setDstRect(0, img, dst, src);
    // The caller gets the bitmap's rectangle back, while region() keeps the one it passed in.
    EXPECT_EQ(dst, (Rect{0, 0, 120, 96}));
    EXPECT_EQ(s.region(), (Rect{0, 0, 4000, 3000}));
}

TEST(QVPreBmp, ProgressPausesEvery40000PixelsAndAnswersCancel)
{
    DIBmp bmp(12, 10, 32);
    Sink s(bmp);
    ImgInfo_t img;
    Rect dst{0, 0, 1000, 200}, src = dst;   // 2000 pixels a percent
    s.setDstRect(0, img, dst, src);
    EXPECT_EQ(s.progress(0), 1);
    EXPECT_EQ(s.progress(1), 1);
    EXPECT_EQ(s.pauses, 0);
    EXPECT_EQ(s.progress(20), 1);   // 40000 reached
    EXPECT_EQ(s.pauses, 1);
    // The pause moved the threshold to 80000, and 21 percent is only 42000 pixels.
    EXPECT_EQ(s.progress(21), 1);
    EXPECT_EQ(s.pauses, 1);
    // 100 percent pauses whatever the threshold is.
    EXPECT_EQ(s.progress(100), 1);
    EXPECT_EQ(s.pauses, 2);
    EXPECT_EQ(s.poll(), 1);
    s.setCancel(1);
    EXPECT_EQ(s.poll(), 0);
    EXPECT_EQ(s.progress(50), 0);
    EXPECT_EQ(s.reserved2(0, 0, 0), 3);
}

// A 400 x 100 file of one colour behind the fake handler, its header read,
// and a 120 x 96 box.
class PreviewJobOnFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.fs.put("C:\\a.raw", tvtest::fakeFile(400, 100, RGB32_t{10, 20, 30, 255}));
        ASSERT_EQ(list.readInfo("C:\\a.raw", info), 1);
    }

    // Members are built in this order, and it matters: handlers holds the address of raw, list is
    // made from handlers and none, and s refers to bmp.
    tvtest::MemWorld world;
    tvtest::FakeFormat raw;
    iIMGIO* handlers[1] = {&raw};
    int none = 0;
    ImageFile list{0, ImageLIB::FileIO{1, handlers}, &none, 1};
    ImgFileInfo_t info;
    DIBmp bmp{120, 96, 32};
    Sink s{bmp};
};

TEST_F(PreviewJobOnFile, LoadsThroughThePipelineIntoTheBox)
{
    tarv::runPreviewJob(list, list.entry(0), info, &raw.loadInfo, s, Rect{0, 0, 120, 96});
    EXPECT_EQ(s.placement(), (Rect{0, 33, 120, 63}));
    // The colour is given blue first, so 10, 20, 30 reads as 1E140A in the word. Row 48 lies
    // inside the placement, and row 10 above it still shows the background.
    EXPECT_EQ(at(bmp, 60, 48), 0xFF1E140Au);
    EXPECT_EQ(at(bmp, 60, 10), kFace);
}

TEST_F(PreviewJobOnFile, CancelEndsTheJobSilently)
{
    s.setCancel(1);
    EXPECT_NO_THROW(tarv::runPreviewJob(list, list.entry(0), info, nullptr, s, Rect{0, 0, 120, 96}));
    // A cancelled job must still close each file it opened.
    EXPECT_EQ(raw.opens, raw.closes);
}

// A handler that is no pixel source draws into the bitmap it is given.
struct Drawer : iIMGIO {
    // Each list of strings ends with an extra terminator, and the entry of null pointers ends the
    // table.
    FMTDESC d[2] = {{"DRW", "drw\0", "Draw\0*.drw\0"}, {nullptr, nullptr, nullptr}};
    Point asked{};
    const FMTDESC* loadDesc() override { return d; }
    int loadDIB(const char*, int32_t, DIBmp& dib, int) override
    {
        // Records the size of the bitmap the job passed in, which is what the test checks.
        asked = Point{dib.width(), dib.height()};
        std::vector<RGB32_t> row(size_t(dib.width()), RGB32_t{0, 255, 0, 255});
        for (int y = 0; y < dib.height(); ++y)
            dib.putPix(0, y, dib.width(), row.data());
        return 1;
    }
};

TEST(PreviewJob, HandlerWithoutPixelsDrawsAtMostTheBoxSize)
{
    Drawer drw;
    iIMGIO* handlers[1] = {&drw};
    int none = 0;
    ImageFile list(0, ImageLIB::FileIO{1, handlers}, &none, 1);
    ImgFileInfo_t info;
    info.pix.width = 30000;
    info.pix.height = 1000;
    DIBmp bmp(120, 96, 32);
    Sink s(bmp);
    tarv::runPreviewJob(list, list.entry(0), info, nullptr, s, Rect{0, 0, 120, 96});
    // 120 / 30000 of 1000 rows is 4; centred in 96 they take rows 46 to 49, so row 47 below is
    // green.
    EXPECT_EQ(drw.asked, (Point{120, 4}));
    EXPECT_EQ(at(bmp, 60, 47), 0xFF00FF00u);
    info.fmtValue1 = 64;
    info.fmtValue2 = 48;
    tarv::runPreviewJob(list, list.entry(0), info, nullptr, s, Rect{0, 0, 120, 96});
    // With the two values set, the bitmap has their size although info.pix still says 30000 x
    // 1000.
    EXPECT_EQ(drw.asked, (Point{64, 48}));
}

} // namespace
