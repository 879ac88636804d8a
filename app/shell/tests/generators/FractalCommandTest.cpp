// The fractal command in the started program: the dialog driven through its
// controls inside the modal run, the preview's passes over timer messages
// with a scripted clock, zoom and pan by mouse, preset files, and "完了"
// pasting one floating square in one undo step.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/TestSeams.h"
#include "app/shell/testing/GeneratorCommand.h"
#include "generators/fractal/FractalPresets.h"
#include "generators/fractal/win/FilterFractalDlg.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/tests/PresetFileChecks.h"
#include "ui/controls/SliderNotify.h"

namespace fractal_command_test {

// Drives the fractal dialog from within its own modal loop: run() starts the command by its id,
// and the function handed to it plays the user, ending with the click that closes the dialog. The
// dialog's settings are static, so two runs in one test share them. The preview advances through
// tick(), and how much one tick does depends on the clock put into Dlg::tickClock(), so a test
// that counts rows must choose its clock before run(). The paste test hands its steps and a check
// of the pasted bitmap to expectPastedSquare.
constexpr UINT kCommand = 34990;
using Dlg = FilterFractalDlg;

using namespace generators_test;
// Coordinates are the dialog's client coordinates. The message is sent, not posted, so the handler
// has finished when this returns and the next line can read its effect.
void mouse(CDialog* d, UINT msg, int x, int y, WPARAM keys = 0)
{
    ::SendMessageA(d->m_hWnd, msg, keys, MAKELPARAM(x, y));
}
void tick(CDialog* d) { ::SendMessageA(d->m_hWnd, WM_TIMER, Dlg::kPreviewTimer, 0); }

// A clock that moves 88 ms at every reading: one band per timer slice.
void oneBandPerTick()
{
    // On the heap and shared, because the clock function is called after this function has
    // returned and copies of it must go on with one count.
    auto now = std::make_shared<DWORD>(0);
    Dlg::tickClock() = [now] { return *now += 88; };
}

// Ticks until the preview is finished; the block sizes seen after each tick.
std::vector<int> finishPreview(Dlg* d, int limit = 100000)
{
    // A size is noted only when it differs from the last one noted, so a full run gives {8, 4, 2,
    // 1} however many ticks each pass takes. A preview that is finished already gives an empty
    // list.
    std::vector<int> blocks;
    for (int i = 0; i < limit && !d->preview().finished(); ++i) {
        tick(d);
        if (blocks.empty() || blocks.back() != d->preview().blockSize())
            blocks.push_back(d->preview().blockSize());
    }
    return blocks;
}

// Started puts in a clock that gains 1 ms per reading, against the 88 of oneBandPerTick(), so
// finishPreview() needs fewer ticks. A test that wants single bands calls oneBandPerTick() in its
// body, which replaces this clock.
class FractalCommand : public generators_test::GeneratorCommand {
protected:
    void Prepare() override { Dlg::resetForTest(); }
    void Started() override
    {
        // A fast clock: many bands per slice.
        auto now = std::make_shared<DWORD>(0);
        Dlg::tickClock() = [now] { return ++*now; };
    }
    void Clear() override { Dlg::resetForTest(); }
    // The steps do not run at all when no document is open, so expectations placed inside prove
    // something only after the test has asserted its newDocument().
    void run(std::function<void(Dlg*)> inside) { runInDialog<Dlg>(kCommand, std::move(inside)); }
};

TEST_F(FractalCommand, EditsClampAndTheSliderFollowsTheStep)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](Dlg* d) {
        const QV::FractalParams& s = Dlg::settings();
        EXPECT_EQ(text(d, Dlg::IdIterations), "100");
        EXPECT_EQ(text(d, Dlg::IdStep), "50");
        EXPECT_EQ(d->slider.pos[0], 50);
        setText(d, Dlg::IdIterations, "0");
        EXPECT_EQ(s.maxIterations, 1);
        setText(d, Dlg::IdIterations, "12345");
        EXPECT_EQ(s.maxIterations, 9999);
        // Text without a number ends at the lower bound 1. The 9999 before it shows that the old
        // value is not kept.
        setText(d, Dlg::IdIterations, "abc");
        EXPECT_EQ(s.maxIterations, 1);
        setText(d, Dlg::IdStep, "150");
        EXPECT_EQ(s.colourStep, 99);
        EXPECT_EQ(d->slider.pos[0], 99);
        setText(d, Dlg::IdStep, "0");
        EXPECT_EQ(s.colourStep, 1);
        EXPECT_EQ(d->slider.pos[0], 1);
        // The slider writes the edit, which applies it.
        notifySlider(d, Dlg::IdStepSlider, SliderEnded, 37);
        EXPECT_EQ(text(d, Dlg::IdStep), "37");
        EXPECT_EQ(s.colourStep, 37);
        click(d, IDCANCEL);
    });
    // The settings outlive a cancelled dialog.
    run([](Dlg* d) {
        EXPECT_EQ(text(d, Dlg::IdStep), "37");
        // The edit held "abc" at the cancel; the new dialog fills it from the clamped setting and
        // shows 1.
        EXPECT_EQ(text(d, Dlg::IdIterations), "1");
        click(d, IDCANCEL);
    });
}

