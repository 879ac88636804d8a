// The pen box's option page in the live panel: what it shows per tool,
// read back from the controls, and what its changes write.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "framework/App.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/TarvCmdPanel.h"

namespace pen_option_win_test {

using T = CmdPanelTools;

void pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

class PenOptionWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        panel = std::make_unique<CTarvCmdPanel>();
        ASSERT_TRUE(panel->Create(&owner));
        panel->ApplyWindowPart(PanelWindowPart{}, false);
        pump();
        ASSERT_NE(page().m_hWnd, nullptr);
    }
    void TearDown() override
    {
        panel.reset();
        owner.DestroyWindow();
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
        CRect r;
        ::GetWindowRect(item(id), &r);
        ::MapWindowPoints(nullptr, page().m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    int count(UINT id) { return int(::SendMessageA(item(id), CB_GETCOUNT, 0, 0)); }
    int selected(UINT id) { return int(::SendMessageA(item(id), CB_GETCURSEL, 0, 0)); }
    std::string itemText(UINT id, int i)
    {
        char buf[128] = {};
        ::SendMessageA(item(id), CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
        return buf;
    }
    void choose(UINT id, int i)
    {
        ::SendMessageA(item(id), CB_SETCURSEL, WPARAM(i), 0);
        ::SendMessageA(page().m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(item(id)));
    }
    void type(UINT id, const char* s)
    {
        ::SetWindowTextA(item(id), s);
        ::SendMessageA(page().m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(item(id)));
    }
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
        n.iPos = int(::SendMessageA(item(TvkPenOption::IdUpDown), UDM_GETPOS32, 0, 0));
        n.iDelta = delta;
        ::SendMessageA(page().m_hWnd, WM_NOTIFY, TvkPenOption::IdUpDown, LPARAM(&n));
    }
    CWnd owner;
    std::unique_ptr<CTarvCmdPanel> panel;
};

TEST_F(PenOptionWin, HomePlacesOfTheControls)
{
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
        if (p.h >= 0) {
            EXPECT_EQ(r.Height(), p.h);
        }
    }
}

TEST_F(PenOptionWin, EachToolShowsItsGroups)
{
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
        {T::ToolLasso, 3, 0, 2, "許容量：", 0, 255, true, "ぼかし", 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool);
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
        if (value) {
            EXPECT_EQ(page().valueSlider.rangeMin, r.valueLow);
            EXPECT_EQ(page().valueSlider.rangeMax, r.valueHigh);
        }
        EXPECT_EQ(enabled(1266), r.opacity);
        EXPECT_EQ(enabled(1263), r.opacity);
        if (r.opacity) {
            EXPECT_EQ(text(1263), r.opacityCaption);
        }
        EXPECT_EQ(count(1268), r.compositions);
        EXPECT_EQ(enabled(1268), r.compositions > 0);
        EXPECT_EQ(enabled(1274), r.antiAlias);
        EXPECT_EQ(enabled(1275), r.antiAlias);
    }
}

TEST_F(PenOptionWin, TheBrushShowsTheSharedOpacityAndSetsTheEightComposes)
{
    CmdPanelTools& p = *panel;
    p.options.paintOpacity = 0x8000;
    p.options.airbrushOpacity = 0x1234;
    panel->SelectTool(T::ToolBrush, true);
    EXPECT_EQ(page().opacitySlider.pos[0], 128);
    EXPECT_EQ(text(1264), "50");
    for (QV::Pinsel::Compose* c : {static_cast<QV::Pinsel::Compose*>(&p.paintCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.eraseCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.backgroundCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.waterDropCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.illuminationCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.sharpenCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.monoCompose),
                                   static_cast<QV::Pinsel::Compose*>(&p.mosaicCompose)})
        EXPECT_EQ(c->strength, 0x8080);
    EXPECT_EQ(p.options.airbrushOpacity, 0x1234);

    // The slider moved: the same eight take the new level.
    slide(TvkPenOption::IdOpacitySlider, 51);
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
    auto* cmd = dynamic_cast<QV::Pinsel::CmdStd*>(p.CurrentCommand());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->formObj, &p.rectShape);

    // Shape constraint: the fields follow the item; X leaves on focus loss.
    panel->SelectTool(T::ToolSelectRect, true);
    choose(1272, 2);
    EXPECT_EQ(p.options.shapeConstraint, 2);
    EXPECT_TRUE(enabled(1277));
    EXPECT_FALSE(enabled(1279));
    type(1277, "64");
    EXPECT_EQ(p.options.fixedWidth, 64.0f);
    EXPECT_EQ(p.dragGesture.fixedWidth, 64.0f);

    // Composition: a blend mode from the table.
    panel->SelectTool(T::ToolBrush, true);
    choose(1268, 1);
    EXPECT_EQ(p.options.paintBlendMode, 2);
    choose(1268, 7);
    EXPECT_EQ(p.options.paintBlendMode, 1032);
}

TEST_F(PenOptionWin, ValueSliderWritesTheFilterTools)
{
    CmdPanelTools& p = *panel;
    panel->SelectTool(T::ToolMosaic, true);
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
    p.options.floodAntiAlias = 2;
    panel->SelectTool(T::ToolMagicWand, true);
    EXPECT_EQ(text(1274), "2");
    // A typed number is clamped and waits for the up-down control.
    type(1274, "7");
    EXPECT_EQ(text(1274), "4");
    EXPECT_EQ(p.options.floodAntiAlias, 2);
    upDown(-1);
    EXPECT_EQ(p.options.floodAntiAlias, 3);
    EXPECT_EQ(text(1274), "3");

    // The lasso's mode switches its group.
    panel->SelectTool(T::ToolLasso, true);
    choose(1272, 1);
    EXPECT_EQ(p.options.lassoMode, 1);
    EXPECT_FALSE(enabled(1274));
    choose(1272, 0);
    EXPECT_TRUE(enabled(1274));
}

TEST_F(PenOptionWin, TheImageHoseMovesItsControls)
{
    CmdPanelTools& p = *panel;
    p.options.hoseMode = 7;
    panel->SelectTool(T::ToolImageHose, true);
    EXPECT_EQ(itemText(1270, selected(1270)), "放射状");
    EXPECT_EQ(text(1271), "ｻｲｽﾞ揺らぎ");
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
    EXPECT_EQ(text(1277), "200");
    EXPECT_FLOAT_EQ(p.options.hoseStartScale, 2.0f);

    // Back to a plain tool: the home places and texts return.
    panel->SelectTool(T::ToolRect, true);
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
    const CRect r = place(1277);
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), 0x10000 + 1971);
    panel->SelectTool(T::ToolRect, true);
    const CRect x = place(1277);
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(x.left + 2, x.top + 2)), 0x10000 + 1277);
    EXPECT_EQ(page().SendMessage(fw::WM_HELPHITTEST, 0, MAKELPARAM(262, 100)), 0x20000 + 139);
}

} // namespace pen_option_win_test
