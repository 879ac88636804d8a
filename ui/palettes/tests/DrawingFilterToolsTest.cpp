// The drawing-filter tools: a stroke with the panel's tool equals the same
// stroke run through a filter built plainly from the tool's settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterMatrix.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/PenOptionTable.h"
#include "ui/palettes/tests/PanelRecords.h"

namespace drawing_filter_tools_test {

using P = CmdPanelTools;
using QV::Pinsel;
using panel_records::editRecord;

// Checks that the panel's five filter tools pass the user's settings on to their filters and paint
// with them. The main test fills two identical documents, strokes one through a panel bound to its
// engine and the other through a hand-built filter with the same gesture and pen, then compares
// the pixels. The remaining tests look at the panel's own filter objects: which compose holds
// them, what the settings put into them and how they are released. Engines are handed tools by
// address, so a tool must be detached before it is destroyed.
constexpr int kSide = 48;

class Engine : public Pinsel {
public:
    explicit Engine(QV::FBitmap* t) : Pinsel(t, nullptr) {}
};

// A document whose layer holds a pattern with edges in every channel.
struct Doc {
    // Members are destroyed in reverse order, so the engine goes before the tree that holds its
    // layer.
    std::unique_ptr<QV::FBitmapRoot> root;
    QV::FBitmap* layer = nullptr;
    std::unique_ptr<Engine> engine;

    Doc()
    {
        root.reset(QV::newDocumentTree(kSide, kSide, false, 8));
        layer = (*(*root)[0])[0];
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // The modulus scatters values from 0 to 250, and a checkerboard of 5 by 3
                    // cells raises every other cell by 4096. At x 5, y 0, channel 0 this gives 185
                    // * 257 + 4096 = 51641. In a raised cell, values from 240 up pass 65535 and
                    // are wrapped by the mask below: 240 * 257 + 4096 = 65776 becomes 240.
                    const int v = ((x * 37 + y * 91 + c * 53) % 251) * 257 + (((x / 5 + y / 3) & 1) ? 0x1000 : 0);
                    layer->channel(c)->setValueAt(QV::Point(x, y), uint16_t(v & 0xFFFF), false);
                }
        engine = std::make_unique<Engine>(layer);
    }
    // Both documents must get exactly these points, since the pixel comparison relies on equal
    // input.
    void stroke()
    {
        auto at = [](float x, float y) { return QV::TmpPoint<float>(x, y); };
        engine->mouseDown(nullptr, at(8, 24), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, at(24, 20), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, at(40, 26), 0xFFFF, false, -1);
        engine->mouseUp(nullptr, at(40, 26), 0xFFFF, false, -1);
    }
    std::vector<uint16_t> pixels() const
    {
        std::vector<uint16_t> out;
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    out.push_back(layer->channel(c)->valueAt(QV::Point(x, y)));
        return out;
    }
};

// A 3 by 3 kernel of -1 around a centre of 23 - 2 * strength, so the weights add up to 15 - 2 *
// strength. Strength 2 gives a centre of 19 and a sum of 11, strength 7 a centre of 9 and a sum of
// 1.
std::vector<int16_t> sharpenKernel(int strength)
{
    std::vector<int16_t> k(9, int16_t(-1));
    k[4] = int16_t(23 - 2 * strength);
    return k;
}

// The settings run on the panel before the tool is selected; the reference makes a new filter for
// the loop to put into a ComposeFilter. The opacity must match what the settings leave in the
// panel, as in the 0x8000 case.
struct Case {
    const char* name;
    int tool;
    std::function<void(P&)> settings;          // what the user set
    std::function<Pinsel::Filter*()> reference;  // the filter the settings describe
    uint16_t opacity;
};

