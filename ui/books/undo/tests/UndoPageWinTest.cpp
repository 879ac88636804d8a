// The undo page in its window: the first showing lists the folder's
// snapshots, "記録", "呼びだし" and "削除" through the menu with their steps,
// replay by kind, pins clicked and dragged, names committed by clicking
// another row, the menu's greying, and a snapshot that cannot be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheIcon.h"
#include "engine/geometry/path/PathArchive.h"
#include "framework/TestSeams.h"
#include "ui/books/box/tests/BookWinFakes.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/books/undo/TvkEleUndo.h"
#include "ui/books/undo/UndoBookFolder.h"
#include "ui/books/undo/UndoBookSnapshot.h"
#include "ui/books/undo/tests/UndoBookTestFiles.h"

namespace undo_page_win_test {

using namespace book_win_fakes;

// Removes the folder's files and its sub-folders' files (one level).
void emptyFolder(const std::string& f)
{
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((f + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string path = f + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            emptyFolder(path);
            ::RemoveDirectoryA(path.c_str());
        } else {
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA(path.c_str());
        }
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
}

// Process ids come back in later runs: the folder is emptied first.
std::string freshFolder(const char* name)
{
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    static int serial = 0;
    const std::string f = std::string(base) + name + std::to_string(::GetCurrentProcessId()) + "_" +
                          std::to_string(++serial);
    ::CreateDirectoryA(f.c_str(), nullptr);
    emptyFolder(f);
    return f;
}

size_t tubFiles(const std::string& folder)
{
    return books::UndoBookFolder(folder, books::systemUndoBookFiles()).list().size();
}

// New documents as the application would make them: the pending tree is
// taken and kept.
struct NewDocuments : NewDocumentHook {
    std::vector<std::unique_ptr<QV::FBitmapRoot>> made;
    std::vector<int> dpis;
    std::vector<PageProps> pages;
    void newDocument() override
    {
        AppGlobals& g = appGlobals();
        made.emplace_back(g.pendingBitmap);
        dpis.push_back(g.pendingDpi);
        pages.push_back(g.pendingPageProps ? *g.pendingPageProps : PageProps());
        g.pendingBitmap = nullptr;
    }
};

// A document of one layer and a folder, as a snapshot reads it back.
struct SnapDoc {
    DocImage image;
    FakeOwner owner;
    SnapDoc()
    {
        image.owner = &owner;
        QV::FBitmapRoot* root = QV::newDocumentTree(64, 48, false, 16);
        QV::FBitmap* folder = QV::newFBitmapGroup(64, 48);
        folder->addChild(rgbLayer("\x92\x86", false), false);
        (*root)[0]->addChild(folder, false);
        image.BindTree(root);
    }
};

class UndoPageWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::FStroke::installDocumentPaths();
        folder = freshFolder("tv_undo_page");
        TvkEleUndo::FolderOverride() = folder + "\\UndoBook";
        appHooks().newDocument = &documents;
        appHooks().messages = &boxes;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 400, 500, nullptr, nullptr));
        makePage();
    }
    void TearDown() override
    {
        page.reset();
        owner.DestroyWindow();
        TvkEleUndo::FolderOverride().clear();
        TvkEleUndo::MenuTrackHook() = nullptr;
        emptyFolder(folder);
        ::RemoveDirectoryA(folder.c_str());
    }
    void makePage()
    {
        page = std::make_unique<TvkEleUndo>();
        ASSERT_TRUE(page->Create(&owner));
        page->MoveWindow(0, 0, 260, 300);
    }
    // Ends the run as the program does and starts the page again.
    void restart()
    {
        page.reset();
        makePage();
    }
    // The page on the document, shown, with `rows` recorded.
    void showRecorded(SnapDoc& doc, int rows)
    {
        page->SetDocument(&doc.image);
        page->OnShow();
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(page->Record(), 1);
    }
    void click(int x, int y)
    {
        page->list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        page->list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Shown as far as the box goes (the test's owner window stays hidden).
    bool boxShown() const { return (::GetWindowLongA(page->list.nameBox.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }
    // The rows whose thumbnail shows the test document's black, not the
    // grey of an icon not drawn yet.
    std::vector<int> drawnRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < page->list.childCount(); ++i) {
            const std::vector<uint8_t>& planes = page->list.icons.get(page->list.child(i), 32)->pixels();
            if (planes.size() == 32u * 32u * 3u && std::count(planes.begin(), planes.end(), uint8_t{0}) == 32 * 32 * 3)
                rows.push_back(i);
        }
        return rows;
    }
    std::string snapshots() const { return TvkEleUndo::FolderOverride(); }
    BookHooks hooks;
    NewDocuments documents;
    StopBoxes boxes;
    std::string folder;
    CWnd owner;
    std::unique_ptr<TvkEleUndo> page;
};

TEST_F(UndoPageWin, CommandsThroughTheMenuRecordTheirSteps)
{
    SnapDoc doc;
    page->OnShow();
    EXPECT_EQ(page->list.selected, -1);
    MacroRecordingProbe probe;
    page->OnPageCommand(TvkEleUndo::kRecordCommand);   // no document: greyed, nothing recorded
    page->SetDocument(&doc.image);
    page->OnPageCommand(TvkEleUndo::kRecordCommand);
    page->OnPageCommand(TvkEleUndo::kRecordCommand);
    ASSERT_EQ(page->list.childCount(), 2);
    // Recording does not move the selection.
    EXPECT_EQ(page->list.selected, 0);
    EXPECT_EQ(tubFiles(snapshots()), 2u);
    page->OnPageCommand(TvkEleUndo::kRecallCommand);
    ASSERT_EQ(documents.made.size(), 1u);
    EXPECT_EQ(documents.made[0]->width, 64);
    EXPECT_EQ(documents.dpis[0], 72);
    EXPECT_EQ(documents.pages[0].width, 64);
    EXPECT_EQ(documents.pages[0].dpi, 72);
    EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
    EXPECT_EQ(appGlobals().pendingPageProps, nullptr);
    page->OnPageCommand(TvkEleUndo::kDeleteCommand);
    EXPECT_EQ(page->list.childCount(), 1);
    EXPECT_EQ(tubFiles(snapshots()), 1u);
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{1400, 1400, 1401, 1402}));
}

