/*
 * Drives the brush page's two lists, stamps and lines, without a window: clicks, drops,
 * registering, deleting, resetting and scrolling. Ten visible cells map to entries by adding
 * firstStamp to the cell number, so the tests set firstStamp by hand and then read the outcome
 * from the return value, selectedStamp and the entry's own selected flag. The index and the flag
 * record the same selection and must agree after a click or a drop. Scrolling moves firstStamp by
 * rows of five and may stop past the last entry.
 */
#include <gtest/gtest.h>

#include "ui/palettes/brushes/BrushPageLists.h"

namespace brush_page_lists_test {

using brushes::BrushPageLists;

// A stamp list of n brushes of diameters 1..n.
BrushPageLists withStamps(int n)
{
    BrushPageLists p;
    // Entry i gets diameter i + 1, so the diameter tells a test which entry it was given: index 11
    // reads 12.
    for (int i = 0; i < n; ++i)
        p.stamps.push_back(std::make_unique<CBrushStatPen>(0, static_cast<float>(i + 1), 50, 100, 0, 0));
    return p;
}

TEST(BrushPageLists, ClicksInsideAndPastTheEnd)
{
    BrushPageLists p = withStamps(12);
    p.firstStamp = 5;
    EXPECT_EQ(p.Click(BrushPageLists::Stamp, 7), nullptr);   // index 12
    EXPECT_EQ(p.selectedStamp, -1);
    CBrushStat* e = p.Click(BrushPageLists::Stamp, 6);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->diameter, 12);
    EXPECT_EQ(p.selectedStamp, 11);
    EXPECT_EQ(e->selected, 1);
    // The cell is checked by itself, not only the index it leads to: cell -1 would give 5 - 1 = 4,
    // which is an existing entry.
    for (int cell : {-1, 10, 1000})
        EXPECT_EQ(p.Click(BrushPageLists::Stamp, cell), nullptr) << cell;
    // Another click moves the flag.
    p.Click(BrushPageLists::Stamp, 0);
    EXPECT_EQ(e->selected, 0);
    EXPECT_EQ(p.stamps[5]->selected, 1);
    // The cells show entries 5..11 and nothing after.
    const auto cells = p.Cells(BrushPageLists::Stamp);
    EXPECT_EQ(cells[0], p.stamps[5].get());
    EXPECT_EQ(cells[6], p.stamps[11].get());
    EXPECT_EQ(cells[7], nullptr);
    EXPECT_EQ(cells[9], nullptr);
}

TEST(BrushPageLists, DropsReplaceOrAppend)
{
    struct Case {
        // The index is first + cell, so first 5 and cell 2 replace entry 7. A cell past the last
        // entry appends without leaving a gap: cell 9 of 8 entries gives position 8. A cell
        // outside 0..9 is refused with -1 and the count stays.
        int count, first, cell;
        int position;
        size_t countAfter;
    } cases[] = {
        {8, 0, 3, 3, 8}, {8, 0, 9, 8, 9}, {8, 0, 8, 8, 9}, {12, 5, 2, 7, 12}, {0, 0, 0, 0, 1}, {8, 0, 10, -1, 8},
        {8, 0, -1, -1, 8},
    };
    for (const auto& c : cases) {
        BrushPageLists p = withStamps(c.count);
        p.firstStamp = c.first;
        EXPECT_EQ(p.Drop(BrushPageLists::Stamp, c.cell, 40, 30, 60, 90), c.position) << c.count << " " << c.cell;
        EXPECT_EQ(p.stamps.size(), c.countAfter) << c.count << " " << c.cell;
        if (c.position < 0)
            continue;
        const CBrushStat& e = *p.stamps[static_cast<size_t>(c.position)];
        EXPECT_EQ(e.kind, CBrushStat::KindPen);
        EXPECT_EQ(e.diameter, 40);
        EXPECT_EQ(e.density, 30);
        EXPECT_EQ(e.aspect, 60);
        EXPECT_EQ(e.angle, 90);
        EXPECT_EQ(e.selected, 1);
        EXPECT_EQ(p.selectedStamp, c.position);
    }
    // In line mode a line width, density 100.
    BrushPageLists p;
    // Width -5 is raised to 1; the density 30 and aspect 60 passed in both give way to 100.
    p.Drop(BrushPageLists::Line, 0, -5, 30, 60, 90);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0]->kind, CBrushStat::KindLine);
    EXPECT_EQ(p.lines[0]->diameter, 1);
    EXPECT_EQ(p.lines[0]->density, 100);
    EXPECT_EQ(p.lines[0]->aspect, 100);
}

