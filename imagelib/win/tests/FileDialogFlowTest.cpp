// The open and save dialogs driven as a user would, inside their modal
// loop, with message boxes recorded through the host.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/testing/TypedKeys.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Pages.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/jpeg/JpgIO.h"
#include "imagelib/formats/tiff/TifIO.h"
#include "imagelib/win/DefaultPages.h"
#include "imagelib/win/tests/WinTestKit.h"
#include "imagelib/wincore/EntryChoice.h"
#include "imagelib/wincore/PageTexts.h"

namespace {

using wintest::DialogHook;
using wintest::pump;

// These give the tests the format objects' own records, so a test can set saveInfo() or loadInfo()
// before a dialog runs and read what its pages stored afterwards.
JPG_FILE::JpgIO& jpeg() { return *static_cast<JPG_FILE::JpgIO*>(tarv::jpegFormat()); }
TIF_FILE::TifIO& tiff() { return *static_cast<TIF_FILE::TifIO*>(tarv::tiffFormat()); }

// Each test starts as the first dialog of the process would.
struct Dialogs : ::testing::Test {
    wintest::RecordingHost host;
    ImageLIB lib;
    ImageLIB::FileDlg rq;
    ImageLIB::FileBuf files;
    void SetUp() override
    {
        // The memory outlives a dialog and is kept apart for opening (false) and saving (true).
        // Without this reset a dialog would start at the format and position an earlier test left
        // behind.
        QVFileDialog::memory(false) = QVFileDialog::Memory{};
        QVFileDialog::memory(true) = QVFileDialog::Memory{};
    }
    // Both calls block in the dialog's modal loop and answer the number of files taken, 0 after
    // Cancel. A test therefore makes its DialogHook first, and the hook's lambda does the clicking
    // while the call is still running.
    int open() { return lib.openDlg(nullptr, rq, files, ImageLIB::FileIO{}, 1); }
    int save() { return lib.saveDlg(nullptr, rq, files, ImageLIB::FileIO{}, 1); }
};

HWND pageItem(QVFileDialog& d, int slot, int id) { return GetDlgItem(d.pageWindow(slot), id); }

TEST_F(Dialogs, AllFilesShowsTheDefaultPagesAndCancelReturnsZero)
{
    // Set inside the hook and checked after the dialog: if the lambda were not run, its
    // expectations would be skipped without a failure.
    bool ran = false;
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        ran = true;
        pump(sys);
        // The all-files entry is the last of the list, hence count() - 1, here and in the other
        // tests.
        EXPECT_EQ(d.currentFormat(), d.list().count() - 1);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_NE(d.page(slot), nullptr) << slot;
            EXPECT_TRUE(IsWindow(d.pageWindow(slot))) << slot;
        }
        EXPECT_EQ(d.page(3), nullptr);
        // The dialog is as wide as its frame and the buttons sit at its edge.
        RECT ok, frame;
        GetWindowRect(GetDlgItem(sys, IDOK), &ok);
        GetWindowRect(GetDlgItem(d.hwnd(), 1041), &frame);
        EXPECT_EQ(ok.right, frame.right);
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(open(), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Dialogs, OpenShowsEachFormatsPagesAtTheirSlots)
{
    bool ran = false;
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        ran = true;
        pump(sys);
        // Taken while all files is selected, before a type change can replace a page. They are the
        // reference for which slots stay and where slot 2 must remain.
        iIMGIO::DLGUI* defaults[3] = {d.page(0), d.page(1), d.page(2)};
        POINT origin[3] = {d.pageOrigin(0), d.pageOrigin(1), d.pageOrigin(2)};
        // The pages stand below the file list, the preview in its column.
        EXPECT_LT(origin[0].x, origin[2].x);
        EXPECT_LT(origin[1].x, origin[2].x);
        EXPECT_EQ(origin[1].y, origin[2].y);
        // JPEG, PSD and PCD bring a load page of their own into slot 2. BMP, TIFF and PNG are
        // expected to keep the default page there.
        struct Case {
            const char* ext;
            iIMGIO::DLGUI* page;
            const char* shot;
        } cases[] = {{"jpg", tarv::pages::jpgLoad(), "open_jpeg"}, {"psd", tarv::pages::psdLoad(), "open_psd"},
                     {"pcd", tarv::pages::pcdLoad(), "open_pcd"},  {"bmp", defaults[2], "open_bmp"},
                     {"tif", defaults[2], "open_tiff"},            {"png", defaults[2], "open_png"}};
        for (const Case& c : cases) {
            int e = wintest::entryOf(d.list(), c.ext);
            wintest::selectType(sys, e);
            EXPECT_EQ(d.currentFormat(), e) << c.ext;
            EXPECT_EQ(d.page(0), defaults[0]) << c.ext;
            EXPECT_EQ(d.page(1), defaults[1]) << c.ext;
            EXPECT_EQ(d.page(2), c.page) << c.ext;
            // A failed ASSERT returns from the lambda alone, not from the test, so the code after
            // open() still runs.
            ASSERT_TRUE(IsWindow(d.pageWindow(2))) << c.ext;
            RECT r;
            GetWindowRect(d.pageWindow(2), &r);
            // The window rectangle comes in screen coordinates. It is mapped to the system
            // dialog's client area, the frame in which pageOrigin() is compared with it.
            MapWindowPoints(nullptr, sys, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, origin[2].x) << c.ext;
            EXPECT_EQ(r.top, origin[2].y) << c.ext;
            wintest::screenshot(sys, c.shot);
        }
        wintest::selectType(sys, d.list().count() - 1);
        EXPECT_EQ(d.page(2), defaults[2]);
        wintest::screenshot(sys, "open_all_files");
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(open(), 0);
    EXPECT_TRUE(ran);
}

TEST_F(Dialogs, SaveShowsEachFormatsPage)
{
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        // A save dialog leaves slots 0 and 1 empty and uses slot 2 for the format's options. The
        // page found there at the start is kept to compare with the all-files entry at the end.
        EXPECT_EQ(d.page(0), nullptr);
        EXPECT_EQ(d.page(1), nullptr);
        iIMGIO::DLGUI* empty = d.page(2);
        ASSERT_NE(empty, nullptr);
        struct Case {
            const char* ext;
            iIMGIO::DLGUI* page;
            const char* shot;
        } cases[] = {{"bmp", tarv::pages::bmpSave(), "save_bmp"}, {"gif", tarv::pages::gifSave(), "save_gif"},
                     {"jpg", tarv::pages::jpgSave(), "save_jpeg"}, {"png", tarv::pages::pngSave(), "save_png"},
                     {"tif", tarv::pages::tifSave(), "save_tiff"}};
        for (const Case& c : cases) {
            int e = wintest::entryOf(d.list(), c.ext);
            wintest::selectType(sys, e);
            EXPECT_EQ(d.page(2), c.page) << c.ext;
            EXPECT_TRUE(IsWindow(d.pageWindow(2))) << c.ext;
            // The new page leaves the keys where they were.
            EXPECT_TRUE(fw_testing::hasFocusIn(d.nameBox())) << c.ext;
            EXPECT_STREQ(d.defaultExt(), c.ext);
            wintest::screenshot(sys, c.shot);
        }
        wintest::selectType(sys, d.list().count() - 1);
        EXPECT_EQ(d.page(2), empty);
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(save(), 0);
}

// Each dialog opened at each format's pages, as the last dialog of its kind
// left it: the keys are in the name box, so a name typed there and Return
// open or save that file (an option page that took them got the letters, or
// kept only the digits, and Return took the name shown before).
TEST_F(Dialogs, ATypedNameAndReturnTakeThatFileAtEveryFormatsPages)
{
    wintest::TempDir dir("tarvlib_dlg_keys");
    rq.folder = dir.path.c_str();
    for (bool saving : {false, true}) {
        // The number of entries is known once a dialog has built its list, so the loop starts with
        // a bound of 1 and the hook raises it during the first pass. With seven entries, e then
        // runs from 0 to 6.
        int count = 1;
        for (int e = 0; e < count; ++e) {
            SCOPED_TRACE(std::string(saving ? "save" : "open") + " entry " + std::to_string(e));
            std::string name, typed;
            bool focused = false, closed = false;
            iIMGIO::DLGUI* option = nullptr;
            // The reset drops what the previous pass left, and the index then makes the dialog
            // come up at entry e. No type is selected by hand, because that would test the focus
            // after a change and not at the start.
            QVFileDialog::memory(saving) = QVFileDialog::Memory{};
            QVFileDialog::memory(saving).index = e;
            DialogHook hook([&](QVFileDialog& d, HWND sys) {
                pump(sys);
                count = d.list().count();
                option = d.page(2);
                const bool all = e == count - 1;
                // Entry 0 gives a name beginning with ko0 for opening and kw0 for saving, followed
                // by the entry's first extension, or png for all files. The separate prefixes keep
                // a name to be saved from matching a file written in the opening pass.
                name = std::string(saving ? "kw" : "ko") + std::to_string(e) + "." +
                       (all ? "png" : tarv::firstExt(d.list(), e));
                if (!saving)
                    dir.write(name, {0});
                // A loaded machine may not have made the dialog active yet;
                // activation puts the keys back where the dialog left them.
                if (GetForegroundWindow() != sys) {
                    SetForegroundWindow(sys);
                    pump(sys);
                }
                // GetFocus() answers null while this thread has no focus window. The wait is
                // bounded at 100 pumps, so a dialog that never gets the focus fails the
                // expectation below and does not hang the test.
                for (int i = 0; i < 100 && !GetFocus(); ++i)
                    pump(sys);
                focused = fw_testing::hasFocusIn(d.nameBox());
                fw_testing::typeText(name);
                // Typed keys arrive as messages, so the box fills while the loop is pumped. Return
                // must wait for the whole name, or it would take a shortened one.
                for (int i = 0; i < 100 && wintest::windowText(d.nameBox()) != name; ++i)
                    pump(sys);
                typed = wintest::windowText(d.nameBox());
                fw_testing::pressKey(VK_RETURN);
                pump(sys);
                // The outcome is noted before the fallback click. If Return did not close the
                // dialog, Cancel ends the modal loop so that open() or save() can return and the
                // failure is reported.
                closed = !IsWindowVisible(sys);
                if (!closed)
                    wintest::click(sys, IDCANCEL);
            });
            // The name, the focus state and the typed text are filled in by the hook during this
            // call, so they are compared after it.
            const int chosen = saving ? save() : open();
            EXPECT_NE(option, nullptr);
            EXPECT_TRUE(focused);
            EXPECT_EQ(typed, name);
            EXPECT_TRUE(closed);
            EXPECT_EQ(chosen, 1);
            if (chosen == 1) {
                EXPECT_EQ(std::string(files.list()), dir.file(name));
            }
        }
    }
    EXPECT_TRUE(host.boxes.empty());
}

// Two colours apart by more than a text's edge drawn twice.
bool apart(uint32_t a, uint32_t b)
{
    // Compares the three low bytes one by one and ignores the top one. A difference of 8 still
    // passes: 0x101010 and 0x181818 count as equal, while 0x191010 differs from 0x101010 by 9 in
    // one byte and is apart.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 8)
            return true;
    return false;
}

// The pixels of the dialog that differ between two pictures of it, outside
// the name field (its caret blinks).
int changedPixels(HWND sys, const RECT& at, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // Stays empty if neither control exists. PtInRect is false for an empty rectangle, so then the
    // whole picture is compared.
    RECT name{};
    // The name field can be a combo box (cmb13) or a plain edit (edt1); the combo box is
    // preferred.
    HWND field = GetDlgItem(sys, cmb13) ? GetDlgItem(sys, cmb13) : GetDlgItem(sys, edt1);
    if (field)
        GetWindowRect(field, &name);
    const int w = at.right - at.left, h = at.bottom - at.top;
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are stored row by row from the window's corner, but the field's rectangle is
            // in screen coordinates. With the window at (100,50), pixel x=5, y=2 is screen point
            // (105,52) and index 2*w+5. Both pictures must hold w*h pixels.
            const POINT p{at.left + x, at.top + y};
            if (!PtInRect(&name, p) && apart(a[size_t(y) * size_t(w) + size_t(x)], b[size_t(y) * size_t(w) + size_t(x)]))
                ++changed;
        }
    return changed;
}

