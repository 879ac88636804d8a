// The tone-curve command in the started program: from the menu with its
// dialog (levels of one channel, OK renders that channel's table once, the
// step with its block), the timed preview and Cancel, files through the
// dialog, and the block interface the player uses.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/ImmediateFilter.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"
#include "ui/common/params/win/tests/PresetFileChecks.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "ui/color/adjust/FtcFile.h"
#include "ui/color/adjust/TvkToneCurveDlg.h"

namespace tone_curve_command_test {

using Pixels = std::vector<uint16_t>;

// The gradient patch covers x 40..103 and y 30..93 of the layer; Read takes in 8 more pixels on
// each side of it.
constexpr int kLeft = 40, kTop = 30, kSize = 64;

// Runs the tone curve command on a layer with a known gradient. Command drives the real dialog,
// EngineResult gives the pixels the engine makes for a block without the dialog, and the tests
// compare the two through ReadAll.
class ToneCurveCommand : public filter_test::FilterProgramTest {
protected:
    // Grey everywhere, then the patch: the first channel rises with x, the second with y, the
    // third with both, so a table applied to the wrong channel shows up as different samples.
    void prepareDocument() override
    {
        Layer()->fill(QV::ChannelValues(QV::Color16{0x8080, 0x8080, 0x8080, 0xFFFF}), false);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // 257 spreads 0..255 over 0..65535, and the 3 moves each value off the exact
                // multiples of 257. The largest n used is 63 * 4 = 252, giving 64767, so the cast
                // to 16 bits never wraps here; 255 would.
                const auto v = [](int n) { return static_cast<uint16_t>((n & 0xFF) * 257 + 3); };
                Layer()->setValuesAt(QV::Point(kLeft + x, kTop + y),
                                     QV::ChannelValues(QV::Color16{v(x * 4), v(y * 4), v(x + y * 2), 0xFFFF}), false);
            }
        // The tests read the recorded commands from steps, so recording has to be on before a
        // command runs.
        host.recording = true;
    }
    void registerCommands() override { registerColorAdjustCommands(); }
    void TearDown() override
    {
        // The chooser is static and outlives the test. FilesThroughTheDialog sets one that refers
        // to a local string, which must not be called once that test has returned.
        ToneCurveDlg::fileChooser() = nullptr;
        FilterProgramTest::TearDown();
    }
    // One channel of the patch and its margin, row by row: 80 * 80 = 6400 samples. The margin
    // brings the plain grey into each comparison.
    Pixels Read(int channel)
    {
        Pixels out;
        for (int y = kTop - 8; y < kTop + kSize + 8; ++y)
            for (int x = kLeft - 8; x < kLeft + kSize + 8; ++x)
                out.push_back(Layer()->channel(channel)->valueAt(QV::Point(x, y)));
        return out;
    }
    // The three colour channels only; alpha is not compared.
    std::vector<Pixels> ReadAll() { return {Read(0), Read(1), Read(2)}; }
    // Opens the command's dialog as the menu does and runs act inside it. The act must end the
    // dialog itself; the tests post IDOK or IDCANCEL instead of sending it, so the act finishes
    // before the dialog handles the message.
    void Command(const std::function<void(ToneCurveDlg*)>& act)
    {
        fw::test::OnNextDialog([act](CDialog* d) {
            auto* dlg = dynamic_cast<ToneCurveDlg*>(d);
            ASSERT_NE(dlg, nullptr);
            act(dlg);
        });
        view->OnFilterCommand(static_cast<UINT>(TvkToneCurveDlg::kCommandId));
        // The render may still be running when the dialog has closed; reading the layer before
        // this could catch it half done.
        FinishBackground();
    }
    // CB_SETCURSEL does not notify the parent window, so CBN_SELCHANGE is sent by hand; without it
    // the dialog would not learn of the new channel.
    static void SelectChannel(ToneCurveDlg* d, int channel)
    {
        ::SendDlgItemMessageA(d->m_hWnd, ToneCurveDlg::IdChannel, CB_SETCURSEL, WPARAM(channel), 0);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(ToneCurveDlg::IdChannel, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdChannel)));
    }
    // Setting the text makes the edit control send its change notification, so the dialog takes
    // the value as if it were typed.
    static void Type(ToneCurveDlg* d, int id, const char* text) { ::SetDlgItemTextA(d->m_hWnd, id, text); }
    // Sends only the notification, not a real click: a check box keeps its state, so tests that
    // turn the preview on call CheckDlgButton first.
    static void Click(ToneCurveDlg* d, int id)
    {
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d->m_hWnd, id)));
    }
    // The pixels of the engine run at once for a block.
    std::vector<Pixels> EngineResult(const QV::ToneCurveParam& p)
    {
        const std::vector<Pixels> before = ReadAll();
        // Runs and then undoes the filter, so the layer is left as it was found and an expected
        // result can be computed before the dialog is opened.
        EXPECT_TRUE(runFilterNow(view, TvkToneCurveDlg::kCommandId, QV::toneCurveEngine(p), TvkToneCurveDlg::kMacroKind));
        const std::vector<Pixels> after = ReadAll();
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(ReadAll(), before);
        return after;
    }
};

