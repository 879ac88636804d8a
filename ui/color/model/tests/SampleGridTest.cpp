/*
 * Checks a scrolling grid of colour samples: which entry each cell shows, where scrolling settles,
 * and what selecting, adding, deleting and file loading do to that. The grid holds the whole list
 * and the index of its first shown entry, and reports to GridCells; FakeCells records those
 * reports so that tests can compare them. Cell i shows entry first + i, which ties together the
 * scroll position, the cell numbers and the selected index in the expected values. The last two
 * tests cover what a click on a sample applies and how byte colours are widened to sixteen bits.
 */
#include "ui/color/model/SampleGrid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "engine/bitmap/FBitmapMLT.h"
#include "ui/common/testing/BadFiles.h"

namespace tvcolor {
namespace {

// Records what the grid did to its cells.
class FakeCells : public GridCells {
public:
    void showSource(int cell, const CColorBase* source) override
    {
        // A failed check ends this call, so a bad cell number is reported but not recorded.
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, SampleGrid::kCells);
        shown[cell] = source;
    }
    void setSelected(int cell, bool on) override
    {
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, SampleGrid::kCells);
        selections.push_back({cell, on});
    }
    // The last source given to each cell. A cell given null still has an element here, so the size
    // counts the cells addressed.
    std::map<int, const CColorBase*> shown;
    // Kept in call order, so a repeated or missing change shows up in a comparison.
    std::vector<std::pair<int, bool>> selections;
};

// Entries go straight into the list, so no cells hear of them. The index becomes the red channel,
// which makes the samples distinct.
SampleGrid gridOf(int n)
{
    SampleGrid g;
    for (int i = 0; i < n; ++i)
        g.entries.push_back(std::make_unique<CColorSimple>(QV::Color16(static_cast<uint16_t>(i), 0, 0, 0xFFFF)));
    return g;
}

// The entry count and requested first entry, then the first entry, scroll maximum and scroll
// position expected after updateViews.
struct ViewCase {
    int count, first;
    int newFirst, maximum, position;
};

// Shows the grid from the case's first entry and checks where it settled.
void expectViews(SampleGrid& g, const ViewCase& c, FakeCells& cells)
{
    g.first = c.first;
    const SampleGrid::ScrollState s = g.updateViews(cells);
    EXPECT_EQ(g.first, c.newFirst) << c.count << '/' << c.first;
    EXPECT_EQ(s.maximum, c.maximum) << c.count << '/' << c.first;
    EXPECT_EQ(s.position, c.position) << c.count << '/' << c.first;
}

TEST(SampleGrid, UpdateViewsPullsFirstBackAndSetsTheScrollBar)
{
    // With twelve columns the maximum is count / 12 + 1, and the position is first / 12 after any
    // correction. A first entry at or past the end goes back a single row, so 180 becomes 168,
    // with no entry in view, while 168 becomes 156. With 13 entries a first of 12 stays, since
    // entry 12 exists. A negative first becomes 0.
    const ViewCase cases[] = {
        {168, 0, 0, 15, 0},    {168, 180, 168, 15, 14}, {168, 168, 156, 15, 13}, {0, 0, 0, 1, 0},
        {0, 12, 0, 1, 0},      {13, 12, 12, 2, 1},      {12, 12, 0, 2, 0},       {5, -24, 0, 1, 0},
    };
    for (const ViewCase& c : cases) {
        SampleGrid g = gridOf(c.count);
        FakeCells cells;
        expectViews(g, c, cells);
        // Cells past the end must be told too, with null; otherwise an old sample would stay on
        // them.
        ASSERT_EQ(cells.shown.size(), 72u);
        for (int i = 0; i < 72; ++i) {
            const int at = g.first + i;
            EXPECT_EQ(cells.shown[i], at < c.count ? g.entries[static_cast<size_t>(at)].get() : nullptr);
        }
    }
}

