// The 3D mapping command in the started program: the shared dialog pieces,
// the wizard driven through its controls inside the modal run, the
// progressive preview with an injected pump, and "完了" pasting the drawn
// pixels as one floating selection in one undo step.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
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
#include "generators/common/Preview3D.h"
#include "generators/common/win/ColourPick.h"
#include "generators/common/win/PictureThumbnail.h"
#include "generators/common/win/PreviewBlit.h"
#include "generators/mapping3d/MappingRender.h"
#include "generators/mapping3d/win/Tool3DMappingDlg.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/tests/PresetFileChecks.h"
#include "ui/controls/SliderNotify.h"

namespace mapping_command_test {

// The tests open the mapping dialog through its command and drive it with steps handed to run(),
// then check the controls, the settings in Dlg::current() and the document's floating selections.
// These settings belong to the dialog class and outlive a single modal run, so some tests read or
// write them after a dialog has closed. The pump, picture reader, file dialog and colour choice
// are replaceable functions that a test installs before the click that needs them. The last two
// tests open no dialog and compare bitmaps read back from GDI with the pixel buffers computed for
// them.
constexpr UINT kCommand = 34921;
using Dlg = Tool3DMappingDlg;

using namespace generators_test;
// Gives a control's place in the dialog's client coordinates, so that two controls can be compared
// directly. GetWindowRect answers in screen coordinates; the RECT is then mapped as two POINTs,
// which moves both corners.
RECT rectOf(CDialog* d, int id)
{
    RECT r{};
    ::GetWindowRect(item(d, id), &r);
    ::MapWindowPoints(HWND_DESKTOP, d->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
void notify(CDialog* d, int sliderId, int value) { notifySlider(d, sliderId, SliderValueChanged, value); }
void chooseShape(CDialog* d, int index) { choose(d, Dlg::IdShapeList, index); }

// A picture the file reader hands back: wide, with a transparent corner.
bool readTestPicture(const char* path, QV::Picture3D& p) { return generators_test::readTestPicture(path, p, 4); }

// The shared setup for every test that needs the started program. Settings and replaced functions
// are static, so whatever one test leaves behind would reach the next one.
class MappingCommand : public generators_test::GeneratorCommand {
protected:
    void Prepare() override
    {
        Dlg::resetForTest();
        // An empty pump lets the preview passes run one after the other without handling messages
        // in between. A click on Next therefore returns with all passes shown, which the pass
        // counts below rely on.
        Dlg::setPumpForTest([] {});
        generators::PictureThumbnail::setReaderForTest(readTestPicture);
    }
    // Puts back more than Prepare() sets, because single tests also install a file dialog, a
    // colour choice or a reader of their own. Some of these lambdas hold references to locals of
    // the test and must not be called once it has ended.
    void Clear() override
    {
        Dlg::resetForTest();
        Dlg::setPumpForTest(nullptr);
        generators::PictureThumbnail::setReaderForTest(nullptr);
        generators::PictureThumbnail::setFileDialogForTest(nullptr);
        generators::setColourPickForTest(nullptr);
    }
    // Runs the command with the steps inside the dialog.
    void run(std::function<void(Dlg*)> inside) { runInDialog<Dlg>(kCommand, std::move(inside)); }
    // The picture's file dialog answers `path`.
    static void answerFileDialog(const char* path)
    {
        // The lambda keeps the pointer and not a copy of the text, so the path must live until the
        // dialog has asked for it. The callers pass string literals.
        generators::PictureThumbnail::setFileDialogForTest([path](char* out) {
            std::strcpy(out, path);
            return true;
        });
    }
};

TEST_F(MappingCommand, BothPagesShareOneAreaAndSwitch)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    // Checks inside the steps count only if the dialog really opened; the flag makes the test fail
    // when the steps were never run.
    bool ran = false;
    run([&](Dlg* d) {
        ran = true;
        // Each page shows its own controls only; Back and the preset file
        // work on the second, whose Next button finishes.
        auto expectPage = [d](int page) {
            EXPECT_EQ(d->page(), page);
            EXPECT_EQ(visible(d, Dlg::IdFirstShape), page == 0);
            EXPECT_EQ(visible(d, Dlg::IdThumbnail), page == 0);
            EXPECT_EQ(visible(d, Dlg::IdPreview), page == 1);
            EXPECT_FALSE(visible(d, Dlg::IdLightFrame));
            EXPECT_EQ(enabled(d, Dlg::IdBack), page == 1);
            EXPECT_EQ(enabled(d, Dlg::IdFile), page == 1);
            EXPECT_EQ(text(d, Dlg::IdNext), page == 1 ? "完了" : "次へ(&N) >");
        };
        expectPage(0);
        // The dialog is as wide as the layout area; both pages lie in it.
        RECT client{};
        ::GetClientRect(d->m_hWnd, &client);
        // The client area starts at 0, so its right edge is its width and can be compared with the
        // width of the layout area.
        const RECT area = rectOf(d, Dlg::IdLayoutArea);
        EXPECT_EQ(client.right, area.right - area.left);
        for (int id : {int(Dlg::IdFirstShape), int(Dlg::IdShapeList), int(Dlg::IdThumbnail), int(Dlg::IdPreview),
                       int(Dlg::IdDistanceSlider), int(Dlg::IdShowDocumentSize)}) {
            const RECT r = rectOf(d, id);
            // One pixel of tolerance on either side of the area.
            EXPECT_GE(r.left, area.left - 1) << id;
            EXPECT_LE(r.right, area.right + 1) << id;
        }
        // The preview's client area is 384 x 384; the shape buttons tile
        // the same square around its centre.
        RECT pc{};
        ::GetClientRect(item(d, Dlg::IdPreview), &pc);
        // 384 is three shape buttons of 128 pixels side by side, the width checked just below.
        EXPECT_EQ(pc.right, 384);
        EXPECT_EQ(pc.bottom, 384);
        const RECT pr = rectOf(d, Dlg::IdPreview), first = rectOf(d, Dlg::IdFirstShape);
        EXPECT_EQ(first.right - first.left, 128);
        // Half of 384 is 192, so the first button starts 192 pixels left of the preview's centre.
        // Taking the centre of the window rectangle cancels out a border that is equally wide on
        // both sides.
        EXPECT_EQ(first.left, (pr.left + pr.right) / 2 - 192);

        click(d, Dlg::IdNext);
        expectPage(1);
        EXPECT_EQ(d->passesShown(), 4);
        click(d, Dlg::IdBack);
        expectPage(0);
        click(d, IDCANCEL);
    });
    EXPECT_TRUE(ran);
}

// Another tool's preset file changes nothing, says so, and leaves Return to
// the default button; a mapping file is taken.
TEST_F(MappingCommand, APresetFileOfAnotherToolIsRefusedWithAMessage)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    // Prepares the answer for the preset file dialog. It has to be called before each click on the
    // file button, because that click runs the dialog and returns only when it has ended. The
    // values are captured by copy, since the handler runs after this lambda has returned.
    auto answer = [](const char* description, int shape) {
        fw::test::OnNextDialog([=](CDialog* c) {
            auto* io = dynamic_cast<CParamFileIODlg*>(c);
            ASSERT_NE(io, nullptr);
            EXPECT_EQ(io->m_ext, ".F3M");
            QV::Tool3DMappingData p;
            p.shape = shape;
            io->m_file = CParamFile();
            p.save(io->m_file);
            // Replaced after save(), so that the given text is what the file carries. The
            // parameters are a proper mapping preset in every case, which leaves the description
            // as the only reason for a refusal.
            io->m_file.description = description;
            c->EndDialog(CParamFileIODlg::kLoaded);
        });
    };
    run([&](Dlg* d) {
        click(d, Dlg::IdFirstShape + 1);
        click(d, Dlg::IdNext);
        EXPECT_EQ(Dlg::current().shape, 1);
        for (const char* other : {"ﾌｨﾙﾀ 照明効果 ver 1.0", "ﾂｰﾙ 3D文字 ver 1.0", ""}) {
            SCOPED_TRACE(other);
            answer(other, 3);
            click(d, Dlg::IdFile);
            // The refused file carries shape 3, so a shape still at 1 shows that nothing was taken
            // over from it.
            EXPECT_EQ(Dlg::current().shape, 1);
            EXPECT_EQ(d->page(), 1);
            EXPECT_TRUE(preset_file_checks::toldUnreadable());
            EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, Dlg::IdFile));
        }
        // One message for each of the three refused files. The count is still three after the
        // accepted file, which therefore raised no message.
        EXPECT_EQ(fw::test::Boxes().size(), 3u);
        answer(QV::Tool3DMappingData::kVersion, 3);
        click(d, Dlg::IdFile);
        EXPECT_EQ(Dlg::current().shape, 3);
        EXPECT_EQ(fw::test::Boxes().size(), 3u);
        click(d, IDCANCEL);
    });
}

