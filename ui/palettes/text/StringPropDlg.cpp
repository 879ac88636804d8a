/*
 * Edits text settings in a dialog and runs the text layout with the font they describe. Control
 * handlers change only the working copy, which OnInitDialog takes from settings and OnOK copies
 * back once the fields pass their checks. While filling_ is set, the edit handlers ignore the
 * changes the dialog itself makes to its fields. MeasureText and RenderText work from the
 * committed settings, never from the working copy, and share WithTextFont, so both see the same
 * font and layout values.
 */
#include "ui/palettes/text/StringPropDlg.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/controls/dialogs/TenthsExchange.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "ui/controls/MulDiv.h"
#include "ui/palettes/text/GdiTextGlyphSource.h"
#include "ui/palettes/text/TextLayout.h"

FW_MESSAGES(StringPropDlg)
{
    return {
        fw::control(CBN_SELCHANGE, StringPropDlg::kFontList, &StringPropDlg::OnFontSelChange),
        fw::control(EN_CHANGE, StringPropDlg::kSize, &StringPropDlg::OnSizeChange),
        fw::control(EN_CHANGE, StringPropDlg::kLineSpacing, &StringPropDlg::OnLineSpacingChange),
        fw::control(EN_CHANGE, StringPropDlg::kCharSpacing, &StringPropDlg::OnCharSpacingChange),
        fw::control(EN_CHANGE, StringPropDlg::kText, &StringPropDlg::OnTextChange),
        fw::control(CBN_SELCHANGE, StringPropDlg::kUnit, &StringPropDlg::OnUnitSelChange),
        fw::control(BN_CLICKED, StringPropDlg::kBold, &StringPropDlg::OnBold),
        fw::control(BN_CLICKED, StringPropDlg::kItalic, &StringPropDlg::OnItalic),
        fw::control(BN_CLICKED, StringPropDlg::kAntiAlias, &StringPropDlg::OnAntiAlias),
        fw::control(BN_CLICKED, StringPropDlg::kPreview, &StringPropDlg::OnPreviewBox),
        fw::control_range(BN_CLICKED, StringPropDlg::kAlignFirst, StringPropDlg::kAlignLast, &StringPropDlg::OnAlign),
        fw::control(BN_CLICKED, StringPropDlg::kDefaults, &StringPropDlg::OnDefaults),
    };
}

namespace {

// In the order of the alignment buttons, so entry i belongs to alignment i.
const int kTextAlignIcons[6] = {469, 470, 413, 468, 414, 415};

std::string dlgItemText(HWND h)
{
    const int n = h ? ::GetWindowTextLengthA(h) : 0;
    std::string s(size_t(n > 0 ? n : 0) + 1, '\0');
    if (n > 0)
        ::GetWindowTextA(h, s.data(), n + 1);
    // The reported length can be larger than the text really copied, so the string is cut at its
    // first terminator.
    s.resize(std::strlen(s.c_str()));
    return s;
}

int32_t clampField(long long v, int32_t lo, int32_t hi)
{
    // The comparison is made in 64 bits, so a long row of digits is limited before it is narrowed.
    return v < lo ? lo : v > hi ? hi : int32_t(v);
}

// A spacing field's percentage, within the spacing limits.
int32_t spacingField(HWND dlg, int id)
{
    const std::string text = dlgItemText(::GetDlgItem(dlg, id));
    // Text that holds no number reads as 0 and is then brought within the limits like any other
    // value.
    return clampField(std::strtoll(text.c_str(), nullptr, 10), TextSettings::kMinSpacing, TextSettings::kMaxSpacing);
}

struct FontEnumState {
    HWND list;
};

// Returning 1 keeps the enumeration going, also for the faces that are passed over.
int CALLBACK addFontFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param)
{
    const FontEnumState* s = reinterpret_cast<const FontEnumState*>(param);
    const char* name = lf->lfFaceName;
    // Outline faces only; the vertical-writing variants stay out.
    if (!(type & TRUETYPE_FONTTYPE) || name[0] == '@' || name[0] == 0)
        return 1;
    // A family can be reported more than once, and only its first entry is listed.
    if (::SendMessageA(s->list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) != CB_ERR)
        return 1;
    // The list answers with the place the name took, which is where its item data must go. The
    // character set fills the low byte and the pitch and family the next: 1 and 2 are stored as
    // 513, and masking with 0xFF gives back the 1.
    const LRESULT i = ::SendMessageA(s->list, CB_ADDSTRING, 0, LPARAM(name));
    if (i >= 0)
        ::SendMessageA(s->list, CB_SETITEMDATA, WPARAM(i), LPARAM(lf->lfCharSet | (lf->lfPitchAndFamily << 8)));
    return 1;
}

