/*
 * Adds a start colour to the shared picker. SetColor feeds the model and, when asked, records the
 * result as the start; a click on the start frame sends that colour back through SetColor as an
 * ordinary one.
 */
#include "ui/color/choice/CColorPickerDlg.h"

FW_MESSAGES(CColorPickerDlg)
{
    return {
        fw::command(IdStart, &CColorPickerDlg::OnStartColour),
    };
}

bool CColorPickerDlg::OnInitDialog()
{
    ColorPickerBase::OnInitDialog();
    // The dialog's picker has no tips.
    EnableToolTips(false);
    startFrame.SubclassDlgItem(IdStart, this);
    ::SetWindowPos(startFrame.m_hWnd, nullptr, 152, 2, 25, 25, SWP_NOZORDER | SWP_NOACTIVATE);
    startFrame.SetColor(start.red, start.green, start.blue);
    return true;
}

void CColorPickerDlg::SetColor(const QV::Color16& colour, bool isStart)
{
    // Calls that arrive while the picker is updating itself are dropped.
    if (updating)
        return;
    const tvcolor::PickerColor& c = model.current;
    if (!isStart && colour.r == c.red && colour.g == c.green && colour.b == c.blue)
        return;
    TakeColour(colour);
    if (isStart) {
        // The start is copied from the model after TakeColour, so it holds the colour as the
        // picker keeps it.
        start = model.current;
        startFrame.SetColor(start.red, start.green, start.blue);
    }
}

void CColorPickerDlg::OnStartColour()
{
    SetColor(QV::Color16(uint16_t(start.red), uint16_t(start.green), uint16_t(start.blue), 0xFFFF), false);
}
