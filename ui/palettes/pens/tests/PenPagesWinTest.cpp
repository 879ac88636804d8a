// The pen box's sample, gradation, tone and image brush pages in windows:
// their controls, clicks that change the panel's tone or hose picture, the
// files of their folders, hostile files and their records.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/imageio/ImageFileOps.h"
#include "document/win/DocumentFileWin.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/TestSeams.h"
#include "ui/common/testing/BadFiles.h"
#include "ui/color/box/tests/SampleFileChecks.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/pens/TvkPenGrad.h"
#include "ui/palettes/pens/TvkPenImage.h"
#include "ui/palettes/pens/TvkPenSample.h"
#include "ui/palettes/pens/TvkPenTexture.h"

namespace pen_pages_win_test {

using ui_testing::pump;

// The name holds the process id, so test programs running at once keep apart, while tests of one
// process share the folder. A folder that already exists is used again with its files. The result
// ends in a backslash, so callers append names directly.
std::string makeFolder(const char* tag)
{
    char dir[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, dir);
    char name[MAX_PATH] = {};
    std::snprintf(name, sizeof name, "%stvpen%s%lu\\", dir, tag, ::GetCurrentProcessId());
    ::CreateDirectoryA(name, nullptr);
    for (const char* sub : {"Env", "Tone", "Image"})
        ::CreateDirectoryA((std::string(name) + sub).c_str(), nullptr);
    return name;
}

// A failed assertion here only leaves this helper; the calling test goes on.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers check
// the size.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(uint8_t(c));
        std::fclose(f);
    }
    return out;
}

// An RGB image with a ramp across, saved in a format of the tone list.
void writeImage(const std::string& path, int w, int h)
{
    std::unique_ptr<QV::FBitmapRGB> image(QV::FBitmapRGB::create(w, h, false, false, 8));
    ASSERT_NE(image, nullptr);
    image->fill(QV::ChannelValues(QV::Color16{0x8000, 0x4000, 0xC000, 0xFFFF}), false);
    ASSERT_TRUE(saveImageFile(image.get(), path.c_str(), false));
}

void writeDocument(const std::string& path, int w, int h)
{
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentTree(w, h, true, 8));
    ASSERT_NE(tree, nullptr);
    // The archive buffers its output, so it is closed while the file is still open; the file
    // itself closes when it goes out of scope.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ASSERT_EQ(writeDocumentToArchive(ar, tree.get()), 1);
    ar.Close();
}

// What the panel tells the tool box.
struct Shown : PanelEvents {
    int gradients = 0, textures = 0;
    void toneGradientShown(const tvcolor::CColorToneGrad&) override { ++gradients; }
    void toneTextureShown(const QV::FBitmap*) override { ++textures; }
};

// Base of the page tests: a scratch folder, a hidden owner window and one CmdPanelTools that the
// pages share. Tests create only the pages they need, and TearDown copes with those that were
// never made.
class PenPagesWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests of one process get the same folder, so a start-up file left by an earlier test is
        // deleted next. The sample page would otherwise load it instead of starting with the
        // built-ins.
        folder = makeFolder("p");
        ::DeleteFileA((folder + "Env\\PenSample.dat").c_str());
        ::DeleteFileA((folder + "Env\\PenSample.dat.bak").c_str());
        // The hook is static and can outlive this fixture, so it captures a copy of the path, not
        // the fixture itself.
        TvkPenSample::programFolder = [f = folder] { return f; };
        FolderListPage::programFolder = [f = folder] { return f; };
        tools.SetEvents(&shown);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 300, 130, nullptr, nullptr));
    }
    void TearDown() override
    {
        // Windows are destroyed while their C++ objects still exist. The handle check skips a page
        // whose window a test has already destroyed. The sample page goes last because the
        // gradation and tone pages were built with a reference to it.
        for (CWnd* w : {static_cast<CWnd*>(image.get()), static_cast<CWnd*>(texture.get()),
                        static_cast<CWnd*>(grad.get()), static_cast<CWnd*>(samples.get())})
            if (w && w->m_hWnd)
                w->DestroyWindow();
        image.reset();
        texture.reset();
        grad.reset();
        samples.reset();
        owner.DestroyWindow();
    }
    // The hooks are set before Create, so whatever the page reports or stores while starting up is
    // caught as well.
    void makeSamples()
    {
        samples = std::make_unique<TvkPenSample>(tools);
        samples->storeFolder = [this](const std::string& f) { storedFolder = f; };
        samples->report = [this](const char* t) { reports.push_back(t); };
        ASSERT_TRUE(samples->Create(&owner));
        pump();
    }
    // Plays a cell control notifying its parent. SendMessage returns only after the page has
    // handled the code, so the header can live on the stack and the result can be checked at once.
    void cellCode(int cell, UINT code)
    {
        const UINT id = TvkPenSample::kFirstCell + UINT(cell);
        NMHDR nm{::GetDlgItem(samples->m_hWnd, int(id)), id, code};
        samples->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&nm));
    }
    // GetWindowRect answers in screen coordinates; converting to the page's client area makes the
    // result independent of where the owner window stands.
    CRect placeOf(CWnd& page, UINT id)
    {
        CRect r;
        ::GetWindowRect(::GetDlgItem(page.m_hWnd, int(id)), &r);
        page.ScreenToClient(&r);
        return r;
    }

    std::string folder, storedFolder;
    std::vector<std::string> reports;
    // Declaration order matters here: the tools keep a pointer to this listener and the pages
    // refer to the tools, so each is declared before its users and destroyed after them.
    Shown shown;
    CWnd owner;
    CmdPanelTools tools;
    std::unique_ptr<TvkPenSample> samples;
    std::unique_ptr<TvkPenGrad> grad;
    std::unique_ptr<TvkPenTexture> texture;
    std::unique_ptr<TvkPenImage> image;
};