bool sameLogFont(const LOGFONTA& a, const LOGFONTA& b)
{
    // The face name is compared as a string because the bytes after its terminator may differ
    // between equal fonts.
    return std::memcmp(&a, &b, offsetof(LOGFONTA, lfFaceName)) == 0 &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

} // namespace

StringPropDlg::StringPropDlg(CWnd* parent) : CTarvDialog(kTemplate, parent) {}

StringPropDlg::~StringPropDlg()
{
    // An edit box does not own the font it is given, so the last preview font is deleted here.
    if (previewFont_)
        ::DeleteObject(previewFont_);
}

bool StringPropDlg::HasFocus(int id) const
{
    // Handlers use this to tell the user's own action on a control from a change made by the
    // program.
    HWND focus = ::GetFocus();
    return focus && focus == ::GetDlgItem(m_hWnd, id);
}

bool StringPropDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kSize, EM_LIMITTEXT, 9, 0);
    ::SendDlgItemMessageA(m_hWnd, kLineSpacing, EM_LIMITTEXT, 3, 0);
    ::SendDlgItemMessageA(m_hWnd, kCharSpacing, EM_LIMITTEXT, 3, 0);
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    for (int i = 0; i < 6; ++i) {
        HANDLE icon = ::LoadImageA(module, MAKEINTRESOURCEA(kTextAlignIcons[i]), IMAGE_ICON, 16, 16, 0);
        ::SendDlgItemMessageA(m_hWnd, kAlignFirst + i, BM_SETIMAGE, IMAGE_ICON, LPARAM(icon));
    }
    HWND unit = ::GetDlgItem(m_hWnd, kUnit);
    ::SendMessageA(unit, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(unit, CB_ADDSTRING, 0, LPARAM("points"));
    ::SendMessageA(unit, CB_ADDSTRING, 0, LPARAM("pixel"));
    HWND text = ::GetDlgItem(m_hWnd, kText);
    // The box's first font is noted before Refill, whose preview may replace it; it is what the
    // box returns to when the preview is off. A null answer means the control uses the system
    // font.
    HFONT plain = HFONT(::SendMessageA(text, WM_GETFONT, 0, 0));
    ::GetObjectA(plain ? HGDIOBJ(plain) : ::GetStockObject(SYSTEM_FONT), sizeof plainFont_, &plainFont_);
    // Each opening starts from the committed settings, so edits dropped by an earlier cancel do
    // not come back.
    working = settings;
    Refill();
    ::SendMessageA(text, EM_SETSEL, 0, -1);
    ::SendMessageA(text, EM_SCROLLCARET, 0, 0);
    ::SetFocus(text);
    // False tells the dialog manager to leave the focus where it was just put.
    return false;
}

