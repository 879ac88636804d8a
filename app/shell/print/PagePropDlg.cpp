/*
 * Runs the page setup dialog on work, a copy of the caller's page properties, and on printer, the
 * facts read from the application's current printer. A change flows one way: paper, orientation or
 * sheet count leads to a new size, the size to a scale and a position, and these to the miniature.
 * Handlers tell the user's typing from the dialog's own filling by m_guard and by which control
 * has the focus. Printer changes reach the application at once and are read back, so cancelling
 * has to restore saved, while the page properties leave only through OnOK or the print button.
 */
#include "app/shell/print/PagePropDlg.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/print/PrintLayout.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvView.h"
#include "app/shell/print/PrinterDevice.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Print.h"

#include <windows.h>
#include <winspool.h>

namespace {

constexpr const char* kSizeKinds[] = {"等倍", "自動ﾌｨｯﾄ", "縦ﾌｨｯﾄ", "横ﾌｨｯﾄ", "任意"};
constexpr const char* kPositionKinds[] = {"左上", "右上", "左下", "右下", "上下中央", "左右中央", "用紙中央", "任意"};
// This and kFreePosition are the last indexes of the two lists above, so they also serve as the
// upper limit when a stored or chosen kind is checked. A new entry in a list moves them.
constexpr int kFreeSize = 4;
constexpr int kFreePosition = 7;
constexpr int kPaperNameBytes = 64;

// The part of the device settings this dialog reads and writes.
DEVMODEA* devModeOf(std::vector<uint8_t>& block)
{
    // Orientation, paper size, length, width and the field flags all lie before dmCopies, so a
    // block reaching that far is enough for this dialog. An empty or shorter block gives null,
    // which callers must test.
    if (block.size() < offsetof(DEVMODEA, dmCopies))
        return nullptr;
    return reinterpret_cast<DEVMODEA*>(block.data());
}

// The caller owns the returned handle. Null means that nothing was left allocated, even when the
// lock was what failed.
HGLOBAL globalCopy(const void* data, size_t size)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h)
        return nullptr;
    if (void* p = ::GlobalLock(h)) {
        std::memcpy(p, data, size);
        ::GlobalUnlock(h);
        return h;
    }
    ::GlobalFree(h);
    return nullptr;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

FW_MESSAGES(PagePropDlg)
{
    return {
        fw::control(CBN_SELCHANGE, PagePropDlg::kSizeKind, &PagePropDlg::OnSizeKind),
        fw::control(CBN_SELCHANGE, PagePropDlg::kPositionKind, &PagePropDlg::OnPositionKind),
        fw::control(CBN_SELCHANGE, PagePropDlg::kPaper, &PagePropDlg::OnPaper),
        fw::control(EN_CHANGE, PagePropDlg::kPrintWidth, &PagePropDlg::OnPrintWidth),
        fw::control(EN_CHANGE, PagePropDlg::kPrintHeight, &PagePropDlg::OnPrintHeight),
        fw::control(EN_CHANGE, PagePropDlg::kScale, &PagePropDlg::OnScale),
        fw::control(EN_CHANGE, PagePropDlg::kLeft, &PagePropDlg::OnLeft),
        fw::control(EN_CHANGE, PagePropDlg::kTop, &PagePropDlg::OnTop),
        fw::control(EN_CHANGE, PagePropDlg::kSheetsAcross, &PagePropDlg::OnSheetsAcross),
        fw::control(EN_CHANGE, PagePropDlg::kSheetsDown, &PagePropDlg::OnSheetsDown),
        fw::control(BN_CLICKED, PagePropDlg::kSplit, &PagePropDlg::OnSplit),
        fw::control_range(BN_CLICKED, PagePropDlg::kSizeFixed, PagePropDlg::kSizeScaled, &PagePropDlg::OnSizeMode),
        fw::control_range(BN_CLICKED, PagePropDlg::kPositionFixed, PagePropDlg::kPositionNumeric,
                          &PagePropDlg::OnPositionMode),
        fw::control_range(BN_CLICKED, PagePropDlg::kPortrait, PagePropDlg::kLandscape, &PagePropDlg::OnOrientation),
        fw::control(BN_CLICKED, PagePropDlg::kOptions, &PagePropDlg::OnOptions),
        fw::control(BN_CLICKED, PagePropDlg::kPrint, &PagePropDlg::OnPrintButton),
        fw::notify(SpinSteppedUp, PagePropDlg::kScaleSpin, &PagePropDlg::OnSpin),
        fw::notify(SpinDragStep, PagePropDlg::kScaleSpin, &PagePropDlg::OnSpin),
        fw::notify(SpinSteppedDown, PagePropDlg::kScaleSpin, &PagePropDlg::OnSpin),
        fw::on<WM_DRAWITEM>(&PagePropDlg::OnDrawItem),
    };
}

PagePropDlg::PagePropDlg(CWnd* parent) : CTarvDialog(kTemplate, parent)
{
    spin.rangeMin = 0;
    spin.rangeMax = pagesetup::kSpinMax;
}

