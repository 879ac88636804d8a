// The tool-box customisation record, its row repair and the panel layout.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ui/palettes/ToolBoxLayout.h"

namespace toolbox_layout_test {

using namespace toolbox;
using Rows = std::array<int32_t, 5>;

// Checks the layout code without a window: the record's bytes, the repair of its rows, the plan of
// the rows in the panel, and the placing of the book box, tabs and panel. rec() builds a record
// from plain numbers and rowsOf() takes the rows out again for comparison. The stored row count is
// an index, where 0, 1 and 2 mean three, four and five rows, and an unused row holds -1. Repair
// and planning meet in the validity test, which requires that repaired rows pass the check
// planning depends on.
ToolBoxLayoutRecord rec(Rows rows, int count, int separate = 0)
{
    ToolBoxLayoutRecord r;
    for (int i = 0; i < 5; ++i)
        r.row[i] = rows[size_t(i)];
    r.rowCount = count;
    r.separateBook = separate;
    return r;
}

Rows rowsOf(const ToolBoxLayoutRecord& r)
{
    return {r.row[0], r.row[1], r.row[2], r.row[3], r.row[4]};
}

TEST(ToolBoxLayoutRecord, DefaultsAndTheirBytes)
{
    // Seven 32-bit values, low byte first: rows 0, 1, 2, then two unused rows as -1 (four FF
    // bytes), then two zero fields.
    const uint8_t fixture[28] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t out[28];
    ToolBoxLayoutRecord{}.encode(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 28), std::vector<uint8_t>(fixture, fixture + 28));
    // Starts with values that all differ from the defaults or sit in another order, so that a
    // field decode() failed to write would show in the comparison.
    ToolBoxLayoutRecord r = rec({4, 3, 2, 1, 0}, 2, 1);
    ASSERT_TRUE(ToolBoxLayoutRecord::decode(fixture, 28, r));
    EXPECT_EQ(r, ToolBoxLayoutRecord{});
}

TEST(ToolBoxLayoutRecord, RoundTripAndOnlyExactSize)
{
    const ToolBoxLayoutRecord r = rec({4, 0, 2, 3, 1}, 2, 1);
    // The spare byte keeps the length 29 tried below inside the array.
    uint8_t out[29] = {};
    r.encode(out);
    ToolBoxLayoutRecord back;
    ASSERT_TRUE(ToolBoxLayoutRecord::decode(out, 28, back));
    EXPECT_EQ(back, r);
    ToolBoxLayoutRecord kept;
    for (size_t n : {size_t(0), size_t(27), size_t(29)})
        EXPECT_FALSE(ToolBoxLayoutRecord::decode(out, n, kept)) << n;
    EXPECT_FALSE(ToolBoxLayoutRecord::decode(nullptr, 28, kept));
    // A refused decode leaves the target record as it was.
    EXPECT_EQ(kept, ToolBoxLayoutRecord{});
}

// The first argument is the row count index and the second the box. The same box 2 has a different
// name with three rows than with five, and a box or count out of range gives a null pointer.
TEST(ToolBoxLayoutRecord, BoxNamesPerRowCount)
{
    EXPECT_STREQ(layoutBoxName(0, 2), "ﾌﾞﾗｼ･ﾄｰﾝﾂｰﾙ");
    EXPECT_STREQ(layoutBoxName(1, 3), "ｵﾌﾟｼｮﾝ･ﾄｰﾝﾂｰﾙ");
    EXPECT_STREQ(layoutBoxName(2, 4), "ﾄｰﾝﾂｰﾙ");
    EXPECT_STREQ(layoutBoxName(2, 0), "ｶﾗｰﾂｰﾙ");
    EXPECT_EQ(layoutBoxName(0, 3), nullptr);
    EXPECT_EQ(layoutBoxName(3, 0), nullptr);
    EXPECT_EQ(layoutBoxName(1, -1), nullptr);
}

struct RebuildCase {
    Rows before;
    // The stored index, not the number of rows; values outside 0 to 2 are tried too.
    int count;
    Rows after;
    const char* what;
};

class RowRebuild : public testing::TestWithParam<RebuildCase> {};

// The expected rows are those of a walk from the top: a row keeps its box if that box exists for
// this count and no row above has it, otherwise it takes the lowest free one. Rows beyond the
// count become -1.
TEST_P(RowRebuild, KeepsTheRowsAPermutation)
{
    const RebuildCase& c = GetParam();
    ToolBoxLayoutRecord r = rec(c.before, c.count);
    rebuildRows(r);
    EXPECT_EQ(rowsOf(r), c.after) << c.what;
}