// Another type and back: the dialog looks as it did, with nothing left
// blank where a page was made before it went to its place.
TEST_F(Dialogs, ATypeChangeLeavesNothingUndrawn)
{
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        const int first = d.currentFormat();
        RECT at{};
        // The reference picture is taken once, before a type is changed, so damage left by one
        // round would also show in the later ones.
        const std::vector<uint32_t> start = wintest::windowPixels(sys, at, true);
        for (const char* ext : {"bmp", "jpg", "png", "tif"}) {
            SCOPED_TRACE(ext);
            const int e = wintest::entryOf(d.list(), ext);
            // Selecting the entry already shown would replace no page and prove nothing.
            if (e == first)
                continue;
            wintest::selectType(sys, e);
            wintest::selectType(sys, first);
            pump(sys);
            RECT now{};
            const std::vector<uint32_t> back = wintest::windowPixels(sys, now, true);
            // Checked before the pixels are compared, because changedPixels() indexes both
            // pictures with the width and height of the first rectangle.
            ASSERT_TRUE(EqualRect(&at, &now));
            EXPECT_EQ(changedPixels(sys, at, start, back), 0);
        }
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(save(), 0);
}

TEST_F(Dialogs, SavePageChoicesReachTheRecordsAfterOk)
{
    wintest::TempDir dir("tarvlib_dlg_ok");
    rq.folder = dir.path.c_str();
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        wintest::selectType(sys, wintest::entryOf(d.list(), "jpg"));
        // CB_SETCURSEL sends the page no selection notification, so this choice must be read from
        // the combo box itself when the page stores its values. BM_CLICK, in contrast, acts like a
        // user's click and notifies the page.
        SendMessageA(pageItem(d, 2, 1002), CB_SETCURSEL, 0, 0);
        SendMessageA(pageItem(d, 2, 1098), BM_CLICK, 0, 0);
        // Given without an extension: the JPEG entry has to complete it to out.jpg, which the file
        // list is checked for below.
        d.setNameText("out");
        wintest::click(sys, IDOK);
    });
    // Start values that differ from the choices made in the hook, 2 against 0 and 0 against 1, so
    // the checks cannot pass on values left untouched. They are set before save() because the page
    // is made during that call.
    jpeg().saveInfo().quality = 2;
    jpeg().saveInfo().progressive = 0;
    ASSERT_EQ(save(), 1);
    EXPECT_EQ(jpeg().saveInfo().quality, 0);
    EXPECT_EQ(jpeg().saveInfo().progressive, 1);
    EXPECT_EQ(std::string(files.list()), dir.file("out.jpg"));
    EXPECT_TRUE(host.boxes.empty());

    // Made after the first save() has returned, so this one drives the second dialog. Its name
    // already has the extension and must come through as a valid one.
    DialogHook tif([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        wintest::selectType(sys, wintest::entryOf(d.list(), "tif"));
        SendMessageA(pageItem(d, 2, 1096), BM_CLICK, 0, 0);
        d.setNameText("t.tif");
        wintest::click(sys, IDOK);
    });
    // Cleared first, so that the 1 found afterwards comes from the click on the page.
    tiff().saveInfo().byteOrder = 0;
    ASSERT_EQ(save(), 1);
    EXPECT_EQ(tiff().saveInfo().byteOrder, 1);
}