// ---- The sample page.

TEST_F(PenPagesWin, SamplesStartWithTheBuiltInsInSixColumns)
{
    makeSamples();
    EXPECT_EQ(samples->startup, tvcolor::StartupSamples::Missing);
    ASSERT_EQ(samples->grid.count(), 24);
    for (int i = 0; i < TvkPenSample::kCells; ++i)
        EXPECT_EQ(samples->cells[i].source, samples->grid.entries[size_t(i)].get()) << i;
    // With six columns, cell 7 is column 1 of row 1. Cells are 40 by 36 but step by 39 and 35, so
    // neighbours overlap by one pixel.
    const CRect cell7 = placeOf(*samples, TvkPenSample::kFirstCell + 7);
    EXPECT_EQ(cell7.left, 6 + 39);
    EXPECT_EQ(cell7.top, 3 + 35);
    EXPECT_EQ(cell7.Width(), 40);
    EXPECT_EQ(cell7.Height(), 36);
    int lo = -1, hi = -1;
    samples->scroll.GetScrollRange(&lo, &hi);
    // 24 samples fill 4 rows of 6, so the upper end is 4 + 1 = 5.
    EXPECT_EQ(hi, 24 / 6 + 1);
    // The thumb at row 3: the last six in the first row, the rest empty.
    samples->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), LPARAM(samples->scroll.m_hWnd));
    // grid.first counts entries, not rows: row 3 times 6 columns is 18, which leaves entries 18 to
    // 23 for cells 0 to 5.
    EXPECT_EQ(samples->grid.first, 18);
    for (int i = 0; i < TvkPenSample::kCells; ++i)
        EXPECT_EQ(samples->cells[i].source != nullptr, i < 6) << i;
}