TEST(DrawingFilterTools, AStrokeEqualsThePlainFilterOverTheSameCoverage)
{
    // Page and record do not take the same numbers everywhere: for the mosaic, page value 0 must
    // give cells of 16 by 16, while a record's level 1 gives cells of 1 by 1.
    const Case cases[] = {
        {"water drop default", P::ToolWaterDrop, [](P&) {},
         [] { return new Pinsel::FilterOutFocus3(2.0f, 0, 1); }, 0xFFFF},
        {"water drop 5 from the page", P::ToolWaterDrop,
         [](P& p) { penoption::applyValue(p, P::ToolWaterDrop, 5); },
         [] { return new Pinsel::FilterOutFocus3(5.0f, 0, 1); }, 0xFFFF},
        {"water drop 12 from the page runs on the coarser grid", P::ToolWaterDrop,
         [](P& p) { penoption::applyValue(p, P::ToolWaterDrop, 12); },
         [] { return new Pinsel::FilterOutFocus3(12.0f, 0, 1, 1); }, 0xFFFF},
        {"water drop 3 from a record", P::ToolWaterDrop,
         [](P& p) {
             editRecord(p, &P::GetWaterDropSettings, &P::SetWaterDropSettings, [](auto& r) { r.level = 3; });
         },
         [] { return new Pinsel::FilterOutFocus3(3.0f, 0, 1); }, 0xFFFF},
        {"illumination 80", P::ToolIllumination,
         [](P& p) {
             editRecord(p, &P::GetIlluminationSettings, &P::SetIlluminationSettings,
                        [](auto& r) { r.level = 80; });
         },
         [] {
             auto* f = new Pinsel::FilterBrightContrast();
             f->brightness = 80;
             f->contrast = 80;
             return f;
         },
         0xFFFF},
        {"illumination -120", P::ToolIllumination, [](P& p) { penoption::applyValue(p, P::ToolIllumination, -120); },
         [] {
             // The level's sign must reach both fields, just as its size does.
             auto* f = new Pinsel::FilterBrightContrast();
             f->brightness = -120;
             f->contrast = -120;
             return f;
         },
         0xFFFF},
        {"sharpen default", P::ToolSharpen, [](P&) {},
         [] {
             auto* f = new Pinsel::FilterMatrix();
             const std::vector<int16_t> k = sharpenKernel(2);
             f->setMatrix(1, 1, 1, 1, 2, k.data(), 1, 0);
             return f;
         },
         0xFFFF},
        {"sharpen 7", P::ToolSharpen,
         [](P& p) { editRecord(p, &P::GetSharpenSettings, &P::SetSharpenSettings, [](auto& r) { r.level = 7; }); },
         [] {
             auto* f = new Pinsel::FilterMatrix();
             const std::vector<int16_t> k = sharpenKernel(7);
             f->setMatrix(1, 1, 1, 1, 2, k.data(), 1, 0);
             return f;
         },
         0xFFFF},
        {"mono", P::ToolMono, [](P&) {}, [] { return new Pinsel::FilterMono(); }, 0xFFFF},
        {"mono at half opacity", P::ToolMono,
         [](P& p) { editRecord(p, &P::GetMonoSettings, &P::SetMonoSettings, [](auto& r) { r.value = 0x8000; }); },
         [] { return new Pinsel::FilterMono(); }, 0x8000},
        {"mosaic default", P::ToolMosaic, [](P&) {}, [] { return new Pinsel::FilterMozaic3(4, 4); }, 0xFFFF},
        {"mosaic 16 from the page", P::ToolMosaic, [](P& p) { penoption::applyValue(p, P::ToolMosaic, 0); },
         [] { return new Pinsel::FilterMozaic3(16, 16); }, 0xFFFF},
        {"mosaic 1 from a record", P::ToolMosaic,
         [](P& p) { editRecord(p, &P::GetMosaicSettings, &P::SetMosaicSettings, [](auto& r) { r.level = 1; }); },
         [] { return new Pinsel::FilterMozaic3(1, 1); }, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both constructors draw the same pattern, so a later difference can only come from the
        // strokes.
        Doc tool, plain;
        const std::vector<uint16_t> before = tool.pixels();
        P panel;
        panel.BindEngine(tool.engine.get());
        c.settings(panel);
        panel.SelectTool(c.tool, false);
        auto* cmd = dynamic_cast<Pinsel::CmdStd*>(panel.CurrentCommand());
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->gestureObj, &panel.penGesture);
        EXPECT_EQ(cmd->formObj, &panel.brushPen);
        tool.stroke();
        // Only the engine is let go here; the panel lives on because its gesture and pen serve the
        // plain stroke too.
        panel.BindEngine(nullptr);

        // The same gesture and pen over a compose holding the plain filter.
        Pinsel::ComposeFilter compose(c.reference());
        if (c.opacity != 0xFFFF)
            panel.SetComposeOpacity(compose, c.opacity);
        Pinsel::CmdStd reference(&compose, &panel.penGesture, &panel.brushPen);
        plain.engine->setTool(&reference);
        plain.stroke();
        // The compose and the command die before the plain document's engine, so the engine must
        // drop them here.
        plain.engine->setTool(nullptr);

        const std::vector<uint16_t> got = tool.pixels();
        // Two strokes that change nothing would also be equal, so the tool's stroke has to prove
        // that it paints.
        EXPECT_NE(got, before);
        EXPECT_EQ(got, plain.pixels());
    }
}

TEST(DrawingFilterTools, EachRowInstallsItsComposeWithThePanelsFilter)
{
    // One panel goes through all rows with no engine bound, so each selection has to replace the
    // command before it. The checks compare addresses, because an equal copy of a filter would
    // miss later settings.
    P p;
    const struct {
        int tool;
        Pinsel::ComposeFilter* compose;
        Pinsel::Filter* filter;
    } rows[] = {
        {P::ToolWaterDrop, &p.waterDropCompose, p.waterDropFilter},
        {P::ToolIllumination, &p.illuminationCompose, p.illuminationFilter},
        {P::ToolSharpen, &p.sharpenCompose, p.sharpenFilter},
        {P::ToolMono, &p.monoCompose, p.monoFilter},
        {P::ToolMosaic, &p.mosaicCompose, p.mosaicFilter},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tool);
        ASSERT_NE(r.filter, nullptr);
        p.SelectTool(r.tool, false);
        EXPECT_EQ(p.inputMode, P::InputEngine);
        auto* cmd = dynamic_cast<Pinsel::CmdStd*>(p.CurrentCommand());
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->compose, r.compose);
        EXPECT_EQ(r.compose->filter, r.filter);
    }
}

