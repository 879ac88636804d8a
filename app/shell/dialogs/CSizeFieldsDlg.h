#pragma once
// The part the three size dialogs share: a width and a height edit, each
// with a unit list (pixels or millimetres), the working values in both
// units, and the guard that keeps the change handlers out while the dialog
// writes into its own edits.
#include "document/dialogs/SizeDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

#include <cstdint>

class CSizeFieldsDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CSizeFieldsDlg, CTarvDialog);

public:
    struct Ids {
        int widthEdit, heightEdit, widthUnit, heightUnit;
    };
    CSizeFieldsDlg(UINT templateId, const Ids& ids, CWnd* parent);

    bool OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

    void OnWidthChange();
    void OnHeightChange();
    void OnWidthUnit();
    void OnHeightUnit();

    // Working values: pixels and millimetres per axis, units, resolution.
    int widthPx = 640, heightPx = 480;
    float widthMm = 0.0f, heightMm = 0.0f;
    int widthUnit = 0, heightUnit = 0;
    int dpi = 72;

protected:
    // The fields every size record has: the pixel size, its units and the
    // resolution.
    template <class Record>
    void FieldsFrom(const Record& r)
    {
        widthPx = r.width;
        heightPx = r.height;
        widthUnit = r.widthUnit;
        heightUnit = r.heightUnit;
        dpi = r.resolution;
    }
    template <class Record>
    void FieldsInto(Record& r) const
    {
        r.width = widthPx;
        r.height = heightPx;
        r.widthUnit = widthUnit;
        r.heightUnit = heightUnit;
        r.resolution = dpi;
    }

    // Hooks of the dialogs after a value changed.
    virtual void AfterTyped(bool /*width*/) {}
    virtual void Refresh() {}

    // Both unit lists filled and chosen, both edits shown.
    void InitFields();
    void ShowWidth();
    void ShowHeight();
    // Millimetres from the pixels of both axes.
    void MmFromPixels();
    // Pixels from the millimetres of the axes shown in millimetres.
    void PixelsFromMm();
    // OK's pixels: from millimetres where shown so, at least 1.
    void FinalPixels();
    // The resolution edit's value, limited, into `dpi`; false while the
    // dialog writes its own edits or when the edit holds no number.
    bool TakeResolution(int editId);
    // Millimetres from the pixels of the axes shown in pixels.
    void MmFromShownPixels();
    void SetInt(int id, int value);
    // The two resize dialogs' size after the change, in kilobytes.
    void ShowChangedSize(int textId);

    Ids ids;
    bool guard = false;

private:
    void ShowAxis(int editId, int unit, int px, float mm);
    void Typed(bool width);
    void UnitChanged(bool width);
};
