// The owner-drawn controls in real windows: the notification sequences of
// synthetic mouse, key and timer messages, repaints through the parent,
// buddy text, the focus hand-back and the platform's MulDiv.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/DialogTemplate.h"
#include "framework/TestSeams.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CKeyListComboBox.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/CModelessDialog.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/FCustomColorSlider.h"
#include "ui/controls/FCustomSimpleSlider.h"
#include "ui/controls/FCustomSpin.h"
#include "ui/controls/GaugeBars.h"
#include "ui/controls/MulDiv.h"
#include "ui/controls/PaletteHandlers.h"

namespace controls_win_test {

// One notification as the owner received it. The position and value are copied on arrival, so a
// test sees what the control held with that code and not what it holds later.
struct Note {
    UINT id;
    UINT code;
    int pos0;
    int value;
};

// The owner: records every notification with the state it carried.
class Owner : public CWnd {
public:
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        Note n{UINT(wp), hdr->code, 0, 0};
        // The cast to SliderNotify is valid only for a slider's message, so the sender's handle
        // decides which larger structure may be read behind the NMHDR.
        if (hdr->hwndFrom == slider || hdr->hwndFrom == colour) {
            auto* s = reinterpret_cast<SliderNotify*>(lp);
            n.pos0 = s->pos[0];
            // Ramp requests come from painting, at times the system chooses. They are counted
            // apart and leave before the push, so the recorded codes depend on input alone.
            if (hdr->code == SliderPaintRamp) {
                ++rampPaints;
                lastRamp = s->rampRect;
                if (s->paintDC && paintRamp) {
                    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
                    ::FillRect(*s->paintDC, &s->rampRect, red);
                    ::DeleteObject(red);
                }
                return true;
            }
        } else if (hdr->hwndFrom == spin) {
            n.value = reinterpret_cast<SpinNotify*>(lp)->value;
        }
        // Messages of controls whose handles were not given to the owner land here too, with
        // position and value left 0.
        notes.push_back(n);
        *result = 0;
        return true;
    }
    // The bare codes in order of arrival, so that a whole sequence can be compared in one
    // expectation.
    std::vector<UINT> codes() const
    {
        std::vector<UINT> c;
        for (const Note& n : notes)
            c.push_back(n.code);
        return c;
    }
    std::vector<Note> notes;
    // Each test sets the handle it needs after subclassing. While one is null, that control's
    // notes carry no position or value, and a colour slider's ramp request is recorded as an
    // ordinary note.
    HWND slider = nullptr, colour = nullptr, spin = nullptr;
    int rampPaints = 0;
    RECT lastRamp{};
    // False still answers the ramp request but fills nothing, which shows what the slider paints
    // by itself.
    bool paintRamp = true;
};

// Gives each test a fresh visible owner with an empty record. The window must be real and visible,
// since focus, capture, update regions and pixels are all read back from the system.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The handle is checked because the window may already be gone, for example when its
        // creation failed.
        if (owner.m_hWnd)
            owner.DestroyWindow();
    }
    // Makes a plain system control for a test to subclass afterwards. It answers null on failure,
    // so the callers assert on the handle or on SubclassWindow.
    HWND child(const char* cls, DWORD style, int x, int y, int w, int h, UINT id)
    {
        return ::CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, owner.m_hWnd,
                                 reinterpret_cast<HMENU>(UINT_PTR(id)), ::GetModuleHandleA(nullptr), nullptr);
    }
    static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }
    Owner owner;
};