TEST_F(Dialogs, OpenPageChoicesReachTheRecordAfterOk)
{
    wintest::TempDir dir("tarvlib_dlg_open_ok");
    // A real 16x8 JPEG, since the file is to be selected in the dialog and accepted with OK.
    wintest::RampSource src(16, 8, wintest::ramp);
    ASSERT_TRUE(wintest::saveImage(dir.file("photo.jpg"), src));
    rq.folder = dir.path.c_str();
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        // No type is selected here: choosing the .jpg file is itself enough to bring the JPEG load
        // page into slot 2.
        ASSERT_TRUE(wintest::selectFile(sys, "photo.jpg"));
        ASSERT_EQ(d.page(2), tarv::pages::jpgLoad());
        HWND dpi = pageItem(d, 2, 1063);
        // Emptied so that the characters sent next make up the whole value: 3, 5 and 0 are kept
        // and x is dropped, which gives the 350 expected in the record.
        SetWindowTextA(dpi, "");
        for (char c : std::string("3x50"))   // the letter is refused
            SendMessageA(dpi, WM_CHAR, WPARAM(c), 0);
        SendMessageA(pageItem(d, 2, 1068), BM_CLICK, 0, 0);
        wintest::click(sys, IDOK);
    });
    // Default values before the dialog, so that the resolution and the grey flag found afterwards
    // come from the page.
    jpeg().loadInfo() = JPG_FILE::JPGDLG::LOADINFO{};
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(jpeg().loadInfo().head.dpi, 350);
    EXPECT_EQ(jpeg().loadInfo().grey, 1);
    EXPECT_EQ(jpeg().loadInfo().active, 0);
    EXPECT_EQ(std::string(files.list()), dir.file("photo.jpg"));
    // The format object outlives this test, so its load record is put back to defaults for
    // whatever runs next.
    jpeg().loadInfo() = JPG_FILE::JPGDLG::LOADINFO{};
}

