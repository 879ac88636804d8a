/*
 * Runs the undo book page, whose record, recall and delete commands work on a book that is made on
 * first use and loaded at the first showing or the first record. Menu commands pass through
 * OnPageCommand, which notes a macro step when the operation succeeds; a replay enters through
 * ReplayMacroStep and calls the same operations without noting them again. The list shows nodes
 * that the book owns, so on destruction the list lets go of them first and SaveKeptEntries drops
 * the book after that.
 */
#include "ui/books/undo/TvkEleUndo.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/Globals.h"
#include "ui/books/box/BookPageFrame.h"
#include "ui/common/FileMessages.h"
#include "ui/books/macro/MacroRecording.h"
#include "ui/books/undo/UndoBookFolder.h"
#include "ui/controls/PaletteHandlers.h"

namespace {

// Steps 1400 to 1402 run in the same order as the command ids from kRecordCommand on, so one
// converts to the other by its offset.
constexpr int kFirstUndoStep = 1400;
const char kCannotGoOn[] = "処理を続行できません。中断します。";
const char* const kUndoSaveFailed = books::kFileSaveFailed;
const char* const kUndoReadFailed = books::kFileReadFailed;

// Without its final separator.
std::string programFolder()
{
    std::string folder = fw::ProgramFolder();
    if (!folder.empty())
        folder.pop_back();
    return folder;
}

// Without a message hook nothing is shown; the result codes still tell the caller.
void showStop(const char* text)
{
    if (MessageBoxHook* boxes = appHooks().messages)
        boxes->showStop(text, "ｱﾝﾄﾞｩﾌﾞｯｸ");
}

// Puts the arrow back when its scope ends, so early returns are covered as well.
struct WaitCursor {
    WaitCursor()
    {
        if (CursorHook* c = appHooks().cursor)
            c->showWait();
    }
    ~WaitCursor()
    {
        if (CursorHook* c = appHooks().cursor)
            c->showArrow();
    }
};

} // namespace

FW_MESSAGES(TvkEleUndo)
{
    return {
        fw::on<WM_SIZE>(&TvkEleUndo::OnSize),
        fw::on<WM_VSCROLL>(&TvkEleUndo::OnVScroll),
        fw::on<WM_DESTROY>(&TvkEleUndo::OnDestroy),
        fw::command(kMenuButtonId, &TvkEleUndo::OnMenuButton),
        fw::command_range(kRecordCommand, kDeleteCommand, &TvkEleUndo::OnPageCommand),
        fw::raw(fw::WM_HELPHITTEST, &TvkEleUndo::OnHelpHitTest),
    };
}

// Read when Book makes the book; a later change has no effect until the book has been dropped and
// is made again.
std::string& TvkEleUndo::FolderOverride()
{
    static std::string folder;
    return folder;
}

std::function<void(DocImage*, std::string&, std::string&)>& TvkEleUndo::DocumentNames()
{
    static std::function<void(DocImage*, std::string&, std::string&)> hook;
    return hook;
}

std::function<void(HMENU)>& TvkEleUndo::MenuTrackHook()
{
    static std::function<void(HMENU)> hook;
    return hook;
}

TvkEleUndo::~TvkEleUndo()
{
    // A page deleted without its window's destruction ends the run here.
    list.SetContainer(nullptr);
    // After OnDestroy the book is normally gone already, and this returns at once.
    SaveKeptEntries();
    // Another page may have registered itself since; its registration is left alone.
    if (macroTarget(kReplayKind) == this)
        registerMacroTarget(kReplayKind, nullptr);
}

// Makes the book but does not read the snapshots; that is left to LoadEntries or to the book's own
// record.
books::UndoBook& TvkEleUndo::Book()
{
    if (!book_) {
        const std::string folder =
            FolderOverride().empty() ? books::UndoBookFolder::folderOf(programFolder()) : FolderOverride();
        book_ = std::make_unique<books::UndoBook>(books::UndoBookFolder(folder, books::systemUndoBookFiles()));
        book_->setListener(&list);
    }
    return *book_;
}

