#pragma once
// The panel's arrangement chosen in the tool-box customisation: the 28-byte
// record (rows, row count, book tools apart), the dialog's row repair, and
// the layout it gives the panel (boxes, heights, pages, tabs, book box).
#include <cstddef>
#include <cstdint>

namespace toolbox {

constexpr int kLayoutStateId = 179;

struct ToolBoxLayoutRecord {
    static constexpr size_t kSize = 28;
    static constexpr int kMaxRows = 5;

    int32_t row[kMaxRows] = {0, 1, 2, -1, -1};
    int32_t rowCount = 0;        // 0 three rows, 1 four, 2 five
    int32_t separateBook = 0;

    void encode(uint8_t out[kSize]) const;
    // Exactly kSize bytes; false (out unchanged) otherwise.
    static bool decode(const uint8_t* data, size_t length, ToolBoxLayoutRecord& out);

    bool operator==(const ToolBoxLayoutRecord&) const = default;
};

// Names of the boxes of a row count code (0 to 2); null outside.
const char* layoutBoxName(int rowCountCode, int box);
// Rows of a code: 3, 4 or 5 (a code outside 0 to 2 counts as 0).
int rowsOfCode(int rowCountCode);

// The dialog's rebuild: rows 1 to N become a permutation of the N boxes
// (out-of-range and duplicate rows take the first free box; the last row the
// one left), rows past N become -1. An out-of-range row count becomes 0.
void rebuildRows(ToolBoxLayoutRecord& r);

// The panel's boxes by what they are.
enum PanelBox : int { BoxNone = -1, BoxColour = 0, BoxTool = 1, BoxBrush = 2, BoxOption = 3, BoxPen = 4 };

// The box a code stands for with a number of rows (3 to 5); BoxNone outside.
PanelBox panelBoxOfCode(int rows, int code);
int panelBoxHeight(PanelBox box);

constexpr int kPanelWidth = 272;
constexpr int kBoxX = -3;
constexpr int kFirstRowY = 16;

// The layout without the dialog refuses what the dialog would repair: rows 1
// to 3 distinct, row 4 empty or new, row 5 empty or new.
bool layoutValid(const ToolBoxLayoutRecord& r);

struct LayoutPlan {
    int rows = 0;   // 3, 4 or 5
    struct Row {
        PanelBox box = BoxNone;
        int y = 0;
        int height = 0;
    } row[ToolBoxLayoutRecord::kMaxRows];
    int end = 0;                 // where the last row ends
    bool brushPagesInPen = true; // brush and image brush pages in the pen box
    bool optionPageInPen = true;
    int penTabs = 5;             // tabs the pen box then has
};

// False (plan untouched) for an invalid record.
bool planLayout(const ToolBoxLayoutRecord& r, LayoutPlan& plan);

// The book box and the panel's height after a layout.
struct BookPlacement {
    int bookBarMode = 0;       // 1: the book box lives in the book-tool bar
    int panelHeight = 0;
    int savedPanelHeight = 0;
    int bookY = 0;             // in the panel (mode 0)
    int bookHeight = 0;
};
BookPlacement placeBook(int end, bool separate, int bookBarMode, int panelHeight, int savedPanelHeight);

// The pen box's tab selection after going from oldTabs to newTabs tabs:
// shifted by the tabs added or taken at the front, never before the first.
int shiftTabSelection(int selection, int oldTabs, int newTabs);

// The panel's first place at the right edge of a maximised main window:
// from the maximised size, the frame width and the height of an overlapped
// window's caption, menu bar and frame.
struct PanelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
PanelRect defaultPanelRect(int maximisedWidth, int maximisedHeight, int frameWidth, int captionHeight);

} // namespace toolbox