TEST_F(ControlsTest, SimpleSliderKeysClicksAndDrags)
{
    FCustomSimpleSlider s;
    HWND h = child(TRACKBAR_CLASSA, TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 10, 10, 266, 20, 1001);
    ASSERT_TRUE(h);
    ASSERT_TRUE(s.SubclassWindow(h));
    owner.slider = h;
    ::UpdateWindow(owner.m_hWnd);
    // Page Up, End, then Right at the end: nothing.
    ::SendMessageA(h, WM_KEYDOWN, VK_PRIOR, 0);
    // From 0 a page step adds 10. Each key that changes the value sends 5 and then 4, so Page Up
    // and End together give four codes.
    EXPECT_EQ(s.pos[0], 10);
    ::SendMessageA(h, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(s.pos[0], 255);
    EXPECT_EQ(owner.codes(), (std::vector<UINT>{5, 4, 5, 4}));
    owner.notes.clear();
    ::SendMessageA(h, WM_KEYDOWN, VK_RIGHT, 0);
    // The value is already 255, so the key changes nothing and the owner hears nothing.
    EXPECT_TRUE(owner.notes.empty());
    // A press on the thumb away from its centre, a drag and the release.
    s.pos[0] = 0;
    CRect client;
    s.GetClientRect(&client);
    // The layout is taken after the position is set back to 0, because the thumb's rectangle
    // follows the value and the press must hit where the thumb now is.
    const SliderGeometry g = s.CalcLayout(client);
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(g.thumbs[0].left + 10, 4));
    // Capture keeps the drag going when the pointer leaves the slider, and the release below must
    // give it back.
    EXPECT_EQ(::GetCapture(), h);
    EXPECT_EQ(owner.codes(), (std::vector<UINT>{11, 8}));
    // The thumb's centre lies 6 pixels from its left edge. The press at 10 is 4 pixels to the
    // right of it, so the value moves at once to the pointer.
    EXPECT_GT(s.pos[0], 0);
    owner.notes.clear();
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at(100, 4));
    EXPECT_EQ(owner.codes(), (std::vector<UINT>{5, 14, 4, 9}));
    // The last note carries the same position as the slider, so the value is updated before the
    // owner is told.
    EXPECT_EQ(owner.notes.back().pos0, s.pos[0]);
    // The trackbar's own timer and capture handling never run.
    ::SendMessageA(h, WM_TIMER, 1, 0);
    ::SendMessageA(h, WM_CAPTURECHANGED, 0, 0);
    // dragThumb holds a bit for the thumb, so 1 is the first one. It survives both messages, and
    // the drag can still be ended by the button release.
    EXPECT_EQ(s.dragThumb, 1);
    owner.notes.clear();
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(100, 4));
    EXPECT_EQ(owner.codes(), (std::vector<UINT>{17, 10}));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(owner.notes[0].id, 1001u);
    // A channel click raises the value.
    owner.notes.clear();
    // Back to 0, so that the thumb is far from pixel 200 and the click there meets the bare
    // channel.
    s.pos[0] = 0;
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(200, 4));
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(200, 4));
    // A channel click sends its full sequence on the press, 17 and 10 included. The release that
    // follows adds nothing, which is why five codes cover both messages.
    EXPECT_EQ(owner.codes(), (std::vector<UINT>{2, 5, 17, 4, 10}));
    // Several thumbs take no keys.
    s.thumbCount = 3;
    owner.notes.clear();
    ::SendMessageA(h, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_TRUE(owner.notes.empty());
    // Dialogs still pass arrow keys to it.
    EXPECT_NE(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
}

TEST_F(ControlsTest, VerticalSliderGrowsUpwards)
{
    FCustomSimpleSlider s;
    HWND h = child(TRACKBAR_CLASSA, TBS_VERT | TBS_BOTH | TBS_NOTICKS, 10, 10, 20, 266, 1002);
    ASSERT_TRUE(s.SubclassWindow(h));
    owner.slider = h;
    EXPECT_TRUE(s.IsVertical());
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 20));
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(4, 20));
    // The strip runs from 6 to 259 with value 0 at its lower end. A click at y 20 is 238 pixels
    // above the lowest one, about 241 of 255.
    EXPECT_GT(s.pos[0], 200);
}

