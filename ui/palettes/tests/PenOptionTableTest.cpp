// What the option page shows per tool and what its changes write.
#include <gtest/gtest.h>

#include <string>

#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/PenOptionTable.h"
#include "ui/palettes/tests/BothWays.h"
#include "ui/palettes/tests/SharedOpacity.h"

namespace pen_option_table_test {

using namespace penoption;
using T = CmdPanelTools;

// Expected kinds for one tool number. A kind is the index that the item, caption and range
// functions take; -1 means the tool has no such group.
struct KindCase {
    int tool;
    int op, cond, value, opacity, comp, aa;
};

TEST(PenOptionTable, KindsOfEveryTool)
{
    // As an example, 1139 has operation kind 6, a list of seven items, value kind 5, a slider from
    // 0 to 100, and opacity kind 2, whose caption is the start opacity.
    const KindCase cases[] = {
        {1109, 0, 0, 2, 1, 1, -1},   {1110, 0, 0, 3, 1, 1, -1},   {1111, 1, -1, -1, 1, 1, -1},
        {1956, 1, 9, 4, 1, 1, 2},    {1112, 2, -1, 4, -1, 1, 0},  {1113, 3, -1, 5, 0, 0, -1},
        {1114, -1, -1, -1, 0, -1, -1}, {1116, 0, 0, 2, 0, 0, -1}, {1123, 0, 0, 2, 0, 0, -1},
        {1117, 0, 0, 3, 0, 0, -1},   {1124, 0, 0, 3, 0, 0, -1},   {1118, 1, -1, -1, 0, 0, -1},
        {1119, 2, 2, 4, 0, 0, 0},    {1120, -1, -1, 6, 0, -1, -1}, {1121, -1, 3, -1, -1, -1, -1},
        {1125, 1, 8, -1, 0, -1, -1}, {1126, 0, 6, -1, 0, 0, -1},  {1127, 4, 5, -1, 0, -1, -1},
        {1134, -1, -1, -1, 0, -1, -1}, {1135, -1, -1, 8, 0, -1, -1}, {1136, -1, -1, 9, 0, -1, -1},
        {1137, -1, -1, -1, 0, -1, -1}, {1138, -1, -1, 7, 0, -1, -1}, {1139, 6, 7, 5, 2, 2, 1},
        {1141, 7, -1, -1, 0, 0, -1}, {1140, -1, -1, -1, 0, 0, -1}, {1099, -1, -1, -1, 0, 0, -1},
        {1142, -1, -1, -1, 0, 0, -1}, {1149, -1, -1, -1, 0, 0, -1}, {1115, -1, -1, -1, -1, -1, -1},
        {1122, -1, -1, -1, -1, -1, -1}, {1128, -1, -1, -1, -1, -1, -1}, {1129, -1, -1, -1, -1, -1, -1},
        {0, -1, -1, -1, -1, -1, -1},  {1150, -1, -1, -1, -1, -1, -1},
    };
    for (const KindCase& c : cases) {
        const ToolKinds k = toolKinds(c.tool);
        EXPECT_EQ(k.operation, c.op) << c.tool;
        EXPECT_EQ(k.condition, c.cond) << c.tool;
        EXPECT_EQ(k.value, c.value) << c.tool;
        EXPECT_EQ(k.opacity, c.opacity) << c.tool;
        EXPECT_EQ(k.composition, c.comp) << c.tool;
        EXPECT_EQ(k.antiAlias, c.aa) << c.tool;
        // Tool 1125 has composition kind -1 like several others, so the kind alone cannot tell it
        // apart. This flag must be set for it and for no other row.
        EXPECT_EQ(k.compositionKept, c.tool == 1125) << c.tool;
    }
}

TEST(PenOptionTable, ItemsCaptionsAndRanges)
{
    const int opCounts[] = {2, 3, 2, 3, 4, 0, 7, 2};
    // Kind 5 counts no items and no tool in the table above uses it; the same goes for condition
    // kinds 1 and 4. The numbering therefore has gaps, and later kinds must keep their numbers.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(operationItemCount(k), opCounts[k]) << k;
    const int condCounts[] = {5, 0, 3, 3, 0, 2, 5, 4, 2, 2};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(conditionItemCount(k), condCounts[k]) << k;
    EXPECT_EQ(compositionItemCount(0), 16);
    EXPECT_EQ(compositionItemCount(1), 3);
    EXPECT_EQ(compositionItemCount(2), 4);
    EXPECT_EQ(operationItemCount(-1), 0);
    EXPECT_STREQ(operationItem(1, 2), "ｸﾘｯｸ+ﾄﾞﾗｯｸﾞ");
    EXPECT_STREQ(operationItem(6, 6), "放射状");
    // Asking one past the last item gives a null pointer, not an empty string, so a caller can
    // tell the end of the list.
    EXPECT_EQ(operationItem(6, 7), nullptr);
    EXPECT_STREQ(conditionItem(9, 1), "指定色を除く");
    EXPECT_STREQ(compositionItem(0, 15), "輝度");
    EXPECT_STREQ(compositionLabel(1), "機能");
    EXPECT_STREQ(compositionLabel(2), "位置揺らぎ");
    EXPECT_STREQ(compositionLabel(0), "合成");

    struct Range {
        int kind;
        const char* caption;
        int low, high;
    };
    // The last row is the case of a tool without a value: kind -1 still returns a usable slider
    // description, with an empty caption and a range of 0 to 0.
    const Range values[] = {{2, "R：", 0, 100},      {3, "角数：", 0, 98},   {4, "許容量：", 0, 255},
                            {5, "ﾍﾟﾝｽﾃｯﾌﾟ：", 0, 100}, {6, "強さ：", 0, 30},  {7, "大きさ：", 0, 4},
                            {8, "明るさ：", -256, 256}, {9, "強さ：", 0, 7},   {-1, "", 0, 0}};
    for (const Range& r : values) {
        const SliderKind s = valueSlider(r.kind);
        EXPECT_STREQ(s.caption, r.caption);
        EXPECT_EQ(s.low, r.low);
        EXPECT_EQ(s.high, r.high);
    }
    EXPECT_STREQ(opacitySlider(0).caption, "不透明度");
    EXPECT_EQ(opacitySlider(1).high, 32);
    EXPECT_STREQ(opacitySlider(2).caption, "開始不透明度");
    // The item of the five-entry condition list decides which number fields are open: 2 opens X, 3
    // opens Y, 4 opens both, and 0 and 1 leave both closed.
    for (int item = 0; item < 5; ++item) {
        EXPECT_EQ(xFieldEnabled(item), item == 2 || item == 4);
        EXPECT_EQ(yFieldEnabled(item), item == 3 || item == 4);
    }
}

TEST(PenOptionTable, BlendTableBothWays)
{
    // The position in this array is the list item, so item 7 is mode 1032 and item 1 is mode 2.
    // The list tests further down depend on this order.
    const int modes[] = {1, 2, 3, 7, 8, 4, 9, 1032, 1031, 1029, 6, 5, 1025, 1026, 1027, 1028};
    expectBothWays(modes, [](int i) { return blendModeOfItem(i); }, [](int m) { return blendModeIndex(m); });
    // Items outside 0 to 15 give mode 1, and modes not in the table give item 0. Both fallbacks
    // land on the first entry, so an odd stored mode still selects something.
    EXPECT_EQ(blendModeOfItem(16), 1);
    EXPECT_EQ(blendModeOfItem(-1), 1);
    EXPECT_EQ(blendModeIndex(10), 0);
    EXPECT_EQ(blendModeIndex(0), 0);
}

TEST(PenOptionShown, IndexConversions)
{
    ToolOptions o;
    // Item 2 is derived from the drag flag, not read from the input setting. Input 0 with the flag
    // set shows 2, while input 1 shows 1 even though the flag is still set. For the lasso below, a
    // stored input of 2 without the flag shows 0.
    o.polygonInput = 0;
    o.polygonDrag = 1;
    EXPECT_EQ(shownValues(1118, o).operationItem, 2);
    o.polygonInput = 1;
    EXPECT_EQ(shownValues(1118, o).operationItem, 1);
    o.lassoInput = 2;
    o.lassoDrag = 0;
    EXPECT_EQ(shownValues(1956, o).operationItem, 0);
    // Mode 7 shows as item 6, because the list has seven items and the last one writes mode 7.
    // Mode 6 shows the same item, and modes outside 0 to 7 fall back to item 0.
    for (auto [mode, item] : {std::pair{0, 0}, {1, 1}, {6, 6}, {7, 6}, {8, 0}, {-1, 0}}) {
        o.hoseMode = mode;
        EXPECT_EQ(shownValues(1139, o).operationItem, item) << mode;
    }
    // The items are steps of 0.3, so 0.6 is item 2. A value between steps is not rounded to the
    // nearest: 0.5 shows item 0. Both settings get the same number, so one loop covers both lists.
    for (auto [f, item] : {std::pair{0.0f, 0}, {0.3f, 1}, {0.6f, 2}, {0.9f, 3}, {0.5f, 0}}) {
        o.hoseSizeFluctuation = o.hosePositionFluctuation = f;
        EXPECT_EQ(shownValues(1139, o).conditionItem, item);
        EXPECT_EQ(shownValues(1139, o).compositionItem, item);
    }
    for (auto [c, item] : {std::pair{0, 0}, {1, 1}, {4, 4}, {5, 0}, {-2, 0}}) {
        o.shapeConstraint = c;
        o.lineConstraint = c;
        EXPECT_EQ(shownValues(1109, o).conditionItem, item);
        EXPECT_EQ(shownValues(1126, o).conditionItem, item);
    }
    // The fields show whole numbers cut towards zero: 12.9 becomes 12 and -3.7 becomes -3, where
    // rounding down would give -4.
    o.fixedWidth = 12.9f;
    o.fixedHeight = -3.7f;
    EXPECT_EQ(shownValues(1116, o).x, 12);
    EXPECT_EQ(shownValues(1116, o).y, -3);
    // The setting and the item run in opposite directions: closed is item 0 and not closed is item
    // 1. The change handler has to turn the item round in the same way.
    o.polygonClosed = 1;
    EXPECT_EQ(shownValues(1125, o).conditionItem, 0);
    o.polygonClosed = 0;
    EXPECT_EQ(shownValues(1125, o).conditionItem, 1);
    // A stored function of 3 is past the three-item list and shows as item 0. The magic wand reads
    // its own setting, so it shows 2 at the same time.
    o.selectionFunction = 3;
    o.wandFunction = 2;
    EXPECT_EQ(shownValues(1109, o).compositionItem, 0);
    EXPECT_EQ(shownValues(1112, o).compositionItem, 2);
    // The slider counts up as the divisor halves: 16 is position 0, 8 is 1, and so on to 1 at
    // position 4.
    for (auto [d, v] : {std::pair{1, 4}, {2, 3}, {4, 2}, {8, 1}, {16, 0}}) {
        o.mosaicDivisor = d;
        EXPECT_EQ(shownValues(1138, o).value, v) << d;
    }
    // A count of 7 shows as 5, two less, since the first polygon has three corners and sits at
    // slider position 1. A count of 2 is not reduced and shows as 2.
    o.cornerCount = 7;
    EXPECT_EQ(shownValues(1110, o).value, 5);
    o.cornerCount = 2;
    EXPECT_EQ(shownValues(1124, o).value, 2);
    // Tolerances are stored in 16 bits and shown by their high byte, so 0x1234 shows as 0x12 and
    // the low byte is dropped.
    o.floodTolerance = 0x1234;
    o.lassoTolerance = 0xFF00;
    EXPECT_EQ(shownValues(1119, o).value, 0x12);
    EXPECT_EQ(shownValues(1956, o).value, 0xFF);
    o.hosePenStep = 0.25f;
    EXPECT_EQ(shownValues(1139, o).value, 25);
    o.hoseStartScale = 1.5f;
    o.hoseEndScale = 0.5f;
    EXPECT_EQ(shownValues(1139, o).x, 150);
    EXPECT_EQ(shownValues(1139, o).y, 50);
}

TEST(PenOptionApply, SharedOpacityQuantisedOnEightComposes)
{
    CmdPanelTools panel;
    // The 16-bit level 0x8000 shows as 128. Writing it back multiplies by 257, which gives 0x8080,
    // so even an unmoved slider changes the stored level. The text is the percentage: 128 of 255
    // is 50.
    panel.options.paintOpacity = 0x8000;
    panel.ApplyOptions();
    const Shown s = shownValues(1113, panel.options);
    EXPECT_EQ(s.opacity, 128);
    const Effect e = applyOpacity(panel, 1113, s.opacity);
    EXPECT_EQ(e.text, 50);
    for (QV::Pinsel::Compose* c : sharedOpacityComposes(panel))
        EXPECT_EQ(c->strength, 0x8080);
    EXPECT_EQ(panel.options.paintOpacity, 0x8080);
    // The airbrush and the stamp keep opacities of their own, so a change to the shared one must
    // leave them at full strength.
    EXPECT_EQ(panel.airbrushCompose.strength, 0xFFFF);
    EXPECT_EQ(panel.options.airbrushOpacity, 0xFFFF);
    EXPECT_EQ(panel.options.stampOpacity, 0xFFFF);
}

TEST(PenOptionApply, OwnOpacities)
{
    CmdPanelTools panel;
    // Here 51 of 255 is 20 percent, and the stored level is 51 * 257 = 13107. Only the airbrush
    // setting may move; the shared opacity stays full.
    EXPECT_EQ(applyOpacity(panel, 1114, 51).text, 20);
    EXPECT_EQ(panel.options.airbrushOpacity, 51 * 257);
    EXPECT_EQ(panel.options.paintOpacity, 0xFFFF);
    applyOpacity(panel, 1134, 100);
    EXPECT_EQ(panel.options.stampOpacity, 100 * 257);
    // The stamp's level goes to the brush pen, while its compose object stays at full strength.
    // Writing both would apply the opacity twice.
    EXPECT_EQ(panel.brushPen.opacity, 100 * 257);
    EXPECT_EQ(panel.stampCompose.strength, 0xFFFF);
    // For the selection tools this slider is the feather, and the returned text is the number
    // itself, not a percentage. 40 is cut to the top of the range, 32.
    EXPECT_EQ(applyOpacity(panel, 1110, 40).text, 32);   // feather within its limit
    EXPECT_EQ(panel.options.selectionFeather, 32);
    const Effect hose = applyOpacity(panel, 1139, 10);
    EXPECT_TRUE(hose.hose);
    EXPECT_EQ(panel.options.hoseStartOpacity, 2570);
}

TEST(PenOptionApply, ValueSliderPerTool)
{
    CmdPanelTools panel;
    applyValue(panel, 1123, 30);
    EXPECT_EQ(panel.options.cornerRadius, 30.0f);
    // The option and the live shape object must both take the new radius. If only the option
    // changed, the shape would keep its old corners.
    EXPECT_EQ(panel.rectLineShape.cornerRadius, 30.0f);
    // A stored corner count of 1 is shown as 1 and so becomes 3.
    panel.options.cornerCount = 1;
    EXPECT_EQ(applyValue(panel, 1124, shownValues(1124, panel.options).value).text, 3);
    EXPECT_EQ(panel.options.cornerCount, 3);
    // Slider position 0 is kept as count 0, while position 1 already means 3 corners. Counts of 1
    // and 2 therefore cannot come from the slider.
    EXPECT_EQ(applyValue(panel, 1110, 0).text, 0);
    EXPECT_EQ(panel.options.cornerCount, 0);
    applyValue(panel, 1119, 255);
    // Tolerances are written as the value shifted up by eight bits, so 255 becomes 0xFF00 and 1
    // becomes 0x100. Opacities differ: they are multiplied by 257 and reach 0xFFFF.
    EXPECT_EQ(panel.options.floodTolerance, 0xFF00);
    applyValue(panel, 1956, 1);
    EXPECT_EQ(panel.options.lassoTolerance, 0x100);
    applyValue(panel, 1113, 40);
    EXPECT_EQ(panel.options.brushStep, 40);
    EXPECT_EQ(panel.brushPen.spacingPercent, 40);
    applyValue(panel, 1120, 12);
    EXPECT_EQ(panel.options.waterDropStrength, 12.0f);
    applyValue(panel, 1135, -200);
    EXPECT_EQ(panel.options.illuminationBrightness, -200);
    EXPECT_EQ(applyValue(panel, 1136, 9).text, 7);
    EXPECT_EQ(panel.options.sharpenStrength, 7);
    const int divisor[] = {16, 8, 4, 2, 1}, text[] = {2, 4, 8, 16, 32};
    // The loop runs one step past each end to check the clamp: -1 behaves as 0 and 5 as 4. The
    // text is 32 divided by the divisor, so position 1 stores 8 and shows 4.
    for (int v = -1; v <= 5; ++v) {
        const int c = v < 0 ? 0 : v > 4 ? 4 : v;
        EXPECT_EQ(applyValue(panel, 1138, v).text, text[c]);
        EXPECT_EQ(panel.options.mosaicDivisor, divisor[c]);
    }
    EXPECT_TRUE(applyValue(panel, 1139, 50).hose);
    EXPECT_FLOAT_EQ(panel.options.hosePenStep, 0.5f);
}

TEST(PenOptionApply, OperationList)
{
    CmdPanelTools panel;
    // Click+drag sets the flag, drag keeps it, showing selects drag.
    EXPECT_TRUE(operationChanged(panel, 1118, 2).reselect);
    EXPECT_EQ(panel.options.polygonInput, 2);
    EXPECT_EQ(panel.options.polygonDrag, 1);
    operationChanged(panel, 1118, 1);
    EXPECT_EQ(panel.options.polygonInput, 1);
    EXPECT_EQ(panel.options.polygonDrag, 1);
    EXPECT_EQ(shownValues(1118, panel.options).operationItem, 1);
    // The lasso follows the same flag rule: click and drag sets it, and item 0 clears it again.
    operationChanged(panel, 1956, 2);
    EXPECT_EQ(panel.options.lassoDrag, 1);
    operationChanged(panel, 1956, 0);
    EXPECT_EQ(panel.options.lassoDrag, 0);
    operationChanged(panel, 1116, 1);
    EXPECT_EQ(panel.options.shapeFromCentre, 1);
    operationChanged(panel, 1126, 1);
    EXPECT_EQ(panel.options.lineFromCentre, 1);
    EXPECT_TRUE(operationChanged(panel, 1112, 1).reselect);
    EXPECT_EQ(panel.options.floodInput, 1);
    operationChanged(panel, 1113, 2);
    EXPECT_EQ(panel.options.brushDirection, 2);
    EXPECT_EQ(panel.penGesture.block.lineMode, 2);
    // Item 5 is past the three directions and is stored as 0, not cut to the last one.
    operationChanged(panel, 1113, 5);
    EXPECT_EQ(panel.options.brushDirection, 0);
    EXPECT_TRUE(operationChanged(panel, 1127, 3).reselect);
    EXPECT_EQ(panel.options.eraserShape, 3);
    // The list skips mode 6, so item 6 writes 7. Only item 1, mode 1, opens the division field.
    // The loop ends with mode 7 stored, which the check after it needs.
    const int modes[] = {0, 1, 2, 3, 4, 5, 7};
    for (int i = 0; i < 7; ++i) {
        const Effect e = operationChanged(panel, 1139, i);
        EXPECT_EQ(panel.options.hoseMode, modes[i]);
        EXPECT_EQ(e.enableAntiAlias, i == 1 ? 1 : 0);
        EXPECT_TRUE(e.hose);
    }
    EXPECT_EQ(shownValues(1139, panel.options).operationItem, 6);
    operationChanged(panel, 1141, 1);
    EXPECT_EQ(panel.options.arcConnected, 1);
    EXPECT_EQ(panel.arcGesture.chain, 1);
}

TEST(PenOptionApply, ConditionAndCompositionLists)
{
    CmdPanelTools panel;
    conditionChanged(panel, 1117, 4);
    EXPECT_EQ(panel.options.shapeConstraint, 4);
    // An item past the list goes back to 0, no constraint value being stored that the list cannot
    // show.
    conditionChanged(panel, 1117, 7);
    EXPECT_EQ(panel.options.shapeConstraint, 0);
    conditionChanged(panel, 1126, 3);
    EXPECT_EQ(panel.options.lineConstraint, 3);
    EXPECT_TRUE(conditionChanged(panel, 1119, 2).reselect);
    EXPECT_EQ(panel.options.bucketSource, 2);
    EXPECT_TRUE(conditionChanged(panel, 1121, 1).reselect);
    EXPECT_EQ(panel.options.smudgeMix, 1);
    // The item is turned round on the way in: item 1 stores 0 and item 0 stores 1, matching what
    // the shown values do on the way out.
    conditionChanged(panel, 1125, 1);
    EXPECT_EQ(panel.options.polygonClosed, 0);
    conditionChanged(panel, 1125, 0);
    EXPECT_EQ(panel.options.polygonClosed, 1);
    EXPECT_TRUE(conditionChanged(panel, 1127, 0).reselect);
    EXPECT_EQ(panel.options.eraserMode, 0);
    conditionChanged(panel, 1139, 2);
    EXPECT_FLOAT_EQ(panel.options.hoseSizeFluctuation, 0.6f);
    // The lasso's mode also governs its anti-alias field: 0 in the effect closes the field and 1
    // opens it. The page applies this without having to know the tool's rule.
    EXPECT_EQ(conditionChanged(panel, 1956, 1).enableAntiAlias, 0);
    EXPECT_EQ(panel.options.lassoMode, 1);
    EXPECT_EQ(conditionChanged(panel, 1956, 0).enableAntiAlias, 1);
    EXPECT_EQ(panel.options.lassoMode, 0);
    // Tool 1111 has no condition list, so a change reported for it must ask for no reselection.
    const Effect none = conditionChanged(panel, 1111, 1);
    EXPECT_FALSE(none.reselect);

    // A change made with the magic wand writes the wand's setting and the selection setting
    // together, so the two agree afterwards. Item 9 from the lasso is out of range and stores 0.
    compositionChanged(panel, 1112, 2);
    EXPECT_EQ(panel.options.selectionFunction, 2);
    EXPECT_EQ(panel.options.wandFunction, 2);
    compositionChanged(panel, 1956, 9);
    EXPECT_EQ(panel.options.selectionFunction, 0);
    compositionChanged(panel, 1139, 3);
    EXPECT_FLOAT_EQ(panel.options.hosePositionFluctuation, 0.9f);
    compositionChanged(panel, 1113, 7);
    EXPECT_EQ(panel.options.paintBlendMode, 1032);
    EXPECT_EQ(panel.paintCompose.blendMode, 1032);
    // Item 40 is outside the blend table and stores mode 1. The write reaches the paint setting
    // although 1125 has composition kind -1.
    compositionChanged(panel, 1125, 40);
    EXPECT_EQ(panel.options.paintBlendMode, 1);
}

TEST(PenOptionApply, NumberFieldsKeepTheirLimits)
{
    CmdPanelTools panel;
    Effect e;
    EXPECT_EQ(xFieldChanged(panel, 1126, 300, e), 300);
    // The line tool has its own width and height, apart from the fixed size that the rectangle and
    // oval tools use.
    EXPECT_EQ(panel.options.lineWidth, 300.0f);
    EXPECT_EQ(yFieldChanged(panel, 1109, 77, e), 77);
    EXPECT_EQ(panel.options.fixedHeight, 77.0f);
    // The panel's limits hold for what the field writes.
    xFieldChanged(panel, 1116, 2000000000, e);
    // The stored size is held between 1 and 65535: two thousand million is cut to the top here,
    // and -5 becomes 1 below.
    EXPECT_EQ(panel.options.fixedWidth, 65535.0f);
    yFieldChanged(panel, 1126, -5, e);
    EXPECT_EQ(panel.options.lineHeight, 1.0f);
    Effect hose;
    // For the hose the fields are percentages from 10 to 200, and the returned number is what the
    // field should show. 5 comes back as 10 and is stored as the scale 0.1; 999 comes back as 200,
    // stored as 2.0.
    EXPECT_EQ(xFieldChanged(panel, 1139, 5, hose), 10);
    EXPECT_FLOAT_EQ(panel.options.hoseStartScale, 0.1f);
    EXPECT_EQ(yFieldChanged(panel, 1139, 999, hose), 200);
    EXPECT_FLOAT_EQ(panel.options.hoseEndScale, 2.0f);
    EXPECT_TRUE(hose.hose);
}

TEST(PenOptionApply, AntiAliasFieldAndUpDown)
{
    CmdPanelTools panel;
    const int before = panel.options.floodAntiAlias;
    // Typing 7 shows 4 and leaves the setting to the up-down control.
    EXPECT_EQ(antiAliasFieldValue(1112, 7), 4);
    EXPECT_EQ(panel.options.floodAntiAlias, before);
    EXPECT_EQ(antiAliasFieldValue(1139, 0), 1);
    EXPECT_EQ(antiAliasFieldValue(1139, 5000), 1000);
    Effect e;
    // Stepping takes the number in the field, moves it by the delta and stores the result. The
    // range is 0 to 4 for the flood and lasso fields, each with its own setting, and 1 to 1000 for
    // the hose.
    EXPECT_EQ(antiAliasStep(panel, 1112, 4, 1, e), 4);
    EXPECT_EQ(panel.options.floodAntiAlias, 4);
    EXPECT_EQ(antiAliasStep(panel, 1956, 0, -1, e), 0);
    EXPECT_EQ(panel.options.lassoAntiAlias, 0);
    EXPECT_EQ(panel.options.floodAntiAlias, 4);
    EXPECT_EQ(antiAliasStep(panel, 1139, 1000, 1, e), 1000);
    EXPECT_EQ(antiAliasStep(panel, 1139, 5, -1, e), 4);
    EXPECT_EQ(panel.options.hoseDivisions, 4);
    EXPECT_TRUE(e.hose);
    // The largest int plus one would overflow, which is undefined in C++. The step must still come
    // out at the limit of 4.
    EXPECT_EQ(antiAliasStep(panel, 1112, 2147483647, 1, e), 4);
}

TEST(PenOptionApply, FinishReselectsWithoutNotifying)
{
    // Counts the tool notifications that leave the panel. The count must stay 0, as finishing a
    // change selects the same tool again and listeners have nothing new to learn.
    struct Events : PanelEvents {
        int told = 0;
        void toolBoxTool(int) override { ++told; }
    } events;
    CmdPanelTools panel(&events);
    panel.SelectTool(1127, false);
    // The change handler only reports in its effect that a reselection is due; finish is what
    // carries it out. The two calls belong together, in this order.
    finish(panel, 1127, conditionChanged(panel, 1127, 1));
    EXPECT_EQ(panel.CurrentTool(), 1127);
    EXPECT_EQ(events.told, 0);
    // Without a current hose command the hose is chosen again.
    finish(panel, 1139, applyValue(panel, 1139, 30));
    EXPECT_EQ(panel.CurrentTool(), 1139);
    EXPECT_EQ(events.told, 0);
}

} // namespace pen_option_table_test

