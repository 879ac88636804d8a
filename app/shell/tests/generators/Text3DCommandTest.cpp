// The 3D text command in the started program: the wizard driven through
// its controls inside the modal run, "完了" pasting the letters as one
// floating selection where they were drawn, one undo taking them back;
// cancel, an empty text and no document paste nothing; the font check;
// the light ball, the picture and colour paths and the progressive preview
// with an injected pump.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/TestSeams.h"
#include "app/shell/testing/GeneratorCommand.h"
#include "generators/common/Picture3D.h"
#include "generators/common/win/ColourPick.h"
#include "generators/common/win/PictureThumbnail.h"
#include "generators/common/win/PreviewBlit.h"
#include "generators/text3d/TextRender.h"
#include "generators/text3d/Tool3DStringData.h"
#include "generators/text3d/win/GdiGlyphSource.h"
#include "generators/text3d/win/Tool3DStringDlg.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/tests/PresetFileChecks.h"

namespace text3d_command_test {

constexpr UINT kCommand = 34920;

using namespace generators_test;

void type(CDialog* d, int id, const char* s) { setText(d, id, s); }

// What the file reader hands back: a wide picture, all opaque.
bool readTestPicture(const char* path, QV::Picture3D& p) { return generators_test::readTestPicture(path, p, 0); }

class Text3DCommand : public generators_test::GeneratorCommand {
protected:
    void Prepare() override
    {
        QV::Tool3DStringData::current() = QV::Tool3DStringData();
        generators::PictureThumbnail::setReaderForTest(readTestPicture);
    }
    void Clear() override
    {
        generators::PictureThumbnail::setReaderForTest(nullptr);
        generators::PictureThumbnail::setFileDialogForTest(nullptr);
        generators::setColourPickForTest(nullptr);
        QV::Tool3DStringData::current().freePicture();
        QV::Tool3DStringData::current() = QV::Tool3DStringData();
    }
    void run(std::function<void(CDialog*)> inside) { runCommand(kCommand, std::move(inside)); }