// Parts 5, 6 and 8 must leave an area waiting to be painted; for the other numbers listed nothing
// may be left waiting when the call returns. The area is compared too, so a redraw of the wrong
// part fails.
TEST_F(ControlsTest, RedrawPartInvalidatesTheParentAndUpdatesOnlyWhenAsked)
{
    FCustomSimpleSlider s;
    HWND h = child(TRACKBAR_CLASSA, TBS_HORZ, 20, 30, 200, 20, 1003);
    ASSERT_TRUE(s.SubclassWindow(h));
    ::UpdateWindow(owner.m_hWnd);
    struct Case {
        int part;
        bool pending;
    } cases[] = {{5, true}, {6, true}, {8, true}, {1, false}, {4, false}, {9, false}, {0, false}};
    for (const Case& c : cases) {
        ::ValidateRect(owner.m_hWnd, nullptr);
        ::ValidateRect(h, nullptr);
        // Both windows were validated just before, so an update region found afterwards can only
        // come from this call.
        s.RedrawPart(c.part);
        // The parent's area, or the slider's where the parent clips it.
        CRect inParent, inSlider;
        // The region may sit in either window, depending on how the parent clips its children, so
        // both are asked. FALSE keeps the query from erasing the background.
        const bool parentPending = ::GetUpdateRect(owner.m_hWnd, &inParent, FALSE) != FALSE;
        const bool sliderPending = ::GetUpdateRect(h, &inSlider, FALSE) != FALSE;
        EXPECT_EQ(parentPending || sliderPending, c.pending) << c.part;
        if (c.pending) {
            // PartRect answers in the slider's own coordinates. It has to be mapped before it can
            // be compared with a region of the parent.
            CRect want = s.PartRect(c.part);
            CRect got = inSlider;
            if (parentPending) {
                got = inParent;
                ::MapWindowPoints(h, owner.m_hWnd, reinterpret_cast<POINT*>(&want), 2);
            }
            // A thumb's rectangle may reach past the slider's edge.
            CRect client;
            s.GetClientRect(&client);
            // A window's update region never reaches past its client area, so the expected
            // rectangle is cut the same way. The parent's region needs no such cut.
            if (!parentPending)
                want.IntersectRect(want, client);
            EXPECT_EQ(got, want) << c.part;
        }
    }
    ::ValidateRect(owner.m_hWnd, nullptr);
}

TEST_F(ControlsTest, ColourSliderLetsTheOwnerPaintTheRamp)
{
    FCustomColorSlider s;
    HWND h = child(TRACKBAR_CLASSA, TBS_HORZ, 10, 100, 266, 30, 1004);
    ASSERT_TRUE(s.SubclassWindow(h));
    // Set before the repaint, since the owner fills the ramp only for a handle it knows.
    owner.colour = h;
    ::InvalidateRect(h, nullptr, FALSE);
    ::UpdateWindow(h);
    // At least one, because the system may ask for more than one paint while the window is set up.
    EXPECT_GE(owner.rampPaints, 1);
    RECT ramp;
    s.GetRampRect(&ramp);
    // The rectangle sent with the request must be the one GetRampRect gives, or the owner would
    // paint beside the channel.
    EXPECT_EQ(CRect(owner.lastRamp), CRect(ramp));
    HDC dc = ::GetDC(h);
    // The middle of the ramp is read from the screen. In the horizontal layout the thumbs run in
    // the strip below the ramp, so none can cover this pixel.
    const COLORREF mid = ::GetPixel(dc, (ramp.left + ramp.right) / 2, (ramp.top + ramp.bottom) / 2);
    ::ReleaseDC(h, dc);
    EXPECT_EQ(mid, RGB(255, 0, 0));
    // Without the owner's ramp the channel stays black.
    owner.paintRamp = false;
    ::InvalidateRect(h, nullptr, FALSE);
    ::UpdateWindow(h);
    dc = ::GetDC(h);
    // The owner still takes the request here, so the black comes from the slider's own painting
    // before or around it.
    EXPECT_EQ(::GetPixel(dc, (ramp.left + ramp.right) / 2, (ramp.top + ramp.bottom) / 2), RGB(0, 0, 0));
    ::ReleaseDC(h, dc);
}

