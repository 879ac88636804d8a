// The colour field in a test host: its picture per mode against the plain
// rule, picks at corners and outside (clamped), the parent's notification,
// the size guard and the colour step recorded only for a press in the field.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "engine/host/CacheViewBase.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/color/box/CColorView.h"
#include "ui/color/model/ColorStep.h"

namespace colour_view_win_test {

// Sends mouse messages to a colour field and checks the colour it picks, the notifications its
// parent gets and the macro step it records. The host notes each WM_NOTIFY before passing it on,
// so the notes count the picks. A press starts a drag, moves pick while it lasts, and the release
// picks once more and ends it. The fixture starts with a field of 103 by 105 and can make it again
// in another size.
class NotifyHost : public CWnd {
public:
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        const auto* nm = reinterpret_cast<const NMHDR*>(lp);
        // Copied by value, because the header belongs to the sender and may be gone after the
        // call.
        notes.push_back({nm->hwndFrom, UINT(nm->idFrom), nm->code});
        return CWnd::OnNotify(wp, lp, result);
    }
    std::vector<NMHDR> notes;
};

// The casts keep a negative coordinate within its own 16 bits: -50 becomes 0xFFCE, which reads as
// -50 again when taken as signed. Without them its sign bits could spill into the other half.
LPARAM at(int x, int y) { return MAKELPARAM(uint16_t(int16_t(x)), uint16_t(int16_t(y))); }

// Gives the reference picture the same display mapping as the window, so the two can be compared
// byte for byte.
uint32_t mapping(uint32_t c) { return QV::FBitmap::CacheViewBase::toDisplayColor(c); }

class ColourView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        make(103, 105);
    }
    void TearDown() override
    {
        if (view.m_hWnd)
            view.DestroyWindow();
        host.DestroyWindow();
    }
    // One CWnd object holds one window, so the old one must be destroyed before the field is
    // created in a new size.
    void make(int w, int h)
    {
        if (view.m_hWnd)
            view.DestroyWindow();
        ASSERT_TRUE(view.Create("", SS_NOTIFY | WS_VISIBLE, CRect(0, 0, w, h), &host, 1150));
    }
    void press(int x, int y) { view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
    void move(int x, int y) { view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(x, y)); }
    void release(int x, int y) { view.SendMessage(WM_LBUTTONUP, 0, at(x, y)); }

    NotifyHost host;
    CColorView view;
};

TEST_F(ColourView, PictureOfEveryModeFollowsThePlainRule)
{
    tvcolor::PickerColor c;
    c.setRgb(0x4000, 0x9000, 0xC000);
    for (int mode = 1; mode <= 6; ++mode) {
        view.SetValues(c.red, c.green, c.blue, c.hue, c.saturation, c.value, mode);
        const tvcolor::FieldSize size = tvcolor::fieldImageSize(mode);
        // The size comes from the row length in bytes, not the width, so the comparison covers
        // whole rows.
        std::vector<uint8_t> expected(size_t(tvcolor::fieldRowBytes(size.width)) * size.height);
        ASSERT_TRUE(tvcolor::buildFieldImage(mode, c, mapping, expected.data()));
        ASSERT_NE(view.ImageBits(), nullptr) << mode;
        EXPECT_EQ(std::memcmp(view.ImageBits(), expected.data(), expected.size()), 0) << mode;
    }
}

TEST_F(ColourView, SetValuesKeepsWhatIsMinusOne)
{
    view.SetValues(1, 2, 3, 4, 5, 6, 2);
    // A component of -1 and a mode of 0 both mean "leave as it is"; green and saturation alone
    // change here.
    view.SetValues(-1, 20, -1, -1, 50, -1, 0);
    EXPECT_EQ(view.colour.red, 1);
    EXPECT_EQ(view.colour.green, 20);
    EXPECT_EQ(view.colour.blue, 3);
    EXPECT_EQ(view.colour.hue, 4);
    EXPECT_EQ(view.colour.saturation, 50);
    EXPECT_EQ(view.mode, 2);
}

