// The lighting icons: the committed bitmaps are the generator's, each has
// its size and mask, and kind, direction and size stay recognisable.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "filters/dialogs/model/LightingPanelGeometry.h"
#include "filters/dialogs/resources/icons/LightingIcons.h"

namespace QV::lighting_icons_test {
namespace {

using LightingIcons::Icon;

// A file that cannot be opened gives an empty vector, which never equals a BMP with its header, so
// a missing bitmap fails the comparison.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts square image k out of a strip. The height serves as the side, since a strip's width is
// eight sides: in the 22-pixel strip, row 1 of image 2 starts at byte (176 + 44) * 3 = 660.
std::vector<uint8_t> image(const Icon& icon, int k)
{
    const int side = icon.height;
    std::vector<uint8_t> out;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side * 3; ++x)
            out.push_back(icon.rgb[(static_cast<size_t>(y) * icon.width + k * side) * 3 + x]);
    return out;
}

TEST(LightingIcons, CommittedBitmapsAreTheGeneratorsOwn)
{
    // Comparing inside EXPECT_TRUE reports the file's name without printing both byte arrays.
    for (const Icon& icon : LightingIcons::all())
        EXPECT_TRUE(readFile(std::string(TV_ICONS_DIR) + "/" + icon.file) == LightingIcons::bmpFile(icon))
            << icon.file << ": run lighting_icons on this folder";
}

TEST(LightingIcons, SizesAndMasks)
{
    const auto icons = LightingIcons::all();
    ASSERT_EQ(icons.size(), 12u);
    std::map<int, const Icon*> byId;
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].resourceId, 321 + int(i));
        // The pointers stay valid because icons is not changed after this loop.
        byId[icons[i].resourceId] = &icons[i];
    }
    struct Case {
        int imageId, maskId, side, images;
    } cases[] = {{322, 329, 26, 8}, {321, 330, 22, 8}, {324, 331, 26, 8},
                 {323, 332, 22, 8}, {326, 327, 26, 1}, {325, 328, 22, 1}};
    for (const Case& c : cases) {
        const Icon& img = *byId[c.imageId];
        const Icon& mask = *byId[c.maskId];
        EXPECT_EQ(img.width, c.side * c.images) << c.imageId;
        EXPECT_EQ(img.height, c.side) << c.imageId;
        EXPECT_EQ(mask.width, img.width) << c.maskId;
        EXPECT_EQ(mask.height, img.height) << c.maskId;
        // Whatever the image shows lies inside the mask, and the mask is
        // more than the white inside: the outline too.
        size_t inMask = 0, white = 0;
        // Both counts run over bytes, three to a pixel, so comparing them is the same as comparing
        // pixels. The mask is read at the image's index, which relies on the equal sizes checked
        // above.
        for (size_t i = 0; i < img.rgb.size(); ++i) {
            if (img.rgb[i] != 0) {
                EXPECT_EQ(mask.rgb[i], 255) << c.imageId << " at " << i;
            }
            inMask += mask.rgb[i] == 255;
            white += img.rgb[i] == 255;
        }
        EXPECT_GT(inMask, white) << c.imageId;
        EXPECT_GT(white, 0u) << c.imageId;
        // Compares each pair of directions once, 28 pairs for a strip and none for a single bulb.
        for (int a = 0; a < c.images; ++a)
            for (int b = a + 1; b < c.images; ++b)
                EXPECT_NE(image(img, a), image(img, b)) << c.imageId << " images " << a << " and " << b;
    }
    // The kinds differ at each size (the strips' first image against the bulb).
    for (auto [a, b] : {std::pair{321, 323}, {321, 325}, {323, 325}, {322, 324}, {322, 326}, {324, 326}})
        EXPECT_NE(image(*byId[a], 0), image(*byId[b], 0)) << a << " " << b;
}

TEST(LightingIcons, PanelFindsTheImageOfEachDirection)
{
    // A round trip: image 6 gives 45 degrees, and for 45 degrees the panel has to choose image 6
    // again.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(LightingPanel::stripImage(float(LightingIcons::stripDegrees(k))), k) << k;
}

TEST(LightingIcons, BmpHeader)
{
    // Copied, since the vector returned by all() is gone after this statement.
    const Icon spot = LightingIcons::all()[0];
    const auto bytes = LightingIcons::bmpFile(spot);
    // The strip is 8 * 22 = 176 pixels wide. Its 528 bytes a row need no padding, so the file has
    // 54 + 528 * 22 = 11670 bytes.
    const uint32_t rowBytes = (3 * 176 + 3) / 4 * 4;
    ASSERT_EQ(bytes.size(), 54 + rowBytes * 22);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // Width, height and bits per pixel sit at offsets 18, 22 and 28, low byte first.
    EXPECT_EQ(bytes[18] | bytes[19] << 8, 176);
    EXPECT_EQ(bytes[22], 22);
    EXPECT_EQ(bytes[28], 24);
}

} // namespace
} // namespace QV::lighting_icons_test
