// Batch processing in the started program: the dialog's lists, modes and
// remembered state; folder mode as a converter and with a recorder, its
// stops (a file that is no image, a save that fails, Shift), the skip
// options; the open documents under recorders that close or create
// documents, and the scanner's new documents with generated names.
#include "document/imageio/ImageFileOps.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "document/win/FileNames.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmap.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/ImmediateFilter.h"
#include "framework/TestSeams.h"
#include "imagelib/core/Twain.h"
#if defined(TV_FAKE_TWAIN_DLL)
#include "imagelib/twain/tests/FakeTwainScript.h"
#endif
#include "resources/TarvResource.h"
#include "app/shell/batch/BatchRunner.h"
#include "ui/books/batch/CMacroBatchDialog.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/TvkEleMacro.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace batch_test {

// A 24-bit BMP file of w x h whose pixels follow a seed.
void writeBmp(const std::string& path, int w, int h, int seed)
{
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 data bytes and a stride of
    // 16, width 7 gives 21 and 24.
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(stride * h);
    // 54 bytes are the 14-byte file header and the 40-byte info header. The buffer starts zeroed,
    // so header fields not set below, such as the compression, and the row padding stay zero.
    std::vector<uint8_t> f(54 + dataSize, 0);
    // Stores a value low byte first, as BMP headers need: 54 becomes 54, 0, 0, 0.
    auto put32 = [&f](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height means the rows are stored bottom-up, so y = 0 in the loop below is the
    // picture's lowest row. The tests compare pictures read back through one loader, so this order
    // does not matter to them.
    put32(22, uint32_t(h));
    f[26] = 1;
    f[28] = 24;
    put32(34, dataSize);
    // The steps for x, y, channel and seed differ, so a mirrored picture, swapped channels or
    // another seed's file shows up in a comparison. Seed 1, x 2, y 1, channel 1 gives 37 + 22 + 5
    // + 70 = 134; larger sums wrap at 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                f[54 + size_t(y * stride + x * 3 + c)] = uint8_t(seed * 37 + x * 11 + y * 5 + c * 70);
    // CREATE_ALWAYS replaces a file of the same name. A failed assertion leaves this helper alone,
    // not the test that called it.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, f.data(), DWORD(f.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The values lie row by row without padding, three to a pixel, so channel c of pixel (x, y) is at
// (y * width + x) * 3 + c.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> rgb;
};

// Any image file flattened to RGB (16-bit values); empty when it cannot be read.
Picture readPicture(const std::string& path)
{
    // A file that cannot be read gives width 0 and no values. Two such pictures compare equal, so
    // a check that must not pass on missing files has to look at the width too.
    Picture p;
    std::unique_ptr<QV::FBitmap> node(loadImageFileAsRgb(path.c_str()));
    if (!node)
        return p;
    p.width = node->width;
    p.height = node->height;
    uint16_t v[64];
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            node->getPixel(QV::Point(x, y), v);   // four values per channel
            // Of each channel's group of four values the first is kept, at indexes 0, 4 and 8; the
            // buffer has room for more than the twelve values this needs.
            p.rgb.insert(p.rgb.end(), {v[0], v[4], v[8]});
        }
    return p;
}

// Works out the expected result of the mirror and invert steps without the program's own filters.
// In a row of width 5, pixel 0 takes its value from pixel 4, and 0x2525 becomes 0xDADA.
Picture mirroredAndInverted(const Picture& in)
{
    Picture out = in;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[size_t((y * in.width + x) * 3 + c)] =
                    uint16_t(0xFFFF - in.rgb[size_t((y * in.width + (in.width - 1 - x)) * 3 + c)]);
    return out;
}

