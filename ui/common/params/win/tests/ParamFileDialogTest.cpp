// The "ﾌｧｲﾙ" dialog of the named parameter sets and the profile functions
// under it, with the dialog driven inside its modal loop and its boxes
// answered by script.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/TestSeams.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/PrivateProfileStore.h"

namespace param_dialog_test {

// Empties the folder when an earlier run left it, creates it when it is missing, and returns its
// path with a trailing backslash, so callers append a file name directly.
std::string freshFolder(const char* name)
{
    char tmp[MAX_PATH];
    ::GetTempPathA(sizeof tmp, tmp);
    const std::string dir = std::string(tmp) + name;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // The attributes are reset first because DeleteFileA refuses a read-only file, such as
            // the locked.FFR an interrupted run can leave behind.
            const std::string f = dir + "\\" + fd.cFileName;
            ::SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
            // RemoveDirectoryA takes only empty folders, which is enough for the ones these tests
            // create (folder.FFR, dir.FFR).
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryA(f.c_str());
            else
                ::DeleteFileA(f.c_str());
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
    }
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "\\";
}

// Read in binary so line ends count in comparisons. A file that cannot be opened gives an empty
// string.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dialog as the tests run it: whether it has ended is visible.
class ProbeDlg : public CParamFileIODlg {
public:
    bool Ended() const { return m_bEnded; }
};

// True for a folder as well as for a file.
bool exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives each test an empty folder and a reset framework script. A test fills a ProbeDlg with
// prepare, then run shows it and lets the queued action type and press; the result is DoModal's
// return code.
class ParamDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::Reset();
        dir = freshFolder("tarv_param_sets");
    }
    void TearDown() override { fw::test::Reset(); }

    // Gives the dialog something to save: one set holding a long, a double and a text. The spaces
    // and quotes in the text are there to show that a load brings them back unchanged.
    void prepare(ProbeDlg& d)
    {
        d.m_folder = dir;
        d.m_ext = ".FFR";
        d.m_file.description = "ﾌﾗｸﾀﾙ ver 1.0";
        CParamSet* s = d.m_file.sets.AddNewSet();
        s->Add(new CLongParam(42));
        s->Add(new CDoubleParam(0.1));
        s->Add(new CStringParam("  padded \"x\"  "));
    }
    // Runs the dialog; `act` types names and presses buttons inside it.
    int run(ProbeDlg& d, std::function<void(CDialog*)> act)
    {
        // Queued before DoModal, which blocks until the dialog ends; the action has to run from
        // inside its loop.
        fw::test::OnNextDialog(std::move(act));
        return static_cast<int>(d.DoModal());
    }
    static void type(CDialog* d, const char* name) { ::SetDlgItemTextA(d->m_hWnd, CParamFileIODlg::kNameBox, name); }
    // SendMessageA returns only after the command handler has finished, message boxes included, so
    // the caller can look at the outcome at once.
    static void press(CDialog* d, int id)
    {
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(d->m_hWnd, id)));
    }
    // Types, presses, and when the dialog is still open cancels it.
    std::function<void(CDialog*)> typeAndPress(const char* name, int id, bool* stayedOpen = nullptr)
    {
        // The pointers are captured, not what they point to: name and stayedOpen must live until
        // the dialog has run.
        return [=](CDialog* d) {
            type(d, name);
            press(d, id);
            // An ended dialog can keep its window until the modal loop unwinds, so the end flag is
            // asked as well as the window.
            const bool open = ::IsWindow(d->m_hWnd) && ::IsWindowVisible(d->m_hWnd) && !endedNow(d);
            if (stayedOpen)
                *stayedOpen = open;
            // Without this the modal loop would go on waiting and the test would hang.
            if (open)
                press(d, IDCANCEL);
        };
    }
    // The cast holds because run accepts only a ProbeDlg.
    static bool endedNow(CDialog* d) { return static_cast<ProbeDlg*>(d)->Ended(); }
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> t;
        for (const auto& b : fw::test::Boxes())
            t.push_back(b.text);
        return t;
    }

    // Ends in a backslash, as freshFolder returns it.
    std::string dir;
};

