/*
 * Pure index, pixel and text arithmetic for the layer list, with nothing drawn and no node
 * altered. Pixel positions become rows through RowAtY or FloorDiv, and ChildIndexForRow turns rows
 * into child indexes; the two drag functions then reject positions that mean no move. The
 * selection functions work on plain indexes, so the caller applies their answer itself, and
 * SelectionAfterRemoval expects the indexes and count from before the child leaves. Blend lookups
 * share one constant table, while the group list comes from a recursive walk in the same top-first
 * order as the rows.
 */
#include "ui/books/layers/LayerRows.h"

#include <algorithm>
#include <cstdio>

#include "engine/bitmap/FBitmap.h"

namespace tv::books::layers {

namespace {

// Plain division truncates towards zero, which would put y = -1 in row 0. Here -1 / 37 gives q = 0
// with a remainder and differing signs, so the answer is -1. b must not be 0.
int FloorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

}   // namespace

// With 5 children and firstRow 1, row 0 gives 5 - 1 - 0 - 1 = 3. The result is not limited: a row
// below the last child gives a negative index, so callers check the range or go through ChildAt.
int ChildIndexForRow(int row, int count, int firstRow)
{
    return count - firstRow - row - 1;
}

// The same formula as ChildIndexForRow, since the mapping is its own inverse. A child scrolled off
// the top gets a negative row.
int RowForChildIndex(int index, int count, int firstRow)
{
    return count - firstRow - index - 1;
}

int RowAtY(int y)
{
    return FloorDiv(y, kRowHeight);
}

int ChildCount(const QV::FBitmap* group)
{
    return group ? group->count() : 0;
}

QV::FBitmap* ChildAt(QV::FBitmap* group, int index)
{
    if (!group || index < 0 || index >= group->count())
        return nullptr;
    return (*group)[index];
}

int IndexOfChild(const QV::FBitmap* group, const QV::FBitmap* child)
{
    if (!group || !child)
        return -1;
    for (int i = 0; i < group->count(); ++i)
        if ((*group)[i] == child)
            return i;
    return -1;
}

RowPart HitRowPart(int x, int yInRow)
{
    if (yInRow < 0 || yInRow >= kRowHeight || x < 0)
        return RowPart::None;
    // Inside the column one of the two tests below is met for each y of the row, so Body starts at
    // x = 22.
    if (x < 22) {
        if (yInRow < 19)
            return RowPart::EyeCell;
        if (yInRow >= 18)
            return RowPart::MaskCell;
    }
    return RowPart::Body;
}

bool InPictureRect(int x, int yInRow)
{
    return x >= 23 && x < 55 && yInRow >= 2 && yInRow < 35;
}

int GroupDropIndex(int y, int count, int firstRow, int source)
{
    if (y <= kGroupDropMargin)
        return -1;
    // Both probes must fall in one row, which leaves offsets 9 to 27 of its 37 pixels. At y = 50
    // they are 41 and 59, both row 1, so with 5 children and no scrolling the answer is child 3.
    if (FloorDiv(y - kGroupDropMargin, kRowHeight) != FloorDiv(y + kGroupDropMargin, kRowHeight))
        return -1;
    int index = ChildIndexForRow(RowAtY(y), count, firstRow);
    if (index < 0 || index >= count || index == source)
        return -1;
    return index;
}

int InsertIndex(int y, int count, int firstRow, int source)
{
    // Adding half a row picks the nearest border, and the + 1 inserts above the child under it.
    // With 5 children unscrolled, y = 0 gives 5 (on top) and y = 19 gives 4, between children 4
    // and 3.
    int a = ChildIndexForRow(FloorDiv(y + kRowHeight / 2, kRowHeight), count, firstRow) + 1;
    // Pointers above the first row or below the last child run past the ends and are limited to an
    // append or to the bottom.
    a = std::clamp(a, 0, std::max(count, 0));
    // Inserting directly below or directly above the source would leave the order as it is.
    if (a == source || a == source + 1)
        return -1;
    return a;
}

int IndexInDropGroup(int groupChildCount)
{
    return groupChildCount > 0 ? 0 : -1;
}

// Moving child 1 to insertion index 3 of 5 lands it at 2, because its own removal closes the gap
// beneath.
int SelectionAfterReorder(int source, int b, int count)
{
    if (b >= count)
        return count - 1;
    return source >= b ? b : b - 1;
}

// The start child itself is left out of the range. With start 2 of 5 children, a pointer at 5
// gives 3..4 and one at -3 gives 0..1; under == start keeps the empty default.
IndexRange VisibilityDragRange(int start, int under, int count)
{
    IndexRange r;
    if (start < 0 || start >= count)
        return r;
    if (under < start) {
        r.first = std::max(under, 0);
        r.last = start - 1;
    } else if (under > start) {
        r.first = start + 1;
        r.last = std::min(under, count - 1);
    }
    return r;
}

// Any case not handled below, such as a selection beneath k or k out of range, answers Unchanged
// with the selection as passed in.
RemovalResult SelectionAfterRemoval(int k, int selection, int count)
{
    RemovalResult r;
    r.selection = selection;
    if (k < 0 || k >= count)
        return r;
    if (k == 0) {
        if (count == 1) {
            r.action = RemovalAction::GoToParent;
        } else if (selection == 0) {
            r.action = RemovalAction::SetAndRetarget;
            r.selection = 0;
            // Index 1 before the removal is the child that becomes index 0 after it, so selection
            // and retarget name the same node.
            r.retarget = 1;
        } else if (selection > 0) {
            r.action = RemovalAction::Set;
            r.selection = selection - 1;
        }
        return r;
    }
    if (selection > k) {
        r.action = RemovalAction::Set;
        r.selection = selection - 1;
    } else if (selection == k) {
        // Losing a selected child other than the bottom one selects the bottom child, whose index
        // the removal does not shift.
        r.action = RemovalAction::SetAndRetarget;
        r.selection = 0;
        r.retarget = 0;
    }
    return r;
}

int SelectionAfterInsert(int k, int selection)
{
    return k <= selection ? selection + 1 : selection;
}

namespace {

// The node counts as holding itself. It must not be null; null children are skipped before
// recursing.
bool Holds(const QV::FBitmap* node, const QV::FBitmap* target)
{
    if (node == target)
        return true;
    for (int i = 0; i < node->count(); ++i)
        if ((*node)[i] && Holds((*node)[i], target))
            return true;
    return false;
}

}   // namespace

QV::FBitmap* FindChildContaining(QV::FBitmap* node, const QV::FBitmap* target)
{
    if (!node || !target)
        return nullptr;
    for (int i = 0; i < node->count(); ++i) {
        QV::FBitmap* child = (*node)[i];
        if (child && Holds(child, target))
            return child;
    }
    return nullptr;
}

int OpacityPercent(uint16_t opacity)
{
    // Adding 32767, just under half the divisor, rounds to the nearest: 32768 gives 3309567 /
    // 65535 = 50. The largest product, 6553500, fits an int.
    return (static_cast<int>(opacity) * 100 + 32767) / 65535;
}

int ParseOpacityPercent(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 100) {
            // Holding at 101 also keeps a long run of digits from overflowing: the next step is at
            // most 1019 and drops back to 101.
            value = 101;   // saturate: anything past 100 reads as 100
        }
    }
    if (negative)
        return 0;
    return std::min(value, 100);
}