TEST_F(PenPagesWin, ClicksByKind)
{
    makeSamples();
    // This frees the built-ins that the cells' source pointers still refer to; UpdateViews below
    // binds the cells to the new entries before the first click.
    samples->grid.entries.clear();
    samples->grid.entries.push_back(std::make_unique<tvcolor::CColorSimple>(QV::Color16{0x1200, 0x3400, 0x5600, 0xFFFF}));
    samples->grid.entries.push_back(std::make_unique<tvcolor::CColorGrad>(
        QV::ChannelValues(QV::Color16{0, 0, 0, 0xFFFF}), QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}), 0, 0.5f,
        0.75f, 1, 0, 2, 0));
    const QV::ChannelValues white(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), black(QV::Color16{0, 0, 0, 0xFFFF});
    samples->AddToneGradient(white, black, 1, 0.5f, 0.75f, 3, 0, 7);
    auto plane = std::make_unique<QV::FBitmap16Bit>(40, 30, 1);
    // release gives up ownership here, so the plane must not be used or deleted by the test
    // afterwards.
    samples->AddTexture(plane.release());
    samples->UpdateViews();
    ASSERT_EQ(samples->grid.count(), 4);

    // A plain colour: the drawing colour.
    cellCode(0, CColorSampleView::CodeClick);
    EXPECT_EQ(tools.DrawColor().r, 0x1200);
    EXPECT_EQ(samples->grid.selected, 0);
    // A colour gradient only selects.
    tools.paintCompose.secondCoverage = nullptr;
    cellCode(1, CColorSampleView::CodeClick);
    // The null set just before the click is still there, so the gradient did not become the tone
    // source, although the selection moved.
    EXPECT_EQ(tools.paintCompose.secondCoverage, nullptr);
    EXPECT_EQ(samples->grid.selected, 1);
    EXPECT_EQ(samples->cells[1].selected, 1);
    EXPECT_EQ(samples->cells[0].selected, 0);
    // A tone gradient: the tone source, shown in the tool box.
    cellCode(2, CColorSampleView::CodeClick);
    EXPECT_EQ(tools.paintCompose.secondCoverage, tools.ToneGradient());
    EXPECT_EQ(tools.ToneGradient()->shape, 7);
    EXPECT_NE(tools.ToneGradient()->channel(0), nullptr);
    EXPECT_EQ(shown.gradients, 1);
    // A texture: the tone texture holds a copy of its image.
    cellCode(3, CColorSampleView::CodeClick);
    EXPECT_EQ(tools.paintCompose.secondCoverage, tools.ToneTexture());
    ASSERT_NE(tools.ToneTexture()->channel(0), nullptr);
    EXPECT_EQ(tools.ToneTexture()->channel(0)->width, 40);
    EXPECT_EQ(shown.textures, 1);
    // An empty cell does nothing.
    cellCode(10, CColorSampleView::CodeClick);
    // The list has four entries, so cell 10 has no sample behind it and the selection stays on the
    // texture clicked before.
    EXPECT_EQ(samples->grid.selected, 3);
}

TEST_F(PenPagesWin, MenuCodesDeleteResetLoadSaveReplace)
{
    makeSamples();
    cellCode(0, CColorSampleView::CodeDelete);
    EXPECT_EQ(samples->grid.count(), 23);
    // The reset concerns the whole list, so it may come from any cell, here one other than the
    // cell used for deleting.
    cellCode(17, CColorSampleView::CodeReset);
    EXPECT_EQ(samples->grid.count(), 24);

    // Save one plain colour: 20 bytes.
    const std::string one = folder + "one.TVB";
    samples->grid.entries.clear();
    samples->grid.entries.push_back(std::make_unique<tvcolor::CColorSimple>(QV::Color16{1, 2, 3, 4}));
    samples->chooseFile = sample_file_checks::choosing(one);
    cellCode(0, CColorSampleView::CodeSave);
    EXPECT_EQ(readBytes(one).size(), 20u);
    // The page keeps the folder part of the chosen file, with its trailing backslash, and passes
    // it to storeFolder too.
    EXPECT_EQ(samples->GetFolder(), folder);
    EXPECT_EQ(storedFolder, folder);
    // Load appends, replace starts over.
    cellCode(0, CColorSampleView::CodeLoad);
    // The file holds one sample, so loading gives 1 + 1 = 2; replacing then drops both and leaves
    // the one from the file.
    EXPECT_EQ(samples->grid.count(), 2);
    cellCode(0, CColorSampleView::CodeReplace);
    EXPECT_EQ(samples->grid.count(), 1);
    EXPECT_EQ(samples->grid.first, 0);
    // Cancelled dialogs change nothing.
    samples->chooseFile = [](bool, std::string&) { return false; };
    cellCode(0, CColorSampleView::CodeReplace);
    EXPECT_EQ(samples->grid.count(), 1);
}

