/*
 * Runs a hue dialog made of three slider-and-edit rows, a fixed reference strip and a result
 * strip. A slider or edit change is stored in params through its row, copied to the partner
 * control, shown in the result strip and previewed after a timer. The dragging and notifyGuard
 * flags keep the edit from answering changes that came from the slider. Control ids come from
 * ids_, so one class can serve dialogs with different templates.
 */
#include "ui/color/adjust/HueShiftDialog.h"

#include "filters/dialogs/model/DialogNumbers.h"
#include "framework/CmdTarget.h"
#include "resources/ColorAdjustIds.h"
#include "ui/color/adjust/HlsConvert.h"

FW_MESSAGES(HueShiftDialog)
{
    // The button range spans the ids of more than one dialog, so OnButton still compares each id
    // with ids_.
    return {
        fw::on<WM_DRAWITEM>(&HueShiftDialog::OnDrawItem),
        fw::on<WM_DESTROY>(&HueShiftDialog::OnDestroyDialog),
        fw::control_range(BN_CLICKED, IDC_HUE_ALL_DEFAULTS, IDC_HUE_ONE_PREVIEW, &HueShiftDialog::OnButton),
    };
}

void fillSolid(HDC dc, const RECT& r, uint32_t colour)
{
    HBRUSH b = ::CreateSolidBrush(COLORREF(colour));
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
}

void drawSwatch(HDC dc, const RECT& r, uint32_t colour)
{
    fillSolid(dc, r, colour);
    ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
}

// A row ties an edit and a slider to their range, to a member of params and to the slider object,
// which lets the handlers below treat the three settings alike.
HueShiftDialog::HueShiftDialog(const Ids& ids, CWnd* parent)
    : ColourPreviewDialog(UINT(ids.templateId), parent),
      ids_(ids),
      rows_{{ids.hueEdit, ids.hueSlider, -180, 180, &QV::HueShiftParams::hue, &hueSlider},
            {ids.lightEdit, ids.lightSlider, -100, 100, &QV::HueShiftParams::lightness, &lightSlider},
            {ids.satEdit, ids.satSlider, -100, 100, &QV::HueShiftParams::saturation, &satSlider}}
{
    // Never equal to a real block: the first preview always runs.
    lastPreviewed = {-1, -1, -1, 1};
}

HueShiftDialog::~HueShiftDialog()
{
    // The original bitmap is selected back first, because a bitmap can't be deleted while a DC
    // still holds it.
    if (stripDC_) {
        ::SelectObject(stripDC_, stripOld_);
        ::DeleteDC(stripDC_);
    }
    if (stripBitmap_)
        ::DeleteObject(stripBitmap_);
}

void HueShiftDialog::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    exchangeSliderRows(dx, rows_, params);
}

bool HueShiftDialog::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    setUpSliderRows(this, rows_, 4, true);
    // The preview starts switched off, whatever params held before the dialog opened.
    params.preview = 0;
    previewOn = false;
    // The fixed strip is drawn once and copied on every paint.
    if (HWND ref = ::GetDlgItem(m_hWnd, ids_.reference)) {
        RECT r;
        ::GetClientRect(ref, &r);
        HDC screen = ::GetDC(ref);
        stripDC_ = ::CreateCompatibleDC(screen);
        // The size is kept at 1 or more, and the bitmap is made from the screen DC because the new
        // memory DC would give a monochrome one.
        stripBitmap_ = ::CreateCompatibleBitmap(screen, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
        ::ReleaseDC(ref, screen);
        stripOld_ = ::SelectObject(stripDC_, stripBitmap_);
        paintStrip(stripDC_, r, referenceColumns(), true);
    }
    refreshControls();
    return true;
}

void HueShiftDialog::refreshControls()
{
    showSliderRows(this, rows_, params);
    ::CheckDlgButton(m_hWnd, ids_.preview, params.preview ? BST_CHECKED : BST_UNCHECKED);
    if (HWND result = ::GetDlgItem(m_hWnd, ids_.result))
        ::InvalidateRect(result, nullptr, FALSE);
}

// Null means the id is not one of the row sliders, and OnSliderNotify then reports the message as
// unhandled.
const HueShiftDialog::Row* HueShiftDialog::rowOfSlider(int id) const
{
    for (const Row& r : rows_)
        if (r.sliderId == id)
            return &r;
    return nullptr;
}

