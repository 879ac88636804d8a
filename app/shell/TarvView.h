#pragma once
// A view of one document.
#include "framework/Doc.h"

class CTarvDoc;

class CTarvView : public CView {
    FW_MESSAGE_MAP(CTarvView, CView);

public:
    CTarvDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;
    // Paints what is still marked within the budget; true when it painted.
    bool RedrawStep(int budgetMs, bool force);
};