// A shape can be chosen by button or by list, and either way must update the other control and
// overwrite the angles with those of the shape: shape 1 brings -15 and 20, shape 4 brings a
// horizontal angle of 30.
TEST_F(MappingCommand, ShapeButtonsAndListAgreeAndSetTheShapesAngles)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    run([&](Dlg* d) {
        click(d, Dlg::IdFirstShape + 1);
        EXPECT_EQ(Dlg::current().shape, 1);
        EXPECT_EQ(::SendMessageA(item(d, Dlg::IdShapeList), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(text(d, Dlg::IdHorizontalEdit), "-15");
        EXPECT_EQ(text(d, Dlg::IdVerticalEdit), "20");
        chooseShape(d, 4);
        EXPECT_EQ(Dlg::current().shape, 4);
        EXPECT_EQ(::IsDlgButtonChecked(d->m_hWnd, Dlg::IdFirstShape + 4), BST_CHECKED);
        // The list choice must also clear the button that was clicked before, as only a click
        // would do this by itself for a group of radio buttons.
        EXPECT_EQ(::IsDlgButtonChecked(d->m_hWnd, Dlg::IdFirstShape + 1), BST_UNCHECKED);
        EXPECT_EQ(Dlg::current().horizontalAngle, 30);
        EXPECT_EQ(text(d, Dlg::IdHorizontalEdit), "30");
        click(d, IDCANCEL);
    });
}

TEST_F(MappingCommand, EditsClampAndSlidersWriteTheirEdits)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    run([&](Dlg* d) {
        // Shape 1 is chosen first because the angle controls are disabled for the sphere with a
        // plain colour, which is what the dialog starts with.
        click(d, Dlg::IdFirstShape + 1);
        click(d, Dlg::IdNext);
        // The limits apply to the stored setting and not to the typed text: distance 0 is stored
        // as 1 and 250 as 100, while the edit keeps what was typed. Code that needs the value in
        // force must read the settings, not the control.
        setText(d, Dlg::IdDistanceEdit, "0");
        EXPECT_EQ(Dlg::current().distance, 1);
        EXPECT_EQ(text(d, Dlg::IdDistanceEdit), "0"); // the text stays as typed
        setText(d, Dlg::IdDistanceEdit, "250");
        EXPECT_EQ(Dlg::current().distance, 100);
        setText(d, Dlg::IdHorizontalEdit, "-50");
        EXPECT_EQ(Dlg::current().horizontalAngle, -45);
        // Text that is no number counts as 0, which replaces the 20 that shape 1 had set.
        setText(d, Dlg::IdVerticalEdit, "x");
        EXPECT_EQ(Dlg::current().verticalAngle, 0);
        setText(d, Dlg::IdRepeatEdit, "0");
        EXPECT_EQ(Dlg::current().textureRepeat, 1);
        // The other direction: a slider notification writes both the edit's text and the setting.
        notify(d, Dlg::IdVerticalSlider, -12);
        EXPECT_EQ(text(d, Dlg::IdVerticalEdit), "-12");
        EXPECT_EQ(Dlg::current().verticalAngle, -12);
        notify(d, Dlg::IdDistanceSlider, 64);
        EXPECT_EQ(Dlg::current().distance, 64);
        click(d, IDCANCEL);
    });
}