// Of the types used here, 6 and 4 take a constant and 0 and 5 do not. Choosing one loads its
// defaults into settings and controls together.
TEST_F(FractalCommand, TypesLoadTheirDefaultsAndEnableTheConstant)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](Dlg* d) {
        const QV::FractalParams& s = Dlg::settings();
        EXPECT_FALSE(enabled(d, Dlg::IdConstantRe));
        choose(d, Dlg::IdType, 6);
        EXPECT_TRUE(enabled(d, Dlg::IdConstantRe));
        EXPECT_TRUE(enabled(d, Dlg::IdConstantImLabel));
        EXPECT_EQ(text(d, Dlg::IdConstantRe), "0.3");
        EXPECT_EQ(text(d, Dlg::IdConstantIm), "-0.49");
        EXPECT_EQ(s.pRe, 0.3);
        EXPECT_EQ(s.pIm, -0.49);
        choose(d, Dlg::IdType, 5);
        EXPECT_FALSE(enabled(d, Dlg::IdConstantRe));
        EXPECT_EQ(s.xMin, -1.5);
        EXPECT_EQ(s.xMax, 1.5);
        EXPECT_EQ(s.yMin, -1.5);
        EXPECT_EQ(s.yMax, 1.5);
        EXPECT_EQ(s.maxIterations, 30);
        EXPECT_EQ(text(d, Dlg::IdIterations), "30");
        choose(d, Dlg::IdType, 4);
        EXPECT_EQ(text(d, Dlg::IdConstantRe), "0.5");
        setText(d, Dlg::IdConstantIm, "0.25");
        EXPECT_EQ(s.pIm, 0.25);
        // Defaults keep the type and load its view.
        choose(d, Dlg::IdColouring, 3);
        click(d, Dlg::IdDefaults);
        EXPECT_EQ(s.type, 4);
        EXPECT_EQ(s.colouring, 0);
        EXPECT_EQ(s.xMin, -2.0);
        EXPECT_EQ(s.pRe, 0.5);
        EXPECT_EQ(s.pIm, 0.0);
        EXPECT_EQ(::SendDlgItemMessageA(d->m_hWnd, Dlg::IdColouring, CB_GETCURSEL, 0, 0), 0);
        click(d, IDCANCEL);
    });
}