TEST(DrawingFilterTools, ConstructionAndSettingsReachTheFilters)
{
    P p;
    // The defaults after the construction's reset.
    EXPECT_EQ(p.waterDropFilter->radius, 2.0f);
    EXPECT_EQ(p.waterDropFilter->value, 0);
    EXPECT_EQ(p.waterDropFilter->focusMergeKind, 1);
    EXPECT_EQ(p.illuminationFilter->brightness, p.options.illuminationBrightness);
    EXPECT_EQ(p.illuminationFilter->contrast, p.options.illuminationBrightness);
    EXPECT_EQ(p.sharpenFilter->level, 2);
    EXPECT_EQ(p.sharpenFilter->kernel, sharpenKernel(2));
    EXPECT_EQ(p.monoFilter->colour[0], 0xFFFF);
    EXPECT_EQ(p.mosaicFilter->columns, 4);
    EXPECT_EQ(p.mosaicFilter->rows, 4);

    // A record's set changes the radius and kernel only; the page also sets
    // the grid.
    editRecord(p, &P::GetWaterDropSettings, &P::SetWaterDropSettings, [](auto& r) { r.level = 25; });
    // Only fills kernelFor's second parameter; its value is not read afterwards.
    int r = 0;
    EXPECT_EQ(p.waterDropFilter->radius, 25.0f);
    EXPECT_EQ(p.waterDropFilter->kernel, Pinsel::FilterOutFocus3::kernelFor(25.0f, r));
    // 25 is larger than the 21 set below, yet the grid stays at 0 because the value came through a
    // record.
    EXPECT_EQ(p.waterDropFilter->skipX, 0);
    penoption::applyValue(p, P::ToolWaterDrop, 21);
    EXPECT_EQ(p.waterDropFilter->radius, 21.0f);
    EXPECT_EQ(p.waterDropFilter->skipX, 2);
    EXPECT_EQ(p.waterDropFilter->skipY, 2);
    EXPECT_EQ(p.waterDropFilter->kernelDirty, 1);

    // Out-of-range stored values are repaired before the filters see them.
    editRecord(p, &P::GetSharpenSettings, &P::SetSharpenSettings, [](auto& r) { r.level = 9; });
    // 9 must turn into 0, not into the default 2, which puts 23 at the kernel's centre.
    EXPECT_EQ(p.sharpenFilter->level, 0);
    EXPECT_EQ(p.sharpenFilter->kernel, sharpenKernel(0));
    editRecord(p, &P::GetMosaicSettings, &P::SetMosaicSettings, [](auto& r) { r.level = 3; });
    // 3 becomes 4, which is also the default; the 8 that follows shows that an accepted size
    // passes unchanged.
    EXPECT_EQ(p.mosaicFilter->columns, 4);
    editRecord(p, &P::GetMosaicSettings, &P::SetMosaicSettings, [](auto& r) { r.level = 8; });
    EXPECT_EQ(p.mosaicFilter->columns, 8);
    EXPECT_EQ(p.mosaicFilter->rows, 8);
    editRecord(p, &P::GetIlluminationSettings, &P::SetIlluminationSettings, [](auto& r) { r.level = 9999; });
    // Here the repair is a limit: 9999 comes out as 256 in both fields.
    EXPECT_EQ(p.illuminationFilter->brightness, 256);
    EXPECT_EQ(p.illuminationFilter->contrast, 256);

    // The three fields checked below hold 21, 0 and 8 by now, so each check fails if the reset
    // misses its filter.
    p.ResetAllToolSettings();
    EXPECT_EQ(p.waterDropFilter->radius, 2.0f);
    EXPECT_EQ(p.sharpenFilter->level, 2);
    EXPECT_EQ(p.mosaicFilter->columns, 4);
}

TEST(DrawingFilterTools, ThePanelFreesEachFilterOnceWithAnyToolCurrent)
{
    // The sanitizer sees a double free or a leak.
    for (int t : {P::ToolWaterDrop, P::ToolIllumination, P::ToolSharpen, P::ToolMono, P::ToolMosaic}) {
        // Declared before the panel, so the engine is still there to be looked at once the panel
        // is gone.
        Doc d;
        auto panel = std::make_unique<P>();
        panel->BindEngine(d.engine.get());
        for (int u : {P::ToolWaterDrop, P::ToolIllumination, P::ToolSharpen, P::ToolMono, P::ToolMosaic})
            panel->SelectTool(u, false);
        // Every tool has been current once by now; this makes each of the five in turn the one
        // installed when the panel is destroyed.
        panel->SelectTool(t, true);
        panel.reset();
        // The panel goes while still bound, so its end must also take its command out of the
        // engine, which would otherwise keep a pointer to freed memory.
        EXPECT_EQ(d.engine->tool, nullptr) << t;
    }
}

} // namespace drawing_filter_tools_test
