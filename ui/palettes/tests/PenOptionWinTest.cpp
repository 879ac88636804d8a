// The pen box's option page in the live panel: what it shows per tool,
// read back from the controls, and what its changes write.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <memory>
#include <string>

#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "framework/App.h"
#include "framework/TestSeams.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/tests/PaletteShotFont.h"
#include "ui/palettes/tests/PanelWinFixture.h"
#include "ui/palettes/tests/SharedOpacity.h"

namespace pen_option_win_test {

using T = CmdPanelTools;

using ui_testing::pump;

// Drives the page through its real child controls: the helpers send the messages a user's action
// would cause, and the tests read back the windows and the panel's settings. That way the message
// handlers are tested along with the option logic.
class PenOptionWin : public PanelWinFixture {
protected:
    void AfterCreate() override
    {
        panel->ApplyWindowPart(PanelWindowPart{}, false);
        pump();
        // The helpers find the controls by way of this window, so without it nearly every later
        // check would fail for the same reason.
        ASSERT_NE(page().m_hWnd, nullptr);
    }
    TvkPenOption& page() { return panel->penBox.OptionPage(); }
    HWND item(UINT id) { return ::GetDlgItem(page().m_hWnd, int(id)); }
    bool enabled(UINT id) { return ::IsWindowEnabled(item(id)) != FALSE; }
    std::string text(UINT id)
    {
        char buf[128] = {};
        ::GetWindowTextA(item(id), buf, int(sizeof buf));
        return buf;
    }
    CRect place(UINT id)
    {
        // GetWindowRect gives screen coordinates. Mapping both corners to the page makes the
        // result independent of where the test window happens to stand.
        CRect r;
        ::GetWindowRect(item(id), &r);
        ::MapWindowPoints(nullptr, page().m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    int count(UINT id) { return int(::SendMessageA(item(id), CB_GETCOUNT, 0, 0)); }
    int selected(UINT id) { return int(::SendMessageA(item(id), CB_GETCURSEL, 0, 0)); }
    std::string itemText(UINT id, int i)
    {
        // CB_GETLBTEXT takes no buffer size, so the buffer has to be large enough for the longest
        // item in any of the lists.
        char buf[128] = {};
        ::SendMessageA(item(id), CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
        return buf;
    }
    // CB_SETCURSEL moves the selection without notifying the parent, so the change command has to
    // be sent separately. The order matters, because a handler that asks the list must find the
    // new item.
    void choose(UINT id, int i)
    {
        ::SendMessageA(item(id), CB_SETCURSEL, WPARAM(i), 0);
        ::SendMessageA(page().m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(item(id)));
    }
    // The number fields are taken over when they lose the focus. Setting the text alone would
    // leave the settings as they were, so the focus notification follows it.
    void type(UINT id, const char* s)
    {
        ::SetWindowTextA(item(id), s);
        ::SendMessageA(page().m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(item(id)));
    }
    // Sends the page the notification of a moved thumb with the new position in it. The slider
    // control itself is not moved, so the tests check the settings and texts that follow, not the
    // thumb.
    void slide(UINT id, int value)
    {
        SliderNotify n{};
        n.hdr.hwndFrom = item(id);
        n.hdr.idFrom = id;
        n.hdr.code = SliderValueChanged;
        n.thumbCount = 1;
        n.pos[0] = value;
        ::SendMessageA(page().m_hWnd, WM_NOTIFY, id, LPARAM(&n));
    }
    void upDown(int delta)
    {
        NMUPDOWN n{};
        n.hdr.hwndFrom = item(TvkPenOption::IdUpDown);
        n.hdr.idFrom = TvkPenOption::IdUpDown;
        n.hdr.code = UINT(UDN_DELTAPOS);
        // The position is read from the up-down control, as in a real notification. The delta
        // therefore starts from whatever number the control holds at that moment.
        n.iPos = int(::SendMessageA(item(TvkPenOption::IdUpDown), UDM_GETPOS32, 0, 0));
        n.iDelta = delta;
        ::SendMessageA(page().m_hWnd, WM_NOTIFY, TvkPenOption::IdUpDown, LPARAM(&n));
    }
    // The option tab: the page is shown (help and tips answer shown
    // controls; shots need it on the screen).
    void showPage()
    {
        // Setting the tab in code sends no selection notice, so the page switch is called by hand.
        // Index 1 is the option page when all five tabs are there.
        panel->penBox.Tabs().SetCurSel(1);
        panel->penBox.ShowTabPage();
        pump();
    }
    CPoint centre(UINT id) { return place(id).CenterPoint(); }
    // The tip that the page's tool-tip control gives for a control: a move
    // over its centre makes the control the tip's one tool, whose text is
    // then asked of the tip control. "?" when the move reached another window.
    std::string tipOf(UINT id)
    {
        // The message is built by hand and passed to PreTranslateMessage, where the page prepares
        // its tip. No real mouse is moved, so the result does not depend on the cursor.
        MSG m{};
        m.hwnd = item(id);
        m.message = WM_MOUSEMOVE;
        POINT p = centre(id);
        ::ClientToScreen(page().m_hWnd, &p);
        // The message's point is in screen coordinates, while the centre was measured in the
        // page's.
        m.pt = p;
        page().PreTranslateMessage(&m);
        HWND tip = page().GetToolTipWindow();
        TOOLINFOA ti{};
        // The V2 size leaves out the last member of the structure, which older common controls do
        // not accept.
        ti.cbSize = TTTOOLINFOA_V2_SIZE;
        // The tip control identifies its tool by window handle. Comparing it with the wanted
        // control shows whether the move reached that control or one lying over it.
        if (!tip || !::SendMessageA(tip, TTM_ENUMTOOLSA, 0, LPARAM(&ti)) || HWND(ti.uId) != item(id))
            return "?";
        char text[256] = {};
        // The buffer is attached only now, for the text request; the enumeration above ran without
        // one and returned only the tool's identity.
        ti.lpszText = text;
        ::SendMessageA(tip, TTM_GETTEXTA, 0, LPARAM(&ti));
        return text;
    }
    LRESULT helpAt(UINT id)
    {
        // The point is packed in the page's client coordinates, which is what the help hit test
        // expects. The page has to find the control from the position alone.
        const CPoint c = centre(id);
        return page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(c.x, c.y));
    }
};

TEST_F(PenOptionWin, HomePlacesOfTheControls)
{
    // A plain tool must be chosen first, because the image hose moves some of these controls.
    panel->SelectTool(T::ToolSelectRect, true);
    const struct {
        UINT id;
        int x, y, w, h;   // h -1: a list, whose field height is the font's
    } places[] = {
        {1269, 2, 8, 26, 12},   {1270, 30, 2, 95, -1},   {1271, 135, 6, 26, 12}, {1272, 166, 2, 95, -1},
        {1260, 4, 30, 14, 12},  {1283, 19, 30, 55, 12},  {1282, 77, 30, 19, 12}, {1261, 107, 30, 14, 12},
        {1262, 2, 42, 124, 9},  {1263, 137, 30, 72, 12}, {1264, 210, 30, 21, 12}, {1265, 237, 30, 14, 12},
        {1266, 137, 42, 124, 9}, {1267, 2, 63, 26, 12},  {1268, 32, 59, 123, -1}, {1273, 165, 62, 58, 12},
        {1274, 224, 59, 19, 18}, {1275, 245, 57, 16, 21}, {1276, 5, 89, 14, 12},  {1277, 18, 89, 39, 18},
        {1278, 65, 89, 14, 12}, {1279, 79, 89, 39, 18},  {1800, 130, 3, 2, 19},   {1801, 2, 26, 259, 2},
        {1804, 159, 59, 2, 19}, {1805, 2, 81, 259, 2},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.id);
        const CRect r = place(p.id);
        EXPECT_EQ(r.left, p.x);
        EXPECT_EQ(r.top, p.y);
        EXPECT_EQ(r.Width(), p.w);
        // A drop-down list sets its field height from its font, so only its position and width can
        // be fixed in the table.
        if (p.h >= 0) {
            EXPECT_EQ(r.Height(), p.h);
        }
    }
}

TEST_F(PenOptionWin, EachToolShowsItsGroups)
{
    // A list of no items goes with a disabled label and a selection of -1, which is what an empty
    // combo box reports.
    const struct Row {
        int tool;
        int operations, operationSel;   // item count (0: empty and disabled), selection
        int conditions;
        const char* valueCaption;       // "" disabled
        int valueLow, valueHigh;
        bool opacity;
        const char* opacityCaption;
        int compositions;
        bool antiAlias;
    } rows[] = {
        {T::ToolSelectRect, 2, 0, 5, "R：", 0, 100, true, "ぼかし", 3, false},
        {T::ToolSelectOval, 2, 0, 5, "角数：", 0, 98, true, "ぼかし", 3, false},
        {T::ToolMagicWand, 2, 0, 0, "許容量：", 0, 255, false, nullptr, 3, true},
        {T::ToolBrush, 3, 0, 0, "ﾍﾟﾝｽﾃｯﾌﾟ：", 0, 100, true, "不透明度", 16, false},
        {T::ToolAirbrush, 0, -1, 0, "", 0, 0, true, "不透明度", 0, false},
        {T::ToolBucket, 2, 0, 3, "許容量：", 0, 255, true, "不透明度", 16, true},
        {T::ToolWaterDrop, 0, -1, 0, "強さ：", 0, 30, true, "不透明度", 0, false},
        {T::ToolSmudge, 0, -1, 3, "", 0, 0, false, nullptr, 0, false},
        {T::ToolLine, 2, 0, 5, "", 0, 0, true, "不透明度", 16, false},
        {T::ToolEraser, 4, 0, 2, "", 0, 0, true, "不透明度", 0, false},
        {T::ToolIllumination, 0, -1, 0, "明るさ：", -256, 256, true, "不透明度", 0, false},
        {T::ToolSharpen, 0, -1, 0, "強さ：", 0, 7, true, "不透明度", 0, false},
        {T::ToolMosaic, 0, -1, 0, "大きさ：", 0, 4, true, "不透明度", 0, false},
        {T::ToolImageHose, 7, 0, 4, "ﾍﾟﾝｽﾃｯﾌﾟ：", 0, 100, true, "開始不透明度", 4, false},
        {T::ToolArc, 2, 0, 0, "", 0, 0, true, "不透明度", 16, false},
        {T::ToolPan, 0, -1, 0, "", 0, 0, false, nullptr, 0, false},
        {T::ToolLasso, 3, 1, 2, "許容量：", 0, 255, true, "ぼかし", 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool);
        // Going through the brush first gives each row the same starting page, so what one tool
        // changed cannot leak into the expectations of the next.
        panel->SelectTool(T::ToolBrush, true);
        panel->SelectTool(r.tool, true);
        EXPECT_EQ(page().CurrentTool(), r.tool);
        EXPECT_EQ(count(1270), r.operations);
        EXPECT_EQ(enabled(1270), r.operations > 0);
        EXPECT_EQ(enabled(1269), r.operations > 0);
        EXPECT_EQ(selected(1270), r.operationSel);
        EXPECT_EQ(count(1272), r.conditions);
        EXPECT_EQ(enabled(1272), r.conditions > 0);
        EXPECT_EQ(text(1283), r.valueCaption);
        const bool value = r.valueCaption[0] != '\0';
        EXPECT_EQ(enabled(1262), value);
        EXPECT_EQ(enabled(1282), value);
        // A tool without a value has no range worth checking; the zeros in its row are only
        // fillers.
        if (value) {
            EXPECT_EQ(page().valueSlider.rangeMin, r.valueLow);
            EXPECT_EQ(page().valueSlider.rangeMax, r.valueHigh);
        }
        EXPECT_EQ(enabled(1266), r.opacity);
        EXPECT_EQ(enabled(1263), r.opacity);
        // Rows without opacity carry a null caption, and comparing a std::string with a null
        // pointer is undefined, so the text is read only for the others.
        if (r.opacity) {
            EXPECT_EQ(text(1263), r.opacityCaption);
        }
        EXPECT_EQ(count(1268), r.compositions);
        EXPECT_EQ(enabled(1268), r.compositions > 0);
        // The image hose has an anti-alias kind but is expected to be closed here: it is shown
        // with its first operation, and the field opens only with the second.
        EXPECT_EQ(enabled(1274), r.antiAlias);
        EXPECT_EQ(enabled(1275), r.antiAlias);
    }
}

TEST_F(PenOptionWin, TheBrushShowsTheSharedOpacityAndSetsTheEightComposes)
{
    CmdPanelTools& p = *panel;
    // Both levels are set before the tool is selected, as selecting is what makes the page read
    // the settings.
    p.options.paintOpacity = 0x8000;
    p.options.airbrushOpacity = 0x1234;
    panel->SelectTool(T::ToolBrush, true);
    EXPECT_EQ(page().opacitySlider.pos[0], 128);
    EXPECT_EQ(text(1264), "50");
    // Selecting the tool is already enough to write the level back. 0x8000 shows as 128 and
    // returns as 128 * 257 = 0x8080 in each of the shared composes, though no slider has moved.
    for (QV::Pinsel::Compose* c : sharedOpacityComposes(p))
        EXPECT_EQ(c->strength, 0x8080);
    EXPECT_EQ(p.options.airbrushOpacity, 0x1234);

    // The slider moved: the same eight take the new level.
    slide(TvkPenOption::IdOpacitySlider, 51);
    // Position 51 is stored as 13107 and shown as 20 percent. The mosaic's compose is one of those
    // that share the level, so it follows although the brush is the current tool.
    EXPECT_EQ(p.options.paintOpacity, 51 * 257);
    EXPECT_EQ(p.mosaicCompose.strength, 51 * 257);
    EXPECT_EQ(text(1264), "20");
}

TEST_F(PenOptionWin, ListChangesWriteTheSettings)
{
    CmdPanelTools& p = *panel;
    // Polygon fill: click+drag sets the input and the drag flag; drag keeps
    // the flag; showing the tool again selects drag.
    panel->SelectTool(T::ToolFillPolygon, true);
    EXPECT_EQ(itemText(1270, 2), "ｸﾘｯｸ+ﾄﾞﾗｯｸﾞ");
    // The option ends up holding both the input and the flag. That is why the later choice of item
    // 1 changes the input and leaves the flag set.
    choose(1270, 2);
    EXPECT_EQ(p.options.polygonInput, 2);
    EXPECT_EQ(p.options.polygonDrag, 1);
    choose(1270, 1);
    EXPECT_EQ(p.options.polygonInput, 1);
    EXPECT_EQ(p.options.polygonDrag, 1);
    panel->SelectTool(T::ToolBrush, true);
    panel->SelectTool(T::ToolFillPolygon, true);
    EXPECT_EQ(selected(1270), 1);

    // Eraser shape re-selects the tool: the command follows.
    panel->SelectTool(T::ToolEraser, true);
    choose(1270, 1);
    EXPECT_EQ(p.options.eraserShape, 1);
    // The cast gives null if the eraser runs on another kind of command, and the assertion stops
    // the test before the pointer is used.
    auto* cmd = dynamic_cast<QV::Pinsel::CmdStd*>(p.CurrentCommand());
    ASSERT_NE(cmd, nullptr);
    // The shape is compared by address: the command must point to the panel's own rectangle, so
    // that later changes to that shape reach it.
    EXPECT_EQ(cmd->formObj, &p.rectShape);

    // Shape constraint: the fields follow the item; X leaves on focus loss.
    panel->SelectTool(T::ToolSelectRect, true);
    choose(1272, 2);
    EXPECT_EQ(p.options.shapeConstraint, 2);
    // Item 2 fixes the width only, so X opens and Y stays closed.
    EXPECT_TRUE(enabled(1277));
    EXPECT_FALSE(enabled(1279));
    type(1277, "64");
    EXPECT_EQ(p.options.fixedWidth, 64.0f);
    // The typed width has to arrive in the running gesture as well as in the option, or the next
    // drag would still use the old size.
    EXPECT_EQ(p.dragGesture.fixedWidth, 64.0f);

    // Composition: a blend mode from the table.
    panel->SelectTool(T::ToolBrush, true);
    choose(1268, 1);
    // The list item is looked up in the blend table: item 1 is mode 2 and item 7 is mode 1032, so
    // the two numbers must not be mixed up.
    EXPECT_EQ(p.options.paintBlendMode, 2);
    choose(1268, 7);
    EXPECT_EQ(p.options.paintBlendMode, 1032);
}

TEST_F(PenOptionWin, ValueSliderWritesTheFilterTools)
{
    CmdPanelTools& p = *panel;
    panel->SelectTool(T::ToolMosaic, true);
    // Position 0 is the largest divisor, 16. The filter takes it as its column count, and the
    // label shows 32 / 16 = 2.
    slide(TvkPenOption::IdValueSlider, 0);
    EXPECT_EQ(p.options.mosaicDivisor, 16);
    EXPECT_EQ(p.mosaicFilter->columns, 16);
    EXPECT_EQ(text(1282), "2");
    panel->SelectTool(T::ToolWaterDrop, true);
    slide(TvkPenOption::IdValueSlider, 14);
    EXPECT_EQ(p.waterDropFilter->radius, 14.0f);
    EXPECT_EQ(p.waterDropFilter->skipX, 1);
    panel->SelectTool(T::ToolSharpen, true);
    slide(TvkPenOption::IdValueSlider, 5);
    EXPECT_EQ(p.sharpenFilter->level, 5);
    // The end-of-drag code -12 changes nothing.
    SliderNotify n{};
    n.hdr.hwndFrom = item(TvkPenOption::IdValueSlider);
    n.hdr.idFrom = TvkPenOption::IdValueSlider;
    n.hdr.code = UINT(-12);
    n.pos[0] = 1;
    ::SendMessageA(page().m_hWnd, WM_NOTIFY, TvkPenOption::IdValueSlider, LPARAM(&n));
    EXPECT_EQ(p.sharpenFilter->level, 5);
}

TEST_F(PenOptionWin, AntiAliasFieldAndUpDown)
{
    CmdPanelTools& p = *panel;
    // Set before the tool is chosen, so that the page fills the field from it.
    p.options.floodAntiAlias = 2;
    panel->SelectTool(T::ToolMagicWand, true);
    EXPECT_EQ(text(1274), "2");
    // A typed number is clamped and waits for the up-down control.
    type(1274, "7");
    EXPECT_EQ(text(1274), "4");
    EXPECT_EQ(p.options.floodAntiAlias, 2);
    // The step starts from the typed and clamped 4, not from the stored 2: 4 - 1 gives 3, where
    // the setting would have given 1.
    upDown(-1);
    EXPECT_EQ(p.options.floodAntiAlias, 3);
    EXPECT_EQ(text(1274), "3");

    // The lasso's mode switches its group.
    panel->SelectTool(T::ToolLasso, true);
    // The second mode closes the anti-alias field at once, with no new tool selection by the test;
    // going back to the first opens it again.
    choose(1272, 1);
    EXPECT_EQ(p.options.lassoMode, 1);
    EXPECT_FALSE(enabled(1274));
    choose(1272, 0);
    EXPECT_TRUE(enabled(1274));
}

TEST_F(PenOptionWin, TheImageHoseMovesItsControls)
{
    CmdPanelTools& p = *panel;
    // Mode 7 is the last of seven items, since the list skips 6. Setting it beforehand also checks
    // that the page turns a stored mode into the right item.
    p.options.hoseMode = 7;
    panel->SelectTool(T::ToolImageHose, true);
    EXPECT_EQ(itemText(1270, selected(1270)), "放射状");
    EXPECT_EQ(text(1271), "ｻｲｽﾞ揺らぎ");
    // The hose's longer captions need room, so its lists and fields move: this list goes from 166
    // to 203 and the X field from 18 to 58. The opacity slider goes down from 42 to 70.
    EXPECT_EQ(place(1272).left, 203);
    EXPECT_EQ(text(1276), "開始倍率");
    EXPECT_EQ(place(1277).left, 58);
    EXPECT_EQ(place(1279).left, 169);
    EXPECT_EQ(place(1266).top, 70);
    EXPECT_EQ(text(1267), "位置揺らぎ");
    EXPECT_EQ(place(1268).left, 203);
    EXPECT_EQ(text(1273), "分割数");
    EXPECT_FALSE(enabled(1274));   // only while divided
    choose(1270, 1);
    EXPECT_EQ(p.options.hoseMode, 1);
    EXPECT_TRUE(enabled(1274));
    // The magnification is clamped and the field rewritten.
    type(1277, "500");
    // A magnification of 500 percent is cut to 200. The field must show the number that was
    // stored, here the scale 2.0, and not the one typed.
    EXPECT_EQ(text(1277), "200");
    EXPECT_FLOAT_EQ(p.options.hoseStartScale, 2.0f);

    // Back to a plain tool: the home places and texts return.
    panel->SelectTool(T::ToolRect, true);
    // Texts and places both have to be put back on leaving the hose. Whatever was left out would
    // stay on the page for each plain tool chosen after it.
    EXPECT_EQ(text(1271), "条件");
    EXPECT_EQ(place(1272).left, 166);
    EXPECT_EQ(text(1276), "x");
    EXPECT_EQ(place(1277).left, 18);
    EXPECT_EQ(place(1266).top, 42);
    EXPECT_EQ(text(1267), "合成");
    EXPECT_EQ(place(1268).left, 32);
    EXPECT_EQ(text(1273), "ｱﾝﾁｴｲﾘｱｽ");
}

TEST_F(PenOptionWin, HelpContextsFollowTheTool)
{
    // Help answers the shown controls only: the option tab is chosen.
    panel->penBox.Tabs().SetCurSel(1);
    panel->penBox.ShowTabPage();
    panel->SelectTool(T::ToolImageHose, true);
    // The place is read after the tool is chosen, because the hose moves this field. A point taken
    // earlier would test another spot. The two pixels keep the point inside the edge.
    const CRect r = place(1277);
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), 0x10000 + 1971);
    panel->SelectTool(T::ToolRect, true);
    const CRect x = place(1277);
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(x.left + 2, x.top + 2)), 0x10000 + 1277);
    // The rightmost controls end at 261, so a point at 262 lies on the bare page and must give the
    // page's own help.
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(262, 100)), 0x20000 + 139);
}