// The spin is 16 by 40: a press at y 3 steps up, one at y 35 steps down, and one at y 20 takes the
// handle between them. No message loop runs in this test, so real timer ticks cannot arrive and
// only the sent ones count.
TEST_F(ControlsTest, SpinStepsRepeatsDragsAndWritesItsBuddy)
{
    FCustomSpin s;
    HWND edit = child("EDIT", 0, 10, 200, 50, 20, 1010);
    HWND h = child(UPDOWN_CLASSA, 0, 60, 190, 16, 40, 1011);
    ASSERT_TRUE(s.SubclassWindow(h));
    ::SendMessageA(h, UDM_SETBUDDY, WPARAM(edit), 0);
    owner.spin = h;
    // One below the top, so the first press reaches 255 and the second one meets the limit.
    s.value = 254;
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 3));
    EXPECT_EQ(s.value, 255);
    EXPECT_EQ(s.pressedPart, 1);
    char text[16] = {};
    ::GetWindowTextA(edit, text, sizeof text);
    // The buddy is written during the press itself; the test reads it before the release.
    EXPECT_STREQ(text, "255");
    // At the top the press still reports.
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(4, 3));
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 3));
    // Press, release, press. The second press finds the value at 255 and still sends 1, so an
    // owner cannot take that code as proof of a change.
    EXPECT_EQ(owner.codes(), (std::vector<UINT>{1, 4, 1}));
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(4, 3));
    // The repeat comes with the tenth tick and follows the pointer.
    owner.notes.clear();
    s.value = 100;
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 35));
    // The press steps once at once, from 100 to 99, before any tick.
    EXPECT_EQ(s.value, 99);
    for (int i = 0; i < 9; ++i)
        ::SendMessageA(h, WM_TIMER, 0, 0);
    // Nine ticks are the delay before repeating. The tenth, sent next, makes the first repeated
    // step.
    EXPECT_EQ(s.value, 99);
    ::SendMessageA(h, WM_TIMER, 0, 0);
    EXPECT_EQ(s.value, 98);
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at(4, 3));
    ::SendMessageA(h, WM_TIMER, 0, 0);
    // Once repeating, a single tick is enough for a step. The pointer is now over the upper part,
    // so the same press counts up again, from 98 to 99.
    EXPECT_EQ(s.value, 99);
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(200, 200));   // outside: still 4
    EXPECT_EQ(owner.notes.back().code, 4u);
    EXPECT_EQ(s.pressedPart, 0);
    // The handle: three pixels up raise the value by three.
    s.value = 10;
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 20));
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at(4, 17));
    // The press was at y 20 and the pointer is at y 17: 20 - 17 = 3 is added to the starting 10.
    EXPECT_EQ(s.value, 13);
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(4, 17));
    // SetPos clamps, writes the buddy and sends nothing.
    owner.notes.clear();
    s.SetPos(1000);
    EXPECT_EQ(s.value, 255);
    ::GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "255");
    // An owner that sets the position itself gets no notification back, so it cannot start a loop
    // of updates.
    EXPECT_TRUE(owner.notes.empty());
}

TEST_F(ControlsTest, SpinWithoutBuddyShowsNoText)
{
    FCustomSpin s;
    HWND h = child(UPDOWN_CLASSA, 0, 60, 190, 16, 40, 1012);
    ASSERT_TRUE(s.SubclassWindow(h));
    owner.spin = h;
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 3));
    ::SendMessageA(h, WM_LBUTTONUP, 0, at(4, 3));
    // The value counts from 0 to 1 as usual; the missing edit only means there is nowhere to write
    // it.
    EXPECT_EQ(s.value, 1);
}