    // Runs the command with the steps inside the dialog; the preview does
    // not pump unless a step gives it a pump.
    void runDialog(std::function<void(Tool3DStringDlg*)> inside)
    {
        run([inside = std::move(inside)](CDialog* d) {
            auto* dlg = dynamic_cast<Tool3DStringDlg*>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->pump = [] {};
            inside(dlg);
        });
    }
};

struct DocCase {
    int width, height;
};

class Text3DPaste : public Text3DCommand, public ::testing::WithParamInterface<DocCase> {};

TEST_P(Text3DPaste, FinishPastesTheLettersWhereTheyWereDrawn)
{
    const DocCase c = GetParam();
    DocImage* image = newDocument(c.width, c.height);
    ASSERT_NE(image, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_EQ(image->root->activeNodes.count(), 0);
    bool ran = false;
    run([&](CDialog* d) {
        ran = true;
        auto* dlg = dynamic_cast<Tool3DStringDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(text(d, Tool3DStringDlg::IdNext), "次へ(&N) >");
        EXPECT_EQ(text(d, Tool3DStringDlg::IdText), "TarVelin2");
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(dlg->page(), 1);
        EXPECT_EQ(text(d, Tool3DStringDlg::IdNext), "完了");
        // Four passes drawn, the last at full resolution.
        EXPECT_EQ(dlg->passesDrawn(), 4);
        click(d, Tool3DStringDlg::IdNext);
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(image->root->activeNodes.count(), 1);
    QV::FBitmap* f = image->root->activeNodes[0];

    // The same render made here.
    QV::Tool3DString model;
    GdiGlyphSource glyphs;
    model.glyphs = &glyphs;
    QV::Tool3DStringData d;
    d.makeColourTexture();
    d.setupModel(model, QV::Tool3DStringData::nominalSize(std::max(c.width, c.height), d.distance),
                 QV::Color16(0, 0, 0, 0xFFFF));
    const QV::TextRender::Result want = QV::TextRender::render(model, c.width, c.height, nullptr, nullptr);
    d.freePicture();
    ASSERT_TRUE(want.layer);
    expectPlaced(f, want.layer->width, want.layer->height, want.layer->offset.x, want.layer->offset.y);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(WideAndTall, Text3DPaste, ::testing::Values(DocCase{320, 200}, DocCase{150, 260}));

TEST_F(Text3DCommand, CancelAndAnEmptyTextPasteNothing)
{
    DocImage* image = newDocument(120, 90);
    ASSERT_NE(image, nullptr);
    expectCancelsPasteNothing(image, kCommand, Tool3DStringDlg::IdNext);
    run([](CDialog* d) {
        type(d, Tool3DStringDlg::IdText, "   ");
        click(d, Tool3DStringDlg::IdNext);
        click(d, Tool3DStringDlg::IdNext);
    });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
    EXPECT_EQ(QV::Tool3DStringData::current().text, "   ");
}

TEST_F(Text3DCommand, WithoutDocumentNothingRuns)
{
    bool ran = false;
    run([&](CDialog*) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(Text3DCommand, AFontNotInTheListStaysOnPageOne)
{
    DocImage* image = newDocument(80, 60);
    ASSERT_NE(image, nullptr);
    fw::test::ScriptAnswers({IDOK});
    run([](CDialog* d) {
        auto* dlg = dynamic_cast<Tool3DStringDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        type(d, Tool3DStringDlg::IdFont, "NoSuchFace");
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(Tool3DStringDlg::IdFont, CBN_EDITCHANGE),
                       LPARAM(item(d, Tool3DStringDlg::IdFont)));
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(dlg->page(), 0);
        click(d, IDCANCEL);
    });
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｫﾝﾄ名が正しくありません。\nﾌｫﾝﾄ名を選び直してください。");
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

TEST_F(Text3DCommand, NumbersAreClampedForTheSettingButLeftAsTyped)
{
    DocImage* image = newDocument(80, 60);
    ASSERT_NE(image, nullptr);
    run([](CDialog* d) {
        click(d, Tool3DStringDlg::IdNext);
        type(d, Tool3DStringDlg::IdHorizontal, "-99");
        EXPECT_EQ(QV::Tool3DStringData::current().horizontalAngle, -45);
        EXPECT_EQ(text(d, Tool3DStringDlg::IdHorizontal), "-99");
        type(d, Tool3DStringDlg::IdDistance, "abc");
        EXPECT_EQ(QV::Tool3DStringData::current().distance, 1);
        click(d, IDCANCEL);
    });
}

// The ball gives the angle of the mapping's ball; the text's light takes
// it with its own signs: (sin, -cos) x 1414.2135 and -1000 towards the eye.
TEST_F(Text3DCommand, LightBallSetsTheAngleAndTheTextsLight)
{
    ASSERT_NE(newDocument(160, 120), nullptr);
    runDialog([&](Tool3DStringDlg* d) {
        const QV::Rect sq = d->ballSquare();
        ASSERT_TRUE(sq.isSet());
        const int cx = (sq.left + sq.right) / 2, cy = (sq.top + sq.bottom) / 2;
        // The ball is on page 2 only.
        ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx + 20, cy));
        ::SendMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(cx + 20, cy));
        EXPECT_EQ(QV::Tool3DStringData::current().lightAngle, -45.0);
        click(d, Tool3DStringDlg::IdNext);
        ASSERT_EQ(d->page(), 1);
        struct Case {
            int dx, dy;
            double angle;
            float x, y;
        };
        const float k = 1414.2135f, h = 1000.0f;
        for (const Case& c : {Case{0, -20, 0, 0, -k}, Case{20, 0, 90, k, 0}, Case{0, 20, -180, 0, k},
                              Case{-20, 0, -90, -k, 0}, Case{0, 0, -90, -k, 0}, Case{-15, -15, -45, -h, -h},
                              Case{15, 15, -225, h, h}}) {
            const int before = d->passesDrawn();
            ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx + c.dx, cy + c.dy));
            ::SendMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(cx + c.dx, cy + c.dy));
            const std::string at = std::to_string(c.dx) + "," + std::to_string(c.dy);
            EXPECT_EQ(QV::Tool3DStringData::current().lightAngle, c.angle) << at;
            // Releasing the button previews a new light (the centre gives
            // the angle the point before it gave).
            EXPECT_EQ(d->passesDrawn(), before + (c.dx == 0 && c.dy == 0 ? 0 : 4)) << at;
            EXPECT_NEAR(d->model().lightPosition[0], c.x, 0.01) << at;
            EXPECT_NEAR(d->model().lightPosition[1], c.y, 0.01) << at;
            EXPECT_EQ(d->model().lightPosition[2], -1000.0f) << at;
        }
        // A drag previews as it moves; a move without the button does not.
        ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy - 20));
        int before = d->passesDrawn();
        ::SendMessageA(d->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx + 20, cy));
        EXPECT_EQ(QV::Tool3DStringData::current().lightAngle, 90.0);
        EXPECT_EQ(d->passesDrawn(), before + 4);
        ::SendMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(cx + 20, cy));
        before = d->passesDrawn();
        ::SendMessageA(d->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy + 20));
        EXPECT_EQ(QV::Tool3DStringData::current().lightAngle, 90.0);
        // Outside the square nothing changes.
        ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sq.right + 30, sq.top));
        ::SendMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(sq.right + 30, sq.top));
        EXPECT_EQ(QV::Tool3DStringData::current().lightAngle, 90.0);
        EXPECT_EQ(d->passesDrawn(), before);
        click(d, IDCANCEL);
    });
}

