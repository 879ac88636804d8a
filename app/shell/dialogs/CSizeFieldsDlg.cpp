/*
 * Keeps a width and a height in pixels and millimetres at once, and converts between them at the
 * current dpi. Edit and list notifications are routed by OnWndMsg to Typed or UnitChanged, which
 * update one axis and then call the derived dialog's hooks. Whatever the dialog writes into its
 * own edits is wrapped in `guard`, so that it does not come back as typing.
 */
#include "app/shell/dialogs/CSizeFieldsDlg.h"

#include "document/dialogs/SizeUnits.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The place in this list doubles as the unit value: InitFields selects an entry by the stored
// unit, and UnitChanged takes the selected index back as one.
const char* const kUnitNames[] = {"pixels", "mm"};

} // namespace

FW_MESSAGES(CSizeFieldsDlg)
{
    return {};
}

CSizeFieldsDlg::CSizeFieldsDlg(UINT templateId, const Ids& ids, CWnd* parent)
    : CTarvDialog(templateId, parent), ids(ids)
{
}

// Setting an edit's text sends EN_CHANGE before the call returns, so testing `guard` here is
// enough to keep the dialog's own writes from the handlers.
bool CSizeFieldsDlg::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    // The ids differ per dialog, so the edits and lists are routed here.
    if (msg == WM_COMMAND && !guard) {
        const int id = LOWORD(wp), code = HIWORD(wp);
        const struct {
            int code, id;
            void (CSizeFieldsDlg::*handler)();
        } routes[] = {
            {EN_CHANGE, ids.widthEdit, &CSizeFieldsDlg::OnWidthChange},
            {EN_CHANGE, ids.heightEdit, &CSizeFieldsDlg::OnHeightChange},
            {CBN_SELCHANGE, ids.widthUnit, &CSizeFieldsDlg::OnWidthUnit},
            {CBN_SELCHANGE, ids.heightUnit, &CSizeFieldsDlg::OnHeightUnit},
        };
        for (const auto& route : routes) {
            if (code == route.code && id == route.id) {
                (this->*route.handler)();
                return true;
            }
        }
    }
    return CTarvDialog::OnWndMsg(msg, wp, lp, result);
}

void CSizeFieldsDlg::ShowChangedSize(int textId)
{
    char text[96];
    std::snprintf(text, sizeof text, "変更後のｻｲｽﾞ：  約%dKﾊﾞｲﾄ", int(sizeunits::shownSizeKB(widthPx, heightPx)));
    SetDlgItemText(textId, text);
}

void CSizeFieldsDlg::SetInt(int id, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // The earlier value is put back instead of a plain false, so a call made inside another
    // guarded stretch does not end that guard early.
    const bool was = guard;
    guard = true;
    SetDlgItemText(id, text);
    guard = was;
}

void CSizeFieldsDlg::ShowAxis(int editId, int unit, int px, float mm)
{
    char text[32];
    if (unit == sizeunits::kUnitMm)
        std::snprintf(text, sizeof text, "%.2f", double(mm));
    else
        std::snprintf(text, sizeof text, "%d", px);
    const bool was = guard;
    guard = true;
    // The permitted length depends on the unit, so it is set again whenever the axis is shown.
    SendDlgItemMessage(editId, EM_LIMITTEXT, unit == sizeunits::kUnitMm ? sizeunits::kMmChars : sizeunits::kPixelChars);
    SetDlgItemText(editId, text);
    guard = was;
}

void CSizeFieldsDlg::ShowWidth() { ShowAxis(ids.widthEdit, widthUnit, widthPx, widthMm); }
void CSizeFieldsDlg::ShowHeight() { ShowAxis(ids.heightEdit, heightUnit, heightPx, heightMm); }

void CSizeFieldsDlg::MmFromPixels()
{
    widthMm = sizeunits::pixelsToMm(widthPx, dpi);
    heightMm = sizeunits::pixelsToMm(heightPx, dpi);
}

void CSizeFieldsDlg::PixelsFromMm()
{
    // An axis shown in pixels keeps its exact count; going through millimetres and back could
    // shift it by rounding.
    if (widthUnit == sizeunits::kUnitMm)
        widthPx = sizeunits::mmToPixels(widthMm, dpi);
    if (heightUnit == sizeunits::kUnitMm)
        heightPx = sizeunits::mmToPixels(heightMm, dpi);
}

void CSizeFieldsDlg::FinalPixels()
{
    PixelsFromMm();
    // A millimetre size can round to no pixel at all.
    widthPx = sizeunits::clampPixels(widthPx);
    heightPx = sizeunits::clampPixels(heightPx);
}