// The dialog is accepted untouched, so its starting settings must render to exactly the samples
// that were there.
TEST_F(ToneCurveCommand, TheIdentityCurveFromTheMenuLeavesEverySample)
{
    const std::vector<Pixels> before = ReadAll();
    Command([](ToneCurveDlg* d) { ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(ReadAll(), before);
    // And so does the engine of each channel's identity table.
    for (int channel = 0; channel < QV::ToneCurveParam::kChannels; ++channel) {
        // A fresh block on each pass, so nothing but the channel differs from the defaults.
        QV::ToneCurveParam p;
        p.channel = channel;
        EXPECT_EQ(EngineResult(p), before) << channel;
    }
}

// Follows one edit the whole way: typed values, block, pixels, undo record, recorded step, and the
// step replayed without the dialog.
TEST_F(ToneCurveCommand, LevelsOfOneChannelFromTheMenu)
{
    QV::ToneCurveParam want;
    want.channel = 2;
    want.outputWhite[2] = 128;
    want.inputBlack[2] = 10;
    // Input 10..255 is mapped onto output 0..128. The table is built here separately, so it also
    // checks the one the dialog computes.
    QV::linearLevelTable(10, 255, 0, 128, want.table[2]);
    const std::vector<Pixels> expected = EngineResult(want);

    const std::vector<Pixels> before = ReadAll();
    const int records = Image().undo.undoableCount();
    // Taken after EngineResult, so that the record count and the steps below belong to the
    // dialog's command alone.
    steps.clear();
    Command([](ToneCurveDlg* d) {
        // Mode 2 is level mode, in which the dialog opens; the level fields can be typed into
        // without pressing a mode button.
        EXPECT_EQ(d->block.mode, 2);
        // The channel comes first, because the typed levels go to the channel selected at that
        // moment.
        SelectChannel(d, 2);
        Type(d, ToneCurveDlg::IdOutputWhite, "128");
        // The leading blank must not upset the parsing: \" 10\" has to arrive as 10.
        Type(d, ToneCurveDlg::IdInputBlack, " 10");
        EXPECT_EQ(d->block.outputWhite[2], 128);
        EXPECT_EQ(d->block.inputBlack[2], 10);
        // The sliders follow the typed text: position 0 of the input slider is its black end,
        // position 1 of the output slider its white end.
        EXPECT_EQ(d->inputSlider.pos[0], 10);
        EXPECT_EQ(d->outputSlider.pos[1], 128);
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
    });
    const std::vector<Pixels> after = ReadAll();
    EXPECT_EQ(after, expected);
    // Channel 2 of the block is channel 1 of the layer, green; the channels on either side must
    // keep every sample.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, 505);
    ASSERT_EQ(steps[0].block.size(), size_t(QV::ToneCurveParam::kSize));
    QV::ToneCurveParam recorded;
    // The recorded block has to carry the finished table, not just the level numbers.
    ASSERT_TRUE(QV::decodeBlock(steps[0].block.data(), int(steps[0].block.size()), recorded));
    EXPECT_EQ(recorded.channel, 2);
    EXPECT_EQ(std::vector<int32_t>(recorded.table[2], recorded.table[2] + 256),
              std::vector<int32_t>(want.table[2], want.table[2] + 256));

    // Replayed as the player does: the maker by kind, the block, Execute.
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(ReadAll(), before);
    const FilterCommandEntry* entry = FilterCommandRegistry::instance().byMacroKind(505);
    ASSERT_NE(entry, nullptr);
    // Owned here until release() passes the command to RunFilterForMacro.
    std::unique_ptr<CFilterBase> cmd(entry->make(view));
    ASSERT_TRUE(cmd->SetParam(steps[0].block.data(), int(steps[0].block.size())));
    EXPECT_EQ(cmd->GetMacroKind(), 505);
    EXPECT_EQ(cmd->GetParamSize(), QV::ToneCurveParam::kSize);
    std::vector<uint8_t> back(QV::ToneCurveParam::kSize);
    ASSERT_TRUE(cmd->GetParam(back.data(), int(back.size())));
    EXPECT_FALSE(cmd->GetParam(back.data(), int(back.size()) - 1));
    // Spoiled in a copy. The refused calls must also leave the command's earlier good block in
    // place, since the run below still has to give the same pixels.
    std::vector<uint8_t> bad = steps[0].block;
    bad[92] = 21; // a point count beyond 20
    EXPECT_FALSE(cmd->SetParam(bad.data(), int(bad.size())));
    EXPECT_FALSE(cmd->SetParam(bad.data(), int(bad.size()) - 1));
    // Without its dialog the command renders the block it was given.
    EXPECT_EQ(view->RunFilterForMacro(cmd.release(), false, false, nullptr), 1);
    // This run does not go through Command, so its render has to be waited for here.
    FinishBackground();
    EXPECT_EQ(ReadAll(), after);
}

TEST_F(ToneCurveCommand, OpensWithTheTargetsHistograms)
{
    char status[128] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), TvkToneCurveDlg::kCommandId, status, int(sizeof status));
    EXPECT_STREQ(status, "トーンカーブとレベル補正を行います。");

    int32_t green = 0;
    // The sum is taken inside the dialog, while its block still exists.
    Command([&green](ToneCurveDlg* d) {
        for (int32_t v : d->block.histogram[2])
            green += v;
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    // At least 64 * 64 = 4096 samples must have been counted, as many as the patch has pixels.
    EXPECT_GT(green, kSize * kSize - 1);
}

TEST_F(ToneCurveCommand, TimedPreviewThenCancelLeavesTheLayer)
{
    const std::vector<Pixels> before = ReadAll();
    const int records = Image().undo.undoableCount();
    steps.clear();
    Command([&](ToneCurveDlg* d) {
        ::CheckDlgButton(d->m_hWnd, ToneCurveDlg::IdPreview, BST_CHECKED);
        // The box was checked without a notification; this tells the dialog about it.
        Click(d, ToneCurveDlg::IdPreview);
        Type(d, ToneCurveDlg::IdOutputBlack, "200");
        EXPECT_TRUE(d->previewPending);
        // The tick as the timer sends it.
        ::SendMessageA(d->m_hWnd, WM_TIMER, CFilterDialog::kPreviewTimer, 0);
        EXPECT_TRUE(d->previewShown);
        EXPECT_FALSE(d->previewPending);
        // The dialog object is also the filter command, so the cast finds the command side through
        // its run-time type.
        auto* command = dynamic_cast<CFilterBase*>(d);
        ASSERT_NE(command, nullptr);
        // The preview is drawn into the layer itself, so the worker must end before the layer is
        // read.
        command->WaitForWorker();
        EXPECT_NE(ReadAll(), before);
        // A second tick with nothing changed renders nothing more.
        ::SendMessageA(d->m_hWnd, WM_TIMER, CFilterDialog::kPreviewTimer, 0);
        EXPECT_FALSE(d->previewPending);
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel has to put the previewed pixels back and leave neither an undo record nor a recorded
    // step.
    EXPECT_EQ(ReadAll(), before);
    EXPECT_EQ(Image().undo.undoableCount(), records);
    EXPECT_TRUE(steps.empty());
}

// The preview's timer is one of the window timers the tests can see: set
// by a change, gone once it has fired and when the dialog closes.
TEST_F(ToneCurveCommand, ThePreviewTimerIsAWindowTimerOfTheDialog)
{
    // Kept outside the act, because the handle is needed for the timer query after the dialog has
    // closed.
    HWND dialog = nullptr;
    Command([&](ToneCurveDlg* d) {
        dialog = d->m_hWnd;
        auto armed = [d] {
            const std::vector<UINT_PTR> ids = fw::test::LiveTimers(d->m_hWnd);
            return std::find(ids.begin(), ids.end(), CFilterDialog::kPreviewTimer) != ids.end();
        };
        ::CheckDlgButton(d->m_hWnd, ToneCurveDlg::IdPreview, BST_CHECKED);
        Click(d, ToneCurveDlg::IdPreview);
        Type(d, ToneCurveDlg::IdOutputBlack, "200");
        EXPECT_TRUE(armed());
        ::SendMessageA(d->m_hWnd, WM_TIMER, CFilterDialog::kPreviewTimer, 0);
        EXPECT_FALSE(armed());
        // A different value, so that it counts as a change and sets the timer again. It is left
        // unfired, so closing the dialog is what must remove it.
        Type(d, ToneCurveDlg::IdOutputBlack, "100");
        EXPECT_TRUE(armed());
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(fw::test::LiveTimers(dialog).empty());
}

TEST_F(ToneCurveCommand, FilesThroughTheDialog)
{
    // A random folder name keeps runs at the same time from sharing files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tv-ftc-cmd-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const std::string saved = (folder / "levels.FTC").string();
    const std::string old = (folder / "old.FTC").string();
    std::vector<uint8_t> v2 = QV::encodeFtc(QV::ToneCurveParam());
    // The file starts with its version, low byte first, so this turns an otherwise valid file into
    // version 2.
    v2[0] = 2;
    std::FILE* f = std::fopen(old.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(v2.data(), 1, v2.size(), f);
    std::fclose(f);
    // Random bytes whose first two read as version 3.
    const std::string noise = (folder / "noise.FTC").string();
    std::vector<uint8_t> bytes(QV::kFtcFileSize);
    // A fixed formula, so the bytes are the same on each run: index 0 gives 37, index 2 gives 339,
    // stored as 83.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 151 + 37 + (i >> 3));
    bytes[0] = 3;
    bytes[1] = 0;
    f = std::fopen(noise.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    std::string next;
    // Captured by reference: assigning next before a click picks the file for that save or load.
    ToneCurveDlg::fileChooser() = [&next](bool) { return next; };
    fw::test::ScriptAnswers({IDOK});
    Command([&](ToneCurveDlg* d) {
        Type(d, ToneCurveDlg::IdGamma, "2.5");
        // Gamma is kept in hundredths, so 2.5 becomes 250 and the default 1.00 is 100.
        EXPECT_EQ(d->block.gamma[0], 250);
        next = saved;
        Click(d, ToneCurveDlg::IdSave);
        // A version-2 file shows the message and changes nothing.
        next = old;
        Click(d, ToneCurveDlg::IdLoad);
        EXPECT_EQ(d->block.gamma[0], 250);
        // Random bytes are a file that cannot be read, not another version.
        // Return after the message presses the default button, not 読込 again.
        next = noise;
        ::SetFocus(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdLoad));
        Click(d, ToneCurveDlg::IdLoad);
        EXPECT_EQ(d->block.gamma[0], 250);
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, ToneCurveDlg::IdLoad));
        // Back to 100 first, so that the 250 below can only have come from the file.
        Click(d, ToneCurveDlg::IdDefaults);
        EXPECT_EQ(d->block.gamma[0], 100);
        next = saved;
        Click(d, ToneCurveDlg::IdLoad);
        EXPECT_EQ(d->block.gamma[0], 250);
        // A load must reach the mirror and the edit field as well as the block.
        EXPECT_EQ(d->mirror.gamma, 250);
        char text[16] = {};
        ::GetDlgItemTextA(d->m_hWnd, ToneCurveDlg::IdGamma, text, 16);
        EXPECT_STREQ(text, "2.50");
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    // One box for each refused file, in the order they were loaded; saving and the good load show
    // none.
    ASSERT_EQ(fw::test::Boxes().size(), 2u);
    EXPECT_NE(fw::test::Boxes()[0].text.find("ﾊﾞｰｼﾞｮﾝ"), std::string::npos);
    EXPECT_EQ(fw::test::Boxes()[1].text, "ﾄｰﾝｶｰﾌﾞﾌｧｲﾙを読み込めません。\n読み込みを中止します。");
    QV::ToneCurveParam read;
    // Read once more without the dialog, to check what was really written to disk.
    EXPECT_EQ(QV::loadFtcFile(saved, read), QV::FtcRead::Ok);
    EXPECT_EQ(read.gamma[0], 250);
    std::filesystem::remove_all(folder);
}

// Modes 0, 1 and 2 are point curve, freehand and levels; each enables or shows its own controls,
// and the test walks through them in that order.
TEST_F(ToneCurveCommand, ModeButtonsSwitchTheControls)
{
    Command([](ToneCurveDlg* d) {
        for (int id : {ToneCurveDlg::IdPointCurve, ToneCurveDlg::IdFreehand})
            EXPECT_NE(::SendDlgItemMessageA(d->m_hWnd, id, BM_GETIMAGE, IMAGE_ICON, 0), 0) << id;
        Click(d, ToneCurveDlg::IdCurveMode);
        EXPECT_EQ(d->block.mode, 0);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdGamma)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdInputBlack)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdReadX)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdSmooth)));
        // A drag in the field adds a point; the pointer shows on the 0..255 scale.
        d->previewPending = false;
        HWND field = d->curve.m_hWnd;
        ::SendMessageA(field, WM_MOUSEMOVE, 0, MAKELPARAM(66, 40));
        char text[16] = {};
        ::GetDlgItemTextA(d->m_hWnd, ToneCurveDlg::IdReadX, text, 16);
        // Client x 66 reads as 129. The y scale runs upward, so client y 40, above the middle of
        // the field, reads as 179.
        EXPECT_STREQ(text, "129");
        ::GetDlgItemTextA(d->m_hWnd, ToneCurveDlg::IdReadY, text, 16);
        EXPECT_STREQ(text, "179");
        ::SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(66, 40));
        ::SendMessageA(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(66, 30));
        ::SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(66, 30));
        // The press adds the point and the move carries that same point along, so one drag raises
        // the count by one only.
        EXPECT_EQ(d->curve.model.pointCount(0), 3);
        // The flag was cleared before the drag, so it is the drag that set it.
        EXPECT_TRUE(d->previewPending);
        // Brings the drawn curve into the block's tables, which are looked at next.
        d->ReadOutCurves();
        // A straight diagonal would hold about 128 * 257 = 32896 here; the point dragged upward
        // must lift the entry above 150 * 257 = 38550.
        EXPECT_GT(d->block.table[0][128], 150 * 257);
        Click(d, ToneCurveDlg::IdFreehand);
        EXPECT_EQ(d->block.mode, 1);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdSmooth)));
        // The button must switch the curve's own model too, not only the mode in the block.
        EXPECT_EQ(d->curve.model.editMode(), 1);
        Click(d, ToneCurveDlg::IdLevelMode);
        EXPECT_EQ(d->block.mode, 2);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdGamma)));
        // The curve window's client is 132 pixels square.
        RECT c;
        ::GetClientRect(d->curve.m_hWnd, &c);
        EXPECT_EQ(c.right, 132);
        EXPECT_EQ(c.bottom, 132);
        ::PostMessageA(d->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
}

} // namespace tone_curve_command_test
