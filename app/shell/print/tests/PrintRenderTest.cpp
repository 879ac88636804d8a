// A rendered image rectangle against the composite over white, merged into a
// 16-bit node and read by its high bytes.
#include "app/shell/print/PrintRender.h"
#include "app/shell/tests/ShellFixtures.h"

#include "document/print/OnWhite.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "framework/Gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace print_render_test {

using printlayout::Rect;

// A layer with a colour ramp, opaque but for a half-covered block.
std::unique_ptr<QV::FBitmap> rampLayer(int w, int h)
{
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(w, h, true, false, 16));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QV::Point p(x, y);
            // Runs from 0 to just under full scale: with w 64, column 32 gets 32767.
            layer->channel(0)->setValueAt(p, static_cast<uint16_t>(x * 65535 / w), false);
            layer->channel(1)->setValueAt(p, static_cast<uint16_t>(y * 65535 / h), false);
            // Repeats along the diagonals: x + y of 255 gives 65535, while 256 wraps round to 256.
            layer->channel(2)->setValueAt(p, static_cast<uint16_t>((x + y) * 257 % 65536), false);
            // The lower right quarter is half covered, so white has to show through there.
            layer->mask->setValueAt(p, x >= w / 2 && y >= h / 2 ? 0x8000 : 0xFFFF, false);
        }
    return layer;
}

// Uses the same layOnWhite as the renderer, but on the whole layer without an offset. The
// comparison therefore covers the shift to the source corner, the drawing into the section and the
// copies.
std::unique_ptr<QV::FBitmap> reference(QV::FBitmap* layer)
{
    return std::unique_ptr<QV::FBitmap>(layOnWhite(layer, layer->width, layer->height));
}

// A top-down 24-bit section selected into a memory context.
struct Target {
    CDC dc;
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    int width, height;
    Target(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = shell_test::topDownInfo(w, h, 24);
        void* p = nullptr;
        dc.Attach(::CreateCompatibleDC(nullptr));
        bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        ::SelectObject(dc, bitmap);
    }
    // The context is deleted first, so the bitmap is no longer selected when its turn comes.
    // Detach keeps the wrapper from holding a deleted handle.
    ~Target()
    {
        ::DeleteDC(dc.Detach());
        ::DeleteObject(bitmap);
    }
    // Rows are padded to 4 bytes: 1150 pixels take 3450 bytes and a stride of 3452. Top-down order
    // puts row 0 at the start of bits.
    const uint8_t* pixel(int x, int y) const { return bits + y * ((width * 3 + 3) / 4 * 4) + x * 3; }
};

TEST(PrintRender, RectangleMatchesTheCompositeOverWhite)
{
    struct Case {
        const char* name;
        int w, h;
        Rect source;
    };
    // The last source is 1150 by 1040; its width is not a multiple of 4, so the renderer's section
    // is wider than the image.
    const Case cases[] = {
        {"small rectangle, one copy", 64, 48, {10, 5, 50, 40}},
        {"whole image", 64, 48, {0, 0, 64, 48}},
        {"large rectangle, copied in bands", 1300, 1100, {100, 50, 1250, 1090}},
    };
    for (const Case& c : cases) {
        auto layer = rampLayer(c.w, c.h);
        auto flat = reference(layer.get());
        // The target has the size of the source, so nothing is scaled and pixels can be compared
        // exactly.
        const int tw = static_cast<int>(c.source.width()), th = static_cast<int>(c.source.height());
        Target target(tw, th);
        ASSERT_TRUE(renderImageRect(layer.get(), target.dc, Rect{0, 0, tw, th}, c.source)) << c.name;
        ::GdiFlush();
        // The renderer shifts the group while compositing; it must be back at the origin
        // afterwards.
        EXPECT_EQ(layer->offset.x, 0);
        EXPECT_EQ(layer->offset.y, 0);
        // Stops each case after five wrong pixels, so one misplaced row does not flood the log.
        int wrong = 0;
        for (int y = 0; y < th && wrong < 5; ++y)
            for (int x = 0; x < tw && wrong < 5; ++x) {
                const QV::Point p(x + c.source.left, y + c.source.top);
                const uint8_t* px = target.pixel(x, y);
                const int r = flat->channel(0)->valueAt(p) >> 8, g = flat->channel(1)->valueAt(p) >> 8,
                          b = flat->channel(2)->valueAt(p) >> 8;
                // The section stores blue, green, red, so px[2] is compared with channel 0.
                if (px[2] != r || px[1] != g || px[0] != b) {
                    ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << int(px[2]) << " " << int(px[1])
                                  << " " << int(px[0]) << " against " << r << " " << g << " " << b;
                    ++wrong;
                }
            }
    }
}

TEST(PrintRender, NothingToRenderAndNoGroup)
{
    Target target(4, 4);
    auto layer = rampLayer(8, 8);
    // Left equals right, so the source is empty: success with nothing drawn.
    EXPECT_TRUE(renderImageRect(layer.get(), target.dc, Rect{0, 0, 4, 4}, Rect{2, 2, 2, 6}));
    // With a source that is not empty, a missing group is a failure.
    EXPECT_FALSE(renderImageRect(nullptr, target.dc, Rect{0, 0, 4, 4}, Rect{0, 0, 4, 4}));
}

} // namespace print_render_test
