#pragma once
// The panel's push buttons: after a click the keyboard focus goes back to
// the main frame, so its shortcuts keep working beside the palettes.
#include <functional>

#include "framework/Controls.h"

class CCmdButton : public CButton {
    FW_MESSAGE_MAP(CCmdButton, CButton);

public:
    void OnLButtonUp(UINT flags, CPoint pt);
};

// A tool-box slot or icon button: an 18 x 18 icon on a 22 x 22 button.
class CToolButton : public CCmdButton {
public:
    void SetIcon(int iconId, int x, int y);
    void SetIconId(int iconId);
    int GetIconId() const { return iconId; }

    int iconId = 0;
};

// A wide icon button of the gradient pages: 36 x 16 on 39 x 20.
class CToolButton2 : public CCmdButton {
public:
    void SetIcon(int iconId, int x, int y);
};

// A group button of the tool box: dropped on one of the six slot buttons,
// its icon's tool goes into that slot.
class CToolButton3 : public CCmdButton {
    FW_MESSAGE_MAP(CToolButton3, CCmdButton);

public:
    // The slot buttons' ids, in the order they are tested.
    static constexpr int kSlots[6] = {1113, 1112, 1114, 1119, 1127, 1128};

    void SetIconId(int iconId);
    int GetIconId() const { return iconId; }
    void OnLButtonUp(UINT flags, CPoint pt);

    int iconId = 0;
    // The tool box's assignment (icon id, slot id); set by the tool box.
    std::function<void(int, int)> assignSlot;
    // Where the slot buttons live (the tool box window).
    CWnd* slotParent = nullptr;
};

// Loads an icon of the program at a size; null when it is missing.
HICON loadProgramIcon(int iconId, int cx, int cy);
