#pragma once
// The settings' memory page: undo and cache sizes, idle compression, and a
// graph of the sizes against the physical memory.
#include <cstdint>

#include "filters/dialogs/FilterSlider.h"
#include "app/shell/dialogs/SetupPage.h"

class CSetupMemDlg : public SetupPage {
    FW_MESSAGE_MAP(CSetupMemDlg, SetupPage);

public:
    static constexpr UINT kTemplate = 174;
    enum : UINT {
        kUndoSlider = 1900,
        kDispSlider = 1901,
        kDrawSlider = 1902,
        kDelaySlider = 1903,
        kLegendPhysical = 1905,
        kLegendCache = 1906,
        kLegendUndo = 1907,
        kGraph = 1908,
        kUndoText = 1909,
        kDispText = 1910,
        kDrawText = 1911,
        kClearUndo = 1912,
        kCompress = 1913,
        kDelayText = 1754,
        kDelayLabel = 1962,
        kDelayUnit = 1963,
        kPhysicalText = 1964,
    };

    // Takes the physical memory from the system.
    CSetupMemDlg();

    bool OnInitDialog() override;
    void SetDefaults();
    // The page's controls from `values`.
    void Load();
    void OnSliderChanged(NMHDR* hdr, LRESULT* result);
    void OnCompress();
    void OnClearUndo();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void DrawMemoryGraph(HDC dc, const RECT& r) const;

    int64_t physicalKB = 0;
    FilterSlider sliders[4];

private:
    void ShowSize(UINT textId, int64_t kb);
    void EnableDelay();
};