TEST_F(Text3DCommand, PictureFromAFileAndPlainColour)
{
    ASSERT_NE(newDocument(160, 120), nullptr);
    bool asked = false;
    generators::PictureThumbnail::setFileDialogForTest([&asked](char* path) {
        if (asked)
            return false; // the second time the dialog is cancelled
        asked = true;
        std::strcpy(path, "C:\\pictures\\wide.bmp");
        return true;
    });
    std::vector<QV::Color16> starts;
    QV::Color16 answer(0x1234, 0x5678, 0x9ABC, 0xFFFF);
    generators::setColourPickForTest([&](CWnd*, QV::Color16& c) {
        starts.push_back(c);
        c = answer;
        return true;
    });
    runDialog([&](Tool3DStringDlg* d) {
        QV::Tool3DStringData& s = QV::Tool3DStringData::current();
        // The plain colour by default: the picture size and tiling are off.
        click(d, Tool3DStringDlg::IdNext);
        for (int id : {int(Tool3DStringDlg::IdRepeatLabel), int(Tool3DStringDlg::IdRepeat),
                       int(Tool3DStringDlg::IdRepeatSlider), int(Tool3DStringDlg::IdTile)})
            EXPECT_FALSE(enabled(d, id)) << id;
        click(d, Tool3DStringDlg::IdBack);

        click(d, Tool3DStringDlg::IdPictureFile);
        EXPECT_FALSE(d->textureLoadFailed());
        EXPECT_EQ(s.textureSource, 0);
        EXPECT_EQ(s.textureFile, "C:\\pictures\\wide.bmp");
        EXPECT_EQ(s.textureWidth, 24);
        EXPECT_EQ(s.textureHeight, 12);
        ASSERT_NE(s.texturePixels, nullptr);
        EXPECT_EQ(s.texturePixels[4 * 5], 15);
        click(d, Tool3DStringDlg::IdNext);
        for (int id : {int(Tool3DStringDlg::IdRepeatLabel), int(Tool3DStringDlg::IdRepeat),
                       int(Tool3DStringDlg::IdRepeatSlider), int(Tool3DStringDlg::IdTile)})
            EXPECT_TRUE(enabled(d, id)) << id;
        // The preview wears the picture.
        EXPECT_EQ(d->model().texturePixels, s.texturePixels);
        EXPECT_EQ(d->model().textureWidth, 24);
        click(d, Tool3DStringDlg::IdBack);

        // A cancelled file dialog changes nothing.
        click(d, Tool3DStringDlg::IdPictureFile);
        EXPECT_EQ(s.textureFile, "C:\\pictures\\wide.bmp");
        EXPECT_EQ(s.textureWidth, 24);

        // From a file the colour choice starts at the drawing colour.
        click(d, Tool3DStringDlg::IdPictureColour);
        EXPECT_EQ(s.textureSource, 1);
        EXPECT_EQ(s.colorRed, 0x1234);
        EXPECT_EQ(s.colorGreen, 0x5678);
        EXPECT_EQ(s.colorBlue, 0x9ABC);
        EXPECT_EQ(s.textureWidth, 10);
        EXPECT_EQ(s.textureHeight, 10);
        EXPECT_EQ(s.texturePixels[0], 0x12);
        EXPECT_EQ(s.texturePixels[1], 0x56);
        EXPECT_EQ(s.texturePixels[2], 0x9A);
        EXPECT_EQ(s.texturePixels[3], 255);
        // From a plain colour it starts at that colour with the drawing
        // colour's alpha; an answer of the same colour (a cancel) keeps all.
        const uint8_t* kept = s.texturePixels;
        answer = QV::Color16(0x1234, 0x5678, 0x9ABC, starts[0].a);
        click(d, Tool3DStringDlg::IdPictureColour);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_TRUE(starts[1] == QV::Color16(0x1234, 0x5678, 0x9ABC, starts[0].a));
        EXPECT_EQ(s.texturePixels, kept);
        EXPECT_EQ(s.colorRed, 0x1234);
        click(d, Tool3DStringDlg::IdNext);
        // The surface is the plain colour with the drawing colour's alpha.
        EXPECT_TRUE(d->model().surfaceColor == QV::Color16(0x1234, 0x5678, 0x9ABC, starts[0].a));
        click(d, IDCANCEL);
    });
    EXPECT_TRUE(asked);
    ASSERT_FALSE(starts.empty());
    EXPECT_TRUE(fw::test::Boxes().empty());
}