TEST_F(ControlsTest, GaugeBarsHoldTheirRulerAndForwardTheScale)
{
    CGaugeH top;
    ASSERT_TRUE(top.Create(&owner, WS_VISIBLE | CBRS_TOP, 0xE810));
    top.MoveWindow(0, 0, 300, 20);
    CRect r;
    top.Ruler().RulerWindow()->GetWindowRect(&r);
    owner.ScreenToClient(&r);
    // The bar is 300 by 20 and its ruler keeps the full length, with 2 pixels free above and
    // below: 2 to 18.
    EXPECT_EQ(r, CRect(0, 2, 300, 18));
    top.SetScale(1, 2, 3, 4, 5);
    // The cast is unchecked and holds only while the bar's ruler is a PlainGaugeRuler. Index 4 is
    // the last of the five numbers, so it shows that the whole scale arrived.
    EXPECT_EQ(static_cast<PlainGaugeRuler&>(top.Ruler()).scale[4], 5);
    CGaugeV left;
    ASSERT_TRUE(left.Create(&owner, WS_VISIBLE | CBRS_LEFT, 0xE811));
    left.MoveWindow(0, 0, 20, 200);
    left.Ruler().RulerWindow()->GetWindowRect(&r);
    owner.ScreenToClient(&r);
    // The vertical ruler starts 20 down and ends at 202, which is 2 past the bar's 200.
    EXPECT_EQ(r, CRect(2, 20, 18, 202));
    left.Corner().GetWindowRect(&r);
    owner.ScreenToClient(&r);
    // The corner piece is placed at x 20 to 43, to the right of the 20 wide bar, and on the same
    // rows 2 to 18 as the horizontal ruler.
    EXPECT_EQ(r, CRect(20, 2, 43, 18));
    top.DestroyWindow();
    left.DestroyWindow();
}

TEST_F(ControlsTest, ButtonsHandTheFocusBackAndGroupButtonsDropOnSlots)
{
    // The application object is shared by all tests in the process, so its main window is
    // remembered here and put back at the end.
    CWnd* oldMain = AfxGetApp()->m_pMainWnd;
    CWnd mainFrame;
    ASSERT_TRUE(mainFrame.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100, nullptr, nullptr));
    AfxGetApp()->m_pMainWnd = &mainFrame;
    CCmdButton b;
    ASSERT_TRUE(b.Create("b", WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 30), &owner, 1807));
    ::SetFocus(b.m_hWnd);
    // The button must really hold the focus first, or the next check would say nothing about
    // handing it back.
    ASSERT_EQ(::GetFocus(), b.m_hWnd);
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetFocus(), mainFrame.m_hWnd);

    CButton slot;
    ASSERT_TRUE(slot.Create("s", WS_CHILD | WS_VISIBLE, CRect(100, 10, 122, 32), &owner, 1127));
    CToolButton3 group;
    ASSERT_TRUE(group.Create("g", WS_CHILD | WS_VISIBLE, CRect(10, 50, 32, 72), &owner, 1200));
    group.iconId = 77;
    int assignedIcon = 0, assignedSlot = 0;
    // Called with the group's icon and the slot's control id. Both results start at 0, so an
    // unwanted call shows.
    group.assignSlot = [&](int icon, int s) {
        assignedIcon = icon;
        assignedSlot = s;
    };
    // Released over nothing: no change; over the eraser's slot: assigned.
    group.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(assignedSlot, 0);
    // The position is relative to the group button at 10, 50. So 100, -35 is 110, 15 in the owner,
    // inside the slot that spans 100 to 122 and 10 to 32. The negative y survives as a signed
    // 16-bit half of lParam.
    group.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, -35));
    EXPECT_EQ(assignedSlot, 1127);
    EXPECT_EQ(assignedIcon, 77);

    CMenuButton m;
    ASSERT_TRUE(m.Create("m", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 100, 60, 120), &owner, 1300));
    m.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m.hover, 1);
    ::SetCursorPos(900, 700);
    // A timer message carries no pointer position, so the cursor was moved well outside the button
    // before this tick.
    m.SendMessage(WM_TIMER, CMenuButton::kHoverTimer);
    EXPECT_EQ(m.hover, 0);
    // Put back before the frame is destroyed, so the application never points at a dead window.
    AfxGetApp()->m_pMainWnd = oldMain;
    mainFrame.DestroyWindow();
}

