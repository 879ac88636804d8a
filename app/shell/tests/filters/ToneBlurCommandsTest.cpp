// The tone, blur and sharpen and other filter commands in the started
// program: each through the view's filter command, as one undo record,
// repeatable, recorded with its record, and equal to its engine run at once
// through the main engine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/DocImage.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/tests/CommandRecordResets.h"
#include "filters/engines/other/FilterScroll.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/ImmediateFilter.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"
#include "TarvResource.h"

namespace tone_blur_commands_test {

using Pixels = std::vector<uint16_t>;

// The patch the tests paint and read: a pattern inside a flat surround.
constexpr int kLeft = 96, kTop = 80, kWidth = 72, kHeight = 56, kBorder = 16;

// Paints a known patch, runs commands by their menu ids and compares the pixels read before and
// after. checkCommand is the core: it runs a command with the record its class holds, follows it
// through undo, redo, the repeat command and a direct run of the same engine, and ends with the
// layer as it found it. checkLoaded puts a record in place first and then goes the same way. The
// records belong to the command classes and outlive a command object, so resetRecords sets them
// back, and the panel colour hook with them.
class ToneBlurCommands : public filter_test::FilterProgramTest {
protected:
    void prepareDocument() override
    {
        Paint();
        host.recording = true;
    }
    void registerCommands() override { registerToneBlurCommands(); }
    void resetRecords() override
    {
        setFilterPanelColours(nullptr);
        filter_test::resetToneBlurRecords();
    }

    // Grey surround, a pattern of 8-bit values (which every depth keeps)
    // with a bright and a dark square in it.
    void Paint()
    {
        Layer()->fill(QV::ChannelValues(QV::Color16{0x8080, 0x8080, 0x8080, 0xFFFF}), false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Keeps the low 8 bits and doubles the byte, so 0x12 becomes 0x1212. Sums outside
                // a byte wrap: for b, y 0 and x 1 give -1, which masks to 255 and so to 0xFFFF.
                auto v = [](int n) { return static_cast<uint16_t>((n & 0xFF) * 257); };
                uint16_t r = v(x * 7 + y * 3), g = v(x * x + y * 5), b = v(y * 11 - x);
                // The bounds are strict: the bright square covers x 21 to 29 and y 11 to 19, the
                // dark one x 41 to 51 and y 31 to 39.
                if (x > 20 && x < 30 && y > 10 && y < 20)
                    r = g = b = 0xFFFF;
                if (x > 40 && x < 52 && y > 30 && y < 40)
                    r = g = b = 0;
                Layer()->setValuesAt(QV::Point(kLeft + x, kTop + y), QV::ChannelValues(QV::Color16{r, g, b, 0xFFFF}),
                                     false);
            }
    }
    // The patch and its surround, every channel.
    Pixels Read()
    {
        // Plane after plane, each 104 x 88 = 9152 values: the patch of 72 x 56 and 16 more on each
        // side, so that a change just outside the patch counts too.
        Pixels out;
        for (int c = 0; c < 3; ++c)
            for (int y = kTop - kBorder; y < kTop + kHeight + kBorder; ++y)
                for (int x = kLeft - kBorder; x < kLeft + kWidth + kBorder; ++x)
                    out.push_back(Layer()->channel(c)->valueAt(QV::Point(x, y)));
        return out;
    }
    // A command of a dialog: the dialog is accepted as it opens.
    bool OpensDialog(int id)
    {
        // For the repeat command it is the last accepted filter that decides whether a dialog
        // comes. An entry without a factory, as the immediate commands have, answers no.
        const FilterCommandEntry* e =
            FilterCommandRegistry::instance().byId(id == kFilterRerunId ? lastFilterId : id);
        if (!e || !e->make)
            return false;
        std::unique_ptr<CFilterBase> probe(e->make(view));
        return dynamic_cast<FilterCommandBase*>(probe.get()) != nullptr;
    }
    void Command(int id)
    {
        // Armed before the command, because the modal dialog blocks OnFilterCommand until it is
        // answered, and only when one will open, so that no answer waits for a later dialog.
        if (OpensDialog(id))
            PressOk();
        view->OnFilterCommand(static_cast<UINT>(id));
        FinishBackground();
    }
    // The command's record as its block.
    template <class Cmd>
    static std::vector<uint8_t> CurrentBlock()
    {
        // A fresh instance can give the record because it belongs to the class. It is read after
        // the run, so it includes what the opening of the dialog changed.
        Cmd probe;
        std::vector<uint8_t> b(size_t(static_cast<CFilterBase&>(probe).GetParamSize()));
        static_cast<CFilterBase&>(probe).GetParam(b.data(), int(b.size()));
        return b;
    }