TEST_F(Dialogs, CancelKeepsPageChoicesAndClearsTheHeadWords)
{
    // The request's two values should appear in the head of the format's record while the dialog
    // is up: 5 as dpi and 7 as value. The hook copies them out, because both are back to 0 once
    // the dialog has ended.
    rq.value0 = 5;
    rq.value1 = 7;
    int seenDpi = -1, seenValue = -1;
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        wintest::selectType(sys, wintest::entryOf(d.list(), "jpg"));
        seenDpi = jpeg().saveInfo().head.dpi;
        seenValue = jpeg().saveInfo().head.value;
        // Differs from the quality of 1 set before save(), so a 3 afterwards shows that the page
        // stored its choice even though Cancel was pressed.
        SendMessageA(pageItem(d, 2, 1002), CB_SETCURSEL, 3, 0);
        wintest::click(sys, IDCANCEL);
    });
    jpeg().saveInfo().quality = 1;
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(seenDpi, 5);
    EXPECT_EQ(seenValue, 7);
    // The page stored its choice when its window went; only the head is reset.
    EXPECT_EQ(jpeg().saveInfo().quality, 3);
    EXPECT_EQ(jpeg().saveInfo().head.dpi, 0);
    EXPECT_EQ(jpeg().saveInfo().head.value, 0);
}

