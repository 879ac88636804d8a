#pragma once
// File > page setup: how large and where a document's image is printed,
// over how many sheets, on which paper and in which orientation. The paper
// and orientation become the application's printer at once; Cancel gives
// back the printer that was in force when the dialog opened.
#include <cstdint>
#include <string>
#include <vector>

#include "document/PageProps.h"
#include "document/print/PageSetupMath.h"
#include "ui/controls/dialogs/CTarvDialog.h"
#include "ui/controls/FCustomSpin.h"

class CTarvView;

class PagePropDlg : public CTarvDialog {
    FW_MESSAGE_MAP(PagePropDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 148;
    static constexpr UINT kPortraitIcon = 400;
    static constexpr UINT kLandscapeIcon = 401;
    enum : int {
        kPrintHeight = 1540,
        kScale = 1541,
        kTop = 1542,
        kSheetsDown = 1543,
        kPaper = 1544,
        kSplit = 1545,
        kImageSize = 1546,
        kMiniature = 1547,
        kPrint = 1548,
        kOptions = 1549,
        kLeft = 1550,
        kPrintWidth = 1551,
        kSizeKind = 1552,
        kPositionKind = 1553,
        kScaleSpin = 1554,
        kSheetsAcross = 1555,
        kPortrait = 1556,
        kLandscape = 1557,
        kSizeFixed = 1558,
        kSizeActual = 1559,
        kSizeScaled = 1560,
        kPositionFixed = 1561,
        kPositionNumeric = 1562,
    };

    explicit PagePropDlg(CWnd* parent = nullptr);

    // In and out: the caller's properties, taken back on OK.
    PageProps props;
    // What the controls edit.
    PageProps work;
    // Where "印刷..." sends its command: by default the active view's print;
    // the preview gives its own view and its print button.
    CTarvView* printView = nullptr;
    HWND printTarget = nullptr;
    UINT printCommand = 0;

    // The printer as read.
    struct PrinterFacts {
        std::string device, driver, port;
        std::vector<uint8_t> devMode;
        bool isDefault = false;
        int32_t dpiX = pagesetup::kInitialPrinterDpi, dpiY = pagesetup::kInitialPrinterDpi;
        int32_t marginX = 0, marginY = 0;   // 1/100 mm
    };
    struct Paper {
        std::string name;
        int32_t width = 0, height = 0;   // 1/10 mm
        int16_t id = 0;
    };
    PrinterFacts printer;
    PrinterFacts saved;
    std::vector<Paper> papers;
    int64_t scale = 0;
    int64_t largestScale = 0;
    pagesetup::PrintSize largest;
    FCustomSpin spin;

    bool landscape() const;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnSizeKind();
    void OnPositionKind();
    void OnPrintWidth();
    void OnPrintHeight();
    void OnScale();
    void OnLeft();
    void OnTop();
    void OnSheetsAcross();
    void OnSheetsDown();
    void OnSplit();
    void OnSizeMode(UINT id);
    void OnPositionMode(UINT id);
    void OnPaper();
    void OnOrientation(UINT id);
    void OnOptions();
    void OnPrintButton();
    void OnSpin(NMHDR* hdr, LRESULT* result);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);

private:
    bool ReadPrinter();
    // Without any printer: an A4 sheet stands in, in the orientation chosen.
    void UseStandInPrinter();
    bool ApplyPrinter(const PrinterFacts& facts);
    void FillPapers();
    void ApplySize(bool redraw);
    void ApplyPosition(bool redraw);
    bool Chosen(int id, int last, int32_t& field);
    bool Typed(int id, int64_t& n) const;
    void OnPrintSide(int id);
    void FreeSize(int mode);
    void OnOffset(int id, int32_t& field);
    void OnSheets(int id, int32_t& field);
    void ShowMillimetres(int id, int64_t hundredths);
    void ShowNumber(int id, int64_t value);
    bool ReadNumber(int id, int64_t& out) const;
    bool HasFocus(int id) const;
    void Redraw();
    void ShowScale();
    void SetSizeMode(int mode);
    void SetPositionMode(int mode);
    void AfterPrinterChange();
    pagesetup::Point SizeMargins() const;
    pagesetup::Point PositionMargins() const;
    void SetDevModeOrientation(int orientation);
    PageProps Returned() const;

    bool m_printerChanged = false;
    bool m_closingForPrint = false;
    int m_guard = 0;
};
