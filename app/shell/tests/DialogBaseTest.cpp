// The dialog base over the application's window-state store, and the
// store's file across a restart.
#include "document/imageio/QVFxIO.h"
#include "app/shell/CSaveQVFOptionDlg.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "ui/controls/dialogs/CTarvDialog.h"
#include "app/shell/tests/EmptyStateStore.h"
#include "app/shell/tests/ShellFixtures.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "framework/TestSeams.h"
#include "ui/books/recorder/CEleMacroKeyDlg.h"
#include "ui/books/recorder/MacroMessageDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialog_base_test {

// Runs a small test dialog and several real ones modally, then checks what place and what
// parameter record the application's store holds for them. UseSavedState loads a record into the
// dialog before it is shown; closing writes back, the place on OK and Cancel alike, the record on
// OK only. The helper run reads where a dialog appears, lets the test move it and ends it.
// StoreFile gives the store a file in a fresh folder, so that saving, loading and their failures
// can be checked. The last test needs no store and follows the window and object lifetimes of an
// option page.
constexpr UINT kTemplate = 9401;

// A dialog with a four-byte record, taken only at its exact length.
class ValueDialog : public CTarvDialog {
public:
    ValueDialog() : CTarvDialog(kTemplate) {}
    // A length other than 4 leaves value as it was, so a refused record can't half overwrite the
    // parameters.
    bool SetStateData(const void* data, uint32_t length) override
    {
        if (length != 4)
            return false;
        std::memcpy(&value, data, 4);
        return true;
    }
    uint32_t GetStateSize() override { return 4; }
    // Copies straight from the member, so it works before the dialog has a window. A request for 3
    // bytes is refused with the buffer untouched.
    bool GetStateData(void* buffer, uint32_t length) override
    {
        if (length != 4)
            return false;
        std::memcpy(buffer, &value, 4);
        return true;
    }
    int32_t value = 0;
};

// Collects the file in pieces of up to 4096 bytes, so 5000 bytes arrive as 4096 and 904. A file
// that can't be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> out;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        out.insert(out.end(), buf, buf + got);
    ::CloseHandle(h);
    return out;
}

// CREATE_ALWAYS cuts an existing file to nothing first, so no bytes of a longer old file remain. A
// failed assertion here leaves only this helper; the calling test runs on.
void writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ::WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
    ::CloseHandle(h);
}

class DialogBase : public shell_test::EmptyStateStore {
protected:
    void TearDown() override
    {
        // Cleared before the base's teardown, which therefore runs with no store file set.
        app->stateStoreFile.clear();
        EmptyStateStore::TearDown();
    }

