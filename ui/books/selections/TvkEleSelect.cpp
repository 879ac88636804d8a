#include "ui/books/selections/TvkEleSelect.h"

#include <mutex>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "framework/App.h"
#include "framework/Globals.h"
#include "ui/books/box/BookPageFrame.h"
#include "ui/books/layers/BookSteps.h"
#include "ui/books/selections/SelectionOperations.h"
#include "ui/controls/PaletteHandlers.h"

namespace sel = tv::books::selections;

FW_MESSAGES(TvkEleSelect)
{
    return {
        fw::on<WM_SIZE>(&TvkEleSelect::OnSize),
        fw::on<WM_DESTROY>(&TvkEleSelect::OnDestroy),
        fw::on<WM_VSCROLL>(&TvkEleSelect::OnVScroll),
        fw::command(kMenuButtonId, &TvkEleSelect::OnMenuButton),
        fw::command_range(34914, 34916, &TvkEleSelect::OnSelectionCommand),
    };
}

namespace {

void ShowSelectionBookStop(const char* text)
{
    if (MessageBoxHook* boxes = appHooks().messages)
        boxes->showStop(text, "選択領域ﾌﾞｯｸ");
}

}   // namespace

TvkEleSelect::TvkEleSelect() : CPaletteDialog(kTemplateId)
{
    replay_ = std::make_unique<tv::books::BookReplayTarget>(
        1300, 1302, [this](int step) { return RunStep(step); }, ShowSelectionBookStop);
}

TvkEleSelect::~TvkEleSelect() { replayRegistration_.reset(); }

std::function<void(UINT, HMENU)>& TvkEleSelect::MenuTrackHook()
{
    static std::function<void(UINT, HMENU)> hook;
    return hook;
}

bool TvkEleSelect::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 78, scrollBar, kScrollBarId);
    list.SubclassDlgItem(CEleSelectView::kControlId, this);
    list.page = this;
    list.CreateNameBox();
    EnableToolTips();
    replayRegistration_ =
        std::make_unique<tv::books::BookReplayRegistration>(tv::books::kSelectionBookKind, replay_.get());
    return true;
}

void TvkEleSelect::OnDestroy() { replayRegistration_.reset(); }

void TvkEleSelect::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
    UpdateScroll();
}

void TvkEleSelect::UpdateScroll()
{
    tv::books::ShowBookListScroll(scrollBar, list, list.Count(), list.firstRow);
}

void TvkEleSelect::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!scrollBar.m_hWnd)
        return;
    const int p = tv::books::ScrolledBookRow(scrollBar, code, pos);
    scrollBar.SetScrollPos(p);
    list.SetFirstRow(p);
}

int TvkEleSelect::RunStep(int step)
{
    DocImage* doc = list.document;
    auto* engine = dynamic_cast<TvkPinsel*>(appHooks().engine);
    if (!doc || !engine)
        return sel::kNotDone;
    {
        std::unique_lock<std::mutex> lock(doc->pixelLock, std::try_to_lock);
        if (!lock.owns_lock())
            return sel::kNotDone;
    }
    // The list follows the document it shows; the box's text goes in first.
    QV::FBitmap* group = list.document == doc ? list.group : nullptr;
    if (step == 1302 && group)
        list.BeforeRemove(group, sel::SelectedEntryRow(doc));
    else
        list.CommitName();
    const int r = sel::RunSelectionStep(step, doc, engine);
    if (r == sel::kDone && step == 1300 && group)
        list.AfterAdd(group);
    if (list.m_hWnd)
        list.Invalidate(false);
    UpdateScroll();
    return r;
}

void TvkEleSelect::OnSelectionCommand(UINT id)
{
    tv::books::RecordIfDone(id, RunStep(1300 + int(id - 34914)));
    PaletteOnLButtonUp(this);
}

void TvkEleSelect::GreyMenu(HMENU menu)
{
    DocImage* doc = list.document;
    const auto* engine = dynamic_cast<const TvkPinsel*>(appHooks().engine);
    const bool record = sel::CanRecordSelection(doc, engine);
    const bool row = sel::HasSelectedEntry(doc);
    ::EnableMenuItem(menu, 34914, MF_BYCOMMAND | (record ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, 34915, MF_BYCOMMAND | (row ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, 34916, MF_BYCOMMAND | (row ? MF_ENABLED : MF_GRAYED));
}

void TvkEleSelect::TrackMenu(const POINT& at)
{
    tv::books::TrackBookMenu(*this, kMenu, &at, [this](HMENU sub) { GreyMenu(sub); }, MenuTrackHook());
}

void TvkEleSelect::OnMenuButton()
{
    CRect r;
    menuButton.GetWindowRect(&r);
    TrackMenu(POINT{r.left, r.bottom + 1});
    PaletteOnLButtonUp(this);
}