TEST_F(UndoPageWin, ReplayedRecordBeforeTheFirstShowingListsTheOthersToo)
{
    SnapDoc doc;
    ASSERT_NO_FATAL_FAILURE(showRecorded(doc, 1));
    page->list.child(0)->setVisibleAll(true);   // pinned: kept for the next run
    restart();
    page->SetDocument(&doc.image);
    EXPECT_EQ(macroTarget(TvkEleUndo::kReplayKind), page.get());
    MacroReplayArgs args{1400, false, false, nullptr, 0, nullptr};
    EXPECT_EQ(macroReplayByKind(TvkEleUndo::kReplayKind, args), 1);
    ASSERT_EQ(page->list.childCount(), 2);
    // Found at start: pinned; new: not.
    EXPECT_TRUE(page->list.child(0)->visible);
    EXPECT_FALSE(page->list.child(1)->visible);
    args.stepId = 1401;
    EXPECT_EQ(macroReplayByKind(TvkEleUndo::kReplayKind, args), 1);
    args.stepId = 1402;
    EXPECT_EQ(macroReplayByKind(TvkEleUndo::kReplayKind, args), 1);
    args.stepId = 1403;
    EXPECT_EQ(page->OnReplayStep(1403), 2);
    page->SetDocument(nullptr);
    EXPECT_EQ(page->OnReplayStep(1400), 2);
    EXPECT_TRUE(boxes.texts.empty());
}

// After a restart no document is open. Listing the pinned snapshots draws
// none of their thumbnails (many large snapshots would hold the program);
// each idle pass draws one row's, the document's black filling the square
// where the empty icon shows grey, until every row is drawn. Without a host
// the engine's clock stands still: a pass ends with its row, not its time.
TEST_F(UndoPageWin, SnapshotsListedWithoutADocumentGetTheirThumbnailsInIdlePasses)
{
    constexpr int kSnapshots = 4;
    SnapDoc doc;
    ASSERT_NO_FATAL_FAILURE(showRecorded(doc, kSnapshots));
    for (int i = 0; i < kSnapshots; ++i)
        page->list.child(i)->setVisibleAll(true);
    page->SetDocument(nullptr);
    restart();
    page->OnShow();
    ASSERT_EQ(page->list.childCount(), kSnapshots);
    EXPECT_EQ(drawnRows().size(), 0u) << "the listing drew thumbnails";
    for (int pass = 1; pass <= kSnapshots; ++pass) {
        EXPECT_TRUE(page->IdleUpdate(5)) << pass;
        EXPECT_EQ(drawnRows().size(), size_t(pass));
    }
    EXPECT_FALSE(page->IdleUpdate(5));   // nothing left for an idle pass
}