TEST_F(FractalCommand, PassesRefineOverTimerTicksAndRecolouringSkipsThem)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    oneBandPerTick();
    run([](Dlg* d) {
        ASSERT_TRUE(d->timerRunning());
        const int side = d->preview().side();
        // The two ticks below finish 16 rows, so with more than 64 the pass of 8-pixel blocks is
        // still going on and the list from finishPreview() starts with 8 again.
        ASSERT_GT(side, 64);
        // One band per tick: a row of 8-pixel blocks each time.
        tick(d);
        EXPECT_EQ(d->preview().blockSize(), 8);
        EXPECT_EQ(d->preview().rowsDone(), 8);
        const int bar = d->progressShown();
        tick(d);
        EXPECT_EQ(d->preview().rowsDone(), 16);
        EXPECT_GT(d->progressShown(), bar);
        EXPECT_EQ(finishPreview(d), (std::vector<int>{8, 4, 2, 1}));
        EXPECT_TRUE(d->preview().finished());
        EXPECT_FALSE(d->timerRunning());
        EXPECT_EQ(d->progressShown(), 0);
        // A new colouring of a finished preview: new colours, no pass.
        const int restarts = d->restarts();
        const std::vector<uint8_t> before = d->preview().image();
        choose(d, Dlg::IdColouring, 2);
        EXPECT_EQ(d->restarts(), restarts);
        EXPECT_TRUE(d->preview().finished());
        EXPECT_FALSE(d->timerRunning());
        EXPECT_NE(d->preview().image(), before);
        // A new limit computes again from blocks of 8.
        setText(d, Dlg::IdIterations, "50");
        EXPECT_EQ(d->restarts(), restarts + 1);
        EXPECT_EQ(d->preview().blockSize(), 8);
        EXPECT_TRUE(d->timerRunning());
        // The same value again starts nothing.
        setText(d, Dlg::IdIterations, "050");
        // "050" differs as text but reads as 50, the limit already set, so it is the value that
        // decides about a restart.
        EXPECT_EQ(d->restarts(), restarts + 1);
        click(d, IDOK);
    });
}

// One gesture on the preview and the range it must leave. A factor of exactly 1 also selects the
// pan expectations in the test, so a zoom case needs another factor.
struct ZoomCase {
    const char* name;
    UINT down, up;
    WPARAM keys;
    int dragX;
    double factor;   // of the range's width; 1 for a pan
};

class FractalZoom : public FractalCommand, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(FractalZoom, AboutThePressPoint)
{
    const ZoomCase c = GetParam();
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([&](Dlg* d) {
        finishPreview(d);
        const QV::FractalParams before = Dlg::settings();
        const RECT r = d->previewRect();
        const int side = r.right - r.left;
        const int px = side / 4, py = side / 2;
        mouse(d, c.down, r.left + px, r.top + py, c.keys);
        // 1 is pressed, 0 is idle, and 2, seen in the test after this one, is a drag under way.
        EXPECT_EQ(d->mouseState(), 1);
        mouse(d, WM_MOUSEMOVE, r.left + px + c.dragX, r.top + py, c.keys);
        mouse(d, c.up, r.left + px + c.dragX, r.top + py, c.keys);
        EXPECT_EQ(d->mouseState(), 0);
        const QV::FractalParams& s = Dlg::settings();
        const double w = before.xMax - before.xMin, h = before.yMax - before.yMin;
        // The width is a difference of two rounded bounds, so this allows a few units in the last
        // place. The bounds below are compared exactly, which makes the order of operations in the
        // expected formulas matter.
        EXPECT_DOUBLE_EQ(s.xMax - s.xMin, c.factor * w);
        if (c.factor == 1) {
            // The press point moves to the centre less the drag: the image
            // follows the pointer.
            const int ox = -c.dragX;
            // With -2..2, a side of 200 and a drag of 3, ox is -3 and xMin becomes -2 + 97 * 4 /
            // 200 - 2 = -2.06: three pixels of 0.02 to the left, so the picture moves right.
            EXPECT_EQ(s.xMin, before.xMin + (side / 2 + ox) * w / side - 1.0 * w / 2);
            EXPECT_EQ(s.yMin, before.yMin + (side / 2) * h / side - 1.0 * h / 2);
            EXPECT_TRUE(d->preview().panReuse());
        } else {
            EXPECT_EQ(s.xMin, before.xMin + px * w / side - c.factor * w / 2);
            EXPECT_EQ(s.yMin, before.yMin + py * h / side - c.factor * h / 2);
            EXPECT_FALSE(d->preview().panReuse());
        }
        EXPECT_EQ(d->preview().blockSize(), 8);
        EXPECT_TRUE(d->timerRunning());
        finishPreview(d);
        EXPECT_FALSE(d->preview().panReuse());
        click(d, IDCANCEL);
    });
}