TEST(SampleGrid, ScrollCodes)
{
    struct Case {
        int code, position, thumb, maximum, result;
    };
    // Line codes move one row and page codes two, thumb codes take the thumb value, and results
    // are held between 0 and the maximum. Codes 8 and 99 move nothing, though a position of 20 is
    // still limited to 15.
    const Case cases[] = {
        {ScrollLineUp, 3, 0, 15, 2},      {ScrollLineUp, 0, 0, 15, 0},       {ScrollLineDown, 3, 0, 15, 4},
        {ScrollLineDown, 15, 0, 15, 15},  {ScrollPageUp, 3, 0, 15, 1},       {ScrollPageUp, 1, 0, 15, 0},
        {ScrollPageDown, 3, 0, 15, 5},    {ScrollPageDown, 14, 0, 15, 15},   {ScrollThumbPosition, 3, 9, 15, 9},
        {ScrollThumbTrack, 3, 40, 15, 15}, {ScrollTop, 7, 0, 15, 0},         {ScrollBottom, 7, 0, 15, 15},
        {8, 7, 0, 15, 7},                 {99, 20, 0, 15, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleGrid::scrollTarget(c.code, c.position, c.thumb, c.maximum), c.result) << c.code;
}

TEST(SampleGrid, ScrollingKeepsTheSelectionWhereItIsShown)
{
    SampleGrid g = gridOf(168);
    FakeCells cells;
    g.updateViews(cells);
    // Entry 80 lies beyond the 72 cells, so it is remembered without being shown. Once first is 12
    // it lands in cell 80 - 12 = 68.
    g.selectSample(80, cells);
    cells.selections.clear();
    SampleGrid::ScrollState s;
    ASSERT_TRUE(g.scrollTo(1, cells, &s));
    EXPECT_EQ(g.first, 12);
    EXPECT_EQ(g.selected, 80);
    EXPECT_EQ(cells.selections, (std::vector<std::pair<int, bool>>{{68, true}}))
        << "entry 80 was not shown before the scroll";
    // The grid is already at this position, so nothing moves and the result is false.
    EXPECT_FALSE(g.scrollTo(1, cells, &s));
    // Scrolling to the end leaves the empty rows; the selection is not shown.
    cells.selections.clear();
    // Row 15 would start at entry 180, which is pulled back to 168, so the reported position is
    // 14.
    ASSERT_TRUE(g.scrollTo(15, cells, &s));
    EXPECT_EQ(g.first, 168);
    EXPECT_EQ(s.position, 14);
    EXPECT_EQ(g.selected, 80);
    EXPECT_EQ(cells.selections, (std::vector<std::pair<int, bool>>{{68, false}}));
}

TEST(SampleGrid, SelectSample)
{
    SampleGrid g = gridOf(20);
    FakeCells cells;
    g.selectSample(3, cells);
    g.selectSample(3, cells);
    g.selectSample(19, cells);
    g.selectSample(25, cells);   // beyond the list: remembered, not shown
    g.selectSample(-1, cells);
    // Selecting 3 again reports nothing, 19 first turns 3 off, and 25 turns 19 off. Going from 25
    // to -1 is silent because 25 had no cell switched on.
    EXPECT_EQ(cells.selections,
              (std::vector<std::pair<int, bool>>{{3, true}, {3, false}, {19, true}, {19, false}}));
    EXPECT_EQ(g.selected, -1);
}

TEST(SampleGrid, AddShowsOnlyWhenVisible)
{
    SampleGrid g = gridOf(71);
    FakeCells cells;
    // The new entry gets index 71, the last of the 72 cells.
    g.append(std::make_unique<CColorSimple>(), cells);
    EXPECT_EQ(cells.shown.count(71), 1u);
    cells.shown.clear();
    g.append(std::make_unique<CColorSimple>(), cells);   // index 72: off the grid
    EXPECT_TRUE(cells.shown.empty());
    EXPECT_EQ(g.count(), 73);
    g.append(nullptr, cells);
    EXPECT_EQ(g.count(), 73);
}

TEST(SampleGrid, DeletingTheOnlyEntryOfTheTopRowStepsBack)
{
    SampleGrid g = gridOf(25);
    FakeCells cells;
    g.first = 24;
    g.updateViews(cells);
    EXPECT_FALSE(g.removeAt(25, cells));
    ASSERT_TRUE(g.removeAt(24, cells));
    // With 24 entries left, a first of 24 points past the end, so the grid goes back one row of
    // twelve.
    EXPECT_EQ(g.first, 12);
    EXPECT_EQ(g.count(), 24);
}

// The pen samples' grid: six columns, three rows.
TEST(SampleGrid, SmallerGridShowsEighteenAndStepsBySix)
{
    // The same rules with rows of six: 24 entries give a maximum of 24 / 6 + 1 = 5, and a first of
    // 24 goes back to 18.
    const ViewCase cases[] = {{24, 0, 0, 5, 0}, {24, 24, 18, 5, 3}, {24, 30, 24, 5, 4}, {5, 6, 0, 1, 0}, {0, 0, 0, 1, 0}};
    for (const ViewCase& c : cases) {
        SampleGrid g = gridOf(c.count);
        g.columns = 6;
        g.rows = 3;
        FakeCells cells;
        expectViews(g, c, cells);
        ASSERT_EQ(cells.shown.size(), 18u);
    }
    // Deleting the only entry of the top row when first = count - 1.
    SampleGrid g = gridOf(19);
    g.columns = 6;
    g.rows = 3;
    FakeCells cells;
    g.first = 18;
    ASSERT_TRUE(g.removeAt(18, cells));
    EXPECT_EQ(g.first, 12);
    // Scrolling and selection stay inside the 18 cells.
    g.selectSample(17, cells);
    // Entry 17 starts in cell 17 - 12 = 5. Row 1 makes first 6, which moves it to cell 11. The
    // scroll state is optional, so null is accepted.
    EXPECT_TRUE(g.scrollTo(1, cells, nullptr));
    EXPECT_EQ(g.first, 6);
    ASSERT_FALSE(cells.selections.empty());
    EXPECT_EQ(cells.selections.back(), std::make_pair(11, true));
    EXPECT_EQ(g.entryAtCell(18), nullptr);
}

TEST(SampleGrid, ResetGivesTheBuiltInsFromTheTop)
{
    SampleGrid g = gridOf(3);
    FakeCells cells;
    // A start beyond the three entries, which the reset has to bring back to 0.
    g.first = 24;
    g.resetToBuiltIns(cells);
    EXPECT_EQ(g.count(), 168);
    EXPECT_EQ(g.first, 0);
}

// A file is taken only when it reads to its end: bad files leave entries,
// selection and scroll position; a good one is appended or replaces.
TEST(SampleGrid, TakeFileChangesTheListOnlyForAWholeFile)
{
    // The random part keeps test runs at the same time from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tv-takefile-" + std::to_string(std::random_device{}()) + ".TVC")).string();
    ASSERT_TRUE(saveColorSampleFile(path, gridOf(5).entries));
    const std::vector<uint8_t> good = bad_files::readBytes(path);
    bad_files::forEachCase(path, good, [&](bool replace) {
        SampleGrid g = gridOf(30);
        g.first = 12;
        FakeCells cells;
        g.selectSample(13, cells);
        // Comparing the pointer shows that the same object is still in place, not an equal one
        // from a rebuilt list.
        const CColorBase* second = g.entries[1].get();
        EXPECT_FALSE(g.takeFile(path, replace, cells));
        EXPECT_EQ(g.count(), 30);
        EXPECT_EQ(g.entries[1].get(), second);
        EXPECT_EQ(g.first, 12);
        EXPECT_EQ(g.selected, 13);
    });
    // The path may hold bad bytes after the cases, so the whole file is put back.
    bad_files::writeBytes(path, good);
    SampleGrid g = gridOf(30);
    g.first = 12;
    FakeCells cells;
    g.selectSample(13, cells);
    ASSERT_TRUE(g.takeFile(path, false, cells));
    EXPECT_EQ(g.count(), 35);
    EXPECT_EQ(g.selected, 13);
    // Replacing drops all 35 entries, so the old index would point at an unrelated sample or past
    // the end; selection and scrolling start afresh.
    ASSERT_TRUE(g.takeFile(path, true, cells));
    EXPECT_EQ(g.count(), 5);
    EXPECT_EQ(g.first, 0);
    EXPECT_EQ(g.selected, -1);
    std::remove(path.c_str());
}

TEST(SampleGrid, EntryAtCellOutsideTheListIsNone)
{
    SampleGrid g = gridOf(5);
    // Entries 0 to 4 exist, so cell 5 is inside the grid but empty, while -1 and 72 are outside
    // it.
    EXPECT_NE(g.entryAtCell(4), nullptr);
    EXPECT_EQ(g.entryAtCell(5), nullptr);
    EXPECT_EQ(g.entryAtCell(-1), nullptr);
    EXPECT_EQ(g.entryAtCell(72), nullptr);
}

TEST(SampleGrid, ClicksApplyByClassAndKind)
{
    CColorSimple plain;
    CColorGrad grad;
    CColorToneGrad tone;
    CColorTexture texture(QV::FBitmapRGB::create(2, 2, false, false, 16));
    CColorTexture inert(QV::FBitmapRGB::create(2, 2, false, false, 16));
    inert.kind = KindTextureInert;
    CColorTexture empty;
    // Class and kind must agree: this plain colour claims the texture kind and applies nothing.
    // The inert texture fails by its kind despite having an image, and the empty one by having no
    // image.
    CColorSimple liar;
    liar.kind = KindTexture;
    EXPECT_EQ(clickApplies(plain), ClickApply::DrawingColour);
    EXPECT_EQ(clickApplies(grad), ClickApply::Gradient);
    EXPECT_EQ(clickApplies(tone), ClickApply::Nothing);
    EXPECT_EQ(clickApplies(texture), ClickApply::Texture);
    EXPECT_EQ(clickApplies(inert), ClickApply::Nothing);
    EXPECT_EQ(clickApplies(empty), ClickApply::Nothing);
    EXPECT_EQ(clickApplies(liar), ClickApply::Nothing);
}

TEST(SampleGrid, RegisteredColourKeepsALowByteOfZero)
{
    // Each byte is shifted up by eight, so 255 gives 0xFF00, unlike the built-in swatches, whose
    // white is 0xFFFF.
    EXPECT_EQ(registeredColour(255, 255, 255)->colour, QV::Color16(0xFF00, 0xFF00, 0xFF00, 0xFFFF));
    EXPECT_EQ(registeredColour(1, 2, 3)->colour, QV::Color16(0x100, 0x200, 0x300, 0xFFFF));
}

} // namespace
} // namespace tvcolor
