#pragma once
// Which items of the layer book's menus are enabled, from what the layer
// list shows: its group, its selected index, the page's layer clipboard
// and the document's top layer group.
namespace QV {
class FBitmap;
}

namespace tv::books::layers {

struct LayerMenuState {
    QV::FBitmap* group = nullptr;      // the list's current group, null when none is shown
    int selected = -1;                 // the list's selected index
    const QV::FBitmap* clipboard = nullptr;
    const QV::FBitmap* topGroup = nullptr;   // the document's top layer group
};

bool HasGroup(const LayerMenuState& s);
bool HasSelection(const LayerMenuState& s);
bool HasSeveralChildren(const LayerMenuState& s);
bool CanPaste(const LayerMenuState& s);
bool SelectionIsRGB(const LayerMenuState& s);
bool SelectionIsGroup(const LayerMenuState& s);
bool HasVisibleChild(const LayerMenuState& s);
bool CanMergeVisible(const LayerMenuState& s);
bool CanFlatten(const LayerMenuState& s);
bool CanMoveUpLevel(const LayerMenuState& s);

}   // namespace tv::books::layers
