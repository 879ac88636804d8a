/*
 * Runs the page that picks a colour out of a blended strip. The page copies the panel's drawing
 * and background colours and the band view renders the strip between those copies, so a pick
 * changes the panel's colour but not the strip. The view stores the colour under the pointer in
 * picked and then calls the page, which passes it to the panel, the sample frame and the value
 * fields. The view's page pointer must be set for a pick to get that far.
 */
#include "ui/color/pages/TvkColorGrPicker.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/colour/HsvColor.h"
#include "framework/Gdi.h"
#include "ui/color/box/TvkColorPicker.h"
#include "ui/color/box/TvkColorSample.h"
#include "ui/color/model/ColorStep.h"
#include "ui/color/model/ColorValueText.h"
#include "ui/color/model/GradientBand.h"
#include "ui/color/model/PickerColor.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/CmdPanelTools.h"

#include <string>

namespace {

// A control that did not attach to a window is skipped. SWP_NOZORDER is why the null insert-after
// handle has no effect.
void place(CWnd& w, int x, int y, int cx, int cy)
{
    if (w.m_hWnd)
        ::SetWindowPos(w.m_hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Kind() passes the selected position to bandKindOfEntry, so the order here decides which ramp an
// entry builds.
const char* const kKinds[] = {"RGB", "HSV1", "HSV2", "HLS1", "HLS2"};

} // namespace

FW_MESSAGES(CGrPickerView)
{
    return {
        fw::on<WM_PAINT>(&CGrPickerView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CGrPickerView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CGrPickerView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CGrPickerView::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CGrPickerView::OnRButtonUp),
    };
}

CGrPickerView::CGrPickerView() = default;

CGrPickerView::~CGrPickerView() = default;

// Without a window there is no image, and PickAt then returns the old pick, so the panel is simply
// given that colour again.
void CGrPickerView::Rebuild(const QV::ChannelValues& right, const QV::ChannelValues& left, int kind)
{
    image_.reset();
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        image_.reset(tvcolor::buildBand(right, left, kind, client.Width(), client.Height()));
        Invalidate(true);
    }
    picked = PickAt(CPoint(0, 0));
    if (page)
        page->HandToPanel(picked);
}

// Falls back to the current pick when there is no band or pickBand refuses the point, so callers
// can assign the result unchecked.
QV::Color16 CGrPickerView::PickAt(CPoint pt) const
{
    QV::Color16 c(0, 0, 0, 0xFFFF);
    if (!image_ || !tvcolor::pickBand(image_.get(), pt.x, pt.y, c))
        return picked;
    return c;
}

bool CGrPickerView::Inside(CPoint pt) const
{
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(pt);
}

void CGrPickerView::OnPaint()
{
    // Built before the image test because BeginPaint validates the update region; returning
    // without it would make Windows send WM_PAINT over and over.
    CPaintDC dc(this);
    if (!image_)
        return;
    QV::PixBlkRGB white;
    white.setFill(0xFFFF);
    QV::WDC surface(&dc);
    surface.drawBitmap(QV::Point(0, 0), image_.get(), white, image_->width, image_->height, 0, 0, 0);
}

void CGrPickerView::OnLButtonDown(UINT, CPoint pt)
{
    if (!Inside(pt))
        return;
    picked = PickAt(pt);
    if (page)
        page->ShowPicked();
    // Capture keeps the moves and the release coming here when the pointer leaves the band, so the
    // release can end the drag.
    SetCapture();
    dragging = 1;
}

void CGrPickerView::OnMouseMove(UINT, CPoint pt)
{
    // Outside the band the last colour picked inside stays.
    if (!dragging || !Inside(pt))
        return;
    picked = PickAt(pt);
    if (page)
        page->ShowPicked();
}

void CGrPickerView::OnLButtonUp(UINT, CPoint)
{
    // A release without a press inside the band records nothing; a whole drag counts as one step,
    // with its last colour.
    if (dragging) {
        ::ReleaseCapture();
        dragging = 0;
        tvcolor::recordColourStep(picked);
    }
    PaletteOnLButtonUp(this);
}

void CGrPickerView::OnRButtonUp(UINT, CPoint)
{
    PaletteOnRButtonUp(this);
}

// The update button rereads the panel's colours through Activate, while a change of kind goes to
// RebuildBand and keeps the ends copied earlier.
FW_MESSAGES(TvkColorGrPicker)
{
    return {
        fw::command(IdUpdate, &TvkColorGrPicker::Activate),
        fw::control(CBN_SELCHANGE, IdKind, &TvkColorGrPicker::RebuildBand),
        fw::control(CBN_CLOSEUP, IdKind, &TvkColorGrPicker::OnKindCloseUp),
        fw::command(IdRegister, &TvkColorGrPicker::OnRegisterColor),
        fw::on<fw::WM_HELPHITTEST>(&TvkColorGrPicker::OnHelpHitTest),
    };
}

bool TvkColorGrPicker::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    band.SubclassDlgItem(IdBand, this);
    band.page = this;
    place(band, 4, 2, 256, 41);
    pickedFrame.SubclassDlgItem(IdPicked, this);
    place(pickedFrame, 4, 49, 33, 27);
    kinds.SubclassDlgItem(IdKind, this);
    place(kinds, 130, 52, 79, 20 + 5 * 16);
    if (kinds.m_hWnd && kinds.GetCount() == 0)
        for (const char* k : kKinds)
            kinds.AddString(k);
    kinds.SetCurSel(0);
    // The ids of each group must be consecutive: values 1857 to 1859, units 1860 to 1862, channels
    // 1891 to 1893. Columns are 77 apart, so the value fields start at x 19, 96 and 173.
    for (int i = 0; i < 3; ++i) {
        values[i].SubclassDlgItem(IdValue1 + UINT(i), this);
        channels[i].SubclassDlgItem(IdChannel1 + UINT(i), this);
        units[i].SubclassDlgItem(IdUnit1 + UINT(i), this);
        place(values[i], 19 + 77 * i, 82, 46, 18);
        place(channels[i], 4 + 77 * i, 85, 16, 12);
        place(units[i], 66 + 77 * i, 85, 12, 12);
    }
    if (CWnd* label = GetDlgItem(IdKindLabel))
        place(*label, 47, 56, 77, 12);
    if (CWnd* update = GetDlgItem(IdUpdate))
        place(*update, 219, 53, 40, 21);
    registerButton.SubclassDlgItem(IdRegister, this);
    registerButton.SetIcon(TvkColorPicker::kRegisterIcon, 238, 82);
    return true;
}

