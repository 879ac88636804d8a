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
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "app/shell/testing/CommandRunTest.h"
#include "filters/engines/blocks/tools/MozPatternMaker.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"

namespace block_commands_test {

class BlockCommands : public command_test::CommandRunTest {
protected:
    void registerCommands() override { registerBlockCommands(); }
    void resetFamilyRecords() override
    {
        setMozaicPatternFolder(nullptr);
        setMozaicPatternMessage([this](const std::string& text) { messages.push_back(text); });
        resetMozaicPatternMessageForTest();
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
    void TearDown() override
    {
        QV::FilterClock::clearForTest();
        setMozaicPatternMessage(nullptr);
        setMozaicPatternFolder(nullptr);
        filter_test::FilterProgramTest::TearDown();
    }

    void Paint() override
    {
        PaintLayer([](int c, int x, int y) { return ((x * (3 + c) + y * 5) % 256) * 257; }, true);
    }
    Pixels Snap() override { return SnapLayer(1, true); }

    // The generated pattern files in a folder of the test's own.
    std::string WritePatterns()
    {
        char tmp[MAX_PATH];
        ::GetTempPathA(sizeof tmp, tmp);
        const std::string folder = std::string(tmp) + "tv-moz-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        ::CreateDirectoryA((folder + "Env").c_str(), nullptr);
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

    // The dialog's record and its list's entry as it opened; OK then.
    template <class Cmd>
    struct Shown {
        int entry = -9;
        typename Cmd::CommandTraits::Record record{};
    };
    template <class Cmd>
    static void AcceptNoting(int listId, Shown<Cmd>& shown)
    {
        fw::test::OnNextDialog([listId, &shown](CDialog* d) {
            shown.entry = int(::SendDlgItemMessageA(d->m_hWnd, listId, CB_GETCURSEL, 0, 0));
            shown.record = Cmd::current();
            ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
        });
    }
    template <class Cmd>
    Shown<Cmd> RunFromMenuNoting(int listId)
    {
        Shown<Cmd> shown;
        AcceptNoting<Cmd>(listId, shown);
        view->OnFilterCommand(Cmd::CommandTraits::kCommandId);
        FinishBackground();
        return shown;
    }
    // The menu run recalls the record its dialog remembered; none is now.
    template <class Cmd>
    void ForgetRemembered()
    {
        FilterDialogStore::backend().setData(MakeCommand(Cmd::CommandTraits::kCommandId)->DialogId(), nullptr, 0);
    }

    // A record loaded into a command is what the next menu run shows, runs
    // and remembers while its dialog remembers none; once one is
    // remembered the menu shows that one whole, and a step replayed with
    // its dialog shows its own.
    template <class Cmd>
    void CheckMenuRecall(int listId, int32_t Cmd::CommandTraits::Record::*list,
                         const typename Cmd::CommandTraits::Record& a, const typename Cmd::CommandTraits::Record& b)
    {
        using command_test::blockOf;
        const int id = Cmd::CommandTraits::kCommandId;
        SCOPED_TRACE(testing::Message() << "command " << id);
        ASSERT_NE(a.*list, b.*list);
        Load<Cmd>(a);
        steps.clear();
        Shown<Cmd> shown = RunFromMenuNoting<Cmd>(listId);
        EXPECT_EQ(shown.entry, a.*list);
        EXPECT_EQ(shown.record, a);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].block, blockOf(a));
        EXPECT_EQ(view->DoUndo(), 1);

        Load<Cmd>(b);
        steps.clear();
        shown = RunFromMenuNoting<Cmd>(listId);
        EXPECT_EQ(shown.entry, a.*list);
        EXPECT_EQ(shown.record, a);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].block, blockOf(a));
        EXPECT_EQ(view->DoUndo(), 1);