// Left zooms in by 2, right zooms out by 2, and Shift squares the factor to 0.25 or 4. The drags
// of 2 and 3 pixels lie on either side of the click limit. The last argument takes the instance
// names from the cases; gtest needs them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Mouse, FractalZoom,
    ::testing::Values(ZoomCase{"ClickIn", WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 0, 0.5},
                      ZoomCase{"ShiftClickIn", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_SHIFT, 0, 0.25},
                      ZoomCase{"RightClickOut", WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 0, 2.0},
                      ZoomCase{"ShiftRightClickOut", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_SHIFT, 0, 4.0},
                      ZoomCase{"TwoPixelsIsAClick", WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 2, 0.5},
                      ZoomCase{"ThreePixelsPan", WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 3, 1.0},
                      ZoomCase{"RightDragPans", WM_RBUTTONDOWN, WM_RBUTTONUP, 0, -17, 1.0}),
    [](const ::testing::TestParamInfo<ZoomCase>& i) { return std::string(i.param.name); });

TEST_F(FractalCommand, ZoomingOutStopsAtWideRangesAndADragBackChangesNothing)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](Dlg* d) {
        QV::FractalParams& s = Dlg::settings();
        const RECT r = d->previewRect();
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Each of these asks for four times the range; a width of 4, for instance, would reach 64
        // in two. Four are enough to arrive where zooming out stops.
        for (int i = 0; i < 4; ++i) {
            mouse(d, WM_RBUTTONDOWN, cx, cy, MK_SHIFT);
            mouse(d, WM_RBUTTONUP, cx, cy, MK_SHIFT);
        }
        EXPECT_GE(s.xMax - s.xMin, 20.0);
        EXPECT_GE(s.yMax - s.yMin, 20.0);
        const QV::FractalParams wide = s;
        mouse(d, WM_RBUTTONDOWN, cx, cy);
        mouse(d, WM_RBUTTONUP, cx, cy);
        EXPECT_EQ(s.xMin, wide.xMin);
        EXPECT_EQ(s.yMax, wide.yMax);
        // A drag that comes back to its press point: paused, nothing changes.
        const int restarts = d->restarts();
        mouse(d, WM_LBUTTONDOWN, cx, cy);
        mouse(d, WM_MOUSEMOVE, cx + 10, cy);
        EXPECT_EQ(d->mouseState(), 2);
        EXPECT_FALSE(d->timerRunning());
        mouse(d, WM_MOUSEMOVE, cx, cy);
        mouse(d, WM_LBUTTONUP, cx, cy);
        EXPECT_EQ(s.xMin, wide.xMin);
        EXPECT_EQ(d->restarts(), restarts);
        EXPECT_FALSE(d->timerRunning());
        // A press outside the preview does nothing.
        mouse(d, WM_LBUTTONDOWN, r.right + 20, cy);
        EXPECT_EQ(d->mouseState(), 0);
        click(d, IDCANCEL);
    });
}

TEST_F(FractalCommand, PresetFilesThroughTheParameterSetDialog)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    // The file the dialog is handed back, by description and range.
    auto answer = [](const char* description, double xMin, double xMax) {
        // The handler runs later, when the file button opens the dialog, so it captures by value.
        // The description is copied as a pointer and must be a string that lives on, as the
        // literals do.
        fw::test::OnNextDialog([=](CDialog* c) {
            auto* io = dynamic_cast<CParamFileIODlg*>(c);
            ASSERT_NE(io, nullptr);
            EXPECT_EQ(io->m_ext, ".FFR");
            EXPECT_EQ(io->m_file.description, QV::FractalPresets::kDescription);
            QV::FractalParams p;
            p.type = 6;
            p.colouring = 4;
            p.xMin = xMin;
            p.xMax = xMax;
            // An empty file takes the place of the offered one. The description is set after
            // save(), so the one under test is what the command reads.
            io->m_file = CParamFile();
            QV::FractalPresets::save(p, io->m_file);
            io->m_file.description = description;
            c->EndDialog(CParamFileIODlg::kLoaded);
        });
    };
    run([&](Dlg* d) {
        const QV::FractalParams& s = Dlg::settings();
        // Another tool's file and a refused value change nothing and say so;
        // Return afterwards presses the default button, not the file button.
        answer("ﾂｰﾙ ｸﾞﾗﾃﾞｰｼｮﾝ ver 1.0", -1, 1);
        click(d, Dlg::IdFile);
        EXPECT_EQ(s.type, 0) << "another tool's file changes nothing";
        EXPECT_EQ(fw::test::Boxes().size(), 1u);
        EXPECT_TRUE(preset_file_checks::toldUnreadable());
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, Dlg::IdFile));
        answer(QV::FractalPresets::kDescription, 1, -1);
        click(d, Dlg::IdFile);
        EXPECT_EQ(s.type, 0) << "a reversed range is refused";
        EXPECT_EQ(fw::test::Boxes().size(), 2u);
        EXPECT_TRUE(preset_file_checks::toldUnreadable());
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, Dlg::IdFile));
        // A file the parameter-set dialog itself could not read (it told so).
        fw::test::OnNextDialog([](CDialog* c) { c->EndDialog(CParamFileIODlg::kFailed); });
        click(d, Dlg::IdFile);
        EXPECT_EQ(s.type, 0);
        // Still 2: for a file that failed inside the parameter-set dialog the command adds no
        // message of its own.
        EXPECT_EQ(fw::test::Boxes().size(), 2u);
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, Dlg::IdFile));
        answer(QV::FractalPresets::kDescription, -1, 1);
        click(d, Dlg::IdFile);
        EXPECT_EQ(s.type, 6);
        EXPECT_EQ(s.colouring, 4);
        EXPECT_EQ(s.xMax, 1.0);
        EXPECT_TRUE(enabled(d, Dlg::IdConstantRe));
        EXPECT_EQ(::SendDlgItemMessageA(d->m_hWnd, Dlg::IdType, CB_GETCURSEL, 0, 0), 6);
        EXPECT_EQ(d->preview().blockSize(), 8);
        click(d, IDCANCEL);
    });
}