    // A command from the menu, its dialog answered OK: one record, undo and
    // redo, Ctrl+G, the recorded step, and the same engine at once gives the
    // same pixels.
    template <class Cmd>
    void checkCommand(bool changes)
    {
        using Traits = typename Cmd::CommandTraits;
        SCOPED_TRACE(Traits::kCommandId);
        steps.clear();
        const Pixels before = Read();
        const int records = Image().undo.undoableCount();
        Command(Traits::kCommandId);
        const Pixels after = Read();
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        // The repeat further down depends on this id, which OpensDialog looks up as well.
        EXPECT_EQ(lastFilterId, Traits::kCommandId);
        if (changes)
            EXPECT_NE(after, before);
        else
            EXPECT_EQ(after, before);

        // The step: the macro kind and the record's bytes.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, Traits::kMacroKind);
        ASSERT_TRUE(steps[0].hadBlock);
        EXPECT_EQ(steps[0].block, CurrentBlock<Cmd>());

        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Read(), before);
        EXPECT_EQ(view->DoRedo(), 1);
        EXPECT_EQ(Read(), after);
        // Back to the original before the repeat, whose result must equal the first one; a second
        // pass over filtered pixels need not.
        EXPECT_EQ(view->DoUndo(), 1);

        Command(kFilterRerunId);
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);

        // The engine of the same record through the main engine.
        ASSERT_TRUE(runFilterNow(view, Traits::kCommandId, Traits::engineFor(Cmd::current()), Traits::kMacroKind));
        // The render from the dialog and the run through the main engine must agree in each value,
        // not just roughly.
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Read(), before);
    }

    // A record loaded as a macro step would: accepted and then rendered.
    template <class Cmd>
    void checkLoaded(const typename Cmd::CommandTraits::Record& r, bool changes)
    {
        std::vector<uint8_t> block(sizeof r);
        QV::encodeRecord(r, block.data());
        Cmd cmd;
        ASSERT_TRUE(static_cast<CFilterBase&>(cmd).SetParam(block.data(), int(block.size())));
        std::vector<uint8_t> back(block.size());
        ASSERT_TRUE(static_cast<CFilterBase&>(cmd).GetParam(back.data(), int(back.size())));
        // Loading may not round or adjust a value: the bytes given back must be the bytes put in.
        EXPECT_EQ(back, block);
        // SetParam has replaced the record of the class, so the command that the menu makes opens
        // with it.
        checkCommand<Cmd>(changes);
    }
    template <class... Cmds>
    void checkEachChanging()
    {
        (checkCommand<Cmds>(true), ...);
    }
};

TEST_F(ToneBlurCommands, EveryCommandWithItsDefaults)
{
    // Expands into one checkCommand call for each type, left to right; each undoes its work, so
    // the next starts from the same patch.
    checkEachChanging<CFilterNichi, CFilterPostalization, CFilterShadingGauss, CFilterShadingEdge, CFilterShadingNoEdge,
                      CFilterUnSharpMask, CFilterSharpEdge, CFilterMaxOfLight, CFilterMinOfLight, CFilterInterlace,
                      CFilterCustum>();
    // Scroll's defaults move nothing.
    checkCommand<CFilterScroll>(false);
}