// True for a folder as well as a file, since it asks just whether the path has attributes.
bool exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Fixture for batches in the running program. It points at the program's own recorder book, gives
// each test a source and a target folder, and replaces the runner's Shift check and progress
// display with ones the test can steer or read. The seams and the name counter live outside the
// fixture, so SetUp sets them and TearDown takes the seams back.
class Batch : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        // A fatal failure in the base SetUp just returns from that function, so it is checked here
        // before app and the panel are used.
        if (HasFatalFailure())
            return;
        fw::test::InstallSeams();
        app->newDocApplyParams = false;
        page = &getCmdPanel()->bookBox.macroPage;
        ASSERT_NE(page->list.m_hWnd, nullptr);
        book = &page->list.book;
        // Starts with an empty book, so the first recorder a test makes is recorder(0), which a
        // batch state names as number 1.
        book->ClearAll();
        source = shell_test::freshFolder("tv_batch_src");
        target = shell_test::freshFolder("tv_batch_out");
        // A read-only output left by an earlier run cannot be deleted while it has that attribute.
        // The call above gives the path, this one clears the attribute, and the call below then
        // empties the folder.
        clearReadOnly(target);
        shell_test::freshFolder("tv_batch_out");
        BatchRunner::seams() = {};
        // With shiftAt at 0 the key is never held and the checks are not counted. Otherwise just
        // the check with that number answers yes: shiftAt 4 gives three times no, then yes.
        // shiftChecks must go back to 0 before another run.
        BatchRunner::seams().shiftHeld = [this] { return shiftAt > 0 && ++shiftChecks == shiftAt; };
        // Keeps each report as a pair of total and done, in the order they came, so tests can
        // compare the whole sequence.
        BatchRunner::seams().progress = [this](int total, int done) { progress.emplace_back(total, done); };
        // The counter outlives a single run, so it is set back here for the first generated name
        // to be "Recorder1".
        batch::generatedNames().counter = 1;
    }
    void TearDown() override
    {
        // The lambdas set in SetUp hold this fixture's pointer, and tests add some that hold local
        // variables, so they must be gone before the fixture is.
        BatchRunner::seams() = {};
        // Puts the program's own folder chooser back in place of a test's lambda, which refers to
        // that test's locals.
        CMacroBatchDialog::chooser() = &CMacroBatchDialog::RunFolderChooser;
        // The filter registry is shared by the program, so it is cleared just when the test had
        // put its own command there.
        if (filtersReplaced)
            FilterCommandRegistry::instance().clear();
        clearReadOnly(target);
        StartedProgram::TearDown();
    }
    static void clearReadOnly(const std::string& folder)
    {
        std::vector<std::string> names;
        // The names come without their folder, so the folder, which ends in a backslash, is put
        // before them.
        findFilesByExtension(folder.c_str(), "*", names);
        for (const auto& n : names)
            ::SetFileAttributesA((folder + n).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    void newDocument()
    {
        // The handler is queued first because the command below does not return while its modal
        // dialog is open. The OK is posted, not sent, so it is handled after this callback has
        // returned.
        fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0); });
        command(fw::ID_FILE_NEW);
    }
    // Three BMP files and one PNG, with distinct titles.
    void makeImages()
    {
        // Widths 5, 6 and 7 give rows with 1, 2 and 3 bytes of padding, so a batch that mishandles
        // row ends shows up.
        for (int i = 0; i < 3; ++i)
            writeBmp(source + "b" + std::to_string(i) + ".bmp", 5 + i, 4, i);
        // The PNG is made by the program's own writer from a passing BMP, which is kept out of the
        // source folder and deleted afterwards, so the target starts empty.
        writeBmp(target + "p.bmp", 6, 3, 9);
        std::unique_ptr<QV::FBitmap> node(loadImageFileAsRgb((target + "p.bmp").c_str()));
        ASSERT_TRUE(node);
        ASSERT_TRUE(saveImageFile(node.get(), (source + "p.png").c_str(), false));
        ::DeleteFileA((target + "p.bmp").c_str());
    }
    std::vector<std::string> listed(const std::string& ext)
    {
        std::vector<std::string> names;
        // The order is left as the folder search gives it, since tests use it to tell which file a
        // batch reaches first. Callers that need a fixed order must sort.
        findFilesByExtension(source.c_str(), ext.c_str(), names);
        return names;
    }
    // A batch over the source folder that saves into the target and closes each document. Source
    // type 0 takes the BMP files and the PNG together, while 2 takes BMP alone. Save type 5 writes
    // .bmp and 8 writes .png. The recorder counts from 1, with 0 for none, so recorder 1 is
    // book->recorder(0).
    batch::BatchState folderState(int saveType, int recorder = 0)
    {
        batch::BatchState s;
        s.sourceMode = batch::SourceFolder;
        s.sourceType = 0;
        s.saveMode = batch::SaveAndClose;
        s.saveType = saveType;
        s.recorder = recorder;
        s.setSourceFolder(source);
        s.setSaveFolder(target);
        return s;
    }
    // A batch of the scanned or the open documents saved into the target.
    batch::BatchState savingState(int32_t sourceMode, int32_t saveMode, int32_t saveType)
    {
        // No source folder is set, as these modes read none. A test that needs a recorder sets its
        // number on the returned state.
        batch::BatchState s;
        s.sourceMode = sourceMode;
        s.saveMode = saveMode;
        s.saveType = saveType;
        s.setSaveFolder(target);
        return s;
    }
    // Each call makes a new runner, so a second run shares just the book, the documents, the seams
    // and the name counter with the first.
    BatchRunner::Result run(const batch::BatchState& s) { return BatchRunner(*main, *app, book, s).Run(); }
    std::vector<std::string> boxTexts()
    {
        // Comparing the whole list with a single expected text also proves that no other box came
        // up.
        std::vector<std::string> out;
        for (const auto& b : fw::test::Boxes())
            out.push_back(b.text);
        return out;
    }
    // A recorder of Mirror and the invert filter.
    void recordMirrorAndInvert()
    {
        // Set before the registry is touched, so TearDown clears it even if an assertion below
        // ends this helper early.
        filtersReplaced = true;
        FilterCommandRegistry::instance().clear();
        registerInvertCommand();
        // The document is made before recording starts, so its creation is not among the steps and
        // the mirror has something to act on.
        newDocument();
        ASSERT_EQ(page->RunCommand(34900), 1);
        command(ID_DOC_MIRROR);
        ASSERT_TRUE(book->stopRecording());
        // The filter step is added by hand behind the recorded mirror, which makes the two tracks
        // the next line asks for.
        book->recorder(0)->tracks.emplace_back(new CMacroCmd(501, false, true, false));
        ASSERT_EQ(book->recorder(0)->tracks.size(), 2u);
        // The mirror changed this document. It is closed here as an unchanged one, so the batch
        // under test starts with no document open.
        CTarvDoc* doc = getActiveDoc();
        doc->SetModifiedFlag(false);
        doc->OnCloseDocument();
    }

    // A new recorder holding these tracks, selected as the batch needs it.
    void makeRecorder(std::vector<CMacroCmd*> tracks)
    {
        // Starting and stopping a recording is how a recorder gets into the book. The new one is
        // the last, so a batch state reaches it with the number recorderCount().
        ASSERT_EQ(page->RunCommand(34900), 1);
        ASSERT_TRUE(book->stopRecording());
        CMacro& r = *book->recorder(book->recorderCount() - 1);
        // Drops whatever the short recording left, so the recorder plays exactly the steps given,
        // in their order.
        r.tracks.clear();
        for (CMacroCmd* t : tracks)
            r.tracks.emplace_back(t);
    }
    // A step carrying a path, as the open and save commands record it.
    static CMacroCmd* pathStep(int stepId, const std::string& path)
    {
        auto* t = new CMacroCmd(stepId, false, true, false);
        // The block has a fixed size and starts zeroed. At most its size less one is copied, so a
        // longer path is cut and the text still ends with a zero.
        char block[CTarvDoc::kPathBlockSize] = {};
        std::memcpy(block, path.c_str(), std::min(path.size(), sizeof block - 1));
        t->step()->SetParam(block, sizeof block);
        return t;
    }
    // The documents open, by the file names of their paths (untitled: "").
    std::vector<std::string> openNames()
    {
        std::vector<std::string> out;
        for (const auto& tmpl : app->GetTemplates())
            for (CDocument* d : tmpl->GetDocuments()) {
                // Keeps what follows the last backslash. Without one, npos + 1 wraps to 0 and the
                // whole path stays.
                const std::string path = d->GetPathName().c_str();
                out.push_back(path.empty() ? std::string() : path.substr(path.find_last_of('\\') + 1));
            }
        // Sorted so that a comparison does not depend on the order of opening. Untitled documents
        // come first, with one empty string for each.
        std::sort(out.begin(), out.end());
        return out;
    }
    void closeAll()
    {
        // Ends when no document is active, so it relies on another one becoming active after each
        // close. The changed flag is cleared first, as the tests have no use for the contents.
        while (CTarvDoc* d = getActiveDoc()) {
            d->SetModifiedFlag(false);
            d->OnCloseDocument();
        }
    }
    // The files of the save folder, sorted.
    std::vector<std::string> saved()
    {
        std::vector<std::string> names;
        findFilesByExtension(target.c_str(), "*", names);
        // The "*" search also returns the folder's own entries "." and "..", which would spoil an
        // exact comparison of the outputs.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n == "." || n == ".."; }),
                    names.end());
        std::sort(names.begin(), names.end());
        return names;
    }

    // These two point into the program's command panel, are set in SetUp and are not owned here.
    TvkEleMacro* page = nullptr;
    RecorderBook* book = nullptr;
    // Both paths end in a backslash, so file names are simply appended.
    std::string source, target;
    int shiftAt = 0, shiftChecks = 0;
    bool filtersReplaced = false;
    std::vector<std::pair<int, int>> progress;
};