// A missing block, or one whose DM_ORIENTATION flag is not set, counts as portrait whatever
// dmOrientation holds. The const_cast only satisfies devModeOf; nothing is written through it.
bool PagePropDlg::landscape() const
{
    auto& block = const_cast<std::vector<uint8_t>&>(printer.devMode);
    const DEVMODEA* mode = devModeOf(block);
    return mode && (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
}

pagesetup::Point PagePropDlg::PositionMargins() const { return {printer.marginX, printer.marginY}; }

// The size calculation takes the margins with their axes exchanged in landscape: marginX 500 and
// marginY 300 go in as 300 and 500. The position calculation takes them as they are.
pagesetup::Point PagePropDlg::SizeMargins() const
{
    return landscape() ? pagesetup::Point{printer.marginY, printer.marginX} : PositionMargins();
}

// Descendants count too, because the focus of a combo box can sit in a child window of it. The
// change handlers use this to recognise a change the user made in that very control.
bool PagePropDlg::HasFocus(int id) const
{
    HWND focus = ::GetFocus();
    HWND item = ::GetDlgItem(m_hWnd, id);
    return item && focus && (focus == item || ::IsChild(item, focus));
}

// Setting the text makes the edit send EN_CHANGE before the call returns, so the guard has to be
// up around it or the handler would take the number as typed. It is a counter and not a flag
// because ShowScale raises it as well and calls this inside.
void PagePropDlg::ShowNumber(int id, int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    ++m_guard;
    SetDlgItemText(id, text);
    --m_guard;
}

void PagePropDlg::ShowMillimetres(int id, int64_t hundredths) { ShowNumber(id, pagesetup::displayMillimetres(hundredths)); }

bool PagePropDlg::ReadNumber(int id, int64_t& out) const
{
    char text[32] = "";
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    // Reads the leading number only, so "12abc" gives 12. The result is true in either case;
    // callers get no sign of bad text.
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text)
        out = 0;   // an emptied edit counts as 0, as its limits say
    else
        out = v;
    return true;
}

void PagePropDlg::Redraw()
{
    // The update forces the repaint now, and it comes back through OnDrawItem, so work must hold
    // its new values before this is called.
    if (HWND mini = ::GetDlgItem(m_hWnd, kMiniature)) {
        ::InvalidateRect(mini, nullptr, TRUE);
        ::UpdateWindow(mini);
    }
}

void PagePropDlg::ShowScale()
{
    ++m_guard;
    spin.SetPos(clamp32(scale));
    ShowNumber(kScale, scale);
    --m_guard;
}

void PagePropDlg::SetSizeMode(int mode)
{
    // The radio button ids have to be consecutive and in mode order: the mode is added to
    // kSizeFixed here and got back by subtraction in OnSizeMode. The position modes work the same
    // way.
    work.sizeMode = mode;
    CheckRadioButton(kSizeFixed, kSizeScaled, kSizeFixed + mode);
}

void PagePropDlg::SetPositionMode(int mode)
{
    work.positionMode = mode;
    CheckRadioButton(kPositionFixed, kPositionNumeric, kPositionFixed + mode);
}

// Changes only the copy held in printer. The application sees it when ApplyPrinter is next called.
void PagePropDlg::SetDevModeOrientation(int orientation)
{
    if (DEVMODEA* mode = devModeOf(printer.devMode)) {
        if (!(mode->dmFields & DM_ORIENTATION) || mode->dmOrientation != orientation) {
            mode->dmOrientation = short(orientation);
            mode->dmFields |= DM_ORIENTATION;
        }
    }
}

// Asks the application for its current printer and gathers names, settings, resolution and margins
// into a fresh PrinterFacts. False at any step before the assignment to printer leaves the earlier
// facts, papers and paper size as they were.
bool PagePropDlg::ReadPrinter()
{
    CWinApp* app = AfxGetApp();
    CPrintDialog pd(false);
    if (!app || !app->GetPrinterDeviceDefaults(&pd.m_pd) || !pd.m_pd.hDevMode || !pd.m_pd.hDevNames)
        return false;
    PrinterFacts f;
    f.devMode = pd.GetDevMode();
    f.device = pd.GetDeviceName().c_str();
    f.driver = pd.GetDriverName().c_str();
    f.port = pd.GetPortName().c_str();
    if (auto* names = static_cast<const DEVNAMES*>(::GlobalLock(pd.m_pd.hDevNames))) {
        f.isDefault = (names->wDefault & DN_DEFAULTPRN) != 0;
        ::GlobalUnlock(pd.m_pd.hDevNames);
    }
    HDC hdc = pd.CreatePrinterDC();   // the dialog object deletes it
    // The blocks stay the application's.
    pd.m_pd.hDevMode = nullptr;
    pd.m_pd.hDevNames = nullptr;
    if (!hdc || !devModeOf(f.devMode))
        return false;
    CDC dc;
    dc.m_hDC = hdc;
    PrinterDevice device;
    const bool read = readPrinterDevice(dc, device);
    // Taken out again before dc goes out of scope, so that dc cannot delete a context which pd
    // deletes itself.
    dc.m_hDC = nullptr;
    int32_t w = 0, h = 0;
    if (!read || !physicalPageHundredths(device, w, h))
        return false;
    f.dpiX = device.resolution.cx;
    f.dpiY = device.resolution.cy;
    // Device dots to hundredths of a millimetre: with 2540 of them to the inch, an offset of 100
    // dots at 600 dpi gives 423. A conversion without a result counts as no margin.
    f.marginX = printlayout::mulDiv32(device.offset.x, printlayout::kHundredthsPerInch, f.dpiX).value_or(0);
    f.marginY = printlayout::mulDiv32(device.offset.y, printlayout::kHundredthsPerInch, f.dpiY).value_or(0);
    // This has to come before the orientation test, since landscape() looks at the printer member
    // and would otherwise answer for the previous printer.
    printer = std::move(f);
    // The dialog holds the paper upright.
    if (landscape()) {
        work.paperWidth = h;
        work.paperHeight = w;
    } else {
        work.paperWidth = w;
        work.paperHeight = h;
    }
    FillPapers();
    return true;
}

