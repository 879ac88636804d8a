/*
 * Keeps two lists of owned brush entries, with a first visible and a selected index for each, and
 * maps the ten cells onto a list by adding the cell number to the first index. Calls that remove
 * or replace entries also reset or move the indexes, while appending leaves them valid. The flag
 * inside an entry only mirrors the selected index, and Cells sets it afresh for the entries in
 * view.
 */
#include "ui/palettes/brushes/BrushPageLists.h"

#include "ui/controls/ScrollStep.h"

namespace brushes {

// The pointers are borrowed from the list and go stale once their entry is deleted or replaced.
std::array<CBrushStat*, BrushPageLists::kCells> BrushPageLists::Cells(int mode)
{
    std::array<CBrushStat*, kCells> cells{};
    BrushList& list = List(mode);
    const int first = First(mode), selected = Selected(mode);
    for (int i = 0; i < kCells; ++i) {
        const long long index = static_cast<long long>(first) + i;
        if (index < 0 || index >= static_cast<long long>(list.size()))
            continue;
        CBrushStat* entry = list[static_cast<size_t>(index)].get();
        entry->selected = index == selected ? 1 : 0;
        cells[static_cast<size_t>(i)] = entry;
    }
    return cells;
}

void BrushPageLists::Select(int mode, int index)
{
    BrushList& list = List(mode);
    int& selected = Selected(mode);
    // The old flag is cleared before the new one is set, so choosing the same entry again leaves
    // it selected.
    if (selected >= 0 && selected < static_cast<int>(list.size()))
        list[static_cast<size_t>(selected)]->selected = 0;
    selected = -1;
    if (index >= 0 && index < static_cast<int>(list.size())) {
        selected = index;
        list[static_cast<size_t>(index)]->selected = 1;
    }
}

CBrushStat* BrushPageLists::Click(int mode, int cell)
{
    if (cell < 0 || cell >= kCells)
        return nullptr;
    const long long index = static_cast<long long>(First(mode)) + cell;
    // A click past the end returns before Select, so the selection stays as it was.
    if (index >= static_cast<long long>(List(mode).size()))
        return nullptr;
    Select(mode, static_cast<int>(index));
    return List(mode)[static_cast<size_t>(index)].get();
}

std::unique_ptr<CBrushStat> BrushPageLists::makeEntry(int mode, int diameterText, int densityText, float aspect,
                                                      float angle)
{
    // Only negatives are replaced; a diameter of 0 stays 0. A line width ignores density, aspect
    // and angle.
    const float d = static_cast<float>(diameterText < 0 ? 1 : diameterText);
    if (mode == Line)
        return std::make_unique<CBrushStatLine>(d, 0);
    const float density = static_cast<float>(densityText < 0 ? 0 : densityText);
    return std::make_unique<CBrushStatPen>(CBrushStat::KindPen, d, density, aspect, angle, 0);
}

void BrushPageLists::Register(int mode, int diameterText, int densityText, float aspect, float angle)
{
    List(mode).push_back(makeEntry(mode, diameterText, densityText, aspect, angle));
}

void BrushPageLists::DeleteSelected(int mode)
{
    BrushList& list = List(mode);
    const int selected = Selected(mode);
    if (selected < 0 || selected >= static_cast<int>(list.size()))
        return;
    list.erase(list.begin() + selected);
    // Entries behind the deleted one have moved down, so an old index could name a different
    // entry.
    First(mode) = 0;
    Selected(mode) = -1;
}

int BrushPageLists::Drop(int mode, int cell, int diameterText, int densityText, float aspect, float angle)
{
    if (cell < 0 || cell >= kCells)
        return -1;
    BrushList& list = List(mode);
    long long position = static_cast<long long>(First(mode)) + cell;
    // A cell beyond the end goes to the first free place, leaving no gap: with 12 entries, first
    // 10 and cell 7, position 17 becomes 12.
    if (position > static_cast<long long>(list.size()))
        position = static_cast<long long>(list.size());
    const auto at = static_cast<size_t>(position);
    std::unique_ptr<CBrushStat> entry = makeEntry(mode, diameterText, densityText, aspect, angle);
    if (at == list.size())
        list.push_back(std::move(entry));
    else
        list[at] = std::move(entry);
    Selected(mode) = -1;
    Select(mode, static_cast<int>(at));
    return static_cast<int>(at);
}

void BrushPageLists::ResetList(int mode)
{
    BrushList& list = List(mode);
    list.clear();
    if (mode == Line)
        appendBuiltInLines(list);
    else
        appendBuiltInStamps(list);
    First(mode) = 0;
    Selected(mode) = -1;
}

void BrushPageLists::Clear()
{
    stamps.clear();
    lines.clear();
    firstStamp = firstLine = 0;
    selectedStamp = selectedLine = -1;
}

void BrushPageLists::Take(BrushList&& newStamps, BrushList&& newLines, bool replace)
{
    if (replace)
        Clear();
    for (auto& e : newStamps)
        stamps.push_back(std::move(e));
    for (auto& e : newLines)
        lines.push_back(std::move(e));
}

bool BrushPageLists::Scroll(int mode, int code, int thumb)
{
    const int max = ScrollMax(mode);
    // The scroll bar counts rows while First counts entries. With 23 entries the maximum is 4, so
    // a position of 7 is cut to 4 and the first entry becomes 20.
    int position = scrollStep(code, First(mode) / 5, thumb, max);
    position = position < 0 ? 0 : (position > max ? max : position);
    const int first = position * 5;
    if (first == First(mode))
        return false;
    First(mode) = first;
    return true;
}

} // namespace brushes
