// The mosaic and block commands in the started program: each from the
// menu through its dialog as one undo record equal to its engine run
// directly, undo, redo, Ctrl+G and the recorded step; the tile's panel
// and the 3D geometry's colours; the mosaic's pattern files read on this thread, and the one
// message when a file is missing; records the mappings refuse.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/ComposeFilter.h"
#include "filters/dialogs/commands/BlockCommands.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/engines/blocks/tools/MozPatternMaker.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"

namespace block_commands_test {

using Pixels = std::vector<uint16_t>;

// Fixture for the commands run inside the started program. The base class drives the hooks below,
// and the tests share one document, so CheckCommand leaves the picture freshly painted for
// whatever runs next.
class BlockCommands : public filter_test::FilterProgramTest {
protected:
    void prepareDocument() override
    {
        // Macro recording has to be on: CheckCommand expects one recorded step per menu run and
        // compares its block.
        host.recording = true;
        Paint();
    }
    void registerCommands() override { registerBlockCommands(); }
    // The commands keep their last record in statics that outlive a dialog, and the hooks are
    // process-wide too. Without this reset a test would start from the settings of the one before
    // it.
    void resetRecords() override
    {
        setFilterPanelColours(nullptr);
        setMozaicPatternFolder(nullptr);
        // Messages land in a vector instead of on the screen. The lambda holds this fixture's
        // pointer, so TearDown has to take it out again before the fixture goes.
        setMozaicPatternMessage([this](const std::string& text) { messages.push_back(text); });
        resetMozaicPatternMessageForTest();
        // Held still because CheckCommand renders one record three times and wants identical
        // pixels, also for settings with random choices.
        QV::FilterClock::setForTest(777);
        CFilterMozaic::resetForTest();
        CFilterTile::resetForTest();
        CFilterTwist::resetForTest();
        CFilterPatchwork::resetForTest();
        CFilterBead::resetForTest();
        CFilterCircle::resetForTest();
        CFilter3DGeometry::resetForTest();
        CFilterStainedGlass::resetForTest();
    }
    // The hooks and the clock go back before the base class takes the program down, so nothing
    // later calls into a dead fixture.
    void TearDown() override
    {
        QV::FilterClock::clearForTest();
        setMozaicPatternMessage(nullptr);
        setMozaicPatternFolder(nullptr);
        filter_test::FilterProgramTest::TearDown();
    }

    void Paint()
    {
        // A sloping pattern that differs per channel. The factor 257 stretches a byte over 16
        // bits: 255 becomes 65535. At x 10, y 4, channel 0 gives 30 + 20 = 50, stored as 12850,
        // and channel 1 gives 40 + 20 = 60, stored as 15420.
        PaintLayer([](int c, int x, int y) { return ((x * (3 + c) + y * 5) % 256) * 257; }, true);
    }
    Pixels Snap() { return SnapLayer(1, true); }

