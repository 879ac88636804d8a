#pragma once
// The brush page's two lists with their first visible and selected
// entries: the cells the list view shows, selection, clicks, drops,
// register, delete, reset and scrolling. Indexes from outside that lie
// outside their ranges do nothing.
#include <array>

#include "ui/palettes/brushes/BrushFile.h"

namespace brushes {

class BrushPageLists {
public:
    enum Mode : int { Stamp = 0, Line = 1 };
    static constexpr int kCells = 10;
    enum ScrollCode : int { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5,
                            Top = 6, Bottom = 7 };

    BrushList& List(int mode) { return mode == Line ? lines : stamps; }
    int& First(int mode) { return mode == Line ? firstLine : firstStamp; }
    int& Selected(int mode) { return mode == Line ? selectedLine : selectedStamp; }

    // The entries of cells 0..9 from the first visible one (null past the
    // end); each entry's flag is set from the selection.
    std::array<CBrushStat*, kCells> Cells(int mode);
    // The scroll range's top: one position per row of five.
    int ScrollMax(int mode) { return static_cast<int>(List(mode).size() / 5); }

    // Moves the selection (flags follow); -1 or an index past the end
    // clears it.
    void Select(int mode, int index);
    // The entry of a clicked cell, selected; null past the end.
    CBrushStat* Click(int mode, int cell);
    // A new stamp brush or line width from the edits' numbers (a negative
    // diameter counts as 1, a negative density as 0) appended.
    void Register(int mode, int diameterText, int densityText, float aspect, float angle);
    // Deletes the selected entry; first visible 0, nothing selected.
    void DeleteSelected(int mode);
    // The preview's brush dropped on a cell: appended at the count,
    // otherwise replacing the entry there; selected. The position, or -1
    // for a cell outside 0..9.
    int Drop(int mode, int cell, int diameterText, int densityText, float aspect, float angle);
    // The ten built-in entries; first visible 0, nothing selected.
    void ResetList(int mode);
    // Every entry of both lists deleted, first visible 0, nothing selected.
    void Clear();
    // Lists read from a file: appended, or in place of both lists (as after
    // Clear).
    void Take(BrushList&& newStamps, BrushList&& newLines, bool replace);
    // A scroll-bar code; true when the first visible entry changed.
    bool Scroll(int mode, int code, int thumb);

    // Appends an entry made elsewhere (an image stamp).
    void Append(int mode, std::unique_ptr<CBrushStat> entry) { List(mode).push_back(std::move(entry)); }

    BrushList stamps, lines;
    int firstStamp = 0, firstLine = 0;
    int selectedStamp = -1, selectedLine = -1;

private:
    std::unique_ptr<CBrushStat> makeEntry(int mode, int diameterText, int densityText, float aspect, float angle);
};

} // namespace brushes
