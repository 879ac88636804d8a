// The colour patches: default colours, what SetColor keeps, the painted
// colour, and the tool-box swatches' click.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "framework/App.h"
#include "engine/host/CacheViewBase.h"
#include "ui/color/box/ColorDisplays.h"

namespace colour_displays_win_test {

// Creates three colour patches as real child windows, then checks the colour each one keeps, the
// pixel one paints and what a click on a swatch does. The host is visible because a pixel is read
// back from the patch's own device context. A click goes to the swatch as a message; the swatch
// raises itself and tells its number through selectSwatch.
class ColourPatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
        ASSERT_TRUE(frame.Create("", WS_VISIBLE | SS_NOTIFY, CRect(2, 2, 27, 27), &host, 1151));
        ASSERT_TRUE(fore.Create("", WS_VISIBLE | SS_NOTIFY, CRect(40, 2, 60, 22), &host, 1201));
        // Overlaps the fore swatch from (50,12) to (60,22), so which of the two lies on top
        // matters.
        ASSERT_TRUE(back.Create("", WS_VISIBLE | SS_NOTIFY, CRect(50, 12, 70, 32), &host, 1202));
    }
    void TearDown() override { host.DestroyWindow(); }
    // GW_CHILD gives the child at the top of the Z order.
    HWND topmostChild() const { return ::GetWindow(host.m_hWnd, GW_CHILD); }

    CWnd host;
    CColorDispFrame frame;
    CForeColorView fore;
    CBackColorView back;
};

TEST_F(ColourPatches, DefaultsAndSetColor)
{
    EXPECT_EQ(frame.colour, QV::Color16(0, 0, 0, 0xFFFF));
    EXPECT_EQ(fore.colour, QV::Color16(0, 0, 0, 0xFFFF));
    EXPECT_EQ(back.colour, QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    // The low 16 bits of each value count: 0x12348000 gives 0x8000 and -1 gives 0xFFFF. Alpha is
    // set to full.
    frame.SetColor(0x12348000, 0x4000, -1);
    EXPECT_EQ(frame.colour, QV::Color16(0x8000, 0x4000, 0xFFFF, 0xFFFF));
    const int32_t picker[3] = {0x1100, 0x2200, 0x3300};
    frame.SetColor(picker);
    EXPECT_EQ(frame.colour, QV::Color16(0x1100, 0x2200, 0x3300, 0xFFFF));
    // The high bytes through the display mapping.
    EXPECT_EQ(frame.ShownColour(), QV::FBitmap::CacheViewBase::toDisplayColor(0x332211));
    // Paints at once, so the pixel can be read without waiting for WM_PAINT.
    frame.DrawColor();
    HDC dc = ::GetDC(frame.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 5, 5), COLORREF(frame.ShownColour()));
    ::ReleaseDC(frame.m_hWnd, dc);
}

TEST_F(ColourPatches, ClickRaisesTheSwatchAndTellsWhichOne)
{
    std::vector<int> chosen;
    fore.selectSwatch = [&](int w) { chosen.push_back(w); };
    back.selectSwatch = [&](int w) { chosen.push_back(w); };
    CRect before;
    ::GetWindowRect(back.m_hWnd, &before);
    back.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(topmostChild(), back.m_hWnd);
    CRect after;
    ::GetWindowRect(back.m_hWnd, &after);
    // Raising must change the Z order alone, not the place or the size.
    EXPECT_EQ(after, before);
    fore.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(topmostChild(), fore.m_hWnd);
    // The back swatch reports 1 and the fore swatch 0, in the order of the clicks.
    EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
}

} // namespace colour_displays_win_test
