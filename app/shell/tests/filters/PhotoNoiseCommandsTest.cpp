// The photo, edge and noise commands in the started program: each from the
// menu through the view as one undo record equal to its engine run
// directly, undo and redo, Ctrl+G, the recorded step, records loaded by
// SetParam, cross light's panel colour and noise removal at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/ComposeFilter.h"
#include "filters/dialogs/commands/ArtisticCommands.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/model/FilterCommandRows.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/tests/CommandRecordResets.h"
#include "app/shell/testing/CommandRunTest.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "framework/TestSeams.h"
#include "filters/runner/FilterIds.h"
#include "app/shell/testing/FilterProgramTest.h"

namespace photo_noise_commands_test {

using filter_test::pumpQueued;

class Commands : public command_test::CommandRunTest {
protected:
    void registerCommands() override { registerPhotoNoiseCommands(); }
    void resetFamilyRecords() override
    {
        filter_test::resetPhotoNoiseRecords();
    }

    void Paint() override { PaintEdgesAndSpots(true); }
    Pixels Snap() override { return SnapLayer(3, true); }
};

TEST_F(Commands, EveryDialogCommandWithItsDefaults)
{
    CheckEachCommand<CFilterSoft, CFilterBlur, CFilterMirrage, CFilterMotionBlur, CFilterDash, CFilterLensFlare,
                     CFilterCrossLight, CFilterSolarization, CFilterOutlineSampling, CFilterOutlineEmphasis>();
    CheckCommand<CFilterScratchnoise>(false);
    CheckCommand<CFilterNoise>();
}

TEST_F(Commands, RecordsLoadedBySetParam)
{
    CheckLoaded<CFilterSoft>({.radius = 9});
    CheckLoaded<CFilterMirrage>({.count = 7, .condition = 2});
    CheckLoaded<CFilterMotionBlur>({.strength = 60, .direction = 200});
    CheckLoaded<CFilterDash>({.precision = 2, .shape = 1, .angle = 30});
    CheckLoaded<CFilterLensFlare>({.scheme = 2, .shape = 2, .lightX = 70.0f});
    CheckLoaded<CFilterNoise>({.density = 100, .colour = 3});
    CheckLoaded<CFilterOutlineSampling>({.method = 3});
}

TEST_F(Commands, RefusedValuesNeverBecomeTheRecord)
{
    auto refused = [&](int id, auto record) {
        const std::vector<uint8_t> block = command_test::blockOf(record);
        EXPECT_FALSE(MakeCommand(id)->SetParam(block.data(), static_cast<int>(block.size()))) << id;
    };
    refused(34133, QV::FilterDashParam{.precision = 3});
    refused(34134, QV::FilterLensFlareParam{.shape = 3});
    refused(34135, QV::FilterCrossLightParam{.type = 5});
    refused(34131, QV::FilterMirrageParam{.condition = 3});
    refused(34226, QV::FilterNoiseParam{.colour = 8});
    std::vector<uint8_t> nan(36);
    QV::RecordBlock::toBlock(QV::FilterLensFlareParam::defaults(), nan.data());
    QV::RecordBlock::putI32(nan.data() + 32, 0x7FC00000);
    EXPECT_FALSE(MakeCommand(34134)->SetParam(nan.data(), 36));
    EXPECT_EQ(CFilterLensFlare::current().size, 30.0f);
}

TEST_F(Commands, CrossLightTakesThePanelColourFromTheMenuOnly)
{
    const QV::FilterCrossLightParam r{.size = 12, .colourMode = 1, .colourR = 50000, .colourB = 20};
    const QV::FilterCrossLightParam& now =
        RunWithPanelColours<CFilterCrossLight>(r, {1000, 2000, 3000, 17}, {9, 9, 9, 9});
    EXPECT_EQ((QV::Color16{now.colourR, now.colourG, now.colourB, now.colourA}),
              (QV::Color16{1000, 2000, 3000, 0xFFFF}));
    // A replay without the dialog keeps the record's colour.
    EXPECT_EQ(view->DoUndo(), 1);
    const Pixels before = Snap();
    ReplayBlock(MakeCommand(34135), command_test::blockOf(r), [] {
        EXPECT_EQ(CFilterCrossLight::current().colourR, 50000);
        EXPECT_EQ(CFilterCrossLight::current().colourB, 20);
    });
    EXPECT_NE(Snap(), before);
}

TEST_F(Commands, NoiseRemovalRunsAtOnceAsOneRecord)
{
    const Pixels before = Snap();
    view->OnFilterCommand(kNoiseRemovalId);
    // No background run: the pixels are there when the handler returns.
    const Pixels after = Snap();
    EXPECT_NE(after, before);
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_EQ(currentFilterId, kNoiseRemovalId);
    EXPECT_EQ(lastFilterId, kNoiseRemovalId);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, kNoiseRemovalMacroKind);
    EXPECT_FALSE(steps[0].hadBlock);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Snap(), before);
    view->OnFilterCommand(kFilterRerunId);
    EXPECT_EQ(Snap(), after);
    EXPECT_EQ(view->DoUndo(), 1);
    RunDirect(QV::NoiseEngineFactory::medianEngine());
    EXPECT_EQ(Snap(), after);
}

