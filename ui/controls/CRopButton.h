#pragma once
// The layer book's blend-mode button: one of sixteen pictures in a frame.
#include "framework/Controls.h"

class CRopButton : public CButton {
public:
    static constexpr UINT kStripBitmap = 523;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void SetImageIndex(int index);

    int imageIndex = 0;
};