int TvkColorGrPicker::Kind() const
{
    return tvcolor::bandKindOfEntry(kinds.m_hWnd ? kinds.GetCurSel() : 0);
}

void TvkColorGrPicker::Activate()
{
    if (tools_) {
        drawingValues = QV::ChannelValues(tools_->DrawColor());
        backgroundValues = QV::ChannelValues(tools_->BackColor());
    }
    RebuildBand();
}

// Rebuild moves the pick to the left end, so ShowPicked has to follow it to bring the frame and
// the fields in line.
void TvkColorGrPicker::RebuildBand()
{
    band.Rebuild(backgroundValues, drawingValues, Kind());
    ShowPicked();
}

void TvkColorGrPicker::HandToPanel(const QV::Color16& colour)
{
    if (tools_)
        tools_->SetColor(colour);
}

void TvkColorGrPicker::ShowPicked()
{
    HandToPanel(band.picked);
    pickedFrame.SetColor(band.picked.r, band.picked.g, band.picked.b);
    FormatValues(band.picked);
}

void TvkColorGrPicker::FormatValues(const QV::Color16& colour)
{
    const bool rgb = !picker_ || !picker_->model.hsv;
    static const char* const kRgb[3] = {"R:", "G:", "B:"};
    static const char* const kHsv[3] = {"H:", "S:", "V:"};
    static const char* const kHsvUnits[3] = {"゜", "%", "%"};
    int shown[3] = {colour.r, colour.g, colour.b};
    if (!rgb) {
        const tvcolor::PickerColor c = tvcolor::PickerColor::fromColor16(colour);
        shown[0] = c.hue, shown[1] = c.saturation, shown[2] = c.value;
    }
    const int format = TvkColorPicker::valueFormat ? TvkColorPicker::valueFormat() : 0;
    for (int i = 0; i < 3; ++i) {
        if (channels[i].m_hWnd)
            channels[i].SetWindowText(rgb ? kRgb[i] : kHsv[i]);
        if (units[i].m_hWnd)
            units[i].SetWindowText(rgb ? "" : kHsvUnits[i]);
        if (values[i].m_hWnd) {
            values[i].SetWindowText(tvcolor::formatColorValue(shown[i], !rgb, deepValues, format).c_str());
            // Painted at once, since WM_PAINT waits until the message queue is empty and the
            // numbers would lag behind a drag.
            values[i].UpdateWindow();
        }
    }
}

// Flags 0 and 1 switch deepValues off and on; another flag, such as 2, only writes the current
// pick again.
void TvkColorGrPicker::Refresh(int flag)
{
    if (flag == 0 || flag == 1)
        deepValues = flag == 1;
    FormatValues(band.picked);
}

void TvkColorGrPicker::Reset()
{
    if (kinds.m_hWnd)
        kinds.SetCurSel(0);
    if (tools_) {
        drawingValues = QV::ChannelValues(tools_->DrawColor());
        backgroundValues = QV::ChannelValues(tools_->BackColor());
    }
    band.Rebuild(backgroundValues, drawingValues, 0);
    ShowPicked();
}

void TvkColorGrPicker::OnRegisterColor()
{
    if (samples_)
        samples_->AddColor(tvcolor::narrow16(band.picked.r), tvcolor::narrow16(band.picked.g),
                           tvcolor::narrow16(band.picked.b));
}

void TvkColorGrPicker::OnKindCloseUp()
{
    PaletteOnComboCloseUp(this);
}

LRESULT TvkColorGrPicker::OnHelpHitTest(WPARAM, LPARAM lp)
{
    return PaletteHelpAt(this, lp, kTemplate);
}
