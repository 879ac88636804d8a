#pragma once
// The 曲面変形 dialog: seven sub-types under one command, each with its own
// record and group of controls shown beside a sketch of the warp. The
// current sub-type's record is the one handed out and stored.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/CFilterDialog.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/FilterSpin.h"
#include "filters/dialogs/PanelColoursDialog.h"
#include "filters/dialogs/deform/CurveSketchView.h"
#include "filters/dialogs/model/CurveRecords.h"

// The curved-surface globals: the current sub-type and the seven records,
// shared by every use of the command in the run.
namespace CurveGlobals {
int32_t& currentTag();
QV::CurveRecordSet& records();
void resetForTest();
} // namespace CurveGlobals

class FilterCurveDlg : public PanelColoursDialog<CFilterDialog> {
    FW_MESSAGE_MAP(FilterCurveDlg, PanelColoursDialog<CFilterDialog>);

public:
    // A number shown by an edit box and a slider or a spin.
    struct NumberRow {
        int32_t tag;
        int editId, controlId;
        bool spin;
        int editLength;
        int32_t low, high;
        int32_t& (*field)(QV::CurveRecordSet&);
    };
    static constexpr int kNumberRows = 14;
    static const NumberRow kRows[kNumberRows];
    static constexpr int kSliders = 6, kSpins = 8;
    static const int kSliderIds[kSliders];
    static const int kSpinIds[kSpins];
    // A group of controls: from first to its frame (the last id).
    struct Group {
        int32_t tag;
        int first, frame;
    };
    static const Group kGroups[7];
    static const Group& groupOf(int32_t tag);

    explicit FilterCurveDlg(CWnd* parent = nullptr);
    ~FilterCurveDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool SetParam(const void* block, int size) override;
    int GetParamSize() override;
    bool GetParam(void* block, int size) override;
    void Execute() override;

    // Renders the sub-type's record of the set; null tag -1 stops the
    // preview. The command runs it; the dialog alone renders nothing.
    virtual void ApplyParam(int32_t tag, const QV::CurveRecordSet* records) { (void)tag, (void)records; }

    // Shows sub-type tag's group and controls; again = also when it is
    // already current (the defaults button).
    void SelectSubType(int32_t tag, bool again = false);
    // Redraws the sketch; previews when the box is on and a commit is due.
    void Refresh();
    void CommitRefresh();
    void RedrawSketch();

    FilterSlider sliders[kSliders];
    FilterSpin spins[kSpins];
    CurveSketchView sketchView;
    // The last-previewed record of each sub-type; tag 0 forces the next.
    QV::CurveRecordSet previewed;
    bool initialising = true;
    // Set while a slider or spin notification writes the edit boxes.
    bool internalChange = false;
    bool commitDue = false;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
    void ApplyNone() override { applyGuarded(-1); }
    void PreviewNow() override;

private:
    void OnSubTypeClicked(UINT id);
    void OnChoiceClicked(UINT id);
    void OnComboChanged(UINT id);
    void OnSpinEntry(NMHDR* hdr, LRESULT* result);
    void layoutGroups();
    void fillGroup(int32_t tag);
    void enableRasterRows();
    bool rasterWavesOff() const;
    void enableOkAndPreview(bool on);
    bool applyGuarded(int32_t tag);
    FilterSlider* sliderFor(int id);
    FilterSpin* spinFor(int id);
    const NumberRow* rowByEdit(int id) const;
    const NumberRow* rowByControl(int id) const;
};