// However the rows stand, the idle passes end: each draws one row in view
// and, once those are drawn, answers that nothing is left. Rows scrolled
// out of view wait for the passes their scroll starts; an unpinned row is
// drawn as a pinned one; snapshot files gone or damaged before a start
// give no rows. With and without a document alike.
TEST_F(UndoPageWin, IdlePassesEndOnceTheRowsInViewAreDrawn)
{
    enum class Rows { Pinned, Unpinned, ScrolledDown, FilesMissingOrDamaged };
    struct Case {
        const char* what;
        Rows rows;
    };
    const Case cases[] = {
        {"pinned rows, more than the view holds", Rows::Pinned},
        {"unpinned rows", Rows::Unpinned},
        {"the list scrolled down by three rows", Rows::ScrolledDown},
        {"two files removed and one overwritten before the start", Rows::FilesMissingOrDamaged},
    };
    constexpr int kSnapshots = 9;
    for (const bool withDocument : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withDocument ? ", a document open" : ", no document"));
            SnapDoc doc;
            page->MoveWindow(0, 0, 260, 200);
            ASSERT_NO_FATAL_FAILURE(showRecorded(doc, kSnapshots));
            // Pinned rows keep their files over the end of the run; unpinned
            // ones are listed in the run that recorded them only.
            for (int i = 0; i < kSnapshots; ++i)
                page->list.child(i)->setVisibleAll(c.rows != Rows::Unpinned);
            int listed = kSnapshots;
            if (c.rows != Rows::Unpinned) {
                page->SetDocument(nullptr);
                if (c.rows == Rows::FilesMissingOrDamaged) {
                    page.reset();
                    std::vector<std::string> files =
                        books::UndoBookFolder(snapshots(), books::systemUndoBookFiles()).list();
                    ASSERT_EQ(files.size(), size_t(kSnapshots));
                    ASSERT_TRUE(::DeleteFileA(files[0].c_str()));
                    ASSERT_TRUE(::DeleteFileA(files[4].c_str()));
                    HANDLE h = ::CreateFileA(files[7].c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
                    ASSERT_NE(h, INVALID_HANDLE_VALUE);
                    DWORD written = 0;
                    ::WriteFile(h, "TUB?", 4, &written, nullptr);
                    ::CloseHandle(h);
                    listed -= 3;
                    makePage();
                } else {
                    restart();
                }
                page->MoveWindow(0, 0, 260, 200);
                page->OnShow();
            }
            page->SetDocument(withDocument ? &doc.image : nullptr);
            ASSERT_EQ(page->list.childCount(), listed);
            if (c.rows == Rows::ScrolledDown)
                for (int i = 0; i < 3; ++i)
                    page->SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(page->scrollBar.m_hWnd));
            CRect client;
            page->list.GetClientRect(&client);
            const int first = page->list.firstVisible;
            const int inView = std::min(listed - first, (client.Height() + CEleUndoView::kRowHeight - 1) /
                                                            CEleUndoView::kRowHeight);
            ASSERT_GT(inView, 0);
            ASSERT_LT(first + inView, listed) << "every row is in view";
            std::vector<int> wanted;
            for (int i = first; i < first + inView; ++i)
                wanted.push_back(i);
            int passes = 0;
            while (page->IdleUpdate(5) && passes < 100)
                ++passes;
            EXPECT_LE(passes, inView + 1);   // a relayout may take one
            EXPECT_EQ(drawnRows(), wanted);
            EXPECT_FALSE(page->IdleUpdate(5)) << "an idle pass asked for more with every row in view drawn";
            page->SetDocument(nullptr);
            page.reset();
            emptyFolder(folder);
            makePage();
        }
    }
}