void PagePropDlg::UseStandInPrinter()
{
    const bool across = landscape();
    PrinterFacts f;
    f.devMode.assign(sizeof(DEVMODEA), 0);
    auto* mode = reinterpret_cast<DEVMODEA*>(f.devMode.data());
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode->dmOrientation = across ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmPaperSize = DMPAPER_A4;
    printer = std::move(f);
    // Paper sides are in tenths of a millimetre, so 2100 is 210 mm, while work holds hundredths.
    // The list must be set before FillPapers, which for an empty device name shows it as it
    // stands.
    papers.assign(1, Paper{"A4", 2100, 2970, DMPAPER_A4});
    work.paperWidth = across ? 29700 : 21000;
    work.paperHeight = across ? 21000 : 29700;
    FillPapers();
}

void PagePropDlg::FillPapers()
{
    const char* device = printer.device.c_str();
    const char* port = printer.port.c_str();
    // The stand-in sheet has its list already.
    const int count = printer.device.empty() ? 0 : ::DeviceCapabilitiesA(device, port, DC_PAPERS, nullptr, nullptr);
    // Cleared even if the driver then reports no papers, so that another printer's list cannot
    // linger.
    if (!printer.device.empty())
        papers.clear();
    // A failed query returns -1 and is turned away here along with 0; the upper limit keeps a
    // nonsensical count from sizing the buffers.
    if (count > 0 && count < 4096) {
        // One spare entry each, in case a driver writes past what it reported.
        std::vector<WORD> ids(size_t(count) + 1);
        std::vector<POINT> sizes(size_t(count) + 1);
        std::vector<char> names((size_t(count) + 1) * kPaperNameBytes);
        const int nIds = ::DeviceCapabilitiesA(device, port, DC_PAPERS, reinterpret_cast<LPSTR>(ids.data()), nullptr);
        const int nSizes =
            ::DeviceCapabilitiesA(device, port, DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr);
        const int nNames = ::DeviceCapabilitiesA(device, port, DC_PAPERNAMES, names.data(), nullptr);
        // The later queries may return fewer entries than the first, or -1. With a count of 12 and
        // 10 names only 10 papers are taken, and with a -1 the loop does not run at all.
        const int n = std::min({count, nIds, nSizes, nNames});
        for (int i = 0; i < n; ++i) {
            const char* name = names.data() + size_t(i) * kPaperNameBytes;
            Paper p;
            // Each name sits in a fixed 64-byte field and has no terminating zero when it fills
            // the field, so the length must be bounded.
            p.name.assign(name, strnlen(name, kPaperNameBytes));
            p.width = sizes[size_t(i)].x;
            p.height = sizes[size_t(i)].y;
            p.id = int16_t(ids[size_t(i)]);
            papers.push_back(std::move(p));
        }
    }
    // The papers list is complete by now; only the combo box needs a window.
    if (!m_hWnd)
        return;
    SendDlgItemMessage(kPaper, CB_RESETCONTENT);
    const DEVMODEA* mode = devModeOf(printer.devMode);
    for (size_t i = 0; i < papers.size(); ++i) {
        const LRESULT at = SendDlgItemMessage(kPaper, CB_ADDSTRING, 0, LPARAM(papers[i].name.c_str()));
        if (at < 0)
            continue;
        // The row need not equal i if the combo box sorts its strings, so the index into papers
        // travels as item data and OnPaper looks it up there.
        SendDlgItemMessage(kPaper, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
        if (mode && papers[i].id == mode->dmPaperSize)
            SendDlgItemMessage(kPaper, CB_SETCURSEL, WPARAM(at));
    }
}

bool PagePropDlg::ApplyPrinter(const PrinterFacts& facts)
{
    CWinApp* app = AfxGetApp();
    // All corrections below go into this copy, so the caller's facts stay unchanged.
    std::vector<uint8_t> block = facts.devMode;
    DEVMODEA* mode = devModeOf(block);
    if (!app || !mode || facts.device.empty())
        return false;
    const bool offered = std::any_of(papers.begin(), papers.end(), [&](const Paper& p) {
        return p.id == mode->dmPaperSize;
    });
    // A paper id that the list lacks gives way to the first paper listed. With an empty list there
    // is nothing to choose from and the id stays.
    if (!offered && !papers.empty()) {
        mode->dmPaperSize = papers.front().id;
        mode->dmPaperLength = short(std::clamp<int32_t>(papers.front().height, 0, 32767));
        mode->dmPaperWidth = short(std::clamp<int32_t>(papers.front().width, 0, 32767));
        mode->dmFields |= DM_PAPERSIZE;
    }
    // The device names: four offsets, then the three strings.
    std::vector<char> names(sizeof(DEVNAMES));
    // Appends a string with its terminator and returns where it starts. The header takes 8 bytes,
    // so a driver "winspool" lands at 8, and its 9 bytes put the device name at 17.
    auto put = [&names](const std::string& s) {
        const size_t at = names.size();
        names.insert(names.end(), s.begin(), s.end());
        names.push_back('\0');
        return WORD(at);
    };
    DEVNAMES head{};
    head.wDriverOffset = put(facts.driver);
    head.wDeviceOffset = put(facts.device);
    head.wOutputOffset = put(facts.port);
    head.wDefault = facts.isDefault ? DN_DEFAULTPRN : 0;
    // Copied in last, because the offsets are known only now and the vector may have moved its
    // storage while it grew.
    std::memcpy(names.data(), &head, sizeof head);
    HGLOBAL hNames = globalCopy(names.data(), names.size());
    HGLOBAL hMode = globalCopy(block.data(), block.size());
    // Either allocation may have failed alone, so the other one is released before giving up.
    if (!hNames || !hMode) {
        if (hNames)
            ::GlobalFree(hNames);
        if (hMode)
            ::GlobalFree(hMode);
        return false;
    }
    // From here on the two handles are the application's and are not freed in this function.
    app->SelectPrinter(hNames, hMode);
    // Tells OnCancel that there is an earlier printer to give back.
    m_printerChanged = true;
    return true;
}

// The properties as the caller gets them: paper sides exchanged in landscape, and split worked out
// from the counts and not from the check box. 2 by 1 sheets gives 1, 1 by 1 gives 0.
PageProps PagePropDlg::Returned() const
{
    PageProps p = work;
    if (landscape())
        std::swap(p.paperWidth, p.paperHeight);
    p.split = (p.sheetsAcross != 1 || p.sheetsDown != 1) ? 1 : 0;
    return p;
}

bool PagePropDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    if (spin.SubclassDlgItem(kScaleSpin, this))
        ::SendMessageA(spin.m_hWnd, UDM_SETBUDDY, WPARAM(::GetDlgItem(m_hWnd, kScale)), 0);
    work = props;
    // Limits what can be typed, not what the program itself puts into the edits.
    for (int id : {kPrintWidth, kPrintHeight, kLeft, kTop, kScale})
        SendDlgItemMessage(id, EM_LIMITTEXT, 7);
    for (int id : {kSheetsAcross, kSheetsDown})
        SendDlgItemMessage(id, EM_LIMITTEXT, 3);
    HINSTANCE res = AfxGetResourceHandle();
    for (auto [id, icon] : {std::pair{kPortrait, kPortraitIcon}, std::pair{kLandscape, kLandscapeIcon}})
        if (HANDLE h = ::LoadImageA(res, MAKEINTRESOURCEA(icon), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR | LR_SHARED))
            SendDlgItemMessage(id, BM_SETIMAGE, IMAGE_ICON, LPARAM(h));

    // Both limits are worked out here once, from the properties as passed in and a fixed initial
    // resolution, before any printer is read. Later changes of paper or printer leave them alone.
    largest = pagesetup::largestSize(work);
    largestScale = pagesetup::largestScale(work, pagesetup::kInitialPrinterDpi);

    const bool read = ReadPrinter();
    if (!read && !hasDefaultPrinter()) {
        // No printer at all: the layout is still set, on a stand-in sheet.
        UseStandInPrinter();
    } else if (!read) {
        // A default printer exists but could not be read. The print dialog comes up in place of
        // this one, which then closes through the base class, as no earlier printer has been saved
        // that would need restoring.
        CPrintDialog pd(false, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                   PD_NOSELECTION, this);
        if (CWinApp* app = AfxGetApp())
            app->DoPrintDialog(&pd);
        CTarvDialog::OnCancel();
        return true;
    }
    // Taken after the read and before any control can change it, so cancelling returns to the
    // printer found at opening.
    saved = printer;
    m_printerChanged = false;
    CheckRadioButton(kPortrait, kLandscape, landscape() ? kLandscape : kPortrait);
    char text[48];
    std::snprintf(text, sizeof text, "%4dx%4d", int(work.width), int(work.height));
    SetDlgItemText(kImageSize, text);
    spin.rangeMin = 0;
    spin.rangeMax = pagesetup::kSpinMax;
    for (const char* s : kSizeKinds)
        SendDlgItemMessage(kSizeKind, CB_ADDSTRING, 0, LPARAM(s));
    for (const char* s : kPositionKinds)
        SendDlgItemMessage(kPositionKind, CB_ADDSTRING, 0, LPARAM(s));
    // The stored kind becomes a list index, so a value out of range is brought to the nearest
    // valid one first.
    work.sizeKind = std::clamp(work.sizeKind, 0, kFreeSize);
    SendDlgItemMessage(kSizeKind, CB_SETCURSEL, WPARAM(work.sizeKind));
    ApplySize(false);
    work.positionKind = std::clamp(work.positionKind, 0, kFreePosition);
    SendDlgItemMessage(kPositionKind, CB_SETCURSEL, WPARAM(work.positionKind));
    ApplyPosition(false);
    ShowNumber(kSheetsAcross, work.sheetsAcross);
    ShowNumber(kSheetsDown, work.sheetsDown);
    CheckDlgButton(kSplit, work.sheetsAcross != 1 || work.sheetsDown != 1 ? BST_CHECKED : BST_UNCHECKED);
    // The calls above pass false and so leave the stored modes alone; only now are they limited
    // and shown.
    SetSizeMode(std::clamp(work.sizeMode, 0, 2));
    SetPositionMode(std::clamp(work.positionMode, 0, 1));
    return true;
}

