#pragma once
// The 3D text dialog's font list: each family with the outline-font mark
// before its name.
#include "framework/Controls.h"

class CFontComboBox : public CComboBox {
public:
    static constexpr UINT kMarkBitmap = 348;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Field and items |h| + 2 high for a font of height h (nothing for 0).
    void FitItemHeights();

private:
    CImageList marks_;
};