TEST_F(MappingCommand, ControlsFollowTheShapeAndThePicture)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    answerFileDialog("C:\\pictures\\wide.bmp");
    run([&](Dlg* d) {
        click(d, Dlg::IdNext); // the sphere with a plain colour
        // The loops walk over control ids, so the ids from the horizontal label to the repeat
        // slider must stay consecutive. The last loop of this test covers the whole range at once.
        for (int id = Dlg::IdHorizontalLabel; id <= Dlg::IdVerticalSlider; ++id)
            EXPECT_FALSE(enabled(d, id)) << id;
        for (int id = Dlg::IdRepeatLabel; id <= Dlg::IdRepeatSlider; ++id)
            EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_FALSE(enabled(d, Dlg::IdTile));
        click(d, Dlg::IdBack);
        click(d, Dlg::IdPictureFile);
        EXPECT_EQ(Dlg::current().textureSource, 0);
        EXPECT_EQ(Dlg::current().textureFile, "C:\\pictures\\wide.bmp");
        // The test picture is 24 pixels wide and the plain colour's picture 10, so the width tells
        // which of the two is loaded.
        EXPECT_EQ(Dlg::current().picture.width, 24);
        click(d, Dlg::IdNext);
        // The shape is still the sphere. Only the picture has changed, and that alone enables the
        // angle and repeat controls.
        for (int id = Dlg::IdHorizontalLabel; id <= Dlg::IdRepeatSlider; ++id)
            EXPECT_TRUE(enabled(d, id)) << id;
        EXPECT_TRUE(enabled(d, Dlg::IdTile));
        click(d, IDCANCEL);
    });
}

