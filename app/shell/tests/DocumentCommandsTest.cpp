// The document's file and image commands with the library's dialogs
// answered inside their modal loops, and questions answered by script.
#include "document/imageio/ImageFileOps.h"
#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "document/win/DocumentFileWin.h"
#include "app/shell/CBmpFileLoadIo.h"
#include "app/shell/CBmpFileSaveIo.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDde.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvDocHooks.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/NativeFileRead.h"
#include "app/shell/tests/ShellFixtures.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/host/CacheView.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/transform/ReducedCopies.h"
#include "engine/tiles/ChannelValues.h"
#include "framework/TestSeams.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/win/DefaultPages.h"
#include "imagelib/win/tests/DialogLayoutCheck.h"
#include "imagelib/win/tests/WinTestKit.h"
#include "ui/palettes/TarvCmdPanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace document_commands_test {

// Reads the whole file in binary mode, so that two snapshots compare byte for byte. A file that
// cannot be opened gives an empty vector rather than a failure, so callers take their snapshots
// from files they have just written.
std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The variant a native file was written in; -1 when it cannot be read.
int variantOf(const std::string& path)
{
    // The tests compare the result with kinds 0 to 3, so the -1 of an unreadable file matches none
    // of them and shows up as a plain mismatch.
    const shell_test::NativeFileRead read = shell_test::readNativeFile(path);
    return read.tree ? read.variant : -1;
}

// Stop boxes with their captions, in order.
struct RecordingBoxes : MessageBoxHook {
    std::vector<std::pair<std::string, std::string>> shown;
    // Member initialisers run before the constructor body, so this holds the earlier hook by the
    // time the body replaces it. The destructor puts it back, which means that nested recorders
    // have to end in the reverse order of their making, as locals do.
    MessageBoxHook* saved = appHooks().messages;
    RecordingBoxes() { appHooks().messages = this; }
    ~RecordingBoxes() override { appHooks().messages = saved; }
    void showStop(const char* text, const char* title) override { shown.emplace_back(text, title); }
};

// The list of native kinds sits on page window 2 of the dialog. GetDlgItem gives null when the
// control is not there, and answerSave asserts on that before it sends any message.
HWND pageCombo(QVFileDialog& d) { return ::GetDlgItem(d.pageWindow(2), CSaveQVFOptionDlg::kKindList); }

// Answers the save dialog: the format of `ext`, a native kind when given,
// the name, OK.
std::function<void(QVFileDialog&, HWND)> answerSave(const char* ext, int kind, std::string name,
                                                    int* shownKind = nullptr)
{
    // The script runs later, inside the modal loop, and captures by copy. The name travels as its
    // own string, but ext and shownKind are copied as bare pointers, so what they point to has to
    // outlive the hook.
    return [=](QVFileDialog& d, HWND sys) {
        wintest::pump(sys);
        // The format is chosen before the kind list is read or set, so the list is seen in the
        // state which that choice leaves it in.
        wintest::selectType(sys, wintest::entryOf(d.list(), ext));
        // With kind -1 and no shownKind the list is left alone, which is what the foreign formats
        // need and what lets the offered kind stand for a native one.
        if (kind >= 0 || shownKind) {
            HWND combo = pageCombo(d);
            ASSERT_NE(combo, nullptr);
            // A disabled list reports -2 because CB_GETCURSEL itself answers -1 for an enabled
            // list without a selection. Callers start their variable at -3, so a script that never
            // got here can be told apart as well.
            if (shownKind)
                *shownKind = ::IsWindowEnabled(combo) ? int(::SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -2;
            // CB_SETCURSEL sends no selection notice to the parent window, so the kind set here
            // takes effect through the list being read afterwards. It comes after the read above,
            // which would otherwise report the script's own choice.
            if (kind >= 0)
                ::SendMessageA(combo, CB_SETCURSEL, WPARAM(kind), 0);
        }
        // The name goes in after the format, so that it is the last word on the file name when OK
        // is pressed.
        d.setNameText(name.c_str());
        wintest::click(sys, IDOK);
    };
}

// Runs the document commands on CTarvDoc objects made on the stack, without the program's main
// frame. Each test gets reset framework seams, cleared dialog memories and its own folder, so no
// test depends on what another chose or wrote.
class DocCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::Reset();
        QV::FStroke::installDocumentPaths();
        installDocumentHooks();
        // The two memories are shared by all dialogs and outlive a single one. Without this a
        // format or folder remembered from an earlier test could steer what the next dialog
        // offers.
        QVFileDialog::memory(false) = QVFileDialog::Memory{};
        QVFileDialog::memory(true) = QVFileDialog::Memory{};
        app = getTarvApp();
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use app
        // without a check of their own.
        ASSERT_NE(app, nullptr);
        app->newDocApplyParams = false;
        // The folder string ends with its separator: paths are built throughout as dir + name, and
        // the dialog's folder() is compared with it directly.
        dir = shell_test::freshFolder("tarv_doc_commands");
        // Untitled documents start their dialogs here.
        app->settings.saveDir = dir;
    }
    void TearDown() override { fw::test::Reset(); }
    // A document saved natively at `name` and open from there.
    void savedDocument(CTarvDoc& doc, const std::string& name)
    {
        // An ASSERT in a helper leaves only the helper. The calling test goes on, so a failure
        // here is reported first and later ones may follow from it.
        ASSERT_TRUE(doc.OnNewDocument());
        const std::string path = dir + name;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        // The path is set in a separate step once the file exists. From then on Save writes in
        // place and Revert has a file to read again.
        doc.SetPathName(path.c_str(), false);
    }
    CTarvApp* app = nullptr;
    std::string dir;
};

// Makes a new document for each kind from 0 to 3 and saves it through the scripted dialog. Kind 2,
// for example, goes to k2.qvf, must be remembered in saveKind as 2, and must be read back from the
// disk as variant 2.
TEST_F(DocCommands, SaveAsWritesTheVariantChosenOnTheNativePage)
{
    for (int kind = 0; kind < 4; ++kind) {
        CTarvDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // Set by hand so that the save has something to clear; a new document left as it is could
        // not show that the flag was reset.
        doc.SetModifiedFlag(true);
        char nameText[16];
        std::snprintf(nameText, sizeof nameText, "k%d.qvf", kind);
        const std::string name = nameText;
        int shown = -3;
        // The hook has to be in place before SaveAs, because that call does not return until the
        // dialog has been answered. It ends with each pass, so the next kind gets its own script.
        wintest::DialogHook hook(answerSave("qvf", kind, name, &shown));
        ASSERT_EQ(doc.SaveAs(true), CTarvDoc::Done) << kind;
        // The script reads the list before it sets its own kind, so this is the kind the dialog
        // offered: 1, that of a new document, in each of the four passes.
        EXPECT_EQ(shown, 1) << "the page offers the extensible variant";
        EXPECT_EQ(doc.saveKind, kind);
        // saveType tells the format and saveKind the variant within it, so the type is 1 in all
        // four passes while the kind changes.
        EXPECT_EQ(doc.saveType, 1);
        EXPECT_EQ(std::string(doc.GetPathName()), dir + name);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(variantOf(dir + name), kind);
        // The remembered folder still ends with its separator after a save, since other code may
        // join a name straight onto it as is done here.
        EXPECT_EQ(app->settings.saveDir + name, dir + name);
    }
}