// A bad file given to load or replace leaves the list as it was and says
// so; the file written at the end holds the list before the command.
TEST_F(PenPagesWin, BadSampleFilesLeaveTheListAndSaySo)
{
    // With the seams installed, message boxes are collected in fw::test::Boxes(), where their text
    // can be read back.
    fw::test::InstallSeams();
    makeSamples();
    const std::string good = folder + "good.TVB", bad = folder + "bad.TVB";
    samples->chooseFile = sample_file_checks::choosing(good);
    cellCode(0, CColorSampleView::CodeSave);
    // These bytes serve twice: as the sound file handed to the bad file checks, and at the end as
    // the expected contents of the file written on destroy.
    const std::vector<uint8_t> goodBytes = readBytes(good);
    ASSERT_GT(goodBytes.size(), 4u);
    samples->chooseFile = sample_file_checks::choosing(bad);
    samples->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), LPARAM(samples->scroll.m_hWnd));
    // Row 2 makes the first shown entry 12. Starting away from 0 matters: a command that failed
    // but still scrolled back to the top would go unnoticed otherwise.
    ASSERT_GT(samples->grid.first, 0);
    // The callback runs load or replace on the bad file, then compares pointers: cell 0 must still
    // show the very entry at grid.first, not just an equal one.
    sample_file_checks::badFilesLeaveTheGrid(samples->grid, bad, goodBytes, [&](bool replace) {
        cellCode(0, replace ? CColorSampleView::CodeReplace : CColorSampleView::CodeLoad);
        EXPECT_EQ(samples->cells[0].source, samples->grid.entries[size_t(samples->grid.first)].get());
    });
    // Failures of these commands do not pass through the page's report hook, so nothing has been
    // collected there.
    EXPECT_TRUE(reports.empty());
    // A save that cannot be written says so.
    samples->chooseFile = sample_file_checks::choosing(folder + "no such folder\\x.TVB");
    // Drops the boxes gathered during the bad file checks, so the count of one below belongs to
    // the failed save alone.
    fw::test::Reset();
    cellCode(0, CColorSampleView::CodeSave);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｧｲﾙの保存に失敗しました");
    samples->DestroyWindow();
    EXPECT_EQ(bad_files::readBytes(folder + "Env\\PenSample.dat"), goodBytes);
    fw::test::Reset();
    ::DeleteFileA(good.c_str());
    ::DeleteFileA(bad.c_str());
}

TEST_F(PenPagesWin, DestroyWritesTheFileAndADamagedOneIsKept)
{
    makeSamples();
    samples->ResetToDefaults();
    samples->DestroyWindow();
    // No file was chosen in this test, so the folder passed on is that of the start-up file.
    EXPECT_EQ(storedFolder, folder + "Env\\");
    const std::vector<uint8_t> written = readBytes(folder + "Env\\PenSample.dat");
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written[0], 24);
    // The old page must be gone before makeSamples builds a new one, which then reads the start-up
    // file as the next program start would.
    samples.reset();
    // A damaged start-up file: the built-ins, the file kept as ".bak".
    writeBytes(folder + "Env\\PenSample.dat", {1, 0, 0, 0, 9, 0, 0, 0});
    makeSamples();
    EXPECT_EQ(samples->startup, tvcolor::StartupSamples::Damaged);
    EXPECT_EQ(samples->grid.count(), 24);
    // Eight bytes is the length of the damaged file written above, so the backup holds that file
    // and not a newly written list of built-ins.
    EXPECT_EQ(readBytes(folder + "Env\\PenSample.dat.bak").size(), 8u);
}

// ---- The gradation page.

class PenGradWin : public PenPagesWin {
protected:
    // The order is fixed: the base prepares the folder and the owner window, and the sample page
    // must exist before the gradation page, whose constructor takes it by reference.
    void SetUp() override
    {
        PenPagesWin::SetUp();
        makeSamples();
        grad = std::make_unique<TvkPenGrad>(tools, *samples);
        ASSERT_TRUE(grad->Create(&owner));
        pump();
    }
    // CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE that a
    // user's choice would cause is sent by hand.
    void select(UINT id, int index)
    {
        ::SendDlgItemMessageA(grad->m_hWnd, int(id), CB_SETCURSEL, WPARAM(index), 0);
        grad->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(::GetDlgItem(grad->m_hWnd, int(id))));
    }
    // Sends a notification for a slider with two thumbs. The positions travel in the structure
    // only; the control itself is not moved.
    void slider(UINT id, UINT code, int p0, int p1)
    {
        SliderNotify sn{};
        sn.hdr = {::GetDlgItem(grad->m_hWnd, int(id)), id, code};
        sn.thumbCount = 2;
        sn.pos[0] = p0;
        sn.pos[1] = p1;
        grad->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&sn));
    }
    // The preview must already hold a gradient, since the pointer is used without a check.
    // StartsOneWayWhiteToBlackWithDistortionOff asserts that it does once the page is created.
    const tvcolor::CColorToneGrad& previewed() { return *grad->preview.ToneGrad(); }
};