bool HueShiftDialog::OnSliderNotify(const NMHDR* hdr)
{
    const Row* row = hdr ? rowOfSlider(int(hdr->idFrom)) : nullptr;
    if (!row)
        return false;
    // Custom draw arrives when the slider is painted and carries no new value, so params stay as
    // they are; restartOnCustomDraw decides whether it still delays the preview.
    if (int(hdr->code) == -12) {
        if (restartOnCustomDraw())
            RestartPreviewTimer(1);
        return true;
    }
    UINT code;
    int value;
    if (!FilterSlider::read(hdr, code, value))
        return false;
    // Pressing and drag steps just raise the flag that silences OnEditChanged; the value itself is
    // stored in the last branch.
    if (code == SliderPressed || code == SliderDragStep) {
        dragging = true;
    } else if (code == SliderEnded) {
        // After the drag the edit gets the focus with its whole text selected, so typing replaces
        // the number.
        dragging = false;
        HWND edit = ::GetDlgItem(m_hWnd, row->editId);
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    } else {
        params.*row->field = QV::DialogNumbers::clamp(value, row->low, row->high);
        // Setting the text makes the edit report a change during the call. The guard makes
        // OnEditChanged return, which would otherwise read the number back and move the slider
        // again.
        notifyGuard = 1;
        setDlgItemNumber(this, row->editId, params.*row->field);
        notifyGuard = 0;
        if (HWND result = ::GetDlgItem(m_hWnd, ids_.result))
            ::InvalidateRect(result, nullptr, FALSE);
    }
    // Presses, drag steps and releases restart the timer as well as new values, so the preview
    // waits until the slider rests.
    RestartPreviewTimer(1);
    return true;
}

void HueShiftDialog::OnEditChanged(UINT id)
{
    if (dragging || notifyGuard == 1)
        return;
    for (const Row& row : rows_) {
        if (int(id) != row.editId)
            continue;
        // The text stays as typed; OK's check reports it.
        const int32_t v = QV::DialogNumbers::clamp(getDlgItemNumber(this, row.editId), row.low, row.high);
        // Typing 500 in the hue edit stores 180 and puts the slider there, though the edit still
        // shows 500.
        params.*row.field = v;
        RestartPreviewTimer(1);
        row.slider->setPos(v);
        if (HWND result = ::GetDlgItem(m_hWnd, ids_.result))
            ::InvalidateRect(result, nullptr, FALSE);
        return;
    }
}

void HueShiftDialog::OnButton(UINT id)
{
    if (int(id) == ids_.preview) {
        PreviewBoxClicked(UINT(ids_.preview), params);
    } else if (int(id) == ids_.defaults) {
        // This must be read before params is cleared, since the preview flag is one of its fields.
        const bool wasOn = params.preview != 0;
        params = {};
        previewOn = false;
        refreshControls();
        // The running preview goes through the timer.
        if (wasOn)
            RestartPreviewTimer(0);
    }
}

void HueShiftDialog::OnDestroyDialog()
{
    // The timer is stopped before the base class tears down, so no preview tick reaches a window
    // being destroyed.
    killTimer();
    CFilterDialog::OnDestroy();
}

void HueShiftDialog::paintStrip(HDC dc, const RECT& r, int n, bool reference)
{
    const int width = r.right - r.left;
    for (int i = 0; i < n; ++i) {
        const QV::StripColumn c = QV::stripColumn(width, i, n);
        // With fewer pixels than columns, some round to no width and are left out; their
        // neighbours still cover the strip.
        if (c.right <= c.left)
            continue;
        const RECT col{r.left + c.left, r.top, r.left + c.right, r.bottom};
        fillSolid(dc, col, reference ? referenceColour(i) : resultColour(i, n));
    }
}

void HueShiftDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (!item)
        return;
    const RECT& r = item->rcItem;
    if (id == ids_.reference) {
        // The reference strip is copied from the bitmap made in OnInitDialog, if there is one.
        if (stripDC_)
            ::BitBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, stripDC_, 0, 0, SRCCOPY);
    } else if (id == ids_.result) {
        // The result strip is painted afresh from params on each draw, so invalidating the control
        // is enough to update it.
        paintStrip(item->hDC, r, resultColumns(r.right - r.left), false);
    }
}
