// The colour choice dialog run modally with the framework's dialog seam:
// the start colour, swatch clicks that do not move the start, the start
// frame, OK and Cancel, 8-bit value text and the tab switch.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "framework/TestSeams.h"
#include "ui/color/choice/CColorChoice.h"

namespace colour_choice_win_test {

// Runs the colour choice dialog modally with no user. A test queues a callback with OnNextDialog
// before DoModal; the callback works the open dialog and ends it with IDOK or IDCANCEL, and the
// result is read once DoModal returns. The dialog gets its start colour and its swatches through
// two static hooks, which the fixture points at its own members and puts back afterwards. Page
// visibility is read from the window's style bit, so it does not depend on the parents being
// visible.
bool shown(HWND w) { return (::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }

class ColourChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::InstallSeams();
        CColorChoice::drawingColour = [this] { return drawing; };
        // The gradient sits between two plain colours on purpose. Swatches show plain colours, so
        // the red at list index 2 must land in cell 1.
        list.push_back(std::make_unique<tvcolor::CColorSimple>(QV::Color16(0x1000, 0x2000, 0x3000, 0x0000)));
        list.push_back(std::make_unique<tvcolor::CColorGrad>());
        list.push_back(std::make_unique<tvcolor::CColorSimple>(QV::Color16(0xFFFF, 0, 0, 0xFFFF)));
        CColorChoice::collection = [this] { return &list; };
    }
    void TearDown() override
    {
        fw::test::Reset();
        // The hooks are static and their lambdas hold this fixture's address, so they must be
        // replaced before the fixture goes away; a later dialog would otherwise read freed memory.
        CColorChoice::drawingColour = [] { return QV::Color16(0, 0, 0, 0xFFFF); };
        CColorChoice::collection = [] { return static_cast<const tvcolor::SampleList*>(nullptr); };
    }
    static std::string text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.c_str();
    }
    // Four different values show up a swapped channel, and the alpha of 0x1234 shows that the
    // dialog replaces it with full alpha.
    QV::Color16 drawing{0x0102, 0x0304, 0x0506, 0x1234};
    tvcolor::SampleList list;
};

