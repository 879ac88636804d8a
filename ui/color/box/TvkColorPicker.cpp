/*
 * Joins the shared picker to the panel, the row of used colours and the swatch page. Picked sends
 * model.current to the panel, while SetColor takes colours from outside and stops an echo of the
 * same colour. The mode is handed to storeMode on each change and once more when the window goes.
 */
#include "ui/color/box/TvkColorPicker.h"

#include <commctrl.h>

#include "framework/App.h"
#include "ui/color/box/TvkColorSample.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"

namespace {

int zeroFormat() { return 0; }

} // namespace

std::function<int()> TvkColorPicker::valueFormat = zeroFormat;

FW_MESSAGES(TvkColorPicker)
{
    return {
        fw::command(IdHistory0, &TvkColorPicker::OnHistory0),
        fw::command_range(IdHistory1, IdHistory1 + 8, &TvkColorPicker::OnHistorySwatch),
        fw::command(IdRegister, &TvkColorPicker::OnRegisterColor),
        fw::on<WM_DESTROY>(&TvkColorPicker::OnDestroy),
        fw::on<fw::WM_HELPHITTEST>(&TvkColorPicker::OnHelpHitTest),
        fw::tooltip(&TvkColorPicker::OnPickerTip),
    };
}

bool TvkColorPicker::OnInitDialog()
{
    ColorPickerBase::OnInitDialog();
    registerButton.SubclassDlgItem(IdRegister, this);
    registerButton.SetIcon(kRegisterIcon, 238, 2);
    for (int k = 0; k < tvcolor::PickerModel::kHistory; ++k) {
        // Two rows of five: entry 7 goes to x = 151 + 16 * 2 = 183 in the lower row at y = 18.
        historyFrames[k].SubclassDlgItem(HistoryId(k), this);
        ::SetWindowPos(historyFrames[k].m_hWnd, nullptr, 151 + 16 * (k % 5), k < 5 ? 2 : 18, 15, 14,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        historyFrames[k].SetColor(model.history[k].red, model.history[k].green, model.history[k].blue);
    }
    return true;
}

void TvkColorPicker::Picked()
{
    if (tools_)
        tools_->SetColor(model.current.toColor16());
}

void TvkColorPicker::PushHistory()
{
    // Bit k of the result stands for history entry k, so only frames whose colour changed are set:
    // a result of 5 sets frames 0 and 2.
    const unsigned changed = model.pushHistory();
    for (int k = 0; k < tvcolor::PickerModel::kHistory; ++k)
        if (changed & (1u << k))
            historyFrames[k].SetColor(model.history[k].red, model.history[k].green, model.history[k].blue);
}

void TvkColorPicker::ModeChanged()
{
    // The window-state store is written before the palettes go, so the
    // record follows every change as well as the end.
    if (storeMode)
        storeMode(GetMode());
}

void TvkColorPicker::SetColor(const QV::Color16& colour)
{
    if (updating)
        return;
    // Only red, green and blue are compared; a colour that differs in its fourth channel alone is
    // treated as the current one.
    const tvcolor::PickerColor& c = model.current;
    if (colour.r == c.red && colour.g == c.green && colour.b == c.blue)
        return;
    TakeColour(colour);
}

void TvkColorPicker::Refresh(int flag)
{
    if (flag == 0 || flag == 1)
        model.deepValues = flag == 1;
    // While the fields are being rewritten the flag makes SetColor return at once, so the writing
    // cannot change the colour it shows.
    updating = true;
    WriteValues();
    updating = false;
}

void TvkColorPicker::RestoreMode(const int32_t* code)
{
    // A null pointer, as for a record that was never stored, keeps the present mode.
    if (code && *code >= 0 && *code <= 5)
        SelectMode(*code);
}

void TvkColorPicker::OnHistorySwatch(UINT id)
{
    // Entry 0 has an id apart from the rest: 1152 gives 0, while 1173 gives 1173 - 1170 + 1 = 4.
    const int k = id == IdHistory0 ? 0 : int(id - IdHistory1) + 1;
    if (k < 0 || k >= tvcolor::PickerModel::kHistory)
        return;
    const tvcolor::PickerColor h = model.history[k];
    // SetColor must come first, since Picked sends model.current. When the entry already is the
    // current colour SetColor does nothing, but the panel still gets it.
    SetColor(QV::Color16(uint16_t(h.red), uint16_t(h.green), uint16_t(h.blue), 0xFFFF));
    Picked();
}

void TvkColorPicker::OnRegisterColor()
{
    // The swatch page takes 8-bit channels, so each 16-bit value is narrowed and its finer steps
    // are lost.
    if (samples_)
        samples_->AddColor(tvcolor::narrow16(uint16_t(model.current.red)),
                           tvcolor::narrow16(uint16_t(model.current.green)),
                           tvcolor::narrow16(uint16_t(model.current.blue)));
}

void TvkColorPicker::OnDestroy()
{
    if (storeMode)
        storeMode(GetMode());
    Default();
}

UINT TvkColorPicker::TipStringOf(int id, bool hsv)
{
    if (!hsv)
        return UINT(id);
    // Only the channel, value and unit controls change with HSV; a value and its unit share one
    // string.
    switch (id) {
    case IdChannel1: return 1156;
    case IdChannel2: return 1157;
    case IdChannel3: return 1158;
    case IdValue1:
    case IdUnit1: return 1162;
    case IdValue2:
    case IdUnit2: return 1163;
    case IdValue3:
    case IdUnit3: return 1164;
    default: return UINT(id);
    }
}

bool TvkColorPicker::OnPickerTip(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result, [this](int id) { return int(TipStringOf(id, model.hsv)); });
}

LRESULT TvkColorPicker::OnHelpHitTest(WPARAM, LPARAM lp)
{
    if (const int id = PaletteControlAt(this, lp); id > 0)
        return 0x10000 + TipStringOf(id, model.hsv);
    return 0x20000 + kTemplate;
}