struct UnreadableCase {
    const char* path;
    int reads;       // 0: a path the rules never open
    const char* message;
};

class Text3DUnreadablePicture : public Text3DCommand, public ::testing::WithParamInterface<UnreadableCase> {};

// The message, then the drawing colour as a plain picture while the source
// stays a file.
TEST_P(Text3DUnreadablePicture, ToldAndTheDrawingColourShown)
{
    const UnreadableCase c = GetParam();
    ASSERT_NE(newDocument(160, 120), nullptr);
    int reads = 0;
    generators::PictureThumbnail::setReaderForTest([&reads](const char* p, QV::Picture3D& pic) {
        ++reads;
        return readTestPicture(p, pic);
    });
    generators::PictureThumbnail::setFileDialogForTest([&c](char* path) {
        std::strcpy(path, c.path);
        return true;
    });
    QV::Color16 drawing;
    generators::setColourPickForTest([&drawing](CWnd*, QV::Color16& colour) {
        drawing = colour;
        return true;
    });
    runDialog([&](Tool3DStringDlg* d) {
        QV::Tool3DStringData& s = QV::Tool3DStringData::current();
        click(d, Tool3DStringDlg::IdPictureFile);
        EXPECT_TRUE(d->textureLoadFailed());
        EXPECT_EQ(s.textureSource, 0);
        EXPECT_EQ(s.textureFile, c.path);
        EXPECT_EQ(s.textureWidth, 10);
        // The colour choice of a file starts at the drawing colour: the
        // fallback took that colour.
        click(d, Tool3DStringDlg::IdPictureColour);
        EXPECT_EQ(s.colorRed, drawing.r);
        EXPECT_EQ(s.colorGreen, drawing.g);
        EXPECT_EQ(s.colorBlue, drawing.b);
        EXPECT_FALSE(s.colorRed == 0xFFFF && s.colorGreen == 0 && s.colorBlue == 0);
        EXPECT_EQ(s.texturePixels[0], uint8_t(drawing.r >> 8));
        EXPECT_EQ(s.textureSource, 0);
        // The second page previews the fallback.
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(d->passesDrawn(), 4);
        click(d, IDCANCEL);
    });
    EXPECT_EQ(reads, c.reads);
    const auto& boxes = fw::test::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].type & MB_ICONSTOP, UINT(MB_ICONSTOP));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Text3DUnreadablePicture,
    ::testing::Values(
        UnreadableCase{"C:\\pictures\\none.bmp", 1, "ﾃｸｽﾁｬﾌｧｲﾙ'none.bmp'が読めません。\n再設定してください。"},
        UnreadableCase{"\\\\server\\share\\wide.bmp", 0,
                       "ﾃｸｽﾁｬﾌｧｲﾙ'wide.bmp'が読めません。\n再設定してください。"},
        UnreadableCase{"C:\\pictures\\com1.bmp", 0, "ﾃｸｽﾁｬﾌｧｲﾙ'com1.bmp'が読めません。\n再設定してください。"}));

