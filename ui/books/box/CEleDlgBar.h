#pragma once
// The resizable "ﾌﾞｯｸﾂｰﾙ" bar. When the tool-window layout moves the book
// box into it, the box fills the bar with a 4-pixel margin; the bar does not
// own the box.
#include "framework/Bars.h"

class CEleDlgBar : public CSizingControlBar {
    FW_MESSAGE_MAP(CEleDlgBar, CSizingControlBar);

public:
    static constexpr int kMargin = 4;

    // Moves the hosted window onto the client area less the margin; nothing
    // without a hosted window.
    void FitChild();
    void OnSize(UINT type, int cx, int cy);

    CWnd* hosted = nullptr;
};