TEST_F(ToneBlurCommands, EveryCommandWithALoadedRecord)
{
    checkLoaded<CFilterNichi>({QV::FilterNichiParam::kTag, 90, 4}, true);
    checkLoaded<CFilterNichi>({QV::FilterNichiParam::kTag, 200, 1}, true);
    checkLoaded<CFilterPostalization>({QV::FilterPostalizationParam::kTag, 3}, true);
    checkLoaded<CFilterShadingGauss>({3278, 4.5f, 2}, true);
    checkLoaded<CFilterShadingEdge>({3281, 25.0f, 2}, true);
    checkLoaded<CFilterShadingNoEdge>({3284, 2.0f, 2}, true);
    checkLoaded<CFilterUnSharpMask>({3294, 5.0f, 2}, true);
    checkLoaded<CFilterSharpEdge>({QV::FilterSharpEdgeParam::kTag, 7}, true);
    checkLoaded<CFilterMaxOfLight>({QV::FilterMaxOfLightParam::kTag, 1}, true);
    checkLoaded<CFilterMinOfLight>({QV::FilterMinOfLightParam::kTag, 10}, true);
    checkLoaded<CFilterInterlace>({QV::FilterInterlaceParam::kTag, 1, 1}, true);
    QV::FilterCustumParam custom = QV::FilterCustumParam::defaults();
    custom.scale = 2;
    custom.offset = -20;
    checkLoaded<CFilterCustum>(custom, true);
    QV::FilterScrollParam scroll = QV::FilterScrollParam::defaults();
    // Without an offset the pixels would stay as they are and the expected change would not come.
    scroll.dx = 5;
    scroll.dy = -3;
    scroll.background = QV::FilterScroll::Wrap;
    checkLoaded<CFilterScroll>(scroll, true);
}

TEST_F(ToneBlurCommands, RefusedRecordsNeverBecomeCurrent)
{
    auto refused = [](CFilterBase& cmd, const std::vector<uint8_t>& block) {
        return !cmd.SetParam(block.data(), int(block.size()));
    };
    auto bytes = [](const auto& r) {
        std::vector<uint8_t> b(sizeof r);
        QV::encodeRecord(r, b.data());
        return b;
    };
    CFilterNichi nichi;
    // The first block has the right tag but 8 in its last field, the second a usable last field
    // but the tag of another record. Neither may reach the current record, whose method stays 0.
    EXPECT_TRUE(refused(nichi, bytes(QV::FilterNichiParam{QV::FilterNichiParam::kTag, 128, 8})));
    EXPECT_TRUE(refused(nichi, bytes(QV::FilterNichiParam{QV::FilterPostalizationParam::kTag, 128, 0})));
    EXPECT_FALSE(nichi.SetParam(nullptr, 12));
    EXPECT_EQ(CFilterNichi::current().method, 0);
    CFilterInterlace interlace;
    EXPECT_TRUE(refused(interlace, bytes(QV::FilterInterlaceParam{QV::FilterInterlaceParam::kTag, 2, 0})));
    EXPECT_TRUE(refused(interlace, bytes(QV::FilterInterlaceParam{QV::FilterInterlaceParam::kTag, 0, -1})));
    CFilterScroll scroll;
    QV::FilterScrollParam s = QV::FilterScrollParam::defaults();
    s.background = 4;
    EXPECT_TRUE(refused(scroll, bytes(s)));
    EXPECT_EQ(CFilterScroll::current().background, 0);
    // A radius that is no number, in either command form.
    CFilterShadingGauss gauss;
    std::vector<uint8_t> nan = bytes(QV::FilterShadingParam{3278, 0.0f, 2});
    // The bits of a quiet NaN, copied over the radius at byte 4, behind the tag. Ordered
    // comparisons with NaN are false, so a check for values too small or too large would let it
    // pass; it needs a test of its own.
    const uint32_t quiet = 0x7FC00000u;
    std::memcpy(nan.data() + 4, &quiet, 4);
    EXPECT_TRUE(refused(gauss, nan));
    EXPECT_EQ(CFilterShadingGauss::current().radius, 10.0f);
    // Clamped values are taken as they stand; the clamp is the engine's.
    CFilterPostalization post;
    EXPECT_FALSE(refused(post, bytes(QV::FilterPostalizationParam{QV::FilterPostalizationParam::kTag, 1000})));
    EXPECT_EQ(CFilterPostalization::current().levels, 1000);
}

