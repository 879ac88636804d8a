// The tool box's icons: the committed files are the generator's, and every
// icon the box and its lists name exists with its size.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ui/palettes/ToolBoxLayoutTable.h"
#include "ui/palettes/ToolBoxState.h"
#include "ui/palettes/icons/ToolIcons.h"

namespace tool_icons_test {

// A file that cannot be opened gives an empty vector, so a missing icon fails the comparison.
// Binary mode keeps the bytes from being translated.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ToolIcons, CommittedFilesAreTheGeneratorsOwn)
{
    for (const toolicons::Icon& icon : toolicons::all())
        EXPECT_TRUE(readFile(std::string(TV_ICONS_DIR) + "/" + toolicons::fileName(icon.id)) ==
                    toolicons::icoFile(icon))
            << toolicons::fileName(icon.id) << ": run tool_icons on this folder";
}

TEST(ToolIcons, EveryIconTheBoxNamesExists)
{
    std::set<int> drawn;
    for (const toolicons::Icon& icon : toolicons::all()) {
        // insert() reports false for an id already present, which catches two table entries with
        // the same id.
        EXPECT_TRUE(drawn.insert(icon.id).second) << icon.id;
        EXPECT_EQ(icon.argb.size(), size_t(icon.side) * icon.side);
        EXPECT_EQ(icon.side, icon.id == 452 ? 10 : 18) << icon.id;
        int opaque = 0;
        for (uint32_t p : icon.argb) {
            EXPECT_TRUE((p >> 24) == 0 || (p >> 24) == 0xFF);
            opaque += (p >> 24) != 0;
        }
        // Guards against a drawing that leaves its canvas blank or almost so.
        EXPECT_GT(opaque, 10) << icon.id;
    }
    std::set<int> named;
    size_t n = 0;
    // The call sets n to the number of places; a place whose icon is 0 has none and is skipped
    // below.
    const toolbox::ControlPlace* places = toolbox::controlPlaces(n);
    for (size_t i = 0; i < n; ++i)
        if (places[i].icon)
            named.insert(places[i].icon);
    for (int list = 0; list < toolbox::kGroupCount; ++list)
        for (int item = 0; item < toolbox::listItemCount(list); ++item)
            named.insert(toolbox::listItem(list, item)->icon);
    for (int icon : named)
        EXPECT_TRUE(drawn.count(icon)) << icon;
    // The loop above names each missing icon. This also fails for an icon that is drawn but used
    // nowhere.
    EXPECT_EQ(drawn, named);
}

TEST(ToolIcons, IcoFileLayout)
{
    const std::vector<toolicons::Icon> icons = toolicons::all();
    for (const toolicons::Icon& icon : icons) {
        const std::vector<uint8_t> f = toolicons::icoFile(icon);
        auto u16 = [&](size_t o) { return f[o] | f[o + 1] << 8; };
        auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
        // The mask has one bit per pixel, with rows padded to 32 bits: 18 pixels take 4 bytes.
        const uint32_t maskRow = ((uint32_t(icon.side) + 31) / 32) * 4;
        // 22 bytes of directory (6 plus one 16-byte entry) and a 40-byte bitmap header precede the
        // pixels. For side 18 the total is 62 + 1296 + 72 = 1430.
        ASSERT_EQ(f.size(), 22 + 40 + size_t(icon.side) * icon.side * 4 + maskRow * icon.side);
        EXPECT_EQ(u16(2), 1);
        EXPECT_EQ(u16(4), 1);
        EXPECT_EQ(f[6], icon.side);
        EXPECT_EQ(u32(14), f.size() - 22);
        EXPECT_EQ(u32(18), 22u);
        EXPECT_EQ(u32(26), uint32_t(icon.side));
        // The header's height counts the colour rows and the mask rows together, hence twice the
        // side.
        EXPECT_EQ(u32(30), uint32_t(icon.side) * 2);
        // The top-left pixel is the last row's first: transparent ones are
        // masked.
        const size_t lastRow = 62 + size_t(icon.side - 1) * icon.side * 4;
        const uint32_t topLeft = icon.argb[0];
        EXPECT_EQ(u32(lastRow), topLeft);
        // Rows are stored bottom up, in the mask too. For side 18 the top mask row starts at 62 +
        // 1296 + 68 = 1426, and its highest bit is the leftmost pixel.
        const size_t maskTop = 62 + size_t(icon.side) * icon.side * 4 + size_t(icon.side - 1) * maskRow;
        EXPECT_EQ((f[maskTop] & 0x80) != 0, (topLeft >> 24) == 0);
    }
}

} // namespace tool_icons_test