// The document's thumbnail maker as the program installs it at start-up,
// for one test.
struct StartUpThumbnails {
    // The thumbnail maker is global state. It is installed for the life of this object and taken
    // out again by the destructor, so that the other tests save without it.
    StartUpThumbnails() { QV::installGeometryHooks(); }
    ~StartUpThumbnails() { QV::setThumbnailMaker(nullptr); }
};

// Documents saved the program's way carry the composite of the document as
// their preview, in every variant: the library reads their facts and
// previews them, and so does the open dialog.
TEST_F(DocCommands, SavedDocumentsPreviewInEveryVariant)
{
    // Must be installed before the first save, since the preview is made while the file is
    // written.
    StartUpThumbnails hooks;
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        CTarvDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // The root's first child is the group of layers, and its first child is the one layer that
        // a new document has.
        QV::FBitmap* layer = (*(*doc.image.root)[0])[0];
        ASSERT_NE(layer, nullptr);
        // Channel values use the 16-bit range even for an 8-bit layer, in the order red, green,
        // blue. So 0, 0, 0xFFFF is full blue and comes back as 0, 0, 255 in the 8-bit preview
        // below.
        QV::ChannelValues blue;
        blue.add(0);
        blue.add(0);
        blue.add(0xFFFF);
        layer->fill(blue, false);
        doc.SetModifiedFlag(true);
        char nameText[16];
        std::snprintf(nameText, sizeof nameText, "p%d.qvf", kind);
        const std::string path = dir + nameText;
        wintest::DialogHook hook(answerSave("qvf", kind, nameText));
        ASSERT_EQ(doc.SaveAs(true), CTarvDoc::Done);
        ASSERT_EQ(variantOf(path), kind);

        QVFxIO handler;
        ImgFileInfo_t info;
        ASSERT_EQ(handler.readHeader(path.c_str(), info, 0), 1);
        EXPECT_EQ(info.pix.width, 640);
        EXPECT_EQ(info.pix.height, 480);
        // These two values carry the preview's size. A page of 640 x 480 is reduced by five to 128
        // x 96, which keeps its proportions.
        EXPECT_EQ(info.fmtValue1, 128);
        EXPECT_EQ(info.fmtValue2, 96);
        DIBmp preview;
        // The bitmap is made at the size the header reported before loadDIB fills it.
        ASSERT_NE(preview.create(128, 96, 32, 1), 0);
        ASSERT_EQ(handler.loadDIB(path.c_str(), 0, preview, 0), 1);
        // The two variants of the document's own tree show its colour.
        if (kind < 2) {
            // The point 64, 48 is the middle of the 128 x 96 preview, well away from edges where
            // scaling could mix in another colour.
            RGB32_t px{};
            preview.getPix(64, 48, 1, &px);
            EXPECT_EQ(px.r, 0);
            EXPECT_EQ(px.g, 0);
            EXPECT_EQ(px.b, 255);
        }
    }

    // The open dialog previews the document with its facts, its own
    // controls clear of the system's.
    CBmpFileLoadIo load;
    // p1.qvf comes from the second pass above, one of the two variants whose preview shows the
    // blue layer, so the colour can be checked again in the dialog.
    load.setInitialPath((dir + "p1.qvf").c_str());
    // A cancelled dialog makes run() answer 0, which alone would not prove that the checks inside
    // the hook were carried out. The flag does.
    bool ran = false;
    wintest::DialogHook hook([&](QVFileDialog& d, HWND sys) {
        ran = true;
        wintest::pump(sys);
        auto* page = dynamic_cast<ImageFile::DEFLoadPreDlg*>(d.page(0));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->preview(), nullptr);
        ASSERT_TRUE(wintest::selectFile(sys, "p1.qvf"));
        // The preview job is brought to its end and its messages are handled before anything is
        // measured. Without these two steps the fields, the placement and the pixels could still
        // be those from before the selection.
        page->preview()->finish();
        wintest::pump(sys);
        EXPECT_GE(page->preview()->jobs(), 1);
        EXPECT_EQ(wintest::windowText(GetDlgItem(d.pageWindow(0), ImageFile::DEFLoadPreDlg::kWidth)), "640");
        EXPECT_EQ(wintest::windowText(GetDlgItem(d.pageWindow(0), ImageFile::DEFLoadPreDlg::kHeight)), "480");
        const auto box = page->preview()->placement();
        // A width above zero is required first, because the sample point below is worked out from
        // this box and would mean nothing for an empty one.
        ASSERT_GT(box.width(), 0);
        RGB32_t px{};
        // The picture need not fill the preview's bitmap, so the sample is taken in the middle of
        // the box it was placed in and not in the middle of the bitmap.
        page->bitmap().getPix((box.left + box.right) / 2, (box.top + box.bottom) / 2, 1, &px);
        EXPECT_EQ(px.r, 0);
        EXPECT_EQ(px.b, 255);
        // The faults are joined into one string, so that a failure prints all of them at once
        // instead of just a count.
        std::string faults;
        for (const std::string& f : wintest::layoutFaults(d, sys))
            faults += f + "\n";
        EXPECT_EQ(faults, "");
        wintest::screenshot(sys, "open_native_preview");
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(load.run(), 0);
    EXPECT_TRUE(ran);
}

TEST_F(DocCommands, SaveAsAForeignFormatAndCancel)
{
    CTarvDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    {
        // The block ends the first hook before the cancelling one is installed, so each SaveAs
        // meets just its own script.
        wintest::DialogHook hook(answerSave("png", -1, "out.png"));
        ASSERT_EQ(doc.SaveAs(true), CTarvDoc::Done);
    }
    QV::FBitmapRoot* back = nullptr;
    ASSERT_TRUE(loadImageFile(back, (dir + "out.png").c_str(), false));
    // loadImageFile hands the tree back through its first argument and the caller has to delete
    // it. The unique_ptr does so even if a later assertion leaves the test.
    std::unique_ptr<QV::FBitmapRoot> owned(back);
    EXPECT_EQ(back->width, 640);
    EXPECT_EQ(back->height, 480);

    wintest::DialogHook cancel([](QVFileDialog&, HWND sys) { wintest::click(sys, IDCANCEL); });
    EXPECT_EQ(doc.SaveAs(true), CTarvDoc::Cancelled);
    // The name is still that of the first save: a cancelled dialog must not touch the document's
    // path.
    EXPECT_EQ(std::string(doc.GetPathName()), dir + "out.png");
}