void StringPropDlg::FillFontList()
{
    HWND list = ::GetDlgItem(m_hWnd, kFontList);
    ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
    HDC dc = ::GetDC(m_hWnd);
    FontEnumState state{list};
    ::EnumFontFamiliesA(dc, nullptr, addFontFamily, LPARAM(&state));
    ::ReleaseDC(m_hWnd, dc);
    // The face itself first, then one it begins.
    LRESULT i = ::SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(working.faceName.c_str()));
    if (i == CB_ERR && !working.faceName.empty())
        i = ::SendMessageA(list, CB_FINDSTRING, WPARAM(-1), LPARAM(working.faceName.c_str()));
    // With neither match, the default face takes over in the working copy too, so the list and the
    // settings name the same font.
    if (i == CB_ERR) {
        working.faceName = TextSettings::kDefaultFace;
        i = ::SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(working.faceName.c_str()));
    }
    ::SendMessageA(list, CB_SETCURSEL, WPARAM(i), 0);
    // The character set comes from the chosen list entry and not from the stored settings, which
    // may have been made with other fonts installed.
    if (i != CB_ERR)
        working.charSet = uint8_t(::SendMessageA(list, CB_GETITEMDATA, WPARAM(i), 0) & 0xFF);
}

void StringPropDlg::ShowSize()
{
    // Writing these fields raises EN_CHANGE, so callers set filling_ first. A size of 125 tenths
    // is shown as 12.5.
    char buf[32];
    if (working.sizeUnit == TextSettings::UnitPixels)
        std::snprintf(buf, sizeof buf, "%d", working.sizePixels);
    else
        std::snprintf(buf, sizeof buf, "%3.1f", working.sizeTenths / 10.0);
    ::SetDlgItemTextA(m_hWnd, kSize, buf);
    ::SetDlgItemInt(m_hWnd, kLineSpacing, UINT(working.lineSpacingPercent), TRUE);
    ::SetDlgItemInt(m_hWnd, kCharSpacing, UINT(working.charSpacingPercent), TRUE);
}

void StringPropDlg::Refill()
{
    // Without this, each field written below would be read back at once, while the others still
    // hold old values.
    filling_ = true;
    // Refill serves both the opening of the dialog and the defaults button; the focus on that
    // button is what asks for a reset.
    if (HasFocus(kDefaults))
        working.resetToDefaults();
    FillFontList();
    ::SendDlgItemMessageA(m_hWnd, kUnit, CB_SETCURSEL, WPARAM(working.sizeUnit == TextSettings::UnitPixels), 0);
    ShowSize();
    ::CheckDlgButton(m_hWnd, kBold, working.bold ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kItalic, working.italic ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kAntiAlias, working.antiAlias ? BST_CHECKED : BST_UNCHECKED);
    // An alignment outside 0 to 5 is shown as the first button, but the stored value is not
    // changed here.
    const int align = working.alignment >= 0 && working.alignment <= 5 ? working.alignment : 0;
    CheckRadioButton(kAlignFirst, kAlignLast, kAlignFirst + align);
    ::CheckDlgButton(m_hWnd, kPreview, working.preview == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::SetDlgItemTextA(m_hWnd, kText, working.text.c_str());
    filling_ = false;
    // The handlers were held off while filling, so the preview is brought up to date once, at the
    // end.
    RefreshPreview();
}

void StringPropDlg::RefreshPreview()
{
    HWND box = ::GetDlgItem(m_hWnd, kText);
    if (!box)
        return;
    // The plain font stands unless the preview is on.
    LOGFONTA lf = plainFont_;
    if (working.preview == 1) {
        CFont point;
        // The point font supplies the remaining fields for the face; its height is then replaced
        // by one for the settings' own resolution.
        point.CreatePointFont(working.sizeTenths, working.faceName.c_str());
        ::GetObjectA(HGDIOBJ(HFONT(point)), sizeof lf, &lf);
        // There are 720 tenths of a point in an inch, so 120 tenths at a resolution of 96 give 16
        // pixels.
        lf.lfHeight = LONG(int64_t(working.effectiveResolution()) * working.sizeTenths / 720);
        lf.lfItalic = working.italic ? 1 : 0;
        lf.lfWeight = working.bold ? FW_BOLD : FW_NORMAL;
        lf.lfQuality = working.antiAlias ? PROOF_QUALITY : DEFAULT_QUALITY;
    }
    LOGFONTA current{};
    if (HFONT now = HFONT(::SendMessageA(box, WM_GETFONT, 0, 0)))
        ::GetObjectA(now, sizeof current, &current);
    // An unchanged font is not set again, which spares the box a repaint at every keystroke that
    // leaves the font as it was.
    if (sameLogFont(lf, current))
        return;
    HFONT font = ::CreateFontIndirectA(&lf);
    if (!font)
        return;
    ::SendMessageA(box, WM_SETFONT, WPARAM(font), TRUE);
    // The old font goes only now, when the box already holds the new one; deleting it earlier
    // would leave the box with a dead handle.
    if (previewFont_)
        ::DeleteObject(previewFont_);
    previewFont_ = font;
    RECT r;
    ::GetClientRect(box, &r);
    // A font height may be negative, which asks for a character height instead of a cell height,
    // so only its size counts here.
    const LONG height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // The formatting rectangle is made at least one line high: a 48 pixel font in a box 20 pixels
    // high gets 48.
    if (r.bottom - r.top < height)
        r.bottom = r.top + height;
    ::SendMessageA(box, EM_SETRECT, 0, LPARAM(&r));
    ::InvalidateRect(box, nullptr, TRUE);
}

// No check of filling_ is needed, as setting the selection by message sends no CBN_SELCHANGE.
void StringPropDlg::OnFontSelChange()
{
    HWND list = ::GetDlgItem(m_hWnd, kFontList);
    const LRESULT i = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (i == CB_ERR)
        return;
    const LRESULT n = ::SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(i), 0);
    if (n < 0)
        return;
    // The reported length leaves out the terminator, which CB_GETLBTEXT writes as well.
    std::string name(size_t(n) + 1, '\0');
    ::SendMessageA(list, CB_GETLBTEXT, WPARAM(i), LPARAM(name.data()));
    name.resize(std::strlen(name.c_str()));
    working.faceName = name;
    working.charSet = uint8_t(::SendMessageA(list, CB_GETITEMDATA, WPARAM(i), 0) & 0xFF);
    RefreshPreview();
}

