#pragma once
// The modal colour choice dialog the filter and generator dialogs open: a
// picker and the user's swatches on two tabs. It starts with the drawing
// colour or the caller's colour and never changes the drawing colour.
#include <functional>

#include "engine/tiles/Color16.h"
#include "framework/Dialog.h"
#include "ui/color/box/CColTabCtrl.h"
#include "ui/color/choice/CColorPickerDlg.h"
#include "ui/color/choice/CColorSampleDlg.h"

class CColorChoice : public CDialog {
    FW_MESSAGE_MAP(CColorChoice, CDialog);

public:
    static constexpr UINT kTemplate = 618;
    static constexpr UINT kTabId = 1845;
    enum Tab : int { TabSwatches = 0, TabPicker = 1 };

    explicit CColorChoice(CWnd* parent = nullptr);
    ~CColorChoice() override;

    // Runs the dialog from `colour`; true with the chosen colour on OK.
    static bool Choose(CWnd* parent, QV::Color16& colour);

    void SetColor(const QV::Color16& colour) { colour_ = colour; }
    QV::Color16 GetColor() const { return colour_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTabChange(NMHDR* nm, LRESULT* result);
    bool OnTabTip(NMHDR* nm, LRESULT* result);
    void ShowTabPage();

    // The program's drawing colour and swatch collection (the panel's).
    static std::function<QV::Color16()> drawingColour;
    static std::function<const tvcolor::SampleList*()> collection;

    CColTabCtrl tabs;
    CColorPickerDlg picker;
    CColorSampleDlg swatches;

private:
    HIMAGELIST images_ = nullptr;
    QV::Color16 colour_;
};