uint16_t OpacityFromPercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // Round half up of percent * 655.35, in integers so 50 gives 32768.
    return static_cast<uint16_t>((percent * 65535 + 50) / 100);
}

std::string OpacityRowText(uint16_t opacity)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d%%", OpacityPercent(opacity));
    return buf;
}

uint8_t OpacitySwatchGrey(uint16_t opacity)
{
    return static_cast<uint8_t>(opacity >> 8);
}

namespace {

// Entries must stay in command order without gaps from kFirstBlendCommand, because
// BlendModeForCommand uses the offset as the index: 34836 is entry 3. The mode numbers follow no
// order, so BlendModeForMode searches.
const BlendModeEntry kBlendModes[kBlendModeCount] = {
    {34833, 1, "通常", 0},
    {34834, 2, "乗算", 1},
    {34835, 3, "反転乗算", 2},
    {34836, 7, "加算", 3},
    {34837, 8, "減算", 4},
    {34838, 4, "ｽｸﾘｰﾝ", 5},
    {34839, 9, "ｵｰﾊﾞｰﾚｲ", 6},
    {34840, 1032, "ｿﾌﾄﾗｲﾄ", 7},
    {34841, 1031, "ﾊｰﾄﾞﾗｲﾄ", 8},
    {34842, 1029, "覆焼き", 9},
    {34843, 6, "暗いところ", 10},
    {34844, 5, "明るいところ", 11},
    {34845, 1025, "色相", 12},
    {34846, 1026, "彩度", 13},
    {34847, 1027, "色相と彩度", 14},
    {34848, 1028, "輝度", 15},
};

}   // namespace