void StringPropDlg::OnSizeChange()
{
    if (filling_)
        return;
    const std::string text = dlgItemText(::GetDlgItem(m_hWnd, kSize));
    if (working.sizeUnit == TextSettings::UnitPixels) {
        const int32_t v = clampField(std::strtoll(text.c_str(), nullptr, 10), TextSettings::kMinPixels,
                                   TextSettings::kMaxPixels);
        // An unchanged value stops here, so the size in the other unit is not converted again and
        // rounded anew.
        if (v == working.sizePixels)
            return;
        working.sizePixels = v;
        // Both units are kept in step because the fonts are made from the tenths, whichever unit
        // is shown.
        working.sizeTenths = working.tenthsFromPixels(v);
    } else {
        const double number = std::strtod(text.c_str(), nullptr);
        const double tenths = number * 10;
        // An entry such as 1e99 is too large for a long long, and casting it would be undefined,
        // so it is bounded first and then limited to the allowed range. Digits past the first
        // decimal are cut off: 12.37 becomes 123 tenths.
        const long long t = tenths > 1e12 ? 1000000000000LL : tenths < -1e12 ? -1000000000000LL : (long long)tenths;
        const int32_t v = clampField(t, working.minTenths(), working.maxTenths());
        if (v == working.sizeTenths)
            return;
        working.sizeTenths = v;
        working.sizePixels = working.pixelsFromTenths(v);
    }
    RefreshPreview();
}

void StringPropDlg::OnLineSpacingChange()
{
    // A value out of range is limited quietly while it is typed; DoDataExchange looks at the field
    // itself and can still refuse it on OK.
    if (!filling_)
        working.lineSpacingPercent = spacingField(m_hWnd, kLineSpacing);
}

void StringPropDlg::OnCharSpacingChange()
{
    if (!filling_)
        working.charSpacingPercent = spacingField(m_hWnd, kCharSpacing);
}

