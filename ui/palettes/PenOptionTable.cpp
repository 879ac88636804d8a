/*
 * Drives the option page of the pen box: what each control shows for a tool, and what a change to
 * it writes. A table gives each tool a kind per control, and the kind selects the item list, the
 * slider range and the option field. shownValues turns stored options into control positions,
 * while the apply and changed functions do the reverse and return an Effect. The caller then
 * passes that Effect to finish, which refreshes the hose or selects the tool again. Both
 * directions must agree on every conversion, so change them in pairs.
 */
#include "ui/palettes/PenOptionTable.h"

#include <algorithm>
#include <iterator>

#include "filters/framework/FilterOutFocus3.h"
#include "ui/palettes/CmdPanelTools.h"

namespace penoption {

namespace {

using T = CmdPanelTools;

struct KindRow {
    int tool;
    ToolKinds kinds;
};

// The numbers stand for operation, condition, value, opacity, composition and anti-alias kinds, in
// that order. -1 matches no list, slider or case. The lasso's {1, 9, 4, 1, 1, 2} thus reads
// lassoInput, lassoMode, lassoTolerance, the feather, the selection function and lassoAntiAlias.
constexpr KindRow kKinds[] = {
    {T::ToolSelectRect, {0, 0, 2, 1, 1, -1}},
    {T::ToolSelectOval, {0, 0, 3, 1, 1, -1}},
    {T::ToolSelectPolygon, {1, -1, -1, 1, 1, -1}},
    {T::ToolLasso, {1, 9, 4, 1, 1, 2}},
    {T::ToolMagicWand, {2, -1, 4, -1, 1, 0}},
    {T::ToolBrush, {3, -1, 5, 0, 0, -1}},
    {T::ToolAirbrush, {-1, -1, -1, 0, -1, -1}},
    {T::ToolFillRect, {0, 0, 2, 0, 0, -1}},
    {T::ToolRect, {0, 0, 2, 0, 0, -1}},
    {T::ToolFillOval, {0, 0, 3, 0, 0, -1}},
    {T::ToolOval, {0, 0, 3, 0, 0, -1}},
    {T::ToolFillPolygon, {1, -1, -1, 0, 0, -1}},
    {T::ToolBucket, {2, 2, 4, 0, 0, 0}},
    {T::ToolWaterDrop, {-1, -1, 6, 0, -1, -1}},
    {T::ToolSmudge, {-1, 3, -1, -1, -1, -1}},
    {T::ToolPolygon, {1, 8, -1, 0, -1, -1, true}},
    {T::ToolLine, {0, 6, -1, 0, 0, -1}},
    {T::ToolEraser, {4, 5, -1, 0, -1, -1}},
    {T::ToolStamp, {-1, -1, -1, 0, -1, -1}},
    {T::ToolIllumination, {-1, -1, 8, 0, -1, -1}},
    {T::ToolSharpen, {-1, -1, 9, 0, -1, -1}},
    {T::ToolMono, {-1, -1, -1, 0, -1, -1}},
    {T::ToolMosaic, {-1, -1, 7, 0, -1, -1}},
    {T::ToolImageHose, {6, 7, 5, 2, 2, 1}},
    {T::ToolArc, {7, -1, -1, 0, 0, -1}},
    {T::ToolQuarterArc, {-1, -1, -1, 0, 0, -1}},
    {T::ToolCutter, {-1, -1, -1, 0, 0, -1}},
};

// Relies on the path tools being consecutive in the tool enum, as do the other range tests on
// tools below.
bool isPathTool(int tool) { return tool >= T::ToolPathDirect && tool <= T::ToolPathConvert; }

struct Items {
    const char* const* items;
    int count;
};

template <size_t N>
constexpr Items itemsOf(const char* const (&list)[N])
{
    return {list, int(N)};
}

// The kind's list in a table by kind; none for a kind outside it.
template <size_t N>
Items kindItems(const Items (&table)[N], int kind)
{
    return kind >= 0 && kind < int(N) ? table[kind] : Items{nullptr, 0};
}

const char* const kOp0[] = {"対角線で指定", "中心から指定"};
const char* const kOp1[] = {"ｸﾘｯｸ", "ﾄﾞﾗｯｸﾞ", "ｸﾘｯｸ+ﾄﾞﾗｯｸﾞ"};
const char* const kOp2[] = {"ｸﾘｯｸ", "ﾄﾞﾗｯｸﾞ"};
const char* const kOp3[] = {"任意", "水平", "垂直"};
const char* const kOp4[] = {"ﾌﾞﾗｼ", "四角形", "楕円", "ﾎﾟﾘｺﾞﾝ"};
const char* const kOp6[] = {"標準", "分割", "上→下", "下→上", "左→右", "右→左", "放射状"};
const char* const kOp7[] = {"連続しない", "連続する"};

Items operationItems(int kind)
{
    // The list's position is the kind number, so kind 5, which has no items, needs an empty entry
    // to keep 6 and 7 in place.
    static const Items kLists[] = {itemsOf(kOp0), itemsOf(kOp1), itemsOf(kOp2), itemsOf(kOp3),
                                   itemsOf(kOp4), {nullptr, 0},  itemsOf(kOp6), itemsOf(kOp7)};
    return kindItems(kLists, kind);
}

const char* const kCond0[] = {"任意", "正形", "x固定", "y固定", "xy固定"};
const char* const kCond2[] = {"描画色", "背景色", "透明"};
const char* const kCond3[] = {"色なし", "描画色", "背景色"};
const char* const kCond5[] = {"背景色", "透明色"};
const char* const kCond6[] = {"任意", "45度", "x固定", "y固定", "xy固定"};
const char* const kCond7[] = {"なし", "小", "中", "大"};
const char* const kCond8[] = {"閉じる", "開く"};
const char* const kCond9[] = {"輪郭抽出", "指定色を除く"};

Items conditionItems(int kind)
{
    // Kinds 1 and 4 are empty entries for the same reason.
    static const Items kLists[] = {itemsOf(kCond0), {nullptr, 0},     itemsOf(kCond2), itemsOf(kCond3), {nullptr, 0},
                                   itemsOf(kCond5), itemsOf(kCond6), itemsOf(kCond7), itemsOf(kCond8), itemsOf(kCond9)};
    return kindItems(kLists, kind);
}

// Runs parallel to kBlendModes, entry for entry. Adding or moving a name here needs the same
// change there, or the list would select a different mode from the one it names.
const char* const kComp0[] = {"通常", "乗算", "反転乗算", "加算", "減算", "ｽｸﾘｰﾝ", "ｵｰﾊﾞｰﾚｲ", "ｿﾌﾄﾗｲﾄ",
                              "ﾊｰﾄﾞﾗｲﾄ", "覆焼き", "暗いところ", "明るいところ", "色相", "彩度", "色相と彩度", "輝度"};
const char* const kComp1[] = {"標準", "追加", "削除"};
const char* const kComp2[] = {"なし", "小", "中", "大"};

Items compositionItems(int kind)
{
    static const Items kLists[] = {itemsOf(kComp0), itemsOf(kComp1), itemsOf(kComp2)};
    return kindItems(kLists, kind);
}

// An item outside the list gives null rather than an empty text.
const char* itemOf(Items list, int item)
{
    return item >= 0 && item < list.count ? list.items[item] : nullptr;
}

// Blend modes in the order of the sixteen names in kComp0. Item 3 stands for mode 7, for example,
// so an item number must never be stored as a mode.
constexpr int kBlendModes[] = {1, 2, 3, 7, 8, 4, 9, 1032, 1031, 1029, 6, 5, 1025, 1026, 1027, 1028};

// Exact comparison works because fluctuationOfItem stores these same float literals. A value that
// is none of them, such as 0.5, shows as item 0.
int fluctuationItem(float f)
{
    if (f == 0.3f)
        return 1;
    if (f == 0.6f)
        return 2;
    if (f == 0.9f)
        return 3;
    return 0;
}

float fluctuationOfItem(int i)
{
    return i == 1 ? 0.3f : i == 2 ? 0.6f : i == 3 ? 0.9f : 0.0f;
}

// Input 1 is tested before the drag flag, because operationChanged leaves the flag untouched when
// item 1 is chosen. A leftover flag therefore does not turn item 1 into item 2.
int inputItem(int32_t input, uint8_t drag)
{
    return input == 1 ? 1 : drag ? 2 : 0;
}

// Used in both directions, for showing and for storing, so an unknown constraint becomes 0 either
// way.
int constraintItem(int32_t c) { return c >= 1 && c <= 4 ? c : 0; }

// Floats shown as integers are truncated; values far outside int stay in it.
int truncated(float f)
{
    // Written as a negated comparison so that NaN lands here too; it becomes 0, and values at or
    // below the lower limit become INT32_MIN.
    if (!(f > -2147483648.0f))
        return f != f ? 0 : INT32_MIN;
    // As a float this literal rounds up to 2147483648, the first value that no longer fits.
    // Converting it to int would be undefined, hence the >=.
    if (f >= 2147483647.0f)
        return INT32_MAX;
    return int(f);
}

// Tools whose opacity slider sets one common level. The airbrush, the stamp and the image hose are
// outside it and keep levels of their own.
bool sharesOpacity(int tool)
{
    return tool == T::ToolCutter || tool == T::ToolBrush || (tool >= T::ToolFillRect && tool <= T::ToolSmudge) ||
           (tool >= T::ToolRect && tool <= T::ToolEraser) || (tool >= T::ToolIllumination && tool <= T::ToolMosaic) ||
           (tool >= T::ToolQuarterArc && tool <= T::ToolPathConvert);
}

bool isSelectionTool(int tool)
{
    return tool == T::ToolSelectRect || tool == T::ToolSelectOval || tool == T::ToolSelectPolygon ||
           tool == T::ToolLasso;
}

// These six share one constraint and one pair of fixed sizes, so a choice made for the rectangle
// also holds for the oval.
bool isShapeTool(int tool)
{
    return tool == T::ToolSelectRect || tool == T::ToolSelectOval || tool == T::ToolFillRect ||
           tool == T::ToolFillOval || tool == T::ToolRect || tool == T::ToolOval;
}

// Integer division drops the fraction: 128 gives 50, 254 gives 99, and only 255 reaches 100.
int percent(int v) { return v * 100 / 255; }

// Every write goes through the panel's limits before the tools see it.
template <class F>
void update(CmdPanelTools& panel, F&& change)
{
    // The change is made on a copy, so panel.options never holds a value that has not been
    // limited. The limits may alter what was written; a caller that needs the final value reads
    // panel.options after this returns.
    ToolOptions o = panel.options;
    change(o);
    toolrec::limitOptions(o);
    panel.options = o;
    panel.ApplyOptions();
}

} // namespace

// Tools in neither the table nor the path range get a default ToolKinds.
ToolKinds toolKinds(int tool)
{
    for (const KindRow& r : kKinds)
        if (r.tool == tool)
            return r.kinds;
    // Path tools have only the shared opacity slider and the blend mode list.
    if (isPathTool(tool))
        return {-1, -1, -1, 0, 0, -1};
    return {};
}

// Reads options only and changes nothing. The kind selects the control's meaning, and the tool is
// consulted where one kind is backed by several fields. A stored value that has no list item falls
// back to item 0, so the lists get a valid selection even from odd options.
Shown shownValues(int tool, const ToolOptions& o)
{
    const ToolKinds k = toolKinds(tool);
    Shown s;
    switch (k.operation) {
    case 0: s.operationItem = (tool == T::ToolLine ? o.lineFromCentre : o.shapeFromCentre) ? 1 : 0; break;
    case 1:
        s.operationItem = tool == T::ToolLasso ? inputItem(o.lassoInput, o.lassoDrag)
                                               : inputItem(o.polygonInput, o.polygonDrag);
        break;
    case 2: s.operationItem = o.floodInput == 1 ? 1 : 0; break;
    case 3: s.operationItem = o.brushDirection >= 0 && o.brushDirection <= 2 ? o.brushDirection : 0; break;
    case 4: s.operationItem = o.eraserShape >= 0 && o.eraserShape <= 3 ? o.eraserShape : 0; break;
    // Mode 7 shows as item 6, the reverse of kModes in operationChanged. Mode 6 has no item of its
    // own and shows there too.
    case 6: s.operationItem = o.hoseMode >= 1 && o.hoseMode <= 6 ? o.hoseMode : o.hoseMode == 7 ? 6 : 0; break;
    case 7: s.operationItem = o.arcConnected ? 1 : 0; break;
    default: break;
    }
    switch (k.condition) {
    case 0:
        s.conditionItem = constraintItem(o.shapeConstraint);
        // The sizes are filled in whatever the constraint is; xFieldEnabled and yFieldEnabled
        // decide separately which field applies.
        s.x = truncated(o.fixedWidth);
        s.y = truncated(o.fixedHeight);
        break;
    case 6:
        s.conditionItem = constraintItem(o.lineConstraint);
        s.x = truncated(o.lineWidth);
        s.y = truncated(o.lineHeight);
        break;
    case 2: s.conditionItem = o.bucketSource >= 0 && o.bucketSource <= 2 ? o.bucketSource : 0; break;
    case 3: s.conditionItem = o.smudgeMix >= 0 && o.smudgeMix <= 2 ? o.smudgeMix : 0; break;
    case 5: s.conditionItem = o.eraserMode == 1 ? 1 : 0; break;
    case 7:
        s.conditionItem = fluctuationItem(o.hoseSizeFluctuation);
        s.x = truncated(o.hoseStartScale * 100.0f);
        s.y = truncated(o.hoseEndScale * 100.0f);
        break;
    // The list puts the closed form first, so the flag and the item number are opposites.
    case 8: s.conditionItem = o.polygonClosed ? 0 : 1; break;
    case 9: s.conditionItem = o.lassoMode ? 1 : 0; break;
    default: break;
    }
    switch (k.value) {
    case 2: s.value = truncated(o.cornerRadius); break;
    // The slider leaves out the counts 1 and 2, which make no polygon: 3 corners sit at position 1
    // and 100 at position 98, while 0 stays 0. applyValue adds the 2 back.
    case 3: s.value = o.cornerCount >= 3 ? o.cornerCount - 2 : o.cornerCount; break;
    // Tolerances are kept as the slider position times 256. Position 200 is stored as 51200, and
    // the shift returns 200.
    case 4: s.value = ((tool == T::ToolLasso ? o.lassoTolerance : o.floodTolerance) & 0xFFFF) >> 8; break;
    case 5: s.value = tool == T::ToolImageHose ? truncated(o.hosePenStep * 100.0f) : o.brushStep; break;
    case 6: s.value = truncated(o.waterDropStrength); break;
    case 7:
        // The divisor falls as the slider rises: 16 is position 0 and 1 is position 4. An unlisted
        // divisor shows as position 0.
        s.value = o.mosaicDivisor == 1 ? 4 : o.mosaicDivisor == 2 ? 3 : o.mosaicDivisor == 4 ? 2
                : o.mosaicDivisor == 8 ? 1 : 0;
        break;
    case 8: s.value = o.illuminationBrightness; break;
    case 9: s.value = o.sharpenStrength; break;
    default: break;
    }
    switch (k.opacity) {
    // The feather is stored in slider units, so it needs no shift, unlike the 16-bit opacities.
    case 1: s.opacity = o.selectionFeather; break;
    case 2: s.opacity = o.hoseStartOpacity >> 8; break;
    case 0:
        switch (tool) {
        // applyOpacity stores v * 257, which repeats the byte in both halves, so the high byte is
        // exactly the old position: 128 becomes 32896, and 32896 >> 8 is 128.
        case T::ToolAirbrush: s.opacity = o.airbrushOpacity >> 8; break;
        case T::ToolWaterDrop: s.opacity = o.waterDropOpacity >> 8; break;
        case T::ToolEraser: s.opacity = o.eraserOpacity >> 8; break;
        case T::ToolStamp: s.opacity = (o.stampOpacity & 0xFFFF) >> 8; break;
        case T::ToolIllumination: s.opacity = o.illuminationOpacity >> 8; break;
        case T::ToolSharpen: s.opacity = o.sharpenOpacity >> 8; break;
        case T::ToolMono: s.opacity = o.monoOpacity >> 8; break;
        case T::ToolMosaic: s.opacity = o.mosaicOpacity >> 8; break;
        default: s.opacity = o.paintOpacity >> 8; break;
        }
        break;
    default: break;
    }
    switch (k.composition) {
    case 0: s.compositionItem = blendModeIndex(o.paintBlendMode); break;
    case 1: {
        // The wand has a field of its own, though compositionChanged writes the same value to
        // both.
        const int32_t f = tool == T::ToolMagicWand ? o.wandFunction : o.selectionFunction;
        s.compositionItem = f == 1 || f == 2 ? f : 0;
        break;
    }
    case 2: s.compositionItem = fluctuationItem(o.hosePositionFluctuation); break;
    default: break;
    }
    switch (k.antiAlias) {
    case 0: s.antiAlias = o.floodAntiAlias; break;
    // For the image hose this control edits the number of divisions, not smoothing.
    case 1: s.antiAlias = o.hoseDivisions; break;
    case 2: s.antiAlias = o.lassoAntiAlias; break;
    default: break;
    }
    return s;
}

// The six lookups below accept any kind and item: an unknown kind counts 0 items, and a text that
// does not exist comes back as null, which the caller has to check for.
int operationItemCount(int kind) { return operationItems(kind).count; }
const char* operationItem(int kind, int item) { return itemOf(operationItems(kind), item); }
int conditionItemCount(int kind) { return conditionItems(kind).count; }
const char* conditionItem(int kind, int item) { return itemOf(conditionItems(kind), item); }
int compositionItemCount(int kind) { return compositionItems(kind).count; }
const char* compositionItem(int kind, int item) { return itemOf(compositionItems(kind), item); }

const char* compositionLabel(int kind)
{
    // Kinds without a label of their own, -1 included, get the blend mode label.
    return kind == 1 ? "機能" : kind == 2 ? "位置揺らぎ" : "合成";
}

// The limits are slider positions, not stored units. For kinds 3, 4 and 7 they are converted in
// applyValue and shownValues, so a wider range here needs those conversions checked as well. An
// unknown kind gives an empty range.
SliderKind valueSlider(int kind)
{
    switch (kind) {
    case 2: return {"R：", 0, 100};
    case 3: return {"角数：", 0, 98};
    case 4: return {"許容量：", 0, 255};
    case 5: return {"ﾍﾟﾝｽﾃｯﾌﾟ：", 0, 100};
    case 6: return {"強さ：", 0, 30};
    case 7: return {"大きさ：", 0, 4};
    case 8: return {"明るさ：", -256, 256};
    case 9: return {"強さ：", 0, 7};
    default: return {"", 0, 0};
    }
}

SliderKind opacitySlider(int kind)
{
    switch (kind) {
    case 0: return {"不透明度", 0, 255};
    case 1: return {"ぼかし", 0, 32};
    case 2: return {"開始不透明度", 0, 255};
    default: return {"", 0, 0};
    }
}

// Takes item numbers of condition kinds 0 and 6, where 2 fixes x, 3 fixes y and 4 fixes both. The
// hose's condition list numbers its items differently and must not be passed here.
bool xFieldEnabled(int constraintItem) { return constraintItem == 2 || constraintItem == 4; }
bool yFieldEnabled(int constraintItem) { return constraintItem == 3 || constraintItem == 4; }

int blendModeOfItem(int item)
{
    return item >= 0 && item < int(std::size(kBlendModes)) ? kBlendModes[item] : 1;
}

// An unlisted mode shows as item 0, so applying that item again would replace it with mode 1.
int blendModeIndex(int mode)
{
    for (int i = 0; i < int(std::size(kBlendModes)); ++i)
        if (kBlendModes[i] == mode)
            return i;
    return 0;
}

// Stores slider position v for the tool and returns in text the number to display, which can
// differ from v. Tools of one family write the same field, so a radius set for the selection
// rectangle also applies to the drawn ones.
Effect applyValue(CmdPanelTools& panel, int tool, int v)
{
    Effect e;
    e.text = v;
    switch (tool) {
    case T::ToolSelectRect:
    case T::ToolFillRect:
    case T::ToolRect: update(panel, [&](ToolOptions& o) { o.cornerRadius = float(v); }); break;
    case T::ToolSelectOval:
    case T::ToolFillOval:
    case T::ToolOval: {
        // Position 1 means 3 corners, the smallest polygon; 0 or below stores 0.
        const int count = v > 0 ? v + 2 : 0;
        update(panel, [&](ToolOptions& o) { o.cornerCount = count; });
        e.text = count;
        break;
    }
    case T::ToolMagicWand:
    // The mask keeps 16 bits, so 255 becomes 65280, but 256 would wrap round to 0. The slider's
    // upper limit of 255 keeps clear of that.
    case T::ToolBucket: update(panel, [&](ToolOptions& o) { o.floodTolerance = (v * 256) & 0xFFFF; }); break;
    case T::ToolLasso: update(panel, [&](ToolOptions& o) { o.lassoTolerance = (v * 256) & 0xFFFF; }); break;
    case T::ToolBrush:
        update(panel, [&](ToolOptions& o) { o.brushStep = v; });
        // The pen takes the spacing from the options rather than from v, so it gets the limited
        // value.
        panel.brushPen.spacingPercent = panel.options.brushStep;
        break;
    case T::ToolWaterDrop:
        update(panel, [&](ToolOptions& o) { o.waterDropStrength = float(v); });
        // Larger drops run on a coarser grid, as the blur command does.
        if (panel.waterDropFilter) {
            // Whole tens of strength count: 9 gives a skip of 0, 25 gives 2 and 30 gives 3. The
            // dirty flag has to go with the new skips, as the filter's kernel depends on its
            // settings.
            const int skip = int(panel.options.waterDropStrength) / 10;
            panel.waterDropFilter->skipX = skip;
            panel.waterDropFilter->skipY = skip;
            panel.waterDropFilter->kernelDirty = 1;
        }
        break;
    case T::ToolIllumination: update(panel, [&](ToolOptions& o) { o.illuminationBrightness = v; }); break;
    case T::ToolSharpen:
        // Clamped before storing, so the displayed number is the same one that is handed to the
        // options.
        e.text = std::clamp(v, 0, 7);
        update(panel, [&](ToolOptions& o) { o.sharpenStrength = e.text; });
        break;
    case T::ToolMosaic: {
        // Divisor times displayed size is 32 in every position. Position 1, for example, stores 8
        // and displays 4. The two tables must keep equal length and order.
        static constexpr int kDivisor[] = {16, 8, 4, 2, 1};
        static constexpr int kText[] = {2, 4, 8, 16, 32};
        const int c = std::clamp(v, 0, 4);
        update(panel, [&](ToolOptions& o) { o.mosaicDivisor = kDivisor[c]; });
        e.text = kText[c];
        break;
    }
    case T::ToolImageHose:
        update(panel, [&](ToolOptions& o) { o.hosePenStep = float(v) * 0.01f; });
        e.hose = true;
        break;
    default: break;
    }
    return e;
}

Effect applyOpacity(CmdPanelTools& panel, int tool, int v)
{
    Effect e;
    // Multiplying by 257 spreads 0 to 255 evenly over the full 16-bit range: 255 * 257 is exactly
    // 65535, where 256 would stop at 65280.
    const int level = std::clamp(v, 0, 255) * 257;
    e.text = percent(v);
    if (sharesOpacity(tool)) {
        // All seven levels move together, so setting the brush's opacity also sets the eraser's.
        // shownValues can then read each tool's own field and find the same level.
        update(panel, [&](ToolOptions& o) {
            o.paintOpacity = o.eraserOpacity = o.waterDropOpacity = o.illuminationOpacity = o.sharpenOpacity =
                o.monoOpacity = o.mosaicOpacity = uint16_t(level);
        });
        panel.SetComposeOpacity(panel.backgroundCompose, uint16_t(level));
    } else if (isSelectionTool(tool)) {
        // Feathering uses v itself, not the widened level, and displays the limited result instead
        // of a percentage.
        update(panel, [&](ToolOptions& o) { o.selectionFeather = v; });
        e.text = panel.options.selectionFeather;
    } else if (tool == T::ToolAirbrush) {
        update(panel, [&](ToolOptions& o) { o.airbrushOpacity = uint16_t(level); });
    } else if (tool == T::ToolStamp) {
        update(panel, [&](ToolOptions& o) { o.stampOpacity = level; });
        // The stamp's level is carried by the pen, while its compose is put at full opacity.
        panel.SetComposeOpacity(panel.stampCompose, 0xFFFF);
        panel.brushPen.opacity = uint16_t(level);
    } else if (tool == T::ToolImageHose) {
        update(panel, [&](ToolOptions& o) { o.hoseStartOpacity = uint16_t(level); });
        e.hose = true;
    }
    return e;
}

Effect operationChanged(CmdPanelTools& panel, int tool, int i)
{
    Effect e;
    // Item 1 leaves the drag flag as it was; inputItem allows for that.
    auto input = [&](int32_t& chosen, uint8_t& drag) {
        chosen = i;
        if (i == 2)
            drag = 1;
        else if (i == 0)
            drag = 0;
    };
    switch (tool) {
    case T::ToolSelectRect:
    case T::ToolSelectOval:
    case T::ToolFillRect:
    case T::ToolFillOval:
    case T::ToolRect:
    case T::ToolOval: update(panel, [&](ToolOptions& o) { o.shapeFromCentre = i != 0; }); break;
    case T::ToolLine: update(panel, [&](ToolOptions& o) { o.lineFromCentre = i != 0; }); break;
    case T::ToolSelectPolygon:
    case T::ToolFillPolygon:
    case T::ToolPolygon:
        update(panel, [&](ToolOptions& o) { input(o.polygonInput, o.polygonDrag); });
        e.reselect = true;
        break;
    case T::ToolLasso:
        update(panel, [&](ToolOptions& o) { input(o.lassoInput, o.lassoDrag); });
        e.reselect = true;
        break;
    case T::ToolMagicWand:
    case T::ToolBucket:
        update(panel, [&](ToolOptions& o) { o.floodInput = i; });
        e.reselect = true;
        break;
    case T::ToolBrush: {
        const int d = i == 1 ? 1 : i == 2 ? 2 : 0;
        update(panel, [&](ToolOptions& o) { o.brushDirection = d; });
        // The gesture keeps a line mode of its own, so it is set along with the option.
        panel.penGesture.block.lineMode = d;
        break;
    }
    case T::ToolLoupe: e.reselect = true; break;
    case T::ToolEraser:
        update(panel, [&](ToolOptions& o) { o.eraserShape = i; });
        e.reselect = true;
        break;
    case T::ToolImageHose: {
        // Indexed by list item. The last item stores 7, not 6, and shownValues maps it back.
        static constexpr int kModes[] = {0, 1, 2, 3, 4, 5, 7};
        const int mode = i >= 1 && i <= 6 ? kModes[i] : 0;
        update(panel, [&](ToolOptions& o) { o.hoseMode = mode; });
        // The divisions field matters only in mode 1, so the other modes switch it off.
        e.enableAntiAlias = mode == 1 ? 1 : 0;
        e.hose = true;
        break;
    }
    case T::ToolArc: update(panel, [&](ToolOptions& o) { o.arcConnected = i != 0; }); break;
    default: break;
    }
    return e;
}

Effect conditionChanged(CmdPanelTools& panel, int tool, int i)
{
    Effect e;
    // Handled ahead of the switch because the six shape tools share one field and need neither a
    // reselect nor a hose refresh.
    if (isShapeTool(tool)) {
        update(panel, [&](ToolOptions& o) { o.shapeConstraint = constraintItem(i); });
        return e;
    }
    switch (tool) {
    case T::ToolLine: update(panel, [&](ToolOptions& o) { o.lineConstraint = constraintItem(i); }); break;
    case T::ToolBucket:
        update(panel, [&](ToolOptions& o) { o.bucketSource = i; });
        e.reselect = true;
        break;
    case T::ToolSmudge:
        update(panel, [&](ToolOptions& o) { o.smudgeMix = i; });
        e.reselect = true;
        break;
    // Item 0 is the closed polygon, so the flag is the inverse of the item.
    case T::ToolPolygon: update(panel, [&](ToolOptions& o) { o.polygonClosed = i == 0 ? 1 : 0; }); break;
    case T::ToolEraser:
        update(panel, [&](ToolOptions& o) { o.eraserMode = i; });
        e.reselect = true;
        break;
    case T::ToolImageHose:
        update(panel, [&](ToolOptions& o) { o.hoseSizeFluctuation = fluctuationOfItem(i); });
        e.hose = true;
        break;
    case T::ToolLasso:
        update(panel, [&](ToolOptions& o) { o.lassoMode = i != 0 ? 1 : 0; });
        // Smoothing is available only with the first lasso item, the outline mode; the other item
        // switches the field off.
        e.enableAntiAlias = i == 0 ? 1 : 0;
        break;
    default: break;
    }
    return e;
}

Effect compositionChanged(CmdPanelTools& panel, int tool, int i)
{
    Effect e;
    if ((tool >= T::ToolSelectRect && tool <= T::ToolMagicWand) || tool == T::ToolLasso) {
        // Both functions are written together, so the wand and the other selection tools always
        // show the same choice. An item outside the list stores 0.
        const int f = i == 1 || i == 2 ? i : 0;
        update(panel, [&](ToolOptions& o) { o.selectionFunction = o.wandFunction = f; });
    } else if (tool == T::ToolImageHose) {
        update(panel, [&](ToolOptions& o) { o.hosePositionFluctuation = fluctuationOfItem(i); });
        e.hose = true;
    } else {
        // Every remaining tool shares one blend mode. The item goes through the table because
        // modes are not numbered in list order.
        update(panel, [&](ToolOptions& o) { o.paintBlendMode = blendModeOfItem(i); });
    }
    return e;
}

namespace {
// Serves both the x and the y field: the caller passes the three members for its axis and the tool
// picks one of them. The return value is the number the field should show.
int fieldChanged(CmdPanelTools& panel, int tool, int number, Effect& e, float ToolOptions::*line,
                 float ToolOptions::*hose, float ToolOptions::*fixed)
{
    if (tool == T::ToolImageHose) {
        // The hose fields are percentages. An entry of 250 is cut to 200, stored as a scale of
        // 2.0, and 200 is returned so that the field shows what was kept.
        number = std::clamp(number, 10, 200);
        update(panel, [&](ToolOptions& o) { o.*hose = float(number) * 0.01f; });
        e.hose = true;
        return number;
    }
    float ToolOptions::*field = tool == T::ToolLine ? line : fixed;
    update(panel, [&](ToolOptions& o) { o.*field = float(number); });
    return number;
}
} // namespace

int xFieldChanged(CmdPanelTools& panel, int tool, int number, Effect& effect)
{
    return fieldChanged(panel, tool, number, effect, &ToolOptions::lineWidth, &ToolOptions::hoseStartScale,
                        &ToolOptions::fixedWidth);
}

int yFieldChanged(CmdPanelTools& panel, int tool, int number, Effect& effect)
{
    return fieldChanged(panel, tool, number, effect, &ToolOptions::lineHeight, &ToolOptions::hoseEndScale,
                        &ToolOptions::fixedHeight);
}

// Only limits a typed number; nothing is stored. The ranges must match those in antiAliasStep.
int antiAliasFieldValue(int tool, int number)
{
    return tool == T::ToolImageHose ? std::clamp(number, 1, 1000) : std::clamp(number, 0, 4);
}

int antiAliasStep(CmdPanelTools& panel, int tool, int position, int delta, Effect& effect)
{
    // Summed in 64 bits, since position + delta could overflow an int. The clamp then brings it
    // back in range before narrowing: position 4 with delta 1 stays 4.
    const long long sum = (long long)position + delta;
    if (tool == T::ToolImageHose) {
        const int n = int(std::clamp<long long>(sum, 1, 1000));
        update(panel, [&](ToolOptions& o) { o.hoseDivisions = n; });
        effect.hose = true;
        return n;
    }
    const int n = int(std::clamp<long long>(sum, 0, 4));
    // Only the lasso has its own smoothing field; any other tool that gets here writes the flood
    // one.
    if (tool == T::ToolLasso)
        update(panel, [&](ToolOptions& o) { o.lassoAntiAlias = n; });
    else
        update(panel, [&](ToolOptions& o) { o.floodAntiAlias = n; });
    return n;
}

namespace {
bool inRange(int t, int a, int b) { return t >= a && t <= b; }

int valueSliderTip(int tool)
{
    switch (tool) {
    case T::ToolSelectRect:
    case T::ToolFillRect:
    case T::ToolRect: return 1818;
    case T::ToolSelectOval:
    case T::ToolFillOval:
    case T::ToolOval: return 1819;
    case T::ToolMagicWand:
    case T::ToolBucket: return 1820;
    case T::ToolBrush:
    case T::ToolImageHose: return 1821;
    case T::ToolWaterDrop: return 1822;
    default: return 1262;
    }
}
} // namespace

// Picks the tip text for a control, which for shared controls depends on the tool. Neighbouring
// controls fold into one id, as 1271 and 1272 do, and a control without a case uses its own number
// as the tip id.
int tipId(int tool, int control)
{
    const bool hose = tool == T::ToolImageHose;
    const bool selection = inRange(tool, T::ToolSelectRect, T::ToolSelectPolygon) || tool == T::ToolLasso;
    switch (control) {
    case 1262: return valueSliderTip(tool);
    case 1260:
    case 1261:
    case 1282:
    case 1283: return 1262;
    case 1266:
        if (tool == T::ToolCutter || tool == T::ToolBrush || tool == T::ToolAirbrush ||
            inRange(tool, T::ToolFillRect, T::ToolWaterDrop) || inRange(tool, T::ToolRect, T::ToolEraser) ||
            inRange(tool, T::ToolPathDirect, T::ToolPathConvert))
            return 1824;
        if (selection)
            return 1823;
        return hose ? 1832 : 1266;
    case 1268:
        if (tool == T::ToolCutter || tool == T::ToolBrush || inRange(tool, T::ToolFillRect, T::ToolBucket) ||
            inRange(tool, T::ToolRect, T::ToolLine) || inRange(tool, T::ToolPathDirect, T::ToolPathConvert))
            return 1826;
        // The magic wand counts as a selection tool here but not for 1266: in kKinds it has a
        // selection function but no feather.
        if (inRange(tool, T::ToolSelectRect, T::ToolMagicWand) || tool == T::ToolLasso)
            return 1825;
        return hose ? 1969 : 1268;
    case 1269: return 1270;
    case 1271:
    case 1272: return hose ? 1970 : 1272;
    case 1273:
    case 1274: return hose ? 1973 : 1275;
    case 1276:
    case 1277: return hose ? 1971 : 1277;
    case 1278:
    case 1279: return hose ? 1972 : 1279;
    default: return control;
    }
}

// Builds on tipId but folds the opacity and composition controls into three ids each. Control 0
// stands for the page as a whole and gets a base of its own. For the brush, control 1262 gives
// 0x10000 + 1821.
int helpContext(int tool, int control)
{
    if (control == 0)
        return 0x20000 + 139;
    const bool hose = tool == T::ToolImageHose;
    const bool selection = inRange(tool, T::ToolSelectRect, T::ToolSelectPolygon) || tool == T::ToolLasso;
    // Unlike tipId, there is no neutral fallback: a tool that is neither a selection tool nor the
    // hose gets the painting id.
    if (inRange(control, 1263, 1266))
        return 0x10000 + (selection ? 1823 : hose ? 1832 : 1824);
    if (control == 1267 || control == 1268)
        return 0x10000 + ((inRange(tool, T::ToolSelectRect, T::ToolMagicWand) || tool == T::ToolLasso) ? 1825
                          : hose                                                                   ? 1969
                                                                                                   : 1826);
    return 0x10000 + tipId(tool, control);
}

// Call it after the change, with the same tool and the Effect that came back. A hose refresh takes
// precedence, so an Effect with both flags set does not select the tool again.
void finish(CmdPanelTools& panel, int tool, const Effect& effect)
{
    if (effect.hose)
        panel.HoseSettingsChanged();
    else if (effect.reselect)
        panel.SelectTool(tool, false);
}

} // namespace penoption
