// The layer book after the front document closes: the idle passes the
// program runs with no message to follow bring every thumbnail of the
// document left in front up to date. The undo book's thumbnails come in
// the idle passes with no document open at all.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "ui/books/box/TvkEleBox.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

namespace book_after_close_test {

using shell_test::pump;

class BookAfterClose : public shell_test::StartedProgram {
protected:
    // The idle passes of the program's loop once the queue is empty: from
    // the first on, for as long as they ask for more.
    void IdleAsTheProgramDoes()
    {
        pump(50);
        for (LONG count = 0; count < 5000 && app->OnIdle(count); ++count) {
        }
    }
};

TEST_F(BookAfterClose, TheThumbnailsOfTheDocumentLeftInFrontComeWithoutAMessage)
{
    struct Case {
        const char* what;
        bool closeByFrame;
    };
    const Case cases[] = {
        {"閉じる", false},
        {"the window's close box", true},
    };
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Six layers behind a one-layer picture.
        const int32_t layered[8] = {640, 480, 0, 0, 72, 2, 0, 0};
        ASSERT_EQ(app->NewDocument(false, true, layered, sizeof layered), 1);
        CTarvDoc* behind = getActiveDoc();
        ASSERT_NE(behind, nullptr);
        ASSERT_EQ(behind->image.layerGroup()->count(), 6);
        CTarvView* front = program_start::newDocumentView(app, 320, 240);
        ASSERT_NE(front, nullptr);
        IdleAsTheProgramDoes();
        ASSERT_EQ(panel->bookBox.layerPage.list.document, &front->GetDocument()->image);

        if (c.closeByFrame)
            front->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
        else
            front->GetDocument()->OnFileCloseDoc();
        ASSERT_EQ(getActiveDoc(), behind);
        ASSERT_EQ(panel->bookBox.layerPage.list.document, &behind->image);
        IdleAsTheProgramDoes();
        // Nothing left for another pass: every row was drawn.
        EXPECT_FALSE(panel->bookBox.IdleUpdate(5));
        behind->OnFileCloseDoc();
        ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    }
}

// The snapshots listed with no document open (as at a start) get their
// thumbnails in the program's idle passes, not at the listing.
TEST_F(BookAfterClose, TheUndoBooksThumbnailsComeWithNoDocumentOpen)
{
    constexpr int kSnapshots = 3;
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    TvkEleBox& box = panel->bookBox;
    TvkEleUndo& undo = box.undoPage;
    CTarvView* view = program_start::newDocumentView(app, 320, 240);
    ASSERT_NE(view, nullptr);
    box.ShowTab(TvkEleBox::UndoPage);
    IdleAsTheProgramDoes();
    ASSERT_EQ(undo.document, &view->GetDocument()->image);
    const int before = undo.list.childCount();
    for (int i = 0; i < kSnapshots; ++i)
        ASSERT_EQ(undo.Record(), 1);
    ASSERT_EQ(undo.list.childCount(), before + kSnapshots);
    view->GetDocument()->OnFileCloseDoc();
    ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    // Listed again, as at the page's first showing.
    QV::FBitmap* listed = undo.list.container;
    undo.list.SetContainer(nullptr);
    undo.list.SetContainer(listed);
    EXPECT_TRUE(undo.list.IdleUpdate(5)) << "the listing drew every thumbnail";
    IdleAsTheProgramDoes();
    EXPECT_FALSE(undo.list.IdleUpdate(5)) << "thumbnails left undrawn with no document open";
    for (int i = 0; i < kSnapshots; ++i) {
        undo.list.SelectRow(undo.list.childCount() - 1);
        EXPECT_EQ(undo.Delete(), 1);
    }
    EXPECT_EQ(undo.list.childCount(), before);
    box.ShowTab(TvkEleBox::LayerPage);
}

} // namespace book_after_close_test