        std::unique_ptr<CFilterBase> cmd = MakeCommand(id);
        const std::vector<uint8_t> block = blockOf(b);
        ASSERT_TRUE(cmd->SetParam(block.data(), int(block.size())));
        shown = {};
        AcceptNoting<Cmd>(listId, shown);
        EXPECT_EQ(view->RunFilterForMacro(cmd.release(), true, false, nullptr), 1);
        FinishBackground();
        EXPECT_EQ(shown.entry, b.*list);
        EXPECT_EQ(shown.record, b);
        EXPECT_EQ(Cmd::current(), b);
        EXPECT_EQ(view->DoUndo(), 1);

        ForgetRemembered<Cmd>();
        Load<Cmd>(b);
        shown = RunFromMenuNoting<Cmd>(listId);
        EXPECT_EQ(shown.entry, b.*list);
        EXPECT_EQ(shown.record, b);
        EXPECT_EQ(view->DoUndo(), 1);
    }

    std::vector<std::string> messages;
};

TEST_F(BlockCommands, EveryCommandFromTheMenuWithItsDefaults)
{
    CheckEachCommand<CFilterMozaic, CFilterTile, CFilterTwist, CFilterPatchwork, CFilterBead, CFilterCircle,
                     CFilter3DGeometry, CFilterStainedGlass>();
}

TEST_F(BlockCommands, LoadedRecordsRenderTheirOwnSettings)
{
    CheckCommandWith<CFilterTwist>(QV::FilterTwistParam{3101, 9, 3});
    CheckCommandWith<CFilterPatchwork>(QV::FilterPatchworkParam{3108, 1, 12, 2, 50, 1, 1});
    CheckCommandWith<CFilterCircle>(QV::FilterCircleParam{3121, 6, 4});
    CheckCommandWith<CFilterMozaic>(QV::FilterMozaicParam{3087, 0, 8, 20, 0, 1});
    for (int type : {1, 2}) {
        // Else the menu would show the type the last run remembered.
        ForgetRemembered<CFilter3DGeometry>();
        CheckCommandWith<CFilter3DGeometry>({.type = type, .size = 12, .density = 3, .scatter = 0});
        EXPECT_EQ(CFilter3DGeometry::current().type, type);
    }
    CheckCommandWith<CFilterStainedGlass>(QV::FilterStainedGlassParam{3470, 9, 0, 1});
}

// From the menu and from a replayed step alike, the dialog opens with the
// panel's colour of that moment for a fixed cell colour.
TEST_F(BlockCommands, TheSolidsTakeThePanelColoursFromTheMenuAndTheMacroKind)
{
    const QV::Filter3DGeometryParam& now = RunWithPanelColours<CFilter3DGeometry>(
        {.colourChoice = 1, .cellR = 50000}, {1000, 2000, 3000, 17}, {4000, 5000, 6000, 9});
    EXPECT_EQ(now.cellR, 1000);
    EXPECT_EQ(now.cellA, 0xFFFF);
    EXPECT_EQ(view->DoUndo(), 1);
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byMacroKind(554)->make(view));
    auto* dlg = dynamic_cast<CFilter3DGeometry*>(cmd.get());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->drawColour, (QV::Color16{1000, 2000, 3000, 0xFFFF}));
    EXPECT_EQ(dlg->backColour, (QV::Color16{4000, 5000, 6000, 0xFFFF}));
}

// The commands whose dialogs bind drop-down lists alike: the menu recalls
// the remembered record over a loaded one, the replay does not.
TEST_F(BlockCommands, AMenuRunShowsTheLoadedRecordUntilItsDialogRemembersOne)
{
    using QV::Filter3DGeometryParam;
    CheckMenuRecall<CFilter3DGeometry>(IDC_GEO_TYPE, &Filter3DGeometryParam::type,
                                       {.type = 2, .size = 30, .density = 7, .lightX = 40},
                                       {.type = 1, .size = 60, .density = 2, .scatter = 0, .lightX = -90});
    CheckMenuRecall<CFilterTwist>(IDC_TWIST_DIRECTION, &QV::FilterTwistParam::direction,
                                  QV::FilterTwistParam{3101, 9, 2}, QV::FilterTwistParam{3101, 31, 1});
    CheckMenuRecall<CFilterPatchwork>(IDC_PATCHWORK_TYPE, &QV::FilterPatchworkParam::type,
                                      QV::FilterPatchworkParam{3108, 1, 12, 2, 50, 1, 1},
                                      QV::FilterPatchworkParam{3108, 0, 20, 1, 30, 0, 0});
}