TEST(PenOptionTips, TipAndHelpIdsPerToolGroup)
{
    using T = CmdPanelTools;
    // Tip and help can differ for one control. The mono tool's opacity slider has the plain tip
    // 1266 but the help of the opacity group, 1824. Help ids are the resource id plus 0x10000.
    const struct {
        int tool, control, tip, help;
    } cases[] = {
        {T::ToolSelectRect, 1262, 1818, 0x10000 + 1818}, {T::ToolOval, 1262, 1819, 0x10000 + 1819},
        {T::ToolBucket, 1262, 1820, 0x10000 + 1820},     {T::ToolImageHose, 1262, 1821, 0x10000 + 1821},
        {T::ToolWaterDrop, 1262, 1822, 0x10000 + 1822},  {T::ToolMosaic, 1262, 1262, 0x10000 + 1262},
        {T::ToolBrush, 1282, 1262, 0x10000 + 1262},      {T::ToolBrush, 1266, 1824, 0x10000 + 1824},
        {T::ToolAirbrush, 1266, 1824, 0x10000 + 1824},   {T::ToolLasso, 1266, 1823, 0x10000 + 1823},
        {T::ToolImageHose, 1266, 1832, 0x10000 + 1832},  {T::ToolMono, 1266, 1266, 0x10000 + 1824},
        {T::ToolStamp, 1264, 1264, 0x10000 + 1824},      {T::ToolSelectOval, 1263, 1263, 0x10000 + 1823},
        {T::ToolBrush, 1268, 1826, 0x10000 + 1826},      {T::ToolMagicWand, 1268, 1825, 0x10000 + 1825},
        {T::ToolImageHose, 1268, 1969, 0x10000 + 1969},  {T::ToolMosaic, 1268, 1268, 0x10000 + 1826},
        {T::ToolImageHose, 1267, 1267, 0x10000 + 1969},  {T::ToolBrush, 1269, 1270, 0x10000 + 1270},
        {T::ToolImageHose, 1271, 1970, 0x10000 + 1970},  {T::ToolRect, 1272, 1272, 0x10000 + 1272},
        {T::ToolImageHose, 1274, 1973, 0x10000 + 1973},  {T::ToolBucket, 1273, 1275, 0x10000 + 1275},
        {T::ToolImageHose, 1276, 1971, 0x10000 + 1971},  {T::ToolLine, 1277, 1277, 0x10000 + 1277},
        {T::ToolImageHose, 1279, 1972, 0x10000 + 1972},  {T::ToolLine, 1278, 1279, 0x10000 + 1279},
        {T::ToolBrush, 1275, 1275, 0x10000 + 1275},      {T::ToolBrush, 1801, 1801, 0x10000 + 1801},
        {T::ToolBrush, 0, 0, 0x20000 + 139},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.control);
        // Control 0 stands for a spot with no control. It has no tip to check, but it still has
        // help: the page's own, 0x20000 + 139.
        if (c.control != 0) {
            EXPECT_EQ(penoption::tipId(c.tool, c.control), c.tip);
        }
        EXPECT_EQ(penoption::helpContext(c.tool, c.control), c.help);
    }
}
