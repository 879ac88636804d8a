// The gradient picker in the colour box: the band from the drawing colour
// (left) to the background colour (right) per kind, picks inside and
// outside, the step recorded at the release, and the read-only values.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/color/box/TvkColorBox.h"
#include "ui/color/box/tests/ColorBoxWinFixture.h"
#include "ui/color/model/ColorStep.h"
#include "ui/palettes/CmdPanelTools.h"

namespace band_picker_win_test {

// The casts through int16_t keep negative positions: -5 is packed as 0xFFFB, which the receiver
// reads back as -5.
LPARAM at(int x, int y) { return MAKELPARAM(uint16_t(int16_t(x)), uint16_t(int16_t(y))); }

class BandPicker : public color_box_win_fixture::ColorBoxWin {
protected:
    BandPicker() : ColorBoxWin("bandpicker", true) {}
    // The page pointer can be taken only here, because the box does not exist yet when the fixture
    // is constructed.
    void AfterCreate() override
    {
        page = &box->bandPicker;
    }
    void colours(const QV::Color16& drawing, const QV::Color16& background)
    {
        tools.SetColor(drawing);
        tools.SetBackColor(background);
    }
    void selectBandTab()
    {
        // Selecting a tab from code sends no TCN_SELCHANGE, so the page is shown and activated by
        // hand.
        box->tabs.SetCurSel(TvkColorBox::TabBand);
        box->ShowTabPage(true);
    }
    int width() const
    {
        CRect r;
        page->band.GetClientRect(&r);
        return r.Width();
    }
    std::string text(int i) const
    {
        CString s;
        page->values[i].GetWindowText(s);
        return s.c_str();
    }
    TvkColorGrPicker* page = nullptr;
};

TEST_F(BandPicker, TabMakesTheLeftEdgeCurrent)
{
    colours(QV::Color16(0xFFFF, 0, 0, 0xFFFF), QV::Color16(0, 0, 0xFFFF, 0xFFFF));
    selectBandTab();
    EXPECT_TRUE(::GetWindowLongA(page->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    // Activation picks the left edge, which is the drawing colour itself, so the panel must still
    // be red afterwards.
    EXPECT_EQ(tools.DrawColor(), QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    EXPECT_EQ(page->pickedFrame.colour, QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    EXPECT_EQ(text(0), "255");
    EXPECT_EQ(box->picker.model.current.red, 0xFFFF) << "the picker follows the panel";
}

TEST_F(BandPicker, EdgesAndMiddlePerKind)
{
    colours(QV::Color16(0, 0, 0, 0xFFFF), QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    selectBandTab();
    const int w = width();
    ASSERT_EQ(w, 256);
    for (int entry = 0; entry < 5; ++entry) {
        page->kinds.SetCurSel(entry);
        // Selecting a kind from code sends no notification either, so the band is rebuilt
        // explicitly.
        page->RebuildBand();
        const QV::Color16 left = page->band.PickAt(CPoint(0, 10));
        const QV::Color16 right = page->band.PickAt(CPoint(w - 1, 10));
        // One 8-bit step is 257 in 16 bits (255 * 257 = 65535). The left edge may be three steps
        // off black and the right edge three off white.
        EXPECT_LE(left.r, 3 * 257) << entry;
        EXPECT_GE(right.r, 252 * 257) << entry;
        if (entry == 0) {
            const QV::Color16 middle = page->band.PickAt(CPoint(w / 2, 10));
            // In a band of 256 pixels the middle is x = 128, and 128 * 257 = 0x8080; two 8-bit
            // steps either way are allowed. The ends are both grey, so the channels must also
            // agree with each other.
            EXPECT_NEAR(middle.r, 0x8080, 2 * 257);
            EXPECT_EQ(middle.r, middle.g);
            EXPECT_EQ(middle.g, middle.b);
        }
    }
}

TEST_F(BandPicker, PicksInsideKeepTheLastOnLeavingAndRecordOnce)
{
    colours(QV::Color16(0, 0, 0, 0xFFFF), QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    selectBandTab();
    // The probe starts after the tab change, so that only steps from the mouse actions below are
    // counted.
    MacroRecordingProbe probe;
    page->band.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(200, 5));
    const QV::Color16 inside = page->band.picked;
    // On an even ramp from black to white x = 200 would give 200 * 257 = 0xC8C8, well above this
    // bound.
    EXPECT_GT(inside.r, 0x9000);
    EXPECT_EQ(tools.DrawColor(), inside);
    page->band.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(400, 5));
    EXPECT_EQ(page->band.picked, inside) << "outside the band the last pick stays";
    // The button is released outside the band, yet one step is recorded, and it carries the last
    // colour picked inside.
    page->band.SendMessage(WM_LBUTTONUP, 0, at(400, 5));
    ASSERT_EQ(probe.stepIds(), std::vector<int>{tvcolor::kColourStep});
    uint8_t block[8];
    int size = 8;
    ASSERT_TRUE(probe.tracks[0]->step()->GetParam(block, &size));
    // The step's block starts with red, low byte first.
    EXPECT_EQ(block[0] | block[1] << 8, inside.r);

    page->band.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(-5, 5));
    EXPECT_EQ(page->band.dragging, 0) << "a press outside is ignored";
    page->band.SendMessage(WM_LBUTTONUP, 0, at(-5, 5));
    // The ignored press started no drag, so its release adds no second track.
    EXPECT_EQ(probe.tracks.size(), 1u);
}

TEST_F(BandPicker, ValuesFollowThePickersMode)
{
    colours(QV::Color16(0, 0xFFFF, 0, 0xFFFF), QV::Color16(0, 0, 0, 0xFFFF));
    const int32_t hsv = 3;
    box->picker.RestoreMode(&hsv);
    selectBandTab();
    // Pure green has a hue of 120 degrees and full saturation, shown as 100.
    EXPECT_EQ(text(0), "120");
    EXPECT_EQ(text(1), "100");
    CString unit;
    page->units[0].GetWindowText(unit);
    EXPECT_STREQ(unit.c_str(), "゜");
    page->Refresh(1);
    EXPECT_TRUE(page->deepValues);
    const int32_t rgb = 0;
    box->picker.RestoreMode(&rgb);
    // The -1 rewrites the fields in the new mode and keeps the deep values set by Refresh(1), so
    // full green reads 65535 instead of 255.
    page->Refresh(-1);
    EXPECT_EQ(text(1), "65535");
}

TEST_F(BandPicker, RegisterAddsThePickedColour)
{
    colours(QV::Color16(0x80FF, 0x4000, 0x2000, 0xFFFF), QV::Color16(0, 0, 0, 0xFFFF));
    selectBandTab();
    // The list may already hold entries from the start-up read, so the test compares with the
    // count before the click.
    const size_t before = box->swatches.grid.entries.size();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(TvkColorGrPicker::IdRegister, BN_CLICKED),
                      LPARAM(page->registerButton.m_hWnd));
    ASSERT_EQ(box->swatches.grid.entries.size(), before + 1);
    const auto* simple = dynamic_cast<const tvcolor::CColorSimple*>(box->swatches.grid.entries.back().get());
    ASSERT_NE(simple, nullptr);
    // The swatch keeps only the high byte of a channel: 0x80FF is narrowed to 0x80 and stored as
    // 0x8000.
    EXPECT_EQ(simple->colour.r, 0x8000);
}

} // namespace band_picker_win_test