TEST_F(PenGradWin, StartsOneWayWhiteToBlackWithDistortionOff)
{
    EXPECT_EQ(grad->directions[0].GetCheck(), BST_CHECKED);
    // The repeat starts at 1, where distortion is not applied, so its combo box is disabled.
    EXPECT_FALSE(grad->distortion.IsWindowEnabled());
    EXPECT_EQ(grad->style.GetCount(), 6);
    EXPECT_EQ(grad->repeat.GetCount(), 10);
    EXPECT_EQ(grad->distortion.GetCount(), 5);
    char text[8] = {};
    ::GetDlgItemTextA(grad->m_hWnd, TvkPenGrad::IdMiddleText, text, sizeof text);
    EXPECT_STREQ(text, "50");
    ASSERT_NE(grad->preview.ToneGrad(), nullptr);
    EXPECT_EQ(previewed().g.backAndForth, 0);
    EXPECT_EQ(*previewed().g.endA.at(0), 0xFFFF);
    EXPECT_EQ(*previewed().g.endB.at(0), 0);
    // The panel's tone source is left alone until something changes.
    EXPECT_EQ(shown.gradients, 0);
    const CRect p = placeOf(*grad, TvkPenGrad::IdLevelSlider);
    EXPECT_EQ(p.left, 2);
    EXPECT_EQ(p.top, 93);
    EXPECT_EQ(p.Width(), 259);
}

TEST_F(PenGradWin, ControlsMapOntoTheToneGradient)
{
    // Style "正円" (circle, shape 3), repeat 3, distortion 2, B->A->B.
    select(TvkPenGrad::IdStyle, 4);
    // The position in the combo box is not the shape number: entry 4 gives shape 3. This first
    // change also hands the gradient to the tools, which the page had left alone on creation.
    EXPECT_EQ(tools.ToneGradient()->shape, 3);
    // A message reaches the combo box although it is disabled, so the choice is kept. It is passed
    // as 0 for now and shows up as 2 once the repeat becomes 3, without being chosen again.
    select(TvkPenGrad::IdDistortion, 2);
    EXPECT_EQ(previewed().g.distortion, 0);   // repeat 1: no distortion
    // The entries count from 0 and the repeats from 1, so entry 2 means three repeats.
    select(TvkPenGrad::IdRepeat, 2);
    EXPECT_TRUE(grad->distortion.IsWindowEnabled());
    EXPECT_EQ(previewed().g.repeat, 3);
    EXPECT_EQ(previewed().g.distortion, 2);
    // SetCheck neither clears the other radio buttons nor notifies the page. The old button is
    // therefore unchecked by hand, and BN_CLICKED is sent once the states are right.
    grad->directions[0].SetCheck(BST_UNCHECKED);
    grad->directions[3].SetCheck(BST_CHECKED);
    grad->SendMessage(WM_COMMAND, MAKEWPARAM(TvkPenGrad::IdBToAToB, BN_CLICKED),
                      LPARAM(grad->directions[3].m_hWnd));
    EXPECT_EQ(previewed().g.backAndForth, 1);
    // Starting from B swaps the ends: endA now carries level B, which is 0, and level A moves to
    // endB.
    EXPECT_EQ(*previewed().g.endA.at(0), 0);
    // The second thumb at 128 makes end A grey 0x8080.
    slider(TvkPenGrad::IdLevelSlider, SliderThumb0Dragged + 1, 0, 128);
    // Level A comes from the second thumb. The 8-bit level widens to 16 bits as 128 * 257 =
    // 0x8080, the factor that takes 255 to exactly 0xFFFF.
    EXPECT_EQ(grad->levelA, 128);
    EXPECT_EQ(*previewed().g.endB.at(0), 0x8080);   // B->A->B: A second
    // The middle slider: 30 % shown and applied.
    SliderNotify sn{};
    // This slider has a single thumb, so the notification is built here and not by the two-thumb
    // helper.
    sn.hdr = {grad->middleSlider.m_hWnd, TvkPenGrad::IdMiddleSlider, SliderValueChanged};
    sn.thumbCount = 1;
    sn.pos[0] = 30;
    // The control is set as well as the notification, so the result does not depend on which of
    // the two the page reads.
    grad->middleSlider.pos[0] = 30;
    grad->SendMessage(WM_NOTIFY, TvkPenGrad::IdMiddleSlider, reinterpret_cast<LPARAM>(&sn));
    // The slider counts in percent and the gradient in fractions: 30 / 100 = 0.3, compared with
    // float tolerance.
    EXPECT_FLOAT_EQ(previewed().g.middle, 0.3f);
    // Back to repeat 1: distortion off and passed as 0.
    select(TvkPenGrad::IdRepeat, 0);
    EXPECT_FALSE(grad->distortion.IsWindowEnabled());
    EXPECT_EQ(previewed().g.distortion, 0);

    // Registering adds exactly what is shown.
    const int before = samples->grid.count();
    grad->SendMessage(WM_COMMAND, MAKEWPARAM(TvkPenGrad::IdRegister, BN_CLICKED), LPARAM(grad->registerButton.m_hWnd));
    ASSERT_EQ(samples->grid.count(), before + 1);
    // New samples go to the end of the list, so the last entry is the one just registered. A null
    // cast would mean that a sample of another kind was added.
    const auto* added = dynamic_cast<const tvcolor::CColorToneGrad*>(samples->grid.entries.back().get());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->g.shape, previewed().g.shape);
    EXPECT_EQ(added->g.backAndForth, previewed().g.backAndForth);
    EXPECT_EQ(added->g.repeat, previewed().g.repeat);
    EXPECT_EQ(added->g.middle, previewed().g.middle);
    EXPECT_EQ(*added->g.endB.at(0), *previewed().g.endB.at(0));

    // The reset keeps the levels.
    grad->Reset();
    EXPECT_EQ(grad->directions[0].GetCheck(), BST_CHECKED);
    EXPECT_EQ(grad->directions[3].GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(grad->style.GetCurSel(), 0);
    EXPECT_EQ(grad->middleSlider.pos[0], 50);
    EXPECT_EQ(grad->levelA, 128);
    // With the direction back to one way, A is the first end again, and the level of 128 set by
    // the slider is still in force.
    EXPECT_EQ(*previewed().g.endA.at(0), 0x8080);
}

