/*
 * Keeps a picker's field, slider, value texts and current patch in step with one colour held in
 * the model. Input from the slider, the field or a text goes into the model first, then the other
 * controls are refreshed and Picked tells the derived class. The updating flag brackets writes
 * made by the code, because setting an edit's text raises EN_CHANGE and would otherwise be handled
 * as typing. Mode and channel come from the check states of the buttons, so ReadButtons has to run
 * before anything that depends on them.
 */
#include "ui/color/box/ColorPickerBase.h"

#include <commctrl.h>

#include "framework/Gdi.h"
#include "ui/color/model/ColorValueText.h"

namespace {

struct Place {
    int x, y, w, h;
};

// Client pixels, one entry per component row; the three tables share their index with the control
// arrays.
constexpr Place kChannelPlaces[3] = {{171, 47, 32, 15}, {171, 69, 32, 15}, {171, 90, 32, 15}};
constexpr Place kUnitPlaces[3] = {{249, 47, 14, 12}, {249, 68, 14, 12}, {249, 92, 14, 12}};
constexpr Place kValuePlaces[3] = {{202, 44, 46, 18}, {202, 66, 46, 18}, {202, 89, 46, 18}};

const char* const kRgbCaptions[3] = {"R:", "G:", "B:"};
const char* const kHsvCaptions[3] = {"H:", "S:", "V:"};
const char* const kHsvUnits[3] = {"゜", "%", "%"};

void place(CWnd& w, const Place& p)
{
    if (w.m_hWnd)
        ::SetWindowPos(w.m_hWnd, nullptr, p.x, p.y, p.w, p.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool checked(const CButton& b)
{
    // A button without a window counts as unchecked, so the mode can be asked for before the
    // dialog exists.
    return b.m_hWnd && ::SendMessageA(b.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void setChecked(CButton& b, bool on)
{
    if (b.m_hWnd)
        ::SendMessageA(b.m_hWnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace

FW_MESSAGES(ColorPickerBase)
{
    return {
        fw::command(IdRgbMode, &ColorPickerBase::OnRgbMode),
        fw::command(IdHsvMode, &ColorPickerBase::OnHsvMode),
        fw::command(IdChannel1, &ColorPickerBase::OnChannel1),
        fw::command(IdChannel2, &ColorPickerBase::OnChannel2),
        fw::command(IdChannel3, &ColorPickerBase::OnChannel3),
        fw::control(EN_CHANGE, IdValue1, &ColorPickerBase::OnValueChange1),
        fw::control(EN_CHANGE, IdValue2, &ColorPickerBase::OnValueChange2),
        fw::control(EN_CHANGE, IdValue3, &ColorPickerBase::OnValueChange3),
    };
}

bool ColorPickerBase::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    // Each control is attached before it is placed, since place skips a wrapper that has no
    // window.
    rgbButton.SubclassDlgItem(IdRgbMode, this);
    hsvButton.SubclassDlgItem(IdHsvMode, this);
    for (int i = 0; i < 3; ++i) {
        channelButtons[i].SubclassDlgItem(IdChannel1 + UINT(i), this);
        units[i].SubclassDlgItem(IdUnit1 + UINT(i), this);
        values[i].SubclassDlgItem(IdValue1 + UINT(i), this);
        place(channelButtons[i], kChannelPlaces[i]);
        place(units[i], kUnitPlaces[i]);
        place(values[i], kValuePlaces[i]);
    }
    slider.SubclassDlgItem(IdSlider, this);
    field.SubclassDlgItem(IdField, this);
    currentFrame.SubclassDlgItem(IdCurrent, this);
    place(rgbButton, {124, 47, 46, 15});
    place(hsvButton, {124, 69, 46, 15});
    place(slider, {105, 2, 16, 105});
    place(field, {0, 2, 103, 105});
    place(currentFrame, {124, 2, 25, 25});

    // Without the bracket, filling the edits would run OnValueChange while the dialog opens and
    // call the history hook.
    updating = true;
    WriteValues();
    updating = false;
    setChecked(rgbButton, true);
    setChecked(channelButtons[0], true);
    // Takes over the two checks just set, so the model starts in RGB with the first channel.
    ReadButtons();
    slider.RedrawPart(SliderPartThumb0Mark);
    slider.pos[0] = 0;
    slider.rangeMin = 0;
    slider.rangeMax = 65535;
    slider.RedrawPart(SliderPartThumb0);
    slider.RedrawPart(SliderPartWhole);
    // Set without rendering; the field's next render sees the new mode and builds the matching
    // picture.
    field.mode = model.fieldMode();
    ShowCurrent();
    return true;
}

void ColorPickerBase::ReadButtons()
{
    // HSV needs its own button checked and the RGB one unchecked; both or neither checked means
    // RGB.
    model.hsv = !checked(rgbButton) && checked(hsvButton);
    // Stays 0 when no channel button is checked, and HandleSlider then ignores slider moves. The
    // first checked button wins.
    model.channel = 0;
    for (int i = 0; i < 3 && model.channel == 0; ++i)
        if (checked(channelButtons[i]))
            model.channel = i + 1;
}

int ColorPickerBase::GetMode() const
{
    // Works on a temporary model, so asking for the mode does not change the picker's own. With no
    // channel checked this falls back to 3, where ReadButtons leaves 0.
    tvcolor::PickerModel m;
    m.hsv = !checked(rgbButton) && checked(hsvButton);
    m.channel = checked(channelButtons[0]) ? 1 : checked(channelButtons[1]) ? 2 : 3;
    return m.modeCode();
}

void ColorPickerBase::SelectMode(int code)
{
    // Codes 0 to 2 are the RGB channels and 3 to 5 the HSV ones. Code 4, for example, checks HSV
    // and, as 4 % 3 is 1, the second channel button.
    const bool hsv = code >= 3;
    setChecked(rgbButton, !hsv);
    setChecked(hsvButton, hsv);
    for (int i = 0; i < 3; ++i)
        setChecked(channelButtons[i], i == code % 3);
    OnModeChange();
}

void ColorPickerBase::WriteValues()
{
    const int format = ValueFormat();
    for (int n = 1; n <= 3; ++n)
        if (values[n - 1].m_hWnd)
            values[n - 1].SetWindowText(
                tvcolor::formatColorValue(model.component(n), model.hsv, model.deepValues, format).c_str());
}

void ColorPickerBase::ShowSliderPosition()
{
    slider.MoveThumb(model.selectedComponent());
}

void ColorPickerBase::ShowCurrent()
{
    currentFrame.SetColor(model.current.red, model.current.green, model.current.blue);
}

void ColorPickerBase::FieldFromCurrent(int mode)
{
    const tvcolor::PickerColor& c = model.current;
    // Hands over all six components, so the field shows the same RGB and HSV values as the model.
    // Mode 0 keeps the field's mode.
    if (field.m_hWnd)
        field.SetValues(c.red, c.green, c.blue, c.hue, c.saturation, c.value, mode);
}

void ColorPickerBase::SetComponent(int red, int green, int blue, int hue, int saturation, int value)
{
    // False means nothing was set, so the thumb can stay where it is.
    if (!model.setComponent(red, green, blue, hue, saturation, value))
        return;
    ShowSliderPosition();
}

void ColorPickerBase::TakeColour(const QV::Color16& colour)
{
    // Called before the model changes, so the hook still finds the outgoing colour in
    // model.current.
    PushHistory();
    updating = true;
    model.current.setRgb(colour.r, colour.g, colour.b);
    WriteValues();
    FieldFromCurrent();
    ShowCurrent();
    ShowSliderPosition();
    updating = false;
}

void ColorPickerBase::OnChannel()
{
    ReadButtons();
    ShowSliderPosition();
    slider.rangeMin = 0;
    slider.rangeMax = model.sliderMaximum();
    slider.RedrawPart(SliderPartWhole);
    // Six times -1 keeps the field's colour; only the mode changes, and the picture is rebuilt for
    // it.
    if (field.m_hWnd)
        field.SetValues(-1, -1, -1, -1, -1, -1, model.fieldMode());
    ModeChanged();
}

void ColorPickerBase::OnModeChange()
{
    ReadButtons();
    OnChannel();
    // Written without the updating bracket on purpose: each field reads
    // its text back as if typed, which quantises RGB where the form is 8-bit.
    WriteValues();
    const char* const* captions = model.hsv ? kHsvCaptions : kRgbCaptions;
    for (int i = 0; i < 3; ++i) {
        channelButtons[i].SetWindowText(captions[i]);
        units[i].SetWindowText(model.hsv ? kHsvUnits[i] : "");
    }
}

void ColorPickerBase::OnValueChange(int n)
{
    if (updating || !values[n - 1].m_hWnd)
        return;
    // Comes before the comparison, so the hook runs even when the text parses to the value already
    // held.
    PushHistory();
    CString text;
    values[n - 1].GetWindowText(text);
    int v = model.hsv ? tvcolor::parseHsvValue(text.c_str())
                      : tvcolor::parseColorValue(text.c_str(), model.deepValues, ValueFormat());
    if (v == model.component(n))
        return;
    v = model.clampTyped(n, v);
    int args[6] = {-1, -1, -1, -1, -1, -1};
    // The arguments are ordered red, green, blue, hue, saturation, value. In HSV with n = 2 the
    // index is 3 + 2 - 1 = 4, saturation; in RGB with n = 3 it is 2, blue.
    args[(model.hsv ? 3 : 0) + n - 1] = v;
    SetComponent(args[0], args[1], args[2], args[3], args[4], args[5]);
    // The texts are not rewritten on this path, which would disturb the edit the user is typing
    // in.
    FieldFromCurrent();
    ShowCurrent();
    Picked();
}

void ColorPickerBase::HandleSlider(const SliderNotify& n)
{
    // A custom-draw notice carries a different structure behind the header, so nothing past hdr
    // may be read before this test.
    if (n.hdr.code == UINT(NM_CUSTOMDRAW))
        return;
    // Answered ahead of the updating test below, so the ramp can still be painted while another
    // control's change is being carried through.
    if (n.hdr.code == SliderPaintRamp) {
        if (n.paintDC && *n.paintDC) {
            HGDIOBJ old = ::SelectObject(*n.paintDC, ::GetStockObject(NULL_PEN));
            PaintRamp(*n.paintDC, n.rampRect);
            ::SelectObject(*n.paintDC, old);
        }
        return;
    }
    if (updating || model.channel < 1 || model.channel > 3)
        return;
    const int v = n.pos[0];
    // A notice that repeats the present value ends here and causes no second pick.
    if (v == model.selectedComponent())
        return;
    updating = true;
    int args[6] = {-1, -1, -1, -1, -1, -1};
    args[(model.hsv ? 3 : 0) + model.channel - 1] = v;
    SetComponent(args[0], args[1], args[2], args[3], args[4], args[5]);
    WriteValues();
    // After the new component: the colour the slider made is the one kept.
    PushHistory();
    FieldFromCurrent();
    ShowCurrent();
    Picked();
    updating = false;
}

void ColorPickerBase::HandleField()
{
    updating = true;
    PushHistory();
    // Only the field's two axis components are taken; the slider's component stays the model's
    // own. The field is not written back, as it renders itself once the notification returns.
    model.takeFieldAxes(field.colour);
    ShowSliderPosition();
    WriteValues();
    ShowCurrent();
    Picked();
    // The ramp is built from the model, which has just changed, so it is painted straight onto the
    // slider instead of waiting for a paint notice.
    if (slider.m_hWnd) {
        RECT r;
        slider.GetRampRect(&r);
        if (HDC dc = ::GetDC(slider.m_hWnd)) {
            HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
            PaintRamp(dc, r);
            ::SelectObject(dc, old);
            ::ReleaseDC(slider.m_hWnd, dc);
        }
    }
    updating = false;
}

bool ColorPickerBase::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    // Both id and window must match before lp is cast, since other controls do not send a
    // SliderNotify.
    if (hdr && hdr->idFrom == IdSlider && hdr->hwndFrom == slider.m_hWnd)
        HandleSlider(*reinterpret_cast<const SliderNotify*>(lp));
    else if (hdr && hdr->idFrom == IdField && hdr->hwndFrom == field.m_hWnd)
        HandleField();
    return CPaletteDialog::OnNotify(wp, lp, result);
}

void ColorPickerBase::PaintRamp(HDC dc, const RECT& r) const
{
    const int rows = model.rampHeight();
    if (!dc || rows <= 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = tvcolor::PickerModel::kRampWidth;
    info.bmiHeader.biHeight = rows;   // bottom-up: row 0 is the ramp's low end
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP ramp = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!ramp)
        return;
    if (bits) {
        model.buildRamp(static_cast<uint8_t*>(bits));
        ::GdiFlush();
        HDC mem = ::CreateCompatibleDC(dc);
        // The previous bitmap is selected back before the ramp is deleted, because DeleteObject
        // fails on a bitmap still selected into a context.
        HGDIOBJ old = ::SelectObject(mem, ramp);
        const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0,
                     tvcolor::PickerModel::kRampWidth, rows, SRCCOPY);
        ::SetStretchBltMode(dc, oldMode);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::DeleteObject(ramp);
}