// The full-size pass's output width for a distance.
int fullWidth(Tool3DStringDlg* d, int distance)
{
    const RECT r = generators::PreviewBlit::inner(d->m_hWnd, Tool3DStringDlg::IdPreview);
    QV::Tool3DString m;
    QV::Tool3DStringData s = QV::Tool3DStringData::current();
    s.distance = distance;
    s.setupModel(m, QV::Tool3DStringData::nominalSize(std::max(r.right - r.left, r.bottom - r.top), distance),
                 QV::Color16(0, 0, 0, 0xFFFF));
    return m.width;
}

// Near enough for the coarsest pass to scan runs (and pump) too.
constexpr int kNear = 100;

TEST_F(Text3DCommand, PreviewRunsFourPassesPumpingInEach)
{
    ASSERT_NE(newDocument(160, 120), nullptr);
    QV::Tool3DStringData::current().distance = kNear;
    runDialog([&](Tool3DStringDlg* d) {
        std::vector<int> steps;
        d->pump = [&] {
            if (steps.empty() || steps.back() != d->previewStep())
                steps.push_back(d->previewStep());
            EXPECT_TRUE(d->previewRunning());
        };
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(steps, (std::vector<int>{8, 4, 2, 1}));
        EXPECT_EQ(d->passesDrawn(), 4);
        EXPECT_FALSE(d->previewRunning());
        EXPECT_EQ(d->model().width, fullWidth(d, kNear));
        // Nothing changed: neither the timer nor the outline renders.
        ::SendMessageA(d->m_hWnd, WM_TIMER, Tool3DStringDlg::kRestartTimer, 0);
        click(d, Tool3DStringDlg::IdShowDocumentSize);
        EXPECT_EQ(QV::Tool3DStringData::current().showDocumentSize, 1);
        EXPECT_EQ(d->passesDrawn(), 4);
        EXPECT_FALSE(d->restartArmed());
        click(d, IDCANCEL);
    });
}

struct ChangeCase {
    int step;        // the pass during which the distance is typed
    int shownFirst;  // passes shown before the restart
};

class Text3DChangeDuringAPass : public Text3DCommand, public ::testing::WithParamInterface<ChangeCase> {};