// For example {1, 1, 1, 1, 1} with index 1 has four rows: row 1 keeps 1, the next three repeat it
// and take 0, 2 and 3, and row 5 is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRebuild,
    testing::Values(
        RebuildCase{{0, 1, 2, -1, -1}, 2, {0, 1, 2, 3, 4}, "five rows after the defaults"},
        RebuildCase{{4, 1, 2, 3, 4}, 2, {4, 1, 2, 3, 0}, "tone box chosen for row 1"},
        RebuildCase{{2, 1, 2, 3, 4}, 2, {2, 1, 0, 3, 4}, "box 2 chosen for row 1"},
        RebuildCase{{4, 0, 2, 3, 0}, 2, {4, 0, 2, 3, 1}, "box 0 chosen for row 2"},
        RebuildCase{{0, 1, 2, 3, 4}, 0, {0, 1, 2, -1, -1}, "back from five rows to three"},
        RebuildCase{{3, 0, 1, 2, -1}, 0, {0, 1, 2, -1, -1}, "row 1 outside three boxes"},
        RebuildCase{{1, 1, 1, 1, 1}, 1, {1, 0, 2, 3, -1}, "duplicates in four rows"},
        RebuildCase{{-7, 99, -1, 5, 8}, 2, {0, 1, 2, 3, 4}, "everything outside"},
        RebuildCase{{2, 1, 0, -1, -1}, 7, {2, 1, 0, -1, -1}, "row count outside counts as three"},
        RebuildCase{{0, 2, 1, -1, -1}, 0, {0, 2, 1, -1, -1}, "a valid three-row order stays"}));

// The repair corrects the count in the record itself, not just the rows.
TEST(RowRebuild, RowCountOutsideBecomesThree)
{
    ToolBoxLayoutRecord r = rec({0, 1, 2, 3, 4}, -3);
    rebuildRows(r);
    EXPECT_EQ(r.rowCount, 0);
}

struct ValidCase {
    Rows rows;
    bool valid;
};

TEST(ToolLayout, ValidityAgainstTheRepairOfTheSameRecords)
{
    const ValidCase cases[] = {
        {{0, 1, 2, -1, -1}, true},   {{2, 0, 1, -1, -1}, true},  {{0, 1, 2, 3, -1}, true},
        {{3, 2, 1, 0, -1}, true},    {{4, 3, 2, 1, 0}, true},    {{0, 0, 2, -1, -1}, false},
        {{0, 1, 1, -1, -1}, false},  {{0, 1, 2, 2, -1}, false},  {{0, 1, 2, 3, 0}, false},
        {{0, 1, 3, -1, -1}, false},  {{0, 1, 2, 4, -1}, false},  {{-1, 1, 2, -1, -1}, false},
        {{0, 1, 2, -1, 3}, false},   {{0, 1, 2, 7, -1}, false},  {{0, 1, 2, -2, -1}, false},
    };
    for (const ValidCase& c : cases) {
        // The count stays 0 even for the four-row and five-row cases that must be valid, so the
        // check has to tell the number of rows from the -1 entries and not from rowCount.
        ToolBoxLayoutRecord r = rec(c.rows, 0);
        EXPECT_EQ(layoutValid(r), c.valid) << c.rows[0] << c.rows[1] << c.rows[2] << c.rows[3] << c.rows[4];
        LayoutPlan plan;
        // A marker value: a refused plan must leave it in place.
        plan.rows = 99;
        EXPECT_EQ(planLayout(r, plan), c.valid);
        if (!c.valid) {
            EXPECT_EQ(plan.rows, 99);
        }
        // The dialog's repair of the same rows (with their own count) is valid.
        ToolBoxLayoutRecord repaired = rec(c.rows, c.rows[4] != -1 ? 2 : c.rows[3] != -1 ? 1 : 0);
        // The count is taken from the last row in use. {0, 1, 2, -1, 3} counts as five rows: row 4
        // is filled with 3, so row 5 repeats it and becomes 4.
        rebuildRows(repaired);
        EXPECT_TRUE(layoutValid(repaired));
    }
}