bool TvkEleUndo::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 59, scrollBar, kScrollBarId);
    list.page = this;
    // The name box is a child window of the list, so the list needs its window first.
    if (list.SubclassDlgItem(CEleUndoView::kControlId, this))
        list.CreateControls();
    registerMacroTarget(kReplayKind, this);
    EnableToolTips();
    return true;
}

void TvkEleUndo::OnDestroy()
{
    // First the list releases its icons and forgets the container, because SaveKeptEntries deletes
    // the nodes.
    list.SetContainer(nullptr);
    SaveKeptEntries();
    if (macroTarget(kReplayKind) == this)
        registerMacroTarget(kReplayKind, nullptr);
}

void TvkEleUndo::OnSize(UINT, int cx, int cy)
{
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
    UpdateScrollBar();
}

void TvkEleUndo::OnShow()
{
    ++shownCount;
    // Loading reads the snapshot files, so it waits for the first showing and is not repeated on
    // later ones.
    if (!Book().loaded())
        LoadEntries();
    UpdateScrollBar();
}

void TvkEleUndo::UpdateScrollBar()
{
    if (!scrollBar.m_hWnd)
        return;
    const int n = list.childCount();
    CRect r;
    if (list.m_hWnd)
        list.GetClientRect(&r);
    if (books::scrollBarEnabled(n, list.firstVisible, r.Height())) {
        scrollBar.EnableWindow(true);
        // The range ends at n - 1, so even the last row can be scrolled to the top.
        scrollBar.SetScrollRange(0, n - 1, false);
        scrollBar.SetScrollPos(list.firstVisible);
    } else {
        scrollBar.SetScrollRange(0, 0, false);
        scrollBar.SetScrollPos(0);
        scrollBar.EnableWindow(false);
    }
}

void TvkEleUndo::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!scrollBar.m_hWnd)
        return;
    list.SetFirstVisible(tv::books::ScrolledBookRow(scrollBar, code, pos));
    UpdateScrollBar();
}

LRESULT TvkEleUndo::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // The casts to short keep negative coordinates negative.
    POINT p{short(LOWORD(lp)), short(HIWORD(lp))};
    HWND child = ::ChildWindowFromPoint(m_hWnd, p);
    // For a point on no child the call returns the page itself, and null for one outside it; both
    // get the page's own id below.
    if (child && child != m_hWnd)
        return 0x10000 + ::GetDlgCtrlID(child);
    return 0x20091;
}

void TvkEleUndo::GiveFocusBack() { PaletteOnLButtonUp(this); }

void TvkEleUndo::OnMenuButton()
{
    tv::books::OnBookMenuButton(*this, menuButton, [this](POINT at) { TrackMenu(&at); });
}