// The blocks build on each other: the file saved first is loaded by the third dialog and deleted
// by the last. The dialog returns 101 after a save, 100 after a load and 102 after a delete.
TEST_F(ParamDialog, SaveLoadAndDeleteByName)
{
    {
        ProbeDlg d;
        prepare(d);
        EXPECT_EQ(run(d, typeAndPress("test", CParamFileIODlg::kSave)), 101);
        EXPECT_EQ(d.m_name, "test");
        EXPECT_TRUE(exists(dir + "test.FFR"));
    }
    {
        ProbeDlg d;
        prepare(d);
        // A typed extension that matches m_ext apart from case is kept and not doubled.
        EXPECT_EQ(run(d, typeAndPress("more.ffr", CParamFileIODlg::kSave)), 101);
        EXPECT_TRUE(exists(dir + "more.ffr"));
        EXPECT_FALSE(exists(dir + "more.ffr.FFR"));
    }
    {
        // prepare is left out here, so the values checked below can only come from the file. TEST
        // finds test.FFR because Windows ignores case in file names.
        ProbeDlg d;
        d.m_folder = dir;
        d.m_ext = ".FFR";
        EXPECT_EQ(run(d, typeAndPress("TEST", IDOK)), 100);
        EXPECT_EQ(d.m_file.description, "ﾌﾗｸﾀﾙ ver 1.0");
        ASSERT_EQ(d.m_file.sets.size(), 1u);
        const CParamSet& s = *d.m_file.sets.at(0);
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s.longAt(0)->value, 42);
        EXPECT_EQ(s.doubleAt(1)->value, 0.1);
        EXPECT_EQ(s.textAt(2)->value, "  padded \"x\"  ");
        EXPECT_FALSE(d.m_file.system);
    }
    {
        ProbeDlg d;
        prepare(d);
        fw::test::ScriptAnswers({IDYES});
        EXPECT_EQ(run(d, typeAndPress("test", CParamFileIODlg::kDelete)), 102);
        EXPECT_FALSE(exists(dir + "test.FFR"));
    }
}

TEST_F(ParamDialog, ListShowsTheFolderUpperCasedAndSorted)
{
    // The trail byte of the two-byte character 0x83 0x61 equals ASCII 'a'. Upper-casing byte by
    // byte would make it 0x41, a different character. The .txt file and the folder named like a
    // parameter file must not be listed.
    for (const char* n : {"beta.FFR", "alpha.ffr", "other.txt", "\x83\x61mix.Ffr"}) {
        std::ofstream(dir + n) << "[Header]\r\n";
    }
    ::CreateDirectoryA((dir + "folder.FFR").c_str(), nullptr);
    ProbeDlg d;
    prepare(d);
    d.m_name = "start";
    std::vector<std::string> items;
    std::string shown;
    // The box is read inside the action because its window is gone once run returns.
    run(d, [&](CDialog* dlg) {
        HWND box = ::GetDlgItem(dlg->m_hWnd, CParamFileIODlg::kNameBox);
        const int n = int(::SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[300] = {};
            ::SendMessageA(box, CB_GETLBTEXT, i, LPARAM(buf));
            items.push_back(buf);
        }
        char text[300] = {};
        ::GetWindowTextA(box, text, sizeof text);
        shown = text;
        press(dlg, IDCANCEL);
    });
    std::vector<std::string> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"ALPHA", "BETA", "\x83\x61MIX"}));
    EXPECT_EQ(shown, "START");
}

TEST_F(ParamDialog, QuestionsAndRefusalsKeepTheDialogOpen)
{
    {
        ProbeDlg d;
        prepare(d);
        ASSERT_EQ(run(d, typeAndPress("keep", CParamFileIODlg::kSave)), 101);
    }
    // Each refused action must leave these bytes as they are.
    const std::string before = bytesOf(dir + "keep.FFR");
    // One row: the name typed, the button pressed, the answers for question boxes, and the text of
    // the one box expected.
    struct Case {
        const char* name;
        int button;
        std::vector<int> answers;
        const char* box;
    };
    // An empty name, a path, a drive prefix and a device name all get the same refusal. The two
    // rows answered with IDNO check that declining a question changes nothing.
    const Case cases[] = {
        {"keep", CParamFileIODlg::kSave, {IDNO}, "ﾌｧｲﾙが既に存在しています。\n上書きしてもよろしいですか？"},
        {"", CParamFileIODlg::kSave, {}, "名前を指定してください"},
        {"", IDOK, {}, "名前を指定してください"},
        {"", CParamFileIODlg::kDelete, {}, "名前を指定してください"},
        {"..\\..\\x", CParamFileIODlg::kSave, {}, "名前を指定してください"},
        {"C:x", CParamFileIODlg::kSave, {}, "名前を指定してください"},
        {"CON", CParamFileIODlg::kSave, {}, "名前を指定してください"},
        {"absent", IDOK, {}, "ﾌｧｲﾙが見つかりません"},
        {"absent", CParamFileIODlg::kDelete, {}, "ﾌｧｲﾙが見つかりません"},
        {"keep", CParamFileIODlg::kDelete, {IDNO}, "ﾌｧｲﾙを削除します。\nよろしいですか？"},
    };
    for (const Case& c : cases) {
        // Boxes collects across dialogs, and each case expects exactly one, so the record is
        // cleared first.
        fw::test::Reset();
        fw::test::ScriptAnswers(c.answers);
        ProbeDlg d;
        prepare(d);
        bool open = false;
        // IDCANCEL comes from typeAndPress cancelling a dialog it found open; the open flag tells
        // that apart from a dialog that ended by itself.
        EXPECT_EQ(run(d, typeAndPress(c.name, c.button, &open)), IDCANCEL) << c.name;
        EXPECT_TRUE(open) << c.name;
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{c.box})) << c.name;
        EXPECT_EQ(bytesOf(dir + "keep.FFR"), before) << c.name;
    }
}

