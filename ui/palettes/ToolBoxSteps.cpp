/*
 * Links tool-box choices to macro steps in both directions. When recording, a tool id finds its
 * row in the step table, its settings are read from the panel and encoded, and step and block go
 * to the macro recorder. When replaying, the step number finds the row, a fitting block is written
 * back to the panel, and the box is told through StepActions what to press or select. One switch
 * pairs each tool with its settings getter and setter, so both directions use the same record
 * type.
 */
#include "ui/palettes/ToolBoxSteps.h"

#include <iterator>

#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/ToolBoxState.h"

namespace toolbox {

namespace {

using B = StepBlock;
using R = StepReplay;

// The item column must equal the tool's position in the lists of ToolBoxState.cpp, since replay
// selects by index: step 3306 is tool 1116, item 6 of the shape list. Reordering a list there
// means changing the rows here. The block code below takes its sizes from each record type's
// kSize, not from the size column.
constexpr StepRow kRows[] = {
    {3008, 1115, B::FourZero, 0, R::Button, -1, 0},
    {3009, 1122, B::FourZero, 0, R::Button, -1, 0},
    {3010, 1129, B::FourZero, 0, R::Button, -1, 0},
    {3100, 1108, B::None, 0, R::BlackWhite, -1, 0},
    {3101, 1130, B::NotRecorded, 0, R::Accept, -1, 0},
    {3102, 1131, B::NotRecorded, 0, R::Accept, -1, 0},
    {3103, 1132, B::NotRecorded, 0, R::Accept, -1, 0},
    {3200, 1112, B::Record, MagicWandSettings::kSize, R::ListItem, ListSelection, 0},
    {3201, 1109, B::Record, SelRectSettings::kSize, R::ListItem, ListSelection, 1},
    {3202, 1110, B::Record, SelEllipseSettings::kSize, R::ListItem, ListSelection, 2},
    {3203, 1111, B::Record, SelPolygonSettings::kSize, R::ListItem, ListSelection, 3},
    {3204, 1956, B::Record, LassoSettings::kSize, R::ListItem, ListSelection, 4},
    {3300, 1126, B::Record, LineSettings::kSize, R::ListItem, ListShape, 0},
    {3301, 1140, B::Record, QuarterArcSettings::kSize, R::ListItem, ListShape, 1},
    {3302, 1141, B::Record, ArcSettings::kSize, R::ListItem, ListShape, 2},
    {3303, 1123, B::Record, RectShapeSettings::kSize, R::ListItem, ListShape, 3},
    {3304, 1124, B::Record, EllipseShapeSettings::kSize, R::ListItem, ListShape, 4},
    {3305, 1125, B::Record, PolygonSettings::kSize, R::ListItem, ListShape, 5},
    {3306, 1116, B::Record, RectShapeSettings::kSize, R::ListItem, ListShape, 6},
    {3307, 1117, B::Record, EllipseShapeSettings::kSize, R::ListItem, ListShape, 7},
    {3308, 1118, B::Record, PolygonFillSettings::kSize, R::ListItem, ListShape, 8},
    {3400, 1113, B::Record, BrushSettings::kSize, R::ListItem, ListPen, 0},
    {3401, 1114, B::Record, AirbrushSettings::kSize, R::ListItem, ListPen, 1},
    {3402, 1119, B::Record, PaintCanSettings::kSize, R::ListItem, ListPen, 2},
    {3403, 1127, B::Record, EraserSettings::kSize, R::ListItem, ListPen, 3},
    {3404, 1128, B::FourZero, 0, R::ListItem, ListPen, 4},
    {3405, 1121, B::Record, SmudgeSettings::kSize, R::ListItem, ListPen, 5},
    {3406, 1120, B::Record, WaterDropSettings::kSize, R::ListItem, ListPen, 6},
    {3407, 1134, B::Record, StampSettings::kSize, R::ListItem, ListPen, 7},
    {3408, 1135, B::Record, IlluminationSettings::kSize, R::ListItem, ListPen, 8},
    {3409, 1136, B::Record, SharpenSettings::kSize, R::ListItem, ListPen, 9},
    {3410, 1137, B::Record, MonoSettings::kSize, R::ListItem, ListPen, 10},
    {3411, 1138, B::Record, MosaicSettings::kSize, R::ListItem, ListPen, 11},
    {3412, 1139, B::Record, ImageHoseSettings::kSize, R::ListItem, ListPen, 12},
    {3500, 1142, B::None, 0, R::Button, -1, 0},
    {3501, 1143, B::None, 0, R::Button, -1, 0},
    {3502, 1144, B::None, 0, R::Button, -1, 0},
    {3503, 1145, B::None, 0, R::Button, -1, 0},
    {3504, 1146, B::None, 0, R::Button, -1, 0},
    {3505, 1147, B::None, 0, R::Button, -1, 0},
    {3506, 1148, B::None, 0, R::Button, -1, 0},
    {3507, 1149, B::None, 0, R::Button, -1, 0},
    {3508, 1099, B::None, 0, R::Button, -1, 0},
};

// The record type is deduced from the getter, so the buffer size and the encoding follow the tool
// without being named by the caller.
template <class Rec>
std::vector<uint8_t> readRecord(const CmdPanelTools& panel, void (CmdPanelTools::*get)(Rec&) const)
{
    Rec r;
    (panel.*get)(r);
    std::vector<uint8_t> out(Rec::kSize);
    r.encode(out.data());
    return out;
}

template <class Rec>
bool writeRecord(CmdPanelTools& panel, void (CmdPanelTools::*set)(const Rec&), const uint8_t* block,
                 uint32_t length)
{
    // The length is checked before decoding because decode receives only the pointer and could not
    // notice a short block.
    if (!block || length != Rec::kSize)
        return false;
    Rec r;
    r.decode(block);
    (panel.*set)(r);
    return true;
}

// Calls f with the tool's get and set; false for a tool without a record.
template <class F>
bool withRecordOf(int tool, F&& f)
{
    using P = CmdPanelTools;
    // Every case passes a different pair of member types, so f has to be generic. A new tool with
    // a settings record needs a case here as well as a row in kRows.
    switch (tool) {
    case 1112: return f(&P::GetMagicWandSettings, &P::SetMagicWandSettings);
    case 1109: return f(&P::GetSelRectSettings, &P::SetSelRectSettings);
    case 1110: return f(&P::GetSelEllipseSettings, &P::SetSelEllipseSettings);
    case 1111: return f(&P::GetSelPolygonSettings, &P::SetSelPolygonSettings);
    case 1956: return f(&P::GetLassoSettings, &P::SetLassoSettings);
    case 1126: return f(&P::GetLineSettings, &P::SetLineSettings);
    case 1140: return f(&P::GetQuarterArcSettings, &P::SetQuarterArcSettings);
    case 1141: return f(&P::GetArcSettings, &P::SetArcSettings);
    // The outline and filled rectangle share one record, as do the two ellipses below, so
    // replaying a step of one also changes the settings of the other. The polygons keep separate
    // records.
    case 1123:
    case 1116: return f(&P::GetRectShapeSettings, &P::SetRectShapeSettings);
    case 1124:
    case 1117: return f(&P::GetEllipseShapeSettings, &P::SetEllipseShapeSettings);
    case 1125: return f(&P::GetPolygonSettings, &P::SetPolygonSettings);
    case 1118: return f(&P::GetPolygonFillSettings, &P::SetPolygonFillSettings);
    case 1113: return f(&P::GetBrushSettings, &P::SetBrushSettings);
    case 1114: return f(&P::GetAirbrushSettings, &P::SetAirbrushSettings);
    case 1119: return f(&P::GetPaintCanSettings, &P::SetPaintCanSettings);
    case 1127: return f(&P::GetEraserSettings, &P::SetEraserSettings);
    case 1121: return f(&P::GetSmudgeSettings, &P::SetSmudgeSettings);
    case 1120: return f(&P::GetWaterDropSettings, &P::SetWaterDropSettings);
    case 1134: return f(&P::GetStampSettings, &P::SetStampSettings);
    case 1135: return f(&P::GetIlluminationSettings, &P::SetIlluminationSettings);
    case 1136: return f(&P::GetSharpenSettings, &P::SetSharpenSettings);
    case 1137: return f(&P::GetMonoSettings, &P::SetMonoSettings);
    case 1138: return f(&P::GetMosaicSettings, &P::SetMosaicSettings);
    case 1139: return f(&P::GetImageHoseSettings, &P::SetImageHoseSettings);
    // Tool 1128 ends here too: it has a row and a block of four zero bytes, but no settings to
    // read or write.
    default: return false;
    }
}

} // namespace

const StepRow* stepRow(int step)
{
    for (const StepRow& r : kRows)
        if (r.step == step)
            return &r;
    return nullptr;
}

const StepRow* stepRowOfId(int id)
{
    // The swatch and tone controls (1130 to 1132) have rows only so that replay accepts their
    // steps; skipping them here keeps them from being recorded.
    for (const StepRow& r : kRows)
        if (r.id == id && r.block != StepBlock::NotRecorded)
            return &r;
    return nullptr;
}

const StepRow* stepRows(size_t& count)
{
    count = std::size(kRows);
    return kRows;
}

// An empty result covers both an id without a recordable row and a row that records no block, so
// callers that must tell them apart ask stepRowOfId first.
std::vector<uint8_t> recordingBlock(const CmdPanelTools& panel, int tool)
{
    const StepRow* row = stepRowOfId(tool);
    if (!row)
        return {};
    if (row->block == StepBlock::FourZero)
        return std::vector<uint8_t>(4, 0);
    std::vector<uint8_t> out;
    // Only the getter is used; the setter is ignored, and the lambda returns true just to satisfy
    // withRecordOf.
    if (row->block == StepBlock::Record)
        withRecordOf(tool, [&](auto get, auto) {
            out = readRecord(panel, get);
            return true;
        });
    return out;
}

bool applyToolBlock(CmdPanelTools& panel, int tool, const uint8_t* block, uint32_t length)
{
    // The size test sits in writeRecord, so a null or wrongly sized block returns false before the
    // setter is reached.
    return withRecordOf(tool, [&](auto, auto set) { return writeRecord(panel, set, block, length); });
}

bool recordToolStep(const CmdPanelTools& panel, int tool)
{
    // Tested before the settings are read, so choosing a tool outside a recording costs no
    // encoding.
    if (!macroRecording() || !stepRowOfId(tool))
        return false;
    // The step number comes from the command mapping, not from the row, and 0 means that the
    // command has no step. The mapping and kRows must agree, or replay would look up another row.
    const int step = CMacroBase::StepFromCommand(tool);
    if (step == 0)
        return false;
    const std::vector<uint8_t> block = recordingBlock(panel, tool);
    // For a tool without a block the vector is empty, so the length is 0 and the pointer must not
    // be read.
    return macroRecordStep(step, block.data(), uint32_t(block.size()));
}

// Makes no recording test of its own; the result is whatever macroRecordStep answers. Step 3100 is
// the row of control 1108.
bool recordBlackWhiteStep()
{
    return macroRecordStep(3100, nullptr, 0);
}

// An unknown step returns 2 before the box or the panel is touched. Any step with a row returns 1,
// even when its block was unusable or, as with 3101, there is nothing to do.
int replayStep(StepActions& box, CmdPanelTools& panel, int step, const uint8_t* block, uint32_t length)
{
    const StepRow* row = stepRow(step);
    if (!row)
        return 2;
    switch (row->replay) {
    case StepReplay::Button: box.ReplayButton(row->id); break;
    case StepReplay::BlackWhite: box.ReplayBlackWhite(); break;
    case StepReplay::Accept: break;
    case StepReplay::ListItem:
        // The settings go in before the item is selected, so the list's handler already finds them
        // in the panel. The result is ignored: a block of the wrong size leaves the current
        // settings and the tool is still chosen. Step 3404 skips this and only selects item 4 of
        // the pen list.
        if (row->block == StepBlock::Record)
            applyToolBlock(panel, row->id, block, length);
        box.ReplayListItem(row->list, row->item);
        break;
    }
    return 1;
}

} // namespace toolbox
