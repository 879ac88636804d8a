#pragma once
// The layer list's rules that need no window: rows and child indexes, the
// hit parts of a row, drag targets, selection after tree changes, opacity
// texts, the blend-mode table and the group drop-down's items. The list
// shows the top child in the first row, so row and index run opposite ways.
#include <cstdint>
#include <string>
#include <vector>

namespace QV {
class FBitmap;
}

namespace tv::books::layers {

constexpr int kRowHeight = 37;
// The scroll bar counts rows of this height against the list's height.
constexpr int kScrollRowHeight = 39;
// A drop this close to a row border is an insertion, not "into the group".
constexpr int kGroupDropMargin = 9;

// Row r of the client area shows child count - first - r - 1.
int ChildIndexForRow(int row, int count, int firstRow);
int RowForChildIndex(int index, int count, int firstRow);
// Row under a client y (y / 37, rounding towards minus infinity).
int RowAtY(int y);

// The child, or null for a null group or an index outside the children.
QV::FBitmap* ChildAt(QV::FBitmap* group, int index);
int ChildCount(const QV::FBitmap* group);
int IndexOfChild(const QV::FBitmap* group, const QV::FBitmap* child);

enum class RowPart {
    None,
    EyeCell,    // upper half of the mark column
    MaskCell,   // lower half of the mark column
    Body,
};
// What a point relative to the row's top-left hits. The mask cell starts at
// 18, inside the eye cell's last pixel: the eye cell wins there.
RowPart HitRowPart(int x, int yInRow);
// The picture rectangle a double click must hit to open a group.
bool InPictureRect(int x, int yInRow);

// The group under a row drag: a valid row other than the source, y > 9 and
// not within 9 pixels of a row border. Answers the child index or -1; the
// caller checks that the child is a group.
int GroupDropIndex(int y, int count, int firstRow, int source);
// Insertion index of a row drag, 0..count, or -1 when the drop is on the
// source or just above it (no line, no move).
int InsertIndex(int y, int count, int firstRow, int source);
// Where a group drop puts the layer: 0 (bottom) or -1 (append) when empty.
int IndexInDropGroup(int groupChildCount);
// Selection after a reorder of the selected child to insertion index b:
// b when the source was at or above it (index >= b), b - 1 when below (the
// source's removal shifts the target down), count - 1 for an append.
int SelectionAfterReorder(int source, int b, int count);

// Children a visibility drag from `start` sets for the pointer over child
// `under`: first..last inclusive, empty (first > last) when none.
struct IndexRange {
    int first = 0;
    int last = -1;
    bool empty() const { return first > last; }
};
IndexRange VisibilityDragRange(int start, int under, int count);

// Selection after child k is about to leave a group of `count` children.
enum class RemovalAction {
    Unchanged,
    GoToParent,       // it was the only child
    Set,              // the new selection is `selection`
    SetAndRetarget,   // likewise, and the tool engine moves to `retarget`
};
struct RemovalResult {
    RemovalAction action = RemovalAction::Unchanged;
    int selection = -1;
    int retarget = -1;   // child index, before the removal, to point the engine at
};
RemovalResult SelectionAfterRemoval(int k, int selection, int count);
// Selection after a child is inserted at k.
int SelectionAfterInsert(int k, int selection);

// The direct child of node that is target or holds it, depth first; null
// when either is null or target is not below node.
QV::FBitmap* FindChildContaining(QV::FBitmap* node, const QV::FBitmap* target);

// Opacity 0..65535 as a whole percentage, to the nearest.
int OpacityPercent(uint16_t opacity);
// The opacity editor's text: read as an integer (leading sign and digits,
// 0 when there are none), limited to 0..100.
int ParseOpacityPercent(const std::string& text);
uint16_t OpacityFromPercent(int percent);
std::string OpacityRowText(uint16_t opacity);   // "%3d%%"
uint8_t OpacitySwatchGrey(uint16_t opacity);    // the high byte

struct BlendModeEntry {
    int command;
    int mode;
    const char* name;   // CP932
    int picture;
};
constexpr int kBlendModeCount = 16;
constexpr int kFirstBlendCommand = 34833;
const BlendModeEntry* BlendModes();   // kBlendModeCount entries, menu order
const BlendModeEntry* BlendModeForCommand(int command);
const BlendModeEntry* BlendModeForMode(int mode);
// Empty name and picture 0 for an unknown mode.
const char* BlendModeName(int mode);
int BlendModePicture(int mode);

// One item of the group drop-down: "%3d" depth, the kind digit, the name.
struct GroupListItem {
    std::string text;
    QV::FBitmap* node = nullptr;
};
struct GroupList {
    std::vector<GroupListItem> items;
    int found = -1;   // item of the target, -1 when absent
};
char GroupListKind(const QV::FBitmap* node);
GroupList BuildGroupList(QV::FBitmap* top, const QV::FBitmap* target);

// Whether the scroll bar is enabled, and its range maximum when it is.
struct ScrollState {
    bool enabled = false;
    int maximum = 0;
    int position = 0;
};
ScrollState LayerScrollState(int count, int firstRow, int listHeight);

}   // namespace tv::books::layers