TEST_F(ToneBlurCommands, TheOlderRadiusFormIsTakenWhereTheDialogsTakeIt)
{
    const int32_t older[2] = {0, 12};
    auto load = [&](CFilterBase& cmd, int32_t tag) {
        // The older form is 8 bytes, a tag and a whole-number radius, where the newer one has a
        // float and a third field. A radius of 12 must arrive as 12.0f with the third field set to
        // 2.
        int32_t block[2] = {tag, older[1]};
        return cmd.SetParam(block, 8);
    };
    CFilterShadingGauss gauss;
    CFilterShadingEdge edge;
    CFilterShadingNoEdge noEdge;
    CFilterUnSharpMask unsharp;
    EXPECT_TRUE(load(gauss, 3278));
    EXPECT_TRUE(load(edge, 3281));
    // Refused although the tag fits, as this command does not take the older form. The gauss call
    // below fails the other way round: the form fits, but the tag belongs to edge.
    EXPECT_FALSE(load(noEdge, 3284));
    EXPECT_TRUE(load(unsharp, 3294));
    EXPECT_FALSE(load(gauss, 3281));
    const QV::FilterShadingParam* loaded[] = {&CFilterShadingGauss::current(), &CFilterShadingEdge::current(),
                                              &CFilterUnSharpMask::current()};
    for (const QV::FilterShadingParam* r : loaded) {
        EXPECT_EQ(r->radius, 12.0f);
        EXPECT_EQ(r->reserved, 2);
    }
    EXPECT_EQ(CFilterShadingGauss::current().tag, 3278);
    EXPECT_EQ(CFilterShadingNoEdge::current().radius, 10.0f);
    // The twelve bytes given back are the new form.
    uint8_t back[12];
    ASSERT_TRUE(gauss.GetParam(back, 12));
    // Lowest byte first: CE 0C is 0x0CCE = 3278, the tag; 00 00 40 41 is 0x41400000, the float
    // 12.0; the third field is 2.
    const uint8_t want[12] = {0xCE, 0x0C, 0, 0, 0, 0, 0x40, 0x41, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(back, want, 12), 0);
}

TEST_F(ToneBlurCommands, ScrollTakesThePanelColoursWhenTheMenuOpensIt)
{
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        // The alphas 0x4444 and 0x0000 do not survive: the record ends up with 0xFFFF in both
        // colours.
        draw = QV::Color16{0x1111, 0x2222, 0x3333, 0x4444};
        back = QV::Color16{0xAAAA, 0xBBBB, 0xCCCC, 0x0000};
    });
    QV::FilterScrollParam r = QV::FilterScrollParam::defaults();
    r.dx = 200;   // past the patch: all of it is fill
    r.background = QV::FilterScroll::DrawingColour;
    CFilterScroll cmd;
    std::vector<uint8_t> block(32);
    QV::encodeRecord(r, block.data());
    ASSERT_TRUE(static_cast<CFilterBase&>(cmd).SetParam(block.data(), 32));
    Command(34246);
    const uint16_t want[4] = {0x1111, 0x2222, 0x3333, 0xFFFF};
    const uint16_t wantBack[4] = {0xAAAA, 0xBBBB, 0xCCCC, 0xFFFF};
    EXPECT_EQ(std::memcmp(CFilterScroll::current().drawing, want, sizeof want), 0);
    EXPECT_EQ(std::memcmp(CFilterScroll::current().backColour, wantBack, sizeof wantBack), 0);
    // This point, x 101, would take its value from x 101 - 200 = -99, outside the layer, so it
    // shows the drawing colour.
    EXPECT_EQ(Layer()->channel(0)->valueAt(QV::Point(kLeft + 5, kTop + 5)), 0x1111);
    EXPECT_EQ(Layer()->channel(2)->valueAt(QV::Point(kLeft + 5, kTop + 5)), 0x3333);
    ASSERT_EQ(steps.size(), 1u);
    // The step holds the colours as used, not as loaded. In the 32 bytes the drawing colour starts
    // at 16 and the background at 24, with four values of 2 bytes each, so byte 30 is the
    // background's alpha.
    EXPECT_EQ(QV::RecordBlock::getU16(steps[0].block.data() + 16), 0x1111);
    EXPECT_EQ(QV::RecordBlock::getU16(steps[0].block.data() + 30), 0xFFFF);
}