// ---- The tone page.

class PenTextureWin : public PenPagesWin {
protected:
    // Files are written before Create so the list is filled from them. They are written again for
    // each test because the folder is shared and one test deletes dots.bmp.
    void SetUp() override
    {
        PenPagesWin::SetUp();
        tone = folder + "Tone\\";
        // The two dots images differ in size and extension, so a test can tell which was read.
        // broken.bmp has a listed extension but is too short to be an image, and readme.txt must
        // stay out of the list.
        writeImage(tone + "dots.bmp", 300, 100);
        writeImage(tone + "dots.png", 20, 10);
        writeBytes(tone + "broken.bmp", {'B', 'M', 1, 2, 3});
        writeBytes(tone + "readme.txt", {'x'});
        makeSamples();
        texture = std::make_unique<TvkPenTexture>(tools, *samples);
        texture->storeFolder = [this](const std::string& f) { storedFolder = f; };
        ASSERT_TRUE(texture->Create(&owner));
        pump();
    }
    // Returns the entries in the order of the list box, so comparisons cover the sorting too.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < texture->list.GetCount(); ++i) {
            CString s;
            texture->list.GetText(i, s);
            out.push_back(static_cast<const char*>(s));
        }
        return out;
    }
    // The search covers the whole list and ignores case. A name that is not there gives -1, which
    // clears the selection. SetCurSel sends no notification, so LBN_SELCHANGE follows by hand.
    void choose(const char* name)
    {
        const int at = int(texture->list.SendMessage(LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name)));
        texture->list.SetCurSel(at);
        texture->SendMessage(WM_COMMAND, MAKEWPARAM(TvkPenTexture::IdList, LBN_SELCHANGE),
                             LPARAM(texture->list.m_hWnd));
    }
    std::string tone;
};

TEST_F(PenTextureWin, ListsTheTenTypesWithExtensions)
{
    // The extension alone decides what is listed: broken.bmp appears although it cannot be read,
    // which only shows when it is chosen.
    EXPECT_EQ(names(), (std::vector<std::string>{"broken.bmp", "dots.bmp", "dots.png"}));
    char label[32] = {};
    ::GetDlgItemTextA(texture->m_hWnd, TvkPenTexture::IdLabel, label, sizeof label);
    EXPECT_STREQ(label, "Tone");
}

