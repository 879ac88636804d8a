#pragma once
// The checks both sample pages (the colour box's and the pen box's) pass:
// every bad file given to load or replace leaves the grid's entries, its
// first shown entry and its selection, and tells the program's
// read-failure message once; the cell menu deletes and resets. The pages'
// (and the brush page's) file chooser answered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/TestSeams.h"
#include "ui/color/box/CColorSampleView.h"
#include "ui/common/testing/BadFiles.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/color/model/SampleGrid.h"

namespace sample_file_checks {

// A page's file chooser that answers with `path`.
inline std::function<bool(bool, std::string&)> choosing(const std::string& path)
{
    return [path](bool, std::string& chosen) {
        chosen = path;
        return true;
    };
}

// command(replace) runs the page's replace or load on path.
inline void badFilesLeaveTheGrid(const tvcolor::SampleGrid& grid, const std::string& path,
                                 const std::vector<uint8_t>& good, const std::function<void(bool)>& command)
{
    std::vector<const tvcolor::CColorBase*> entries;
    for (const auto& e : grid.entries)
        entries.push_back(e.get());
    const int first = grid.first, selected = grid.selected;
    bad_files::forEachCase(path, good, [&](bool replace) {
        fw::test::Reset();
        command(replace);
        ASSERT_EQ(grid.count(), int(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(grid.entries[i].get(), entries[i]) << i;
        EXPECT_EQ(grid.first, first);
        EXPECT_EQ(grid.selected, selected);
        ASSERT_EQ(fw::test::Boxes().size(), 1u);
        EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの読み込みに失敗しました");
    });
}

// The commands come as a cell's menu sends them, to the cell itself: two
// deletes (the first cell, then `secondCell`) and a reset from `resetCell`.
template <class Cells>
void cellMenuDeletesAndResets(Cells& cells, const tvcolor::SampleGrid& grid, int secondCell, int resetCell)
{
    const auto menu = [&](int cell, UINT command) {
        ASSERT_TRUE(::PostMessageA(cells[cell].m_hWnd, WM_COMMAND, command, 0));
        ui_testing::pump();
    };
    const int count = grid.count();
    const tvcolor::CColorBase* second = grid.entries[1].get();
    menu(0, CColorSampleView::CmdDelete);
    ASSERT_EQ(grid.count(), count - 1);
    EXPECT_EQ(grid.entries[0].get(), second);
    menu(secondCell, CColorSampleView::CmdDelete);
    EXPECT_EQ(grid.count(), count - 2);
    menu(resetCell, CColorSampleView::CmdReset);
    EXPECT_EQ(grid.count(), count);
}

} // namespace sample_file_checks
