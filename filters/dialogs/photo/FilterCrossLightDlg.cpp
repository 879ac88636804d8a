/*
 * Edits three plain values through slider and edit pairs, two choices through lists, and two
 * thresholds through one slider with two thumbs and an edit for each. A notification or edit
 * change is offered to the plain pairs first, and what they do not take falls to the threshold
 * code. The thresholds meet in the record: a thumb stores its position and writes the edit, while
 * an edit stores a clamped value and moves the thumbs. notifyGuard stops the first path from
 * setting off the second.
 */
#include "filters/dialogs/photo/FilterCrossLightDlg.h"

#include "filters/dialogs/model/DialogNumbers.h"

using QV::FilterCrossLightParam;

FW_MESSAGES(FilterCrossLightDlg)
{
    return {
        // The second thumb's own drag code, which one-thumb sliders never send.
        fw::notify(SliderThumb0Dragged + 1, IDC_CROSSLIGHT_THRESHOLD, &FilterCrossLightDlg::OnSliderNotifyEntry),
    };
}

FilterCrossLightDlg::FilterCrossLightDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_CROSSLIGHT, parent, false),
      pairs{SliderEditPair(IDC_CROSSLIGHT_SIZE_SLIDER, IDC_CROSSLIGHT_SIZE_EDIT, 3, &current().size, 1, 100),
            SliderEditPair(IDC_CROSSLIGHT_TYPE_SLIDER, IDC_CROSSLIGHT_TYPE_EDIT, 3, &current().streakPattern, 1, 100),
            SliderEditPair(IDC_CROSSLIGHT_BRIGHTNESS_SLIDER, IDC_CROSSLIGHT_BRIGHTNESS_EDIT, 3, &current().brightness,
                           1, 100)}
{
    useLists({{IDC_CROSSLIGHT_RAYS, {"十字", "ｸﾛｽ", "６方向", "８方向", "ﾗﾝﾀﾞﾑ"}, &current().type},
              {IDC_CROSSLIGHT_COLOUR, {"ｵﾘｼﾞﾅﾙ", "描画色", "虹１", "虹２"}, &current().colourMode}});
}

FilterCrossLightDlg::~FilterCrossLightDlg() = default;

void FilterCrossLightDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_CROSSLIGHT_SIZE_SLIDER);
    typeSlider.bind(dx, IDC_CROSSLIGHT_TYPE_SLIDER);
    brightnessSlider.bind(dx, IDC_CROSSLIGHT_BRIGHTNESS_SLIDER);
    thresholdSlider.bind(dx, IDC_CROSSLIGHT_THRESHOLD);
}

void FilterCrossLightDlg::SetPanelColors(const QV::Color16& draw, const QV::Color16&)
{
    // The colour waits here until OnInitDialog copies it into the record, so a call after that no
    // longer reaches the record.
    drawColour[0] = draw.r;
    drawColour[1] = draw.g;
    drawColour[2] = draw.b;
}

bool FilterCrossLightDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    // The order must match pairs, as one index serves both; the same holds for the arrays in
    // OnSliderNotify and OnEditChanged.
    FilterSlider* plain[3] = {&sizeSlider, &typeSlider, &brightnessSlider};
    // Writing the brightness's edit raises a stored 0 to 1.
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i].init(*this, *plain[i]);
    // The count is set before the threshold edits are written, because OnEditChanged moves the
    // thumbs only when thumbCount covers its end.
    thresholdSlider.control.thumbCount = 2;
    thresholdSlider.control.keepOrder = 1;
    thresholdSlider.setRange(0, 100);
    setThumbs();
    for (int id : {IDC_CROSSLIGHT_LOW, IDC_CROSSLIGHT_HIGH})
        ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, 3, 0);
    // A snapshot, since writing an edit runs its handler, which stores into the record while the
    // values are still being shown.
    const FilterCrossLightParam r = current();
    setDlgItemNumber(this, IDC_CROSSLIGHT_LOW, r.thresholdA);
    setDlgItemNumber(this, IDC_CROSSLIGHT_HIGH, r.thresholdB);
    current().colourR = drawColour[0];
    current().colourG = drawColour[1];
    current().colourB = drawColour[2];
    // SetPanelColors keeps no alpha, so the full 16-bit value is stored.
    current().colourA = 0xFFFF;
    return true;
}

void FilterCrossLightDlg::setThumbs()
{
    // Redraws are asked for on both sides of each assignment, one part at the old position and one
    // at the new, so the order matters. Without a window the positions are still stored.
    FCustomSimpleSlider& s = thresholdSlider.control;
    if (s.m_hWnd)
        s.RedrawPart(SliderPartThumb0Mark);
    // The clamp applies to the thumb and not to the record: a stored 130 puts the thumb at 100.
    s.pos[0] = QV::DialogNumbers::clamp(current().thresholdA, 0, 100);
    if (s.m_hWnd) {
        s.RedrawPart(SliderPartThumb0);
        s.RedrawPart(SliderPartThumb0Mark + 1);
    }
    s.pos[1] = QV::DialogNumbers::clamp(current().thresholdB, 0, 100);
    if (s.m_hWnd)
        s.RedrawPart(SliderPartThumb0 + 1);
}