TEST_F(Dialogs, SaveChecksNamesAndExtensions)
{
    wintest::TempDir dir("tarvlib_dlg_names");
    rq.folder = dir.path.c_str();
    rq.title = "名前を付けて保存";
    bool stillOpen[2] = {};
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        // All files supplies no extension of its own. A bare name is therefore refused with the
        // first message, and an extension outside the known formats with the second.
        wintest::selectType(sys, d.list().count() - 1);   // all files
        d.setNameText("bare");
        wintest::click(sys, IDOK);
        pump(sys);
        // Read after pumping, so that a close already under way would have been carried out. A
        // refused name must leave the dialog on screen.
        stillOpen[0] = IsWindow(sys) != 0;
        d.setNameText("a.xyz");
        wintest::click(sys, IDOK);
        pump(sys);
        stillOpen[1] = IsWindow(sys) != 0;
        wintest::selectType(sys, wintest::entryOf(d.list(), "png"));
        // Under the PNG entry a name without extension is completed and accepted. In the Japanese
        // code page its last character ends in the byte 0x5C, the same as a backslash, so a path
        // scan by single bytes would split the name there.
        d.setNameText("図表ソ");
        wintest::click(sys, IDOK);
    });
    ASSERT_EQ(save(), 1);
    EXPECT_TRUE(stillOpen[0]);
    EXPECT_TRUE(stillOpen[1]);
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "ﾌｧｲﾙ名に拡張子がありません。");
    EXPECT_EQ(host.boxes[1].text, "ﾌｧｲﾙ名の拡張子が誤っています。");
    for (const wintest::Box& b : host.boxes) {
        EXPECT_EQ(b.caption, "名前を付けて保存");
        EXPECT_EQ(b.icon, tarv::kIconExclamation);
    }
    EXPECT_EQ(std::string(files.list()), dir.file("図表ソ.png"));
}