// The system file is written through CParamFile directly, to set its flag; the dialog then has to
// refuse save and delete but allow a load.
TEST_F(ParamDialog, SystemFilesLoadButAreNeitherOverwrittenNorDeleted)
{
    CParamFile f;
    f.system = true;
    f.description = "sys";
    f.sets.AddNewSet()->Add(new CLongParam(1));
    ASSERT_EQ(f.Save(PrivateProfileStore::instance(), dir + "sys.FFR"), 1);
    const std::string before = bytesOf(dir + "sys.FFR");
    // No answers are scripted: the refusal must be the only box, with no overwrite or delete
    // question before it.
    for (int button : {int(CParamFileIODlg::kSave), int(CParamFileIODlg::kDelete)}) {
        fw::test::Reset();
        ProbeDlg d;
        prepare(d);
        bool open = false;
        EXPECT_EQ(run(d, typeAndPress("sys", button, &open)), IDCANCEL);
        EXPECT_TRUE(open);
        ASSERT_EQ(fw::test::Boxes().size(), 1u);
        EXPECT_EQ(fw::test::Boxes()[0].text, button == CParamFileIODlg::kSave ? "ｼｽﾃﾑ定義のﾌｧｲﾙに上書きはできません"
                                                                              : "ｼｽﾃﾑ定義のﾌｧｲﾙは削除できません");
    }
    EXPECT_EQ(bytesOf(dir + "sys.FFR"), before);
    ProbeDlg d;
    prepare(d);
    EXPECT_EQ(run(d, typeAndPress("sys", IDOK)), 100);
    EXPECT_TRUE(d.m_file.system);
}

TEST_F(ParamDialog, FailedSavesTellAndKeepTheOldFile)
{
    {
        ProbeDlg d;
        prepare(d);
        ASSERT_EQ(run(d, typeAndPress("locked", CParamFileIODlg::kSave)), 101);
    }
    const std::string path = dir + "locked.FFR";
    const std::string before = bytesOf(path);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    fw::test::Reset();
    // Answers the overwrite question, so box 0 is that question and box 1 the failure message.
    fw::test::ScriptAnswers({IDYES});
    ProbeDlg d;
    prepare(d);
    // Differs from the saved text, so a write that got through would show in the byte comparison.
    d.m_file.description = "changed";
    // A failed save ends the dialog with 0. Had it stayed open, typeAndPress would have cancelled
    // it and the result would be IDCANCEL.
    EXPECT_EQ(run(d, typeAndPress("locked", CParamFileIODlg::kSave)), 0);
    ASSERT_EQ(fw::test::Boxes().size(), 2u);
    EXPECT_EQ(fw::test::Boxes()[1].text, "ﾌｧｲﾙの保存に失敗しました");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(bytesOf(path), before);

    ::CreateDirectoryA((dir + "dir.FFR").c_str(), nullptr);
    fw::test::Reset();
    // A folder holds the target name here. Only the failure message is expected, so no overwrite
    // question may come up for something that is not a file.
    ProbeDlg e;
    prepare(e);
    EXPECT_EQ(run(e, typeAndPress("dir", CParamFileIODlg::kSave)), 0);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの保存に失敗しました");
}

TEST_F(ParamDialog, TextsSurviveTheSystemProfileFunctions)
{
    PrivateProfileStore& store = PrivateProfileStore::instance();
    CParamFile f;
    f.description = " described ";
    CParamSet* s = f.sets.AddNewSet();
    // The system's profile functions strip blanks around a value and a matching pair of quotes, so
    // such texts survive only if the stored form protects them. The last one has a trail byte
    // equal to the backslash, followed by a real backslash.
    const char* texts[] = {" lead", "trail ", "\"quoted\"", "\"half", "PROFILE_ERROR_STRING", "", "a=b;c", "\x95\x5C\\"};
    for (const char* t : texts)
        s->Add(new CStringParam(t));
    // Six fixed decimals would turn this into zero, so the saved form has to keep the exponent or
    // enough digits.
    s->Add(new CDoubleParam(-1.25e-8));
    // The smallest 32-bit long, written as a difference because 2147483648 itself does not fit a
    // long.
    s->Add(new CLongParam(-2147483647 - 1));
    const std::string path = dir + "texts.FFR";
    ASSERT_EQ(f.Save(store, path), 1);
    CParamFile g;
    ASSERT_TRUE(g.Load(store, path));
    const CParamSet& r = *g.sets.at(0);
    // Eight texts at indexes 0 to 7, then the double at 8 and the long at 9.
    ASSERT_EQ(r.size(), std::size(texts) + 2);
    for (size_t i = 0; i < std::size(texts); ++i) {
        // Stops the test before a null pointer is read on the next line.
        ASSERT_NE(r.textAt(i), nullptr) << i;
        EXPECT_EQ(r.textAt(i)->value, texts[i]) << i;
    }
    EXPECT_EQ(r.doubleAt(std::size(texts))->value, -1.25e-8);
    EXPECT_EQ(r.longAt(std::size(texts) + 1)->value, -2147483647 - 1);
}

} // namespace param_dialog_test
