#pragma once
// The recorder book's list of the program's recorders: a white area for now.
#include "framework/Controls.h"

class CEleMacroView : public CStatic {
public:
    static constexpr UINT kControlId = 1849;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Brings the thumbnails of the visible rows up to date; true when it did work.
    bool IdleUpdate(int budgetMs);
};