// Recording needs a document, while recall and delete need at least one snapshot in the list.
void TvkEleUndo::GreyMenu(HMENU menu) const
{
    const bool any = list.container && list.childCount() > 0;
    ::EnableMenuItem(menu, kRecordCommand, MF_BYCOMMAND | (document ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, kRecallCommand, MF_BYCOMMAND | (any ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, kDeleteCommand, MF_BYCOMMAND | (any ? MF_ENABLED : MF_GRAYED));
}

void TvkEleUndo::TrackMenu(const POINT* at)
{
    tv::books::TrackBookMenu(*this, kMenuId, at, [this](HMENU sub) { GreyMenu(sub); }, MenuTrackHook());
    // A null point means the menu came from a right click in the list, so the palette's own
    // handling of that click follows.
    if (!at)
        PaletteOnRButtonUp(this);
}

void TvkEleUndo::OnPageCommand(UINT id)
{
    int result = 0;
    switch (id) {
    case kRecordCommand: result = Record(); break;
    case kRecallCommand: result = Recall(); break;
    case kDeleteCommand: result = Delete(); break;
    default: return;
    }
    // Refused and failed operations leave no step. A successful recall, command 34912, is recorded
    // as 1400 + 1 = 1401.
    if (result == 1)
        RecordStep(kFirstUndoStep + int(id - kRecordCommand));
}

void TvkEleUndo::LoadEntries()
{
    WaitCursor wait;
    books::UndoBook& book = Book();
    book.load();
    list.SetContainer(book.container());
    UpdateScrollBar();
}

int TvkEleUndo::Record()
{
    if (!document || !document->root)
        return 2;
    WaitCursor wait;
    books::UndoBook& book = Book();
    // A replayed step may come before the first showing: the list is
    // loaded first so that the new snapshot joins the others.
    const bool wasLoaded = book.loaded();
    std::string path, title;
    // Without the hook the snapshot is recorded with an empty path and title.
    if (DocumentNames())
        DocumentNames()(document, path, title);
    const books::UndoBook::Result r = book.record(document->root, path, title);
    // When record did the loading, its containerChanged call reached a list that had no container
    // yet, so the rows are attached here.
    if (!wasLoaded && book.loaded())
        list.SetContainer(book.container());
    UpdateScrollBar();
    if (r == books::UndoBook::Failed) {
        showStop(kUndoSaveFailed);
        return 0;
    }
    return r;
}

int TvkEleUndo::Recall()
{
    books::UndoBook& book = Book();
    books::UndoBook::Result r;
    std::unique_ptr<QV::FBitmap> tree;
    {
        // The inner block ends the wait cursor before a message can come up.
        WaitCursor wait;
        tree.reset(book.recall(list.selected, r));
    }
    // A snapshot file that cannot be read is told; no document is made.
    const bool chosen = list.selected >= 0 && list.selected < book.count();
    if (r != books::UndoBook::Done) {
        if (r == books::UndoBook::Failed && chosen)
            showStop(kUndoReadFailed);
        return r;
    }
    auto* root = dynamic_cast<QV::FBitmapRoot*>(tree.get());
    if (!root) {
        showStop(kUndoReadFailed);
        return 0;
    }
    AppGlobals& g = appGlobals();
    PageProps page = g.defaultPageProps;
    page.width = root->width;
    page.height = root->height;
    page.dpi = 72;
    g.pendingBitmap = root;
    g.pendingDpi = 72;
    // This points at a local variable, so it has to be cleared again before the function returns.
    g.pendingPageProps = &page;
    if (appHooks().newDocument)
        appHooks().newDocument->newDocument();
    // The new document took the tree when it was made; otherwise it is ours.
    if (g.pendingBitmap != root)
        tree.release();
    g.pendingBitmap = nullptr;
    g.pendingPageProps = nullptr;
    return 1;
}

int TvkEleUndo::Delete()
{
    books::UndoBook& book = Book();
    // During this call the book tells the list, which moves its selection, so list.selected may
    // differ afterwards.
    const books::UndoBook::Result r = book.remove(list.selected);
    UpdateScrollBar();
    return r;
}

void TvkEleUndo::SaveKeptEntries()
{
    if (!book_)
        return;
    // keepPinned has to see the book whole, so the reset comes after it. A later Book call would
    // start a new, unloaded one.
    book_->keepPinned();
    book_.reset();
}

void TvkEleUndo::RecordStep(int stepId)
{
    // Other ids are ignored. Step 1402 gives 34911 + 2 = 34913, the delete command.
    if (stepId >= kFirstUndoStep && stepId <= kFirstUndoStep + 2)
        macroRecordCommand(int(kRecordCommand) + (stepId - kFirstUndoStep), nullptr);
}

int TvkEleUndo::ReplayMacroStep(const MacroReplayArgs& args) { return OnReplayStep(args.stepId); }

int TvkEleUndo::OnReplayStep(int stepId)
{
    int result = 2;
    switch (stepId) {
    case kFirstUndoStep: result = Record(); break;
    case kFirstUndoStep + 1: result = Recall(); break;
    case kFirstUndoStep + 2: result = Delete(); break;
    default: return 2;
    }
    // This comes in addition to the operation's own message. A step that was not possible returns
    // 2 and stays silent.
    if (result == 0)
        showStop(kCannotGoOn);
    return result;
}