// ---- the dialog ----

TEST_F(Batch, DialogFillsItsListsAndEnablesByMode)
{
    // Starts in the two modes that need no folder, so the folder controls should be off until the
    // callback changes the modes.
    batch::BatchState s;
    s.sourceMode = batch::SourceOpenDocuments;
    s.saveMode = batch::SaveNone;
    s.recorder = 5;   // beyond the two recorders
    s.setSourceFolder("C:\\src\\");
    CMacroBatchDialog dlg(main);
    dlg.state = s;
    dlg.recorderNames = {"one", "two"};
    // The flags start as the opposite of what is expected, and the counts and the selection at
    // impossible values, so a callback that never ran cannot pass the test.
    struct Seen {
        int counts[5] = {};
        int recorderSel = -1;
        bool sourceOn = true, saveOn = true, sourceOnAfter = false, saveOnAfter = false;
        char recorderText[32] = {};
        char folder[64] = {};
    } seen;
    // Runs inside DoModal below, while the dialog is open. It writes into a local that outlives
    // that call.
    fw::test::OnNextDialog([&seen](CDialog* d) {
        HWND h = d->GetSafeHwnd();
        const UINT lists[5] = {1865, 1868, 1869, 1872, 1873};
        for (int i = 0; i < 5; ++i)
            seen.counts[i] = int(::SendDlgItemMessageA(h, int(lists[i]), CB_GETCOUNT, 0, 0));
        seen.recorderSel = int(::SendDlgItemMessageA(h, 1868, CB_GETCURSEL, 0, 0));
        ::GetDlgItemTextA(h, 1868, seen.recorderText, sizeof seen.recorderText);
        ::GetDlgItemTextA(h, 1883, seen.folder, sizeof seen.folder);
        // Here "or" is used because one enabled control is already wrong. The later reading uses
        // "and", because each of the controls must then be on.
        seen.sourceOn = ::IsWindowEnabled(::GetDlgItem(h, 1866)) || ::IsWindowEnabled(::GetDlgItem(h, 1872));
        seen.saveOn = ::IsWindowEnabled(::GetDlgItem(h, 1870)) || ::IsWindowEnabled(::GetDlgItem(h, 1873));
        ::SendDlgItemMessageA(h, 1865, CB_SETCURSEL, 0, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1865, CBN_SELCHANGE), LPARAM(::GetDlgItem(h, 1865)));
        ::SendDlgItemMessageA(h, 1869, CB_SETCURSEL, 2, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1869, CBN_SELCHANGE), LPARAM(::GetDlgItem(h, 1869)));
        // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the lines above send the notice by
        // hand after each selection. Without it the dialog would not know that the modes changed.
        seen.sourceOnAfter = ::IsWindowEnabled(::GetDlgItem(h, 1866)) && ::IsWindowEnabled(::GetDlgItem(h, 1872)) &&
                             ::IsWindowEnabled(::GetDlgItem(h, 1883));
        seen.saveOnAfter = ::IsWindowEnabled(::GetDlgItem(h, 1870)) && ::IsWindowEnabled(::GetDlgItem(h, 1873)) &&
                           ::IsWindowEnabled(::GetDlgItem(h, 1884));
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.counts[0], 3);
    EXPECT_EQ(seen.counts[1], 3);   // "なし" and the two recorders
    EXPECT_EQ(seen.counts[2], 3);
    EXPECT_EQ(seen.counts[3], 11);
    EXPECT_EQ(seen.counts[4], 9);   // every save type but "all formats"
    // A recorder number past the end of the list falls back to the first entry, and the state
    // carries 0 after OK.
    EXPECT_EQ(seen.recorderSel, 0);
    EXPECT_STREQ(seen.recorderText, "なし");
    EXPECT_STREQ(seen.folder, "C:\\src\\");
    EXPECT_FALSE(seen.sourceOn);
    EXPECT_FALSE(seen.saveOn);
    EXPECT_TRUE(seen.sourceOnAfter);
    EXPECT_TRUE(seen.saveOnAfter);
    // The list positions are the mode values themselves: entry 0 is the source folder and entry 2
    // is save and close.
    EXPECT_EQ(dlg.state.sourceMode, 0);
    EXPECT_EQ(dlg.state.saveMode, 2);
    EXPECT_EQ(dlg.state.recorder, 0);
}

