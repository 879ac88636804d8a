/*
 * Checks the picture that is put on a 3D shape: how its RGBA bytes are made from a colour or a
 * layer, its size limit, its thumbnail, and the handling of its path. Pictures are built in memory
 * and the path tests work on strings alone, so no image file is needed. Several paths hold a
 * double-byte character whose second byte equals a backslash, which a plain byte search would take
 * for a separator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bitmap/FBitmapMLT.h"
#include "generators/common/Picture3D.h"

namespace QV {
namespace {

TEST(Picture3D, ColourPictureIsTenByTenOfTheHighBytes)
{
    Picture3D p;
    // 0x12FF tells cutting from rounding: its high byte is 0x12, while scaling to the nearest
    // 8-bit value would give 0x13.
    p.makeColour(0x12FF, 0xAB00, 0x0001);
    ASSERT_EQ(p.width, 10);
    ASSERT_EQ(p.height, 10);
    ASSERT_EQ(p.pixels.size(), 400u);
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(p.pixels[i * 4 + 0], 0x12);
        EXPECT_EQ(p.pixels[i * 4 + 1], 0xAB);
        EXPECT_EQ(p.pixels[i * 4 + 2], 0x00);
        EXPECT_EQ(p.pixels[i * 4 + 3], 255);
    }
}

TEST(Picture3D, TakenFromALayerWithItsMask)
{
    std::unique_ptr<FBitmapRGB> layer(FBitmapRGB::create(3, 2, true, false, 8));
    ASSERT_TRUE(layer && layer->mask);
    // The high bytes differ by channel and column, so a swapped channel or a shifted pixel shows
    // up. The alphas cover opaque, half and clear.
    const uint16_t red[3] = {0x1000, 0x2000, 0x3000}, green[3] = {0x4000, 0x5000, 0x6000},
                   blue[3] = {0x7000, 0x8000, 0x9000}, alpha[3] = {0xFFFF, 0x8080, 0};
    for (int y = 0; y < 2; ++y) {
        layer->channel(0)->writeRun(Point(0, y), 3, red, false);
        layer->channel(1)->writeRun(Point(0, y), 3, green, false);
        layer->channel(2)->writeRun(Point(0, y), 3, blue, false);
        layer->mask->writeRun(Point(0, y), 3, alpha, false);
    }
    Picture3D p;
    ASSERT_TRUE(p.takeFromLayer(layer.get()));
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    // One row of three pixels as interleaved R, G, B, A. Both layer rows are the same, so the loop
    // compares each with this list at a stride of 12 bytes.
    const uint8_t want[12] = {0x10, 0x40, 0x70, 0xFF, 0x20, 0x50, 0x80, 0x80, 0x30, 0x60, 0x90, 0x00};
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(p.pixels[y * 12 + i], want[i]) << y << ":" << i;

    // A hidden mask gives way to the layer's opacity.
    layer->mask->visible = 0;
    // The high byte 0x7F must turn up as alpha in the first and the third pixel, whose mask values
    // were 0xFF and 0.
    layer->opacity = 0x7F00;
    ASSERT_TRUE(p.takeFromLayer(layer.get()));
    EXPECT_EQ(p.pixels[3], 0x7F);
    EXPECT_EQ(p.pixels[11], 0x7F);

    Picture3D untouched;
    untouched.makeColour(0, 0, 0);
    // A failed take must leave the earlier picture in place, here the 10 x 10 colour one.
    EXPECT_FALSE(untouched.takeFromLayer(nullptr));
    EXPECT_EQ(untouched.width, 10);
}

TEST(Picture3D, SizeLimitIsCheckedIn64Bits)
{
    EXPECT_TRUE(Picture3D::sizeAllowed(1, 1));
    EXPECT_TRUE(Picture3D::sizeAllowed(16384, 16384));  // exactly 2^30 bytes
    // One row more than the limit, 65536 bytes over.
    EXPECT_FALSE(Picture3D::sizeAllowed(16384, 16385));
    EXPECT_FALSE(Picture3D::sizeAllowed(65536, 65536)); // wraps to 0 in 32 bits
    EXPECT_FALSE(Picture3D::sizeAllowed(0, 10));
    EXPECT_FALSE(Picture3D::sizeAllowed(10, -1));
}

TEST(Picture3D, PathsThatAreNotOpened)
{
    struct Case {
        const char* path;
        bool refused;
    };
    // Refused are network and device paths, and reserved device names in any case, with an
    // extension or with a space before it. COM10 and console only begin like such names and pass.
    // In the last path the literal is split because \x5C followed by C would be read as one longer
    // hex escape; its file name is the double-byte character plus CON, which is not reserved.
    for (const Case& c : {Case{"C:\\pictures\\sky.bmp", false}, Case{"sky.png", false}, Case{"", false},
                          Case{"\\\\server\\share\\a.bmp", true}, Case{"//server/share/a.bmp", true},
                          Case{"\\\\.\\PhysicalDrive0", true}, Case{"\\\\?\\C:\\a.bmp", true},
                          Case{"CON", true}, Case{"c:\\dir\\nul.bmp", true}, Case{"aux", true},
                          Case{"C:\\x\\COM1.jpg", true}, Case{"lpt9", true}, Case{"C:\\x\\COM10.jpg", false},
                          Case{"C:\\x\\console.bmp", false}, Case{"C:\\x\\con .bmp", true},
                          // "表" ends in 0x5C: the trail byte is no separator.
                          Case{"C:\\\x95\x5C\\CON", true}, Case{"C:\\\x95\x5C" "CON", false}}) {
        EXPECT_EQ(Picture3D::pathRefused(c.path), c.refused) << c.path;
    }
}

TEST(Picture3D, PathsAreCutOnCharacterBoundaries)
{
    EXPECT_EQ(Picture3D::cutPath("C:\\a.bmp"), "C:\\a.bmp");
    // At most 259 bytes are kept.
    EXPECT_EQ(Picture3D::cutPath(std::string(300, 'a')), std::string(259, 'a'));
    // A double-byte character straddling the limit goes whole.
    std::string dbcs = std::string(258, 'a') + "\x95\x5C" + "b";
    // The lead byte is the 259th and would just fit, but its trail byte would not, so the cut
    // falls back to 258.
    EXPECT_EQ(Picture3D::cutPath(dbcs), std::string(258, 'a'));
    // A lone lead byte at the end is dropped.
    EXPECT_EQ(Picture3D::cutPath("abc\x95"), "abc");
    // The length of 5 is needed to get the zero byte into the string; the cut then ends at that
    // byte.
    EXPECT_EQ(Picture3D::cutPath(std::string("ab\0cd", 5)), "ab");
}

TEST(Picture3D, NameAndExtensionForTheMessage)
{
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
    };
    // The last dot counts, and only after the last separator, so the dot in the folder a.b gives
    // no extension. A drive colon ends the folder part too, and the extension keeps its dot.
    for (const Case& c : {Case{"C:\\pics\\sky.bmp", "sky", ".bmp"}, Case{"C:\\a.b\\noext", "noext", ""},
                          Case{"x.tar.gz", "x.tar", ".gz"}, Case{"D:pic.png", "pic", ".png"},
                          Case{"C:\\\x95\x5C.jpg", "\x95\x5C", ".jpg"}}) {
        std::string name, ext;
        Picture3D::nameAndExtension(c.path, name, ext);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

// Every thumbnail pixel is black or a premultiplied picture pixel, the
// picture block is centred and its fitting side fills the area.
TEST(Picture3D, ThumbnailFitsWideTallAndSquarePicturesInsideTheArea)
{
    struct Size {
        int w, h;
    };
    // Extreme shapes such as 1 x 7 check that the shorter side is still drawn when it is scaled.
    for (Size pic : {Size{40, 10}, Size{10, 40}, Size{20, 20}, Size{1, 1}, Size{1, 7}})
        for (Size area : {Size{60, 20}, Size{20, 60}, Size{30, 30}}) {
            Picture3D p;
            p.width = pic.w;
            p.height = pic.h;
            p.pixels.resize(static_cast<size_t>(pic.w) * pic.h * 4);
            for (size_t i = 0; i < p.pixels.size(); i += 4) {
                // Premultiplied by 128 / 255 these become 100, 50 and 25. None is zero, so a black
                // pixel below can only be background.
                p.pixels[i] = 200, p.pixels[i + 1] = 100, p.pixels[i + 2] = 50, p.pixels[i + 3] = 128;
            }
            const std::vector<uint8_t> t = p.thumbnail(area.w, area.h);
            ASSERT_EQ(t.size(), static_cast<size_t>(area.w) * area.h * 3);
            // The bounds start inverted, so the first picture pixel sets all four.
            int l = area.w, r = -1, top = area.h, b = -1;
            for (int y = 0; y < area.h; ++y)
                for (int x = 0; x < area.w; ++x) {
                    const uint8_t* q = t.data() + (static_cast<size_t>(y) * area.w + x) * 3;
                    if (q[0] == 0 && q[1] == 0 && q[2] == 0)
                        continue;
                    // Red comes first here, unlike the blue-first rows of Preview3D::blockImage.
                    ASSERT_EQ(q[0], 200 * 128 / 255);
                    ASSERT_EQ(q[1], 100 * 128 / 255);
                    ASSERT_EQ(q[2], 50 * 128 / 255);
                    l = std::min(l, x), r = std::max(r, x), top = std::min(top, y), b = std::max(b, y);
                }
            const int cw = r - l + 1, ch = b - top + 1;
            EXPECT_TRUE(cw == area.w || ch == area.h) << pic.w << "x" << pic.h << " in " << area.w << "x" << area.h;
            // The left and right margins may differ by one pixel, since an odd remainder cannot be
            // halved.
            EXPECT_LE(std::abs(l - (area.w - 1 - r)), 1);
            EXPECT_LE(std::abs(top - (area.h - 1 - b)), 1);
        }
}

TEST(Picture3D, ThumbnailSamplesTheNearestPixel)
{
    // Four columns of distinct red into an 8 x 2 area: two pixels each.
    Picture3D p;
    p.width = 4;
    p.height = 1;
    // The alphas are 255, so premultiplying leaves the reds as they are and the result shows the
    // sampled column directly. 4 x 1 fits 8 x 2 at a scale of 2.
    p.pixels = {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255};
    const std::vector<uint8_t> t = p.thumbnail(8, 2);
    const uint8_t want[8] = {10, 10, 20, 20, 30, 30, 40, 40};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(t[x * 3], want[x]) << x;
    EXPECT_TRUE(Picture3D().thumbnail(0, 5).empty());
}

} // namespace
} // namespace QV
