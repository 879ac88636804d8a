// The recorder page in its window: the store read at creation and written
// at destruction, "新規ﾚｺｰﾀﾞ" and the per-row controls, the menu's greying,
// the message and key dialogs, the macro files through the system's file
// dialogs and the failures they report, Shift+Esc held while a recorder plays.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/TestSeams.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/books/recorder/CEleMacroKeyDlg.h"
#include "ui/books/recorder/MacroMessageDialogs.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/books/recorder/testing/RecorderBookFixture.h"

namespace recorder_page_win_test {

using namespace recorder_testing;

std::string tempFolder(const char* name)
{
    char base[MAX_PATH];
    ::GetTempPathA(MAX_PATH, base);
    std::string f = std::string(base) + name + std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(f.c_str(), nullptr);
    ::CreateDirectoryA((f + "Env").c_str(), nullptr);
    return f;
}

// Answers the next system file dialog titled `title` from inside its own
// loop: notes the folder it opened in, then types `name` and presses OK,
// or cancels when `name` is empty.
struct FileDialogAnswer {
    FileDialogAnswer(std::string t, std::string n) : title(std::move(t)), name(std::move(n)) {}
    std::string title, name;
    std::string folderSeen;
    bool seen = false;
};
FileDialogAnswer* gAnswer = nullptr;

void CALLBACK answerFileDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = gAnswer ? ::FindWindowA("#32770", gAnswer->title.c_str()) : nullptr;
    if (!dlg || !::IsWindowVisible(dlg))
        return;
    ::KillTimer(nullptr, id);
    char shown[MAX_PATH] = {};
    ::SendMessageA(dlg, CDM_GETFOLDERPATH, sizeof shown, reinterpret_cast<LPARAM>(shown));
    gAnswer->folderSeen = shown;
    gAnswer->seen = true;
    if (gAnswer->name.empty()) {
        ::PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The name box is a combo box in the explorer style, an edit before it.
    ::SendMessageA(dlg, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(gAnswer->name.c_str()));
    ::SendMessageA(dlg, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(gAnswer->name.c_str()));
    ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

template <class Run>
int withFileDialog(FileDialogAnswer& answer, Run run)
{
    gAnswer = &answer;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, answerFileDialog);
    const int result = run();
    ::KillTimer(nullptr, timer);
    gAnswer = nullptr;
    return result;
}

int runWithFileDialog(TvkEleMacro& page, UINT command, FileDialogAnswer& answer)
{
    return withFileDialog(answer, [&] { return page.RunCommand(command); });
}

std::vector<std::string> namesOf(const MacroList& list)
{
    std::vector<std::string> names;
    for (const auto& r : list)
        names.emplace_back(r->name.text() ? r->name.text() : "");
    return names;
}

// Shift and Esc as the keyboard gives them: the system's key state changes.
void holdShiftEscape(bool down)
{
    INPUT keys[2] = {};
    const WORD order[2] = {WORD(down ? VK_SHIFT : VK_ESCAPE), WORD(down ? VK_ESCAPE : VK_SHIFT)};
    for (int i = 0; i < 2; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    }
    ::SendInput(2, keys, sizeof(INPUT));
}

class RecorderPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::InstallSeams();
        fw::test::Reset();
        folder = tempFolder("tvrec");
        ::DeleteFileA((folder + "Env\\Recorder.dat").c_str());
        ::DeleteFileA((folder + "Env\\Recorder.dat.bak").c_str());
        ::DeleteFileA((folder + "Recorder.ini").c_str());
        CEleMacroView::storeFolder() = folder;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr));
    }
    void TearDown() override
    {
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        owner.DestroyWindow();
        CEleMacroView::storeFolder().clear();
        TvkEleMacro::MenuTrackHook() = nullptr;
        fw::test::Reset();
    }
    void open()
    {
        page = std::make_unique<TvkEleMacro>();
        ASSERT_TRUE(page->Create(&owner));
        page->MoveWindow(0, 0, 266, 300);
    }
    CRect placeOf(UINT id)
    {
        CRect r;
        ::GetWindowRect(::GetDlgItem(page->list.m_hWnd, int(id)), &r);
        page->list.ScreenToClient(&r);
        return r;
    }
    // The page itself is hidden until its tab is chosen: the control's own style.
    bool visible(UINT id)
    {
        return (::GetWindowLongA(::GetDlgItem(page->list.m_hWnd, int(id)), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    bool enabled(UINT id) { return ::IsWindowEnabled(::GetDlgItem(page->list.m_hWnd, int(id))) != FALSE; }
    int checked(UINT id) { return int(::SendDlgItemMessageA(page->list.m_hWnd, int(id), BM_GETCHECK, 0, 0)); }

    std::string folder;
    CWnd owner;
    std::unique_ptr<TvkEleMacro> page;
    FlagHost host;
};

TEST_F(RecorderPage, StoreIsReadAtCreationAndWrittenAtDestruction)
{
    ASSERT_TRUE(saveMacroFile(folder + "Recorder.ini", makeRecorders({{"initial", {302}}})));
    open();
    ASSERT_EQ(page->list.book.recorderCount(), 1);   // no store yet: the initial set
    EXPECT_STREQ(page->list.book.recorder(0)->name.text(), "initial");
    EXPECT_EQ(page->RunCommand(34900), 1);
    page->DestroyWindow();
    MacroList stored;
    ASSERT_TRUE(loadMacroFile(folder + "Env\\Recorder.dat", stored));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_STREQ(stored[1]->name.text(), "新規レコーダ");
    EXPECT_TRUE(fw::test::Boxes().empty());

    open();   // the store now wins over the initial set
    EXPECT_EQ(page->list.book.recorderCount(), 2);
}

TEST_F(RecorderPage, AFailedStoreWriteIsReportedOnce)
{
    open();
    ::RemoveDirectoryA((folder + "Env").c_str());
    page->list.SaveStore();
    page->DestroyWindow();
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾚｺｰﾀﾞﾌﾞｯｸを保存できませんでした。");
    ::CreateDirectoryA((folder + "Env").c_str(), nullptr);
}

TEST_F(RecorderPage, ADamagedStoreIsKeptAsBackupAndToldOnce)
{
    const std::string store = folder + "Env\\Recorder.dat";
    ASSERT_TRUE(saveMacroFile(store, makeRecorders({{"one", {302}}, {"two", {302}}})));
    std::ifstream in(store, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    bytes.resize(bytes.size() - 3);   // cut inside the second recorder
    {
        std::ofstream out(store, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    open();
    ASSERT_EQ(page->list.book.recorderCount(), 1);
    EXPECT_STREQ(page->list.book.recorder(0)->name.text(), "one");
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text,
              "ﾚｺｰﾀﾞﾌﾞｯｸのﾌｧｲﾙを読み込めませんでした。\n元のﾌｧｲﾙは Env\\Recorder.dat.bak として残しました。");
    page->DestroyWindow();
    EXPECT_EQ(fw::test::Boxes().size(), 1u);
    std::ifstream kept(store + ".bak", std::ios::binary);
    EXPECT_EQ(std::vector<char>((std::istreambuf_iterator<char>(kept)), {}), bytes);
    // The next start reads the store the exit wrote, without a word.
    fw::test::Reset();
    open();
    EXPECT_EQ(page->list.book.recorderCount(), 1);
    EXPECT_TRUE(fw::test::Boxes().empty());
    ::DeleteFileA((store + ".bak").c_str());
}

TEST_F(RecorderPage, NewRecorderStartsRecordingWithItsRowControls)
{
    open();
    EXPECT_FALSE(visible(CEleMacroView::PlayRec));   // nothing selected: all hidden
    EXPECT_FALSE(visible(CEleMacroView::kNameBoxId));
    ASSERT_EQ(page->RunCommand(34900), 1);
    EXPECT_TRUE(host.on);
    EXPECT_EQ(page->list.book.recordingTarget(), (RecorderItem{0, -1}));
    EXPECT_TRUE(visible(CEleMacroView::kNameBoxId));
    EXPECT_EQ(placeOf(CEleMacroView::kNameBoxId), CRect(26, 3, 238, 18));
    struct Place {
        UINT id;
        int x, width;
    };
    for (const Place& p : {Place{507, 26, 48}, Place{508, 75, 40}, Place{509, 120, 48}, Place{510, 171, 22},
                           Place{511, 194, 22}, Place{512, 217, 22}}) {
        SCOPED_TRACE(p.id);
        EXPECT_TRUE(visible(p.id));
        EXPECT_EQ(placeOf(p.id), CRect(p.x, 20, p.x + p.width, 35));
    }
    EXPECT_FALSE(visible(CEleMacroView::PlayTrack));
    EXPECT_EQ(checked(CEleMacroView::RecordRec), BST_CHECKED);
    EXPECT_TRUE(enabled(CEleMacroView::StopRec));
    EXPECT_FALSE(enabled(CEleMacroView::PlayRec));

    // Recorded steps land in it; the current row follows to the track.
    EXPECT_TRUE(macroRecordCommand(33539, nullptr));
    EXPECT_EQ(page->list.book.current(), (RecorderItem{0, 0}));
    EXPECT_TRUE(visible(CEleMacroView::PlayTrack));
    EXPECT_EQ(placeOf(CEleMacroView::PlayTrack), CRect(217, 37 + 20, 239, 37 + 35));
    EXPECT_FALSE(visible(CEleMacroView::PlayRec));

    // Stop from the track row: idle states.
    page->list.SendMessage(WM_COMMAND, MAKEWPARAM(CEleMacroView::StopTrack, BN_CLICKED),
                           LPARAM(::GetDlgItem(page->list.m_hWnd, CEleMacroView::StopTrack)));
    EXPECT_FALSE(host.on);
    EXPECT_EQ(checked(CEleMacroView::RecordTrack), BST_UNCHECKED);
    EXPECT_TRUE(enabled(CEleMacroView::PlayTrack));
    EXPECT_FALSE(enabled(CEleMacroView::StopTrack));
}

TEST_F(RecorderPage, MenuGreying)
{
    open();
    std::vector<std::pair<UINT, bool>> seen;
    TvkEleMacro::MenuTrackHook() = [&](HMENU sub) {
        seen.clear();
        for (UINT id : {34900u, 34901u, 34903u, 34904u, 34907u, 34910u})
            seen.emplace_back(id, !(::GetMenuState(sub, id, MF_BYCOMMAND) & MF_GRAYED));
    };
    page->TrackMenu(nullptr);
    const std::vector<std::pair<UINT, bool>> idle = {{34900, true}, {34901, false}, {34903, false},
                                                     {34904, false}, {34907, true}, {34910, true}};
    EXPECT_EQ(seen, idle);
    page->RunCommand(34900);   // recording: everything greyed
    page->TrackMenu(nullptr);
    for (const auto& [id, on] : seen)
        EXPECT_FALSE(on) << id;
    page->list.book.stopRecording();
    page->TrackMenu(nullptr);
    const std::vector<std::pair<UINT, bool>> selected = {{34900, true}, {34901, true}, {34903, false},
                                                         {34904, true}, {34907, true}, {34910, true}};
    EXPECT_EQ(seen, selected);
}

TEST_F(RecorderPage, ReplaceKeepsTheBookWhenTheFileIsRefused)
{
    open();
    page->list.book.appendRecorders(makeRecorders({{"A", {302}}, {"B", {303}}}));
    const std::string bad = folder + "bad.tvm";
    FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a macro file at all, not at all", f);
    std::fclose(f);
    EXPECT_EQ(page->LoadFile(bad, true), 0);
    EXPECT_EQ(page->list.book.recorderCount(), 2);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの読み込みに失敗しました");

    // A file cut inside its second recorder: the first is appended, and said so.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeMacroBytes(makeRecorders({{"C", {302}}, {"D", {303, 210}}}), bytes));
    const std::string cut = folder + "cut.tvm";
    f = std::fopen(cut.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size() - 5, f);
    std::fclose(f);
    EXPECT_EQ(page->LoadFile(cut, false), 0);
    ASSERT_EQ(page->list.book.recorderCount(), 3);
    EXPECT_STREQ(page->list.book.recorder(2)->name.text(), "C");
    EXPECT_EQ(fw::test::Boxes().size(), 2u);

    // A whole file replaces the book.
    const std::string good = folder + "good.tvm";
    ASSERT_TRUE(saveMacroFile(good, makeRecorders({{"E", {302}}})));
    EXPECT_EQ(page->LoadFile(good, true), 1);
    ASSERT_EQ(page->list.book.recorderCount(), 1);
    EXPECT_STREQ(page->list.book.recorder(0)->name.text(), "E");

    // Saving into a missing folder fails and says so.
    EXPECT_EQ(page->SaveFile(folder + "missing\\x.tvm"), 0);
    EXPECT_EQ(fw::test::Boxes().back().text, "ﾌｧｲﾙの保存に失敗しました");
}

TEST_F(RecorderPage, ResetOfAStepWithoutADialogSaysSo)
{
    open();
    page->list.book.appendRecorders(makeRecorders({{"A", {302}}}));
    page->list.book.select({0, 0});
    page->list.ResetTrack();
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "このトラックは再設定できません");
}

TEST_F(RecorderPage, KeyDialogOffersTheFreeKeys)
{
    open();
    page->list.book.appendRecorders(makeRecorders({{"A", {}}, {"B", {}}}));
    page->list.book.setKey(0, 114, false);   // F3 elsewhere
    page->list.book.select({1, -1});
    std::vector<std::string> plain, shifted;
    int afterToggle = -1;
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* dlg = static_cast<CEleMacroKeyDlg*>(d);
        auto items = [&] {
            std::vector<std::string> out;
            for (int i = 0; i < dlg->keyList.GetCount(); ++i) {
                char text[16] = "";
                dlg->keyList.SendMessage(CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                out.emplace_back(text);
            }
            return out;
        };
        plain = items();
        dlg->shiftBox.SetCheck(BST_CHECKED);
        dlg->OnShiftClicked();
        shifted = items();
        afterToggle = dlg->keyNumber;
        dlg->keyList.SetCurSel(5);   // F6
        dlg->OnSelChange();
        dlg->EndDialog(IDOK);
    });
    page->list.EditKey();
    ASSERT_EQ(plain.size(), 11u);
    EXPECT_EQ(plain[0], "なし");
    EXPECT_EQ(plain[1], "F2");
    EXPECT_EQ(plain[2], "F4");   // F3 is taken
    EXPECT_EQ(shifted.size(), 12u);
    EXPECT_EQ(afterToggle, 0);
    EXPECT_EQ(page->list.book.recorder(1)->functionKey, 117);
    EXPECT_EQ(page->list.book.recorder(1)->shift, 1);
}

TEST_F(RecorderPage, MessageDialogs)
{
    {
        CMacroPutMessage dlg;
        dlg.text = "next?";
        fw::test::OnNextDialog([](CDialog* d) { d->SendMessage(WM_CLOSE); });
        dlg.DoModal();
        EXPECT_EQ(dlg.result, 2);   // the close box stops
    }
    {
        CMacroPutMessage2 dlg;
        bool stillOpen = false;
        fw::test::OnNextDialog([&](CDialog* d) {
            d->SendMessage(WM_COMMAND, IDOK);
            stillOpen = ::IsWindowVisible(d->m_hWnd) != FALSE;
            d->SendMessage(WM_COMMAND, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(stillOpen);
    }
    {
        CMacroGetMessage dlg;
        dlg.text = "old";
        bool refused = false;
        LRESULT limit = 0;
        fw::test::OnNextDialog([&](CDialog* d) {
            limit = ::SendDlgItemMessageA(d->m_hWnd, CMacroGetMessage::kTextId, EM_GETLIMITTEXT, 0, 0);
            ::SetDlgItemTextA(d->m_hWnd, CMacroGetMessage::kTextId, std::string(101, 'x').c_str());
            d->SendMessage(WM_COMMAND, IDOK);
            refused = ::IsWindowVisible(d->m_hWnd) != FALSE;
            ::SetDlgItemTextA(d->m_hWnd, CMacroGetMessage::kTextId, std::string(100, 'x').c_str());
            ::CheckDlgButton(d->m_hWnd, CMacroGetMessage::kContinueId, BST_CHECKED);
            d->SendMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(limit, 100);
        EXPECT_TRUE(refused);
        EXPECT_EQ(dlg.text, std::string(100, 'x'));
        EXPECT_EQ(dlg.continueAllowed, 1);
    }
}

TEST_F(RecorderPage, ClicksDragsAndTheScrollBar)
{
    open();
    page->list.book.appendRecorders(makeRecorders({{"A", {302, 303, 210}}, {"B", {302}}}));
    page->list.refresh();
    auto mouse = [&](UINT msg, int x, int y) { page->list.SendMessage(msg, MK_LBUTTON, MAKELPARAM(x, y)); };
    // A click on a body selects the row on release.
    mouse(WM_LBUTTONDOWN, 100, 4 * 37 + 10);
    mouse(WM_LBUTTONUP, 100, 4 * 37 + 10);
    EXPECT_EQ(page->list.book.current(), (RecorderItem{1, -1}));
    // The upper box of a track switches it off.
    mouse(WM_LBUTTONDOWN, 8, 37 + 5);
    mouse(WM_LBUTTONUP, 8, 37 + 5);
    EXPECT_EQ(page->list.book.recorder(0)->tracks[0]->enabled, 0);
    // A track dragged above the first track lands there; the selection (B) is not the dragged item.
    mouse(WM_LBUTTONDOWN, 100, 2 * 37 + 10);
    mouse(WM_MOUSEMOVE, 100, 30);
    EXPECT_TRUE(::GetWindowLongA(page->list.dropMarker.m_hWnd, GWL_STYLE) & WS_VISIBLE);
    mouse(WM_LBUTTONUP, 100, 30);
    EXPECT_FALSE(::GetWindowLongA(page->list.dropMarker.m_hWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(page->list.book.recorder(0)->tracks[0]->step()->GetStepId(), 303);
    EXPECT_EQ(page->list.book.current(), (RecorderItem{1, -1}));
    // A recorder dragged to the end of the list: the current one shifts up.
    mouse(WM_LBUTTONDOWN, 100, 10);
    mouse(WM_MOUSEMOVE, 100, 5 * 37 + 30);
    mouse(WM_LBUTTONUP, 100, 5 * 37 + 30);
    EXPECT_STREQ(page->list.book.recorder(1)->name.text(), "A");
    EXPECT_EQ(page->list.book.current(), (RecorderItem{0, -1}));

    // The scroll bar: range over the rows, a line down, the bottom.
    int lo = -1, hi = -1;
    page->scrollBar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(hi, 5);
    page->SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(page->scrollBar.m_hWnd));
    EXPECT_EQ(page->list.book.firstVisibleRow(), 1);
    EXPECT_EQ(page->scrollBar.GetScrollPos(), 1);
    page->SendMessage(WM_VSCROLL, SB_BOTTOM, LPARAM(page->scrollBar.m_hWnd));
    EXPECT_EQ(page->list.book.firstVisibleRow(), 5);
    page->SendMessage(WM_VSCROLL, SB_TOP, LPARAM(page->scrollBar.m_hWnd));
    EXPECT_EQ(page->list.book.firstVisibleRow(), 0);
}

// The book's own steps reach the page through the targets by kind. Each
// starts on A{302} and B{303}, A current, a copy of B held.
TEST_F(RecorderPage, RecorderBookStepsRunThePagesCommands)
{
    open();
    EXPECT_EQ(macroTarget(20), page.get());
    const std::string other = tempFolder("tvrecsteps");
    ASSERT_TRUE(saveMacroFile(other + "in.tvm", makeRecorders({{"C", {302}}})));
    using Names = std::vector<std::string>;
    struct Case {
        int step;
        const char* file;   // the name typed into the file dialog
        Names names;
        const char* held;   // the recorder a paste adds afterwards
        bool recording;
    };
    const Case cases[] = {
        {1500, nullptr, {"A", "B", "新規レコーダ"}, "B", true},
        {1501, nullptr, {"B"}, "A", false},
        {1502, nullptr, {"A", "B"}, "A", false},
        {1503, nullptr, {"A", "B", "B"}, "B", false},
        {1504, nullptr, {"B"}, "B", false},
        {1505, nullptr, {"A", "B", "A"}, "B", false},
        {1506, "in.tvm", {"A", "B", "C"}, "B", false},
        {1507, "out.tvm", {"A", "B"}, "B", false},
        {1508, "in.tvm", {"C"}, nullptr, false},   // the replace empties the clipboard too
        {1509, nullptr, {}, nullptr, false},
    };
    RecorderBook& book = page->list.book;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        book.ClearAll();
        host.on = false;
        book.appendRecorders(makeRecorders({{"A", {302}}, {"B", {303}}}));
        book.select({1, -1});
        book.CopyCurrent();
        book.select({0, -1});
        ::DeleteFileA((other + "out.tvm").c_str());

        std::unique_ptr<CMacroBase> step(CMacroBase::Create(c.step));
        FileDialogAnswer answer{c.step == 1507 ? "ﾏｸﾛ保存" : "ﾏｸﾛ読み込み", c.file ? other + c.file : ""};
        EXPECT_EQ(withFileDialog(answer, [&] { return step->Replay(false, false); }), 1);
        EXPECT_EQ(answer.seen, c.file != nullptr);
        EXPECT_EQ(namesOf(book.recorders()), c.names);
        EXPECT_EQ(host.on, c.recording);
        const int before = book.recorderCount();
        EXPECT_EQ(book.Paste(), c.held != nullptr);
        if (c.held && book.recorderCount() == before + 1) {
            EXPECT_STREQ(book.recorder(before)->name.text(), c.held);
        }
        if (c.step == 1507) {
            MacroList written;
            EXPECT_TRUE(loadMacroFile(other + "out.tvm", written));
            EXPECT_EQ(namesOf(written), (Names{"A", "B"}));
        }
    }
    EXPECT_TRUE(fw::test::Boxes().empty());
    EXPECT_EQ(page->OnReplayStep(1510), 2);
    EXPECT_EQ(page->OnReplayStep(1499), 2);
    page->DestroyWindow();
    page.reset();   // the page withdraws itself when it goes
    EXPECT_EQ(macroTarget(20), nullptr);
}

// Played from a recorder, the same steps find the book playing: each is
// accepted without touching it (the reset would free the playing recorder),
// no file dialog opens and recording stays off.
TEST_F(RecorderPage, RecorderBookStepsChangeNothingWhileARecorderPlays)
{
    open();
    RecorderBook& book = page->list.book;
    book.appendRecorders(
        makeRecorders({{"P", {1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509}}, {"B", {303}}}));
    book.select({1, -1});
    book.CopyCurrent();
    book.select({0, -1});
    FileDialogAnswer none{"ﾏｸﾛ読み込み", ""};
    EXPECT_EQ(withFileDialog(none, [&] { return book.Play(false, false); }), 1);
    EXPECT_FALSE(none.seen);
    EXPECT_FALSE(host.on);
    EXPECT_EQ(namesOf(book.recorders()), (std::vector<std::string>{"P", "B"}));
    EXPECT_EQ(book.recorder(0)->tracks.size(), 10u);
    EXPECT_EQ(book.current(), (RecorderItem{0, 9}));
    EXPECT_TRUE(fw::test::Boxes().empty());
    book.select({0, -1});
    ASSERT_TRUE(book.Paste());   // the copy held before is still B
    EXPECT_STREQ(book.recorder(2)->name.text(), "B");
}

// The page's own commands are never recorded: while recording only a new
// recorder goes through, and it moves the target without leaving a track.
TEST_F(RecorderPage, ThePagesCommandsRecordNoTrack)
{
    open();
    RecorderBook& book = page->list.book;
    book.appendRecorders(makeRecorders({{"A", {302}}}));
    book.select({0, -1});
    ASSERT_TRUE(book.recordAtRecorder());
    ASSERT_TRUE(host.on);
    std::vector<int> answers;
    for (UINT id = TvkEleMacro::kFirstCommand; id <= TvkEleMacro::kLastCommand; ++id)
        answers.push_back(page->RunCommand(id));
    EXPECT_EQ(answers, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(book.recorderCount(), 2);
    EXPECT_EQ(book.recorder(0)->tracks.size(), 1u);
    EXPECT_TRUE(book.recorder(1)->tracks.empty());
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{1, -1}));
}

TEST_F(RecorderPage, HelpNamesTheControlOrThePage)
{
    open();
    auto help = [&](int x, int y) { return page->SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(help(10, 5), LRESULT(0x10000 + TvkEleMacro::kMenuButtonId));
    EXPECT_EQ(help(150, 5), LRESULT(0x20091));   // beside the menu button
}

TEST_F(RecorderPage, FileCommandsGoThroughTheFileDialogs)
{
    open();
    const std::string other = tempFolder("tvrecfiles");
    ::DeleteFileA((other + "book.tvm").c_str());
    page->list.setFolder(folder);
    page->list.book.appendRecorders(makeRecorders({{"A", {302}}, {"B", {303}}}));

    // Save: the dialog opens in the page's folder; the folder chosen is kept.
    FileDialogAnswer save{"ﾏｸﾛ保存", other + "book.tvm"};
    EXPECT_EQ(runWithFileDialog(*page, 34908, save), 1);
    ASSERT_TRUE(save.seen);
    EXPECT_EQ(save.folderSeen + "\\", folder);
    MacroList written;
    ASSERT_TRUE(loadMacroFile(other + "book.tvm", written));
    EXPECT_EQ(namesOf(written), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(page->list.folder(), other);

    // Replace, then load (append), each in the folder used last.
    ASSERT_TRUE(saveMacroFile(other + "one.tvm", makeRecorders({{"C", {302}}})));
    FileDialogAnswer replace{"ﾏｸﾛ読み込み", other + "one.tvm"};
    EXPECT_EQ(runWithFileDialog(*page, 34909, replace), 1);
    EXPECT_EQ(replace.folderSeen + "\\", other);
    EXPECT_EQ(namesOf(page->list.book.recorders()), (std::vector<std::string>{"C"}));
    FileDialogAnswer load{"ﾏｸﾛ読み込み", other + "book.tvm"};
    EXPECT_EQ(runWithFileDialog(*page, 34907, load), 1);
    EXPECT_EQ(namesOf(page->list.book.recorders()), (std::vector<std::string>{"C", "A", "B"}));

    // Cancel keeps the book, and says nothing.
    FileDialogAnswer cancelled{"ﾏｸﾛ読み込み", ""};
    EXPECT_EQ(runWithFileDialog(*page, 34909, cancelled), 0);
    EXPECT_TRUE(cancelled.seen);
    EXPECT_EQ(page->list.book.recorderCount(), 3);
    EXPECT_TRUE(fw::test::Boxes().empty());
}

// Shift+Esc from the keyboard's own state. The keys are pressed on a desktop
// of the test's own, from a thread that has no window: its key state is not
// the one of the windows of tests running beside it.
TEST_F(RecorderPage, ShiftEscapeHeldBetweenTracksStopsThePlayer)
{
    open();   // the page puts the keyboard's own poll in place
    LoggingTargets targets;
    struct Run {
        LoggingTargets* targets;
        bool onOwnDesktop = false;
        int stopped = -1, played = -1;
        std::vector<int> stoppedSteps, playedSteps;
    } run{&targets, false, -1, -1, {}, {}};
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Run& r = *static_cast<Run*>(p);
            const std::string name = "tvkeys" + std::to_string(::GetCurrentProcessId());
            HDESK own = ::CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
            r.onOwnDesktop = own && ::SetThreadDesktop(own);
            if (!r.onOwnDesktop)
                return 1;
            RecorderBook book;
            book.appendRecorders(makeRecorders({{"A", {302, 303, 302}}}));
            r.targets->during = [&](int) {
                if (r.targets->calls.size() == 1)
                    holdShiftEscape(true);
            };
            book.select({0, -1});
            r.stopped = book.Play(false, false);
            holdShiftEscape(false);
            r.stoppedSteps = r.targets->steps();
            // Released, the keys stop nothing.
            r.targets->calls.clear();
            r.targets->during = nullptr;
            book.select({0, -1});
            r.played = book.Play(false, false);
            r.playedSteps = r.targets->steps();
            return 0;
        },
        &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    ASSERT_TRUE(run.onOwnDesktop);
    EXPECT_EQ(run.stopped, 0);
    EXPECT_EQ(run.stoppedSteps, (std::vector<int>{302}));
    EXPECT_EQ(run.played, 1);
    EXPECT_EQ(run.playedSteps, (std::vector<int>{302, 303, 302}));
}

} // namespace recorder_page_win_test