TEST_F(Batch, FolderChoosersSetFolderAndType)
{
    CMacroBatchDialog dlg(main);
    dlg.state.saveType = 3;
    struct Asked {
        std::string title, filter;
        int entry = 0;
    };
    std::vector<Asked> asked;
    // Each answer ends in a full-width space behind the last backslash. The dialog must keep the
    // path up to that backslash and drop the rest.
    std::vector<std::pair<std::string, int>> answers = {{"D:\\pics\\　", 8}, {"E:\\out\\　", 2}};
    CMacroBatchDialog::chooser() = [&](const char* title, const std::string&, const std::string& filter,
                                       std::string& path, int& entry) {
        // The question is stored first, so its position also picks the answer: the first call
        // takes answers[0], the second answers[1]. A third call would run past the list.
        asked.push_back({title, filter, entry});
        path = answers[asked.size() - 1].first;
        entry = answers[asked.size() - 1].second;
        return true;
    };
    fw::test::OnNextDialog([](CDialog* d) {
        HWND h = d->GetSafeHwnd();
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1866, BN_CLICKED), LPARAM(::GetDlgItem(h, 1866)));
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1870, BN_CLICKED), LPARAM(::GetDlgItem(h, 1870)));
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "ﾌｫﾙﾀﾞとﾌｧｲﾙﾀｲﾌﾟの選択");
    // Chooser entries count from 1 and source types from 0, so type 1 is asked as entry 2, and the
    // answer 8 further down comes back as type 7.
    EXPECT_EQ(asked[0].entry, 2);   // source type 1
    EXPECT_EQ(asked[0].filter, batch::sourceFilterList());
    EXPECT_EQ(asked[1].entry, 2);   // save types 1 to 4
    EXPECT_STREQ(dlg.state.sourceFolder, "D:\\pics\\");
    EXPECT_EQ(dlg.state.sourceType, 7);
    EXPECT_STREQ(dlg.state.saveFolder, "E:\\out\\");
    // Entry 2 covers save types 1 to 4, so choosing it again must not move type 3 to another of
    // them.
    EXPECT_EQ(dlg.state.saveType, 3);   // entry 2 keeps a native type
}

// The type lists as the user left them: a source type chosen in the list
// survives a folder choice that kept the chooser's filter, the output list
// offers no "all formats", and a chooser filter of all formats keeps the
// output type.
TEST_F(Batch, ChoosingAFolderKeepsTheTypesTheListsShow)
{
    CMacroBatchDialog dlg(main);
    dlg.state.saveType = 0;   // from an older store: no longer offered
    std::vector<int> offered;
    // The -1 leaves the entry as the dialog passed it, as when the user does not touch the filter.
    // The 1 picks all formats.
    std::vector<std::pair<std::string, int>> answers = {{"D:\\pics\\　", -1}, {"E:\\out\\　", 1}};
    CMacroBatchDialog::chooser() = [&](const char*, const std::string&, const std::string&, std::string& path,
                                       int& entry) {
        offered.push_back(entry);
        path = answers[offered.size() - 1].first;
        if (answers[offered.size() - 1].second > 0)
            entry = answers[offered.size() - 1].second;
        return true;
    };
    struct Seen {
        int saveCount = 0, saveSel = -1, sourceSel = -1;
        char firstSave[64] = {}, saveText[64] = {};
    } seen;
    fw::test::OnNextDialog([&seen](CDialog* d) {
        HWND h = d->GetSafeHwnd();
        seen.saveCount = int(::SendDlgItemMessageA(h, 1873, CB_GETCOUNT, 0, 0));
        ::SendDlgItemMessageA(h, 1873, CB_GETLBTEXT, 0, LPARAM(seen.firstSave));
        // PNG picked in the list; its change notice never came.
        ::SendDlgItemMessageA(h, 1872, CB_SETCURSEL, 7, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1866, BN_CLICKED), LPARAM(::GetDlgItem(h, 1866)));
        // TIF in the output list, then a chooser left on all formats.
        ::SendDlgItemMessageA(h, 1873, CB_SETCURSEL, 8, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1873, CBN_SELCHANGE), LPARAM(::GetDlgItem(h, 1873)));
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1870, BN_CLICKED), LPARAM(::GetDlgItem(h, 1870)));
        // Read after both choosers have answered, to show that neither moved the lists.
        seen.sourceSel = int(::SendDlgItemMessageA(h, 1872, CB_GETCURSEL, 0, 0));
        seen.saveSel = int(::SendDlgItemMessageA(h, 1873, CB_GETCURSEL, 0, 0));
        ::GetDlgItemTextA(h, 1873, seen.saveText, sizeof seen.saveText);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.saveCount, batch::kSaveTypeCount - 1);
    // The output list starts at save type 1, so a list position is the type less one: position 8
    // is type 9.
    EXPECT_STREQ(seen.firstSave, batch::saveType(1).text);
    ASSERT_EQ(offered.size(), 2u);
    // The type was selected without a change notice, so the dialog can pass this entry just by
    // reading the list when the button is clicked.
    EXPECT_EQ(offered[0], batch::sourceFilterEntry(7));
    EXPECT_EQ(seen.sourceSel, 7);
    EXPECT_EQ(dlg.state.sourceType, 7);
    EXPECT_STREQ(dlg.state.sourceFolder, "D:\\pics\\");
    EXPECT_EQ(seen.saveSel, 8);
    EXPECT_STREQ(seen.saveText, batch::saveType(9).text);
    // The chooser came back with all formats, which is no output type, so the type picked in the
    // list stays.
    EXPECT_EQ(dlg.state.saveType, 9);
    EXPECT_STREQ(dlg.state.saveFolder, "E:\\out\\");
}