TEST_F(ColourChoice, CancelledAtOnceKeepsTheStartColour)
{
    {
        CColorChoice dlg;
        EXPECT_EQ(dlg.GetColor(), QV::Color16(0x0102, 0x0304, 0x0506, 0xFFFF)) << "the drawing colour, opaque";
        fw::test::OnNextDialog([](CDialog* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.GetColor(), QV::Color16(0x0102, 0x0304, 0x0506, 0xFFFF));
    }
    CColorChoice dlg;
    dlg.SetColor(QV::Color16(0x8080, 0x4040, 0xFFFF, 0xFFFF));
    // The edit reaches the picker inside the dialog, but Cancel must not carry it over to what
    // GetColor answers.
    fw::test::OnNextDialog([](CDialog* d) {
        auto* c = static_cast<CColorChoice*>(d);
        c->picker.values[0].SetWindowText("10");   // changed, then cancelled
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetColor(), QV::Color16(0x8080, 0x4040, 0xFFFF, 0xFFFF));
}

TEST_F(ColourChoice, SwatchClickShowsItsColourAndTheStartFrameReturns)
{
    CColorChoice dlg;
    dlg.SetColor(QV::Color16(0x8080, 0x4040, 0xFFFF, 0xFFFF));
    // The controls are gone once DoModal returns, so the callback copies what it sees into these
    // locals and the checks follow later.
    std::string fieldText[3];
    QV::Color16 startShown, afterSwatch, afterStart;
    int swatchCount = 0;
    fw::test::OnNextDialog([&](CDialog* d) {
        // The cast is unchecked. It holds because the next dialog to open is the one run below.
        auto* c = static_cast<CColorChoice*>(d);
        // The 16-bit channels are shown in 8-bit form: 0x8080 is 128 * 257 and shows 128, 0x4040
        // shows 64 and 0xFFFF shows 255.
        for (int i = 0; i < 3; ++i)
            fieldText[i] = text(c->picker.values[i]);
        startShown = c->picker.startFrame.colour;
        swatchCount = c->swatches.grid.count();
        // Sends the cell's own click code to its parent, so no mouse position is needed. Cell 1
        // holds the opaque red.
        c->swatches.cells[1].NotifyParent(CColorSampleView::CodeClick);
        afterSwatch = c->picker.model.current.toColor16();
        c->swatches.cells[5].NotifyParent(CColorSampleView::CodeClick);   // empty: nothing
        c->swatches.cells[1].NotifyParent(CColorSampleView::CodeDelete);  // menu codes do nothing
        // A click on the start frame makes the start colour current again. This works after a
        // swatch click because the swatch changes the current colour and leaves the start colour
        // alone.
        c->picker.SendMessage(WM_COMMAND, MAKEWPARAM(CColorPickerDlg::IdStart, STN_CLICKED),
                              LPARAM(c->picker.startFrame.m_hWnd));
        afterStart = c->picker.model.current.toColor16();
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(fieldText[0], "128");
    EXPECT_EQ(fieldText[1], "64");
    EXPECT_EQ(fieldText[2], "255");
    EXPECT_EQ(startShown, QV::Color16(0x8080, 0x4040, 0xFFFF, 0xFFFF));
    EXPECT_EQ(swatchCount, 2) << "plain colours only";
    EXPECT_EQ(afterSwatch, QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    EXPECT_EQ(afterStart, QV::Color16(0x8080, 0x4040, 0xFFFF, 0xFFFF));
    // OK answers the picker's current colour, which is the start colour again by now, not the red
    // of the swatch.
    EXPECT_EQ(dlg.GetColor(), QV::Color16(0x8080, 0x4040, 0xFFFF, 0xFFFF));
}

TEST_F(ColourChoice, OkAnswersThePickersColourInEightBitSteps)
{
    struct Case {
        const char* typed;
        // Typed values are held to 0..255 and then multiplied by 257: 300 becomes 255 and so
        // 65535, -5 becomes 0, and 1 becomes 257.
        uint16_t red;
    } cases[] = {{"255", 0xFFFF}, {"300", 0xFFFF}, {"-5", 0}, {"1", 257}};
    for (const Case& k : cases) {
        CColorChoice dlg;
        // Green 0x4040 and blue 0x8080 are multiples of 257, so they come back unchanged from the
        // 8-bit form. Red 0x1234 is not, but the typed text replaces it.
        dlg.SetColor(QV::Color16(0x1234, 0x4040, 0x8080, 0xFFFF));
        fw::test::OnNextDialog([&](CDialog* d) {
            static_cast<CColorChoice*>(d)->picker.values[0].SetWindowText(k.typed);
            d->SendMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetColor(), QV::Color16(k.red, 0x4040, 0x8080, 0xFFFF)) << k.typed;
    }
}

TEST_F(ColourChoice, HsvModeAndTabs)
{
    CColorChoice dlg;
    // Pure green is hue 120 with saturation and value 100. These are whole numbers, so the trip
    // through HSV and back can give exactly the same colour.
    dlg.SetColor(QV::Color16(0, 0xFFFF, 0, 0xFFFF));
    int range = 0, fieldMode = 0;
    bool pickerFirst = false, swatchesAfter = false, pickerAgain = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* c = static_cast<CColorChoice*>(d);
        pickerFirst = c->tabs.GetCurSel() == 1 && shown(c->picker.m_hWnd) &&
                      !shown(c->swatches.m_hWnd);
        ::SendMessageA(c->picker.rgbButton.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessageA(c->picker.hsvButton.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
        // The handler is called directly and no click has moved the radio mark, so both check
        // states are set by hand first.
        c->picker.OnHsvMode();
        range = c->picker.slider.rangeMax;
        fieldMode = c->picker.field.mode;
        c->tabs.SetCurSel(0);
        // SetCurSel does not notify the parent, so the test sends what the tab control would send
        // for a user's click. The header names no tab, which lets the same one serve for both
        // switches.
        NMHDR nm{c->tabs.m_hWnd, CColorChoice::kTabId, UINT(TCN_SELCHANGE)};
        d->SendMessage(WM_NOTIFY, CColorChoice::kTabId, LPARAM(&nm));
        swatchesAfter = shown(c->swatches.m_hWnd) && !shown(c->picker.m_hWnd);
        c->tabs.SetCurSel(1);
        d->SendMessage(WM_NOTIFY, CColorChoice::kTabId, LPARAM(&nm));
        pickerAgain = shown(c->picker.m_hWnd);
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(pickerFirst);
    EXPECT_EQ(range, 359);
    EXPECT_EQ(fieldMode, tvcolor::FieldHue);
    EXPECT_TRUE(swatchesAfter);
    EXPECT_TRUE(pickerAgain);
    EXPECT_EQ(dlg.GetColor(), QV::Color16(0, 0xFFFF, 0, 0xFFFF));
}

} // namespace colour_choice_win_test
