// The tool box in the panel: its controls' places, tool choices through
// buttons, slots, groups and lists with their macro steps, the swatches,
// the shortcut buttons, replay and the arrangement record.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/TestSeams.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/color/choice/CColorChoice.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/ToolBoxLayoutTable.h"
#include "ui/palettes/tests/PaletteShotFont.h"
#include "ui/palettes/tests/PanelWinFixture.h"

namespace toolbox_win_test {

using Bytes = std::vector<uint8_t>;

using ui_testing::pump;

// Drives the tool box as a real window inside the command panel and checks what it shows, which
// tool is current and which steps it records. The fixture replaces the box's host callbacks: view
// and document actions end up in a text log, and the arrangement record in a byte vector that
// outlives the panel. Helpers act through window messages and then pump the pending ones, so a
// test looks at the settled state. Several tests destroy the panel with panel.reset(); from then
// on the box and its controls must not be touched until another panel exists.
class ToolBoxWin : public PanelWinFixture {
protected:
    void AfterCreate() override
    {
        // The callbacks read the fixture's members when they are called, so a test can switch
        // viewReady or replace the stored record after the box is made.
        box().host.viewReady = [this] { return viewReady; };
        box().host.viewCommand = [this](UINT c) { log.push_back("view " + std::to_string(c)); };
        box().host.saveDocument = [this] { log.push_back("save"); };
        box().host.newDocument = [this] { log.push_back("new"); };
        box().host.openDocument = [this] { log.push_back("open"); };
        box().host.resetZoom = [this] { log.push_back("zoom"); };
        // False stands for no stored record, and the output is then left alone.
        box().host.loadState = [this](Bytes& out) {
            if (!stored)
                return false;
            out = *stored;
            return true;
        };
        // Takes a copy of its own, because the record is inspected after the box has been
        // destroyed.
        box().host.saveState = [this](const Bytes& data) { stored = std::make_unique<Bytes>(data); };
        pump();
    }
    // Refers into the panel, so a reference kept across panel.reset() would dangle.
    TvkToolBox& box() { return panel->toolBox; }
    HWND item(int id) { return ::GetDlgItem(box().m_hWnd, id); }
    void click(int id)
    {
        ::SendMessageA(item(id), BM_CLICK, 0, 0);
        pump();
    }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
    // cause is sent by hand.
    void choose(int listId, int index)
    {
        ::SendMessageA(item(listId), CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(box().m_hWnd, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), LPARAM(item(listId)));
        pump();
    }
    bool checked(int id) { return ::SendMessageA(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // Counts over the fixed, slot, group and path buttons together. Tests expect 1, which shows
    // that checking one button cleared the previous one even across these kinds.
    int checkedCount()
    {
        int n = 0;
        for (int id : {1115, 1122, 1129, 1113, 1112, 1114, 1119, 1127, 1128, 1093, 1094, 1095, 1142, 1143, 1144,
                       1145, 1146, 1147, 1148, 1149, 1099})
            n += checked(id) ? 1 : 0;
        return n;
    }
    // Asks for the text the way a tooltip control does. With TTF_IDISHWND the idFrom member
    // carries the control's window handle, not its id.
    std::string tip(int id)
    {
        TOOLTIPTEXTA tt{};
        tt.hdr.code = TTN_NEEDTEXTA;
        tt.hdr.idFrom = UINT_PTR(item(id));
        tt.uFlags = TTF_IDISHWND;
        LRESULT r = 0;
        EXPECT_TRUE(box().OnToolTipText(&tt.hdr, &r));
        return tt.lpszText ? tt.lpszText : "";
    }

    bool viewReady = true;
    std::vector<std::string> log;
    std::unique_ptr<Bytes> stored;
};

TEST_F(ToolBoxWin, ControlsSitWhereTheTableSays)
{
    size_t n = 0;
    const toolbox::ControlPlace* places = toolbox::controlPlaces(n);
    ASSERT_EQ(n, 38u);
    for (size_t i = 0; i < n; ++i) {
        const toolbox::ControlPlace& p = places[i];
        HWND w = item(p.id);
        ASSERT_NE(w, nullptr) << p.id;
        // Taken in screen coordinates and then mapped to the box's client area, in which the table
        // gives its places.
        RECT r;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, box().m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.x) << p.id;
        EXPECT_EQ(r.top, p.y) << p.id;
        EXPECT_EQ(r.right - r.left, p.width) << p.id;
        // The height given to a drop-down combo box includes its opened list, so the closed
        // window's height does not match the table.
        if (p.kind != toolbox::ControlKind::List) {
            EXPECT_EQ(r.bottom - r.top, p.height) << p.id;
        }
    }
    EXPECT_EQ(::SendMessageA(item(1096), CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(::SendMessageA(item(1097), CB_GETCOUNT, 0, 0), 9);
    EXPECT_EQ(::SendMessageA(item(1098), CB_GETCOUNT, 0, 0), 13);
    // The selected items are the defaults of the record: selection 1, shape 0, pen 12.
    EXPECT_EQ(::SendMessageA(item(1096), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(item(1097), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(item(1098), CB_GETCURSEL, 0, 0), 12);
    // The foreground swatch lies above the background one.
    EXPECT_EQ(::GetWindow(item(1130), GW_HWNDNEXT) != nullptr, true);
    // The box is the registered target for its kind of step, which is how a replayed step reaches
    // it.
    EXPECT_EQ(macroTarget(toolbox::kStepKind), &box());
}

// Every button shows a picture from the program's resources, and so does
// each group button for every item of its list.
TEST_F(ToolBoxWin, EveryButtonShowsItsIcon)
{
    // BM_GETIMAGE returns the handle of the icon, or 0 when the button has none.
    auto icon = [this](int id) { return ::SendMessageA(item(id), BM_GETIMAGE, IMAGE_ICON, 0) != 0; };
    for (int id : {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1115, 1122, 1129, 1113, 1112, 1114, 1119,
                   1127, 1128, 1093, 1094, 1095, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1099})
        EXPECT_TRUE(icon(id)) << id;
    const struct {
        int list, listId, group;
    } groups[] = {{toolbox::ListSelection, 1096, 1093}, {toolbox::ListShape, 1097, 1094}, {toolbox::ListPen, 1098, 1095}};
    for (const auto& g : groups)
        for (int i = 0; i < toolbox::listItemCount(g.list); ++i) {
            // Each choice changes the picture on the group button, so it has to be asked for again
            // after every item.
            choose(g.listId, i);
            EXPECT_TRUE(icon(g.group)) << g.group << " item " << i;
        }
}

struct Choice {
    int button;   // clicked
    int tool;     // made current
    int step;     // recorded
    int block;    // its size
};

TEST_F(ToolBoxWin, EveryButtonMakesItsToolCurrentAndRecordsOneStep)
{
    // A group button stands for the item its list has selected. With the defaults 1, 0 and 12 the
    // buttons 1093 to 1095 give the tools 1109, 1126 and 1139. Block size 4 belongs to the tools
    // whose parameter is four zero bytes.
    const Choice choices[] = {
        {1115, 1115, 3008, 4}, {1122, 1122, 3009, 4}, {1129, 1129, 3010, 4}, {1113, 1113, 3400, 16},
        {1112, 1112, 3200, 16}, {1114, 1114, 3401, 2}, {1119, 1119, 3402, 24}, {1127, 1127, 3403, 12},
        {1128, 1128, 3404, 4}, {1093, 1109, 3201, 28}, {1094, 1126, 3300, 24}, {1095, 1139, 3412, 36},
        {1142, 1142, 3500, 0}, {1146, 1146, 3504, 0}, {1149, 1149, 3507, 0}, {1099, 1099, 3508, 0},
    };
    MacroRecordingProbe probe;
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.button);
        // Without this the steps of earlier clicks would be counted too.
        probe.tracks.clear();
        click(c.button);
        EXPECT_EQ(panel->CurrentTool(), c.tool);
        EXPECT_EQ(box().currentTool, c.tool);
        EXPECT_TRUE(checked(c.button));
        EXPECT_EQ(checkedCount(), 1);
        ASSERT_EQ(probe.stepIds(), std::vector<int>{c.step});
        EXPECT_EQ(probe.tracks[0]->step()->GetParamLength(), c.block);
    }
    // The click is handled as before, but with recording off no track may appear.
    probe.recording = false;
    probe.tracks.clear();
    click(1113);
    EXPECT_TRUE(probe.tracks.empty());
}

TEST_F(ToolBoxWin, ListChoiceShowsItsIconAndChecksTheGroup)
{
    MacroRecordingProbe probe;
    // Item 4 of the selection list is tool 1956 with icon 607, recorded as step 3204.
    choose(1096, 4);
    EXPECT_EQ(panel->CurrentTool(), 1956);
    EXPECT_EQ(box().Group(0).GetIconId(), 607);
    EXPECT_TRUE(checked(1093));
    EXPECT_EQ(checkedCount(), 1);
    EXPECT_EQ(tip(1093), "なげ縄");
    EXPECT_EQ(probe.stepIds(), std::vector<int>{3204});
    // Pen item 9 is tool 1136; the check must move from the first group to the third.
    choose(1098, 9);
    EXPECT_EQ(panel->CurrentTool(), 1136);
    EXPECT_TRUE(checked(1095));
    EXPECT_FALSE(checked(1093));
}

TEST_F(ToolBoxWin, DroppingAGroupOnASlot)
{
    // Clicked before the probe exists, so this step is not among the tracks that must stay empty
    // below.
    click(1113);
    MacroRecordingProbe probe;
    // On an unchecked slot only the icon changes.
    box().AssignSlot(436, 1114);
    EXPECT_EQ(box().Button(1114).GetIconId(), 436);
    EXPECT_EQ(panel->CurrentTool(), 1113);
    // On the checked slot the tool follows, without a step.
    box().AssignSlot(588, 1113);
    EXPECT_EQ(box().Button(1113).GetIconId(), 588);
    // Icon 588 belongs to tool 1135, so the current tool changes although the checked button stays
    // the same.
    EXPECT_EQ(panel->CurrentTool(), 1135);
    EXPECT_TRUE(probe.tracks.empty());
    // An icon of no tool changes nothing.
    box().AssignSlot(426, 1113);
    EXPECT_EQ(box().Button(1113).GetIconId(), 588);
    // Slot 1114 still carries icon 436 from the first drop, so the click chooses that icon's tool,
    // 1126, and not 1114.
    click(1114);
    EXPECT_EQ(panel->CurrentTool(), 1126);
}

TEST_F(ToolBoxWin, SwatchesAndBlackWhite)
{
    panel->SetColor(QV::Color16(100, 200, 300, 0xFFFF));
    EXPECT_EQ(box().ForeSwatch().colour.r, 100);
    // Swatches keep their colours when the active one changes; only the roles move. Swatch 1 holds
    // white, so white becomes the drawing colour and the 100, 200, 300 of swatch 0 becomes the
    // background colour.
    box().SelectColorSwatch(1);
    EXPECT_EQ(box().activeSwatch, 1);
    // The background swatch now holds the drawing colour.
    EXPECT_EQ(panel->DrawColor().r, 0xFFFF);
    EXPECT_EQ(panel->BackColor().r, 100);
    // The tips follow the roles, not the positions: 1130 is named as background while swatch 1 is
    // active.
    EXPECT_EQ(tip(1130), "背景色");
    EXPECT_EQ(tip(1131), "描画色");
    MacroRecordingProbe probe;
    // Black and white goes by position: swatch 0 turns black and swatch 1 white, whichever is
    // active. With swatch 1 active the drawing colour is therefore white.
    click(1108);
    EXPECT_EQ(panel->DrawColor().r, 0xFFFF);
    EXPECT_EQ(panel->BackColor().r, 0);
    EXPECT_EQ(box().ForeSwatch().colour.r, 0);
    EXPECT_EQ(box().BackSwatch().colour.r, 0xFFFF);
    EXPECT_EQ(probe.stepIds(), std::vector<int>{3100});
    box().SelectColorSwatch(0);
    EXPECT_EQ(tip(1130), "描画色");
    // The same click with swatch 0 active gives black as the drawing colour.
    click(1108);
    EXPECT_EQ(panel->DrawColor().r, 0);
    EXPECT_EQ(panel->BackColor().r, 0xFFFF);
    // SetColor writes to the active swatch only, so the background swatch keeps its white.
    panel->SetColor(QV::Color16(5, 6, 7, 0xFFFF));
    EXPECT_EQ(box().ForeSwatch().colour.g, 6);
    EXPECT_EQ(box().BackSwatch().colour.g, 0xFFFF);
}

TEST_F(ToolBoxWin, ADoubleClickOnASwatchChoosesItsColour)
{
    fw::test::InstallSeams();
    // The swatches' window class passes double clicks on.
    for (int id : {1130, 1131})
        EXPECT_NE(::GetClassLongPtrA(item(id), GCL_STYLE) & CS_DBLCLKS, 0u) << id;
    // Starting point: swatch 0 is active and takes the first colour, while swatch 1 has its
    // default white.
    const QV::Color16 white(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), first(0x1000, 0x2000, 0x3000, 0xFFFF);
    panel->SetColor(first);
    // Sends the message straight to the swatch. That works even without the class style, which is
    // why the style is checked separately above; Windows needs it to produce double clicks from
    // the mouse.
    auto doubleClick = [this](int id) {
        ::SendMessageA(item(id), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
        pump();
    };
    // Cancelled on the background swatch: it is the active one, offered
    // its own colour, and no colour changes.
    QV::Color16 offered;
    // Counts the dialogs, so a double click that opens none is caught before the values left from
    // an earlier dialog are compared.
    int opened = 0;
    fw::test::OnNextDialog([&](CDialog* c) {
        ++opened;
        EXPECT_EQ(c->m_nIDTemplate, CColorChoice::kTemplate);
        offered = static_cast<CColorChoice*>(c)->GetColor();
        c->SendMessage(WM_COMMAND, IDCANCEL);
    });
    doubleClick(1131);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(offered, white);
    // Cancelling keeps the colours but not the old selection: the double click has already made
    // swatch 1 active, and the roles are exchanged.
    EXPECT_EQ(box().activeSwatch, 1);
    EXPECT_EQ(panel->DrawColor(), white);
    EXPECT_EQ(panel->BackColor(), first);
    // Confirmed: the swatch and the drawing colour take the chosen colour.
    const QV::Color16 chosen(0x2000, 0x8000, 0xC000, 0xFFFF);
    fw::test::OnNextDialog([&](CDialog* c) {
        ++opened;
        // Sets the picker's model directly instead of working its controls; IDOK then hands that
        // colour to the swatch.
        static_cast<CColorChoice*>(c)->picker.model.current.setRgb(chosen.r, chosen.g, chosen.b);
        c->SendMessage(WM_COMMAND, IDOK);
    });
    doubleClick(1131);
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(box().BackSwatch().colour, chosen);
    EXPECT_EQ(panel->DrawColor(), chosen);
    EXPECT_EQ(box().ForeSwatch().colour, first);
    EXPECT_EQ(panel->BackColor(), first);
    // The foreground swatch the same way: active again, its colour offered.
    const QV::Color16 other(0x0100, 0x0200, 0x0300, 0xFFFF);
    fw::test::OnNextDialog([&](CDialog* c) {
        ++opened;
        offered = static_cast<CColorChoice*>(c)->GetColor();
        static_cast<CColorChoice*>(c)->picker.model.current.setRgb(other.r, other.g, other.b);
        c->SendMessage(WM_COMMAND, IDOK);
    });
    doubleClick(1130);
    ASSERT_EQ(opened, 3);
    EXPECT_EQ(offered, first);
    EXPECT_EQ(box().activeSwatch, 0);
    EXPECT_EQ(box().ForeSwatch().colour, other);
    EXPECT_EQ(panel->DrawColor(), other);
    // Swatch 1 still has the colour chosen in the second dialog, and with swatch 0 active again it
    // is the background colour.
    EXPECT_EQ(panel->BackColor(), chosen);
    // Takes the dialog hooks away again, so they do not reach into other tests.
    fw::test::Reset();
}

TEST_F(ToolBoxWin, ShortcutButtons)
{
    // Each button must cause exactly one log entry, either a view command with its number or a
    // document action.
    const std::pair<int, std::string> cases[] = {
        {1100, "view 57643"}, {1104, "view 57644"}, {1105, "view 57635"}, {1106, "view 57634"},
        {1107, "view 57637"}, {1103, "save"},       {1101, "new"},        {1102, "open"}};
    for (const auto& [id, what] : cases) {
        log.clear();
        click(id);
        EXPECT_EQ(log, std::vector<std::string>{what}) << id;
    }
    // Without a view the view commands and saving are dropped, while new and open still go
    // through.
    viewReady = false;
    for (const auto& [id, what] : cases) {
        log.clear();
        click(id);
        const bool always = id == 1101 || id == 1102;
        EXPECT_EQ(log.size(), always ? 1u : 0u) << id;
    }
    // The view is still marked as not ready here, so resetting the zoom does not depend on it.
    log.clear();
    ::SendMessageA(box().m_hWnd, WM_COMMAND, MAKEWPARAM(1122, BN_DOUBLECLICKED), LPARAM(item(1122)));
    EXPECT_EQ(log, std::vector<std::string>{"zoom"});
}

TEST_F(ToolBoxWin, ReplayThroughTheStepClass)
{
    struct Case {
        int step;
        int block;
        int answer;
        int tool;
    };
    // The cases run in order on one panel, and the last column is the current tool afterwards.
    // Step 3101 is accepted with 1 and step 3000 refused with 2, yet both leave 1115 from the case
    // before. The two 3402 cases differ only in the block size, 23 against 24.
    const Case cases[] = {{3402, 23, 1, 1119}, {3402, 24, 1, 1119}, {3008, 0, 1, 1115}, {3101, 0, 1, 1115},
                          {3000, 0, 2, 1115}, {3508, 0, 1, 1099},   {3301, 8, 1, 1140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        PaintCanSettings before;
        panel->GetPaintCanSettings(before);
        std::unique_ptr<CMacroBase> step(CMacroBase::Create(c.step));
        ASSERT_TRUE(step);
        Bytes block(size_t(c.block), 0x01);
        if (c.block)
            step->SetParam(block.data(), uint32_t(block.size()));
        EXPECT_EQ(step->Replay(false, false), c.answer);
        EXPECT_EQ(panel->CurrentTool(), c.tool);
        PaintCanSettings after;
        panel->GetPaintCanSettings(after);
        // Compared in encoded form, since the bytes of the structures themselves could differ in
        // padding.
        uint8_t a[PaintCanSettings::kSize], b[PaintCanSettings::kSize];
        before.encode(a);
        after.encode(b);
        // The paint can settings may change in one case only, step 3402 with its full 24 bytes.
        // With 23 bytes the tool is chosen but its settings stay.
        EXPECT_EQ(std::memcmp(a, b, sizeof a) == 0, !(c.step == 3402 && c.block == 24));
    }
    // The last case chose tool 1140, an item of the shape list, so the second group is checked.
    EXPECT_TRUE(checked(1094));
    EXPECT_EQ(checkedCount(), 1);
    // Without the box the step is not here.
    panel.reset();
    // The same step answered 1 while the panel existed; now no box is there to take it, and the
    // answer is 2.
    std::unique_ptr<CMacroBase> step(CMacroBase::Create(3402));
    EXPECT_EQ(step->Replay(false, false), 2);
}

TEST_F(ToolBoxWin, StateSurvivesDestructionAndRestores)
{
    // Nothing has been stored yet, so the box starts from the defaults with the first slot
    // checked.
    box().RestoreState();
    EXPECT_TRUE(checked(1113));
    EXPECT_EQ(checkedCount(), 1);
    // Shape item 7 is tool 1117 with icon 427, and choosing it also checks the shape group.
    choose(1097, 7);
    box().AssignSlot(590, 1128);
    // Set while swatch 0 is active, so the colour belongs to the foreground; the next line then
    // changes only the roles.
    panel->SetColor(QV::Color16(10, 20, 30, 0xFFFF));
    box().SelectColorSwatch(1);
    panel.reset();
    // No save is asked for here: destroying the panel is what writes the record.
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 80u);
    toolbox::ToolBoxState s;
    ASSERT_TRUE(toolbox::ToolBoxState::decode(stored->data(), stored->size(), s));
    // Button 1128 is the sixth slot, hence index 5.
    EXPECT_EQ(s.slotIcon[5], 590);
    EXPECT_EQ(s.groupIcon[1], 427);
    EXPECT_EQ(s.listItem[toolbox::ListShape], 7);
    // Code 7 is the second group, since the six slots take 0 to 5. That the list item is also 7 is
    // a coincidence.
    EXPECT_EQ(s.checked, 7);
    EXPECT_EQ(s.fore[1], 20);
    EXPECT_EQ(s.activeSwatch, 1);

    // Builds a second panel in the same fixture object, so the stored record is still there for
    // RestoreState.
    SetUp();
    box().RestoreState();
    EXPECT_EQ(panel->CurrentTool(), 1117);
    EXPECT_TRUE(checked(1094));
    EXPECT_EQ(box().Button(1128).GetIconId(), 590);
    EXPECT_EQ(box().activeSwatch, 1);
    // With swatch 1 active again, the stored foreground is the background colour and the white of
    // swatch 1 is drawn with.
    EXPECT_EQ(panel->BackColor().g, 20);
    EXPECT_EQ(panel->DrawColor().g, 0xFFFF);

    // Returns to the defaults although a stored record exists, and also switches the tone box off.
    box().ResetState();
    EXPECT_EQ(panel->CurrentTool(), 1113);
    EXPECT_EQ(box().Button(1128).GetIconId(), 438);
    EXPECT_EQ(box().activeSwatch, 0);
    EXPECT_EQ(box().ToneBox().mode, CToneView::ModeOff);
    EXPECT_EQ(panel->DrawColor().r, 0);
}

TEST_F(ToolBoxWin, StoredRecordOfAnotherSizeIsIgnored)
{
    // One byte short of the record. The whole of it is refused and the defaults are used.
    stored = std::make_unique<Bytes>(79, 0);
    box().RestoreState();
    EXPECT_TRUE(checked(1113));
    EXPECT_EQ(box().Button(1113).GetIconId(), 423);
}

TEST_F(ToolBoxWin, HelpContexts)
{
    // Takes a point just inside the control's upper left corner and converts it to the box's
    // client coordinates, which the hit test expects.
    auto at = [&](int id) {
        RECT r;
        ::GetWindowRect(item(id), &r);
        POINT p{r.left + 1, r.top + 1};
        ::ScreenToClient(box().m_hWnd, &p);
        return box().OnHelpHitTest(0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(at(1113), 0x10000 + 1113);
    // A group button answers with the tool it currently stands for, 1109 by default, and not with
    // its own id.
    EXPECT_EQ(at(1093), 0x10000 + 1109);
    EXPECT_EQ(at(1100), 0x10000 + 1100);
    EXPECT_EQ(box().OnHelpHitTest(0, MAKELPARAM(265, 140)), 0x20000 + 131);
}

// The whole box as start-up leaves it without a stored record (default
// slots and lists, the brush slot checked, black over white), against its
// baseline.
TEST_F(ToolBoxWin, TheBoxPaintsAsTheBaselineShows)
{
    // A panel of its own, built with the program's palette font.
    panel.reset();
    // The font must exist before the panel is created and must outlive it.
    PaletteShotFont font;
    panel = std::make_unique<CTarvCmdPanel>();
    ASSERT_TRUE(panel->Create(&owner));
    panel->ApplyWindowPart(PanelWindowPart{}, false);
    // The fixture's callbacks went with the first panel's box and this test installs none on the
    // new one, so the record saved when the first panel was destroyed is not read back.
    box().RestoreState();
    pump();
    ASSERT_TRUE(box().IsWindowVisible());
    EXPECT_TRUE(checked(1113));
    EXPECT_EQ(checkedCount(), 1);
    ::RedrawWindow(box().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has already made the box and its children paint, so the shot does not catch a
    // half-drawn window.
    EXPECT_TRUE(fw::test::SaveWindowShot(box().m_hWnd, "toolbox"));
    // The panel belongs to the fixture and would otherwise live longer than the local font.
    panel.reset();
}

} // namespace toolbox_win_test