// The running pass stops (the first is shown all the same), the timer is
// armed, and its tick previews the new setting once the pass has returned.
TEST_P(Text3DChangeDuringAPass, StopsAndRestartsFromTheTimer)
{
    const ChangeCase c = GetParam();
    ASSERT_NE(newDocument(160, 120), nullptr);
    QV::Tool3DStringData::current().distance = kNear;
    runDialog([&](Tool3DStringDlg* d) {
        bool changed = false;
        d->pump = [&] {
            if (!changed && d->previewStep() == c.step) {
                changed = true;
                type(d, Tool3DStringDlg::IdDistance, "20");
                EXPECT_EQ(QV::Tool3DStringData::current().distance, 20);
                EXPECT_TRUE(d->restartArmed());
            }
        };
        click(d, Tool3DStringDlg::IdNext);
        ASSERT_TRUE(changed);
        EXPECT_FALSE(d->previewRunning());
        EXPECT_EQ(d->passesDrawn(), c.shownFirst);
        EXPECT_TRUE(d->restartArmed());
        EXPECT_FALSE(QV::Tool3DStringData::current() == QV::Tool3DStringData::previewed());
        ::SendMessageA(d->m_hWnd, WM_TIMER, Tool3DStringDlg::kRestartTimer, 0);
        EXPECT_EQ(d->passesDrawn(), c.shownFirst + 4);
        EXPECT_FALSE(d->restartArmed());
        EXPECT_TRUE(QV::Tool3DStringData::current() == QV::Tool3DStringData::previewed());
        EXPECT_EQ(d->model().width, fullWidth(d, 20));
        click(d, IDCANCEL);
    });
}

INSTANTIATE_TEST_SUITE_P(EachPass, Text3DChangeDuringAPass,
                         ::testing::Values(ChangeCase{8, 1}, ChangeCase{4, 1}, ChangeCase{2, 2}, ChangeCase{1, 3}));