TEST_F(Commands, EveryIdIsRegisteredWithItsMacroKind)
{
    const int ids[][2] = {{34129, 519}, {34130, 520}, {34131, 521}, {34132, 522}, {34133, 523},
                          {34134, 524}, {34135, 525}, {34136, 526}, {34209, 555}, {34210, 556},
                          {34225, 557}, {34227, 558}, {34226, 559}};
    for (const auto& p : ids) {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(p[0]);
        ASSERT_NE(e, nullptr) << p[0];
        EXPECT_EQ(e->macroKind, p[1]);
        EXPECT_EQ(FilterCommandRegistry::instance().byMacroKind(p[1]), e);
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(p[0]);
        view->OnUpdateFilterCommand(&ui);
        EXPECT_TRUE(ui.m_bEnabled) << p[0];
        // Status-bar help: every command from motion blur on has one.
        char text[256] = {};
        if (p[0] >= 34132) {
            EXPECT_GT(::LoadStringA(::GetModuleHandleA(nullptr), static_cast<UINT>(p[0]), text, sizeof text), 0)
                << p[0];
        }
    }
}

// The popup of the running menu bar that holds item id, and its position.
HMENU popupOf(HMENU menu, UINT id, int& index)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (::GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1)) {
                HMENU deeper = popupOf(sub, id, index);
                if (deeper)
                    return deeper;
                index = i;
                return sub;
            }
        }
    }
    return nullptr;
}

// The frame updates a popup as it opens: every row of the artistic table is
// greyed exactly while no command is registered for it, the commands of
// the other families are enabled, and nothing is enabled without a document.
TEST_F(Commands, TheRunningMenuGreysExactlyTheCommandsWithoutAMaker)
{
    registerArtisticCommands();
    HMENU bar = ::GetMenu(main->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    auto greyed = [&](int id) {
        int index = 0;
        HMENU popup = popupOf(bar, UINT(id), index);
        EXPECT_NE(popup, nullptr) << id;
        if (!popup)
            return false;
        ::SendMessageA(main->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, 0));
        return (::GetMenuState(popup, UINT(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    int enabled = 0;
    for (const QV::FilterCommandRow& row : QV::filterCommandRows()) {
        const bool registered = FilterCommandRegistry::instance().byId(row.commandId) != nullptr;
        EXPECT_EQ(greyed(row.commandId), !registered) << row.commandId;
        enabled += registered;
    }
    // emboss, diffusion, oil painting, scratch, line drawing, plaster, woodcut,
    // wind, thorn, wrinkles, light and shadow, line gradation, kaleidoscope
    EXPECT_EQ(enabled, 13);
    for (int id : {34129, 34134, 34209, 34225, 34227})
        EXPECT_FALSE(greyed(id)) << id;
    // Without a document every filter greys.
    view->GetDocument()->OnCloseDocument();
    view = nullptr;
    pumpQueued();
    for (int id : {34145, 34146, 34129, 34225})
        EXPECT_TRUE(greyed(id)) << id;
}

} // namespace photo_noise_commands_test
