/*
 * Works out which boxes the panel stacks, and where, from a 28-byte record of row codes. A decoded
 * record goes to planLayout, which refuses it unless layoutValid accepts it and otherwise gives
 * each row a box, a top and a height. The end of that stack is the kind of value placeBook takes
 * to put the book below it or leave it to its own bar. rebuildRows mends bad codes in place where
 * layoutValid only rejects them. No state is kept between calls.
 */
#include "ui/palettes/ToolBoxLayout.h"

#include <algorithm>

#include "ui/palettes/ToolSettingsRecords.h"

namespace toolbox {

namespace {

const char* const kNames3[] = {"ｶﾗｰﾂｰﾙ", "描画編集ﾂｰﾙ", "ﾌﾞﾗｼ･ﾄｰﾝﾂｰﾙ"};
const char* const kNames4[] = {"ｶﾗｰﾂｰﾙ", "描画編集ﾂｰﾙ", "ﾌﾞﾗｼﾂｰﾙ", "ｵﾌﾟｼｮﾝ･ﾄｰﾝﾂｰﾙ"};
const char* const kNames5[] = {"ｶﾗｰﾂｰﾙ", "描画編集ﾂｰﾙ", "ﾌﾞﾗｼﾂｰﾙ", "ｵﾌﾟｼｮﾝﾂｰﾙ", "ﾄｰﾝﾂｰﾙ"};

} // namespace

void ToolBoxLayoutRecord::encode(uint8_t out[kSize]) const
{
    toolrec::Writer w(out);
    for (int i = 0; i < kMaxRows; ++i)
        w.i32(size_t(4 * i), row[i]);
    w.i32(20, rowCount);
    w.i32(24, separateBook);
}

bool ToolBoxLayoutRecord::decode(const uint8_t* data, size_t length, ToolBoxLayoutRecord& out)
{
    // The length must match exactly; on failure out is left untouched.
    if (!data || length != kSize)
        return false;
    ToolBoxLayoutRecord rec;
    toolrec::Reader r(data);
    for (int i = 0; i < kMaxRows; ++i)
        r.i32(size_t(4 * i), rec.row[i]);
    r.i32(20, rec.rowCount);
    r.i32(24, rec.separateBook);
    out = rec;
    return true;
}

int rowsOfCode(int rowCountCode)
{
    return rowCountCode >= 0 && rowCountCode <= 2 ? 3 + rowCountCode : 3;
}

const char* layoutBoxName(int rowCountCode, int box)
{
    if (rowCountCode < 0 || rowCountCode > 2 || box < 0 || box >= 3 + rowCountCode)
        return nullptr;
    const char* const* names = rowCountCode == 0 ? kNames3 : rowCountCode == 1 ? kNames4 : kNames5;
    return names[box];
}

// Keeps usable codes from the top down and replaces bad or repeated ones with the lowest free
// code. With four rows, 2, 2, 9 becomes 2, 0, 1, and the last row gets 3.
void rebuildRows(ToolBoxLayoutRecord& r)
{
    if (r.rowCount < 0 || r.rowCount > 2)
        r.rowCount = 0;
    const int n = rowsOfCode(r.rowCount);
    bool taken[ToolBoxLayoutRecord::kMaxRows] = {};
    auto firstFree = [&] {
        for (int b = 0; b < n; ++b)
            if (!taken[b])
                return b;
        return 0;
    };
    if (r.row[0] < 0 || r.row[0] >= n)
        r.row[0] = 0;
    taken[r.row[0]] = true;
    for (int i = 1; i < n - 1; ++i) {
        if (r.row[i] < 0 || r.row[i] >= n || taken[r.row[i]])
            r.row[i] = firstFree();
        taken[r.row[i]] = true;
    }
    // The rows above hold n - 1 different codes, so exactly one is left; the stored last code is
    // ignored.
    r.row[n - 1] = firstFree();
    for (int i = n; i < ToolBoxLayoutRecord::kMaxRows; ++i)
        r.row[i] = -1;
}

// A code has meaning only together with the row count: code 2 is the pen box with three rows but
// the brush box with four or five.
PanelBox panelBoxOfCode(int rows, int code)
{
    static const PanelBox k3[] = {BoxColour, BoxTool, BoxPen};
    static const PanelBox k4[] = {BoxColour, BoxTool, BoxBrush, BoxPen};
    static const PanelBox k5[] = {BoxColour, BoxTool, BoxBrush, BoxOption, BoxPen};
    if (rows < 3 || rows > 5 || code < 0 || code >= rows)
        return BoxNone;
    return rows == 3 ? k3[code] : rows == 4 ? k4[code] : k5[code];
}

int panelBoxHeight(PanelBox box)
{
    switch (box) {
    case BoxColour:
    case BoxPen: return 137;
    case BoxTool: return 144;
    case BoxBrush:
    case BoxOption: return 116;
    default: return 0;
    }
}

bool layoutValid(const ToolBoxLayoutRecord& r)
{
    const int32_t* v = r.row;
    // Codes run 0 to 4; a row outside them names no box.
    for (int i = 0; i < 3; ++i)
        if (v[i] < 0 || v[i] > 4)
            return false;
    if (v[0] == v[1] || v[0] == v[2] || v[1] == v[2])
        return false;
    if (v[3] != -1) {
        if (v[3] < 0 || v[3] > 4 || v[3] == v[0] || v[3] == v[1] || v[3] == v[2])
            return false;
    }
    if (v[4] != -1) {
        if (v[4] < 0 || v[4] > 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (v[4] == v[i])
                return false;
    }
    // Every box must exist with the rows it gives.
    const int rows = v[3] == -1 ? 3 : v[4] == -1 ? 4 : 5;
    // Distinct codes are not enough: 0, 1, 3 with three rows is refused, because code 3 needs a
    // fourth row.
    for (int i = 0; i < rows; ++i)
        if (v[i] >= rows)
            return false;
    // A fifth row without a fourth leaves a gap the panel cannot show.
    return !(v[3] == -1 && v[4] != -1);
}

bool planLayout(const ToolBoxLayoutRecord& r, LayoutPlan& plan)
{
    if (!layoutValid(r))
        return false;
    LayoutPlan p;
    p.rows = r.row[3] == -1 ? 3 : r.row[4] == -1 ? 4 : 5;
    // Rows are stacked without gaps, so three rows end 418 below kFirstRowY and five rows 650, in
    // whatever order they stand.
    int y = kFirstRowY;
    for (int i = 0; i < p.rows; ++i) {
        p.row[i].box = panelBoxOfCode(p.rows, r.row[i]);
        p.row[i].y = y;
        p.row[i].height = panelBoxHeight(p.row[i].box);
        y += p.row[i].height;
    }
    p.end = y;
    p.brushPagesInPen = p.rows == 3;
    p.optionPageInPen = p.rows <= 4;
    // Each row beyond three takes one tab away from the pen box.
    p.penTabs = p.rows == 3 ? 5 : p.rows == 4 ? 4 : 3;
    plan = p;
    return true;
}

BookPlacement placeBook(int end, bool separate, int bookBarMode, int panelHeight, int savedPanelHeight)
{
    BookPlacement b;
    // The height is remembered only while the book is in the panel; in the other mode panelHeight
    // is the shortened one and would overwrite the height to return to.
    b.savedPanelHeight = bookBarMode == 0 ? panelHeight : savedPanelHeight;
    if (separate) {
        b.bookBarMode = 1;
        b.panelHeight = end + 3;
        return b;
    }
    // At least 100 pixels are kept below the boxes. With end 434 and a saved height of 578, the
    // book gets 578 - 434 - 3 = 141.
    const int h = std::max(b.savedPanelHeight, end + 100);
    b.bookBarMode = 0;
    b.bookY = end;
    b.bookHeight = h - end - 3;
    b.panelHeight = h;
    return b;
}

int shiftTabSelection(int selection, int oldTabs, int newTabs)
{
    // Tabs are counted from the end, so the same later tab stays selected when earlier ones go: 3
    // of 5 becomes 2 of 4. A selected tab that disappears gives 0.
    const int s = selection + (newTabs - oldTabs);
    if (s < 0)
        return 0;
    return std::min(s, std::max(newTabs - 1, 0));
}

PanelRect defaultPanelRect(int maximisedWidth, int maximisedHeight, int frameWidth, int captionHeight)
{
    PanelRect r;
    r.width = kPanelWidth;
    // The maximised size includes a frame on both sides: 1936 with frames of 8 puts the panel's
    // right edge at 1920.
    r.x = maximisedWidth - 2 * frameWidth - kPanelWidth;
    r.y = captionHeight;
    r.height = maximisedHeight - 2 * frameWidth - captionHeight;
    return r;
}

} // namespace toolbox
