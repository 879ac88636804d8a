// The tool box's icon and list tables and its 80-byte arrangement record.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "ui/palettes/ToolBoxState.h"
#include "ui/palettes/tests/BothWays.h"

namespace toolbox_state_test {

using namespace toolbox;
using Bytes = std::vector<uint8_t>;

// Checks the 80-byte arrangement record and the lookup tables behind it. The record is handled as
// twenty little-endian 32-bit words: a default image written by hand is compared with what encode
// gives, fed to decode, and then altered one word at a time to show which values decode replaces.
// Random states built only from values the tables know must come back unchanged. The table tests
// walk icons, tools, list items and checked codes in both directions, so a row added on one side
// only is noticed.
void le32(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// The defaults written out by hand, field by field.
Bytes defaultFixture()
{
    Bytes b(80, 0);
    // Words 0 to 5 are the slot icons, 6 to 8 the group icons, 9 to 11 the list items in the order
    // selection, pen, shape. Word 12 is the checked code, 13 to 15 the foreground, 16 to 18 the
    // background, 19 the active swatch. Word 10 is thus the pen item, 12, at byte 40.
    const int32_t words[20] = {423, 422, 425, 429, 437, 438, 419, 436, 592, 1, 12, 0, 0,
                               0,   0,   0,   0xFFFF, 0xFFFF, 0xFFFF, 0};
    for (size_t i = 0; i < 20; ++i)
        le32(b, 4 * i, words[i]);
    return b;
}

TEST(ToolBoxState, DefaultsEncodeToTheFixture)
{
    // The 0xAA filling exposes a word that encode fails to write; a buffer of zeros would hide a
    // missed zero field.
    Bytes out(80, 0xAA);
    ToolBoxState::defaults().encode(out.data());
    EXPECT_EQ(out, defaultFixture());
}

TEST(ToolBoxState, FixtureDecodesToTheDefaults)
{
    const Bytes f = defaultFixture();
    ToolBoxState s{};
    ASSERT_TRUE(ToolBoxState::decode(f.data(), f.size(), s));
    EXPECT_EQ(s, ToolBoxState::defaults());
}

TEST(ToolBoxState, ListFieldsSitAtTheirOwnOffsets)
{
    // Selection at 36, pen at 40, shape at 44: not in list order.
    ToolBoxState s = ToolBoxState::defaults();
    // Three different values, so two exchanged offsets cannot pass. Each fits in the low byte,
    // which is why one byte per word is compared.
    s.listItem[ListSelection] = 4;
    s.listItem[ListShape] = 7;
    s.listItem[ListPen] = 3;
    Bytes out(80);
    s.encode(out.data());
    EXPECT_EQ(out[36], 4);
    EXPECT_EQ(out[40], 3);
    EXPECT_EQ(out[44], 7);
}

TEST(ToolBoxState, RandomValidStatesRoundTrip)
{
    // The fixed seed gives the same states on each run, so a reported round number can be
    // reproduced.
    std::mt19937 rng(131);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    // Only icons that belong to a tool may be drawn here. Decode replaces others, 426 for
    // instance, and the state would not come back equal.
    std::vector<int> icons = {419, 420, 421, 422, 607, 423, 425, 429, 437, 438, 431, 430, 587, 588,
                              589, 590, 591, 592, 436, 575, 576, 433, 434, 435, 424, 427, 428};
    for (int round = 0; round < 200; ++round) {
        ToolBoxState s{};
        for (int& i : s.slotIcon)
            i = icons[size_t(pick(int(icons.size())))];
        for (int& i : s.groupIcon)
            i = icons[size_t(pick(int(icons.size())))];
        for (int l = 0; l < kGroupCount; ++l)
            s.listItem[l] = pick(listItemCount(l));
        // Nine codes: 0 to 5 for the slots, 6 to 8 for the groups.
        s.checked = pick(9);
        for (int c = 0; c < 3; ++c) {
            s.fore[c] = pick(0x10000);
            s.back[c] = pick(0x10000);
        }
        s.activeSwatch = pick(2);
        Bytes out(80);
        s.encode(out.data());
        ToolBoxState back{};
        ASSERT_TRUE(ToolBoxState::decode(out.data(), out.size(), back));
        EXPECT_EQ(back, s) << "round " << round;
    }
}

TEST(ToolBoxState, OnlyExactlyEightyBytesAreTaken)
{
    // One byte larger than the record, so the call with length 81 still names memory that exists.
    Bytes big(81, 0);
    ToolBoxState s = ToolBoxState::defaults();
    // A value other than the default, so a refused decode that reset the state would show up in
    // the last comparison.
    s.checked = 5;
    const ToolBoxState before = s;
    for (size_t n : {size_t(0), size_t(4), size_t(79), size_t(81)})
        EXPECT_FALSE(ToolBoxState::decode(big.data(), n, s)) << n;
    EXPECT_FALSE(ToolBoxState::decode(nullptr, 80, s));
    EXPECT_EQ(s, before);
}

struct Repair {
    size_t offset;
    int32_t stored;
    int32_t expected;
    const char* what;
};

class ToolBoxStateRepair : public testing::TestWithParam<Repair> {};

// Decode accepts a record with one bad word and repairs that word alone. Comparing all 80 bytes
// after encoding again proves that the neighbouring fields kept their values.
TEST_P(ToolBoxStateRepair, OutsideValuesTakeShowableOnes)
{
    const Repair& r = GetParam();
    Bytes b = defaultFixture();
    le32(b, r.offset, r.stored);
    ToolBoxState s{};
    ASSERT_TRUE(ToolBoxState::decode(b.data(), b.size(), s));
    Bytes out(80);
    s.encode(out.data());
    Bytes expected = defaultFixture();
    le32(expected, r.offset, r.expected);
    EXPECT_EQ(out, expected) << r.what;
}

// Icons, list items, checked code and swatch fall back to the default of their own field, while
// colours are limited to the range 0 to 0xFFFF. So pen item 13 at offset 40 becomes 12, but red
// 0x10000 at offset 52 becomes 0xFFFF although its default is 0. Rows with equal stored and
// expected values mark the last values still accepted.
INSTANTIATE_TEST_SUITE_P(
    Faults, ToolBoxStateRepair,
    testing::Values(Repair{0, 0, 423, "slot icon of no tool"}, Repair{20, 999, 438, "last slot icon"},
                    Repair{4, 607, 607, "lasso icon in a slot is a tool"},
                    Repair{24, 426, 419, "eyedropper icon is no tool of the table"},
                    Repair{32, -5, 592, "pen group icon"}, Repair{36, 5, 1, "selection item past the end"},
                    Repair{36, -1, 1, "negative selection item"}, Repair{36, 4, 4, "last selection item"},
                    Repair{40, 13, 12, "pen item past the end"}, Repair{44, 9, 0, "shape item past the end"},
                    Repair{44, 8, 8, "last shape item"}, Repair{48, 9, 0, "checked code past the groups"},
                    Repair{48, -1, 0, "negative checked code"}, Repair{48, 8, 8, "pen group checked"},
                    Repair{52, 0x10000, 0xFFFF, "red above 16 bits"}, Repair{60, -1, 0, "negative blue"},
                    Repair{72, 0x7FFFFFFF, 0xFFFF, "background blue"}, Repair{76, 2, 0, "swatch 2"},
                    Repair{76, -1, 0, "swatch -1"}, Repair{76, 1, 1, "background swatch"}));

TEST(ToolBoxTables, IconToToolBothWays)
{
    const std::pair<int, int> table[] = {
        {419, 1109}, {420, 1110}, {421, 1111}, {422, 1112}, {607, 1956}, {423, 1113}, {425, 1114},
        {429, 1119}, {437, 1127}, {438, 1128}, {431, 1121}, {430, 1120}, {587, 1134}, {588, 1135},
        {589, 1136}, {590, 1137}, {591, 1138}, {592, 1139}, {436, 1126}, {575, 1140}, {576, 1141},
        {433, 1123}, {434, 1124}, {435, 1125}, {424, 1116}, {427, 1117}, {428, 1118}};
    std::set<int> known;
    for (auto [icon, tool] : table) {
        EXPECT_EQ(toolFromIcon(icon), tool) << icon;
        EXPECT_EQ(iconFromTool(tool), icon) << tool;
        known.insert(icon);
    }
    // Covers the gaps between the known icons as well as both ends; 0 is the answer for no tool.
    for (int icon = -1; icon < 2000; ++icon) {
        if (!known.count(icon)) {
            EXPECT_EQ(toolFromIcon(icon), 0) << icon;
        }
    }
    // Buttons with icons of their own are no slot tools.
    for (int tool : {1115, 1122, 1129, 1099, 1142, 0})
        EXPECT_EQ(iconFromTool(tool), 0) << tool;
}

TEST(ToolBoxTables, ListItemsAgreeWithTheIconTable)
{
    const int counts[] = {5, 9, 13};
    const int initial[] = {1, 0, 12};
    for (int l = 0; l < kGroupCount; ++l) {
        // Must stop the test on a mismatch, because the loop below indexes by the expected count.
        ASSERT_EQ(listItemCount(l), counts[l]);
        EXPECT_EQ(listInitialItem(l), initial[l]);
        for (int i = 0; i < counts[l]; ++i) {
            const ListItem* it = listItem(l, i);
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(toolFromIcon(it->icon), it->tool);
            // Starting from -1 keeps an untouched output from passing as list 0, item 0.
            int list = -1, item = -1;
            ASSERT_TRUE(listOfTool(it->tool, list, item));
            EXPECT_EQ(list, l);
            EXPECT_EQ(item, i);
        }
        EXPECT_EQ(listItem(l, -1), nullptr);
        EXPECT_EQ(listItem(l, counts[l]), nullptr);
    }
    EXPECT_EQ(listItemCount(3), 0);
    EXPECT_STREQ(listItem(ListSelection, 4)->text, "選択ﾂｰﾙ：なげ縄");
    EXPECT_EQ(listItem(ListSelection, 4)->icon, 607);
    EXPECT_STREQ(listItem(ListShape, 1)->text, "図形ﾂｰﾙ：１/4楕円弧");
    EXPECT_STREQ(listItem(ListPen, 12)->text, "ﾍﾟﾝﾂｰﾙ：ｲﾒｰｼﾞﾎｰｽ");
}

TEST(ToolBoxTables, CheckedCodesAndButtons)
{
    // The index is the checked code, so 1093, the first group, has code 6.
    const int buttons[9] = {1113, 1112, 1114, 1119, 1127, 1128, 1093, 1094, 1095};
    expectBothWays(buttons, [](int c) { return checkedButton(c); }, [](int b) { return checkedCode(b); });
    // Codes outside 0 to 8 answer with the button of code 0.
    EXPECT_EQ(checkedButton(9), 1113);
    EXPECT_EQ(checkedButton(-1), 1113);
    // A fixed or path button checked is stored as 0.
    EXPECT_EQ(checkedCode(1115), 0);
    EXPECT_EQ(checkedCode(1142), 0);
}

} // namespace toolbox_state_test