TEST_F(UndoPageWin, PinsNamesAndTheEndOfTheRun)
{
    SnapDoc doc;
    ASSERT_NO_FATAL_FAILURE(showRecorded(doc, 7));
    page->MoveWindow(0, 0, 260, 400);
    // A press on the first pin and a drag down over five rows.
    page->list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    page->list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 37 * 5 + 10));
    page->list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 37 * 5 + 10));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(page->list.child(i)->visible != 0, i < 6) << i;
    EXPECT_EQ(page->list.selected, 0);   // a pin press selects nothing
    // The name typed for row 0 reaches it when row 1 is clicked.
    page->list.nameBox.SetWindowText("\x8E\x63\x82\xB7");
    click(100, 37 + 10);
    EXPECT_EQ(page->list.selected, 1);
    EXPECT_STREQ(page->list.child(0)->name.text(), "\x8E\x63\x82\xB7");
    // Row 1 is unpinned again.
    click(5, 37 + 10);
    restart();
    page->OnShow();
    ASSERT_EQ(page->list.childCount(), 5);
    EXPECT_EQ(tubFiles(snapshots()), 5u);
    int named = 0;
    for (int i = 0; i < 5; ++i)
        named += std::string(page->list.child(i)->name.text()) == "\x8E\x63\x82\xB7";
    EXPECT_EQ(named, 1);
}

TEST_F(UndoPageWin, DeletingMovesTheSelection)
{
    SnapDoc doc;
    ASSERT_NO_FATAL_FAILURE(showRecorded(doc, 3));
    click(100, 37 * 2 + 10);
    ASSERT_EQ(page->list.selected, 2);
    EXPECT_EQ(page->Delete(), 1);   // the selected one, not the first
    EXPECT_EQ(page->list.selected, 0);
    EXPECT_EQ(page->Delete(), 1);   // the first while selected
    EXPECT_EQ(page->list.selected, 0);
    EXPECT_EQ(page->Delete(), 1);   // the only one
    EXPECT_EQ(page->list.selected, -1);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(tubFiles(snapshots()), 0u);
    EXPECT_EQ(page->Delete(), 2);
    EXPECT_EQ(page->Recall(), 2);
}

TEST_F(UndoPageWin, ScrollingMovesTheNameBoxWithItsRowAndIdlePassesDrawOneRowEach)
{
    SnapDoc doc;
    page->SetDocument(&doc.image);
    page->OnShow();
    EXPECT_FALSE(page->scrollBar.IsWindowEnabled());
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(page->Record(), 1);
    page->MoveWindow(0, 0, 260, 160);
    EXPECT_TRUE(page->scrollBar.IsWindowEnabled());
    int lo = -1, hi = -1;
    page->scrollBar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 11);
    click(100, 37 + 10);
    ASSERT_EQ(page->list.selected, 1);
    CRect box;
    page->list.nameBox.GetWindowRect(&box);
    page->list.ScreenToClient(&box);
    EXPECT_EQ(box.top, 37 + 13);
    page->SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(page->scrollBar.m_hWnd));
    EXPECT_EQ(page->list.firstVisible, 1);
    page->list.nameBox.GetWindowRect(&box);
    page->list.ScreenToClient(&box);
    EXPECT_EQ(box.top, 13);
    page->SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(page->scrollBar.m_hWnd));
    EXPECT_FALSE(boxShown());   // its row is off the top
    page->SendMessage(WM_VSCROLL, SB_TOP, LPARAM(page->scrollBar.m_hWnd));
    EXPECT_EQ(page->list.firstVisible, 0);
    EXPECT_TRUE(boxShown());

    // Each pass brings one row's thumbnail up to date, the rows in view.
    CRect client;
    page->list.GetClientRect(&client);
    const int inView = (client.Height() + CEleUndoView::kRowHeight - 1) / CEleUndoView::kRowHeight;
    int passes = 0;
    while (page->IdleUpdate(99) && passes < 100)
        ++passes;
    EXPECT_GE(passes, inView);
    EXPECT_EQ(drawnRows().size(), size_t(inView));
    EXPECT_FALSE(page->IdleUpdate(99));
}

TEST_F(UndoPageWin, MenuGreying)
{
    std::vector<std::pair<bool, bool>> seen;   // (record, recall) enabled
    TvkEleUndo::MenuTrackHook() = [&](HMENU sub) {
        auto on = [&](UINT id) { return (::GetMenuState(sub, id, MF_BYCOMMAND) & MF_GRAYED) == 0; };
        seen.emplace_back(on(TvkEleUndo::kRecordCommand), on(TvkEleUndo::kRecallCommand));
        EXPECT_EQ(on(TvkEleUndo::kRecallCommand), on(TvkEleUndo::kDeleteCommand));
    };
    SnapDoc doc;
    page->OnShow();
    page->TrackMenu(nullptr);
    page->SetDocument(&doc.image);
    page->TrackMenu(nullptr);
    ASSERT_EQ(page->Record(), 1);
    page->TrackMenu(nullptr);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}}));
}

