#pragma once
// The feather radius (1..100 pixels). Its block is the radius.
#include "app/shell/dialogs/CSelectAmountDlg.h"

class CSelectShadeOff : public CSelectAmountDlg {
public:
    static constexpr UINT kTemplate = 153;
    enum : UINT { kRadius = 1430 };

    explicit CSelectShadeOff(CWnd* parent = nullptr)
        : CSelectAmountDlg(kTemplate, parent, SelectAmountState::feather(), kRadius)
    {
    }
};
