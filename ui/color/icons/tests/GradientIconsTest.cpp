// The direction icons: the committed files are the generator's, and each
// band runs the way its button says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/color/icons/GradientIcons.h"

namespace tvcolor::gradient_icons_test {
namespace {

namespace GI = GradientIcons;

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GradientIcons, CommittedIconsAreTheGeneratorsOwn)
{
    for (const GI::Icon& icon : GI::all())
        EXPECT_TRUE(readFile(std::string(TV_ICONS_DIR) + "/" + icon.file) == GI::icoFile(icon))
            << icon.file << ": run gradient_icons on the resources folder";
}

TEST(GradientIcons, IdsFilesAndHeader)
{
    const auto icons = GI::all();
    ASSERT_EQ(icons.size(), 4u);
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].resourceId, 454 + int(i));
        const auto bytes = GI::icoFile(icons[i]);
        // Directory, entry, header, 36 x 16 pixels, 16 mask rows of 8 bytes.
        ASSERT_EQ(bytes.size(), 22u + 40u + 36u * 16u * 4u + 16u * 8u);
        EXPECT_EQ(bytes[6], 36);
        EXPECT_EQ(bytes[7], 16);
        EXPECT_EQ(bytes[22 + 8], 32);   // height of image and mask
    }
}

TEST(GradientIcons, BandsRunInTheirDirection)
{
    struct Case {
        int id;
        bool darkLeft, darkMiddle, darkRight;
    } cases[] = {
        {457, true, false, false},   // A->B: dark to light
        {456, false, false, true},   // B->A
        {455, true, false, true},    // A->B->A
        {454, false, true, false},   // B->A->B
    };
    for (const Case& c : cases) {
        const int left = GI::bandGrey(c.id, 0);
        const int middle = GI::bandGrey(c.id, 16);
        const int right = GI::bandGrey(c.id, 31);
        EXPECT_EQ(left < 128, c.darkLeft) << c.id;
        EXPECT_EQ(right < 128, c.darkRight) << c.id;
        if (c.id == 455 || c.id == 454) {
            EXPECT_EQ(middle < 128, c.darkMiddle) << c.id;
        }
    }
}

TEST(GradientIcons, CornersAreTransparentInMask)
{
    for (const GI::Icon& icon : GI::all()) {
        const auto bytes = GI::icoFile(icon);
        const size_t mask = 22 + 40 + 36 * 16 * 4;
        // Bottom-up: the first mask row is the icon's bottom row, all clear.
        EXPECT_EQ(bytes[mask] & 0x80, 0x80) << icon.file;
        EXPECT_EQ(icon.bgra[3], 0) << icon.file;
        EXPECT_EQ(icon.bgra[(8 * 36 + 10) * 4 + 3], 255) << icon.file;
    }
}

} // namespace
} // namespace tvcolor::gradient_icons_test
