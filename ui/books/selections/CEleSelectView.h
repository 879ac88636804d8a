#pragma once
// The selection book's list of the document's saved selections: a white area for now.
#include "framework/Controls.h"

class DocImage;

class CEleSelectView : public CStatic {
public:
    static constexpr UINT kControlId = 1393;
    // The active document, or null; the book box hands it on.
    void SetDocument(DocImage* image) { document = image; }
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Brings the thumbnails of the visible rows up to date; true when it did work.
    bool IdleUpdate(int budgetMs);

    DocImage* document = nullptr;
};