// Works out the print size for the chosen kind on the whole area of the split sheets, then the
// scale from that size, and the position last because it depends on both. With redraw, meant for a
// choice by the user, the miniature is repainted and the size mode goes back to the list.
void PagePropDlg::ApplySize(bool redraw)
{
    const auto area = pagesetup::splitArea(work, landscape());
    const auto size = pagesetup::sizeForKind(work, work.sizeKind, area, SizeMargins());
    work.printWidth = clamp32(size.width);
    work.printHeight = clamp32(size.height);
    ShowMillimetres(kPrintWidth, work.printWidth);
    ShowMillimetres(kPrintHeight, work.printHeight);
    scale = pagesetup::scaleOfSize(work, size, props.printWidth >= props.printHeight);
    ShowScale();
    ApplyPosition(false);
    if (redraw) {
        Redraw();
        SetSizeMode(0);
    }
}

// Uses the print size already in work, so that must be current before the call. The chosen kind
// decides the offsets, and redraw has the same meaning as for ApplySize, here for the position
// mode.
void PagePropDlg::ApplyPosition(bool redraw)
{
    const auto area = pagesetup::splitArea(work, landscape());
    const pagesetup::PrintSize size{work.printWidth, work.printHeight};
    const auto at = pagesetup::positionForKind(work, work.positionKind, area, PositionMargins(), size);
    work.left = at.x;
    work.top = at.y;
    ShowMillimetres(kLeft, work.left);
    ShowMillimetres(kTop, work.top);
    if (redraw) {
        Redraw();
        SetPositionMode(0);
    }
}