TEST_F(UndoPageWin, ASnapshotThatCannotBeWrittenFailsWithAMessage)
{
    // The snapshot folder's place is taken by a file.
    const std::string blocked = folder + "\\blocked";
    HANDLE h = ::CreateFileA(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
    TvkEleUndo::FolderOverride() = blocked;
    restart();
    SnapDoc doc;
    page->SetDocument(&doc.image);
    page->OnShow();
    MacroRecordingProbe probe;
    page->OnPageCommand(TvkEleUndo::kRecordCommand);
    EXPECT_EQ(page->list.childCount(), 0);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"ﾌｧｲﾙの保存に失敗しました"}));
    EXPECT_TRUE(probe.stepIds().empty());
    // Replayed, the player is told to stop.
    EXPECT_EQ(page->OnReplayStep(1400), 0);
    EXPECT_EQ(boxes.texts.back(), "処理を続行できません。中断します。");
}

// A snapshot file damaged after it was listed: the recall says so and makes
// no document, whether the file was cut or overwritten.
TEST_F(UndoPageWin, ADamagedSnapshotIsToldAndMakesNoDocument)
{
    SnapDoc doc;
    page->SetDocument(&doc.image);
    page->OnShow();
    page->OnPageCommand(TvkEleUndo::kRecordCommand);
    ASSERT_EQ(page->list.childCount(), 1);
    const std::vector<std::string> files = books::UndoBookFolder(snapshots(), books::systemUndoBookFiles()).list();
    ASSERT_EQ(files.size(), 1u);
    HANDLE h = ::CreateFileA(files[0].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const DWORD size = ::GetFileSize(h, nullptr);
    ::CloseHandle(h);
    for (const int damage : {0, 1}) {
        SCOPED_TRACE(damage);
        h = ::CreateFileA(files[0].c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        if (damage == 0) {
            // Cut in the middle of the tree.
            ::SetFilePointer(h, LONG(size / 2), nullptr, FILE_BEGIN);
            ::SetEndOfFile(h);
        } else {
            // Random bytes over the whole file.
            std::vector<uint8_t> noise(size);
            for (size_t i = 0; i < noise.size(); ++i)
                noise[i] = uint8_t(i * 151 + 37 + (i >> 3));
            DWORD written = 0;
            ::WriteFile(h, noise.data(), DWORD(noise.size()), &written, nullptr);
        }
        ::CloseHandle(h);
        boxes.texts.clear();
        EXPECT_EQ(page->Recall(), 0);
        EXPECT_TRUE(documents.made.empty());
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"ﾌｧｲﾙの読み込みに失敗しました"}));
        EXPECT_EQ(page->list.childCount(), 1);
        EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
    }
}

// Rows with pin, frame, thumbnail and name as they show: its run compares
// the shot with a baseline; the labels come from a fixed clock.
TEST_F(UndoPageWin, RowsPaintAsTheBaselineShows)
{
    const books::LocalTimeSource before =
        books::setUndoBookClock([] { return undotest::localTime(2026, 12, 14, 9, 30); });
    SnapDoc doc;
    ASSERT_NO_FATAL_FAILURE(showRecorded(doc, 3));
    click(5, 10);   // row 0 pinned
    click(100, 37 * 2 + 10);
    ASSERT_EQ(page->list.selected, 2);
    for (int passes = 0; page->IdleUpdate(99) && passes < 100; ++passes) {
    }
    owner.ShowWindow(SW_SHOWNOACTIVATE);
    page->ShowWindow(SW_SHOWNOACTIVATE);
    page->list.Invalidate(true);
    page->list.UpdateWindow();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_TRUE(fw::test::SaveWindowShot(page->list.m_hWnd, "undo-list"));
    owner.ShowWindow(SW_HIDE);
    page->SetDocument(nullptr);
    books::setUndoBookClock(before);
}

} // namespace undo_page_win_test