TEST_F(MappingCommand, AnUnreadablePictureFallsBackToTheDrawingColour)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    answerFileDialog("C:\\pictures\\none.bmp");
    run([&](Dlg* d) {
        click(d, Dlg::IdPictureFile);
        EXPECT_TRUE(d->textureLoadFailed());
        // The source still says picture file after the failure; only the pixels are replaced by
        // those of the plain colour. textureLoadFailed() is what tells the two states apart.
        EXPECT_EQ(Dlg::current().textureSource, 0);
        EXPECT_EQ(Dlg::current().picture.width, 10); // the colour picture
        click(d, IDCANCEL);
    });
    const auto& boxes = fw::test::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the file without its folder.
    EXPECT_EQ(boxes[0].text, "ﾃｸｽﾁｬﾌｧｲﾙ'none.bmp'が読めません。\n再設定してください。");
    EXPECT_EQ(boxes[0].type & MB_ICONSTOP, UINT(MB_ICONSTOP));
}

TEST_F(MappingCommand, UncPathsFromAFileAreNotOpened)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    // Counts the calls of the reader. A failed read would set the same flag and show a message
    // too, so only a count of zero proves that the path was turned down before the reader was
    // asked.
    int reads = 0;
    generators::PictureThumbnail::setReaderForTest([&reads](const char* p, QV::Picture3D& pic) {
        ++reads;
        return readTestPicture(p, pic);
    });
    answerFileDialog("\\\\server\\share\\wide.bmp");
    run([&](Dlg* d) {
        click(d, Dlg::IdPictureFile);
        EXPECT_TRUE(d->textureLoadFailed());
        click(d, IDCANCEL);
    });
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(fw::test::Boxes().size(), 1u);
}

TEST_F(MappingCommand, PlainColourThroughTheColourChoice)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    generators::setColourPickForTest([](CWnd*, QV::Color16& c) {
        // The channels have 16 bits while the picture holds bytes, red first and blue third. Red
        // 0x1234 becomes 0x12 and blue 0x9ABC becomes 0x9A in the checks below.
        c = QV::Color16(0x1234, 0x5678, 0x9ABC, 0xFFFF);
        return true;
    });
    run([&](Dlg* d) {
        click(d, Dlg::IdPictureColour);
        EXPECT_EQ(Dlg::current().textureSource, 1);
        EXPECT_EQ(Dlg::current().colorRed, 0x1234);
        EXPECT_EQ(Dlg::current().colorBlue, 0x9ABC);
        EXPECT_EQ(Dlg::current().picture.pixels[0], 0x12);
        EXPECT_EQ(Dlg::current().picture.pixels[2], 0x9A);
        click(d, IDCANCEL);
    });
}