TEST_F(Batch, CommandRemembersTheOptionsOfItsLastOk)
{
    fw::test::OnNextDialog([](CDialog* d) {
        HWND h = d->GetSafeHwnd();
        ::SendDlgItemMessageA(h, 1873, CB_SETCURSEL, 8, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(1873, CBN_SELCHANGE), LPARAM(::GetDlgItem(h, 1873)));
        ::SendDlgItemMessageA(h, 1865, CB_SETCURSEL, 2, 0);   // open documents: none open
        ::CheckDlgButton(h, 1867, BST_CHECKED);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    // Returns after the dialog has closed and the batch has run, so the end message is already
    // recorded when it is compared.
    command(34924);
    // Nothing was open: the end message alone.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
    // These start at -1, which no list position or check state here equals, so a second dialog
    // that never opened would be noticed.
    int saveType = -1, sourceMode = -1, ignoreOpen = -1;
    fw::test::OnNextDialog([&](CDialog* d) {
        HWND h = d->GetSafeHwnd();
        saveType = int(::SendDlgItemMessageA(h, 1873, CB_GETCURSEL, 0, 0));
        sourceMode = int(::SendDlgItemMessageA(h, 1865, CB_GETCURSEL, 0, 0));
        ignoreOpen = int(::IsDlgButtonChecked(h, 1867));
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    command(34924);
    EXPECT_EQ(saveType, 8);
    EXPECT_EQ(sourceMode, 2);
    EXPECT_EQ(ignoreOpen, 1);
    EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(Batch, CommandIsGreyedWhileRecording)
{
    // Sends an update probe through the main frame, as the menu does, and reads back whether the
    // command would be greyed. A new probe is used each time, so no earlier answer is carried
    // over.
    auto enabled = [this] {
        CCmdUI probe;
        probe.m_nID = 34924;
        probe.DoUpdate(main, true);
        return probe.m_bEnabled;
    };
    EXPECT_TRUE(enabled());
    ASSERT_EQ(page->RunCommand(34900), 1);
    ASSERT_TRUE(book->recordingFlag());
    EXPECT_FALSE(enabled());
    // Sent all the same, the command opens no dialog and runs nothing.
    command(34924);
    // With nothing open a batch would still show its end message, so an empty list proves that
    // none ran.
    EXPECT_TRUE(fw::test::Boxes().empty());
    book->stopRecording();
    EXPECT_TRUE(enabled());
}

// ---- folder mode ----

TEST_F(Batch, ConvertsEveryImageToEachSaveType)
{
    makeImages();
    const std::vector<std::string> titles = {"b0", "b1", "b2", "p"};
    // Types 5, 8 and 9 write BMP, PNG and TIF. The pixels are compared exactly, so a format that
    // loses detail could not be added to this list.
    for (int type : {5, 8, 9}) {
        SCOPED_TRACE(type);
        // Boxes and progress would add up over the three runs, so both are emptied before each
        // one.
        fw::test::Reset();
        progress.clear();
        ASSERT_EQ(run(folderState(type)), BatchRunner::Result::Done);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
        const std::string ext = batch::saveType(type).extension;
        for (const auto& t : titles) {
            const Picture in = readPicture(source + t + (t == "p" ? ".png" : ".bmp"));
            const Picture out = readPicture(target + t + ext);
            // Rules out the case where source and output are both unreadable and so compare equal.
            ASSERT_GT(in.width, 0);
            EXPECT_EQ(out.width, in.width) << t;
            EXPECT_EQ(out.height, in.height) << t;
            EXPECT_EQ(out.rgb, in.rgb) << t;
        }
        // The total with 0 done comes first, then one report after each image, and (0, 0) closes
        // the sequence.
        const std::vector<std::pair<int, int>> counted = {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {0, 0}};
        EXPECT_EQ(progress, counted);
        EXPECT_EQ(app->GetOpenDocumentCount(), 0);   // save mode 2 closed them
        EXPECT_TRUE(main->IsWindowEnabled());
    }
}

TEST_F(Batch, RecorderWithACommandAndAFilterStep)
{
    makeImages();
    recordMirrorAndInvert();
    // PNG is used so the pixels survive exactly. Each output must show both steps: a missing
    // mirror or a missing inversion gives a different picture.
    ASSERT_EQ(run(folderState(8, 1)), BatchRunner::Result::Done);
    for (const std::string t : {"b0", "b1", "b2", "p"}) {
        const Picture in = readPicture(source + t + (t == "p" ? ".png" : ".bmp"));
        const Picture out = readPicture(target + t + ".png");
        EXPECT_EQ(out.rgb, mirroredAndInverted(in).rgb) << t;
    }
}

TEST_F(Batch, AFileThatIsNoImageStopsAndKeepsWhatWasDone)
{
    makeImages();
    {
        // The extension makes the batch pick this file up, while its 12 bytes of text are no BMP
        // header, so the failure comes at the open.
        HANDLE f = ::CreateFileA((source + "z.bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        ::WriteFile(f, "not an image", 12, &n, nullptr);
        ::CloseHandle(f);
    }
    ASSERT_EQ(run(folderState(5)), BatchRunner::Result::Stopped);
    // Both the reader's box and the batch's name the file.
    ASSERT_GE(fw::test::Boxes().size(), 2u);
    const std::string named = source + "z.bmp\n";
    // The batch's box comes last and is compared in full. The reader's comes just before it, and
    // there just the leading file name is checked.
    EXPECT_EQ(fw::test::Boxes().back().text, named + BatchRunner::kOpenFailed);
    const std::string reader = fw::test::Boxes()[fw::test::Boxes().size() - 2].text;
    EXPECT_EQ(reader.compare(0, named.size(), named), 0) << reader;
    EXPECT_TRUE(main->IsWindowEnabled());
    // The folder's order decides which were done before the broken file.
    std::vector<std::string> order;
    // Rebuilds the batch's own order: extension by extension, and within each as the folder search
    // lists the files.
    for (const auto& ext : batch::everySourceExtension())
        for (const auto& n : listed(ext))
            order.push_back(n);
    bool before = true;
    for (const auto& n : order) {
        const std::string out = target + batch::fileTitle(n) + ".bmp";
        // With the order b0, b1, z, b2, for example, outputs are expected for b0 and b1 and for
        // none after them. The flag turns at the broken file, which has no output itself.
        if (n == "z.bmp") {
            before = false;
            EXPECT_FALSE(exists(out));
            continue;
        }
        EXPECT_EQ(exists(out), before) << n;
    }
    // The closing (0, 0) report comes after a stop as well.
    EXPECT_EQ(progress.back(), (std::pair<int, int>{0, 0}));
}

TEST_F(Batch, AFailedSaveStopsWithItsMessage)
{
    makeImages();
    // The second name in the search order is blocked, so there is one file before the failure and
    // one after it to check.
    const std::vector<std::string> bmps = listed("bmp");
    ASSERT_EQ(bmps.size(), 3u);
    // The second file's output is read-only.
    const std::string locked = target + batch::fileTitle(bmps[1]) + ".png";
    // The content does not matter, just that a file of that name exists. It has to be written
    // before it is made read-only, since CREATE_ALWAYS fails on a read-only file.
    writeBmp(locked, 1, 1, 0);
    ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    batch::BatchState s = folderState(8);
    s.sourceType = 2;   // BMP alone
    ASSERT_EQ(run(s), BatchRunner::Result::Stopped);
    // The message names the output that could not be written, not the source.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{locked + "\n" + BatchRunner::kSaveFailed});
    EXPECT_TRUE(exists(target + batch::fileTitle(bmps[0]) + ".png"));
    EXPECT_FALSE(exists(target + batch::fileTitle(bmps[2]) + ".png"));
    EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(Batch, ShiftStopsSilentlyAtEachCheckpoint)
{
    makeImages();
    batch::BatchState s = folderState(5);
    s.sourceType = 2;
    // Checks per image: before the open, after it, after the play.
    const int images = 3;
    // Three checks for each of three images give nine places to stop, and each is tried in a run
    // of its own.
    for (int at = 1; at <= 3 * images; ++at) {
        SCOPED_TRACE(at);
        fw::test::Reset();
        shell_test::freshFolder("tv_batch_out");
        shiftChecks = 0;
        shiftAt = at;
        EXPECT_EQ(run(s), BatchRunner::Result::Stopped);
        EXPECT_TRUE(fw::test::Boxes().empty());
        EXPECT_TRUE(main->IsWindowEnabled());
        int saved = 0;
        for (const auto& n : listed("bmp"))
            saved += exists(target + n);
        // Three checks are spent per finished image: stopping at check 5 leaves 4 / 3 = 1 output.
        // The names match the sources because the save type is BMP too.
        EXPECT_EQ(saved, (at - 1) / 3);
        // The first check of an image comes before its open, so nothing is open then. At the other
        // two the image's document is left open: check 4 leaves none, check 5 leaves one.
        EXPECT_EQ(app->GetOpenDocumentCount(), (at - 1) % 3 == 0 ? 0 : 1);
        // Closes what the stopped run left, so the next count of open documents starts from zero.
        while (CTarvDoc* d = getActiveDoc()) {
            d->SetModifiedFlag(false);
            d->OnCloseDocument();
        }
    }
}

TEST_F(Batch, OutputsThatWouldCollideKeepTheBatchFromStarting)
{
    makeImages();
    writeBmp(source + "p.bmp", 2, 2, 3);   // "p.png" and "p.bmp" give one name
    // The collision is found before any work is done: no document is opened, and b0 has no output
    // although its own name is free.
    ASSERT_EQ(run(folderState(5)), BatchRunner::Result::NotStarted);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_NE(fw::test::Boxes()[0].text.find("処理を開始できません"), std::string::npos);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_FALSE(exists(target + "b0.bmp"));
}

// ---- open documents and the scanner ----

TEST_F(Batch, OpenDocumentsAreEachProcessedOnce)
{
    newDocument();
    newDocument();
    ASSERT_EQ(app->GetOpenDocumentCount(), 2);
    batch::BatchState s = savingState(batch::SourceOpenDocuments, batch::SaveAndClose, 8);
    // These documents have no path, so their outputs take generated names, in sequence from 1.
    ASSERT_EQ(run(s), BatchRunner::Result::Done);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_TRUE(exists(target + "Recorder1.png"));
    EXPECT_TRUE(exists(target + "Recorder2.png"));
    EXPECT_FALSE(exists(target + "Recorder3.png"));
    EXPECT_EQ(progress.front(), (std::pair<int, int>{2, 0}));
}

// Open-documents mode takes its list before the first play: documents the
// recorder closes are not touched again, documents it creates are not
// processed, and the save goes to the document processed while it lives,
// else to the active one.
TEST_F(Batch, OpenDocumentsWithARecorderThatClosesOrCreatesDocuments)
{
    // One row for each recorder: its steps by id, 102 to close and 100 to create, the way to save,
    // and what must be in the target folder and still open afterwards.
    struct Case {
        const char* name;
        std::vector<int> steps;
        int saveMode, saveType;
        BatchRunner::Result result;
        std::vector<std::string> outputs;   // empty: see the row
        std::vector<std::string> openAfter;
    };
    // In the second row each play closes its document and makes a new one, which is then active
    // and is saved under a generated name. In the third the processed document lives on, so it is
    // saved under its own name and the three created ones stay open untitled.
    const std::vector<Case> cases = {
        {"closes, no save", {102}, batch::SaveNone, 5, BatchRunner::Result::Done, {}, {}},
        {"closes and creates, save and close", {102, 100}, batch::SaveAndClose, 8, BatchRunner::Result::Done,
         {"Recorder1.png", "Recorder2.png", "Recorder3.png"}, {}},
        {"creates, save into the folder", {100}, batch::SaveToFolder, 5, BatchRunner::Result::Done,
         {"a.bmp", "b.bmp", "c.bmp"}, {"", "", "", "a.bmp", "b.bmp", "c.bmp"}},
    };
    for (const char* t : {"a", "b", "c"})
        writeBmp(source + t + ".bmp", 4, 3, t[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::test::Reset();
        progress.clear();
        shell_test::freshFolder("tv_batch_out");
        // Set back for each row, so the names expected do not depend on the rows before.
        batch::generatedNames().counter = 1;
        for (const char* t : {"a", "b", "c"})
            ASSERT_NE(app->OpenDocumentFile((source + t + ".bmp").c_str()), nullptr);
        // New steps are made for each row because the recorder takes them over.
        std::vector<CMacroCmd*> tracks;
        for (int id : c.steps)
            tracks.push_back(new CMacroCmd(id, false, true, false));
        makeRecorder(tracks);
        batch::BatchState s = savingState(batch::SourceOpenDocuments, c.saveMode, c.saveType);
        // The book keeps the earlier rows' recorders, and the newest is the last, so its number is
        // the count.
        s.recorder = book->recorderCount();
        EXPECT_EQ(run(s), c.result);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
        // The total stays at the three documents listed at the start, whatever the recorder
        // creates or closes meanwhile.
        const std::vector<std::pair<int, int>> counted = {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {0, 0}};
        EXPECT_EQ(progress, counted);
        EXPECT_EQ(saved(), c.outputs);
        EXPECT_EQ(openNames(), c.openAfter);
        // Outputs whose names start with R come from documents the recorder created and have no
        // source file, so just the others are compared with one.
        for (const std::string& out : c.outputs)
            if (out[0] != 'R') {
                const Picture in = readPicture(source + batch::fileTitle(out) + ".bmp");
                EXPECT_EQ(readPicture(target + out).rgb, in.rgb) << out;
            }
        EXPECT_TRUE(main->IsWindowEnabled());
        closeAll();
    }
}

// A recorder that closes the document it plays on: the active document is
// saved in its place; once nothing is left to save the batch stops with the
// save message.
TEST_F(Batch, ARecorderThatClosesItsDocumentSavesTheActiveOne)
{
    for (const char* t : {"a", "b"}) {
        writeBmp(source + t + ".bmp", 4, 3, t[0]);
        ASSERT_NE(app->OpenDocumentFile((source + t + ".bmp").c_str()), nullptr);
    }
    makeRecorder({new CMacroCmd(102, false, true, false)});
    batch::BatchState s = savingState(batch::SourceOpenDocuments, batch::SaveToFolder, 5);
    s.recorder = 1;
    EXPECT_EQ(run(s), BatchRunner::Result::Stopped);
    // With no document left there is no output path to name, so the message stands alone, without
    // the path line that a failed write puts before it.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kSaveFailed});
    // The first play closed "a"; "b", active then, was saved under its own
    // name; the second play closed "b" with nothing left.
    EXPECT_EQ(saved(), std::vector<std::string>{"b.bmp"});
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(progress.back(), (std::pair<int, int>{0, 0}));
    EXPECT_TRUE(main->IsWindowEnabled());
}

// The two options take the recorder's open and save steps away: an open
// step opens its own file beside the batch's, a save step saves the active
// document (the one opened) to its own path.
TEST_F(Batch, IgnoreOpenAndIgnoreSaveSkipTheRecordersSteps)
{
    writeBmp(source + "b0.bmp", 5, 4, 1);
    const std::string aux = shell_test::freshFolder("tv_batch_aux");
    writeBmp(aux + "x.bmp", 3, 2, 7);
    const std::string savedByStep = aux + "y.qvf";
    // The open step comes first, so when both steps run the save goes to the document just opened
    // and not to the batch's own.
    makeRecorder({pathStep(101, aux + "x.bmp"), pathStep(103, savedByStep)});
    for (int ignoreOpen : {0, 1})
        for (int ignoreSave : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "ignore open " << ignoreOpen << ", save " << ignoreSave);
            fw::test::Reset();
            shell_test::freshFolder("tv_batch_out");
            ::DeleteFileA(savedByStep.c_str());
            // The batch closes its own document after saving, so whatever is still open afterwards
            // came from the recorder's open step.
            batch::BatchState s = folderState(8, 1);
            s.sourceType = 2;
            s.ignoreOpen = ignoreOpen;
            s.ignoreSave = ignoreSave;
            ASSERT_EQ(run(s), BatchRunner::Result::Done);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
            // The batch's own output is the source's picture either way.
            EXPECT_EQ(readPicture(target + "b0.png").rgb, readPicture(source + "b0.bmp").rgb);
            // Even when the save step has stored the batch's document as y.qvf, the output is
            // still named after the source file.
            EXPECT_EQ(saved(), std::vector<std::string>{"b0.png"});
            // The step's save went to the document the open step made active.
            EXPECT_EQ(exists(savedByStep), !ignoreSave);
            // The opened document goes by its own name until the save step gives it the new path,
            // so x.bmp turns into y.qvf when saving is not ignored.
            std::vector<std::string> left;
            if (!ignoreOpen)
                left.push_back(ignoreSave ? "x.bmp" : "y.qvf");
            EXPECT_EQ(openNames(), left);
            if (!ignoreSave) {
                // Without the open step the batch's document is still the active one, so the save
                // step stores that picture instead.
                const std::string from = ignoreOpen ? source + "b0.bmp" : aux + "x.bmp";
                EXPECT_EQ(readPicture(savedByStep).rgb, readPicture(from).rgb);
            }
            closeAll();
        }
}

TEST_F(Batch, ScannerDocumentsAreSavedWithGeneratedNamesAcrossBatches)
{
    newDocument();   // already open: not a scanned image
    CTarvDoc* old = getActiveDoc();
    // Stands in for the scan. The nonzero result lets the batch go on, and the two documents made
    // during the call are the ones it must process.
    BatchRunner::seams().acquire = [this] {
        newDocument();
        newDocument();
        return 1;
    };
    batch::BatchState s = savingState(batch::SourceScanner, batch::SaveAndClose, 5);
    ASSERT_EQ(run(s), BatchRunner::Result::Done);
    EXPECT_TRUE(exists(target + "Recorder1.bmp"));
    EXPECT_TRUE(exists(target + "Recorder2.bmp"));
    // The document that was open before the scan is neither saved nor closed.
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(getActiveDoc(), old);
    // The same state is run again. Numbering goes on at 3 and 4, so the second batch does not
    // overwrite the outputs of the first.
    ASSERT_EQ(run(s), BatchRunner::Result::Done);
    EXPECT_TRUE(exists(target + "Recorder3.bmp"));
    EXPECT_TRUE(exists(target + "Recorder4.bmp"));
    // Without a scan the batch ends at once, silently.
    fw::test::Reset();
    BatchRunner::seams().acquire = [] { return 0; };
    EXPECT_EQ(run(s), BatchRunner::Result::NotStarted);
    EXPECT_TRUE(fw::test::Boxes().empty());
}

// Without a test seam the scanner mode runs the program's own scan; in a
// prefix without a source manager it makes no document, and the batch ends
// with its end message, leaving the open documents alone.
TEST_F(Batch, ScannerModeRunsTheProgramsScan)
{
    if (TwainLIB::IsInstall())
        GTEST_SKIP() << "runs without a source manager";
    newDocument();
    CTarvDoc* old = getActiveDoc();
    old->SetModifiedFlag(false);
    batch::BatchState s = savingState(batch::SourceScanner, batch::SaveAndClose, 5);
    // The scan ran but added no document, so the batch finishes with a total of zero and its end
    // message. That differs from a scan call that returns 0, which gives NotStarted and no
    // message.
    EXPECT_EQ(run(s), BatchRunner::Result::Done);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(getActiveDoc(), old);
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(progress.front(), (std::pair<int, int>{0, 0}));
    EXPECT_TRUE(main->IsWindowEnabled());
}

#if defined(TV_FAKE_TWAIN_DLL)
// Scanner mode through the program's scan over the scripted source manager
// (copied into the prefix's Windows folder for this test; the runner makes
// this program load it rather than the system's): the two scanned images
// become the new documents saved as "Recorder1" and "Recorder2".
TEST_F(Batch, ScannerModeSavesTheImagesOfARealScan)
{
    char folder[MAX_PATH];
    const UINT n = ::GetWindowsDirectoryA(folder, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The Windows path has no final backslash unless it is a drive's root, so one is added where
    // needed.
    const std::string manager = std::string(folder, n) + (folder[n - 1] == '\\' ? "" : "\\") + "TWAIN_32.DLL";
    ASSERT_TRUE(::CopyFileA(TV_FAKE_TWAIN_DLL, manager.c_str(), FALSE)) << manager;
    // Removes the copied library at the end of the test, also after a failed assertion. The module
    // is released first, because Windows will not delete a library that is still loaded.
    struct Installed {
        std::string path;
        HMODULE pinned;
        ~Installed()
        {
            if (pinned)
                ::FreeLibrary(pinned);
            ::DeleteFileA(path.c_str());
        }
    } installed{manager, ::LoadLibraryA(manager.c_str())};
    ASSERT_NE(installed.pinned, nullptr);
    // Gives the address of the script held inside the library, and null when the loaded library
    // has no such export.
    auto scriptOf = reinterpret_cast<faketwain::ScriptFn>(
        reinterpret_cast<void*>(::GetProcAddress(installed.pinned, "TvTwainScript")));
    ASSERT_NE(scriptOf, nullptr) << "the system's manager was loaded: the runner sets this program's DLL override";
    faketwain::Script* script = scriptOf();
    // Puts the script back to its starting state before images and events are added to it.
    faketwain::resetToFlatbed(*script);
    // Two RGB pictures, rows top-down, every pixel different.
    const int sizes[2][2] = {{5, 3}, {4, 6}};
    std::vector<uint8_t> rows[2];
    for (int i = 0; i < 2; ++i) {
        const int w = sizes[i][0], h = sizes[i][1];
        rows[i].resize(size_t(w) * h * 3);
        // 29 is odd, so the values repeat just after 256 steps, more than the 45 and 72 bytes used
        // here. The first picture starts 3, 32, 61 and the second at 104.
        for (size_t k = 0; k < rows[i].size(); ++k)
            rows[i][k] = uint8_t(k * 29 + i * 101 + 3);
        script->images[script->imageCount++] = faketwain::rgbImage(w, h, rows[i].data());
    }
    // The events are played in this order: the source first reports that images are ready, then
    // asks to be closed.
    script->events[script->eventCount++] = {twain::MSG_XFERREADY, 2};
    script->events[script->eventCount++] = {twain::MSG_CLOSEDSREQ, 0};

    batch::BatchState s = savingState(batch::SourceScanner, batch::SaveAndClose, 5);
    ASSERT_EQ(run(s), BatchRunner::Result::Done);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{BatchRunner::kFinished});
    EXPECT_EQ(saved(), (std::vector<std::string>{"Recorder1.bmp", "Recorder2.bmp"}));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Output i + 1 must hold scanned image i, which checks that the names follow the order of
        // scanning.
        const Picture out = readPicture(target + "Recorder" + std::to_string(i + 1) + ".bmp");
        ASSERT_EQ(out.width, sizes[i][0]);
        ASSERT_EQ(out.height, sizes[i][1]);
        // The picture read back holds 16-bit values, so the high byte is compared with the 8-bit
        // original. Both run top-down, RGB and without padding, so one index serves both.
        for (size_t k = 0; k < rows[i].size(); ++k)
            ASSERT_EQ(out.rgb[k] >> 8, rows[i][k]) << k;
    }
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    // The total is the number of scanned documents, known once the scan is over, so the first
    // report already says two.
    const std::vector<std::pair<int, int>> counted = {{2, 0}, {2, 1}, {2, 2}, {0, 0}};
    EXPECT_EQ(progress, counted);
    EXPECT_TRUE(main->IsWindowEnabled());
}
#endif

} // namespace batch_test