TEST_F(Dialogs, TypeChangeReplacesAForeignExtension)
{
    wintest::TempDir dir("tarvlib_dlg_type");
    dir.write("photo.bmp", {0});
    rq.folder = dir.path.c_str();
    std::string box;
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        // Selecting a file in the save dialog also moves the type to the entry for its extension.
        // The change to JPEG that follows then finds a name with a foreign extension and must turn
        // photo.bmp into photo.jpg.
        ASSERT_TRUE(wintest::selectFile(sys, "photo.bmp"));
        EXPECT_EQ(d.selectedCount(), 1);
        EXPECT_EQ(d.currentFormat(), wintest::entryOf(d.list(), "bmp"));
        wintest::selectType(sys, wintest::entryOf(d.list(), "jpg"));
        box = wintest::windowText(d.nameBox());
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(box, "photo.jpg");
}

TEST_F(Dialogs, InitialNamePreselectsItsEntry)
{
    // The second case has an upper-case extension and the longer spelling, and must still find the
    // jpg entry. An extension that no format knows falls back to all files.
    struct Case {
        const char* name;
        const char* ext;   // null: the all-files entry
    } cases[] = {{"picture.jpg", "jpg"}, {"picture.JPEG", "jpg"}, {"picture.qqq", nullptr}};
    for (const Case& c : cases) {
        // Two different impossible values: if the hook did not run, the comparison of format and
        // wanted would fail.
        int format = -2, wanted = -3;
        iIMGIO::DLGUI* page = nullptr;
        DialogHook hook([&](QVFileDialog& d, HWND sys) {
            pump(sys);
            format = d.currentFormat();
            wanted = c.ext ? wintest::entryOf(d.list(), c.ext) : d.list().count() - 1;
            page = d.page(2);
            wintest::click(sys, IDCANCEL);
        });
        // Set before open(), since the dialog picks its first entry from this name as it comes up.
        rq.file = c.name;
        EXPECT_EQ(open(), 0);
        EXPECT_EQ(format, wanted) << c.name;
        if (c.ext) {
            EXPECT_EQ(page, tarv::pages::jpgLoad()) << c.name;
        }
    }
}

TEST_F(Dialogs, MultipleSelectionIsLimited)
{
    wintest::TempDir dir("tarvlib_dlg_multi");
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"})
        dir.write(n, {0});
    rq.folder = dir.path.c_str();
    // Three names exceed this limit and must be refused with the dialog left open; the two names
    // given next just reach it and are accepted. The limit also appears in the message text.
    rq.maxFiles = 2;
    bool stillOpen = false;
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        d.setNameText("\"a.bmp\" \"b.bmp\" \"c.bmp\"");
        wintest::click(sys, IDOK);
        pump(sys);
        stillOpen = IsWindow(sys) != 0;
        d.setNameText("\"a.bmp\" \"b.bmp\"");
        wintest::click(sys, IDOK);
    });
    // With several files the answer is their number, not just a sign of success.
    ASSERT_EQ(open(), 2);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "選択しているﾌｧｲﾙが多すぎます。\n2個まで選択できます。");
    EXPECT_EQ(host.boxes[0].caption, "開く");
    // The folder, then the names, as the system wrote them.
    const char* p = files.list();
    EXPECT_EQ(std::string(p), dir.path);
    // The list is a row of null-terminated strings, so the length plus one steps over the
    // terminator to the next: from the folder to a.bmp, then to b.bmp.
    p += std::strlen(p) + 1;
    EXPECT_STREQ(p, "a.bmp");
    p += std::strlen(p) + 1;
    EXPECT_STREQ(p, "b.bmp");
    EXPECT_EQ(files.num(), 2);
}

TEST_F(Dialogs, TwoNamesInASingleSelectionDialogAreTooMany)
{
    wintest::TempDir dir("tarvlib_dlg_single");
    dir.write("a.bmp", {0});
    dir.write("b.bmp", {0});
    rq.folder = dir.path.c_str();
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        // The request's maxFiles is left at its default here, and the first message is expected to
        // name a limit of 1.
        d.setNameText("\"a.bmp\" \"b.bmp\"");
        // Without multiple selection the system takes the text as one
        // name; the hook's count sees two.
        d.notifyCode(CDN_FILEOK);
        pump(sys);
        // A quote left open is an invalid name; typing raises no selection
        // change, so the test raises it.
        d.setNameText("\"a.bmp\" \"b.bmp");
        d.notifyCode(CDN_SELCHANGE);
        pump(sys);
        // Broken quoting is told apart from an empty selection by a count of -1.
        EXPECT_EQ(d.selectedCount(), -1);
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(open(), 0);
    // OK is not clicked in this test, so both messages come from the two notifications raised by
    // hand: the count first, the open quote second.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "選択しているﾌｧｲﾙが多すぎます。\n1個まで選択できます。");
    EXPECT_EQ(host.boxes[1].text, "無効なﾌｧｲﾙ名の指定があります。");
}