// Tips and help per tool group, read back from the live page: the tip
// control's text for each control and the help id the page answers at it.
TEST_F(PenOptionWin, TipsAndHelpFollowTheToolGroup)
{
    // The texts of the ids the page gives; every other id has none.
    const std::map<int, std::string> texts = {
        {1262, "ｵﾌﾟｼｮﾝｽﾗｲﾀﾞｰ"},   {1266, "不透明ｽﾗｲﾀﾞｰ"},     {1268, "合成選択ﾎﾞｯｸｽ"},
        {1270, "操作選択ﾞﾎﾞｯｸｽ"}, {1272, "条件選択ﾎﾞｯｸｽ"},     {1277, "X値"},
        {1279, "Y値"},            {1818, "角丸設定ｽﾗｲﾀﾞｰ"},   {1819, "角数設定ｽﾗｲﾀﾞｰ"},
        {1820, "許容量設定ｽﾗｲﾀﾞｰ"}, {1821, "ﾍﾟﾝｽﾃｯﾌﾟ設定ｽﾗｲﾀﾞｰ"}, {1822, "強さ設定ｽﾗｲﾀﾞｰ"},
        {1823, "ぼかしｽﾗｲﾀﾞｰ"},   {1824, "不透明度ｽﾗｲﾀﾞｰ"},   {1825, "機能選択ﾎﾞｯｸｽ"},
        {1826, "合成選択ﾎﾞｯｸｽ"},  {1832, "開始不透明度ｽﾗｲﾀﾞｰ"}, {1969, "位置揺らぎ"},
        {1970, "ｻｲｽﾞ揺らぎ"},     {1971, "開始倍率"},         {1972, "終了倍率"},
        {1973, "分割数"},
    };
    // An id without a text gives an empty string, which is also what a control without a tip
    // returns. A move that went astray returns "?" instead, so it cannot pass for an empty tip.
    auto textOf = [&](int id) {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    };
    // Per tool: the ids of the value slider's tip, the opacity slider's tip
    // and the opacity group's help, the composition list's tip and the
    // composition group's help.
    const struct Row {
        int tool;
        int value, opacityTip, opacityHelp, compositionTip, compositionHelp;
    } rows[] = {
        {T::ToolSelectRect, 1818, 1823, 1823, 1825, 1825},
        {T::ToolSelectOval, 1819, 1823, 1823, 1825, 1825},
        {T::ToolSelectPolygon, 1262, 1823, 1823, 1825, 1825},
        {T::ToolLasso, 1262, 1823, 1823, 1825, 1825},
        {T::ToolMagicWand, 1820, 1266, 1824, 1825, 1825},
        {T::ToolBrush, 1821, 1824, 1824, 1826, 1826},
        {T::ToolAirbrush, 1262, 1824, 1824, 1268, 1826},
        {T::ToolFillRect, 1818, 1824, 1824, 1826, 1826},
        {T::ToolFillOval, 1819, 1824, 1824, 1826, 1826},
        {T::ToolBucket, 1820, 1824, 1824, 1826, 1826},
        {T::ToolWaterDrop, 1822, 1824, 1824, 1268, 1826},
        {T::ToolRect, 1818, 1824, 1824, 1826, 1826},
        {T::ToolOval, 1819, 1824, 1824, 1826, 1826},
        {T::ToolPolygon, 1262, 1824, 1824, 1826, 1826},
        {T::ToolLine, 1262, 1824, 1824, 1826, 1826},
        {T::ToolEraser, 1262, 1824, 1824, 1268, 1826},
        {T::ToolStamp, 1262, 1266, 1824, 1268, 1826},
        {T::ToolIllumination, 1262, 1266, 1824, 1268, 1826},
        {T::ToolMosaic, 1262, 1266, 1824, 1268, 1826},
        {T::ToolImageHose, 1821, 1832, 1832, 1969, 1969},
        {T::ToolQuarterArc, 1262, 1266, 1824, 1268, 1826},
        {T::ToolPathDirect, 1262, 1824, 1824, 1826, 1826},
        {T::ToolPathConvert, 1262, 1824, 1824, 1826, 1826},
        {T::ToolCutter, 1262, 1824, 1824, 1826, 1826},
        {T::ToolEyedropper, 1262, 1266, 1824, 1268, 1826},
        {T::ToolText, 1262, 1266, 1824, 1268, 1826},
    };
    showPage();
    for (const Row& r : rows) {
        panel->SelectTool(r.tool, true);
        // Stops here if the tool did not take hold, as all the following checks would only compare
        // the previous tool's tips.
        ASSERT_EQ(page().CurrentTool(), r.tool);
        const bool hose = r.tool == T::ToolImageHose;
        // control: the ids of its tip and of its help
        const struct {
            // The slider and the list of a group can have a tip per tool, while the opacity and
            // composition labels keep their own ids, which have no text. Their help still follows
            // the group. For the hose, 1273 and 1274 switch to 1973, but the up-down control 1275
            // keeps its id.
            UINT control;
            int tip, help;
        } controls[] = {
            {1262, r.value, r.value},
            {1260, 1262, 1262},
            {1261, 1262, 1262},
            {1282, 1262, 1262},
            {1283, 1262, 1262},
            {1263, 1263, r.opacityHelp},
            {1264, 1264, r.opacityHelp},
            {1265, 1265, r.opacityHelp},
            {1266, r.opacityTip, r.opacityHelp},
            {1267, 1267, r.compositionHelp},
            {1268, r.compositionTip, r.compositionHelp},
            {1269, 1270, 1270},
            {1270, 1270, 1270},
            {1271, hose ? 1970 : 1272, hose ? 1970 : 1272},
            {1272, hose ? 1970 : 1272, hose ? 1970 : 1272},
            {1273, hose ? 1973 : 1275, hose ? 1973 : 1275},
            {1274, hose ? 1973 : 1275, hose ? 1973 : 1275},
            {1275, 1275, 1275},
            {1276, hose ? 1971 : 1277, hose ? 1971 : 1277},
            {1277, hose ? 1971 : 1277, hose ? 1971 : 1277},
            {1278, hose ? 1972 : 1279, hose ? 1972 : 1279},
            {1279, hose ? 1972 : 1279, hose ? 1972 : 1279},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(testing::Message() << "tool " << r.tool << ", control " << c.control);
            // Greyed controls are asked too. The airbrush has no composition list to choose from,
            // yet 1268 must still give its general tip and the help of its group.
            EXPECT_EQ(tipOf(c.control), textOf(c.tip)) << "tip id " << c.tip;
            EXPECT_EQ(helpAt(c.control), 0x10000 + c.help);
        }
    }
    // Where no control lies, the page's own help.
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(262, 100)), 0x20000 + 139);
}