void StringPropDlg::OnTextChange()
{
    if (filling_)
        return;
    working.text = dlgItemText(::GetDlgItem(m_hWnd, kText));
}

void StringPropDlg::OnUnitSelChange()
{
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, kUnit, CB_GETCURSEL, 0, 0);
    // The second entry is pixels; anything else, including no selection, counts as points.
    const int32_t unit = sel == 1 ? TextSettings::UnitPixels : TextSettings::UnitPoints;
    const bool changed = unit != working.sizeUnit;
    working.sizeUnit = unit;
    // The size is rewritten in the new unit only when the user made the change.
    if (changed && HasFocus(kUnit)) {
        // Otherwise OnSizeChange would take the rewritten text for an entry and could replace the
        // exact size with the rounded one on show.
        filling_ = true;
        ShowSize();
        filling_ = false;
    }
}

void StringPropDlg::CheckBox(int id, int32_t& value)
{
    // The settings keep these flags as 0 or 1, and RefreshPreview compares the preview flag with
    // 1.
    value = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
    if (HasFocus(id))
        RefreshPreview();
}

void StringPropDlg::OnBold() { CheckBox(kBold, working.bold); }
void StringPropDlg::OnItalic() { CheckBox(kItalic, working.italic); }
void StringPropDlg::OnAntiAlias() { CheckBox(kAntiAlias, working.antiAlias); }
void StringPropDlg::OnPreviewBox() { CheckBox(kPreview, working.preview); }

void StringPropDlg::OnAlign(UINT id)
{
    if (id < UINT(kAlignFirst) || id > UINT(kAlignLast))
        return;
    CheckRadioButton(kAlignFirst, kAlignLast, int(id));
    // The button ids run without gaps, so the distance from the first is the alignment, 0 to 5.
    working.alignment = int32_t(id) - kAlignFirst;
}

void StringPropDlg::OnDefaults() { Refill(); }

void StringPropDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    // The controls are loaded by Refill; the exchange only checks them.
    if (!dx->m_bSaveAndValidate)
        return;
    // The spacings wait in locals and reach the working copy only after the size has been
    // exchanged and checked too.
    int line = 0, chars = 0;
    DDX_Text(dx, kLineSpacing, line);
    DDV_MinMaxInt(dx, line, TextSettings::kMinSpacing, TextSettings::kMaxSpacing);
    DDX_Text(dx, kCharSpacing, chars);
    DDV_MinMaxInt(dx, chars, TextSettings::kMinSpacing, TextSettings::kMaxSpacing);
    // The selected unit decides how the one size field is read and which limits apply; the other
    // unit's value is then derived from it.
    if (working.sizeUnit == TextSettings::UnitPixels) {
        int pixels = 0;
        DDX_Text(dx, kSize, pixels);
        DDV_MinMaxInt(dx, pixels, TextSettings::kMinPixels, TextSettings::kMaxPixels);
        working.sizePixels = pixels;
        working.sizeTenths = working.tenthsFromPixels(pixels);
    } else {
        int tenths = 0;
        DDX_Tenths(dx, kSize, tenths);
        DDV_TenthsRange(dx, kSize, tenths, working.minTenths(), working.maxTenths());
        working.sizeTenths = tenths;
        working.sizePixels = working.pixelsFromTenths(tenths);
    }
    working.lineSpacingPercent = line;
    working.charSpacingPercent = chars;
}

void StringPropDlg::OnOK()
{
    // Fields are checked before anything is committed: a refused field
    // leaves the committed settings as they were.
    if (!UpdateData(true))
        return;
    // A multi-line box reports no change when its text is set by message.
    working.text = dlgItemText(::GetDlgItem(m_hWnd, kText));
    // This comes after the exchange, which settles the size and the percentages, and before the
    // copy, so the committed settings carry the pixel spacings that WithTextFont hands to the
    // layout.
    working.computeSpacingPixels();
    settings = working;
    CTarvDialog::OnOK();
}

