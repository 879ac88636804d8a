#pragma once
// The channel book's list of the channels of the layer the layer list selected: a white area for now.
#include "framework/Controls.h"

class CEleChannelView : public CStatic {
public:
    static constexpr UINT kControlId = 1373;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Brings the thumbnails of the visible rows up to date; true when it did work.
    bool IdleUpdate(int budgetMs);
};
