#pragma once
// The colour box's tab control: tool tips by tab index.
#include "framework/Controls.h"

class CColTabCtrl : public CTabCtrl {
public:
    // The tip of a tab; any index other than 1 to 4 is the swatches'.
    static const char* TipOfTab(int index);
};
