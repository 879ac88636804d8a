/*
 * Checks the brush state behind the page without a window: the scale between diameter and slider,
 * the brush kept for each tool, the pens and outline shapes it writes to, and the stored record.
 * BrushState gets the tools and a controls interface; here the interface is a fake that records
 * what it is told. SetTool picks the mode and slot and loads that tool's brush, SetBrush then
 * changes it, rebuilds the pen and writes the controls. While it writes, Updating() is true, which
 * keeps the controls' notifications from being taken as new input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/tiles/ARCBase.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/brushes/BrushState.h"
#include "ui/palettes/brushes/BrushStateRecord.h"
#include "ui/palettes/brushes/DiameterScale.h"

namespace brush_state_test {

using namespace brushes;

namespace {

// Records the calls made by the state and answers each write with a SetBrush from inside it, as
// real edits and sliders would by notifying their parent. It calls back even while the guard is
// up, so the state itself has to ignore the call.
struct FakeControls : BrushPageControls {
    struct Written {
        int diameterPosition, densityPosition, diameterText, densityText;
        bool guarded;
    };
    // Set after construction, because the state needs the controls first. While it is null, writes
    // are only recorded.
    BrushState* state = nullptr;
    std::vector<Written> writes;
    std::vector<int> shown;
    // -1 means it was not called yet, which differs from both 0 and 1.
    int densityEnabled = -1;
    int selectionCleared = 0;
    BrushValues preview{};
    int invalidated = 0;

    void WriteControls(int dp, int np, int dt, int nt) override
    {
        writes.push_back({dp, np, dt, nt, state && state->Updating()});
        // The page's own notifications arrive inside the write.
        if (state)
            state->SetBrush(static_cast<float>(dt), -1, -1, -1);
    }
    void EnableDensity(bool on) override { densityEnabled = on ? 1 : 0; }
    void ShowList(int mode) override { shown.push_back(mode); }
    void ClearStampSelection() override { ++selectionCleared; }
    void PreviewBrush(const BrushValues& v, bool inv) override
    {
        preview = v;
        invalidated += inv ? 1 : 0;
    }
};

// The page's notification handler: calls back only outside the guard.
struct GuardedControls : FakeControls {
    void WriteControls(int dp, int np, int dt, int nt) override
    {
        writes.push_back({dp, np, dt, nt, state && state->Updating()});
        // The state raises the guard around its writes, so here the call normally does not happen
        // and the tests see only their own SetBrush calls.
        if (state && !state->Updating())
            state->SetBrush(static_cast<float>(dt), -1, -1, -1);
    }
};

// The members are built in order: the state takes references to panel and controls and so comes
// last, then the controls get their pointer back. Copying a Fixture would leave that pointer on
// the old state.
struct Fixture {
    CmdPanelTools panel;
    GuardedControls controls;
    BrushState state{panel, controls};
    Fixture() { controls.state = &state; }
};

// A rebuild gives the pen a new stamp, so a changed address shows that it took place. An address
// taken before SetBrush is only compared, not read through, since the old bitmap may be gone.
const QV::FBitmap16Bit* stampOf(CWFormPen& pen)
{
    return pen.stamp.get();
}

} // namespace

TEST(DiameterScale, BothDirections)
{
    // One to one up to 100, then 100 + (d - 100) / 10: 105 gives 100.5 and 250 gives 115.
    struct Case {
        float diameter;
        float position;
    } cases[] = {{1, 1}, {50, 50}, {100, 100}, {105, 100.5f}, {110, 101}, {250, 115}, {500, 140}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(diameterToSlider(c.diameter), c.position) << c.diameter;
        // The page shows whole positions, so diameters 101 to 109 share position 100 with 100
        // itself.
        EXPECT_EQ(static_cast<int>(diameterToSlider(c.diameter)), static_cast<int>(c.position)) << c.diameter;
    }
    // The way back above 100 is 100 + (p - 100) * 10, so position 120 gives 300.
    struct Back {
        int position;
        float diameter;
    } back[] = {{1, 1}, {99, 99}, {100, 100}, {101, 110}, {120, 300}, {140, 500}};
    for (const Back& b : back)
        EXPECT_EQ(sliderToDiameter(static_cast<float>(b.position)), b.diameter) << b.position;
    // Compared exactly: a result slightly under 140 would be cut to 139 and miss the end of the
    // slider.
    EXPECT_EQ(diameterToSlider(500), 140.0f);
}

TEST(BrushState, StampModeRebuildsOnlyTheFormThatNeedsIt)
{
    enum Form { None, Brush, Air, Smudge };
    const BrushValues stored{16, 50, 100, 0};
    // When lastApplied differs from slot, the call only loads the slot's stored brush and ignores
    // the values passed: 30, 20, 50, 90 after a switch still ends as 16, 50, 100, 0. When they
    // match, the form is rebuilt if a value differs, or, for the brush pen, if the image flag is
    // set.
    struct Case {
        const char* what;
        int slot;
        int lastApplied;
        uint8_t imageFlag;
        BrushValues in;
        Form rebuilt;
        BrushValues currentAfter;
    } cases[] = {
        {"brush, changed", 1113, 1113, 0, {30, 50, 100, 0}, Brush, {30, 50, 100, 0}},
        {"brush, equal", 1113, 1113, 0, stored, None, stored},
        {"brush, equal but image flag", 1113, 1113, 1, stored, Brush, stored},
        {"brush after a switch loads", 1113, 1114, 0, {30, 20, 50, 90}, None, stored},
        {"airbrush, changed", 1114, 1114, 0, {20, 50, 100, 0}, Air, {20, 50, 100, 0}},
        {"airbrush, equal", 1114, 1114, 0, stored, None, stored},
        {"airbrush after a switch loads", 1114, 1113, 0, {40, 50, 100, 0}, None, stored},
        {"smudge, changed angle", 1121, 1121, 0, {16, 50, 100, 45}, Smudge, {16, 50, 100, 45}},
        {"smudge after a switch loads", 1121, 0, 0, {70, 50, 100, 0}, None, stored},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The fields are set directly, not through SetTool, so that lastApplied can be given any
        // value.
        f.state.mode = BrushState::ModeStamp;
        f.state.toolSlot = c.slot;
        f.state.lastApplied = c.lastApplied;
        f.state.imageStamp = c.imageFlag;
        const auto* b0 = stampOf(f.panel.brushPen);
        const auto* a0 = stampOf(f.panel.airbrushPen);
        const auto* s0 = stampOf(f.panel.smudgePen);
        const uint16_t airOpacity = f.panel.airbrushPen.opacity;
        // The result is 1 in each case, so it does not tell whether a form was rebuilt.
        EXPECT_EQ(f.state.SetBrush(c.in.diameter, c.in.density, c.in.aspect, c.in.angle), 1);
        EXPECT_EQ(stampOf(f.panel.brushPen) != b0, c.rebuilt == Brush) << c.what;
        EXPECT_EQ(stampOf(f.panel.airbrushPen) != a0, c.rebuilt == Air) << c.what;
        EXPECT_EQ(stampOf(f.panel.smudgePen) != s0, c.rebuilt == Smudge) << c.what;
        // After a load the current brush is the stored one, not the one passed in.
        EXPECT_EQ(f.state.current, c.currentAfter) << c.what;
        EXPECT_EQ(f.state.lastApplied, c.slot) << c.what;
        EXPECT_EQ(f.state.Stored(c.slot), c.rebuilt != None ? c.in : stored) << c.what;
        if (c.rebuilt == Brush) {
            EXPECT_EQ(f.panel.brushPen.radius, c.in.diameter * 0.5f) << c.what;
            // A generated stamp has replaced the image, so the flag is cleared.
            EXPECT_EQ(f.state.imageStamp, 0) << c.what;
        }
        if (c.rebuilt == Air) {
            EXPECT_EQ(f.panel.airbrushPen.radius, c.in.diameter * 0.5f) << c.what;
        } else {
            // The airbrush opacity comes from the density, so it must stay when another form, or
            // none, is rebuilt.
            EXPECT_EQ(f.panel.airbrushPen.opacity, airOpacity) << c.what;
        }
        if (c.rebuilt == Smudge) {
            EXPECT_EQ(f.panel.smudgePen.radius, c.in.diameter * 0.5f) << c.what;
        }
        // The controls show the current brush, truncated.
        ASSERT_FALSE(f.controls.writes.empty()) << c.what;
        const auto& w = f.controls.writes.back();
        EXPECT_EQ(w.diameterText, static_cast<int>(c.currentAfter.diameter)) << c.what;
        EXPECT_EQ(w.densityPosition, static_cast<int>(c.currentAfter.density)) << c.what;
        EXPECT_TRUE(w.guarded) << c.what;
        EXPECT_EQ(f.controls.preview, c.currentAfter) << c.what;
    }
}

TEST(BrushState, AirbrushDensityBecomesOpacity)
{
    // The density is cut to a whole number, scaled to 0..255 and cut again, then multiplied by 257
    // to fill 16 bits. For 50 this is 127 * 257 = 0x7F7F; 50.9 gives the same because it is cut to
    // 50 first; 1 gives 2.55, cut to 2.
    struct Case {
        float density;
        uint16_t opacity;
    } cases[] = {{100, 0xFFFF}, {50, 0x7F7F}, {0, 0}, {50.9f, 0x7F7F}, {1, 2 * 257}};
    for (const Case& c : cases) {
        Fixture f;
        f.state.mode = BrushState::ModeStamp;
        // Both slots are set alike, so the SetBrush below applies its values instead of loading
        // the stored ones.
        f.state.toolSlot = f.state.lastApplied = BrushState::SlotAirbrush;
        f.state.SetBrush(24, c.density, 100, 0);
        EXPECT_EQ(f.panel.airbrushPen.opacity, c.opacity) << c.density;
        // The stamp is built with density 0: sub-stamps, no full core.
        EXPECT_GT(f.panel.airbrushPen.subStampCount, 0) << c.density;
    }
}

TEST(BrushState, ImageStampGoesToTheBrushPen)
{
    Fixture f;
    f.state.SetTool(1113);
    QV::FBitmap16Bit node(9, 9, 1);
    // One full value in the middle, to recognise the image in the pen afterwards.
    node.setValueAt(QV::Point(4, 4), 0xFFFF, false);
    // -1 leaves a value as it is; only the diameter and the image are given.
    f.state.SetBrush(9, -1, -1, -1, &node);
    EXPECT_EQ(f.state.imageStamp, 1);
    ASSERT_NE(f.panel.brushPen.stamp, nullptr);
    EXPECT_EQ(f.panel.brushPen.stamp->width, 9);
    EXPECT_EQ(f.panel.brushPen.stamp->valueAt(QV::Point(4, 4)), 0xFFFF);
    // Half the diameter passed in, 9 / 2.
    EXPECT_EQ(f.panel.brushPen.radius, 4.5f);
    // A stamp brush equal to the stored one still rebuilds.
    const BrushValues stored = f.state.brushTool;
    const auto* before = stampOf(f.panel.brushPen);
    f.state.SetBrush(stored.diameter, stored.density, stored.aspect, stored.angle);
    EXPECT_NE(stampOf(f.panel.brushPen), before);
    EXPECT_EQ(f.state.imageStamp, 0);
    // A generated stamp is one wider than its diameter: 10 for diameter 9, where the image was 9.
    EXPECT_EQ(f.panel.brushPen.stamp->width, 1 + static_cast<int>(stored.diameter));
}

TEST(BrushState, SwitchingToolsShowsEachToolsBrush)
{
    Fixture f;
    f.state.SetTool(1113);
    EXPECT_EQ(f.state.mode, BrushState::ModeStamp);
    EXPECT_EQ(f.controls.densityEnabled, 1);
    EXPECT_EQ(f.state.current, BrushState::kInitialTool);   // loaded, not rebuilt
    f.state.SetBrush(30, -1, -1, -1);
    EXPECT_EQ(f.state.brushTool.diameter, 30);

    // Remembered before the switch, to show that choosing the airbrush does not rebuild its stamp.
    const auto* air = stampOf(f.panel.airbrushPen);
    f.state.SetTool(1114);
    EXPECT_EQ(f.state.toolSlot, BrushState::SlotAirbrush);
    // The airbrush still has its own 16; the 30 set before belongs to the brush tool only.
    EXPECT_EQ(f.state.current.diameter, 16);
    EXPECT_EQ(stampOf(f.panel.airbrushPen), air);
    EXPECT_EQ(f.controls.writes.back().diameterText, 16);
    EXPECT_EQ(f.controls.writes.back().diameterPosition, 16);
    // The first change after the switch rebuilds, because SetTool has already loaded the
    // airbrush's values.
    f.state.SetBrush(sliderToDiameter(20), -1, -1, -1);
    EXPECT_NE(stampOf(f.panel.airbrushPen), air);
    EXPECT_EQ(f.state.airbrush.diameter, 20);

    // Any other tool takes the brush tool's slot.
    f.state.SetTool(1127);
    EXPECT_EQ(f.state.toolSlot, BrushState::SlotBrush);
    // The brush tool's 30 comes back, unaffected by the 20 given to the airbrush.
    EXPECT_EQ(f.state.current.diameter, 30);
    EXPECT_GE(f.controls.selectionCleared, 2);
}

TEST(BrushState, LineModeWritesTheOutlineWidths)
{
    // The polygon width is split in two: a is half of it rounded up to a whole number, b the rest,
    // so they add up to the width. Width 3 gives 2 and 1, width 1 gives 1 and 0, and 7.5 gives 4
    // and 3.5.
    struct Case {
        float width;
        float a, b;
    } cases[] = {{10, 5, 5}, {1, 1, 0}, {3, 2, 1}, {500, 250, 250}, {7.5f, 4, 3.5f}};
    for (const Case& c : cases) {
        Fixture f;
        f.state.SetTool(1113);
        f.state.SetTool(1124);
        EXPECT_EQ(f.state.mode, BrushState::ModeLine);
        EXPECT_EQ(f.controls.densityEnabled, 0);
        EXPECT_EQ(f.controls.shown.back(), BrushState::ModeLine);
        f.state.SetBrush(c.width, -1, -1, -1);
        // The rectangle and oval outlines take the width whole; only the polygon splits it.
        EXPECT_EQ(f.panel.rectLineShape.lineWidth, c.width);
        EXPECT_EQ(f.panel.ovalLineShape.lineWidth, c.width);
        EXPECT_EQ(f.panel.polygonLineShape.widthA, c.a) << c.width;
        EXPECT_EQ(f.panel.polygonLineShape.widthB, c.b) << c.width;
        EXPECT_EQ(f.state.line.diameter, c.width);
        EXPECT_EQ(f.controls.preview.diameter, c.width);
    }
}

TEST(BrushState, LineModeTakesTheOutlineWidthAndIgnoresUnchanged)
{
    Fixture f;
    // Entering line mode reads the width from the rectangle shape, so 12 becomes the line brush
    // and reaches the controls.
    f.panel.rectLineShape.lineWidth = 12;
    f.state.SetTool(1123);
    EXPECT_EQ(f.state.line.diameter, 12);
    EXPECT_EQ(f.controls.writes.back().diameterText, 12);
    EXPECT_EQ(f.controls.writes.back().densityText, 100);

    // Three values that differ from the line brush's 12 and from each other, so a write to one of
    // the shapes would show.
    f.panel.rectLineShape.lineWidth = 99;
    f.panel.ovalLineShape.lineWidth = 98;
    f.panel.polygonLineShape.widthA = 97;
    const size_t writes = f.controls.writes.size();
    // All values are kept, so the call returns 1 without touching shapes or controls.
    EXPECT_EQ(f.state.SetBrush(-1, -1, -1, -1), 1);
    EXPECT_EQ(f.panel.rectLineShape.lineWidth, 99);
    EXPECT_EQ(f.panel.ovalLineShape.lineWidth, 98);
    EXPECT_EQ(f.panel.polygonLineShape.widthA, 97);
    EXPECT_EQ(f.controls.writes.size(), writes);

    // Another outline tool changes nothing either.
    const size_t shown = f.controls.shown.size();
    // The page is already in line mode, so the list is not shown again and the controls are not
    // rewritten.
    f.state.SetTool(1125);
    EXPECT_EQ(f.controls.shown.size(), shown);
    EXPECT_EQ(f.controls.writes.size(), writes);
}

TEST(BrushState, ControlsAreWrittenInsideTheGuard)
{
    CmdPanelTools panel;
    FakeControls controls;   // calls SetBrush from inside every write
    BrushState state(panel, controls);
    controls.state = &state;
    state.SetTool(1113);
    state.SetBrush(250, 40, -1, -1);
    // Without a write the loop below would check nothing and back() would not be valid.
    ASSERT_FALSE(controls.writes.empty());
    for (const auto& w : controls.writes)
        EXPECT_TRUE(w.guarded);
    EXPECT_EQ(controls.writes.back().diameterPosition, 115);
    EXPECT_EQ(controls.writes.back().diameterText, 250);
    EXPECT_EQ(controls.writes.back().densityText, 40);
    // The calls made from inside the writes have not changed the stored brush.
    EXPECT_EQ(state.brushTool.diameter, 250);
}

TEST(BrushState, RestoringGivesEachToolItsBrushAndKeepsTheTool)
{
    // The third value is the slot left after restoring. In line mode it is 1121, the smudge slot,
    // although 1113 was chosen before.
    struct Case {
        int tool;
        int modeAfter, slotAfter;
    } cases[] = {{1113, BrushState::ModeStamp, 1113}, {1114, BrushState::ModeStamp, 1114},
                 {1121, BrushState::ModeStamp, 1121}, {1124, BrushState::ModeLine, 1121}};
    for (const Case& c : cases) {
        Fixture f;
        f.state.SetTool(1113);
        f.state.SetTool(c.tool);
        // Four different brushes, so a mix-up would show. ApplyBrushes takes the line first,
        // unlike the order here.
        const BrushValues brush{40, 30, 60, 90}, air{24, 50, 100, 0}, smudge{12, 50, 100, 0}, line{6, 100, 100, 0};
        f.state.ApplyBrushes(line, brush, air, smudge);
        EXPECT_EQ(f.state.mode, c.modeAfter) << c.tool;
        EXPECT_EQ(f.state.toolSlot, c.slotAfter) << c.tool;
        EXPECT_EQ(f.state.brushTool, brush) << c.tool;
        EXPECT_EQ(f.state.airbrush, air) << c.tool;
        EXPECT_EQ(f.state.smudge, smudge) << c.tool;
        EXPECT_EQ(f.state.line, line) << c.tool;
        // The pens are rebuilt for all three painting tools, not only the chosen one; each radius
        // is half the diameter, 40 / 2 = 20.
        EXPECT_EQ(f.panel.brushPen.radius, 20.0f) << c.tool;
        EXPECT_EQ(f.panel.airbrushPen.radius, 12.0f) << c.tool;
        EXPECT_EQ(f.panel.airbrushPen.opacity, 0x7F7F) << c.tool;
        EXPECT_EQ(f.panel.smudgePen.radius, 6.0f) << c.tool;
        EXPECT_EQ(f.panel.rectLineShape.lineWidth, 6.0f) << c.tool;
        // Width 6 splits evenly into 3 and 3.
        EXPECT_EQ(f.panel.polygonLineShape.widthA, 3.0f) << c.tool;
        // What the page shows depends on the mode: the line brush in line mode, otherwise the
        // brush of the current slot.
        const BrushValues shown = c.modeAfter == BrushState::ModeLine ? line : f.state.Stored(c.slotAfter);
        EXPECT_EQ(f.state.mode == BrushState::ModeStamp ? f.state.current : f.state.line, shown) << c.tool;
        EXPECT_EQ(f.controls.preview, shown) << c.tool;
        EXPECT_EQ(f.controls.writes.back().diameterText, static_cast<int>(shown.diameter)) << c.tool;
    }
    // The reset gives every tool the initial brush and the line width 10.
    Fixture f;
    f.state.SetTool(1113);
    f.state.SetBrush(99, 10, 20, 30);
    f.state.ResetBrushes();
    EXPECT_EQ(f.state.brushTool, BrushState::kInitialTool);
    EXPECT_EQ(f.state.current, BrushState::kInitialTool);
    EXPECT_EQ(f.state.line, BrushState::kResetLine);
    // Half the initial diameter of 16, so the reset has reached the pen as well as the stored
    // values.
    EXPECT_EQ(f.panel.brushPen.radius, 8.0f);
    EXPECT_EQ(f.state.mode, BrushState::ModeStamp);
}

TEST(BrushStateRecord, ExactSizeAndCheckedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    BrushStateRecord in;
    in.brushTool = {30, 20, 60, 90};
    // Values that are not finite fall back one by one to the initial tool's: the diameter becomes
    // 16 and the aspect 100, while density 50 and angle 10 are kept.
    in.airbrush = {nan, 50, inf, 10};
    // Finite values out of range are limited: diameter to 500, density to 0, aspect to 100. The
    // angle wraps instead, -90 + 360 = 270.
    in.smudge = {1e9f, -3, 250, -90};
    in.line = {nan, nan, nan, nan};
    in.folder = "C:\\Brushes\\";
    // One byte more than a record, so the read with kSize + 1 names memory that exists.
    uint8_t bytes[BrushStateRecord::kSize + 1] = {};
    in.write(bytes);
    // Field by field.
    uint32_t bits;
    float thirty = 30;
    std::memcpy(&bits, &thirty, 4);
    // The record begins with the brush tool's diameter, as a little-endian float.
    EXPECT_EQ(QV::loadLE32(bytes), bits);
    // The folder follows four brushes of four 4-byte floats, 64 bytes. The 12 bytes compared
    // include the terminator.
    EXPECT_EQ(std::memcmp(bytes + 64, "C:\\Brushes\\", 12), 0);

    BrushStateRecord out;
    EXPECT_FALSE(out.read(bytes, BrushStateRecord::kSize - 1));
    EXPECT_FALSE(out.read(bytes, BrushStateRecord::kSize + 1));
    // A refused size leaves the record with its initial values.
    EXPECT_EQ(out.brushTool, BrushState::kInitialTool);
    ASSERT_TRUE(out.read(bytes, BrushStateRecord::kSize));
    EXPECT_EQ(out.brushTool, (BrushValues{30, 20, 60, 90}));
    EXPECT_EQ(out.airbrush, (BrushValues{16, 50, 100, 10}));
    EXPECT_EQ(out.smudge, (BrushValues{500, 0, 100, 270}));
    EXPECT_EQ(out.line, BrushState::kInitialLine);
    EXPECT_EQ(out.folder, "C:\\Brushes\\");

    // A folder without its terminator counts as none.
    std::memset(bytes + 64, 'a', BrushStateRecord::kFolderSize);
    ASSERT_TRUE(out.read(bytes, BrushStateRecord::kSize));
    EXPECT_EQ(out.folder, "");
    // One too long to be stored is written empty.
    in.folder.assign(BrushStateRecord::kFolderSize, 'b');
    in.write(bytes);
    ASSERT_TRUE(out.read(bytes, BrushStateRecord::kSize));
    EXPECT_EQ(out.folder, "");
}

} // namespace brush_state_test