void CSizeFieldsDlg::InitFields()
{
    const bool was = guard;
    guard = true;
    for (int list : {ids.widthUnit, ids.heightUnit}) {
        // The lists are emptied first, so a second call does not double their entries.
        SendDlgItemMessage(list, CB_RESETCONTENT);
        for (const char* name : kUnitNames)
            SendDlgItemMessage(list, CB_ADDSTRING, 0, LPARAM(name));
    }
    SendDlgItemMessage(ids.widthUnit, CB_SETCURSEL, WPARAM(widthUnit));
    SendDlgItemMessage(ids.heightUnit, CB_SETCURSEL, WPARAM(heightUnit));
    ShowWidth();
    ShowHeight();
    guard = was;
}

bool CSizeFieldsDlg::TakeResolution(int editId)
{
    if (guard)
        return false;
    CString text;
    GetDlgItemText(editId, text);
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol leaves `end` at the start when it finds no number, as in an empty edit; dpi then
    // keeps its last value.
    if (end == text.c_str())
        return false;
    // The number is cut to within 100000 either way before it becomes an int, and clampDpi then
    // applies the real limits.
    dpi = sizeunits::clampDpi(v > 100000 ? 100000 : v < -100000 ? -100000 : int(v));
    return true;
}

void CSizeFieldsDlg::MmFromShownPixels()
{
    // An axis shown in millimetres is left alone: there the millimetres are the user's figure and
    // the pixels follow from them.
    if (widthUnit != sizeunits::kUnitMm)
        widthMm = sizeunits::pixelsToMm(widthPx, dpi);
    if (heightUnit != sizeunits::kUnitMm)
        heightMm = sizeunits::pixelsToMm(heightPx, dpi);
}

void CSizeFieldsDlg::Typed(bool width)
{
    const int editId = width ? ids.widthEdit : ids.heightEdit;
    const int unit = width ? widthUnit : heightUnit;
    // References pick the axis, so the assignments below write straight into the members.
    int& px = width ? widthPx : heightPx;
    float& mm = width ? widthMm : heightMm;
    CString text;
    GetDlgItemText(editId, text);
    char* end = nullptr;
    if (unit == sizeunits::kUnitMm) {
        const double v = std::strtod(text.c_str(), &end);
        // An edit that is empty or holds no number yet keeps the last values, and the hooks are
        // not called.
        if (end == text.c_str())
            return;
        const float limited = sizeunits::clampMm(float(v), dpi);
        mm = limited;
        px = sizeunits::typedMmToPixels(mm, dpi);
        // Only a value over the top is put back: "0.5" starts as "0".
        if (v > double(sizeunits::maxMm(dpi)))
            ShowAxis(editId, unit, px, mm);
    } else {
        const long v = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str())
            return;
        px = sizeunits::clampPixels(v > 100000 ? 100000 : v < -100000 ? -100000 : int(v));
        mm = sizeunits::pixelsToMm(px, dpi);
        // The text is rewritten only when the limits changed the number, because setting it also
        // moves the caret to the start. Typing 0 turns into 1, while 640 is left as typed.
        if (px != v)
            ShowAxis(editId, unit, px, mm);
    }
    // AfterTyped runs first, so Refresh sees any value that the hook has changed.
    AfterTyped(width);
    Refresh();
}

void CSizeFieldsDlg::UnitChanged(bool width)
{
    const int list = width ? ids.widthUnit : ids.heightUnit;
    const int sel = int(SendDlgItemMessage(list, CB_GETCURSEL));
    // This also drops CB_ERR, the answer when nothing is selected.
    if (sel != sizeunits::kUnitPixels && sel != sizeunits::kUnitMm)
        return;
    int& unit = width ? widthUnit : heightUnit;
    int& px = width ? widthPx : heightPx;
    float& mm = width ? widthMm : heightMm;
    // Choosing the same unit again would only convert the value once more and could round it.
    if (sel == unit)
        return;
    // The unit is stored before the axis is shown, since ShowAxis picks the number format and
    // length limit by it.
    unit = sel;
    if (unit == sizeunits::kUnitMm)
        mm = sizeunits::pixelsToMm(px, dpi);
    else
        px = sizeunits::clampPixels(sizeunits::mmToPixels(mm, dpi));
    if (width)
        ShowWidth();
    else
        ShowHeight();
    Refresh();
}

void CSizeFieldsDlg::OnWidthChange() { Typed(true); }
void CSizeFieldsDlg::OnHeightChange() { Typed(false); }
void CSizeFieldsDlg::OnWidthUnit() { UnitChanged(true); }
void CSizeFieldsDlg::OnHeightUnit() { UnitChanged(false); }
