// Engine bitmaps as Windows bitmaps: sizes, placement and colours read
// back from the bitmaps.
#include "app/shell/tests/ShellFixtures.h"
#include "document/win/WinBitmaps.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace win_bitmaps_test {

// The bitmap's pixels as 0x00RRGGBB, top row first.
std::vector<uint32_t> pixelsOf(HBITMAP bitmap, int& width, int& height)
{
    BITMAP info{};
    ::GetObjectA(bitmap, sizeof info, &info);
    width = info.bmWidth;
    height = info.bmHeight;
    // Asking for 32-bit rows, top first, makes GetDIBits convert from whatever depth and row order
    // the bitmap has, so one index formula serves all the tests.
    BITMAPINFO bi = shell_test::topDownInfo(width, height, 32);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    HDC dc = ::GetDC(nullptr);
    ::GetDIBits(dc, bitmap, 0, UINT(height), out.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    // The fourth byte carries no colour and may differ between bitmaps, so it is cleared before
    // comparing.
    for (uint32_t& p : out)
        p &= 0xFFFFFF;
    return out;
}

// A document of one red layer.
std::unique_ptr<QV::FBitmapRoot> redDocument(int w, int h)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(w, h, false, 8));
    (*(*root)[0])[0]->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}), false);
    return root;
}

// The width goes up to the next multiple of four, so 5 becomes 8, while the height of 3 stays. A
// null node gives a null bitmap.
TEST(WinBitmaps, SectionIsAsWideAsTheNodeRoundedUpToFour)
{
    EXPECT_EQ(createDibSectionFromBitmap(nullptr, 0), nullptr);
    auto doc = redDocument(5, 3);
    HBITMAP section = createDibSectionFromBitmap(doc.get(), 0);
    ASSERT_NE(section, nullptr);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = pixelsOf(section, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(px[0], 0xFF0000u);
    // Index 2 * 8 + 4 = 20 is the last real pixel of the bottom row. Columns 5 to 7 are padding
    // and are not checked.
    EXPECT_EQ(px[static_cast<size_t>(2) * w + 4], 0xFF0000u);
    ::DeleteObject(section);
}

TEST(WinBitmaps, ThumbnailsCentreSmallImagesAndShrinkLargeOnes)
{
    struct Case {
        int w, h, size;
        int left, top, right, bottom;   // the red area, exclusive
    };
    // Small images keep their size: 10 x 6 in 32 starts at (32 - 10) / 2 = 11 and (32 - 6) / 2 =
    // 13. Large ones shrink with their proportions kept: 200 x 100 in 50 becomes 50 x 25, starting
    // at row 25 / 2 = 12 and ending before 37, so the odd spare row falls below.
    const Case cases[] = {
        {10, 6, 32, 11, 13, 21, 19},   // 1:1 in the middle
        {200, 100, 50, 0, 12, 50, 37}, // the width becomes the size
        {100, 200, 50, 12, 0, 37, 50}, // the height becomes the size
    };
    for (const Case& c : cases) {
        auto doc = redDocument(c.w, c.h);
        HBITMAP thumb = createThumbnailBitmap(doc.get(), c.size);
        ASSERT_NE(thumb, nullptr);
        int w = 0, h = 0;
        const std::vector<uint32_t> px = pixelsOf(thumb, w, h);
        ASSERT_EQ(w, c.size);
        ASSERT_EQ(h, c.size);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // Exact colours right up to the border mean that shrinking may not blend the red
                // with the white around it.
                EXPECT_EQ(px[static_cast<size_t>(y) * w + x], inside ? 0xFF0000u : 0xFFFFFFu)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        ::DeleteObject(thumb);
    }
}

TEST(WinBitmaps, PenWidthBarIsCentredAndStopsShortOfTheEdges)
{
    HBITMAP bar = createPenWidthPreviewBitmap(4.7f, 16);
    ASSERT_NE(bar, nullptr);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = pixelsOf(bar, w, h);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The width 4.7 is cut to 4 and not rounded to 5, so the bar fills rows (16 - 4) / 2 =
            // 6 to 9. One white column remains at each end.
            const bool black = y >= 6 && y < 10 && x >= 1 && x < 15;
            EXPECT_EQ(px[static_cast<size_t>(y) * w + x], black ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    ::DeleteObject(bar);
}

TEST(WinBitmaps, BrushTipIsDarkInTheMiddleAndWhiteOutside)
{
    int w = 0, h = 0;
    // A first argument of 0 still gives a bitmap, white throughout, and not null.
    HBITMAP none = createBrushPreviewDib(0, 0, 100, 0, 16);
    ASSERT_NE(none, nullptr);
    for (uint32_t p : pixelsOf(none, w, h))
        EXPECT_EQ(p, 0xFFFFFFu);
    ::DeleteObject(none);

    HBITMAP tip = createBrushPreviewDib(8, 0, 100, 0, 16);
    ASSERT_NE(tip, nullptr);
    const std::vector<uint32_t> px = pixelsOf(tip, w, h);
    ASSERT_EQ(w, 16);
    // The middle is only required to be below half brightness, so the exact shade may change. The
    // corner must be pure white.
    EXPECT_LT(px[static_cast<size_t>(8) * w + 8] & 0xFF, 0x80u);
    EXPECT_EQ(px[0], 0xFFFFFFu);
    ::DeleteObject(tip);
}

} // namespace win_bitmaps_test