// The same box number stands for different panels: box 2 is BoxPen with three rows and BoxBrush
// with four, where box 3 is BoxPen; with five rows box 3 is BoxOption and box 4 BoxPen.
TEST(ToolLayout, PlansForThreeFourAndFiveRows)
{
    LayoutPlan p;
    ASSERT_TRUE(planLayout(rec({0, 1, 2, -1, -1}, 0), p));
    EXPECT_EQ(p.rows, 3);
    EXPECT_EQ(p.row[0].box, BoxColour);
    EXPECT_EQ(p.row[1].box, BoxTool);
    EXPECT_EQ(p.row[2].box, BoxPen);
    // Rows are stacked from 16 without gaps: 16 + 137 = 153, 153 + 144 = 297, 297 + 137 = 434.
    EXPECT_EQ(p.row[1].y, 153);
    EXPECT_EQ(p.row[2].y, 297);
    EXPECT_EQ(p.end, 434);
    EXPECT_TRUE(p.brushPagesInPen);
    EXPECT_TRUE(p.optionPageInPen);
    EXPECT_EQ(p.penTabs, 5);

    ASSERT_TRUE(planLayout(rec({1, 0, 3, 2, -1}, 1), p));
    EXPECT_EQ(p.rows, 4);
    const PanelBox four[] = {BoxTool, BoxColour, BoxPen, BoxBrush};
    const int heights[] = {144, 137, 137, 116};
    int y = 16;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.row[i].box, four[i]);
        EXPECT_EQ(p.row[i].y, y);
        EXPECT_EQ(p.row[i].height, heights[i]);
        // Each row starts where the one before ends: 16, 160, 297, 434, and the end at 550.
        y += heights[i];
    }
    EXPECT_EQ(p.end, y);
    EXPECT_FALSE(p.brushPagesInPen);
    EXPECT_TRUE(p.optionPageInPen);
    EXPECT_EQ(p.penTabs, 4);

    ASSERT_TRUE(planLayout(rec({0, 1, 2, 3, 4}, 2), p));
    EXPECT_EQ(p.rows, 5);
    EXPECT_EQ(p.row[3].box, BoxOption);
    EXPECT_EQ(p.row[4].box, BoxPen);
    EXPECT_EQ(p.end, 16 + 137 + 144 + 116 + 116 + 137);
    EXPECT_FALSE(p.optionPageInPen);
    // The pen box loses a tab for each step in the row count, 5, 4, 3, as pages move to boxes of
    // their own.
    EXPECT_EQ(p.penTabs, 3);
}

TEST(ToolLayout, BookBoxMovesOutAndBack)
{
    // Out into the bar: the panel's height is remembered, then shrinks.
    BookPlacement out = placeBook(434, true, 0, 700, 0);
    EXPECT_EQ(out.bookBarMode, 1);
    EXPECT_EQ(out.savedPanelHeight, 700);
    // The rows end at 434 and 3 pixels are kept below them.
    EXPECT_EQ(out.panelHeight, 437);
    // Back: the remembered height returns.
    BookPlacement back = placeBook(434, false, 1, 437, out.savedPanelHeight);
    EXPECT_EQ(back.bookBarMode, 0);
    EXPECT_EQ(back.panelHeight, 700);
    EXPECT_EQ(back.bookY, 434);
    // The book box fills what is left under the rows: 263 pixels.
    EXPECT_EQ(back.bookHeight, 700 - 434 - 3);
    // A remembered height too small for the rows gives room for the book.
    BookPlacement tall = placeBook(650, false, 1, 653, 500);
    // 500 would end above the rows' end at 650, so the panel becomes 650 + 100 high, and the book
    // box gets 100 - 3.
    EXPECT_EQ(tall.panelHeight, 750);
    EXPECT_EQ(tall.bookHeight, 97);
    // Staying in the panel remembers the current height first.
    BookPlacement stay = placeBook(434, false, 0, 620, 900);
    // The panel was already holding the book box, so its present 620 replaces the older 900.
    EXPECT_EQ(stay.savedPanelHeight, 620);
    EXPECT_EQ(stay.panelHeight, 620);
}

// Arguments are the selected tab, the old tab count and the new one. Tabs come and go at the
// front, so the selection moves by the difference: 3 of 5 becomes 3 + (3 - 5) = 1 and the same
// page stays selected. A negative result becomes 0.
TEST(ToolLayout, TabSelectionFollowsTheTabsAtTheFront)
{
    EXPECT_EQ(shiftTabSelection(0, 5, 3), 0);   // would fall before the first
    EXPECT_EQ(shiftTabSelection(3, 5, 3), 1);
    EXPECT_EQ(shiftTabSelection(1, 3, 5), 3);
    EXPECT_EQ(shiftTabSelection(2, 4, 4), 2);
    EXPECT_EQ(shiftTabSelection(1, 4, 3), 0);
}

TEST(ToolLayout, DefaultPanelPlaceAtTheRightEdge)
{
    // A 1024 x 768 screen maximised with 4-pixel frames, 50 pixels of
    // caption, menu and frame.
    const PanelRect r = defaultPanelRect(1032, 748, 4, 50);
    // The frame counts on both sides, 2 x 4 = 8, which puts the left edge at 752.
    EXPECT_EQ(r.x, 1032 - 8 - 272);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.width, 272);
    // The height takes off both frames and the 50 pixels above the panel, leaving 690.
    EXPECT_EQ(r.height, 748 - 8 - 50);
}

} // namespace toolbox_layout_test
