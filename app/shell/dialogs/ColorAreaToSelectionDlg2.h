#pragma once
// The colour-range dialog on its removal template; it opens with the
// removal title.
#include "app/shell/dialogs/ColorAreaToSelectionDlg.h"

class ColorAreaToSelectionDlg2 : public ColorAreaToSelectionDlg {
public:
    static constexpr UINT kTemplate = 619;

    explicit ColorAreaToSelectionDlg2(CWnd* parent = nullptr) : ColorAreaToSelectionDlg(kTemplate, parent) {}
};