// The controls in their states in one window, as the screen shows them:
// the run of window shots compares the picture with its baseline.
TEST_F(ControlsTest, ControlsInTheirStatesPaintAsTheBaselineShows)
{
    struct SliderCase {
        DWORD style;
        int x, y, w, h;
        int thumbs;
        bool ticks, enabled;
    };
    // Between them the rows cover both orientations, one to three thumbs, ticks on and off, and
    // enabled and disabled. The places are part of the picture, so a change here needs a new
    // baseline.
    const SliderCase sliders[] = {
        {TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 10, 10, 180, 20, 1, false, true},
        {TBS_HORZ | TBS_BOTH, 10, 34, 180, 28, 2, true, true},
        {TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 10, 66, 180, 20, 3, false, false},
        {TBS_VERT | TBS_BOTH, 200, 10, 28, 150, 1, true, true},
        {TBS_VERT | TBS_BOTH | TBS_NOTICKS, 236, 10, 20, 150, 2, false, false},
    };
    // Held by pointer, because the vector moves its elements as it grows and a subclassed window
    // must keep finding its object at the same address.
    std::vector<std::unique_ptr<FCustomSimpleSlider>> simple;
    UINT id = 1100;
    for (const SliderCase& c : sliders) {
        simple.push_back(std::make_unique<FCustomSimpleSlider>());
        FCustomSimpleSlider& sl = *simple.back();
        ASSERT_TRUE(sl.SubclassWindow(child(TRACKBAR_CLASSA, c.style, c.x, c.y, c.w, c.h, id++)));
        sl.thumbCount = c.thumbs;
        // All three positions are set whatever the count; thumbCount decides how many of them take
        // part.
        sl.pos[0] = 40;
        sl.pos[1] = 128;
        sl.pos[2] = 220;
        sl.showTicks = c.ticks ? 1 : 0;
        sl.EnableWindow(c.enabled);
    }
    FCustomColorSlider colourOne, colourThree;
    HWND c1 = child(TRACKBAR_CLASSA, TBS_HORZ, 10, 92, 180, 30, id++);
    ASSERT_TRUE(colourOne.SubclassWindow(c1));
    // The owner knows only this colour slider, so the second one's ramp is not filled and keeps
    // the slider's own painting.
    owner.colour = c1;   // its ramp painted red by the owner
    colourOne.pos[0] = 200;
    ASSERT_TRUE(colourThree.SubclassWindow(child(TRACKBAR_CLASSA, TBS_HORZ, 10, 126, 180, 30, id++)));
    colourThree.thumbCount = 3;
    colourThree.pos[0] = 10;
    colourThree.pos[1] = 100;
    colourThree.pos[2] = 250;

    FCustomSpin withBuddy, alone;
    HWND edit = child("EDIT", WS_BORDER, 10, 170, 50, 20, id++);
    ASSERT_TRUE(withBuddy.SubclassWindow(child(UPDOWN_CLASSA, 0, 60, 165, 16, 30, id++)));
    ::SendMessageA(withBuddy.m_hWnd, UDM_SETBUDDY, WPARAM(edit), 0);
    // SetPos also writes 42 into the edit, so the buddy must be set before it.
    withBuddy.SetPos(42);
    ASSERT_TRUE(alone.SubclassWindow(child(UPDOWN_CLASSA, 0, 90, 165, 16, 30, id++)));
    alone.EnableWindow(false);

    CCustomComboBox layers;
    ASSERT_TRUE(layers.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                              CRect(120, 170, 190, 300), &owner, id++));
    // The texts carry the prefix decodeComboItem reads: level 0 with kind 1 here, level 1 with
    // kind 2 in the next one.
    layers.AddString("  01ｸﾞﾙｰﾌﾟ");
    layers.AddString("  12背景");
    layers.SetCurSel(1);
    CKeyListComboBox keys;
    ASSERT_TRUE(keys.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(200, 170, 290, 300),
                            &owner, id++));
    keys.AddString("F2");
    keys.SetCurSel(0);

    CCmdButton command;
    ASSERT_TRUE(command.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, 200, 60, 222), &owner, id++));
    CMenuButton menu, hovered;
    ASSERT_TRUE(menu.Create("ﾒﾆｭｰ", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(70, 200, 130, 220), &owner, id++));
    ASSERT_TRUE(
        hovered.Create("ﾒﾆｭｰ", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(140, 200, 200, 220), &owner, id++));
    // Lights the button and starts its hover timer. The timer is killed next, since the message
    // loop below could deliver a tick that puts the light out.
    hovered.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::KillTimer(hovered.m_hWnd, CMenuButton::kHoverTimer);   // stays lit for the picture
    CToolButton3 tool;
    ASSERT_TRUE(tool.Create("g", WS_CHILD | WS_VISIBLE, CRect(210, 200, 232, 222), &owner, id++));

    // Everything is painted before the call returns, children included, so the shot does not
    // depend on when the system would send its paints.
    owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    // Handles what is still queued and stops at an empty queue, so the test cannot hang here.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    // The owner's ramp shows in the colour slider, the window is no blank.
    EXPECT_GE(owner.rampPaints, 1);
    EXPECT_TRUE(fw::test::SaveWindowShot(owner.m_hWnd, "controls"));
}

