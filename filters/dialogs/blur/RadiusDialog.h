#pragma once
// The blur and sharpen dialogs of one value: a slider and its edit,
// previewing at once. The four blurs hold a float radius that the slider
// sets through a piecewise scale; edge sharpening and soft focus a small
// whole number. Each member is a row of the family's table.
#include <cstdint>
#include <string>
#include <vector>

#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "filters/dialogs/model/RadiusScale.h"

// One blur's record: the shared shape under the blur's own type, so that
// each dialog keeps its own statics.
template <int32_t Tag>
struct ShadingRecordOf : QV::FilterShadingParam {
    static constexpr int32_t kTag = Tag;
    static ShadingRecordOf defaults()
    {
        ShadingRecordOf r;
        static_cast<QV::FilterShadingParam&>(r) = QV::FilterShadingParam::defaults(Tag);
        return r;
    }
    friend bool recordsDiffer(const ShadingRecordOf& a, const ShadingRecordOf& b)
    {
        return QV::recordsDiffer(static_cast<const QV::FilterShadingParam&>(a),
                                 static_cast<const QV::FilterShadingParam&>(b));
    }
    friend void encodeRecord(const ShadingRecordOf& r, uint8_t* out)
    {
        QV::encodeRecord(static_cast<const QV::FilterShadingParam&>(r), out);
    }
    // The base dialog's decoding (RadiusDialog decodes with the older form
    // itself): without this the call bound to QV's record template, which
    // has no body for this type, and linked only where it was optimised out.
    friend bool decodeRecord(const void* block, int size, ShadingRecordOf& out)
    {
        return QV::decodeShading(block, size, Tag, false, out);
    }
};

struct RadiusDialogRow {
    enum class Scale { Wide, Narrow, Whole };
    UINT templateId;
    int sliderId, editId;
    int sliderMin, sliderMax;
    int editLimit;
    double valueMin, valueMax;
    Scale scale;
    // Takes the older 8-byte {tag, whole-number radius} block.
    bool olderForm;
    // Answers its one line of parameter text.
    bool hasText;
};

// The value a row edits, as a double.
inline double radiusValue(const QV::FilterShadingParam& r) { return r.radius; }
inline double radiusValue(const QV::FilterSharpEdgeParam& r) { return r.level; }
inline double radiusValue(const QV::FilterSoftParam& r) { return r.radius; }
inline void setRadiusValue(QV::FilterShadingParam& r, double v) { r.radius = static_cast<float>(v); }
inline void setRadiusValue(QV::FilterSharpEdgeParam& r, double v) { r.level = static_cast<int32_t>(v); }
inline void setRadiusValue(QV::FilterSoftParam& r, double v) { r.radius = static_cast<int32_t>(v); }

// The edit's text of a value; the slider position of a value and back.
std::string radiusText(const RadiusDialogRow& row, double value);
int radiusPosition(const RadiusDialogRow& row, double value);
double radiusAt(const RadiusDialogRow& row, int position);
// The typed text brought into the row's range.
double radiusTyped(const RadiusDialogRow& row, const char* text);

template <class Record>
class RadiusDialog : public FilterRecordDialog<Record> {
    using Base = FilterRecordDialog<Record>;

public:
    RadiusDialog(const RadiusDialogRow& row, CWnd* parent) : Base(row.templateId, parent, false), row_(row) {}

    const RadiusDialogRow& row() const { return row_; }

    void DoDataExchange(CDataExchange* dx) override
    {
        CFilterDialog::DoDataExchange(dx);
        slider.bind(dx, row_.sliderId);
    }

    bool OnInitDialog() override
    {
        CFilterDialog::OnInitDialog();
        slider.setRange(row_.sliderMin, row_.sliderMax);
        slider.setPos(radiusPosition(row_, radiusValue(this->current())));
        ::SendDlgItemMessageA(this->m_hWnd, row_.editId, EM_LIMITTEXT, WPARAM(row_.editLimit), 0);
        writeEdit();
        return true;
    }

    bool SetParam(const void* block, int size) override
    {
        if constexpr (std::is_base_of_v<QV::FilterShadingParam, Record>) {
            Record r = this->current();
            if (!QV::decodeShading(block, size, Record::kTag, row_.olderForm, r))
                return false;
            this->current() = r;
            return true;
        } else {
            return Base::SetParam(block, size);
        }
    }

    void GetParamText(std::vector<std::string>& lines) override
    {
        if (row_.hasText)
            lines.push_back("半径: " + std::to_string(static_cast<long long>(radiusValue(this->current()))));
    }

    FilterSlider slider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override
    {
        UINT code;
        int value;
        if (!hdr || int(hdr->idFrom) != row_.sliderId || !FilterSlider::read(hdr, code, value))
            return false;
        const SliderStep step = sliderStep(code, slider.control.dragThumb);
        if (step == SliderStep::Store || step == SliderStep::StoreAndPreview) {
            this->notifyGuard = 1;
            setRadiusValue(this->current(), radiusAt(row_, value));
            writeEdit();
            this->notifyGuard = 0;
        }
        if (step == SliderStep::StoreAndPreview || step == SliderStep::Preview)
            this->UpdatePreview();
        return true;
    }

    void OnEditChanged(UINT id) override
    {
        if (int(id) != row_.editId)
            return;
        char text[64] = {};
        ::GetDlgItemTextA(this->m_hWnd, row_.editId, text, int(sizeof text));
        setRadiusValue(this->current(), radiusTyped(row_, text));
        // While the slider reports, its thumb stays where the user has it.
        if (this->notifyGuard == 1)
            return;
        slider.setPos(radiusPosition(row_, radiusValue(this->current())));
        this->UpdatePreview();
    }

    void OnDefaults() override
    {
        this->current() = Record::defaults();
        this->lastPreviewed().tag = 0;
        slider.setPos(radiusPosition(row_, radiusValue(this->current())));
        writeEdit();
    }

private:
    void writeEdit()
    {
        ::SetDlgItemTextA(this->m_hWnd, row_.editId, radiusText(row_, radiusValue(this->current())).c_str());
    }

    RadiusDialogRow row_;
};