const BlendModeEntry* BlendModes()
{
    return kBlendModes;
}

const BlendModeEntry* BlendModeForCommand(int command)
{
    int i = command - kFirstBlendCommand;
    if (i < 0 || i >= kBlendModeCount)
        return nullptr;
    return &kBlendModes[i];
}

const BlendModeEntry* BlendModeForMode(int mode)
{
    for (const auto& e : kBlendModes)
        if (e.mode == mode)
            return &e;
    return nullptr;
}

const char* BlendModeName(int mode)
{
    const BlendModeEntry* e = BlendModeForMode(mode);
    return e ? e->name : "";
}

int BlendModePicture(int mode)
{
    const BlendModeEntry* e = BlendModeForMode(mode);
    return e ? e->picture : 0;
}

char GroupListKind(const QV::FBitmap* node)
{
    if (node->type() == QV::FBitmap::TypeGroup)
        return '0';
    if (node->type() == QV::FBitmap::TypeRGB)
        return '1';
    return '2';
}

namespace {

void AddGroupItems(QV::FBitmap* node, const QV::FBitmap* target, int depth, GroupList& out)
{
    // Runs from the highest index down, and each group is followed at once by its own children one
    // level deeper. The node passed in gets no item itself, so a target equal to the top is
    // reported as not found.
    for (int i = node->count() - 1; i >= 0; --i) {
        QV::FBitmap* child = (*node)[i];
        if (!child)
            continue;
        char prefix[24];
        // An RGB child at depth 1 starts with "  11": the padded depth, then the kind digit.
        std::snprintf(prefix, sizeof prefix, "%3d%c", depth, GroupListKind(child));
        GroupListItem item;
        item.text = prefix;
        if (const char* name = child->name.text())
            item.text += name;
        item.node = child;
        // Taken before the push, when the size is still the index this item is about to get.
        if (child == target)
            out.found = static_cast<int>(out.items.size());
        out.items.push_back(std::move(item));
        if (child->type() == QV::FBitmap::TypeGroup)
            AddGroupItems(child, target, depth + 1, out);
    }
}

}   // namespace

GroupList BuildGroupList(QV::FBitmap* top, const QV::FBitmap* target)
{
    GroupList list;
    if (top)
        AddGroupItems(top, target, 0, list);
    return list;
}

ScrollState LayerScrollState(int count, int firstRow, int listHeight)
{
    ScrollState s;
    if (count <= 0)
        return s;
    // A list already scrolled keeps its bar even if all rows would now fit, so the user can scroll
    // back. Unscrolled at height 200, 200 / 39 = 5, so the sixth child enables it with maximum 5.
    if (firstRow != 0 || count > listHeight / kScrollRowHeight) {
        s.enabled = true;
        s.maximum = count - 1;
        s.position = firstRow;
    }
    return s;
}

}   // namespace tv::books::layers