// One shot of the page per arrangement of its groups: captions, places and
// greyed groups as each tool shows them, against the baselines.
TEST_F(PenOptionWin, EachLayoutPaintsAsTheBaselineShows)
{
    // The shot names are the keys of the baselines, so a renamed entry needs its baseline renamed
    // with it.
    const struct {
        int tool;
        const char* shot;
    } layouts[] = {
        {T::ToolSelectRect, "option-select-rect"}, {T::ToolLasso, "option-lasso"},
        {T::ToolMagicWand, "option-magic-wand"},   {T::ToolBrush, "option-brush"},
        {T::ToolAirbrush, "option-airbrush"},     {T::ToolFillRect, "option-rect-fill"},
        {T::ToolBucket, "option-paint-can"},      {T::ToolLine, "option-line"},
        {T::ToolEraser, "option-eraser"},         {T::ToolSmudge, "option-smudge"},
        {T::ToolMosaic, "option-mosaic"},         {T::ToolImageHose, "option-image-hose"},
        {T::ToolText, "option-text"},
    };
    // A panel of its own, built with the program's palette font.
    panel.reset();
    // The font has to exist before the new panel is created, because the controls are built with
    // it. The fixture's first panel was made without it and is dropped for that reason.
    PaletteShotFont font;
    panel = std::make_unique<CTarvCmdPanel>();
    ASSERT_TRUE(panel->Create(&owner));
    panel->ApplyWindowPart(PanelWindowPart{}, false);
    showPage();
    // A hidden page would give no usable picture, so the test ends here before any shot is
    // compared.
    ASSERT_TRUE(page().IsWindowVisible());
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.shot);
        panel->SelectTool(l.tool, true);
        // Pending messages are handled first, then the page and its children are repainted at
        // once. Without the forced repaint, a shot could still show parts of the previous tool.
        pump();
        ::RedrawWindow(page().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(fw::test::SaveWindowShot(page().m_hWnd, l.shot));
    }
    // The panel belongs to the fixture and would outlive this local font. Dropping it here makes
    // sure no control still uses the font when it goes.
    panel.reset();
}

} // namespace pen_option_win_test
