/*
 * Edits two shifts and a background choice, and carries two panel colours into the record.
 * SetPanelColors only keeps the colours; OnInitDialog copies them over those in the record, so it
 * has to be called before the dialog opens.
 */
#include "filters/dialogs/tone/FilterScrollDlg.h"

#include <algorithm>
#include <iterator>

#include "filters/dialogs/model/DialogNumbers.h"

FilterScrollDlg::FilterScrollDlg(CWnd* parent) : FilterRecordDialog(IDD_FILTER_SCROLL, parent, false)
{
    useLists({{IDC_SCROLL_BACKGROUND, {"なし", "繰り返し", "描画色で塗る", "背景色で塗る"}, &current().background}});
}

void FilterScrollDlg::SetPanelColors(const QV::Color16& draw, const QV::Color16& back)
{
    // The fourth value is fixed at 0xFFFF and not taken from the colour passed in.
    const uint16_t d[4] = {draw.r, draw.g, draw.b, 0xFFFF}, b[4] = {back.r, back.g, back.b, 0xFFFF};
    std::copy(std::begin(d), std::end(d), drawColour);
    std::copy(std::begin(b), std::end(b), backColour);
}

bool FilterScrollDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    // Five characters are just enough for "-8000", the longest value in range.
    for (int id : {IDC_SCROLL_DX, IDC_SCROLL_DY})
        ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, 5, 0);
    std::copy(std::begin(drawColour), std::end(drawColour), current().drawing);
    std::copy(std::begin(backColour), std::end(backColour), current().backColour);
    writeControls();
    return true;
}

void FilterScrollDlg::writeControls()
{
    // Works on a copy, so nothing stored while the first edit is written can alter the second
    // number.
    const QV::FilterScrollParam r = current();
    setDlgItemNumber(this, IDC_SCROLL_DX, r.dx);
    setDlgItemNumber(this, IDC_SCROLL_DY, r.dy);
    showChoices();
}

void FilterScrollDlg::OnEditChanged(UINT id)
{
    int32_t QV::FilterScrollParam::*field = nullptr;
    if (id == IDC_SCROLL_DX)
        field = &QV::FilterScrollParam::dx;
    else if (id == IDC_SCROLL_DY)
        field = &QV::FilterScrollParam::dy;
    else
        return;
    // Typing 9000 stores 8000, and the text stays as typed.
    current().*field = QV::DialogNumbers::clamp(getDlgItemNumber(this, int(id)), -8000, 8000);
    UpdatePreview();
}

void FilterScrollDlg::OnDefaults()
{
    current() = QV::FilterScrollParam::defaults();
    lastPreviewed().tag = 0;
    writeControls();
}
