#pragma once
// The 裸眼立体視 dialog: texture (random dots or a picture file), period,
// pop-out ratio and guide marks. Its block carries the file name and no
// tag; choosing the picture texture turns the live preview off.
#include <functional>
#include <string>

#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/StereoviewBlock.h"

namespace QV {

inline bool recordsDiffer(const FilterStereoviewParam& a, const FilterStereoviewParam& b)
{
    return !StereoviewBlock::samePreview(a, b);
}
// The fixed-size block interface of the base is not this record's: these
// answer for it with the variable-size form.
bool decodeRecord(const void* block, int size, FilterStereoviewParam& out);
void encodeRecord(const FilterStereoviewParam& r, uint8_t* out);

} // namespace QV

class FilterStereoviewDlg : public FilterRecordDialog<QV::FilterStereoviewParam> {
    FW_MESSAGE_MAP(FilterStereoviewDlg, FilterRecordDialog<QV::FilterStereoviewParam>);

public:
    // The image open dialog of the file button; false when cancelled. The
    // program installs its own; tests answer in its place.
    using AskImageFile = std::function<bool(std::string& path)>;
    static void setAskImageFile(AskImageFile ask);

    explicit FilterStereoviewDlg(CWnd* parent = nullptr);
    ~FilterStereoviewDlg() override;

    bool SetParam(const void* block, int size) override;
    int GetParamSize() override;
    // A picture texture whose file cannot be read keeps the dialog open.
    void OnOK() override;
    bool GetParam(void* block, int size) override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnRandom();
    void OnFile();
    void OnBrowse();

    FilterSlider periodSlider, ratioSlider;
    SliderEditPair periodPair, ratioPair;

protected:
    // Whether the record's texture can be drawn; the command reads the
    // picture (its reader shows why it cannot).
    virtual bool TextureReady() { return true; }
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void showTexture();
    void showName();
};