// The kind chosen in a list into field; false for no choice or one past
// the last.
bool PagePropDlg::Chosen(int id, int last, int32_t& field)
{
    const LRESULT sel = SendDlgItemMessage(id, CB_GETCURSEL);
    if (sel < 0 || sel > last)
        return false;
    field = int32_t(sel);
    return true;
}

void PagePropDlg::OnSizeKind()
{
    // The focus decides whether this counts as the user's choice, which also moves the radio
    // button to the list.
    if (Chosen(kSizeKind, kFreeSize, work.sizeKind))
        ApplySize(HasFocus(kSizeKind));
}

void PagePropDlg::OnPositionKind()
{
    if (Chosen(kPositionKind, kFreePosition, work.positionKind))
        ApplyPosition(HasFocus(kPositionKind));
}

// The number typed into an edit; false while the dialog itself fills the
// edits.
bool PagePropDlg::Typed(int id, int64_t& n) const
{
    if (m_guard)
        return false;
    ReadNumber(id, n);
    return true;
}

// The typed edits.
void PagePropDlg::OnPrintWidth() { OnPrintSide(kPrintWidth); }
void PagePropDlg::OnPrintHeight() { OnPrintSide(kPrintHeight); }
void PagePropDlg::OnLeft() { OnOffset(kLeft, work.left); }
void PagePropDlg::OnTop() { OnOffset(kTop, work.top); }
void PagePropDlg::OnSheetsAcross() { OnSheets(kSheetsAcross, work.sheetsAcross); }
void PagePropDlg::OnSheetsDown() { OnSheets(kSheetsDown, work.sheetsDown); }