TEST_F(BlockCommands, PatternTypesReadTheFilesOrSayOnceThatTheyFellBack)
{
    // No files: plain squares, and one message for the whole run.
    setMozaicPatternFolder([] { return std::string("C:\\nonexistent-folder\\"); });
    const Pixels squares = CheckCommandWith<CFilterMozaic>(QV::FilterMozaicParam{3087, 6, 3, 20, 0, 0});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Env\\Grad.moz"), std::string::npos);
    QV::FilterMozaicParam plain{3087, 0, 20, 20, 0, 0};
    std::unique_ptr<QV::Pinsel::Filter> engine(QV::BlockEngineFactory::engineFor(&plain));
    RunDirect(engine.release());
    EXPECT_EQ(Snap(), squares);
    Paint();
    // The files present: the pattern is drawn, and nothing more is said.
    const std::string folder = WritePatterns();
    setMozaicPatternFolder([folder] { return folder; });
    const Pixels pattern = CheckCommand<CFilterMozaic>();
    EXPECT_NE(pattern, squares);
    EXPECT_EQ(messages.size(), 1u);
    CheckCommandWith<CFilterMozaic>(QV::FilterMozaicParam{3087, 5, 7, 24, 0, 0});
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(BlockCommands, TheTileTakesThePanelColoursFromTheMenuAndKeepsItsOwnOnReplay)
{
    const QV::FilterTileParam r{.background = 3, .drawR = 50000};
    const QV::FilterTileParam& now =
        RunWithPanelColours<CFilterTile>(r, {1000, 2000, 3000, 17}, {4000, 5000, 6000, 9});
    EXPECT_EQ((QV::Color16{now.drawR, now.drawG, now.drawB, now.drawA}), (QV::Color16{1000, 2000, 3000, 0xFFFF}));
    EXPECT_EQ((QV::Color16{now.backR, now.backG, now.backB, now.backA}), (QV::Color16{4000, 5000, 6000, 0xFFFF}));
    EXPECT_EQ(view->DoUndo(), 1);
    ReplayBlock(MakeCommand(34193), command_test::blockOf(r), [] { EXPECT_EQ(CFilterTile::current().drawR, 50000); });
}

TEST_F(BlockCommands, RecordsWithIndexesOutsideTheirListsAreRefused)
{
    auto refused = [this](int id, const std::vector<uint8_t>& block) {
        return !MakeCommand(id)->SetParam(block.data(), int(block.size()));
    };
    using command_test::blockOf;
    QV::FilterTileParam tile;
    tile.shape = 4;
    EXPECT_TRUE(refused(34193, blockOf(tile)));
    tile.shape = 0, tile.background = 5;
    EXPECT_TRUE(refused(34193, blockOf(tile)));
    EXPECT_TRUE(refused(34194, blockOf(QV::FilterTwistParam{3101, 20, 4})));
    EXPECT_TRUE(refused(34195, blockOf(QV::FilterPatchworkParam{3108, 2, 16, 0, 50, 0, 0})));
    EXPECT_TRUE(refused(34195, blockOf(QV::FilterPatchworkParam{3108, 0, 16, 4, 50, 0, 0})));
    EXPECT_EQ(CFilterTile::current(), QV::FilterTileParam::defaults());
    EXPECT_EQ(CFilterTwist::current(), QV::FilterTwistParam::defaults());
}

TEST_F(BlockCommands, EveryIdIsRegisteredWithItsMacroKind)
{
    const int rows[][2] = {{34180, 548}, {34193, 549}, {34194, 550}, {34195, 551}, {34196, 552}, {34197, 553}};
    for (const auto& row : rows) {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(row[0]);
        ASSERT_NE(e, nullptr) << row[0];
        EXPECT_EQ(e->macroKind, row[1]);
    }
}

} // namespace block_commands_test