TEST_F(DocCommands, SaveToPathWritesWholeFilesAndKeepsTheName)
{
    CTarvDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The kind decides the variant for the three native names. The png and bmp rows carry one too,
    // but there the extension alone settles what is written.
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"to.png", 1}, {"to.bmp", 1}, {"to1.qvf", 0}, {"to2.qvf", 1}, {"to3.qvf", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.saveKind = c.kind;
        // Each successful save clears the flag, so it is set again for every case.
        doc.SetModifiedFlag(true);
        const std::string path = dir + c.name;
        ASSERT_TRUE(doc.SaveToPath(path.c_str()));
        EXPECT_FALSE(doc.IsModified());
        // The document never had a name, and writing to a given path must not give it one, unlike
        // SaveAs.
        EXPECT_EQ(std::string(doc.GetPathName()), "");
        if (isNativeFileName(c.name)) {
            EXPECT_EQ(c.kind, variantOf(path));
        } else {
            QV::FBitmapRoot* back = nullptr;
            ASSERT_TRUE(loadImageFile(back, path.c_str(), false));
            std::unique_ptr<QV::FBitmapRoot> owned(back);
            EXPECT_EQ(640, back->width);
        }
    }
    // A read-only target stays as it was, and nothing is left beside it.
    const std::string locked = dir + "locked.png";
    // The first save runs while the file is still writable and provides the bytes to compare with.
    // Only then is the file locked, so the refusal below comes from the attribute.
    ASSERT_TRUE(doc.SaveToPath(locked.c_str()));
    const std::vector<char> before = bytesOf(locked);
    ASSERT_TRUE(::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(doc.SaveToPath(locked.c_str()));
    EXPECT_EQ(before, bytesOf(locked));
    const std::string lockedNative = dir + "to2.qvf";
    const std::vector<char> nativeBefore = bytesOf(lockedNative);
    ASSERT_TRUE(::SetFileAttributesA(lockedNative.c_str(), FILE_ATTRIBUTE_READONLY));
    // to2.qvf holds variant 1 from the loop above. Asking for variant 0 makes the new content
    // differ from the old, so a write that got through would show in the bytes.
    doc.saveKind = 0;
    EXPECT_FALSE(doc.SaveToPath(lockedNative.c_str()));
    EXPECT_EQ(nativeBefore, bytesOf(lockedNative));
    ::SetFileAttributesA(lockedNative.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Looks for leftover working files whose names begin with ~tv. FindFirstFile answers
    // INVALID_HANDLE_VALUE when nothing matches, which is the wanted result here, and a handle
    // needs closing only in the other case.
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((dir + "~tv*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    if (h != INVALID_HANDLE_VALUE)
        ::FindClose(h);
    // Three targets that cannot be written: a folder that does not exist, a null path, and a name
    // of over 300 bytes, beyond the 260 of a Windows path buffer. Each has to answer false without
    // raising anything.
    EXPECT_FALSE(doc.SaveToPath((dir + "missing\\x.png").c_str()));
    EXPECT_FALSE(doc.SaveToPath(nullptr));
    EXPECT_FALSE(doc.SaveToPath((dir + std::string(300, 'a') + ".png").c_str()));
}

TEST_F(DocCommands, EveryDocumentGetsANewSerial)
{
    // Declarators are constructed from left to right, so a takes its serial before b does.
    CTarvDoc a, b;
    EXPECT_GT(b.serial, a.serial);
}

TEST_F(DocCommands, SaveCopyKeepsThePathTheVariantAndTheModifiedFlag)
{
    // The document stands at own.qvf with kind 1 and unsaved changes, while the copy goes to
    // another name as kind 0. The two differ in name and kind, so anything that leaks from the
    // copy into the document shows up below.
    CTarvDoc doc;
    savedDocument(doc, "own.qvf");
    doc.SetModifiedFlag(true);
    wintest::DialogHook hook(answerSave("qvf", 0, "copy.qvf"));
    // SaveCopy reports the full path of the copy here, since the document's own path is not
    // changed to tell it.
    char written[260] = {};
    ASSERT_EQ(doc.SaveCopy(true, written, true), CTarvDoc::Done);
    EXPECT_STREQ(written, (dir + "copy.qvf").c_str());
    EXPECT_EQ(std::string(doc.GetPathName()), dir + "own.qvf");
    EXPECT_EQ(doc.saveKind, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(variantOf(dir + "copy.qvf"), 0);
}

TEST_F(DocCommands, TheUnchosenKindOfADisabledPageWritesTheExtensibleVariant)
{
    CBmpFileSaveIo dialog;
    dialog.setInitialPath((dir + "x.qvf").c_str());
    // Kind -1 stands for no choice. The dialog then disables the list, which the script reports as
    // -2, and hands the -1 back unchanged instead of turning it into a kind.
    dialog.setSaveKind(-1);
    int shown = -3;
    wintest::DialogHook hook(answerSave("qvf", -1, "x.qvf", &shown));
    ASSERT_EQ(dialog.run(), 1);
    EXPECT_EQ(shown, -2) << "the list is disabled";
    EXPECT_EQ(dialog.saveKind(), -1);
    EXPECT_STREQ(dialog.fileName(), (dir + "x.qvf").c_str());
    EXPECT_STREQ(dialog.folder(), dir.c_str());
}

TEST_F(DocCommands, WhichVariantsKeepEverything)
{
    struct Case {
        int width, height, depth, layers;
        bool keeps[4];
    };
    // Each row changes one thing against the first. Three layers are too many for variant 2, seven
    // for variant 3 as well; one pixel more in width rules out both; 16 bits leave variant 1
    // alone. Variant 1 keeps everything in all five rows.
    const Case cases[] = {
        {640, 480, 8, 1, {true, true, true, true}},
        {640, 480, 8, 3, {true, true, false, true}},
        {640, 480, 8, 7, {true, true, false, false}},
        {641, 480, 8, 1, {true, true, false, false}},
        {640, 480, 16, 1, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        CTarvDoc doc;
        QV::FBitmapRoot* root = QV::newDocumentTree(c.width, c.height, false, c.depth);
        ASSERT_NE(root, nullptr);
        // The new tree already has one layer, so the count starts at 1: a row with three layers
        // adds two, a row with one adds none.
        for (int i = 1; i < c.layers; ++i)
            (*root)[0]->addChild(QV::FBitmapRGB::create(c.width, c.height, false, false, c.depth), false);
        ASSERT_EQ(doc.image.BindTree(root), 1);
        // The image counts depth in bytes per channel, so 16 bits are 2 and 8 bits are 1. It is
        // set by hand because the tree was bound directly and not made by a document command.
        doc.image.SetDepth(c.depth == 16 ? 2 : 1);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(doc.VariantKeepsAll(v), c.keeps[v]) << c.width << "x" << c.height << " " << c.depth << "-bit, "
                                                           << c.layers << " layers, variant " << v;
    }
}

TEST_F(DocCommands, SaveUsesTheRememberedVariantOnlyWhenNothingIsLost)
{
    CTarvDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    {
        // Kind 2 is accepted in the dialog and remembered in saveKind, which is what the later
        // calls of Save go by.
        wintest::DialogHook hook(answerSave("qvf", 2, "frame.qvf"));
        ASSERT_EQ(doc.SaveAs(true), CTarvDoc::Done);
    }
    // 640 x 480, one 8-bit layer: saved in place without a dialog.
    int dialogs = 0;
    // An unwanted dialog is counted and cancelled rather than left waiting, so the test fails on
    // the count and does not hang in a modal loop.
    wintest::DialogHook none([&](QVFileDialog&, HWND sys) {
        ++dialogs;
        wintest::click(sys, IDCANCEL);
    });
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.Save(), CTarvDoc::Done);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(variantOf(dir + "frame.qvf"), 2);
    // Taken after the save in place, so the comparison at the end covers only what the refused
    // save might have written.
    const std::vector<char> before = bytesOf(dir + "frame.qvf");

    // At 16 bits the frame layout would lose the depth: save as instead.
    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc.ConvertTo48Bit(), CTarvDoc::Done);
    wintest::DialogHook cancel([&](QVFileDialog&, HWND sys) {
        ++dialogs;
        wintest::click(sys, IDCANCEL);
    });
    EXPECT_EQ(doc.Save(), CTarvDoc::Cancelled);
    // One dialog in all: none from the save in place, one from the save after the conversion. Both
    // hooks add to the same counter.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(bytesOf(dir + "frame.qvf"), before);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocCommands, AnEngineErrorWhileStoringFailsTheSave)
{
    CTarvDoc doc;
    savedDocument(doc, "engine.qvf");
    const std::vector<char> before = bytesOf(dir + "engine.qvf");
    doc.SetModifiedFlag(true);
    // Without a tree the writer raises the engine's stream error.
    std::unique_ptr<QV::FBitmapRoot> tree(doc.image.SwapTree(nullptr));
    // The failure is told in a message box, so an answer must be waiting before the save begins.
    fw::test::ScriptAnswers({IDOK});
    EXPECT_FALSE(doc.OnSaveDocument((dir + "engine.qvf").c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(bytesOf(dir + "engine.qvf"), before);
    EXPECT_EQ(fw::test::Boxes().size(), 1u);
    // The document gets its tree back before it is destroyed. release() gives up the test's
    // ownership in the same step, so the tree does not end up with two owners.
    doc.image.SwapTree(tree.release());
}

TEST_F(DocCommands, AnUntitledDocumentIsSavedAs)
{
    CTarvDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // No kind is set by the script, so the file shows what the dialog offers by itself: a new
    // document's kind, which is variant 1.
    wintest::DialogHook hook(answerSave("qvf", -1, "named.qvf"));
    EXPECT_EQ(doc.Save(), CTarvDoc::Done);
    EXPECT_EQ(std::string(doc.GetPathName()), dir + "named.qvf");
    EXPECT_EQ(variantOf(dir + "named.qvf"), 1);
}

TEST_F(DocCommands, DepthConversionsAskAndUndoAndRedo)
{
    CTarvDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Each conversion asks one question, so a fresh answer is scripted before each. No comes
    // first, to show that the depth is untouched until the question has been answered.
    fw::test::ScriptAnswers({IDNO});
    EXPECT_EQ(doc.ConvertTo48Bit(), CTarvDoc::Cancelled);
    EXPECT_EQ(doc.image.depth, 1);

    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc.ConvertTo48Bit(), CTarvDoc::Done);
    EXPECT_EQ(doc.image.depth, 2);
    // The depth is checked in two places, the image's own number and the deepest channel found in
    // the tree, because a conversion, an undo or a redo has to move both together.
    EXPECT_EQ(QV::maxChannelDepth(doc.image.root), 16);
    EXPECT_TRUE(doc.IsModified());
    // Already at the depth: nothing is asked, nothing changes.
    fw::test::Reset();
    EXPECT_EQ(doc.ConvertTo48Bit(), CTarvDoc::Failed);
    EXPECT_TRUE(fw::test::Boxes().empty());

    // Undo and redo are called on the image's own undo object and ask nothing, so no answers are
    // scripted for them.
    doc.image.undo.Undo();
    EXPECT_EQ(doc.image.depth, 1);
    EXPECT_EQ(QV::maxChannelDepth(doc.image.root), 8);
    EXPECT_EQ(doc.image.undo.Redo(), 1);
    EXPECT_EQ(doc.image.depth, 2);

    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc.ConvertTo24Bit(), CTarvDoc::Done);
    EXPECT_EQ(doc.image.depth, 1);
    EXPECT_EQ(QV::maxChannelDepth(doc.image.root), 8);
    doc.image.undo.Undo();
    EXPECT_EQ(doc.image.depth, 2);
}

TEST_F(DocCommands, RevertAnsweredNoKeepsTheDocumentAndYesRereadsIt)
{
    CTarvDoc doc;
    savedDocument(doc, "revert.qvf");
    // The file on disk keeps 8 bits while the document goes to 16, so the depth alone tells
    // whether Revert has read the file again.
    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc.ConvertTo48Bit(), CTarvDoc::Done);

    fw::test::ScriptAnswers({IDNO});
    EXPECT_EQ(doc.Revert(), CTarvDoc::Cancelled);
    // The list must have an entry before back() is used on it. The last box is the one Revert
    // showed, as the conversion's question came before it.
    ASSERT_FALSE(fw::test::Boxes().empty());
    EXPECT_EQ(fw::test::Boxes().back().text, "修正を破棄しますか？");
    EXPECT_EQ(doc.image.depth, 2);
    EXPECT_TRUE(doc.IsModified());

    fw::test::ScriptAnswers({IDYES});
    EXPECT_EQ(doc.Revert(), CTarvDoc::Done);
    EXPECT_EQ(doc.image.depth, 1);
    EXPECT_FALSE(doc.IsModified());
    // The revert itself can be undone.
    doc.image.undo.Undo();
    EXPECT_EQ(doc.image.depth, 2);

    CTarvDoc untitled;
    ASSERT_TRUE(untitled.OnNewDocument());
    // A document without a path has no file to read again, so Revert fails instead of reporting a
    // cancelled question.
    EXPECT_EQ(untitled.Revert(), CTarvDoc::Failed);
}

TEST_F(DocCommands, AnUnreadableNativeFileIsToldWithTheLoadCaption)
{
    const std::string path = dir + "broken.qvf";
    {
        // The block closes the stream, so the text is on the disk and the file is free when the
        // document opens it.
        std::ofstream out(path, std::ios::binary);
        out << "not a document at all";
    }
    RecordingBoxes boxes;
    CTarvDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The box names the full path on its first line and the reason on the second, since the
    // caption tells only what was being done.
    EXPECT_EQ(boxes.shown[0].first, path + "\nこのファイルは読み込めません。");
    EXPECT_EQ(boxes.shown[0].second, "ﾌｧｲﾙ読み込み");
}

// A file that really loses something on reading: an unknown blend mode on
// the layer, a hidden child where the file has no place for one. The losses
// are told once under the load caption and the document opens.
TEST_F(DocCommands, AFileWithReadLossesIsToldOnceAndOpens)
{
    struct Case {
        const char* name;
        bool unknownBlend;
        bool hiddenStray;
    };
    const Case cases[] = {
        {"blend.qvf", true, false},
        {"stray.qvf", false, true},
        {"both.qvf", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        {
            // The writing document lives in its own block and is gone before the file is read.
            // What the second document shows therefore comes from the file alone.
            CTarvDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            QV::FBitmap* layer = (*doc.image.layerGroup())[0];
            if (c.unknownBlend)
                layer->blendMode = 77;
            if (c.hiddenStray) {
                // A child under a plain layer is what the file has no place for, and being hidden
                // is what makes its loss worth telling. The reader drops it, as the count of 0
                // below shows.
                QV::FBitmap* hidden = QV::FBitmapRGB::create(10, 10, false, false, 8);
                hidden->setVisible(false);
                layer->addChild(hidden, false);
            }
            ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        }
        // Made anew for each file, after the saving is done, so the count covers just the messages
        // of this one opening.
        RecordingBoxes boxes;
        CTarvDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string& text = boxes.shown[0].first;
        EXPECT_EQ(boxes.shown[0].second, "ﾌｧｲﾙ読み込み");
        // Compares two truth values, so the wording must appear when its loss was built in and
        // must be absent when it was not. For blend.qvf this means the first text and not the
        // second.
        EXPECT_EQ(text.find("合成ﾓｰﾄﾞ") != std::string::npos, c.unknownBlend) << text;
        EXPECT_EQ(text.find("非表示") != std::string::npos, c.hiddenStray) << text;
        ASSERT_NE(doc.image.root, nullptr);
        QV::FBitmap* layer = (*doc.image.layerGroup())[0];
        // The unknown mode 77 is replaced by mode 1, and the document opens with that instead of
        // failing.
        EXPECT_EQ(layer->blendMode, 1);
        EXPECT_EQ(layer->count(), 0);
    }
    // A clean file says nothing.
    RecordingBoxes boxes;
    CTarvDoc clean;
    savedDocument(clean, "clean.qvf");
    CTarvDoc again;
    ASSERT_TRUE(again.OnOpenDocument((dir + "clean.qvf").c_str()));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocCommands, ReadLossesMakeOneTextNamingEachKind)
{
    // No losses give an empty text, which is how a caller can tell that there is nothing to show.
    EXPECT_EQ(CTarvDoc::ReadLossText(DocumentReadLosses{}), "");
    DocumentReadLosses some;
    some.mappedBlendModes = 2;
    some.skippedPathFrames = 1;
    // Two replaced blend modes and one skipped path frame: each is named, the first with its count
    // as ": 2", and the hidden children, whose count is zero, are left out.
    const std::string text = CTarvDoc::ReadLossText(some);
    EXPECT_NE(text.find("合成ﾓｰﾄﾞ"), std::string::npos);
    EXPECT_NE(text.find(": 2"), std::string::npos);
    EXPECT_NE(text.find("ﾊﾟｽ"), std::string::npos);
    EXPECT_EQ(text.find("非表示"), std::string::npos);
}

TEST_F(DocCommands, WrapperTitlesAndStartingPlaces)
{
    CBmpFileLoadIo load;
    EXPECT_STREQ(load.title(), "開く");
    load.setTitle("ﾚｲﾔ読み込み");
    EXPECT_STREQ(load.title(), "ﾚｲﾔ読み込み");
    // A title of 256 characters is too long, and an empty one is no title. Both go back to the
    // default and not to the title set before, which is neither kept nor cut short.
    load.setTitle(std::string(256, 'a').c_str());
    EXPECT_STREQ(load.title(), "開く");
    load.setTitle("");
    EXPECT_STREQ(load.title(), "開く");
    CBmpFileSaveIo save;
    EXPECT_STREQ(save.title(), "保存");
    EXPECT_EQ(save.saveKind(), 1);

    // In code page 932 the second byte of 表 has the value of a backslash. A search for the last
    // separator byte by byte would split inside the name, so the split has to go by whole
    // characters.
    load.setInitialPath("C:\\写真\\表.png");
    EXPECT_STREQ(load.folder(), "C:\\写真\\");
    EXPECT_STREQ(load.initialName(), "表.png");
    // A path of 260 characters leaves no room for the terminating zero in a 260-byte buffer. It is
    // dropped whole, so the dialog starts in the program's folder without a name.
    load.setInitialPath(std::string(260, 'b').c_str());
    EXPECT_EQ(std::string(load.folder()), getProgramFolder());
    EXPECT_STREQ(load.initialName(), "");
    EXPECT_EQ(load.fileName(0), nullptr) << "nothing chosen yet";
}

TEST_F(DocCommands, CancellingTheImageQuestionLeavesTheBufferAlone)
{
    wintest::DialogHook cancel([](QVFileDialog& d, HWND sys) {
        EXPECT_STREQ(d.title(), "ﾋﾞｯﾄﾏｯﾌﾟ読み込み");
        wintest::click(sys, IDCANCEL);
    });
    // Filled beforehand so that a change can be seen: the caller's old name has to survive a
    // cancelled question.
    char buffer[260] = "untouched";
    EXPECT_FALSE(askImageFileName(nullptr, buffer));
    EXPECT_STREQ(buffer, "untouched");
}

TEST_F(DocCommands, OpenWrapperReadsNativeAndForeignFiles)
{
    CTarvDoc doc;
    savedDocument(doc, "n.qvf");
    // The format follows the name given to the save, so the same document provides a native file
    // and a PNG to open.
    ASSERT_TRUE(doc.OnSaveDocument((dir + "f.png").c_str()));
    for (const char* name : {"n.qvf", "f.png"}) {
        CBmpFileLoadIo load;
        load.setInitialPath((dir + name).c_str());
        wintest::DialogHook hook([&](QVFileDialog& d, HWND sys) {
            wintest::pump(sys);
            d.setNameText(name);
            wintest::click(sys, IDOK);
        });
        ASSERT_EQ(load.run(), 1) << name;
        EXPECT_STREQ(load.fileName(0), (dir + name).c_str());
        EXPECT_EQ(load.fileName(1), nullptr);
        // openFileAt makes a new tree that the caller owns. Index 0 is the first chosen file;
        // there is just one here, so fileName(1) is null.
        std::unique_ptr<QV::FBitmap> tree(load.openFileAt(0));
        ASSERT_NE(tree, nullptr) << name;
        EXPECT_EQ(tree->width, 640);
        EXPECT_EQ(load.header.width, 640);
        EXPECT_EQ(load.documentKind, 1);
        // Only a single native file asks the library for its load options.
        appGlobals().openDpiOverride = 5;
        // kNativePreload takes the place of a file index and asks for the load options alone, so
        // no tree comes back. The 5 put in before is a marker: a native file replaces it, and for
        // a foreign one it is set to -1.
        EXPECT_EQ(load.openFileAt(CBmpFileLoadIo::kNativePreload), nullptr);
        if (isNativeFileName(name))
            EXPECT_NE(appGlobals().openDpiOverride, 5);
        else
            EXPECT_EQ(appGlobals().openDpiOverride, -1);
        // The override is global and would otherwise go on into the next file and the next test.
        appGlobals().openDpiOverride = -1;
    }
}


} // namespace document_commands_test

namespace document_commands_test {

// Commands that need the program's frame: new documents and closing.
class DocsInFrame : public shell_test::StartedWithFolder {
protected:
    // The base class starts the program with its frame and working folder, and the tests take app,
    // main, dir, openSaved and command from there.
    DocsInFrame() : StartedWithFolder("tarv_docs_in_frame") {}
};

TEST_F(DocsInFrame, OpeningADocumentBringsTheBookThumbnailsUpToDate)
{
    // The file is made by a document of its own, which is destroyed before the program opens the
    // file. The panel can therefore only be showing the opened document.
    const std::string path = dir + "book.qvf";
    {
        CTarvDoc made;
        ASSERT_TRUE(made.OnNewDocument());
        ASSERT_TRUE(made.OnSaveDocument(path.c_str()));
    }
    auto* doc = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    CEleLayerView& list = panel->bookBox.layerPage.list;
    // The list refers to the document's image by address, so this tells that the panel was bound
    // to this very document during the opening.
    ASSERT_EQ(list.document, &doc->image);
    QV::FBitmap* layer = list.SelectedChild();
    ASSERT_NE(layer, nullptr);
    // Nothing left for the idle passes...
    EXPECT_FALSE(panel->bookBox.IdleUpdate(5));
    // ...while a changed layer gives them work again.
    layer->invalidateAll(true);
    EXPECT_TRUE(panel->bookBox.IdleUpdate(5));
}

// Closing a document, the active one or another, leaves the book and the
// tool engine on the document that stays active: a document going away
// took both with it, and the next stroke painted nowhere.
TEST_F(DocsInFrame, ClosingADocumentLeavesTheBookAndTheEngineOnTheActiveOne)
{
    struct Case {
        const char* what;
        bool closeActive;
    };
    const Case cases[] = {
        {"the active document", true},
        {"a document behind the active one", false},
    };
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    // The engine is reached through its hook, and the cast is needed to see the layer it paints
    // on.
    auto* engine = dynamic_cast<TvkPinsel*>(appHooks().engine);
    ASSERT_NE(engine, nullptr);
    for (const Case& c : cases) {
        // The document opened last becomes the active one, so second is in front and first behind
        // it. Both table rows rely on this order.
        CTarvDoc* first = openSaved("first.qvf");
        CTarvDoc* second = openSaved("second.qvf");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(getActiveDoc(), second) << c.what;
        CTarvDoc* closed = c.closeActive ? second : first;
        CTarvDoc* stays = c.closeActive ? first : second;
        // Closing ends the life of the document, so from here on just stays is used. Neither
        // document was changed, so no question is asked and no answer is scripted.
        closed->OnFileCloseDoc();
        ASSERT_EQ(app->GetOpenDocumentCount(), 1) << c.what;
        ASSERT_EQ(getActiveDoc(), stays) << c.what;
        EXPECT_EQ(panel->bookBox.layerPage.list.document, &stays->image) << c.what;
        EXPECT_EQ(appHooks().bookPanel->shownDocument(), &stays->image) << c.what;
        ASSERT_NE(engine->target, nullptr) << c.what;
        // Goes from the engine's layer back to the image that holds it. A target left over from
        // the closed document would fail here even though it is not null.
        EXPECT_EQ(DocImage::OfNode(engine->target), &stays->image) << c.what;
        EXPECT_EQ(engine->target, stays->image.activeLayerNode()) << c.what;
        stays->OnFileCloseDoc();
        ASSERT_EQ(app->GetOpenDocumentCount(), 0) << c.what;
        // With the last document gone, the list must let go of its image rather than keep the
        // address of one that no longer exists.
        EXPECT_EQ(panel->bookBox.layerPage.list.document, nullptr) << c.what;
    }
}

// A new or opened document comes to the front over the active one and
// takes the keys.
TEST_F(DocsInFrame, ANewOrOpenedDocumentComesToTheFrontWithTheKeys)
{
    struct Case {
        const char* what;
        bool maximized;
        bool open;
    };
    const Case cases[] = {
        {"File > New", false, false},
        {"File > New over a maximized window", true, false},
        {"an opened file", false, true},
        {"an opened file over a maximized window", true, true},
    };
    {
        // later.qvf is saved from an untouched new document, so its page is white and stands out
        // against the black layer of the document behind it.
        CTarvDoc made;
        ASSERT_TRUE(made.OnNewDocument());
        ASSERT_TRUE(made.OnSaveDocument((dir + "later.qvf").c_str()));
    }
    HWND client = main->m_hWndMDIClient;
    ::SetActiveWindow(main->GetSafeHwnd());
    for (const Case& c : cases) {
        CTarvDoc* first = openSaved("first.qvf");
        ASSERT_NE(first, nullptr) << c.what;
        CTarvView* firstView = getActiveView();
        CFrameWnd* firstFrame = firstView->GetParentFrame();
        // Black, so that its pixels show wherever it draws.
        QV::FBitmap* firstLayer = (*first->image.layerGroup())[0];
        firstLayer->fill(QV::ChannelValues(QV::Color16{0, 0, 0, 0xFFFF}), false);
        firstLayer->invalidateAll(true);
        // The first window is maximized before the second opens, since MDI hands the maximized
        // state on to the next active child and the order of the windows must hold there too.
        if (c.maximized)
            ::SendMessageA(client, WM_MDIMAXIMIZE, WPARAM(firstFrame->GetSafeHwnd()), 0);
        CTarvDoc* made = nullptr;
        if (c.open) {
            made = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile((dir + "later.qvf").c_str()));
        } else {
            // Set up before the command, which does not return while its dialog is open. The OK is
            // posted and not sent, so the dialog handles it in its own message loop after it has
            // been set up.
            fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0); });
            command(fw::ID_FILE_NEW);
            made = getActiveDoc();
        }
        ASSERT_NE(made, nullptr) << c.what;
        // Had the command made nothing, the active document would still be the first one, and
        // every check below would be looking at the wrong window.
        ASSERT_NE(made, first) << c.what;
        ASSERT_EQ(app->GetOpenDocumentCount(), 2) << c.what;
        CView* view = made->GetViews().empty() ? nullptr : made->GetViews().front();
        ASSERT_NE(view, nullptr) << c.what;
        CFrameWnd* frame = view->GetParentFrame();
        EXPECT_EQ(main->MDIGetActive(), frame) << c.what;
        // First among the client's children: drawn over the others.
        EXPECT_EQ(::GetTopWindow(client), frame->GetSafeHwnd()) << c.what;
        EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd())) << c.what;
        EXPECT_EQ(::GetFocus(), view->GetSafeHwnd()) << c.what;
        // The window behind draws again: none of it shows through the new one.
        firstLayer->invalidateAll(true);
        // RDW_UPDATENOW paints before the call returns, so the window behind has drawn by the time
        // the pixel is read.
        firstView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        QV::FBitmap::CacheView* cache = firstView->ViewCache();
        // The view's cache goes on drawing after the paint, so messages are pumped until it has
        // nothing left, for up to 20 seconds. The short pump after it lets the last of its output
        // reach the screen.
        ASSERT_TRUE(fw::test::Pump([cache] { return !cache->hasDrawingToDo(); }, 20000)) << c.what;
        shell_test::pump(50);
        CRect client;
        view->GetClientRect(&client);
        HDC dc = ::GetDC(view->GetSafeHwnd());
        const COLORREF middle = ::GetPixel(dc, client.Width() / 2, client.Height() / 2) & 0xFFFFFF;
        ::ReleaseDC(view->GetSafeHwnd(), dc);
        // White is the page of the new document. Black would be the first document's layer showing
        // through the window in front.
        EXPECT_EQ(middle, RGB(255, 255, 255)) << c.what;
        // No to whatever the closing asks, so both documents go without being written and the next
        // row starts with none open.
        fw::test::ScriptAnswers(std::vector<int>(4, IDNO));
        app->CloseAllDocuments(false);
        ASSERT_EQ(app->GetOpenDocumentCount(), 0) << c.what;
    }
}