TEST_F(PenTextureWin, ChoosingAnImageMakesTheToneTexture)
{
    // Registering without a tone does nothing.
    const int before = samples->grid.count();
    texture->OnRegisterSample();
    EXPECT_EQ(samples->grid.count(), before);

    choose("dots.bmp");
    ASSERT_NE(texture->Tone(), nullptr);
    EXPECT_EQ(texture->Tone()->width, 300);
    EXPECT_EQ(texture->Tone()->height, 100);
    EXPECT_EQ(tools.paintCompose.secondCoverage, tools.ToneTexture());
    ASSERT_NE(tools.ToneTexture()->channel(0), nullptr);
    EXPECT_EQ(tools.ToneTexture()->channel(0)->width, 300);
    EXPECT_NE(texture->preview.Picture(), nullptr);
    EXPECT_EQ(shown.textures, 1);

    // A file that cannot be read changes nothing.
    QV::FBitmap16Bit* kept = texture->Tone();
    choose("broken.bmp");
    // The same pointer means that the page still holds the earlier bitmap object and has not
    // replaced it with an equal one.
    EXPECT_EQ(texture->Tone(), kept);
    EXPECT_EQ(tools.ToneTexture()->channel(0)->width, 300);

    // The tab again: the same tone re-applied without reading the file.
    tools.paintCompose.secondCoverage = nullptr;
    ::DeleteFileA((tone + "dots.bmp").c_str());
    // Activating reads the folder again, hence the shorter list below, but takes the tone from the
    // bitmap in memory. With the file deleted, reading it again could not succeed.
    texture->Activate();
    EXPECT_EQ(tools.paintCompose.secondCoverage, tools.ToneTexture());
    EXPECT_EQ(texture->Tone(), kept);
    EXPECT_EQ(names(), (std::vector<std::string>{"broken.bmp", "dots.png"}));

    // Registering hands a copy to the sample page.
    texture->SendMessage(WM_COMMAND, MAKEWPARAM(TvkPenTexture::IdRegister, BN_CLICKED),
                         LPARAM(texture->registerButton.m_hWnd));
    ASSERT_EQ(samples->grid.count(), before + 1);
    const auto* added = dynamic_cast<const tvcolor::CColorTexture*>(samples->grid.entries.back().get());
    ASSERT_NE(added, nullptr);
    // Different pointers show that the sample has its own bitmap, so the page and the list can
    // each free theirs.
    EXPECT_NE(added->image, kept);
    EXPECT_EQ(added->image->width, 300);
}

TEST_F(PenTextureWin, RememberedNameAndFolders)
{
    choose("dots.png");
    texture->RefreshList();
    CString s;
    texture->list.GetText(texture->list.GetCurSel(), s);
    EXPECT_STREQ(static_cast<const char*>(s), "dots.png");
    // A folder without tone files: an empty list, the name forgotten.
    texture->chooseFolder = [&](std::string& path) { path = folder + "Env\\x.bmp"; return true; };
    // The chooser returns the path of a file and the page keeps the part up to the last backslash.
    // The file x.bmp need not exist; here it does not.
    texture->OnChangeFolder();
    EXPECT_EQ(texture->GetFolder(), folder + "Env\\");
    EXPECT_EQ(storedFolder, folder + "Env\\");
    EXPECT_EQ(texture->list.GetCount(), 0);
    EXPECT_EQ(texture->Remembered(), "");
    // A folder of 260 bytes or more is refused.
    texture->chooseFolder = [&](std::string& path) { path = folder + std::string(300, 'a') + "\\x.bmp"; return true; };
    // The 300 letters alone exceed the limit, however short the temporary folder's path is. The
    // chooser still returns true, so the refusal comes from the page.
    texture->OnChangeFolder();
    EXPECT_EQ(texture->GetFolder(), folder + "Env\\");
    texture->ResetFolder();
    EXPECT_EQ(texture->GetFolder(), folder + "Tone\\");
    EXPECT_EQ(texture->list.GetCount(), 3);
    texture->SetFolder("");
    EXPECT_EQ(texture->GetFolder(), folder + "Tone\\");
}

// ---- The image brush page.

class PenImageWin : public PenPagesWin {
protected:
    // As on the tone page, the files must be there before Create. The documents sort as Flower,
    // frog, junk, giving the indexes 0 to 2 used by the tests; notes.bmp has the wrong extension
    // and stays out.
    void SetUp() override
    {
        PenPagesWin::SetUp();
        images = folder + "Image\\";
        writeDocument(images + "Flower.qvf", 40, 30);
        writeDocument(images + "frog.qvf", 400, 100);
        writeBytes(images + "junk.qvf", {1, 2, 3, 4});
        writeBytes(images + "notes.bmp", {1});
        image = std::make_unique<TvkPenImage>(tools);
        ASSERT_TRUE(image->Create(&owner));
        pump();
    }
    // Selecting from code sends no notification, so the page is told with LBN_SELCHANGE as if the
    // user had clicked.
    void choose(int index)
    {
        image->list.SetCurSel(index);
        image->SendMessage(WM_COMMAND, MAKEWPARAM(TvkPenImage::IdList, LBN_SELCHANGE), LPARAM(image->list.m_hWnd));
    }
    std::string images;
};