TEST_F(MappingCommand, AChangeInTheFirstPassIsTakenByTheNextPasses)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    run([&](Dlg* d) {
        chooseShape(d, 1);
        bool changed = false;
        Dlg::setPumpForTest([&] {
            // Step 8 is the first, coarsest pass. The flag keeps the pump from making the change
            // again, as renderPreview() is called from inside the pump.
            if (!changed && d->previewStep() == 8) {
                changed = true;
                Dlg::current().horizontalAngle = 33;
                // The inner call must not start a second run of passes: the outer one goes on, and
                // the count ends at four as for an undisturbed preview.
                d->renderPreview(); // re-entered: the first pass runs on
            }
        });
        click(d, Dlg::IdNext);
        EXPECT_TRUE(changed);
        EXPECT_EQ(d->passesShown(), 4);
        // The later passes read the current settings.
        EXPECT_EQ(d->model().angleY, 33.0f);
        // The pump refers to locals of these steps, so it is replaced before they go out of scope.
        Dlg::setPumpForTest([] {});
        click(d, IDCANCEL);
    });
}

TEST_F(MappingCommand, AChangeInALaterPassRestartsFromTheTimer)
{
    ASSERT_NE(newDocument(80, 60), nullptr);
    run([&](Dlg* d) {
        bool changed = false;
        Dlg::setPumpForTest([&] {
            // Step 4 is the second pass. From here on a change cancels the running pass instead of
            // letting it finish, unlike a change during the first one.
            if (!changed && d->previewStep() == 4) {
                changed = true;
                Dlg::current().distance = 20;
                d->renderPreview();
            }
        });
        click(d, Dlg::IdNext);
        EXPECT_TRUE(changed);
        EXPECT_EQ(d->passesShown(), 1); // the pass at 1/4 was cancelled
        // The cancelled preview has ended completely and does not start again by itself; the
        // restart waits for the timer message.
        EXPECT_FALSE(d->previewRunning());
        // The pump must be harmless before the restart, since the passes run inside the message
        // sent next. That message is sent directly, so the test need not wait for a real timer.
        Dlg::setPumpForTest([] {});
        ::SendMessageA(d->m_hWnd, WM_TIMER, Dlg::kRestartTimer, 0);
        // The counter goes on across restarts: one pass before the change and four after it make
        // five.
        EXPECT_EQ(d->passesShown(), 5);
        EXPECT_TRUE(Dlg::current().equals(Dlg::lastPreviewed()));
        click(d, IDCANCEL);
    });
}