TEST_F(DocsInFrame, DuplicateMakesAnUntitledCopyAtTheSameDepth)
{
    CTarvDoc* doc = openSaved("dup.qvf");
    ASSERT_NE(doc, nullptr);
    // Depth and resolution are moved away from a new document's values first. A duplicate that was
    // merely a new document would have depth 1 and would fail below.
    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc->ConvertTo48Bit(), CTarvDoc::Done);
    doc->image.page.dpi = 150;
    ASSERT_EQ(doc->Duplicate(), CTarvDoc::Done);
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    // The tree for the new document waits in this global while the document is made. It has to be
    // empty again afterwards, or the next new document could find it there.
    EXPECT_EQ(appGlobals().pendingBitmap, nullptr);
    CTarvDoc* copy = getActiveDoc();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, doc);
    EXPECT_TRUE(copy->GetPathName().IsEmpty());
    ASSERT_NE(copy->image.root, nullptr);
    // The copy has a tree of its own, so that painting in one document does not change the other
    // and each can be closed by itself.
    EXPECT_NE(copy->image.root, doc->image.root);
    EXPECT_EQ(copy->image.root->width, 640);
    EXPECT_EQ(copy->image.depth, 2);
    EXPECT_EQ(copy->image.page.dpi, 150);
}

// A duplicate exists nowhere on disk: closing it, alone or with the
// program, asks first.
TEST_F(DocsInFrame, ADuplicateAsksBeforeItIsClosed)
{
    CTarvDoc* doc = openSaved("dup_close.qvf");
    ASSERT_NE(doc, nullptr);
    // The first way closes the copy by itself, the second asks for all documents as leaving the
    // program does. Both are cancelled first, and the copy is then closed with No, which leaves
    // just the original for the next pass.
    for (int way = 0; way < 2; ++way) {
        // Clears the boxes recorded so far, so that the count of one below belongs to this pass
        // alone.
        fw::test::Reset();
        ASSERT_EQ(doc->Duplicate(), CTarvDoc::Done);
        CTarvDoc* copy = getActiveDoc();
        ASSERT_NE(copy, doc);
        EXPECT_TRUE(copy->IsModified());
        // The original must stay unmodified. Otherwise SaveAllModified could ask about it too, and
        // there would be more than the one question expected.
        EXPECT_FALSE(doc->IsModified());
        fw::test::ScriptAnswers({IDCANCEL});
        if (way == 0)
            copy->OnFileCloseDoc();
        else
            EXPECT_FALSE(app->SaveAllModified());
        EXPECT_EQ(app->GetOpenDocumentCount(), 2) << way;
        ASSERT_EQ(fw::test::Boxes().size(), 1u) << way;
        fw::test::ScriptAnswers({IDNO});
        copy->OnFileCloseDoc();
        EXPECT_EQ(app->GetOpenDocumentCount(), 1) << way;
    }
}