// The immediate commands: one record, no block recorded, the last filter.
TEST_F(ToneBlurCommands, ImmediateCommandsRunAtOnce)
{
    struct Case {
        int id, kind;
    };
    for (const Case c : {Case{34087, 511}, Case{34999, 504}, Case{34112, 516}}) {
        SCOPED_TRACE(c.id);
        steps.clear();
        const Pixels before = Read();
        const int records = Image().undo.undoableCount();
        Command(c.id);
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        EXPECT_EQ(lastFilterId, c.id);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, c.kind);
        EXPECT_FALSE(steps[0].hadBlock);
        const Pixels after = Read();
        EXPECT_NE(after, before);
        Command(kFilterRerunId);
        // The repeat is judged by the count and not by pixels, since a second pass, such as
        // greyscale over grey, need not change them.
        EXPECT_EQ(Image().undo.undoableCount(), records + 2);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Read(), before);
    }
}

TEST_F(ToneBlurCommands, GreyscaleGivesEqualChannels)
{
    Command(34087);
    const Pixels p = Read();
    // Read puts the three channels one after another, so index i names the same pixel in each
    // plane.
    const size_t plane = p.size() / 3;
    for (size_t i = 0; i < plane; ++i) {
        ASSERT_EQ(p[i], p[plane + i]) << i;
        ASSERT_EQ(p[i], p[2 * plane + i]) << i;
    }
}

TEST_F(ToneBlurCommands, AutomaticCorrectionStretchesANarrowRange)
{
    // A picture of two greys only: they move towards black and white.
    Layer()->fill(QV::ChannelValues(QV::Color16{0x6060, 0x6060, 0x6060, 0xFFFF}), false);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            Layer()->setValuesAt(QV::Point(kLeft + x, kTop + y),
                                 QV::ChannelValues(QV::Color16{0x9090, 0x9090, 0x9090, 0xFFFF}), false);
    Command(34999);
    // The range 95..145 stretched: 0x60 to 5 x 257, 0x90 to 249 x 257.
    EXPECT_LT(Layer()->channel(1)->valueAt(QV::Point(5, 5)), 0x1000);
    EXPECT_GT(Layer()->channel(0)->valueAt(QV::Point(kLeft + 5, kTop + 5)), 0xF000);
}

TEST_F(ToneBlurCommands, RegisteredByIdAndMacroKindAndInTheMenu)
{
    struct Case {
        int id, kind;
        bool dialog;
    };
    const Case cases[] = {{34067, 502, true}, {34068, 503, true}, {34999, 504, false}, {34087, 511, false},
                          {34097, 512, true}, {34098, 513, true}, {34099, 514, true},  {34112, 516, false},
                          {34113, 517, true}, {34115, 518, true}, {34243, 560, true},  {34242, 561, true},
                          {34244, 562, true}, {34245, 563, true}, {34246, 564, true}};
    auto& reg = FilterCommandRegistry::instance();
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        const FilterCommandEntry* e = reg.byId(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->macroKind, c.kind);
        EXPECT_EQ(reg.byMacroKind(c.kind), e);
        // An entry has either a factory for a dialog command or a function that runs at once, not
        // both and not neither.
        EXPECT_EQ(bool(e->make), c.dialog) << c.id;
        EXPECT_EQ(bool(e->runNow), !c.dialog) << c.id;
        if (e->make) {
            // Made without a view, so the factory has to cope with null.
            std::unique_ptr<CFilterBase> cmd(e->make(nullptr));
            EXPECT_EQ(cmd->GetMacroKind(), c.kind);
        }
        char text[128] = {};
        // The search by command id goes into submenus as well. The status text below is a string
        // resource under the same id, so a new command needs both.
        EXPECT_GT(::GetMenuStringA(menu, UINT(c.id), text, int(sizeof text), MF_BYCOMMAND), 0) << c.id;
        char status[256] = {};
        EXPECT_GT(::LoadStringA(::GetModuleHandleA(nullptr), UINT(c.id), status, int(sizeof status)), 0) << c.id;
        // A greyed item is enabled once its command is registered.
        CCmdUI ui;
        ui.m_nID = UINT(c.id);
        view->OnUpdateFilterCommand(&ui);
        EXPECT_TRUE(ui.m_bEnabled) << c.id;
    }
    ::DestroyMenu(menu);
}

} // namespace tone_blur_commands_test