    // Takes one command through menu, undo, redo, rerun and a direct engine run, and demands the
    // same pixels from each. The record must change the painted picture, or the first comparison
    // fails. Returns the rendered pixels, so a caller can compare two settings.
    template <class Cmd, class Traits>
    Pixels CheckCommand()
    {
        SCOPED_TRACE(testing::Message() << "command " << Traits::kCommandId);
        const Pixels before = Snap();
        // Just the growth is compared, so undo records from earlier calls in the same test do no
        // harm.
        const int records = Image().undo.undoableCount();
        steps.clear();
        // The answer is arranged first, because the dialog opens inside the command call that
        // follows.
        PressOk();
        view->OnFilterCommand(Traits::kCommandId);
        // The picture is rendered in the background; a snapshot taken before this could still show
        // the old pixels.
        FinishBackground();
        const Pixels after = Snap();
        EXPECT_NE(after, before);
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        EXPECT_EQ(lastFilterId, Traits::kCommandId);
        EXPECT_EQ(steps.size(), 1u);
        // A failed EXPECT carries on, so the index needs its own guard. ASSERT is no choice here,
        // since it needs a function returning void.
        if (steps.size() == 1) {
            EXPECT_EQ(steps[0].kind, Traits::kMacroKind);
            std::vector<uint8_t> bytes(sizeof(typename Traits::Record));
            QV::RecordBlock::toBlock(Cmd::current(), bytes.data());
            EXPECT_EQ(steps[0].block, bytes);
        }
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(view->DoRedo(), 1);
        EXPECT_EQ(Snap(), after);
        // Back to the painted picture, so the rerun filters the same input as the first run and
        // not its result.
        EXPECT_EQ(view->DoUndo(), 1);
        PressOk();
        view->OnFilterCommand(kFilterRerunId);
        FinishBackground();
        EXPECT_EQ(Snap(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snap(), before);
        // The engine is built from the record the dialog left behind, and runs on the undone
        // picture.
        RunDirect(Traits::engineFor(Cmd::current()));
        EXPECT_EQ(Snap(), after);
        // The direct run left its result in the layer; painting again gives the next check its
        // usual input.
        Paint();
        return after;
    }

    // Puts a record in place as the command's stored settings. The command made here dies on
    // return, but SetParam has written the static record, which the next dialog opens with. A
    // failed ASSERT leaves this function, not the calling test.
    template <class Cmd, class Traits>
    void Load(const typename Traits::Record& r)
    {
        std::vector<uint8_t> block(sizeof r);
        QV::RecordBlock::toBlock(r, block.data());
        std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(Traits::kCommandId)->make(view));
        ASSERT_TRUE(cmd->SetParam(block.data(), int(block.size())));
    }

    // The generated pattern files in a folder of the test's own.
    std::string WritePatterns()
    {
        // GetTempPathA ends its path with a backslash, so the folder name is appended without one.
        char tmp[MAX_PATH];
        ::GetTempPathA(sizeof tmp, tmp);
        // The process id keeps two test runs at the same time apart. The closing backslash
        // matters, as file names are appended directly.
        const std::string folder = std::string(tmp) + "tv-moz-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        ::CreateDirectoryA((folder + "Env").c_str(), nullptr);
        // Binary mode keeps the bytes as generated; text mode would turn each 0x0A into two bytes.
        auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
            FILE* f = std::fopen((folder + "Env\\" + name).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        };
        write("Polygon.moz", QV::mozmaker::fileBytes(QV::mozmaker::polygonPatterns(), false));
        write("Grad.moz", QV::mozmaker::fileBytes(QV::mozmaker::gradationPatterns(), true));
        return folder;
    }

