// The colour-button icons: the committed files are the generator's, every
// icon is 32 x 32 with a mask, and the arrows join the corners a button
// exchanges.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generators/gradation/resources/icons/GradationIcons.h"

namespace QV::gradation_icons_test {
namespace {

using GradationIcons::Icon;
using GradationIcons::kSide;

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool black(const Icon& icon, int x, int y)
{
    const size_t i = size_t(y) * kSide + size_t(x);
    return icon.opaque[i] && icon.rgb[i * 3] == 0 && icon.rgb[i * 3 + 1] == 0 && icon.rgb[i * 3 + 2] == 0;
}

TEST(GradationIcons, CommittedIconsAreTheGeneratorsOwn)
{
    for (const Icon& icon : GradationIcons::all())
        EXPECT_TRUE(readFile(std::string(TV_ICONS_DIR) + "/" + icon.file) == GradationIcons::icoFile(icon))
            << icon.file << ": run gradation_icons on this folder";
}

TEST(GradationIcons, TenIconsOfTheButtonsWithAFileLayoutTheSystemReads)
{
    const auto icons = GradationIcons::all();
    ASSERT_EQ(icons.size(), 10u);
    const int ids[10] = {286, 287, 288, 289, 290, 291, 292, 293, 294, 297};
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].resourceId, ids[i]);
        const auto bytes = GradationIcons::icoFile(icons[i]);
        ASSERT_EQ(bytes.size(), 22u + 40u + 32u * 96u + 32u * 4u);
        EXPECT_EQ(bytes[2], 1);    // an icon, not a cursor
        EXPECT_EQ(bytes[4], 1);    // one image
        EXPECT_EQ(bytes[6], 32);   // width
        EXPECT_EQ(bytes[18], 22);  // image offset
        EXPECT_EQ(bytes[22 + 8], 64);   // image and mask heights
        // The top-left corner pixel is transparent: its mask bit is set
        // (the mask's last row in the file is the icon's first).
        EXPECT_EQ(bytes[bytes.size() - 4] & 0x80, 0x80);
    }
}

// Which shafts each button draws: top, bottom, left and right edges.
TEST(GradationIcons, ArrowsJoinTheExchangedCorners)
{
    const auto icons = GradationIcons::all();
    struct Case {
        size_t icon;
        bool top, bottom, left, right;
    } cases[] = {
        {0, false, false, true, true}, {1, true, true, false, false},  {3, true, false, false, false},
        {4, false, true, false, false}, {5, false, false, true, false}, {6, false, false, false, true},
        {7, true, true, true, true},    {8, true, true, true, true},
    };
    for (const Case& c : cases) {
        const Icon& i = icons[c.icon];
        EXPECT_EQ(black(i, 15, 5), c.top) << i.file;
        EXPECT_EQ(black(i, 15, 26), c.bottom) << i.file;
        EXPECT_EQ(black(i, 5, 15), c.left) << i.file;
        EXPECT_EQ(black(i, 26, 15), c.right) << i.file;
    }
    // The diagonal swap crosses the middle.
    EXPECT_TRUE(black(icons[2], 15, 15) || black(icons[2], 16, 16));
}

} // namespace
} // namespace QV::gradation_icons_test