// A typed side, held to the largest print; the other side follows the
// picture's proportions once the edit has the focus.
void PagePropDlg::OnPrintSide(int id)
{
    int64_t n = 0;
    if (!Typed(id, n))
        return;
    const bool width = id == kPrintWidth;
    // References into work, so what is written through side and other is what the scale
    // calculation below reads.
    int32_t& side = width ? work.printWidth : work.printHeight;
    int32_t& other = width ? work.printHeight : work.printWidth;
    const int64_t most = width ? largest.width : largest.height;
    n = std::max<int64_t>(n, 0);
    // The edit shows whole millimetres, while side keeps hundredths. If side is 12345, the edit
    // shows 123, and reading 123 again leaves side alone instead of losing the fraction.
    if (n != pagesetup::displayMillimetres(side)) {
        int64_t v = pagesetup::typedMillimetres(n);
        if (v > most) {
            v = most;
            // The guard in ShowNumber keeps this correction from entering the handler a second
            // time.
            ShowMillimetres(id, v);
        }
        side = clamp32(v);
    }
    if (!HasFocus(id))
        return;
    other = clamp32(width ? pagesetup::heightOfWidth(work, side) : pagesetup::widthOfHeight(work, side));
    ShowMillimetres(width ? kPrintHeight : kPrintWidth, other);
    scale = pagesetup::scaleOfSize(work, {work.printWidth, work.printHeight}, work.printWidth >= work.printHeight);
    ShowScale();
    FreeSize(1);
}

// A size typed rather than chosen: the kind becomes free and the position
// follows.
void PagePropDlg::FreeSize(int mode)
{
    work.sizeKind = kFreeSize;
    // Setting the selection by message sends no CBN_SELCHANGE, so OnSizeKind does not run and
    // work.sizeKind has to be set by hand as well.
    SendDlgItemMessage(kSizeKind, CB_SETCURSEL, kFreeSize);
    // Only the position is worked out again. ApplySize would write the size back into the edit the
    // user is typing in.
    ApplyPosition(false);
    Redraw();
    SetSizeMode(mode);
}

void PagePropDlg::OnScale()
{
    int64_t n = 0;
    if (!Typed(kScale, n))
        return;
    n = std::max<int64_t>(n, 0);
    // With a largest scale of 400, a typed 900 is replaced by 400 in the edit too.
    if (n > largestScale) {
        n = largestScale;
        ShowNumber(kScale, n);
    }
    scale = n;
    // From the first scale accepted here, the spin's upper end is the largest scale and no longer
    // the kSpinMax set at opening.
    spin.rangeMax = clamp32(largestScale);
    ++m_guard;
    // Not ShowScale, which would also rewrite the edit's text and upset the caret while the user
    // types.
    spin.SetPos(clamp32(scale));
    --m_guard;
    if (!HasFocus(kScale))
        return;
    const auto size = pagesetup::sizeOfScale(work, scale);
    work.printWidth = clamp32(size.width);
    work.printHeight = clamp32(size.height);
    ShowMillimetres(kPrintWidth, work.printWidth);
    ShowMillimetres(kPrintHeight, work.printHeight);
    FreeSize(2);
}

void PagePropDlg::OnSpin(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    const int32_t value = reinterpret_cast<const SpinNotify*>(hdr)->value;
    // The focus has to move first: without it OnScale would stop at its focus test and leave the
    // print size unchanged.
    if (CWnd* edit = GetDlgItem(kScale))
        GotoDlgCtrl(edit);
    if (value == scale)
        return;
    // The step as if typed into the focused scale edit.
    ShowNumber(kScale, value);
    // Called directly because ShowNumber's guard has just silenced the notification that would
    // have led here.
    OnScale();
}

// A typed offset makes the position free.
void PagePropDlg::OnOffset(int id, int32_t& field)
{
    int64_t n = 0;
    if (!Typed(id, n))
        return;
    // As with the sides, an unchanged display keeps the hundredths. Offsets are not held at 0, so
    // negative ones pass.
    if (n != pagesetup::displayMillimetres(field))
        field = clamp32(pagesetup::typedMillimetres(n));
    if (!HasFocus(id))
        return;
    work.positionKind = kFreePosition;
    SendDlgItemMessage(kPositionKind, CB_SETCURSEL, kFreePosition);
    Redraw();
    SetPositionMode(1);
}

