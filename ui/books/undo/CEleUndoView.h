#pragma once
// The undo book's list of the document's snapshots: a white area for now.
#include "framework/Controls.h"

class CEleUndoView : public CStatic {
public:
    static constexpr UINT kControlId = 1383;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Brings the thumbnails of the visible rows up to date; true when it did work.
    bool IdleUpdate(int budgetMs);
};