// Several files chosen at once: each is tried, each failure tells its own,
// and the answer says that one failed.
TEST_F(DocsInFrame, EveryChosenFileIsTriedInTurn)
{
    CTarvDoc made;
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_TRUE(made.OnSaveDocument((dir + "good1.png").c_str()));
    ASSERT_TRUE(made.OnSaveDocument((dir + "good2.qvf").c_str()));
    // An empty file has no image to read, so this one is sure to fail. It comes first in the list
    // to show that a failure does not stop the two files after it.
    shell_test::touch(dir + "empty.png");
    wintest::DialogHook hook([&](QVFileDialog& d, HWND sys) {
        wintest::pump(sys);
        // Several names are given in the form the system's open dialog uses, each in quotes and
        // separated by a space.
        d.setNameText("\"empty.png\" \"good1.png\" \"good2.qvf\"");
        wintest::click(sys, IDOK);
    });
    RecordingBoxes stops;
    // The path buffer is passed with its size of 260 and provides the starting place, so a
    // writable array is needed here and not the string itself.
    char start[260];
    std::snprintf(start, sizeof start, "%s", (dir + "good1.png").c_str());
    EXPECT_EQ(app->OpenFiles(true, false, start, 260), 2);
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    // The failure may be told through the stop hook or through the framework's box, so the two
    // counts are added: one message in all for the one bad file.
    EXPECT_EQ(stops.shown.size() + fw::test::Boxes().size(), 1u);
}