    // Runs the dialog; inside it, `inside` may move it, then it ends with
    // OK or Cancel. Answers where the dialog was first shown.
    POINT run(CDialog& dlg, bool ok, const std::function<void(CDialog*)>& inside = {})
    {
        // Stays at -1,-1 if the dialog never comes up, which no expected place matches.
        POINT shown{-1, -1};
        // Must be set before DoModal, which returns only once the dialog has ended. The place is
        // read before `inside` can move the dialog, and the closing command is posted, so the
        // dialog's own message loop handles it after this callback has returned.
        fw::test::OnNextDialog([&](CDialog* d) {
            RECT r;
            ::GetWindowRect(d->GetSafeHwnd(), &r);
            shown = POINT{r.left, r.top};
            // Calling an empty std::function throws, and the callback is optional.
            if (inside)
                inside(d);
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        return shown;
    }
};

TEST_F(DialogBase, AMovedDialogReopensThereAndCancelKeepsTheLastOk)
{
    {
        // Each run uses a new object, so a value or place can reach the next one only through the
        // store.
        ValueDialog dlg;
        dlg.UseSavedState(true, true);
        dlg.value = 17;
        run(dlg, true, [](CDialog* d) { ::SetWindowPos(d->GetSafeHwnd(), nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER); });
    }
    int32_t x = 0, y = 0;
    ASSERT_TRUE(app->StateStore().getPosition(kTemplate, x, y));
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    {
        ValueDialog dlg;
        dlg.UseSavedState(true, true);
        // Checked before the dialog is run: UseSavedState itself has already filled in the record.
        EXPECT_EQ(dlg.value, 17);
        dlg.value = 99;   // changed, then cancelled
        const POINT at = run(dlg, false, [](CDialog* d) {
            ::SetWindowPos(d->GetSafeHwnd(), nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        });
        EXPECT_EQ(at.x, 33);
        EXPECT_EQ(at.y, 44);
    }
    ValueDialog dlg;
    dlg.UseSavedState(true, true);
    EXPECT_EQ(dlg.value, 17) << "Cancel keeps the parameters of the last OK";
    const POINT at = run(dlg, false);
    EXPECT_EQ(at.x, 50) << "the place is kept also after Cancel";
    EXPECT_EQ(at.y, 60);
}

TEST_F(DialogBase, WithTheSaveFlagOffNoBlobIsWritten)
{
    ValueDialog dlg;
    // The second flag governs the record alone; the place is stored whatever it says.
    dlg.UseSavedState(true, false);
    dlg.value = 5;
    run(dlg, true);
    std::vector<uint8_t> blob;
    EXPECT_FALSE(app->GetStateBlob(kTemplate, blob));
    int32_t x = 0, y = 0;
    EXPECT_TRUE(app->StateStore().getPosition(kTemplate, x, y)) << "the place is still kept";
}

TEST_F(DialogBase, APlaceOffTheScreenCentresTheDialog)
{
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    // One place for each edge: left, top, right, bottom. On a 1920 by 1080 screen the last two are
    // 1900,10 and 10,1070, where the dialog would hang over the edge.
    const POINT places[] = {{-30, 10}, {10, -5}, {sw - 20, 10}, {10, sh - 10}};
    for (const POINT& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        app->StoreWindowPosAt(kTemplate, p.x, p.y);
        ValueDialog dlg;
        // If the dialog never showed, the zero rectangle would pass the four bounds checks but
        // fail the centre checks.
        RECT r{};
        fw::test::OnNextDialog([&](CDialog* d) {
            ::GetWindowRect(d->GetSafeHwnd(), &r);
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        dlg.DoModal();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, sw);
        EXPECT_LE(r.bottom, sh);
        // The tolerance allows for integer halving: a dialog 201 wide at 859 on a 1920 screen has
        // its middle at 959, not 960.
        EXPECT_NEAR((r.left + r.right) / 2, sw / 2, 2);
        EXPECT_NEAR((r.top + r.bottom) / 2, sh / 2, 2);
    }
}

TEST_F(DialogBase, ABlobOfTheWrongLengthIsIgnoredAndTheStateIsReadWithoutAWindow)
{
    const uint8_t shortBlob[3] = {1, 2, 3};
    app->SetStateBlob(kTemplate, shortBlob, sizeof shortBlob);
    ValueDialog dlg;
    // Set before UseSavedState, so that finding 8 afterwards shows the three stored bytes were not
    // taken.
    dlg.value = 8;
    dlg.UseSavedState(true, true);
    EXPECT_EQ(dlg.value, 8);
    // The macro model's parameter source, with no window.
    MacroParamSource& source = dlg;
    ASSERT_EQ(source.GetStateSize(), 4u);
    int32_t got = 0;
    ASSERT_TRUE(source.GetStateData(&got, 4));
    EXPECT_EQ(got, 8);
    EXPECT_FALSE(source.GetStateData(&got, 3));
}

// The recorder's message and key dialogs, each run twice: moved the first
// time, found there the second.
TEST_F(DialogBase, TheRecorderDialogsReopenWhereTheyWereClosed)
{
    struct Case {
        UINT templateId;
        // A factory, because both runs of a case need a fresh dialog that knows nothing of the
        // earlier place.
        std::function<std::unique_ptr<CDialog>()> make;
    };
    const Case cases[] = {
        {CMacroGetMessage::kTemplateId, [] { return std::make_unique<CMacroGetMessage>(); }},
        {CEleMacroKeyDlg::kTemplateId, [] { return std::make_unique<CEleMacroKeyDlg>(); }},
    };
    // Goes from 31 to 51 for the second dialog, so a place stored by the first can't pass for its
    // own.
    int left = 31;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        const auto runOnce = [&](bool move) {
            std::unique_ptr<CDialog> dlg = c.make();
            return run(*dlg, false, [&](CDialog* d) {
                if (move)
                    ::SetWindowPos(d->GetSafeHwnd(), nullptr, left, 47, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            });
        };
        runOnce(true);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(app->StateStore().getPosition(int(c.templateId), x, y));
        EXPECT_EQ(x, left);
        EXPECT_EQ(y, 47);
        const POINT again = runOnce(false);
        EXPECT_EQ(again.x, left);
        EXPECT_EQ(again.y, 47);
        left += 20;
    }
}

TEST_F(DialogBase, TheFilterDialogsShareTheStore)
{
    // Start-up installs the store behind the filter dialogs.
    app->stateStoreFileSet = true;
    app->stateStoreFile.clear();
    shell_test::clearProgramKey();
    ASSERT_TRUE(app->InitInstance());
    // Written through the filter dialogs' side and read back through the application, which works
    // only if both reach the same store.
    FilterDialogStore::backend().setPosition(3333, POINT{7, 8});
    const uint8_t rec[2] = {4, 5};
    FilterDialogStore::backend().setData(3333, rec, 2);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(app->StateStore().getPosition(3333, x, y));
    EXPECT_EQ(x, 7);
    std::vector<uint8_t> blob;
    EXPECT_TRUE(app->GetStateBlob(3333, blob));
    EXPECT_EQ(blob.size(), 2u);
    program_start::endProgram(app);
    // The backend is static and would otherwise outlast the program just ended and carry over into
    // later tests.
    FilterDialogStore::setBackend(nullptr);
    shell_test::clearProgramKey();
}

// The file across a restart, in a folder whose name holds trail bytes 0x5C
// and 0x7C.
class StoreFile : public DialogBase {
protected:
    void SetUp() override
    {
        // The base goes first because the path is handed to app below.
        DialogBase::SetUp();
        // In code page 932 these are two characters whose second bytes equal the backslash and the
        // vertical bar. Code that looks for separators byte by byte would cut the folder name in
        // two.
        folder = shell_test::freshFolder("tvd\x83\x5C\x83\x7C");
        path = folder + "DialogPos.dat";
        app->stateStoreFile = path;
    }
    std::string folder, path;
};

TEST_F(StoreFile, WrittenAndReadBack)
{
    app->StoreWindowPosAt(156, 120, 80);
    const uint8_t rec[12] = {8, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0};
    app->SetStateBlob(156, rec, sizeof rec);
    ASSERT_TRUE(app->SaveStateStore());
    const std::vector<uint8_t> bytes = readAll(path);
    EXPECT_EQ(bytes, app->StateStore().write());
    // Emptied in memory, so what is found afterwards can have come only from the file.
    app->ClearStateStore();
    ASSERT_TRUE(app->LoadStateStore());
    std::vector<uint8_t> blob;
    ASSERT_TRUE(app->GetStateBlob(156, blob));
    EXPECT_EQ(blob, std::vector<uint8_t>(rec, rec + 12));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(app->StateStore().getPosition(156, x, y));
    EXPECT_EQ(x, 120);
    // No temporary file is left beside it.
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "*.tmp").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE)
        ::FindClose(h);
}

TEST_F(StoreFile, AHeldTargetKeepsTheOldFileAndTheFailureIsReported)
{
    app->StoreWindowPosAt(1, 1, 1);
    ASSERT_TRUE(app->SaveStateStore());
    const std::vector<uint8_t> before = readAll(path);
    // Not yet in the file: a save that got through would change its bytes and fail the comparison
    // below.
    app->StoreWindowPosAt(2, 2, 2);
    // Share mode 0 keeps everyone else from opening the file while this handle is held. It has to
    // be closed before readAll, which would otherwise return nothing.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    fw::test::ScriptAnswers({IDOK});
    app->SaveStateStoreAtExit(nullptr);
    ::CloseHandle(held);
    EXPECT_EQ(readAll(path), before);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_NE(fw::test::Boxes()[0].text.find("DialogPos.dat"), std::string::npos);
}

TEST_F(StoreFile, AMissingFolderIsReported)
{
    app->stateStoreFile = folder + "gone\\DialogPos.dat";
    app->StoreWindowPosAt(1, 1, 1);
    EXPECT_FALSE(app->SaveStateStore());
    fw::test::ScriptAnswers({IDOK});
    app->SaveStateStoreAtExit(nullptr);
    // One box after two failed saves: SaveStateStore only returns false, and SaveStateStoreAtExit
    // is what tells the user.
    EXPECT_EQ(fw::test::Boxes().size(), 1u);
}

TEST_F(StoreFile, AForeignOrNewerFileLeavesTheStoreEmpty)
{
    WindowStateStore s;
    s.setPosition(5, 1, 1);
    std::vector<uint8_t> bytes = s.write();
    bytes[17] = 0x01;   // version 0x0101
    writeAll(path, bytes);
    // Gives the store an entry, so that empty() below proves a refused file also clears what was
    // in memory.
    app->StoreWindowPosAt(9, 9, 9);
    EXPECT_FALSE(app->LoadStateStore());
    EXPECT_TRUE(app->StateStore().empty());
    // The version byte is put back, leaving byte 8 as the only reason for the second refusal.
    bytes[17] = 0x00;
    bytes[8] = 'x';
    writeAll(path, bytes);
    EXPECT_FALSE(app->LoadStateStore());
    EXPECT_TRUE(app->StateStore().empty());
    ::DeleteFileA(path.c_str());
    EXPECT_FALSE(app->LoadStateStore());
    EXPECT_TRUE(app->StateStore().empty());
}

TEST_F(StoreFile, StartUpReadsTheFileBeforeTheFrameAndTheFrameWritesItWhenItGoes)
{
    WindowStateStore s;
    // The first four numbers are the frame's left, top, width and height, as the checks after
    // start-up show.
    const int32_t main[5] = {40, 30, 640, 480, 0};
    s.setBlob(128, main, sizeof main);
    s.setPosition(4242, 11, 12);
    writeAll(path, s.write());
    shell_test::clearProgramKey();
    // Set before InitInstance with the path from SetUp in place, so start-up reads the file just
    // written.
    app->stateStoreFileSet = true;
    ASSERT_TRUE(app->InitInstance());
    CWnd* frame = app->m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    RECT r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(app->StateStore().getPosition(4242, x, y));
    // Added while the program runs, so it can be in the file later only if ending the program
    // wrote it.
    app->StoreWindowPosAt(4343, 5, 6);
    program_start::endProgram(app);
    FilterDialogStore::setBackend(nullptr);
    shell_test::clearProgramKey();
    EXPECT_TRUE(app->StateStore().empty());

    // A separate store reads the file, since the application's own is empty by now.
    WindowStateStore back;
    const std::vector<uint8_t> bytes = readAll(path);
    ASSERT_TRUE(back.read(bytes.data(), bytes.size()));
    EXPECT_TRUE(back.getPosition(4343, x, y));
    EXPECT_TRUE(back.getPosition(4242, x, y));
    std::vector<uint8_t> rec;
    EXPECT_TRUE(back.getBlob(128, rec));
    EXPECT_TRUE(fw::test::Boxes().empty());
}

// The library's option pages build on the modeless dialog base: OK (which
// stores the choice) and Cancel end the page's window, and the object stays
// the library's to delete; a page deleted with its window there takes the
// window along.
TEST(FileOptionPages, OkAndCancelEndTheWindowAndTheLibraryDeletesThePage)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    for (UINT command : {UINT(IDOK), UINT(IDCANCEL)}) {
        // Declared before the page and so destroyed after it: the page keeps a pointer to the
        // record and writes to it as its window goes.
        QVFxIO::SaveInfo record;
        record.kind = 1;
        auto page = std::make_unique<CSaveQVFOptionDlg>();
        HWND h = static_cast<HWND>(page->create(owner.m_hWnd, 0));
        ASSERT_NE(h, nullptr) << command;
        EXPECT_EQ(page->setInfo(&record, 0), 1);
        // Moves the choice away from the starting kind 1, so the 2 found in the record must come
        // from the list.
        page->kindList.SetCurSel(2);
        // Sent, not posted, so the window is already gone when the call returns and the checks
        // need no message loop.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        EXPECT_FALSE(::IsWindow(h)) << command;
        EXPECT_EQ(page->GetSafeHwnd(), nullptr) << command;
        EXPECT_EQ(record.kind, 2) << command;   // stored as the window went
        // Still answers 1 with the window already gone.
        EXPECT_EQ(page->destroy(), 1);
    }   // the library's delete: the only one
    auto* page = new CSaveQVFOptionDlg();
    // The handle is kept apart because the page can't be asked for it after the delete.
    HWND h = static_cast<HWND>(page->create(owner.m_hWnd, 0));
    ASSERT_NE(h, nullptr);
    delete page;
    EXPECT_FALSE(::IsWindow(h));
    owner.DestroyWindow();
}
} // namespace dialog_base_test