TEST_F(PenImageWin, ListsDocumentsWithoutExtension)
{
    ASSERT_EQ(image->list.GetCount(), 3);
    CString s;
    image->list.GetText(0, s);
    EXPECT_STREQ(static_cast<const char*>(s), "Flower");
    const CRect p = placeOf(*image, TvkPenImage::IdPreview);
    EXPECT_EQ(p.left, 4);
    EXPECT_EQ(p.Width(), 84);
    EXPECT_EQ(p.Height(), 80);
}

TEST_F(PenImageWin, ChoosingAFileFeedsTheHoseAndThePreview)
{
    choose(1);   // frog
    ASSERT_NE(tools.hoseImage, nullptr);
    EXPECT_EQ(tools.hoseImage->width, 400);
    // The character pen shares the picture's pointer instead of holding a copy, so both must
    // change together; a pen left behind would point to a picture no longer in use.
    EXPECT_EQ(tools.charPen->source, tools.hoseImage);
    EXPECT_EQ(image->preview.GetCount(), 1);
    int lo = -1, hi = -1;
    image->scroll.GetScrollRange(&lo, &hi);
    // The upper end is the number of pictures less one, so a single picture gives the range 0 to
    // 0.
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(image->Remembered(), "frog");
    // A file that cannot be read leaves no picture anywhere.
    choose(2);
    // The tone page keeps its last good image when a file cannot be read; this page clears the
    // picture and the pen's pointer instead.
    EXPECT_EQ(tools.hoseImage, nullptr);
    EXPECT_EQ(tools.charPen->source, nullptr);
    EXPECT_EQ(image->preview.GetCount(), 0);
    // The range asked for is 0..-1, which the system keeps as empty.
    image->scroll.GetScrollRange(&lo, &hi);
    EXPECT_LE(hi, 0);
    EXPECT_EQ(image->scroll.GetScrollPos(), 0);
    // The remembered text reselects by prefix after a refresh.
    choose(0);
    image->RefreshList();
    EXPECT_EQ(image->list.GetCurSel(), 0);
}

TEST_F(PenImageWin, ScrollCodesMoveTheShownFrame)
{
    // The range is set by hand because no document is chosen here; this covers the scroll codes
    // alone, with six positions from 0 to 5.
    image->scroll.SetScrollRange(0, 5);
    image->scroll.SetScrollPos(4);
    struct Case {
        UINT code;
        int pos, from, expect;
    } cases[] = {
        {SB_PAGERIGHT, 0, 4, 5}, {SB_LINELEFT, 0, 4, 3}, {SB_LINERIGHT, 0, 5, 5}, {SB_PAGELEFT, 0, 1, 0},
        {SB_THUMBTRACK, 9, 0, 5}, {SB_THUMBPOSITION, 2, 0, 2}, {SB_LEFT, 0, 3, 0}, {SB_RIGHT, 0, 0, 5},
        {SB_ENDSCROLL, 0, 3, 3},
    };
    // Each case sets its own start, so the cases do not depend on each other. Results stay within
    // the range: tracking to 9 stops at 5, and a step right from 5 remains at 5. SB_ENDSCROLL
    // moves nothing.
    for (const Case& c : cases) {
        image->scroll.SetScrollPos(c.from);
        image->SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, c.pos), LPARAM(image->scroll.m_hWnd));
        EXPECT_EQ(image->scroll.GetScrollPos(), c.expect) << c.code;
    }
}

TEST_F(PenImageWin, ADropOnTheBoxDropsNothing)
{
    choose(0);
    CRect r;
    image->preview.GetWindowRect(&r);
    image->ShowWindow(SW_SHOWNA);
    owner.ShowWindow(SW_SHOWNA);
    // Notes that a picture was loaded; without one, the count after the drop would say nothing
    // about the drop.
    const int before = tools.hoseImage ? 1 : 0;
    // The point is in screen coordinates, as it comes from GetWindowRect, and lies in the middle
    // of the preview itself.
    image->preview.DropAt(r.CenterPoint());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(image->preview.GetCount(), 1);
}

TEST_F(PenPagesWin, TheSampleCellMenuDeletesAndResets)
{
    makeSamples();
    ASSERT_EQ(samples->grid.count(), 24);
    sample_file_checks::cellMenuDeletesAndResets(samples->cells, samples->grid, 2, 1);
}

} // namespace pen_pages_win_test
