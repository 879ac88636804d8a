#pragma once
// The swatch grid's list and its arithmetic: which entry shows in which of
// the 12 x 6 cells, the scroll bar, the framed selection and what a click
// on an entry applies. The cells themselves are the window code's.
#include "ui/color/model/SampleFile.h"

namespace tvcolor {

// What the grid asks of its cells.
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual void showSource(int cell, const CColorBase* source) = 0;
    virtual void setSelected(int cell, bool selected) = 0;
};

// The scroll bar's codes.
enum ScrollCode : int {
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
};

// What a click on an entry applies.
enum class ClickApply { Nothing, DrawingColour, Gradient, Texture };
ClickApply clickApplies(const CColorBase& entry);

class SampleGrid {
public:
    static constexpr int kColumns = 12;
    static constexpr int kRows = 6;
    static constexpr int kCells = kColumns * kRows;

    struct ScrollState {
        int maximum = 0;   // the range is 0..maximum
        int position = 0;
    };

    SampleList entries;
    // The shown part: kColumns x kRows unless a smaller grid is asked for.
    int columns = kColumns;
    int rows = kRows;
    int first = 0;
    int selected = -1;

    int count() const { return static_cast<int>(entries.size()); }
    int visibleCells() const { return columns * rows; }
    // The entry shown in a cell, null for an empty cell or one outside.
    CColorBase* entryAtCell(int cell) const;
    int indexOfCell(int cell) const { return first + cell; }

    // Pulls first back when it lies past the end, fills every cell and
    // answers the scroll bar's range and position.
    ScrollState updateViews(GridCells& cells);
    void selectSample(int index, GridCells& cells);
    // The scroll position a code asks for, clamped into 0..maximum.
    static int scrollTarget(int code, int position, int thumb, int maximum);
    // Moves to a row position; the selection is kept when it stays shown.
    // False when first did not change.
    bool scrollTo(int position, GridCells& cells, ScrollState* state);

    // Appends and shows the entry when its place is visible; the selection
    // stays. Nothing for a null entry.
    void append(std::unique_ptr<CColorBase> entry, GridCells& cells);
    // Removes entry i (later ones move up); false for an index outside.
    bool removeAt(int index, GridCells& cells);
    void resetToBuiltIns(GridCells& cells);
    // A sample file read whole, then appended or put in place of the list
    // (nothing selected, the first entry at the top). False when the file
    // could not be read to its end: the list stays as it was.
    bool takeFile(const std::string& path, bool replace, GridCells& cells);
};

// A colour the pickers register: each 8-bit level in the high byte, the low
// byte 0, opaque.
std::unique_ptr<CColorSimple> registeredColour(uint8_t r, uint8_t g, uint8_t b);

} // namespace tvcolor