// A name longer than a path can be: refused with a message, the dialog
// stays usable for a good name, and Cancel always ends it cleanly.
TEST_F(Dialogs, ANameTooLongIsRefusedAndTheDialogStaysUsable)
{
    wintest::TempDir dir("tarvlib_dlg_long");
    dir.write("a.bmp", {0});
    rq.folder = dir.path.c_str();
    // The 5 stands for the backslash and the four characters of .png. With a folder of 40
    // characters there are 226 letters, and 40 + 1 + 226 + 4 = 271, which is beyond MAX_PATH
    // (260). The folder's path must stay below 266 characters for this to work.
    const std::string tooLong = dir.path + "\\" + std::string(271 - dir.path.size() - 5, 'l') + ".png";
    ASSERT_EQ(tooLong.size(), 271u);
    // The refusal is followed once by a good name and once by Cancel, so that both ways out of the
    // dialog are tried after it.
    for (bool thenCancel : {false, true}) {
        // The host serves both passes, so without this the second would also count the message of
        // the first.
        host.boxes.clear();
        bool stillOpen = false;
        DialogHook hook([&](QVFileDialog& d, HWND sys) {
            pump(sys);
            d.setNameText(tooLong.c_str());
            wintest::click(sys, IDOK);
            pump(sys);
            stillOpen = IsWindow(sys) != 0;
            if (thenCancel) {
                wintest::click(sys, IDCANCEL);
                return;
            }
            // A bare file name, which the dialog must resolve against the folder it was opened in:
            // the result is checked as the full path.
            d.setNameText("a.bmp");
            wintest::click(sys, IDOK);
        });
        EXPECT_EQ(open(), thenCancel ? 0 : 1) << thenCancel;
        EXPECT_TRUE(stillOpen) << thenCancel;
        ASSERT_EQ(host.boxes.size(), 1u) << thenCancel;
        EXPECT_EQ(host.boxes[0].caption, "開く");
        if (!thenCancel) {
            EXPECT_STREQ(files.list(), (dir.path + "\\a.bmp").c_str());
        }
    }
}

// A good image, a file with a bad header, and a shortcut in a folder whose
// names end in the trail byte 0x5C.
struct Files {
    wintest::TempDir dir{"tarvlib_図表ソ"};
    std::string good, link;
    Files()
    {
        wintest::RampSource src(40, 30, wintest::ramp);
        // Both the folder and this file have a 0x5C trail byte right before a separator or the
        // extension, where code that looks for a backslash by bytes would go wrong.
        good = dir.file("表ソ.png");
        wintest::saveImage(good, src);
        // The right extension over seven bytes of text: the name matches the PNG entry, but the
        // header cannot be read as PNG.
        dir.write("bad.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
        link = dir.file("link.lnk");
        wintest::makeShortcut(link, good);
    }
};

TEST_F(Dialogs, SelectedFilesFeedThePagesAndTheOkButton)
{
    Files f;
    rq.folder = f.dir.path.c_str();
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        // The cast yields null if slot 0 holds another kind of page, and the assertion then stops
        // the hook before the preview is used.
        auto* preview = dynamic_cast<ImageFile::DEFLoadPreDlg*>(d.page(0));
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->preview(), nullptr);

        ASSERT_TRUE(wintest::selectFile(sys, "bad.png"));
        // A file that cannot be read disables OK, shows control 1001 on the option page and leaves
        // the width field empty. The good file selected next has to undo all three, which is why
        // the bad one comes first.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sys, IDOK)));
        EXPECT_TRUE(IsWindowVisible(pageItem(d, 2, 1001)));
        EXPECT_EQ(wintest::windowText(pageItem(d, 0, 1075)), "");