TEST_F(ColourView, PicksAtCornersAndClampsADragOutside)
{
    // In mode 1 blue grows from left to right and green from bottom to top. In mode 5 hue runs
    // from 0 at the left to 359 at the right. Columns 0..102 and rows 0..104 are inside, so 102
    // and 104 must reach the full values.
    struct Case {
        int mode;
        int x, y;
        int green, blue, hue;   // -1: not checked
    } cases[] = {
        {1, 0, 0, 65535, 0, -1},          // top left
        {1, 102, 104, 0, 65535, -1},      // bottom right
        {1, -50, -50, 65535, 0, -1},      // clamped into the top left
        {1, 500, 500, 0, 65535, -1},
        {5, 102, 50, -1, -1, 359},
        {5, 0, 50, -1, -1, 0},
        {5, 900, 50, -1, -1, 359},
    };
    for (const Case& k : cases) {
        view.SetValues(0x1234, 0, 0, -1, -1, -1, k.mode);
        host.notes.clear();
        // The press inside the field starts the drag; the move may then leave the field and is
        // held to its edge.
        press(50, 50);
        move(k.x, k.y);
        if (k.green >= 0) {
            EXPECT_EQ(view.colour.green, k.green) << k.x << "," << k.y;
            EXPECT_EQ(view.colour.blue, k.blue) << k.x << "," << k.y;
            EXPECT_EQ(view.colour.red, 0x1234) << "the fixed channel stays";
        }
        if (k.hue >= 0) {
            EXPECT_EQ(view.colour.hue, k.hue) << k.x;
        }
        release(k.x, k.y);
        ASSERT_EQ(host.notes.size(), 3u) << "press, move and release each pick";
        EXPECT_EQ(host.notes[0].hwndFrom, view.m_hWnd);
        EXPECT_EQ(host.notes[0].idFrom, 1150u);
        EXPECT_EQ(host.notes[0].code, 0u);
        EXPECT_EQ(view.dragging, 0);
    }
}

TEST_F(ColourView, AMoveWithoutPressPicksNothing)
{
    // The move carries the left button flag, so it is the missing press, not the button state,
    // that stops the pick.
    move(10, 10);
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(view.colour, tvcolor::PickerColor{});
}

TEST_F(ColourView, AFieldBelowTwoByTwoIgnoresPicks)
{
    // A side of one pixel has no span over which a position could be turned into a value.
    for (auto [w, h] : {std::pair{1, 50}, std::pair{50, 1}, std::pair{1, 1}}) {
        make(w, h);
        host.notes.clear();
        press(0, 0);
        release(0, 0);
        EXPECT_TRUE(host.notes.empty()) << w << "x" << h;
        EXPECT_EQ(view.colour, tvcolor::PickerColor{});
    }
}

TEST_F(ColourView, ReleaseRecordsTheColourOnlyAfterAPressInTheField)
{
    MacroRecordingProbe probe;
    release(10, 10);
    EXPECT_TRUE(probe.tracks.empty()) << "a drag that began elsewhere is not the user's pick";

    view.SetValues(0x8000, -1, -1, -1, -1, -1, 1);
    // The bottom left corner gives green 0 and blue 0, while red keeps the 0x8000 set above.
    press(0, 104);
    release(0, 104);
    ASSERT_EQ(probe.stepIds(), std::vector<int>{tvcolor::kColourStep});
    uint8_t block[8];
    int size = 8;
    ASSERT_TRUE(probe.tracks[0]->step()->GetParam(block, &size));
    // Little-endian 16-bit values: 0x00, 0x80 is red 0x8000, then green 0, blue 0 and full alpha.
    const uint8_t expected[8] = {0x00, 0x80, 0, 0, 0, 0, 0xFF, 0xFF};
    ASSERT_EQ(size, 8);
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);

    // With recording off the same press and release add no step, so the count stays at the one
    // from before.
    probe.recording = false;
    press(5, 5);
    release(5, 5);
    EXPECT_EQ(probe.tracks.size(), 1u);
}

} // namespace colour_view_win_test
