/*
 * Maps a flat list of colour sources onto a window of cells that starts at entry first, and tells
 * the cells what to show and which one to frame. The list owns the entries and the cells get plain
 * pointers, so a change to the list or to first has to be followed by updateViews. The selection
 * is a list index, not a cell, and framing depends on first; that is why it is taken off before
 * the list or first changes.
 */
#include "ui/color/model/SampleGrid.h"

#include <algorithm>

#include "ui/controls/ScrollStep.h"

namespace tvcolor {

ClickApply clickApplies(const CColorBase& entry)
{
    // The class and the kind must agree; kind 5 textures apply nothing.
    switch (entry.GetKind()) {
    case KindSimple:
        return dynamic_cast<const CColorSimple*>(&entry) ? ClickApply::DrawingColour : ClickApply::Nothing;
    case KindGrad:
        return dynamic_cast<const CColorGrad*>(&entry) ? ClickApply::Gradient : ClickApply::Nothing;
    case KindTexture: {
        auto* t = dynamic_cast<const CColorTexture*>(&entry);
        return t && t->hasImage() ? ClickApply::Texture : ClickApply::Nothing;
    }
    default: return ClickApply::Nothing;
    }
}

CColorBase* SampleGrid::entryAtCell(int cell) const
{
    if (cell < 0 || cell >= visibleCells())
        return nullptr;
    const int i = first + cell;
    return i >= 0 && i < count() ? entries[static_cast<size_t>(i)].get() : nullptr;
}

SampleGrid::ScrollState SampleGrid::updateViews(GridCells& cells)
{
    // Goes back one row, enough after a removal: with 25 entries and first at 24, removing one
    // leaves 24 and first becomes 12. An empty list gives -12, which the next check turns into 0.
    if (first >= count())
        first -= columns;
    if (first < 0)
        first = 0;
    for (int i = 0; i < visibleCells(); ++i)
        cells.showSource(i, entryAtCell(i));
    return ScrollState{count() / columns + 1, first / columns};
}

void SampleGrid::selectSample(int index, GridCells& cells)
{
    if (index == selected)
        return;
    if (selected != -1 && selected >= first && selected < count() && selected - first < visibleCells())
        cells.setSelected(selected - first, false);
    // Kept even when the entry is out of view, with no cell framed; scrolling it into view frames
    // it then.
    selected = index;
    if (index != -1 && index - first >= 0 && index - first < visibleCells() && index < count())
        cells.setSelected(index - first, true);
}

int SampleGrid::scrollTarget(int code, int position, int thumb, int maximum)
{
    // std::clamp needs its upper bound not below the lower one, hence the max for a negative
    // maximum.
    return std::clamp(scrollStep(code, position, thumb, maximum), 0, std::max(maximum, 0));
}

bool SampleGrid::scrollTo(int position, GridCells& cells, ScrollState* state)
{
    // When nothing moves, state is left unfilled.
    if (position * columns == first)
        return false;
    const int keep = selected;
    // Takes the frame off while first still gives the old cell; the selection returns below, once
    // the cells show the new rows.
    selectSample(-1, cells);
    first = position * columns;
    const ScrollState s = updateViews(cells);
    if (state)
        *state = s;
    if (keep != -1)
        selectSample(keep, cells);
    return true;
}

void SampleGrid::append(std::unique_ptr<CColorBase> entry, GridCells& cells)
{
    if (!entry)
        return;
    entries.push_back(std::move(entry));
    const int at = count() - 1;
    if (at >= first && at < first + visibleCells())
        cells.showSource(at - first, entries.back().get());
}

bool SampleGrid::removeAt(int index, GridCells& cells)
{
    if (index < 0 || index >= count())
        return false;
    selectSample(-1, cells);
    entries.erase(entries.begin() + index);
    updateViews(cells);
    return true;
}

void SampleGrid::resetToBuiltIns(GridCells& cells)
{
    selectSample(-1, cells);
    entries.clear();
    appendBuiltInSwatches(entries);
    first = 0;
    updateViews(cells);
}

bool SampleGrid::takeFile(const std::string& path, bool replace, GridCells& cells)
{
    // Read into a separate list, so a file that fails halfway leaves entries untouched.
    SampleList read;
    if (!loadColorSampleFile(path, read))
        return false;
    if (replace) {
        selectSample(-1, cells);
        entries.clear();
        first = 0;
    }
    // No cell is refilled here; showing the new entries takes an updateViews call afterwards.
    for (auto& entry : read)
        entries.push_back(std::move(entry));
    return true;
}

std::unique_ptr<CColorSimple> registeredColour(uint8_t r, uint8_t g, uint8_t b)
{
    // Level 0xFF becomes 0xFF00, not the 0xFFFF that widen8 gives.
    return std::make_unique<CColorSimple>(QV::Color16(static_cast<uint16_t>(r << 8), static_cast<uint16_t>(g << 8),
                                                      static_cast<uint16_t>(b << 8), 0xFFFF));
}

} // namespace tvcolor
