// The lighting dialog driven in process: its controls, the enabling by
// count and kind, typing, the panel under the mouse, the context menu,
// styles, the swatches' colour choice, preset files, and odd blocks.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/lighting/FilterLightingDlg.h"
#include "filters/dialogs/model/LightingPresets.h"
#include "filters/dialogs/model/LightingStyles.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/tests/PresetFileChecks.h"
#include "filters/dialogs/ColourChoiceHook.h"
#include "ui/color/choice/CColorChoice.h"

namespace lighting_dialog_test {
namespace {

using QV::FilterLightingParam;
using QV::LightSourceParam;
namespace Panel = QV::LightingPanel;

// The context menu answers what the test says; messages are logged.
class ScriptedLightingDlg : public FilterLightingDlg {
public:
    // Returned by TrackMenu as the chosen command; 0 stands for a menu dismissed without a choice.
    int menuAnswer = 0;
    int menusShown = 0;
    std::vector<std::string> told;

protected:
    // Replaces the popup, which would wait for a user, and checks on every showing that the one
    // entry is the delete command, whether a light or a target is hot.
    int TrackMenu(HMENU menu, POINT) override
    {
        ++menusShown;
        EXPECT_EQ(::GetMenuItemCount(menu), 1);
        EXPECT_EQ(int(::GetMenuItemID(menu, 0)), IDM_LIGHT_DELETE);
        return menuAnswer;
    }
    void Tell(const char* text) override { told.emplace_back(text); }
};
using Dialog = dialog_test::RecordingDialog<ScriptedLightingDlg>;

// A document whose layer is a grey ramp, 200 x 100.
struct Document : dialog_test::LayerDocument {
    // The grey depends on x alone, so the left end is dark and the right end bright. The largest
    // value is 199 * 300 = 59700, which fits 16 bits.
    Document() : LayerDocument(200, 100, [](int x, int) {
        const uint16_t v = uint16_t(x * 300);
        return std::array<uint16_t, 3>{v, v, v};
    }) {}
};

class LightingDialog : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    void SetUp() override
    {
        FilterLightingDlg::resetStaticsForTest();
        // The style number outlives a dialog and the defaults button leaves it alone, so a test
        // that expects style 0 at the start needs it set here.
        FilterLightingDlg::styleNumber() = 0;
        FilterDialogStore::resetForTest();
        fw::test::Reset();
        d.toolEngine = doc.engine.get();
        d.workWidth = 200;
        d.workHeight = 100;
    }
    // The client point of a place in thousandths.
    POINT at(int x, int y) const
    {
        // Places run from -1000 to 1000 on both axes with 0 in the centre, and y grows upwards,
        // against the window's pixels. The panel's side belongs to the open dialog, so call this
        // only inside run.
        const Panel::PanelPoint p = Panel::toPanel(x, y, d.side, d.panelScale().reference);
        return {d.panelLeft + p.x, d.panelTop + p.y};
    }
    // The thousandths a click at a place stores (the panel's pixels round them).
    int placedX(int x, int y) const
    {
        // Goes to the pixel and back the way a click does, so a test compares with what the dialog
        // can store and not with the exact place it asked for.
        const POINT p = at(x, y);
        return Panel::toThousandths(p.x - d.panelLeft, p.y - d.panelTop, d.side, d.panelScale().reference).x;
    }
    // SendMessage returns after the dialog has handled the message, so the block and the render
    // count can be checked on the next line.
    static void mouse(CDialog* w, UINT message, POINT p, WPARAM keys = 0)
    {
        ::SendMessageA(w->m_hWnd, message, keys, MAKELPARAM(p.x, p.y));
    }
    // Hover, press and release without moving.
    static void clickAt(CDialog* w, POINT p, WPARAM keys = 0)
    {
        // The move has to come first, because it is what works out the hot record under the
        // pointer.
        mouse(w, WM_MOUSEMOVE, p, keys);
        mouse(w, WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
        // The button is already up when this message arrives, so MK_LBUTTON is left out of its
        // keys.
        mouse(w, WM_LBUTTONUP, p, keys);
    }
    // A reference to the static block and no copy: it shows each change at once, but a reference
    // to one light in it ends when lights are added or removed.
    static const FilterLightingParam& block() { return FilterLightingDlg::current(); }

    // Declared before the dialog so that it is destroyed after it; the dialog holds a bare pointer
    // to this document's engine.
    Document doc;
    Dialog d;
};

TEST_F(LightingDialog, ControlsOfTheDefaultBlock)
{
    run(d, [&](CDialog* w) {
        char caption[64] = {};
        ::GetWindowTextA(w->m_hWnd, caption, int(sizeof caption));
        EXPECT_STREQ(caption, "照明効果");
        EXPECT_EQ(::SendMessageA(item(w, IDC_LIGHT_KIND), CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(::SendMessageA(item(w, IDC_LIGHT_STYLE), CB_GETCOUNT, 0, 0), 9);
        EXPECT_EQ(::SendMessageA(item(w, IDC_LIGHT_STYLE), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(::SendMessageA(item(w, IDC_LIGHT_KIND), CB_GETCURSEL, 0, 0), 0);
        struct Row {
            int id;
            const char* text;
        } rows[] = {{IDC_LIGHT_X_EDIT, "0"},        {IDC_LIGHT_Y_EDIT, "500"},         {IDC_LIGHT_Z_EDIT, "500"},
                    {IDC_LIGHT_ANGLE_EDIT, "40"},   {IDC_LIGHT_STRENGTH_EDIT, "100"}, {IDC_LIGHT_AMBIENT_EDIT, "30"},
                    {IDC_LIGHT_ANGLE_LABEL, "羽の角度"}};
        for (const Row& r : rows)
            EXPECT_EQ(text(w, r.id), r.text) << r.id;
        // The limits leave room for the longest value in range: five characters for -1000, two for
        // a blade angle up to 89, three for a strength up to 200.
        struct Limit {
            int id, chars;
        } limits[] = {{IDC_LIGHT_X_EDIT, 5}, {IDC_LIGHT_Y_EDIT, 5}, {IDC_LIGHT_Z_EDIT, 4},
                      {IDC_LIGHT_ANGLE_EDIT, 2}, {IDC_LIGHT_STRENGTH_EDIT, 3}, {IDC_LIGHT_AMBIENT_EDIT, 3}};
        for (const Limit& l : limits)
            EXPECT_EQ(::SendMessageA(item(w, l.id), EM_GETLIMITTEXT, 0, 0), l.chars) << l.id;
        // The panel is square, the thumbnail in its middle with the layer's aspect.
        RECT r;
        ::GetWindowRect(item(w, IDC_LIGHT_PANEL), &r);
        EXPECT_EQ(r.right - r.left, r.bottom - r.top);
        EXPECT_EQ(d.side, r.right - r.left - 4);
        // The layer is 200 x 100, so its longer side takes half the panel and its height a
        // quarter. The tolerance of 1 is for rounding.
        EXPECT_EQ(d.thumbWidth, d.side / 2);
        EXPECT_NEAR(d.thumbHeight, d.side / 4, 1);
        // Entry 0 of the lights is a placeholder, so the first real light is number 1 and a
        // selection of 0 means none.
        EXPECT_EQ(d.selected, 1);
        EXPECT_TRUE(enabled(w, IDC_LIGHT_X_EDIT));
        // The light's pixels are derived for the work size.
        const LightSourceParam& l = block().lights[1];
        // The place is cut to whole panel pixels before it is scaled. With a side of 200, 500
        // thousandths are 50 pixels; the thumbnail is 100 wide for a work width of 200, so the
        // result is 50 * 2 = 100.
        EXPECT_EQ(l.yPixels, int(float(d.side / 2 * 500 / 1000) * (200.0f / float(d.thumbWidth))));
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, TypingClampsByKind)
{
    run(d, [&](CDialog* w) {
        // Each row picks the kind before it types, since the same angle box writes spreadAngle for
        // kind 0 and bandWidth for kind 1. The member pointer names the field that has to receive
        // the clamped value.
        struct Case {
            int kind, id;
            const char* typed;
            int LightSourceParam::*field;
            int stored;
        } cases[] = {
            {0, IDC_LIGHT_ANGLE_EDIT, "95", &LightSourceParam::spreadAngle, 89},
            {0, IDC_LIGHT_ANGLE_EDIT, "0", &LightSourceParam::spreadAngle, 1},
            {1, IDC_LIGHT_ANGLE_EDIT, "100", &LightSourceParam::bandWidth, 100},
            {1, IDC_LIGHT_ANGLE_EDIT, "150", &LightSourceParam::bandWidth, 100},
            {0, IDC_LIGHT_X_EDIT, "-1500", &LightSourceParam::x, -1000},
            {0, IDC_LIGHT_Y_EDIT, "1200", &LightSourceParam::y, 1000},
            {0, IDC_LIGHT_Z_EDIT, "5", &LightSourceParam::height, 10},
            {0, IDC_LIGHT_STRENGTH_EDIT, "999", &LightSourceParam::strength, 200},
        };
        for (const Case& c : cases) {
            choose(w, IDC_LIGHT_KIND, c.kind);
            type(w, c.id, c.typed);
            EXPECT_EQ(block().lights[1].*c.field, c.stored) << c.typed;
        }
        type(w, IDC_LIGHT_AMBIENT_EDIT, "150");
        // The ambient stops at 100, while a light's own strength may go up to 200.
        EXPECT_EQ(block().ambient.strength, 100);
        // The third row follows the kind.
        choose(w, IDC_LIGHT_KIND, 1);
        EXPECT_EQ(text(w, IDC_LIGHT_ANGLE_LABEL), "光源の幅");
        // The limit grows from two characters to three because a width of 100 is allowed where the
        // angle ends at 89.
        EXPECT_EQ(::SendMessageA(item(w, IDC_LIGHT_ANGLE_EDIT), EM_GETLIMITTEXT, 0, 0), 3);
        choose(w, IDC_LIGHT_KIND, 2);
        for (int id : {IDC_LIGHT_ANGLE_LABEL, IDC_LIGHT_ANGLE_EDIT, IDC_LIGHT_ANGLE_SLIDER})
            EXPECT_FALSE(enabled(w, id)) << id;
        EXPECT_EQ(block().lights[1].kind, int(LightSourceParam::Point));
        // Going back to the first kind has to undo both changes, the disabled row and the other
        // label.
        choose(w, IDC_LIGHT_KIND, 0);
        EXPECT_TRUE(enabled(w, IDC_LIGHT_ANGLE_EDIT));
        EXPECT_EQ(text(w, IDC_LIGHT_ANGLE_LABEL), "羽の角度");
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, HoveringTheTargetRedirectsTheBoxes)
{
    run(d, [&](CDialog* w) {
        mouse(w, WM_MOUSEMOVE, at(0, 0));
        // The pair is the light's number and whether its target is meant. The default target lies
        // in the centre, apart from the light at y = 500.
        EXPECT_EQ(d.hot, (Panel::Hot{1, true}));
        type(w, IDC_LIGHT_X_EDIT, "123");
        EXPECT_EQ(block().lights[1].targetX, 123);
        // The light itself must stay where it was; the boxes write to the hot part only.
        EXPECT_EQ(block().lights[1].x, 0);
        // Hovering the light itself makes it hot instead.
        mouse(w, WM_MOUSEMOVE, at(0, 500));
        EXPECT_EQ(d.hot, (Panel::Hot{1, false}));
        type(w, IDC_LIGHT_X_EDIT, "50");
        EXPECT_EQ(block().lights[1].x, 50);
        // The 123 typed for the target survives, so the two places are kept apart in both
        // directions.
        EXPECT_EQ(block().lights[1].targetX, 123);
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, ClickAddsDragMovesAndPreviewWaitsForTheRelease)
{
    run(d, [&](CDialog* w) {
        // The count starts after the preview is switched on, so a render caused by the switch
        // itself is not taken for one caused by the mouse.
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        // A click on an empty place: a copy of the selected light there.
        const POINT empty = at(-500, -500);
        clickAt(w, empty);
        ASSERT_EQ(block().lights.size(), 3u);
        EXPECT_EQ(d.selected, 2);
        // This points into the vector of lights, so it may be used only until the next light is
        // added or removed.
        const LightSourceParam& added = block().lights[2];
        // The expected place is worked out from the clicked pixel, as rounding to pixels can move
        // it a little from -500.
        const Panel::PanelPoint t = Panel::toThousandths(empty.x - d.panelLeft, empty.y - d.panelTop, d.side,
                                                         d.panelScale().reference);
        EXPECT_EQ(added.x, t.x);
        EXPECT_EQ(added.y, t.y);
        EXPECT_EQ(added.index, 2);
        // Target and height come from the light that was selected, the default one; only the place
        // and the index are new.
        EXPECT_EQ(added.targetX, 0);
        EXPECT_EQ(added.height, 500);
        EXPECT_TRUE(enabled(w, IDC_LIGHT_X_EDIT));
        EXPECT_EQ(d.renders(), start + 1);
        // Drag light 1: nothing renders while the button is held.
        const POINT from = at(0, 500), to{from.x + 20, from.y + 10};
        mouse(w, WM_MOUSEMOVE, from);
        // Two lights are on the panel now, so make sure the press will take hold of light 1 and
        // not add a third.
        ASSERT_EQ(d.hot, (Panel::Hot{1, false}));
        mouse(w, WM_LBUTTONDOWN, from, MK_LBUTTON);
        EXPECT_EQ(d.selected, 1);
        mouse(w, WM_MOUSEMOVE, to, MK_LBUTTON | MK_SHIFT);
        const Panel::PanelPoint moved = Panel::toThousandths(to.x - d.panelLeft, to.y - d.panelTop, d.side,
                                                             d.panelScale().reference);
        EXPECT_EQ(block().lights[1].x, moved.x);
        EXPECT_EQ(block().lights[1].y, moved.y);
        // Shift took the target along.
        EXPECT_EQ(block().lights[1].targetX, moved.x);
        // The target moves by the same distance as the light. The light started at (0, 500) and
        // the target at (0, 0), so the target's x is the light's new x and its y is the light's
        // new y less 500.
        EXPECT_EQ(block().lights[1].targetY, moved.y - 500);
        EXPECT_EQ(d.renders(), start + 1);
        // The capture keeps the moves coming when the pointer leaves the dialog during a drag, and
        // it has to be given back at the release.
        EXPECT_EQ(::GetCapture(), w->m_hWnd);
        mouse(w, WM_LBUTTONUP, to);
        EXPECT_EQ(d.renders(), start + 2);
        EXPECT_EQ(::GetCapture(), HWND(nullptr));
        EXPECT_EQ(text(w, IDC_LIGHT_X_EDIT), std::to_string(moved.x));
        // A drag far out is held to the panel's range.
        mouse(w, WM_MOUSEMOVE, to);
        mouse(w, WM_LBUTTONDOWN, to, MK_LBUTTON);
        // Left of and above the panel: x is held at -1000 and y at +1000, because y grows upwards.
        mouse(w, WM_MOUSEMOVE, POINT{d.panelLeft - 40, d.panelTop - 40}, MK_LBUTTON);
        mouse(w, WM_LBUTTONUP, POINT{d.panelLeft - 40, d.panelTop - 40});
        EXPECT_EQ(block().lights[1].x, -1000);
        EXPECT_EQ(block().lights[1].y, 1000);
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, ContextMenuDeletesALightOrCentresATarget)
{
    run(d, [&](CDialog* w) {
        clickAt(w, at(-500, -500));
        ASSERT_EQ(block().lights.size(), 3u);
        // On the selected light's target: the target goes to the centre.
        FilterLightingDlg::current().lights[2].targetX = 300;
        // The new light copied its target from light 1, so both lay in the centre. Moving this one
        // away makes it the only thing under the pointer.
        FilterLightingDlg::current().lights[2].targetY = 300;
        mouse(w, WM_MOUSEMOVE, at(300, 300));
        ASSERT_EQ(d.hot, (Panel::Hot{2, true}));
        // The same command has two meanings: on a target it moves the target back to the centre,
        // on a light it deletes the light.
        d.menuAnswer = IDM_LIGHT_DELETE;
        mouse(w, WM_RBUTTONUP, at(300, 300));
        EXPECT_EQ(d.menusShown, 1);
        EXPECT_EQ(block().lights.size(), 3u);
        EXPECT_EQ(block().lights[2].targetX, 0);
        EXPECT_EQ(block().lights[2].targetY, 0);
        // Dismissed: nothing changes.
        mouse(w, WM_MOUSEMOVE, at(0, 500));
        // This hot record is used twice: the dismissed menu leaves it, so the delete that follows
        // needs no new move.
        ASSERT_EQ(d.hot, (Panel::Hot{1, false}));
        d.menuAnswer = 0;
        mouse(w, WM_RBUTTONUP, at(0, 500));
        EXPECT_EQ(block().lights.size(), 3u);
        // On light 1: removed, the rest renumbered, the selection kept in range.
        d.menuAnswer = IDM_LIGHT_DELETE;
        mouse(w, WM_RBUTTONUP, at(0, 500));
        ASSERT_EQ(block().lights.size(), 2u);
        EXPECT_EQ(block().lights[1].index, 1);
        // The light that was number 2 has moved up into slot 1, with its place unchanged.
        EXPECT_EQ(block().lights[1].x, placedX(-500, -500));
        EXPECT_EQ(d.selected, 1);
        // The numbers have shifted, so a hot record left over would name the wrong light. The next
        // delete therefore begins with a new move.
        EXPECT_EQ(d.hot, Panel::Hot{});
        // The last light: only the placeholder stays and the light's controls go grey.
        mouse(w, WM_MOUSEMOVE, at(-500, -500));
        mouse(w, WM_RBUTTONUP, at(-500, -500));
        ASSERT_EQ(block().lights.size(), 1u);
        for (int id : {IDC_LIGHT_X_EDIT, IDC_LIGHT_Z_SLIDER, IDC_LIGHT_STRENGTH_EDIT, IDC_LIGHT_COLOUR, IDC_LIGHT_KIND})
            EXPECT_FALSE(enabled(w, id)) << id;
        // The ambient is not one of the lights, so it can still be edited when none is left.
        EXPECT_TRUE(enabled(w, IDC_LIGHT_AMBIENT_EDIT));
        // No hot record: no menu.
        mouse(w, WM_RBUTTONUP, at(900, 900));
        // Four menus: the target, the dismissed one, light 1 and the last light. The click at
        // (900, 900) added none.
        EXPECT_EQ(d.menusShown, 4);
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, StylesReplaceTheLightsAndSurviveTheDefaults)
{
    run(d, [&](CDialog* w) {
        choose(w, IDC_LIGHT_STYLE, 8);
        // The placeholder and the three lights of the style; the last of them is selected.
        ASSERT_EQ(block().lights.size(), 4u);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(block().lights[i].kind, int(LightSourceParam::Point)) << i;
        EXPECT_EQ(d.selected, 3);
        EXPECT_EQ(FilterLightingDlg::styleNumber(), 8);
        EXPECT_FALSE(enabled(w, IDC_LIGHT_ANGLE_EDIT));
        // The same as the portable style.
        FilterLightingParam expected = FilterLightingParam::defaults();
        // The model builds the expected lights alone, with the dialog's own panel scale, so the
        // dialog may not add anything to what the style gives.
        ASSERT_TRUE(QV::LightingStyles::apply(8, d.panelScale(), expected));
        EXPECT_EQ(block().lights, expected.lights);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(block().lights.size(), 2u);
        // The defaults bring back the single light but leave the style list and the remembered
        // number as they were, so the list may show a style that is no longer on the panel.
        EXPECT_EQ(::SendMessageA(item(w, IDC_LIGHT_STYLE), CB_GETCURSEL, 0, 0), 8);
        EXPECT_EQ(FilterLightingDlg::styleNumber(), 8);
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, SwatchesOpenTheColourChoice)
{
    // The application installs the colour panel's dialog; so does the test.
    FilterColourChoice::install(&CColorChoice::Choose);
    run(d, [&](CDialog* w) {
        auto clickSwatch = [&](int id) {
            RECT r;
            ::GetWindowRect(item(w, id), &r);
            ::MapWindowPoints(nullptr, w->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            // A few pixels inside the swatch's corner, in the dialog's client coordinates, as the
            // mouse messages go to the dialog and not to the swatch.
            const POINT p{r.left + 3, r.top + 3};
            mouse(w, WM_LBUTTONDOWN, p, MK_LBUTTON);
            mouse(w, WM_LBUTTONUP, p);
        };
        // Declared outside the hook, which runs during the click and writes the offered colour
        // here by reference.
        QV::Color16 offered;
        // The hook has to be set before the click, because the colour dialog opens and closes
        // within it. It serves one dialog, so each click below sets its own.
        fw::test::OnNextDialog([&](CDialog* c) {
            offered = static_cast<CColorChoice*>(c)->GetColor();
            c->SendMessage(WM_COMMAND, IDCANCEL);
        });
        clickSwatch(IDC_LIGHT_COLOUR);
        EXPECT_EQ(offered, QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
        // Cancelling leaves the light's white as it was.
        EXPECT_EQ(block().lights[1].colour, (QV::ColorWRGB{0xFFFF, 0xFFFF, 0xFFFF}));
        fw::test::OnNextDialog([&](CDialog* c) {
            static_cast<CColorChoice*>(c)->picker.model.current.setRgb(0x2000, 0x8000, 0xC000);
            c->SendMessage(WM_COMMAND, IDOK);
        });
        clickSwatch(IDC_LIGHT_COLOUR);
        EXPECT_EQ(block().lights[1].colour, (QV::ColorWRGB{0x2000, 0x8000, 0xC000}));
        fw::test::OnNextDialog([&](CDialog* c) {
            static_cast<CColorChoice*>(c)->picker.model.current.setRgb(0x1000, 0x1100, 0x1200);
            c->SendMessage(WM_COMMAND, IDOK);
        });
        clickSwatch(IDC_LIGHT_AMBIENT_COLOUR);
        EXPECT_EQ(block().ambient.colour, (QV::ColorWRGB{0x1000, 0x1100, 0x1200}));
        // The ambient's swatch must not touch the selected light's colour.
        EXPECT_EQ(block().lights[1].colour, (QV::ColorWRGB{0x2000, 0x8000, 0xC000}));
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, PresetFilesSaveTheLightsAndLoadCheckedPackages)
{
    d.presetFolder = "C:\\nowhere\\";
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        clickAt(w, at(-500, -500));
        ASSERT_EQ(block().lights.size(), 3u);
        // Saving: the package holds the placeholder, two lights and the ambient.
        fw::test::OnNextDialog([&](CDialog* c) {
            auto* f = static_cast<CParamFileIODlg*>(c);
            EXPECT_EQ(f->m_ext, ".FLT");
            EXPECT_EQ(f->m_folder, "C:\\nowhere\\");
            EXPECT_EQ(f->m_file.sets.size(), 4u);
            c->SendMessage(WM_COMMAND, IDCANCEL);
        });
        click(w, IDC_LIGHT_FILE);
        // Leaving the file dialog with Cancel is no error, so no message is told.
        EXPECT_TRUE(d.told.empty());
        // A foreign file: a message, the lights kept.
        auto loadWith = [&](const std::string& header, int sets) {
            // Stands in for reading a file: the hook fills the package itself and ends the dialog
            // with the result for a loaded file. The header and the count are captured by value,
            // so the hook does not depend on the caller's variables.
            fw::test::OnNextDialog([header, sets](CDialog* c) {
                auto* f = static_cast<CParamFileIODlg*>(c);
                FilterLightingParam two = FilterLightingParam::defaults();
                two.lights.push_back(two.lights[1]);
                two.lights[2].x = 250;
                QV::LightingPresets::toPackage(two, f->m_file.sets);
                // Four sets are the whole package; one set cuts off everything after the first.
                f->m_file.sets.sets.resize(size_t(sets));
                f->m_file.description = header;
                c->EndDialog(CParamFileIODlg::kLoaded);
            });
            click(w, IDC_LIGHT_FILE);
        };
        // The package is complete here, so it is the header alone that gets it refused. The next
        // load has the right header and too few sets, which gives the other message.
        loadWith("something else", 4);
        ASSERT_EQ(d.told.size(), 1u);
        EXPECT_EQ(d.told[0], QV::LightingPresets::kNotLighting);
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(w, IDC_LIGHT_FILE));
        loadWith(QV::LightingPresets::kHeader, 1);
        ASSERT_EQ(d.told.size(), 2u);
        EXPECT_EQ(d.told[1], QV::LightingPresets::kLoadFailed);
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(w, IDC_LIGHT_FILE));
        // Neither refused load changed anything: the clicked light is still there, not the 250 of
        // the package, and the preview is still on.
        EXPECT_EQ(block().lights[2].x, placedX(-500, -500));
        EXPECT_TRUE(checked(w, IDC_FILTER_PREVIEW));
        // A good file: two lights, the second selected, the preview off.
        const size_t before = d.applied.size();
        loadWith(QV::LightingPresets::kHeader, 4);
        EXPECT_EQ(d.told.size(), 2u);
        ASSERT_EQ(block().lights.size(), 3u);
        EXPECT_EQ(block().lights[2].x, 250);
        EXPECT_EQ(d.selected, 2);
        EXPECT_FALSE(checked(w, IDC_FILTER_PREVIEW));
        ASSERT_GT(d.applied.size(), before);
        // The last call carried no block, which is how switching the preview off is recorded.
        EXPECT_FALSE(d.applied.back().has_value());
        click(w, IDCANCEL);
    });
}

TEST_F(LightingDialog, BlockWithoutLightsOpensWithNothingSelected)
{
    // 76 bytes: the ambient and the divisor only.
    std::vector<uint8_t> bytes(76, 0);
    FilterLightingParam b = FilterLightingParam::defaults();
    std::vector<uint8_t> full(size_t(QV::LightingBlock::sizeOf(b)));
    ASSERT_TRUE(QV::LightingBlock::write(b, full.data(), int(full.size())));
    // The ambient and the divisor end the block, so the last 76 bytes, 72 + 4, are a valid block
    // with no light records.
    std::copy(full.end() - 76, full.end(), bytes.begin());
    ASSERT_TRUE(d.SetParam(bytes.data(), int(bytes.size())));
    EXPECT_EQ(block().lights.size(), 1u);
    EXPECT_FALSE(d.SetParam(bytes.data(), 75));
    // Reading adds the placeholder that the bytes lacked, so the block is written back larger than
    // it came: 72 * 2 + 4 = 148.
    EXPECT_EQ(d.GetParamSize(), 148);
    d.toolEngine = nullptr;   // and no layer: a blank thumbnail
    run(d, [&](CDialog* w) {
        EXPECT_EQ(d.selected, 0);
        EXPECT_FALSE(enabled(w, IDC_LIGHT_X_EDIT));
        // Without a layer there is no aspect to follow, so the thumbnail is a square of half the
        // panel, although the work size is 200 x 100.
        EXPECT_EQ(d.thumbWidth, d.side / 2);
        EXPECT_EQ(d.thumbHeight, d.side / 2);
        EXPECT_FLOAT_EQ(d.panelScale().scale, 200.0f / float(d.side / 2));
        // Lights can still be placed.
        clickAt(w, at(100, 100));
        // There is no selected light to copy here, yet the click must still add one and select it.
        EXPECT_EQ(block().lights.size(), 2u);
        EXPECT_EQ(d.selected, 1);
        EXPECT_TRUE(enabled(w, IDC_LIGHT_X_EDIT));
        click(w, IDOK);
    });
    // OK renders the block once with the preview off.
    EXPECT_EQ(d.renders(), 1);
}

// A final render that fails keeps the dialog open with its placement
// panel drawn: the panel's drawing goes only with a render that succeeded.
TEST_F(LightingDialog, AFailedFinalRenderKeepsThePanelDrawn)
{
    struct Failing : Dialog {
        void ApplyParam(const FilterLightingParam* r) override
        {
            // The call is recorded before the throw, so a failed render counts in renders() as
            // well.
            Dialog::ApplyParam(r);
            // A call without a block renders nothing and is let through; only real renders fail.
            if (r && fail)
                throw std::bad_alloc();
        }
        bool fail = true;
    } f;
    // SetUp prepares only the fixture's own dialog, so this one gets its engine and work size
    // here.
    f.toolEngine = doc.engine.get();
    f.workWidth = 200;
    f.workHeight = 100;
    int start = 0;
    const int result = run(f, [&](CDialog* w) {
        // The preview has to be off, or a preview render would run into the failure before OK
        // does.
        if (checked(w, IDC_FILTER_PREVIEW))
            click(w, IDC_FILTER_PREVIEW);
        start = f.renders();
        // Inside the panel beside the thumbnail (white) and on the
        // thumbnail's dark left end.
        const POINT points[] = {{f.panelLeft + 2, f.panelTop + f.side - 3},
                                {f.panelLeft + f.thumbLeft + 1, f.panelTop + f.thumbTop + f.thumbHeight - 2}};
        auto shown = [&] {
            ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // The redraw above paints before it returns, so the pixels read here are the current
            // drawing and not one still waiting for a paint message.
            HDC dc = ::GetDC(w->m_hWnd);
            std::vector<COLORREF> c;
            for (const POINT& p : points)
                c.push_back(::GetPixel(dc, p.x, p.y));
            ::ReleaseDC(w->m_hWnd, dc);
            return c;
        };
        const std::vector<COLORREF> drawn = shown();
        // These make sure the panel really was drawn at first; otherwise two equally blank
        // pictures would pass the comparison after the failure.
        ASSERT_EQ(drawn[0], RGB(255, 255, 255));
        ASSERT_LT(GetRValue(drawn[1]), 64);
        ASSERT_NE(drawn[1], CLR_INVALID);
        click(w, IDOK);
        EXPECT_TRUE(::IsWindow(w->m_hWnd));
        // The failure is reported in one message box and does not leave the dialog as an
        // exception.
        EXPECT_EQ(fw::test::Boxes().size(), 1u);
        EXPECT_EQ(shown(), drawn);
        // Still usable: a click adds a light.
        const size_t lights = block().lights.size();
        // The fixture's at() measures its own dialog, so the point is worked out from this one.
        // (800, 200) is clear of the default light and its target, so the click adds a light.
        const Panel::PanelPoint p = Panel::toPanel(800, 200, f.side, f.panelScale().reference);
        clickAt(w, {f.panelLeft + p.x, f.panelTop + p.y});
        EXPECT_EQ(block().lights.size(), lights + 1);
        // The next OK can now succeed, and only that one closes the dialog.
        f.fail = false;
        click(w, IDOK);
    });
    // Both final renders ran, the failed one and the one that closed it.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(f.renders(), start + 2);
}

} // namespace
} // namespace lighting_dialog_test