// Undo and redo of a depth conversion change the title as the conversion
// does, in every view of the document.
TEST_F(DocsInFrame, UndoAndRedoOfADepthConversionRetitle)
{
    CTarvDoc* doc = openSaved("depth.qvf");
    ASSERT_NE(doc, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    // Reads the title anew on each call. The mark for 48 bits in it is "(48,", with the bracket
    // and the comma, so that digits in a file name do not count as a match.
    auto deep = [&] { return doc->GetTitle().str().find("(48,") != std::string::npos; };
    EXPECT_FALSE(deep()) << doc->GetTitle().c_str();
    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc->ConvertTo48Bit(), CTarvDoc::Done);
    EXPECT_TRUE(deep()) << doc->GetTitle().c_str();
    // Goes through the view and not straight to the image's undo object, since the retitling
    // belongs to the command as the user gives it.
    ASSERT_EQ(view->DoUndo(), 1);
    EXPECT_FALSE(deep()) << doc->GetTitle().c_str();
    ASSERT_EQ(view->DoRedo(), 1);
    EXPECT_TRUE(deep()) << doc->GetTitle().c_str();
}

TEST_F(DocsInFrame, ClosingAModifiedDocumentAsksFirst)
{
    CTarvDoc* doc = openSaved("close.qvf");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    fw::test::ScriptAnswers({IDCANCEL});
    doc->OnFileCloseDoc();
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    // The question names the file, so that a user with several open documents knows which one is
    // meant.
    EXPECT_NE(fw::test::Boxes()[0].text.find("close.qvf"), std::string::npos);

    // Yes writes the file in place, then the document closes.
    const std::vector<char> before = bytesOf(dir + "close.qvf");
    // Two questions follow, and each gets its own script: the first Yes allows the conversion, the
    // second answers the closing question and saves.
    fw::test::ScriptAnswers({IDYES});
    ASSERT_EQ(doc->ConvertTo48Bit(), CTarvDoc::Done);
    fw::test::ScriptAnswers({IDYES});
    doc->OnFileCloseDoc();
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_NE(bytesOf(dir + "close.qvf"), before);
    // The document now has 16 bits, and variant 1 is the one that keeps them, so the file can be
    // written in place without a dialog.
    EXPECT_EQ(variantOf(dir + "close.qvf"), 1);

    CTarvDoc* other = openSaved("discard.qvf");
    ASSERT_NE(other, nullptr);
    other->SetModifiedFlag(true);
    // The snapshot is taken before the answer No, and the same bytes afterwards show that the
    // changes were dropped and not written.
    const std::vector<char> kept = bytesOf(dir + "discard.qvf");
    fw::test::ScriptAnswers({IDNO});
    other->OnFileCloseDoc();
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(bytesOf(dir + "discard.qvf"), kept);
}


} // namespace document_commands_test