void FilterCrossLightDlg::UpdateControls()
{
    const FilterCrossLightParam r = current();
    setDlgItemNumber(this, IDC_CROSSLIGHT_SIZE_EDIT, r.size);
    setDlgItemNumber(this, IDC_CROSSLIGHT_TYPE_EDIT, r.streakPattern);
    setDlgItemNumber(this, IDC_CROSSLIGHT_BRIGHTNESS_EDIT, r.brightness);
    setDlgItemNumber(this, IDC_CROSSLIGHT_LOW, r.thresholdA);
    setDlgItemNumber(this, IDC_CROSSLIGHT_HIGH, r.thresholdB);
    showChoices();
}

bool FilterCrossLightDlg::OnSliderNotify(const NMHDR* hdr)
{
    FilterSlider* plain[3] = {&sizeSlider, &typeSlider, &brightnessSlider};
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].onNotify(*this, *plain[i], hdr, [this] { UpdatePreview(); }))
            return true;
    if (!hdr || int(hdr->idFrom) != IDC_CROSSLIGHT_THRESHOLD)
        return false;
    // The cast relies on the threshold slider sending a SliderNotify, which is why the id is
    // checked first.
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    // While this is 1, the handlers of the edits written below still clamp into the record but
    // return before setThumbs and UpdatePreview.
    notifyGuard = 1;
    const auto storeLow = [&](int v) {
        current().thresholdA = v;
        setDlgItemNumber(this, IDC_CROSSLIGHT_LOW, v);
    };
    const auto storeHigh = [&](int v) {
        current().thresholdB = v;
        setDlgItemNumber(this, IDC_CROSSLIGHT_HIGH, v);
    };
    // The two single-thumb drag codes store without previewing; a preview needs a code that
    // sliderStep answers with Preview or StoreAndPreview.
    if (hdr->code == SliderThumb0Dragged) {
        storeLow(n->pos[0]);
    } else if (hdr->code == SliderThumb0Dragged + 1) {
        storeHigh(n->pos[1]);
    } else {
        // Both thumbs: the second position follows the first in the record.
        // A key moves a thumb without a press: that change is finished too.
        const SliderStep step = sliderStep(hdr->code, thresholdSlider.control.dragThumb);
        if (step != SliderStep::Ignore) {
            // Both fields before either edit, whose handlers clamp each
            // end to the other.
            current().thresholdA = n->pos[0];
            // Going from 20 and 40 to 50 and 70, with the old 40 still here, the low edit's
            // handler would cut 50 down to 40.
            current().thresholdB = n->pos[1];
            storeLow(n->pos[0]);
            storeHigh(n->pos[1]);
        }
        if (step == SliderStep::Preview || step == SliderStep::StoreAndPreview) {
            // The guard is needed for the edit writes alone, so it is lowered before the preview;
            // the line after the branches covers the other paths.
            notifyGuard = 0;
            UpdatePreview();
        }
    }
    notifyGuard = 0;
    return true;
}

void FilterCrossLightDlg::OnEditChanged(UINT id)
{
    FilterSlider* plain[3] = {&sizeSlider, &typeSlider, &brightnessSlider};
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].onEditChange(*this, *plain[i], id, [this] { UpdatePreview(); }))
            return;
    FCustomSimpleSlider& s = thresholdSlider.control;
    const int32_t v = getDlgItemNumber(this, int(id));
    // With the high end at 40, a typed 55 is stored as 40; with the low end at 40, a 10 typed into
    // the high edit also becomes 40. So the low end does not pass the high one here.
    if (id == IDC_CROSSLIGHT_LOW) {
        // The two ends limit each other through the record.
        current().thresholdA = QV::DialogNumbers::clamp(v, 0, current().thresholdB);
        if (notifyGuard == 1)
            return;
        // The thumbs are set from the record, so this has to follow the clamped store.
        if (s.thumbCount >= 1)
            setThumbs();
        UpdatePreview();
    } else if (id == IDC_CROSSLIGHT_HIGH) {
        current().thresholdB = QV::DialogNumbers::clamp(v, current().thresholdA, 100);
        if (notifyGuard == 1)
            return;
        if (s.thumbCount >= 2)
            setThumbs();
        UpdatePreview();
    }
}

void FilterCrossLightDlg::OnDefaults()
{
    lastPreviewed().tag = 0;
    // Both ends are in the record before the first edit is written, so the handlers clamp against
    // the new values.
    current() = FilterCrossLightParam::defaults();
    // No direct preview call is needed: writing the edits runs their handlers, and those call
    // UpdatePreview.
    UpdateControls();
}