bool StringPropDlg::SetStateData(const void* data, uint32_t length)
{
    // The block goes straight into the committed settings; the controls show it only when the
    // dialog is next initialised.
    return settings.readBlock(static_cast<const uint8_t*>(data), length);
}

uint32_t StringPropDlg::GetStateSize() { return uint32_t(TextSettings::kBlockSize); }

bool StringPropDlg::GetStateData(void* buffer, uint32_t length)
{
    // Only committed settings are written, so edits still open in the dialog are not part of the
    // state.
    return settings.writeBlock(static_cast<uint8_t*>(buffer), length);
}

template <class F>
int StringPropDlg::WithTextFont(F&& use)
{
    HDC dc = ::GetDC(nullptr);
    if (!dc)
        return 0;
    // Everything set on the context below is undone by RestoreDC before the screen's context is
    // released.
    const int saved = ::SaveDC(dc);
    ::SetMapMode(dc, MM_TEXT);
    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    ::SelectClipRgn(dc, nullptr);
    ::SetTextAlign(dc, TA_TOP | TA_LEFT);
    ::SetBkColor(dc, RGB(0, 0, 0));
    ::SetTextColor(dc, RGB(255, 255, 255));
    // Alignments 3 to 5 are the vertical ones. For the Shift-JIS character set they use the
    // vertical variant of the face, named with a leading @, which addFontFamily keeps out of the
    // list.
    const bool verticalAlign = settings.alignment >= 3 && settings.alignment <= 5;
    const std::string face = (verticalAlign && settings.charSet == kShiftJisCharSet ? "@" : "") + settings.faceName;
    CFont point;
    point.CreatePointFont(settings.sizeTenths, face.c_str(), dc);
    LOGFONTA lf{};
    ::GetObjectA(HGDIOBJ(HFONT(point)), sizeof lf, &lf);
    // Negative asks for a character height without the internal leading: 120 tenths at a
    // resolution of 96 give -16. Bold and italic are not set on the font but passed to the layout
    // below.
    lf.lfHeight = -LONG(int64_t(settings.effectiveResolution()) * settings.sizeTenths / 720);
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = settings.antiAlias ? PROOF_QUALITY : DEFAULT_QUALITY;
    HFONT font = ::CreateFontIndirectA(&lf);
    // Stays 0 when the font cannot be made, the layout refuses the text or the callback fails.
    int result = 0;
    if (font) {
        HGDIOBJ old = ::SelectObject(dc, font);
        // The program's one text engine; it keeps nothing between uses but
        // the text.
        static TextLayout layout;
        // The source keeps only the context handle, so it is of use only while the font is
        // selected there.
        GdiTextGlyphSource source(dc);
        if (layout.SetText(settings.text.c_str())) {
            layout.frame = frame;
            layout.lineSpacingPixels = settings.lineSpacingPixels;
            layout.charSpacingPixels = settings.charSpacingPixels;
            layout.alignment = settings.alignment;
            layout.bold = settings.bold;
            layout.italic = settings.italic;
            layout.antiAlias = settings.antiAlias;
            // The callback runs last, when the layout holds every value from the settings; nothing
            // may rely on values left from an earlier use.
            result = use(layout, source) ? 1 : 0;
        }
        ::SelectObject(dc, old);
        ::DeleteObject(font);
    }
    ::RestoreDC(dc, saved);
    ::ReleaseDC(nullptr, dc);
    return result;
}

int StringPropDlg::MeasureText(TextRect& out)
{
    // Measuring goes through the same font and spacing as RenderText, so the rectangle fits what
    // is drawn as long as the settings and frame stay the same between the calls.
    return WithTextFont([&](TextLayout& layout, TextGlyphSource& source) { return layout.Measure(source, &out); });
}

int StringPropDlg::RenderText(QV::FBitmap* bitmap, const TextRect& rect)
{
    return WithTextFont(
        [&](TextLayout& layout, TextGlyphSource& source) { return layout.Render(source, bitmap, rect); });
}
