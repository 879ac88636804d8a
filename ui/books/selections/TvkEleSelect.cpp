/*
 * Turns the selection book's menu commands into step codes and runs them on the document the list
 * shows. RunStep surrounds each document operation with the list's own updates: typed text is
 * stored first, a removal is announced before it and an append after it, then the list and scroll
 * bar are refreshed. The menu's greying asks the same document.
 */
#include "ui/books/selections/TvkEleSelect.h"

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
        fw::command(kMenuButtonId, &TvkEleSelect::OnMenuButton),
        fw::command_range(34914, 34916, &TvkEleSelect::OnSelectionCommand),
    };
}

// The base is constructed before the member `list`, so the base constructor must do no more than
// keep a reference to it.
TvkEleSelect::TvkEleSelect()
    : CBookListPage(
          Frame{kTemplateId, kMenuButtonId, kScrollBarId, 78, tv::books::kSelectionBookKind, 1300, 1302, "選択領域ﾌﾞｯｸ"},
          list)
{
}

std::function<void(UINT, HMENU)>& TvkEleSelect::MenuTrackHook()
{
    static std::function<void(UINT, HMENU)> hook;
    return hook;
}

void TvkEleSelect::ListAttached()
{
    // The list reaches its scroll bar and menu through this pointer.
    list.page = this;
    list.CreateNameBox();
}

int TvkEleSelect::RunStep(int step)
{
    TvkPinsel* engine = FreeEngine();
    if (!engine)
        return sel::kNotDone;
    DocImage* doc = list.document;
    // The list follows the document it shows; the box's text goes in first.
    QV::FBitmap* group = list.document == doc ? list.group : nullptr;
    // The list must see the entry before it is deleted. BeforeRemove stores the typed text itself,
    // hence no CommitName here, and it ignores the -1 of an empty book.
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
    // The three command ids run parallel to the steps: 34915 - 34914 = 1 gives 1301, recall.
    tv::books::RecordIfDone(id, RunStep(1300 + int(id - 34914)));
    PaletteOnLButtonUp(this);
}

void TvkEleSelect::GreyMenu(HMENU menu)
{
    DocImage* doc = list.document;
    // The cast gives null when there is no engine or it is of another type, and record is then
    // greyed.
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
    tv::books::OnBookMenuButton(*this, menuButton, [this](POINT at) { TrackMenu(at); });
}