namespace document_commands_test {

// DDEML wants a callback even from a client that expects no calls. This one answers null to
// everything.
HDDEDATA CALLBACK silentClient(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}

// Hands paths over as a later start does, one transaction each; answers
// how many were sent (the service answers none of them).
int handOver(const std::vector<std::string>& paths)
{
    // DdeInitialize takes a zero here as the request for a new instance; any other value would
    // mean changing one that already exists.
    DWORD instance = 0;
    if (::DdeInitializeA(&instance, silentClient, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        return -1;
    HSZ service = ::DdeCreateStringHandleA(instance, kDdeService, CP_WINANSI);
    HSZ topic = ::DdeCreateStringHandleA(instance, kDdeTopic, CP_WINANSI);
    // Gives null when no service answers under these names. The loop then stops before its first
    // path, and the caller sees a count of 0 instead of the number it handed over.
    HCONV conv = ::DdeConnect(instance, service, topic, nullptr);
    int answered = 0;
    for (const std::string& p : paths) {
        if (!conv)
            break;
        // The path is packed by the program's own ddeExecuteData, so the test sends the same form
        // of command as a real second start. The transaction then waits up to 5000 milliseconds
        // for its end.
        std::vector<BYTE> data = ddeExecuteData(p.c_str());
        DWORD result = 0;
        ::DdeClientTransaction(data.data(), DWORD(data.size()), conv, nullptr, 0, XTYP_EXECUTE, 5000, &result);
        ++answered;
    }
    if (conv)
        ::DdeDisconnect(conv);
    ::DdeFreeStringHandle(instance, service);
    ::DdeFreeStringHandle(instance, topic);
    ::DdeUninitialize(instance);
    return answered;
}

// A file handed over is opened after its transaction has been answered, so
// that a box shown meanwhile runs no message loop inside the DDE callback.
TEST_F(DocsInFrame, HandedOverFilesOpenAfterTheTransactionEnds)
{
    CTarvDoc made;
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_TRUE(made.OnSaveDocument((dir + "given.qvf").c_str()));
    const std::string missing = dir + "missing.png";
    ASSERT_EQ(getMainFrame(), main);
    ASSERT_NE(main, nullptr);

    RecordingBoxes boxes;
    // The unsigned difference of two tick counts stays right even when the counter wraps round
    // between them.
    const DWORD start = ::GetTickCount();
    // The missing file goes first, so that its failure has the chance to hold up the good one
    // behind it. Both are still waiting when the transactions are over.
    EXPECT_EQ(handOver({missing, dir + "given.qvf"}), 2);
    EXPECT_LT(::GetTickCount() - start, 2000u) << "the transactions waited";
    EXPECT_TRUE(boxes.shown.empty()) << "a box inside the transaction";
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(main->HandedOverPending(), 2u);

    // The waiting paths are opened from the message loop, so nothing happens until it is pumped.
    // The document made above is not counted, as it does not belong to the program's list.
    EXPECT_TRUE(fw::test::Pump([&] { return app->GetOpenDocumentCount() == 1; }, 5000));
    EXPECT_EQ(main->HandedOverPending(), 0u);
    EXPECT_EQ(boxes.shown.size() + fw::test::Boxes().size(), 1u) << "one message for the missing file";
    CTarvDoc* doc = getActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetPathName().str().find("given.qvf"), std::string::npos);
}


// A name over 259 bytes is refused by name, from every hop; the file that
// its first 259 bytes name is never opened in its place.
TEST_F(DocsInFrame, ANameTooLongIsRefusedNotOpenedCut)
{
    const std::string stem = dir + "x";
    // Fills the name up to exactly 259 bytes. With a stem of 50, for example, 205 letters and the
    // four of the extension make 50 + 205 + 4 = 259. The stem must be at most 255 bytes, or the
    // unsigned subtraction wraps round.
    std::string fits = stem + std::string(259 - stem.size() - 4, 'n') + ".qvf";
    ASSERT_EQ(fits.size(), 259u);
    CTarvDoc made;
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_TRUE(made.OnSaveDocument(fits.c_str()));
    // Eleven more bytes make 270. The first 259 of them are the name of the file just saved, so a
    // path cut to the buffer's length would open a real document and be noticed.
    const std::string tooLong = fits + " - copy.qvf";

    RecordingBoxes stops;
    // The first pass opens the path directly, the second hands it over through DDE, which packs
    // and queues it on the way. The full length has to survive each of those steps for the refusal
    // to name it.
    for (int hop = 0; hop < 2; ++hop) {
        fw::test::Reset();
        if (hop == 0) {
            EXPECT_EQ(app->OpenDocumentFile(tooLong.c_str()), nullptr);
        } else {
            EXPECT_EQ(handOver({tooLong}), 1);
            // A handed-over path is looked at only after its transaction has ended, so the loop
            // has to run until the refusal has been shown.
            fw::test::Pump([] { return !fw::test::Boxes().empty(); }, 5000);
        }
        EXPECT_EQ(app->GetOpenDocumentCount(), 0) << hop;
        ASSERT_EQ(fw::test::Boxes().size(), 1u) << hop;
        const std::string& text = fw::test::Boxes()[0].text;
        // rfind with position 0 looks for a match at the start alone, so the text has to begin
        // with the path. Its first 100 bytes are compared.
        EXPECT_EQ(text.rfind(tooLong.substr(0, 100), 0), 0u) << text;
        EXPECT_NE(text.find("ファイルを開けませんでした。"), std::string::npos) << text;
    }
    // The refusal is shown as a framework box, and the stop hook must not repeat it.
    EXPECT_TRUE(stops.shown.empty());
}

} // namespace document_commands_test