class Text3DLeaveDuringAPass : public Text3DCommand, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Text3DLeaveDuringAPass, EndsCleanly)
{
    const LeaveCase c = GetParam();
    DocImage* image = newDocument(160, 120);
    ASSERT_NE(image, nullptr);
    runDialog([&](Tool3DStringDlg* d) {
        bool left = false;
        d->pump = leaveAtHalf(d, c.button, left);
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_TRUE(left);
        EXPECT_FALSE(d->previewRunning());
        EXPECT_EQ(d->page(), c.page);
        EXPECT_EQ(d->passesDrawn(), 2);
        EXPECT_FALSE(d->restartArmed());
        // The buffers of the stopped pass are still the renderer's own.
        EXPECT_EQ(d->model().renderBuffer.size(), size_t(d->model().width) * size_t(d->model().height) * 4);
        EXPECT_EQ(d->model().depthBuffer.size(), size_t(d->model().width) * size_t(d->model().height));
        if (c.button == Tool3DStringDlg::IdBack) {
            EXPECT_EQ(text(d, Tool3DStringDlg::IdNext), "次へ(&N) >");
            click(d, IDCANCEL);
        }
    });
    EXPECT_EQ(image->root->activeNodes.count(), c.pastes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(FinishBackCancel, Text3DLeaveDuringAPass,
                         ::testing::Values(LeaveCase{Tool3DStringDlg::IdNext, 1, true},
                                           LeaveCase{Tool3DStringDlg::IdBack, 0, false},
                                           LeaveCase{IDCANCEL, 1, false}));

// Whether the 10 x 10 picture is still the default plain red.
bool defaultRed(const uint8_t* p)
{
    for (int i = 0; i < 100; ++i)
        if (p[4 * i] != 0xFF || p[4 * i + 1] != 0 || p[4 * i + 2] != 0 || p[4 * i + 3] != 255)
            return false;
    return true;
}

// Back and a new colour dispatched by one pump: the running pass goes on
// reading the picture it started with until it returns.
TEST_F(Text3DCommand, APictureChangedDuringAPassOutlivesThePass)
{
    ASSERT_NE(newDocument(160, 120), nullptr);
    generators::setColourPickForTest([](CWnd*, QV::Color16& c) {
        c = QV::Color16(0x2200, 0x4400, 0x6600, 0xFFFF);
        return true;
    });
    runDialog([&](Tool3DStringDlg* d) {
        QV::Tool3DStringData& s = QV::Tool3DStringData::current();
        bool changed = false;
        d->pump = [&] {
            if (changed || d->previewStep() != 2)
                return;
            changed = true;
            const uint8_t* reading = d->model().texturePixels;
            ASSERT_NE(reading, nullptr);
            ASSERT_EQ(reading, s.texturePixels);
            click(d, Tool3DStringDlg::IdBack);
            click(d, Tool3DStringDlg::IdPictureColour);
            EXPECT_EQ(s.texturePixels[0], 0x22);
            EXPECT_NE(s.texturePixels, reading);
            // Still the default red the pass started with.
            EXPECT_EQ(d->model().texturePixels, reading);
            EXPECT_TRUE(defaultRed(reading));
        };
        click(d, Tool3DStringDlg::IdNext);
        ASSERT_TRUE(changed);
        EXPECT_EQ(d->page(), 0);
        d->pump = [] {};
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(d->model().texturePixels, s.texturePixels);
        click(d, IDCANCEL);
    });
}

// A preset file opened from a pump: another tool's file keeps the picture;
// one of this tool replaces it, and the pass still reads the old one.
TEST_F(Text3DCommand, APresetLoadedDuringAPassLeavesThePassItsPicture)
{
    ASSERT_NE(newDocument(160, 120), nullptr);
    auto answer = [](const char* description) {
        fw::test::OnNextDialog([=](CDialog* c) {
            auto* io = dynamic_cast<CParamFileIODlg*>(c);
            ASSERT_NE(io, nullptr);
            EXPECT_EQ(io->m_ext, ".F3S");
            QV::Tool3DStringData p;
            p.distance = 30;
            p.colorRed = 0;
            p.colorGreen = 0x8000;
            io->m_file = CParamFile();
            p.savePreset(io->m_file);
            io->m_file.description = description;
            c->EndDialog(CParamFileIODlg::kLoaded);
        });
    };
    runDialog([&](Tool3DStringDlg* d) {
        QV::Tool3DStringData& s = QV::Tool3DStringData::current();
        int loads = 0;
        const uint8_t* reading = nullptr;
        d->pump = [&] {
            // Another tool's file in the pass at 1/4, this tool's at 1/2.
            if (loads != 4 / d->previewStep() - 1)
                return;
            reading = d->model().texturePixels;
            ASSERT_EQ(reading, s.texturePixels);
            answer(loads == 0 ? "ﾂｰﾙ ﾏｯﾋﾟﾝｸﾞ ver 1.0" : QV::Tool3DStringData::kVersion);
            click(d, Tool3DStringDlg::IdFile);
            if (loads++ == 0) {
                EXPECT_EQ(s.distance, 50);
                EXPECT_EQ(s.texturePixels, reading);
                EXPECT_EQ(s.textureWidth, 10);
                EXPECT_EQ(fw::test::Boxes().size(), 1u);
                EXPECT_TRUE(preset_file_checks::toldUnreadable());
                EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, Tool3DStringDlg::IdFile));
                return;
            }
            EXPECT_EQ(s.distance, 30);
            ASSERT_NE(s.texturePixels, nullptr);
            EXPECT_NE(s.texturePixels, reading);
            EXPECT_EQ(s.texturePixels[1], 0x80);
            EXPECT_EQ(d->model().texturePixels, reading);
            EXPECT_TRUE(defaultRed(reading));
        };
        click(d, Tool3DStringDlg::IdNext);
        // The second file stopped the pass at 1/2 and armed the restart.
        EXPECT_EQ(loads, 2);
        EXPECT_EQ(d->passesDrawn(), 2);
        EXPECT_EQ(d->page(), 1);
        EXPECT_TRUE(d->restartArmed());
        d->pump = [] {};
        ::SendMessageA(d->m_hWnd, WM_TIMER, Tool3DStringDlg::kRestartTimer, 0);
        EXPECT_EQ(d->passesDrawn(), 6);
        EXPECT_EQ(d->model().texturePixels, s.texturePixels);
        EXPECT_EQ(d->model().width, fullWidth(d, 30));
        click(d, IDCANCEL);
    });
    // Only the other tool's file was told.
    EXPECT_EQ(fw::test::Boxes().size(), 1u);
}

} // namespace text3d_command_test
