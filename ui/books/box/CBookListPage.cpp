/*
 * Runs a dialog page made of a menu button, a row list and a scroll bar, and offers the page's
 * steps for replay. The constructor only builds the replay target; OnInitDialog binds the controls
 * and then registers it, and destroying the window withdraws it. Scrolling sets the bar first and
 * passes the resulting row to the list.
 */
#include "ui/books/box/CBookListPage.h"

#include <mutex>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "ui/books/box/BookPageFrame.h"
#include "ui/books/layers/BookSteps.h"

FW_MESSAGES(CBookListPage)
{
    return {
        fw::on<WM_SIZE>(&CBookListPage::OnSize),
        fw::on<WM_DESTROY>(&CBookListPage::OnDestroy),
        fw::on<WM_VSCROLL>(&CBookListPage::OnVScroll),
    };
}

CBookListPage::CBookListPage(const Frame& frame, CBookRowList& rows)
    : CPaletteDialog(frame.templateId), frame_(frame), rows_(rows)
{
    const char* title = frame.stopTitle;
    // The title is captured as a bare pointer, so its text must outlive this target.
    replay_ = std::make_unique<tv::books::BookReplayTarget>(
        frame.firstStep, frame.lastStep, [this](int step) { return RunStep(step); },
        [title](const char* text) {
            if (MessageBoxHook* boxes = appHooks().messages)
                boxes->showStop(text, title);
        });
}

// The registration was given a raw pointer to the replay target, so it goes first. After
// WM_DESTROY it is already empty and this does nothing.
CBookListPage::~CBookListPage() { replayRegistration_.reset(); }

bool CBookListPage::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, frame_.menuButtonId, frame_.menuButtonWidth, scrollBar,
                            frame_.scrollBarId);
    rows_.SubclassDlgItem(rows_.ControlId(), this);
    ListAttached();
    EnableToolTips();
    // Registration comes last, so that a replayed step finds the list and controls bound.
    replayRegistration_ = std::make_unique<tv::books::BookReplayRegistration>(frame_.replayKind, replay_.get());
    return true;
}

void CBookListPage::OnDestroy() { replayRegistration_.reset(); }

void CBookListPage::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    tv::books::PlaceBookPageList(rows_, scrollBar, cx, cy);
    // The scroll state depends on the list's height, so it is worked out after the list has been
    // moved.
    UpdateScroll();
}

void CBookListPage::UpdateScroll()
{
    tv::books::ShowBookListScroll(scrollBar, rows_, rows_.Count(), rows_.firstRow);
}

void CBookListPage::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (scrollBar.m_hWnd)
        rows_.SetFirstRow(tv::books::ScrollBookBar(scrollBar, code, pos));
}

TvkPinsel* CBookListPage::FreeEngine() const
{
    DocImage* doc = rows_.document;
    auto* engine = dynamic_cast<TvkPinsel*>(appHooks().engine);
    if (!doc || !engine)
        return nullptr;
    // The lock is tried without waiting and let go on return. The result says the pixels were free
    // at that moment; it does not reserve them.
    std::unique_lock<std::mutex> lock(doc->pixelLock, std::try_to_lock);
    return lock.owns_lock() ? engine : nullptr;
}