class FractalPaste : public FractalCommand, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(FractalPaste, FinishPastesOneFloatingSquareAndOneUndoTakesItBack)
{
    const SquareCase c = GetParam();
    DocImage* image = newDocument(c.width, c.height);
    ASSERT_NE(image, nullptr);
    expectPastedSquare<Dlg>(
        image, c, kCommand,
        [&](Dlg* d) {
            EXPECT_EQ(d->docWidth, c.width);
            EXPECT_EQ(d->docHeight, c.height);
            // Leaving while a pass is under way.
            tick(d);
            click(d, IDOK);
        },
        [&](QV::FBitmap* f) {
            // The default view's centre lies in the set: black.
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(f->channel(ch)->valueAt(QV::Point(c.side / 2, c.side / 2)), 0);
        });
}

// The last two numbers place the square about the document's centre: (400 - 600) / 2 = -100 down
// for the wide one, (300 - 500) / 2 = -100 across for the tall one. The side is the longer edge.
INSTANTIATE_TEST_SUITE_P(WideAndTall, FractalPaste,
                         ::testing::Values(SquareCase{600, 400, 600, 0, -100}, SquareCase{300, 500, 500, -100, 0}));

// The first half must come before newDocument(), as it needs the program without a document. Its
// click would close a dialog that opened against expectation.
TEST_F(FractalCommand, CancelAndNoDocumentPasteNothing)
{
    bool ran = false;
    run([&](Dlg* d) {
        ran = true;
        click(d, IDOK);
    });
    EXPECT_FALSE(ran) << "no document";
    fw::test::Reset();
    DocImage* image = newDocument(60, 40);
    ASSERT_NE(image, nullptr);
    run([](Dlg* d) {
        // Puts a pass under way, so the cancel also covers leaving an unfinished preview.
        tick(d);
        click(d, IDCANCEL);
    });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

// The dialog with a finished preview and the document's frame, as the
// baseline shows it.
TEST_F(FractalCommand, DialogPaintsAsTheBaselineShows)
{
    ASSERT_NE(newDocument(600, 400), nullptr);
    // Set inside the run and checked after it, so the test also fails when the steps never ran.
    bool saved = false;
    run([&](Dlg* d) {
        finishPreview(d);
        click(d, Dlg::IdShowFrame);
        EXPECT_EQ(Dlg::settings().showDocumentFrame, 1);
        saved = saveShot(d, "fractal_dialog");
        click(d, IDCANCEL);
    });
    EXPECT_TRUE(saved);
    run([](Dlg* d) {
        EXPECT_TRUE(checked(d, Dlg::IdShowFrame));
        click(d, IDCANCEL);
    });
}

} // namespace fractal_command_test
