#pragma once
// One swatch cell: paints the source it is given (not owned) or grey, a
// black frame and, when selected, a second black and a white frame inside.
// Clicks and its context menu reach the parent as WM_NOTIFY codes.
#include "framework/Controls.h"
#include "ui/color/model/ColorSource.h"

class CColorSampleView : public CStatic {
    FW_MESSAGE_MAP(CColorSampleView, CStatic);

public:
    static constexpr UINT kMenu = 185;
    enum Code : UINT {
        CodeClick = 0,
        CodeDelete = 100,
        CodeReset = 101,
        CodeLoad = 102,
        CodeSave = 103,
        CodeReplace = 104,
    };
    enum Command : UINT {
        CmdDelete = 34884,
        CmdReset = 34885,
        CmdLoad = 34930,
        CmdSave = 34926,
        CmdReplace = 34925,
    };

    // Remembers the source and paints it at once (the frame waits for the
    // next paint).
    void SetColorSource(const tvcolor::CColorBase* source);
    void SetSelected(bool on);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt);
    void OnMenuCommand(UINT id);
    // Sends a code to the parent as the cell would.
    void NotifyParent(UINT code);

    int selected = 0;
    const tvcolor::CColorBase* source = nullptr;

private:
    void PaintSource(CDC* dc, const RECT& r);
};
