#pragma once
// The book box's icon-only tab strip. Its tips are asked for by tab index,
// not by window, and are plain texts.
#include "framework/Controls.h"

class CEleTabCtrl : public CTabCtrl {
    FW_MESSAGE_MAP(CEleTabCtrl, CTabCtrl);

public:
    static constexpr int kTabCount = 5;
    // The tip of a tab; the layer tab's for any index but 1 to 4.
    static const char* TabTip(int index);
    bool OnToolTipText(NMHDR* nm, LRESULT* result);
};