// Leaves the second page by each of its three ways while a preview pass is still running, that is,
// from inside the pump.
class MappingLeaveDuringAPass : public MappingCommand, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(MappingLeaveDuringAPass, EndsCleanly)
{
    const LeaveCase c = GetParam();
    DocImage* image = newDocument(90, 70);
    ASSERT_NE(image, nullptr);
    run([&](Dlg* d) {
        bool left = false;
        // The button is pressed from within renderPreview(), so the dialog has to deal with it
        // while the drawing code is still on the stack. The click on Next below returns only after
        // that has unwound.
        Dlg::setPumpForTest(leaveAtHalf(d, c.button, left));
        click(d, Dlg::IdNext);
        EXPECT_TRUE(left);
        EXPECT_FALSE(d->previewRunning());
        EXPECT_EQ(d->page(), c.page);
        Dlg::setPumpForTest([] {});
        // Back leaves the dialog open on the first page, so it has to be closed here for the modal
        // run to end. The other two buttons have already ended it.
        if (c.button == Dlg::IdBack)
            click(d, IDCANCEL);
    });
    // Finishing during a pass still pastes, so the result does not depend on a completed preview.
    EXPECT_EQ(image->root->activeNodes.count(), c.pastes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(FinishBackCancel, MappingLeaveDuringAPass,
                         ::testing::Values(LeaveCase{Dlg::IdNext, 1, true}, LeaveCase{Dlg::IdBack, 0, false},
                                           LeaveCase{IDCANCEL, 1, false}));

// One document size with the shape drawn into it.
struct DocCase {
    int width, height, shape;
};

class MappingPaste : public MappingCommand, public ::testing::WithParamInterface<DocCase> {};

TEST_P(MappingPaste, FinishPastesTheDrawnPixelsWhereTheyWereDrawn)
{
    const DocCase c = GetParam();
    DocImage* image = newDocument(c.width, c.height);
    ASSERT_NE(image, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_EQ(image->root->activeNodes.count(), 0);
    run([&](Dlg* d) {
        chooseShape(d, c.shape);
        // The first click goes to the second page, the second one is its finish button.
        click(d, Dlg::IdNext);
        click(d, Dlg::IdNext);
    });
    ASSERT_EQ(image->root->activeNodes.count(), 1);
    QV::FBitmap* f = image->root->activeNodes[0];
    // The same settings rendered here (the dialog freed its picture, the
    // plain colour's): the same size and place.
    QV::Tool3DMappingData settings;
    // The settings are copied without the picture, so the one-colour picture is built again from
    // the stored colour before rendering.
    Dlg::current().copySettingsTo(settings);
    settings.picture.makeColour(uint16_t(settings.colorRed), uint16_t(settings.colorGreen),
                                uint16_t(settings.colorBlue));
    // The document's size goes into the render, because size and place of the result depend on it.
    // The comparison holds only if it is the size the dialog worked with.
    const QV::Render3D::Outcome want =
        QV::MappingRender::render(settings, QV::Color16(0, 0, 0, 0xFFFF), c.width, c.height, nullptr, nullptr);
    ASSERT_EQ(want.result, QV::Render3D::Result::Layer);
    EXPECT_EQ(f->width, want.layer->width);
    EXPECT_EQ(f->height, want.layer->height);
    EXPECT_EQ(f->offset, want.layer->offset);
    // The selection covers less than the document's longer side, 160 pixels in the first case and
    // 150 in the second.
    EXPECT_LT(f->width, std::max(c.width, c.height));
    // A single undo must take the whole paste back. The pasted bitmap leaves the list with it, so
    // f is not used after this line.
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(WideAndTall, MappingPaste,
                         ::testing::Values(DocCase{160, 100, 0}, DocCase{90, 150, 1}, DocCase{140, 120, 5}));

TEST_F(MappingCommand, CancelAndAnEmptyResultPasteNothing)
{
    DocImage* image = newDocument(80, 60);
    ASSERT_NE(image, nullptr);
    run([](Dlg* d) { click(d, IDCANCEL); });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
    // A plate turned past edge-on (a preset's angle beyond the sliders).
    Dlg::current().shape = 6;
    // Written straight into the settings, which the second dialog starts from because they are not
    // reset between two runs of one test.
    Dlg::current().verticalAngle = 95;
    run([](Dlg* d) {
        click(d, Dlg::IdNext);
        click(d, Dlg::IdNext);
    });
    // The finish button was pressed, but a render without drawn pixels must add no empty
    // selection.
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

TEST_F(MappingCommand, WithoutADocumentNothingRuns)
{
    // No document is opened in this test, so the command must return without showing its dialog
    // and the steps must never run.
    bool ran = false;
    run([&](Dlg* d) {
        ran = true;
        click(d, IDCANCEL);
    });
    EXPECT_FALSE(ran);
    // No dialog took the steps handed to run(), so the test state is cleared here before the next
    // test.
    fw::test::Reset();
}

TEST_F(MappingCommand, LightBallAndThumbnailInTheDialog)
{
    ASSERT_NE(newDocument(640, 480), nullptr);
    run([&](Dlg* d) {
        click(d, Dlg::IdNext);
        // The square around the light ball in client coordinates, the same ones the mouse messages
        // carry. The cases are built from it and do not depend on the layout.
        const QV::Rect sq = d->lightSquare();
        ASSERT_TRUE(sq.isSet());
        const int cx = (sq.left + sq.right) / 2, cy = (sq.top + sq.bottom) / 2;
        struct Case {
            int x, y;
            double angle;
        };
        // The angle is 0 straight up and grows clockwise: right is 90, left is -90, and straight
        // down gives -180 rather than 180. The exact centre has no direction and yields -90. The
        // corner, equally far left and up, gives -45 and shows that the whole square takes clicks.
        for (const Case& c : {Case{cx, cy, -90}, Case{cx - 20, cy, -90}, Case{cx, cy - 20, 0}, Case{cx + 20, cy, 90},
                              Case{cx, cy + 20, -180}, Case{sq.left, sq.top, -45}}) {
            ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
            ::SendMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
            EXPECT_EQ(Dlg::current().lightAngle, c.angle) << c.x - cx << "," << c.y - cy;
        }
        // Outside the square nothing changes.
        ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sq.right + 30, sq.top));
        // The value is still that of the last case, the corner.
        EXPECT_EQ(Dlg::current().lightAngle, -45.0);
        click(d, IDCANCEL);
    });
}

TEST(MappingPieces, PreviewBitmapHoldsThePremultipliedBlocks)
{
    // The picture size is no multiple of the step on purpose of the check: 5 blocks of 8 cover 40
    // of 37 columns and 4 blocks cover 32 of 29 rows, so the last column and row of blocks are cut
    // by 3 pixels each.
    const int w = 37, h = 29, outW = 5, outH = 4, step = 8;
    std::vector<uint8_t> rgba(outW * outH * 4);
    // The bytes wrap at 256 and vary in alpha too, the first one being 3 * 53 + 7 = 166, so a
    // missing or doubled premultiplication would change the result.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 53 + 7);
    HBITMAP bmp = generators::PreviewBlit::create(w, h);
    ASSERT_NE(bmp, nullptr);
    std::vector<uint8_t> scratch;
    generators::PreviewBlit::draw(bmp, w, h, rgba.data(), outW, outH, step, scratch);
    std::vector<uint8_t> want;
    QV::Preview3D::blockImage(rgba.data(), outW, outH, step, w, h, want);
    BITMAPINFO bi = generators::PreviewBlit::imageInfo(w, h);
    std::vector<uint8_t> got(want.size());
    HDC screen = ::GetDC(nullptr);
    // GetDIBits returns the number of rows it copied, so anything other than h means the buffer is
    // incomplete.
    ASSERT_EQ(::GetDIBits(screen, bmp, 0, UINT(h), got.data(), &bi, DIB_RGB_COLORS), h);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bmp);
    EXPECT_TRUE(got == want);
}

TEST(MappingPieces, ThumbnailsOfWideTallAndSquarePictures)
{
    struct Size {
        int w, h;
    };
    // Each picture form meets each area form, nine pairs in all, so the picture is limited by the
    // width in some and by the height in others.
    for (Size pic : {Size{40, 10}, Size{10, 40}, Size{20, 20}})
        for (Size area : {Size{60, 20}, Size{20, 60}, Size{30, 30}}) {
            QV::Picture3D p;
            p.width = pic.w, p.height = pic.h;
            p.pixels.assign(size_t(pic.w) * pic.h * 4, 255);
            HBITMAP bmp = generators::PictureThumbnail::create(area.w, area.h);
            generators::PictureThumbnail::draw(bmp, area.w, area.h, p);
            const std::vector<uint8_t> rgb = p.thumbnail(area.w, area.h);
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bi.bmiHeader.biWidth = area.w;
            // A negative height asks for the rows from top to bottom, the order in which the loop
            // below compares them with the thumbnail.
            bi.bmiHeader.biHeight = -area.h;
            bi.bmiHeader.biPlanes = 1;
            // With 32 bits a pixel the rows need no padding, so a pixel's place is simply its
            // index times 4.
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            std::vector<uint8_t> got(size_t(area.w) * area.h * 4);
            HDC screen = ::GetDC(nullptr);
            ::GetDIBits(screen, bmp, 0, UINT(area.h), got.data(), &bi, DIB_RGB_COLORS);
            ::ReleaseDC(nullptr, screen);
            ::DeleteObject(bmp);
            // GDI stores blue, green, red and a spare byte, the thumbnail three bytes starting
            // with red. Pixel 5 thus compares byte 22 with byte 15.
            for (int i = 0; i < area.w * area.h; ++i)
                ASSERT_EQ(got[i * 4 + 2], rgb[i * 3]) << pic.w << "x" << pic.h << " in " << area.w << "x" << area.h;
        }
}

} // namespace mapping_command_test