    std::vector<std::string> messages;
};

// Runs on the default records that resetRecords leaves.
TEST_F(BlockCommands, EveryCommandFromTheMenuWithItsDefaults)
{
    CheckCommand<CFilterMozaic, MozaicCommandTraits>();
    CheckCommand<CFilterTile, TileCommandTraits>();
    CheckCommand<CFilterTwist, TwistCommandTraits>();
    CheckCommand<CFilterPatchwork, PatchworkCommandTraits>();
    CheckCommand<CFilterBead, BeadCommandTraits>();
    CheckCommand<CFilterCircle, CircleCommandTraits>();
    CheckCommand<CFilter3DGeometry, Geometry3DCommandTraits>();
    CheckCommand<CFilterStainedGlass, StainedGlassCommandTraits>();
}

TEST_F(BlockCommands, LoadedRecordsRenderTheirOwnSettings)
{
    // Direction 3 is the list's random entry, so this run leans on the fixed clock for equal
    // pixels.
    Load<CFilterTwist, TwistCommandTraits>(QV::FilterTwistParam{3101, 9, 3});
    CheckCommand<CFilterTwist, TwistCommandTraits>();
    Load<CFilterPatchwork, PatchworkCommandTraits>(QV::FilterPatchworkParam{3108, 1, 12, 2, 50, 1, 1});
    CheckCommand<CFilterPatchwork, PatchworkCommandTraits>();
    Load<CFilterCircle, CircleCommandTraits>(QV::FilterCircleParam{3121, 6, 4});
    CheckCommand<CFilterCircle, CircleCommandTraits>();
    // Unequal sides, 8 by 20, with the phase switched on, where the defaults are 16 by 16 without
    // it.
    Load<CFilterMozaic, MozaicCommandTraits>(QV::FilterMozaicParam{3087, 0, 8, 20, 0, 1});
    CheckCommand<CFilterMozaic, MozaicCommandTraits>();
    // Type 0 is covered by the defaults test; these are the two other solids, here without
    // scatter.
    for (int type : {1, 2}) {
        QV::Filter3DGeometryParam g;
        g.type = type, g.size = 12, g.scatter = 0, g.density = 3;
        Load<CFilter3DGeometry, Geometry3DCommandTraits>(g);
        CheckCommand<CFilter3DGeometry, Geometry3DCommandTraits>();
    }
    Load<CFilterStainedGlass, StainedGlassCommandTraits>(QV::FilterStainedGlassParam{3470, 9, 0, 1});
    CheckCommand<CFilterStainedGlass, StainedGlassCommandTraits>();
}

// From the menu and from a replayed step alike, the dialog opens with the
// panel's colour of that moment for a fixed cell colour.
TEST_F(BlockCommands, TheSolidsTakeThePanelColoursFromTheMenuAndTheMacroKind)
{
    // The odd alphas 17 and 9 show that the panel's alpha is not carried over: the checks below
    // want 0xFFFF.
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        draw = QV::Color16{1000, 2000, 3000, 17};
        back = QV::Color16{4000, 5000, 6000, 9};
    });
    QV::Filter3DGeometryParam r;
    r.colourChoice = 1;
    // Unlike either panel colour, so reading 1000 afterwards proves that the stored value was
    // replaced.
    r.cellR = 50000;
    Load<CFilter3DGeometry, Geometry3DCommandTraits>(r);
    PressOk();
    view->OnFilterCommand(34935);
    FinishBackground();
    EXPECT_EQ(CFilter3DGeometry::current().cellR, 1000);
    EXPECT_EQ(CFilter3DGeometry::current().cellA, 0xFFFF);
    EXPECT_EQ(view->DoUndo(), 1);
    // The command is made as a replayed step makes it, but not run: its two colours must be there
    // as soon as it exists.
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byMacroKind(554)->make(view));
    auto* dlg = dynamic_cast<CFilter3DGeometry*>(cmd.get());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->drawColour, (QV::Color16{1000, 2000, 3000, 0xFFFF}));
    EXPECT_EQ(dlg->backColour, (QV::Color16{4000, 5000, 6000, 0xFFFF}));
}