TEST(BrushPageLists, RegisterDeleteAndReset)
{
    BrushPageLists p = withStamps(3);
    // Diameter -4 is raised to 1 and density -9 to 0, while aspect and angle are kept.
    p.Register(BrushPageLists::Stamp, -4, -9, 48, 270);
    ASSERT_EQ(p.stamps.size(), 4u);
    EXPECT_EQ(p.stamps[3]->diameter, 1);
    EXPECT_EQ(p.stamps[3]->density, 0);
    EXPECT_EQ(p.stamps[3]->aspect, 48);
    EXPECT_EQ(p.stamps[3]->angle, 270);

    p.DeleteSelected(BrushPageLists::Stamp);   // nothing selected
    EXPECT_EQ(p.stamps.size(), 4u);
    // Starts past the end on purpose, to show that deleting sets the first visible entry back to
    // 0.
    p.firstStamp = 5;
    p.Select(BrushPageLists::Stamp, 1);
    p.DeleteSelected(BrushPageLists::Stamp);
    ASSERT_EQ(p.stamps.size(), 3u);
    // The diameters were 1, 2, 3, 1; with index 1 gone, the 3 moves down into its place.
    EXPECT_EQ(p.stamps[1]->diameter, 3);
    EXPECT_EQ(p.firstStamp, 0);
    EXPECT_EQ(p.selectedStamp, -1);

    // A bitmap entry among the pens, so the kind check after the reset proves that old entries are
    // dropped.
    p.Append(BrushPageLists::Stamp, std::make_unique<CBrushStatBitmap>(2, 8, 100, 100, 0, 0));
    p.Select(BrushPageLists::Stamp, 3);
    p.ResetList(BrushPageLists::Stamp);
    ASSERT_EQ(p.stamps.size(), 10u);
    for (const auto& e : p.stamps)
        EXPECT_EQ(e->kind, CBrushStat::KindPen);
    EXPECT_EQ(p.stamps[9]->diameter, 200);
    EXPECT_EQ(p.selectedStamp, -1);
    p.ResetList(BrushPageLists::Line);
    EXPECT_EQ(p.lines.size(), 10u);
    p.Clear();
    EXPECT_TRUE(p.stamps.empty());
    EXPECT_TRUE(p.lines.empty());
}

TEST(BrushPageLists, Scrolling)
{
    struct Case {
        // A line step is 5 entries, a page 10, and a thumb position counts rows, so thumb 3 gives
        // 15. The furthest start is count / 5 * 5, which is 20 for 23 entries: page down from 15
        // and thumb 99 both stop there. The result is true only if firstStamp moved.
        int count, first, code, thumb;
        int firstAfter;
        bool changed;
    } cases[] = {
        {23, 0, BrushPageLists::LineDown, 0, 5, true},    {23, 5, BrushPageLists::LineUp, 0, 0, true},
        {23, 0, BrushPageLists::LineUp, 0, 0, false},     {23, 0, BrushPageLists::PageDown, 0, 10, true},
        {23, 15, BrushPageLists::PageDown, 0, 20, true},  {23, 10, BrushPageLists::PageUp, 0, 0, true},
        {23, 5, BrushPageLists::Top, 0, 0, true},         {23, 0, BrushPageLists::Bottom, 0, 20, true},
        {10, 0, BrushPageLists::Bottom, 0, 10, true},     {23, 0, BrushPageLists::ThumbTrack, 3, 15, true},
        {23, 0, BrushPageLists::ThumbPosition, 99, 20, true}, {23, 5, BrushPageLists::ThumbTrack, -4, 0, true},
        {23, 5, 8, 0, 5, false},                          {0, 0, BrushPageLists::LineDown, 0, 0, false},
    };
    for (const auto& c : cases) {
        BrushPageLists p = withStamps(c.count);
        p.firstStamp = c.first;
        EXPECT_EQ(p.Scroll(BrushPageLists::Stamp, c.code, c.thumb), c.changed) << c.count << " " << c.code;
        EXPECT_EQ(p.firstStamp, c.firstAfter) << c.count << " " << c.code;
    }
    // Scrolled to the bottom of ten entries, the cells are empty.
    BrushPageLists p = withStamps(10);
    p.Scroll(BrushPageLists::Stamp, BrushPageLists::Bottom, 0);
    for (CBrushStat* cell : p.Cells(BrushPageLists::Stamp))
        EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(p.ScrollMax(BrushPageLists::Stamp), 2);
}

} // namespace brush_page_lists_test
