#pragma once
// The colour box's tab control: tool tips by tab index, and the icon tabs
// the box and the colour choice dialog share.
#include "framework/Controls.h"

class CColTabCtrl : public CTabCtrl {
public:
    // The tip of a tab; any index other than 1 to 4 is the swatches'.
    static const char* TipOfTab(int index);
    // An image list of 14 x 13 tab pictures masked with grey (128, 128, 128).
    static HIMAGELIST MakeImages(const UINT* bitmaps, int count);
    // Fixed 24 x 16 tabs with picture i on tab i and no text.
    void AddIconTabs(HIMAGELIST images, int count);
};