// A typed count of sheets; the split box follows whether more than one is asked.
void PagePropDlg::OnSheets(int id, int32_t& field)
{
    int64_t n = 0;
    if (!Typed(id, n))
        return;
    // An emptied edit reads as 0 and so counts as one sheet.
    n = std::clamp<int64_t>(n, 1, printlayout::kMaxSheetsPerSide);
    if (n != field)
        field = int32_t(n);
    if (!HasFocus(id))
        return;
    // The count changes the area that the size kinds fill, so the size is worked out again, and
    // with it the scale and position.
    ApplySize(false);
    Redraw();
    CheckDlgButton(kSplit, work.sheetsAcross != 1 || work.sheetsDown != 1 ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no click, hence the direct call. For 3 by 1 sheets the box is checked
    // and OnSplit returns at once; for 1 by 1 it is clear and OnSplit writes 1 into both edits.
    OnSplit();
}

void PagePropDlg::OnSplit()
{
    // Checking the box changes nothing by itself; the counts do the splitting. Clearing it goes
    // back to a single sheet.
    if (IsDlgButtonChecked(kSplit) == BST_CHECKED)
        return;
    work.sheetsAcross = 1;
    work.sheetsDown = 1;
    ShowNumber(kSheetsAcross, 1);
    ShowNumber(kSheetsDown, 1);
    ApplySize(false);
    Redraw();
}

void PagePropDlg::OnSizeMode(UINT id)
{
    const int mode = int(id) - kSizeFixed;
    work.sizeMode = mode;
    // Mode 0 leads to the list of kinds, 1 to the width and 2 to the scale. Moving the focus there
    // lets the next change pass the handlers' focus tests.
    const int target = mode == 0 ? kSizeKind : mode == 1 ? kPrintWidth : kScale;
    if (CWnd* w = GetDlgItem(target))
        GotoDlgCtrl(w);
}

void PagePropDlg::OnPositionMode(UINT id)
{
    const int mode = int(id) - kPositionFixed;
    work.positionMode = mode;
    if (CWnd* w = GetDlgItem(mode == 0 ? kPositionKind : kLeft))
        GotoDlgCtrl(w);
}

void PagePropDlg::AfterPrinterChange()
{
    if (printer.device.empty()) {
        UseStandInPrinter();
    } else {
        // Written and then read back, because the sheet and its margins under the new settings are
        // known only from a new device context.
        ApplyPrinter(printer);
        ReadPrinter();
    }
    ApplySize(false);
    Redraw();
}

void PagePropDlg::OnPaper()
{
    const LRESULT sel = SendDlgItemMessage(kPaper, CB_GETCURSEL);
    if (sel < 0)
        return;
    const LRESULT index = SendDlgItemMessage(kPaper, CB_GETITEMDATA, WPARAM(sel));
    if (index < 0 || size_t(index) >= papers.size())
        return;
    const Paper paper = papers[size_t(index)];
    // Tenths of a millimetre to hundredths: 2100 for A4 becomes 21000.
    work.paperWidth = clamp32(int64_t(paper.width) * 10);
    work.paperHeight = clamp32(int64_t(paper.height) * 10);
    if (!HasFocus(kPaper))
        return;
    if (DEVMODEA* mode = devModeOf(printer.devMode)) {
        mode->dmPaperSize = paper.id;
        // Explicit sides can override the paper id in these settings, so they are zeroed and their
        // flags cleared, leaving the id alone to name the paper.
        mode->dmPaperLength = 0;
        mode->dmPaperWidth = 0;
        mode->dmFields = (mode->dmFields | DM_PAPERSIZE) & ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    AfterPrinterChange();
}

void PagePropDlg::OnOrientation(UINT id)
{
    CheckRadioButton(kPortrait, kLandscape, int(id));
    const int orientation = id == UINT(kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (landscape() != (orientation == DMORIENT_LANDSCAPE))
        SetDevModeOrientation(orientation);
    // The lines above changed only the dialog's copy of the settings; this passes them to the
    // application and lays the page out again.
    if (HasFocus(int(id)))
        AfterPrinterChange();
}

void PagePropDlg::OnOptions()
{
    HANDLE handle = nullptr;
    if (printer.device.empty() || !::OpenPrinterA(const_cast<char*>(printer.device.c_str()), &handle, nullptr))
        return;
    char* device = const_cast<char*>(printer.device.c_str());
    // With mode 0 the call only returns the bytes needed, including the driver's private part
    // behind the public structure.
    const LONG need = ::DocumentPropertiesA(m_hWnd, handle, device, nullptr, nullptr, 0);
    DEVMODEA* mine = devModeOf(printer.devMode);
    if (need > 0 && mine) {
        // Never less than the public structure, since its fields are accessed below whatever size
        // the driver names.
        const size_t bytes = std::max(size_t(need), sizeof(DEVMODEA));
        std::vector<uint8_t> in(bytes);
        std::vector<uint8_t> out(bytes);
        // The driver's own block first, then our choices put in.
        if (::DocumentPropertiesA(m_hWnd, handle, device, reinterpret_cast<DEVMODEA*>(in.data()), nullptr,
                                  DM_OUT_BUFFER) >= 0) {
            auto* start = reinterpret_cast<DEVMODEA*>(in.data());
            start->dmOrientation = mine->dmOrientation;
            start->dmPaperSize = mine->dmPaperSize;
            start->dmPaperLength = mine->dmPaperLength;
            start->dmPaperWidth = mine->dmPaperWidth;
            // Just the flags for the four fields copied above; the driver's own flags for
            // everything else stay.
            start->dmFields |= mine->dmFields & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
            const LONG answer = ::DocumentPropertiesA(m_hWnd, handle, device, reinterpret_cast<DEVMODEA*>(out.data()),
                                                      start, DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT);
            // Cancelling the driver's dialog or a failure leaves our settings untouched, and out
            // is not read.
            if (answer == IDOK) {
                const auto* got = reinterpret_cast<const DEVMODEA*>(out.data());
                mine->dmOrientation = got->dmOrientation;
                mine->dmPaperSize = got->dmPaperSize;
                mine->dmPaperLength = got->dmPaperLength;
                mine->dmPaperWidth = got->dmPaperWidth;
                mine->dmFields |= got->dmFields & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
                ::ClosePrinter(handle);
                // Cleared so that the end of the function does not close it twice. After the next
                // call mine must not be used: it points into printer.devMode, which reading the
                // printer replaces.
                handle = nullptr;
                AfterPrinterChange();
                CheckRadioButton(kPortrait, kLandscape, landscape() ? kLandscape : kPortrait);
            }
        }
    }
    if (handle)
        ::ClosePrinter(handle);
}

void PagePropDlg::OnPrintButton()
{
    // Taken before the printer is read again, because ReadPrinter overwrites the paper sides in
    // work.
    const PageProps p = Returned();
    ApplyPrinter(printer);
    ReadPrinter();
    CTarvView* view = printView ? printView : getActiveView();
    CTarvDoc* doc = view ? view->GetDocument() : nullptr;
    // Without a document the dialog stays open and props keeps its value.
    if (!doc)
        return;
    // Stored directly, since the dialog ends as cancelled and its caller would not take props as
    // confirmed.
    doc->image.page = p;
    props = p;
    m_closingForPrint = true;
    // The base class is called past this class's OnCancel, so the chosen printer stays. The print
    // command is posted and not sent, so it is handled only after this handler has returned.
    CTarvDialog::OnCancel();
    ::PostMessageA(printTarget ? printTarget : view->m_hWnd, WM_COMMAND, printCommand ? printCommand : fw::ID_FILE_PRINT,
                   0);
}

void PagePropDlg::OnOK()
{
    // Only the page properties are left to hand over; printer changes were applied when they were
    // made.
    props = Returned();
    CTarvDialog::OnOK();
}

void PagePropDlg::OnCancel()
{
    // Every way out but the print button gives the earlier printer back.
    if (!m_closingForPrint && m_printerChanged && !saved.devMode.empty()) {
        ApplyPrinter(saved);
        ReadPrinter();
    }
    CTarvDialog::OnCancel();
}

void PagePropDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != kMiniature || !item)
        return;
    HDC dc = item->hDC;
    const RECT r = item->rcItem;
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    // The miniature is laid out from 0,0 and the item's corner is added when drawing: with the
    // item at x 10, a sheet line at 40 is drawn at 50.
    const auto m = pagesetup::miniature(work, landscape(), {int32_t(r.right - r.left), int32_t(r.bottom - r.top)},
                                        PositionMargins());
    if (m.empty)
        return;
    const int ox = r.left, oy = r.top;
    RECT paper{ox + m.paper.left, oy + m.paper.top, ox + m.paper.right, oy + m.paper.bottom};
    ::FillRect(dc, &paper, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    ::FrameRect(dc, &paper, HBRUSH(::GetStockObject(BLACK_BRUSH)));

    // Restoring this state at the end also takes the dotted pen out of the context, which must
    // happen before the pen is deleted.
    const int saved = ::SaveDC(dc);
    HPEN dotted = ::CreatePen(PS_DOT, 1, RGB(192, 192, 192));
    ::SelectObject(dc, dotted);
    ::SetBkMode(dc, TRANSPARENT);
    // The sheet lines come before the clipping and before the picture, so they cross the full
    // paper and the picture covers them where it lies.
    for (int32_t x : m.columns) {
        ::MoveToEx(dc, ox + x, paper.top, nullptr);
        ::LineTo(dc, ox + x, paper.bottom);
    }
    for (int32_t y : m.rows) {
        ::MoveToEx(dc, paper.left, oy + y, nullptr);
        ::LineTo(dc, paper.right, oy + y);
    }
    ::IntersectClipRect(dc, ox + m.imageClip.left, oy + m.imageClip.top, ox + m.imageClip.right,
                        oy + m.imageClip.bottom);
    // The full picture rectangle, not its clipped part: the diagonals run between the real
    // corners, so a picture reaching beyond the clip shows a cross that is cut off.
    RECT image{ox + m.image.left, oy + m.image.top, ox + m.image.right, oy + m.image.bottom};
    HBRUSH grey = ::CreateSolidBrush(RGB(127, 127, 127));
    ::FillRect(dc, &image, grey);
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::MoveToEx(dc, image.left, image.top, nullptr);
    ::LineTo(dc, image.right, image.bottom);
    ::MoveToEx(dc, image.right, image.top, nullptr);
    ::LineTo(dc, image.left, image.bottom);
    ::RestoreDC(dc, saved);
    ::DeleteObject(grey);
    ::DeleteObject(dotted);
}