TEST_F(BlockCommands, PatternTypesReadTheFilesOrSayOnceThatTheyFellBack)
{
    // No files: plain squares, and one message for the whole run.
    setMozaicPatternFolder([] { return std::string("C:\\nonexistent-folder\\"); });
    // Gradation pattern 3 at width 20.
    Load<CFilterMozaic, MozaicCommandTraits>(QV::FilterMozaicParam{3087, 6, 3, 20, 0, 0});
    const Pixels squares = CheckCommand<CFilterMozaic, MozaicCommandTraits>();
    // CheckCommand has rendered from the menu, as a rerun and directly by now, and still there is
    // a single message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Env\\Grad.moz"), std::string::npos);
    // The fallback takes the width for both sides: 20 by 20 squares.
    QV::FilterMozaicParam plain{3087, 0, 20, 20, 0, 0};
    std::unique_ptr<QV::Pinsel::Filter> engine(QV::BlockEngineFactory::engineFor(&plain));
    // release() hands the engine over to RunDirect.
    RunDirect(engine.release());
    EXPECT_EQ(Snap(), squares);
    Paint();
    // The files present: the pattern is drawn, and nothing more is said.
    const std::string folder = WritePatterns();
    setMozaicPatternFolder([folder] { return folder; });
    // The record is still gradation 3 from above, so the files alone make the difference.
    const Pixels pattern = CheckCommand<CFilterMozaic, MozaicCommandTraits>();
    EXPECT_NE(pattern, squares);
    EXPECT_EQ(messages.size(), 1u);
    // Now the polygon type, pattern 7 at width 24.
    Load<CFilterMozaic, MozaicCommandTraits>(QV::FilterMozaicParam{3087, 5, 7, 24, 0, 0});
    CheckCommand<CFilterMozaic, MozaicCommandTraits>();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(BlockCommands, TheTileTakesThePanelColoursFromTheMenuAndKeepsItsOwnOnReplay)
{
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        draw = QV::Color16{1000, 2000, 3000, 17};
        back = QV::Color16{4000, 5000, 6000, 9};
    });
    QV::FilterTileParam r;
    r.background = 3;
    r.drawR = 50000;
    Load<CFilterTile, TileCommandTraits>(r);
    PressOk();
    view->OnFilterCommand(34193);
    FinishBackground();
    const QV::FilterTileParam& now = CFilterTile::current();
    EXPECT_EQ(now.drawR, 1000);
    EXPECT_EQ(now.drawB, 3000);
    EXPECT_EQ(now.drawA, 0xFFFF);
    EXPECT_EQ(now.backG, 5000);
    EXPECT_EQ(now.backA, 0xFFFF);
    EXPECT_EQ(view->DoUndo(), 1);
    // The replay path: the record comes in through SetParam and the command executes without a
    // dialog, so the panel's colour must not replace 50000.
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(34193)->make(view));
    std::vector<uint8_t> block(36);
    QV::RecordBlock::toBlock(r, block.data());
    ASSERT_TRUE(cmd->SetParam(block.data(), 36));
    // Binding comes before Execute, which needs the view's picture to work on.
    ASSERT_TRUE(view->BindFilterCommand(cmd.get()));
    cmd->Execute();
    // The worker must be done before the command is handed to the view to finish.
    cmd->WaitForWorker();
    EXPECT_EQ(CFilterTile::current().drawR, 50000);
    // The view takes the command over here, hence release().
    view->FinishFilterCommand(cmd.release());
    FinishBackground();
}

TEST_F(BlockCommands, RecordsWithIndexesOutsideTheirListsAreRefused)
{
    // A new command per record, so no refusal can depend on an earlier one.
    auto refused = [this](int id, const std::vector<uint8_t>& block) {
        std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(id)->make(view));
        return !cmd->SetParam(block.data(), int(block.size()));
    };
    auto bytes = [](const auto& r) {
        std::vector<uint8_t> b(sizeof r);
        QV::RecordBlock::toBlock(r, b.data());
        return b;
    };
    QV::FilterTileParam tile;
    // The first index past a list of four, 0 to 3.
    tile.shape = 4;
    EXPECT_TRUE(refused(34193, bytes(tile)));
    // The shape goes back to a valid index, so the refusal can come from the background alone, 5
    // in a list of 0 to 4.
    tile.shape = 0, tile.background = 5;
    EXPECT_TRUE(refused(34193, bytes(tile)));
    EXPECT_TRUE(refused(34194, bytes(QV::FilterTwistParam{3101, 20, 4})));
    EXPECT_TRUE(refused(34195, bytes(QV::FilterPatchworkParam{3108, 2, 16, 0, 50, 0, 0})));
    EXPECT_TRUE(refused(34195, bytes(QV::FilterPatchworkParam{3108, 0, 16, 4, 50, 0, 0})));
    // A refused record must leave the stored one untouched, not half written.
    EXPECT_EQ(CFilterTile::current(), QV::FilterTileParam::defaults());
    EXPECT_EQ(CFilterTwist::current(), QV::FilterTwistParam::defaults());
}

TEST_F(BlockCommands, EveryIdIsRegisteredWithItsMacroKind)
{
    const int rows[][2] = {{34180, 548}, {34193, 549}, {34194, 550}, {34195, 551}, {34196, 552}, {34197, 553}};
    for (const auto& row : rows) {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(row[0]);
        // Stops here on an unknown id, since the next line reads through the pointer.
        ASSERT_NE(e, nullptr) << row[0];
        EXPECT_EQ(e->macroKind, row[1]);
    }
}

} // namespace block_commands_test