// Runs all 6859 combinations of the 19 values. They include zero divisors and results too large
// for 32 bits, where the platform answers -1. 46341 is there because its square just passes
// 2147483647.
TEST(ControlsMulDiv, MatchesThePlatform)
{
    const int32_t values[] = {0, 1, -1, 2, -2, 3, -3, 5, 7, 10, -10, 255, 256, 1000, -65535, 65536, 46341,
                              2147483647, -2147483647};
    for (int32_t a : values)
        for (int32_t b : values)
            for (int32_t c : values)
                EXPECT_EQ(mulDiv(a, b, c), ::MulDiv(a, b, c)) << a << " " << b << " " << c;
}

// A modeless dialog that counts its exchanges and its own deletion.
class CountingDialog : public CModelessDialog {
public:
    // The counters belong to the test, since the dialog has deleted itself by the time they are
    // read.
    CountingDialog(int* exchanges, int* deleted) : exchanges_(exchanges), deleted_(deleted) {}
    ~CountingDialog() override { ++*deleted_; }
    void DoDataExchange(CDataExchange* dx) override
    {
        // Only the reading direction is counted, so loading the fields at creation leaves the
        // number at 0.
        if (dx->m_bSaveAndValidate) {
            // Counted before the refusal, so a failed exchange shows in the number as well.
            ++*exchanges_;
            if (refuse)
                dx->Fail();
        }
    }
    bool refuse = false;

private:
    int* exchanges_;
    int* deleted_;
};

TEST(ControlsModeless, OkExchangesDestroysAndDeletes)
{
    fw::DialogTemplate t;
    t.Dialog(WS_POPUP | WS_CAPTION | DS_SETFONT, 100, 50, "m", 0);
    int exchanges = 0, deleted = 0;
    // Must come from new, because the dialog deletes itself once its window is gone.
    auto* d = new CountingDialog(&exchanges, &deleted);
    ASSERT_TRUE(d->CreateIndirect(t.Data(), nullptr));
    // Kept apart, since d may not be touched after OnOK.
    HWND h = d->m_hWnd;
    d->OnOK();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(exchanges, 1);
    EXPECT_EQ(deleted, 1);
    auto* e = new CountingDialog(&exchanges, &deleted);
    ASSERT_TRUE(e->CreateIndirect(t.Data(), nullptr));
    e->OnCancel();
    // Cancel closes and deletes without reading the fields, so the exchange count stays at 1.
    EXPECT_EQ(exchanges, 1);
    EXPECT_EQ(deleted, 2);
    // A refused value keeps the dialog open for the user to mend it.
    auto* f = new CountingDialog(&exchanges, &deleted);
    ASSERT_TRUE(f->CreateIndirect(t.Data(), nullptr));
    h = f->m_hWnd;
    f->refuse = true;
    f->OnOK();
    EXPECT_TRUE(::IsWindow(h));
    // The refused OK did read the fields, 1 to 2, but neither destroyed the window nor deleted the
    // object. That is why f may still be used below.
    EXPECT_EQ(exchanges, 2);
    EXPECT_EQ(deleted, 2);
    f->refuse = false;
    f->OnOK();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(deleted, 3);
    // Deleted by its owner with its window still there: deleted once.
    auto* g = new CountingDialog(&exchanges, &deleted);
    ASSERT_TRUE(g->CreateIndirect(t.Data(), nullptr));
    h = g->m_hWnd;
    // The destructor takes the window with it, and the end of that window must not delete the
    // object a second time. The count goes from 3 to 4, not 5.
    delete g;
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(deleted, 4);
}

} // namespace controls_win_test
