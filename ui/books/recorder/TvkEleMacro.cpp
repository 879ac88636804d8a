/*
 * Runs the recorder page by turning menu picks, posted commands and replayed steps into calls of
 * RunCommand, which works on the book or the macro files and then refreshes the list. OnInitDialog
 * builds the controls and registers the page as the replay target of kind 20, and the destructor
 * takes that registration back. Sizing and scrolling go through shared book page helpers that
 * place the list and work out its row.
 */
#include "ui/books/recorder/TvkEleMacro.h"

#include <algorithm>
#include <cstring>

#include "framework/Globals.h"
#include "ui/books/box/BookPageFrame.h"
#include "ui/books/recorder/MacroMessageDialogs.h"
#include "ui/controls/PaletteHandlers.h"

namespace {

constexpr int kRecorderKind = 20;
constexpr int kFirstStep = 1500;
// The position is the step number: step 1500 + n runs entry n. As 34906 is not in the table, step
// 1506 runs 34907. Reordering entries would change what recorded steps do.
constexpr UINT kStepCommands[] = {34900, 34901, 34902, 34903, 34904, 34905, 34907, 34908, 34909, 34910};

}   // namespace

FW_MESSAGES(TvkEleMacro)
{
    return {
        fw::on<WM_SIZE>(&TvkEleMacro::OnSize),
        fw::on<WM_VSCROLL>(&TvkEleMacro::OnVScroll),
        fw::command(kMenuButtonId, &TvkEleMacro::OnMenuButton),
        fw::command_range(kFirstCommand, kLastCommand, &TvkEleMacro::OnPageCommand),
        fw::raw(fw::WM_HELPHITTEST, &TvkEleMacro::OnHelpHitTest),
    };
}

TvkEleMacro::~TvkEleMacro()
{
    // The slot may have passed to another target since, so it is cleared only while it still
    // points here. Otherwise a pointer to a destroyed page would remain registered.
    if (macroTarget(kRecorderKind) == this)
        registerMacroTarget(kRecorderKind, nullptr);
}

std::function<void(HMENU)>& TvkEleMacro::MenuTrackHook()
{
    static std::function<void(HMENU)> hook;
    return hook;
}

bool TvkEleMacro::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 60, scrollBar, kScrollBarId);
    list.page = this;
    if (list.SubclassDlgItem(CEleMacroView::kControlId, this))
        list.CreateControls();
    installMacroPlayerSeams();
    registerMacroTarget(kRecorderKind, this);
    EnableToolTips();
    UpdateScrollBar();
    return true;
}

void TvkEleMacro::OnSize(UINT, int cx, int cy)
{
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
    list.refresh();
}

void TvkEleMacro::UpdateScrollBar()
{
    if (!scrollBar.m_hWnd)
        return;
    const int rows = list.book.rowCount();
    scrollBar.EnableWindow(true);
    // The range ends at the last row index, not at the last full page: 6 rows give 0 to 5, and an
    // empty book gives 0 to 0 instead of a negative end.
    scrollBar.SetScrollRange(0, std::max(0, rows - 1), false);
    scrollBar.SetScrollPos(list.book.firstVisibleRow());
}

void TvkEleMacro::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!scrollBar.m_hWnd)
        return;
    list.ScrollToRow(tv::books::ScrolledBookRow(scrollBar, code, pos));
}

void TvkEleMacro::OnMenuButton()
{
    tv::books::OnBookMenuButton(*this, menuButton, [this](POINT at) { TrackMenu(&at); });
}

void TvkEleMacro::GreyMenu(HMENU menu) const
{
    const RecorderBook::MenuStates m = list.book.menuStates();
    const std::pair<UINT, bool> items[] = {
        {34900, m.newRecorder}, {34901, m.cut}, {34902, m.copy}, {34903, m.paste}, {34904, m.remove},
        {34905, m.duplicate}, {34907, m.load}, {34908, m.save}, {34909, m.replace}, {34910, m.reset},
    };
    // Entries are found by command id, so the order in the menu need not match the table above.
    for (const auto& [id, on] : items)
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void TvkEleMacro::TrackMenu(const POINT* at)
{
    tv::books::TrackBookMenu(*this, kMenuId, at, [this](HMENU sub) { GreyMenu(sub); }, MenuTrackHook());
}

void TvkEleMacro::OnPageCommand(UINT id)
{
    RunCommand(id);
}

int TvkEleMacro::RunCommand(UINT id)
{
    // A posted command may arrive while a recorder plays or records: the
    // book refuses what changes it, the files are refused here.
    RecorderBook& book = list.book;
    // While recording, only 34900 gets past this point, and only if nothing plays. A refused
    // command returns before the list is refreshed.
    if (book.playing() || book.recordingFlag()) {
        if (id != 34900 || book.playing())
            return 0;
    }
    int result = 0;
    switch (id) {
    case 34900: result = book.NewRecorder(); break;
    case 34901: result = book.Cut(); break;
    case 34902: result = book.CopyCurrent(); break;
    case 34903: result = book.Paste(); break;
    case 34904: result = book.DeleteCurrent(); break;
    case 34905: result = book.Duplicate(); break;
    case 34907:
    case 34909: {
        const std::string path = ChooseFile(true);
        // Both load commands share this path; 34909 passes true for replace and 34907 passes
        // false.
        result = path.empty() ? 0 : LoadFile(path, id == 34909);
        break;
    }
    case 34908: {
        const std::string path = ChooseFile(false);
        result = path.empty() ? 0 : SaveFile(path);
        break;
    }
    case 34910:
        book.ClearAll();
        result = 1;
        break;
    default: break;
    }
    list.refresh();
    return result;
}

int TvkEleMacro::ReplayMacroStep(const MacroReplayArgs& args)
{
    return OnReplayStep(args.stepId);
}

int TvkEleMacro::OnReplayStep(int stepId)
{
    // An id outside 1500 to 1509 answers 2. Within the range the answer is 1, because the result
    // of RunCommand is dropped, even when it is 0.
    if (stepId < kFirstStep || stepId >= kFirstStep + int(std::size(kStepCommands)))
        return 2;
    RunCommand(kStepCommands[stepId - kFirstStep]);
    return 1;
}

LRESULT TvkEleMacro::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // The casts to short keep the sign of negative coordinates, which occur on monitors left of or
    // above the primary one.
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    HWND child = ::ChildWindowFromPoint(m_hWnd, p);
    if (child && child != m_hWnd) {
        const int id = ::GetDlgCtrlID(child);
        // A control answers 0x10000 plus its id, so the menu button, 1848 or 0x738, gives 0x10738.
        // Other points give the page's own id.
        if (id > 0)
            return 0x10000 + id;
    }
    return kHelpId;
}

int TvkEleMacro::GetFolder(char* out, int size) const
{
    if (!out || size <= 0)
        return 0;
    std::memset(out, 0, size_t(size));
    const std::string& f = list.folder();
    // One byte is kept for the terminator, which the memset has already written. A folder of 300
    // characters in a 260-byte buffer is cut to 259, and the return value, which counts the
    // terminator, is 260.
    const size_t n = std::min(f.size(), size_t(size) - 1);
    std::memcpy(out, f.data(), n);
    return int(n) + 1;
}

void TvkEleMacro::SetFolder(const char* folder)
{
    // Null or an empty string leaves the present folder as it is.
    if (folder && folder[0])
        list.setFolder(folder);
}

void TvkEleMacro::ResetFolder()
{
    list.setFolder(CEleMacroView::programFolder() + "Env\\");
}
