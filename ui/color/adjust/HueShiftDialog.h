#pragma once
// What the change-all-hues and single-hue dialogs share: hue, lightness and
// saturation as edits and sliders over one 16-byte block, the two strips,
// the 300 ms preview and OK checking the edits before anything is applied.
#include <windows.h>

#include "filters/dialogs/FilterSlider.h"
#include "ui/color/adjust/SliderRows.h"
#include "ui/color/adjust/ColourPreviewDialog.h"
#include "ui/color/adjust/HueBlocks.h"

class HueShiftDialog : public ColourPreviewDialog<QV::HueShiftParams> {
    FW_MESSAGE_MAP(HueShiftDialog, ColourPreviewDialog<QV::HueShiftParams>);

public:
    struct Ids {
        int templateId, hueEdit, lightEdit, satEdit, hueSlider, lightSlider, satSlider, reference, result, preview,
            defaults;
    };

    HueShiftDialog(const Ids& ids, CWnd* parent);
    ~HueShiftDialog() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    QV::HueShiftParams params;
    bool dragging = false;
    FilterSlider hueSlider, lightSlider, satSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    QV::HueShiftParams& stored() override { return params; }
    const QV::HueShiftParams& edited() const override { return params; }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnButton(UINT id);
    void OnDestroyDialog();

    // Column colours of the fixed and the following strip.
    virtual int referenceColumns() const = 0;
    virtual uint32_t referenceColour(int i) const = 0;
    virtual int resultColumns(int width) const = 0;
    virtual uint32_t resultColour(int i, int n) const = 0;
    // Whether a slider's code -12 restarts the timer before it ends.
    virtual bool restartOnCustomDraw() const { return true; }

    Ids ids_;

private:
    using Row = SliderRow<QV::HueShiftParams>;
    const Row* rowOfSlider(int id) const;
    void refreshControls();
    void paintStrip(HDC dc, const RECT& r, int n, bool reference);

    Row rows_[3];
    HDC stripDC_ = nullptr;
    HBITMAP stripBitmap_ = nullptr;
    HGDIOBJ stripOld_ = nullptr;
};

void fillSolid(HDC dc, const RECT& r, uint32_t colour);
// A colour swatch: filled, framed in grey.
void drawSwatch(HDC dc, const RECT& r, uint32_t colour);
