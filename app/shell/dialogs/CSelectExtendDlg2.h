#pragma once
// The amount (1..16 pixels) the selection shrinks by: the grow dialog on
// its own template.
#include "app/shell/dialogs/CSelectExtendDlg.h"

class CSelectExtendDlg2 : public CSelectExtendDlg {
public:
    static constexpr UINT kTemplate = 620;

    explicit CSelectExtendDlg2(CWnd* parent = nullptr) : CSelectExtendDlg(kTemplate, parent) {}
};