        // The counter keeps running over the whole dialog, so the value before the selection is
        // subtracted. After finish() the good file must have cost exactly one job.
        long jobs = preview->preview()->jobs();
        ASSERT_TRUE(wintest::selectFile(sys, "表ソ.png"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sys, IDOK)));
        EXPECT_FALSE(IsWindowVisible(pageItem(d, 2, 1001)));
        EXPECT_EQ(wintest::windowText(pageItem(d, 2, 1000)), "PNGｵﾌﾟｼｮﾝ");
        EXPECT_EQ(wintest::windowText(pageItem(d, 0, 1075)), "40");
        EXPECT_EQ(wintest::windowText(pageItem(d, 0, 1076)), "30");
        EXPECT_EQ(wintest::windowText(pageItem(d, 0, 1080)), "ﾌﾙｶﾗｰ 24ﾋﾞｯﾄ");
        // The size and time of a file just written differ from run to run. The expected texts are
        // therefore built from the facts the host reports for it, using the same formatting
        // routines.
        FileInfo_t facts;
        ASSERT_TRUE(tarv::host().fileFacts(f.good.c_str(), facts));
        tarv::LocalTime t;
        ASSERT_TRUE(tarv::localTimeOf(facts.written, t));
        char text[64];
        EXPECT_EQ(wintest::windowText(pageItem(d, 1, 1057)), tarv::sizeText(facts.size, text));
        EXPECT_EQ(wintest::windowText(pageItem(d, 1, 1058)), tarv::dateText(t, text));
        EXPECT_EQ(wintest::windowText(pageItem(d, 1, 1060)), tarv::timeText(t, text));
        preview->preview()->finish();
        EXPECT_EQ(preview->preview()->jobs() - jobs, 1);

        // The shortcut is replaced by its target, which is previewed.
        jobs = preview->preview()->jobs();
        // The shell lists a shortcut under its name without the extension.
        ASSERT_TRUE(wintest::selectFile(sys, "link"));
        // Both the current file and the name box must hold the target's full path, not the
        // shortcut's.
        EXPECT_EQ(std::string(d.currentFile()), f.good);
        EXPECT_EQ(wintest::windowText(d.nameBox()), f.good);
        preview->preview()->finish();
        // At least one job, not exactly one as above: the test leaves room for more while the
        // shortcut is being replaced by its target.
        EXPECT_GE(preview->preview()->jobs() - jobs, 1);
        // The picture is 40 pixels wide, so a placement of the same width shows the target at its
        // own size.
        EXPECT_EQ(preview->preview()->placement().width(), 40);
        wintest::screenshot(sys, "open_preview");
        wintest::click(sys, IDOK);
    });
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(std::string(files.list()), f.good);
}

TEST_F(Dialogs, SecondDialogOpensWhereTheFirstWasWithItsFormat)
{
    POINT first{}, second{};
    // Different start values, so that the last comparison fails if the second hook does not run.
    int format = -1, png = -2;
    DialogHook one([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        RECT r, desk;
        GetWindowRect(sys, &r);
        GetWindowRect(GetDesktopWindow(), &desk);
        // Nothing remembered: centred.
        EXPECT_NEAR((r.left + r.right) / 2, (desk.left + desk.right) / 2, 1);
        // One pixel is allowed because halving drops a remainder: a dialog 801 wide on a desktop
        // of 1920 may stand at 559 to 1360, whose middle comes out as 959 and not 960.
        EXPECT_NEAR((r.top + r.bottom) / 2, (desk.top + desk.bottom) / 2, 1);
        wintest::selectType(sys, wintest::entryOf(d.list(), "png"));
        // With SWP_NOSIZE the two zeros for the size are ignored, so the dialog just moves. Its
        // corner is then read back, so the comparison uses the position it really reached.
        SetWindowPos(sys, nullptr, 90, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        GetWindowRect(sys, &r);
        first = POINT{r.left, r.top};
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(open(), 0);
    // The memory is cleared once per test, in SetUp, so what the first dialog left on Cancel is
    // still there for this one. Neither the position nor the type is set here; both must come from
    // that memory.
    DialogHook two([&](QVFileDialog& d, HWND sys) {
        pump(sys);
        RECT r;
        GetWindowRect(sys, &r);
        second = POINT{r.left, r.top};
        format = d.currentFormat();
        png = wintest::entryOf(d.list(), "png");
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(second.x, first.x);
    EXPECT_EQ(second.y, first.y);
    EXPECT_EQ(format, png);
}

} // namespace
