#pragma once
// The selection book's list of the document's saved selections: a white area for now.
#include "framework/Controls.h"

class CEleSelectView : public CStatic {
public:
    static constexpr UINT kControlId = 1393;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Brings the thumbnails of the visible rows up to date; true when it did work.
    bool IdleUpdate(int budgetMs);
};
