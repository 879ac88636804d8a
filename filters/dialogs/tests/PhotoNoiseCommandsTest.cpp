// The photo, edge and noise commands in the started program: each from the
// menu through the view as one undo record equal to its engine run
// directly, undo and redo, Ctrl+G, the recorded step, records loaded by
// SetParam, cross light's panel colour and noise removal at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <type_traits>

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
#include "filters/runner/FilterCommandRegistry.h"
#include "framework/TestSeams.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/testing/FilterProgramTest.h"

namespace photo_noise_commands_test {

using filter_test::pumpQueued;

using Pixels = std::vector<uint16_t>;

// The fixture puts a painted layer and macro recording behind each test, then compares the same
// filter reached by different routes: the menu, the rerun command and the engine called directly.
// The checks rest on two things outliving a command object: the static record behind
// `Cmd::current()`, and the undo list of the open document.
class Commands : public filter_test::FilterProgramTest {
protected:
    void prepareDocument() override
    {
        // CheckCommand and the noise removal test read `steps` to see what a command recorded, so
        // recording has to be on before a command runs.
        host.recording = true;
        Paint();
    }
    void registerCommands() override { registerPhotoNoiseCommands(); }
    void resetRecords() override
    {
        // The colour provider is set through a free function, not on the fixture. The cross light
        // test installs one that answers 1000, 2000, 3000, and clearing it here keeps that colour
        // out of the records of the other tests.
        setFilterPanelColours(nullptr);
        filter_test::resetPhotoNoiseRecords();
    }

    void Paint() { PaintEdgesAndSpots(true); }
    Pixels Snap() { return SnapLayer(3, true); }

    // A command with a dialog has it accepted as it opens.
    template <class Cmd>
    static void AnswerDialogOf()
    {
        // Decided at compile time: for a command type not derived from FilterCommandBase the body
        // is empty, so no OK is left waiting for a dialog that such a command does not open.
        if constexpr (std::is_base_of_v<FilterCommandBase, Cmd>)
            PressOk();
    }

    // Runs a command from the menu and checks everything around one run.
    template <class Cmd, class Traits>
    void CheckCommand(bool changes = true)
    {
        SCOPED_TRACE(testing::Message() << "command " << Traits::kCommandId);
        // The expected pixels come from the run itself. `before` and `after` are taken once, and
        // later each undo must give back the first, while redo, rerun and the direct engine run
        // must give the second.
        const Pixels before = Snap();
        // The count is taken afresh in each call, because several commands run on one document in
        // a test; the check is for one record more, not for a fixed total.
        const int records = Image().undo.undoableCount();
        // Steps of earlier commands are dropped, so that the single step expected below can only
        // come from this run.
        steps.clear();
        // The answer has to be arranged before the command starts, since the dialog opens inside
        // OnFilterCommand.
        AnswerDialogOf<Cmd>();
        view->OnFilterCommand(Traits::kCommandId);
        // The pixels may be read only after the background run has finished; a snapshot taken
        // earlier could show the layer unfiltered or half done.
        FinishBackground();
        const Pixels after = Snap();
        // With `changes` false the pixels are not compared with the start at all. One undo record
        // and one recorded step are still demanded, even if the filter leaves the picture as it
        // was.
        if (changes) {
            EXPECT_NE(after, before);
        }
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        EXPECT_EQ(lastFilterId, Traits::kCommandId);
        // Stops here when the count differs, because `steps[0]` is read next.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, Traits::kMacroKind);
        std::vector<uint8_t> bytes(sizeof(typename Traits::Record));
        // The cast writes the record as `Traits::Record`, the same type that sized the buffer,
        // whatever type `current()` returns.
        QV::RecordBlock::toBlock(static_cast<const typename Traits::Record&>(Cmd::current()), bytes.data());
        EXPECT_EQ(steps[0].block, bytes);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(view->DoRedo(), 1);
        EXPECT_EQ(Snap(), after);
        // Ctrl+Z then Ctrl+G: the same record gives the same pixels.
        EXPECT_EQ(view->DoUndo(), 1);
        // The rerun gets an OK of its own; the answer arranged for the first run was meant for
        // that run's dialog.
        AnswerDialogOf<Cmd>();
        view->OnFilterCommand(kFilterRerunId);
        FinishBackground();
        EXPECT_EQ(Snap(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snap(), before);
        // The engine is built from the record as the dialog left it and runs on the undone layer.
        // Equal pixels then show that the way through menu, dialog and worker adds nothing to the
        // engine's own result.
        RunDirect(Traits::engineFor(Cmd::current()));
        EXPECT_EQ(Snap(), after);
        // RunDirect has changed the layer outside the undo checks, so the picture is painted again
        // and the next command in the same test starts from known pixels.
        Paint();
    }

    // Loads a record through one command object and then runs the menu command, which gets no
    // reference to that object; the values reach it through the static record. The block is read
    // back after two accepted dialogs, so `r` must hold values its dialog leaves alone. A cross
    // light record with brightness 0 would not pass, as its dialog turns that into 1.
    template <class Cmd, class Traits>
    void CheckLoaded(const typename Traits::Record& r)
    {
        std::vector<uint8_t> block(sizeof r);
        QV::RecordBlock::toBlock(r, block.data());
        std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(Traits::kCommandId)->make(view));
        ASSERT_TRUE(cmd->SetParam(block.data(), static_cast<int>(block.size())));
        std::vector<uint8_t> back(block.size());
        ASSERT_TRUE(cmd->GetParam(back.data(), static_cast<int>(back.size())));
        // Compared as bytes, so the tag and every field must survive the way in and out.
        EXPECT_EQ(back, block);
        CheckCommand<Cmd, Traits>();
        // Refused: another tag, a short block; the record stays.
        std::vector<uint8_t> wrong = block;
        // Flipping the lowest bit of the first byte changes the tag and leaves the length right,
        // so the refusal can only be due to the tag.
        wrong[0] ^= 1;
        EXPECT_FALSE(cmd->SetParam(wrong.data(), static_cast<int>(wrong.size())));
        EXPECT_FALSE(cmd->SetParam(block.data(), static_cast<int>(block.size()) - 1));
        ASSERT_TRUE(cmd->GetParam(back.data(), static_cast<int>(back.size())));
        EXPECT_EQ(back, block);
    }

};

// One document serves the whole list, which works because CheckCommand ends by painting it afresh.
TEST_F(Commands, EveryDialogCommandWithItsDefaults)
{
    CheckCommand<CFilterSoft, SoftCommandTraits>();
    CheckCommand<CFilterBlur, BlurCommandTraits>();
    CheckCommand<CFilterMirrage, MirrageCommandTraits>();
    CheckCommand<CFilterMotionBlur, MotionBlurCommandTraits>();
    CheckCommand<CFilterDash, DashCommandTraits>();
    CheckCommand<CFilterLensFlare, LensFlareCommandTraits>();
    CheckCommand<CFilterCrossLight, CrossLightCommandTraits>();
    CheckCommand<CFilterSolarization, SolarizationCommandTraits>();
    CheckCommand<CFilterOutlineSampling, OutlineSamplingCommandTraits>();
    CheckCommand<CFilterOutlineEmphasis, OutlineEmphasisCommandTraits>();
    // Scratch noise removal with its defaults is not required to alter the painted picture, hence
    // `false`.
    CheckCommand<CFilterScratchnoise, ScratchnoiseCommandTraits>(false);
    CheckCommand<CFilterNoise, AddNoiseCommandTraits>();
}

TEST_F(Commands, RecordsLoadedBySetParam)
{
    QV::FilterSoftParam soft;
    soft.radius = 9;
    CheckLoaded<CFilterSoft, SoftCommandTraits>(soft);
    QV::FilterMirrageParam mirage;
    mirage.count = 7;
    mirage.condition = 2;
    CheckLoaded<CFilterMirrage, MirrageCommandTraits>(mirage);
    QV::FilterMotionBlurParam motion;
    motion.direction = 200;
    motion.strength = 60;
    CheckLoaded<CFilterMotionBlur, MotionBlurCommandTraits>(motion);
    QV::FilterDashParam zoom;
    // Shape 1 is the circular mode. Its angle runs from 1 to 90, where the radial mode has -45 to
    // 45, so 30 comes back from the dialog unchanged.
    zoom.shape = 1;
    zoom.angle = 30;
    zoom.precision = 2;
    CheckLoaded<CFilterDash, DashCommandTraits>(zoom);
    QV::FilterLensFlareParam flare;
    flare.scheme = 2;
    flare.shape = 2;
    flare.lightX = 70.0f;
    CheckLoaded<CFilterLensFlare, LensFlareCommandTraits>(flare);
    QV::FilterNoiseParam noise;
    noise.colour = 3;
    noise.density = 100;
    CheckLoaded<CFilterNoise, AddNoiseCommandTraits>(noise);
    QV::FilterOutlineSamplingParam outline;
    outline.method = 3;
    CheckLoaded<CFilterOutlineSampling, OutlineSamplingCommandTraits>(outline);
}

TEST_F(Commands, RefusedValuesNeverBecomeTheRecord)
{
    // The record is passed as `auto`, so both `sizeof` and the toBlock overload follow its type,
    // and one helper serves records of different sizes.
    auto refused = [&](int id, auto record) {
        std::vector<uint8_t> block(sizeof record);
        QV::RecordBlock::toBlock(record, block.data());
        std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(id)->make(view));
        EXPECT_FALSE(cmd->SetParam(block.data(), static_cast<int>(block.size()))) << id;
    };
    QV::FilterDashParam zoom;
    // List values are refused one step past their end: precision has entries 0 to 2, so 3 is the
    // first bad one. In the same way flare shape 3, mirage condition 3 and noise colour 8 come
    // just after the last entry.
    zoom.precision = 3;
    refused(34133, zoom);
    QV::FilterLensFlareParam flare;
    flare.shape = 3;
    refused(34134, flare);
    QV::FilterCrossLightParam cross;
    cross.type = 5;
    refused(34135, cross);
    QV::FilterMirrageParam mirage;
    mirage.condition = 3;
    refused(34131, mirage);
    QV::FilterNoiseParam noise;
    noise.colour = 8;
    refused(34226, noise);
    std::vector<uint8_t> nan(36);
    QV::RecordBlock::toBlock(QV::FilterLensFlareParam::defaults(), nan.data());
    // The block is nine four-byte fields, so offset 32 is the last one, the size. The bits written
    // are a quiet NaN, put in as an integer because toBlock has already laid out a valid record
    // around it.
    QV::RecordBlock::putI32(nan.data() + 32, 0x7FC00000);
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(34134)->make(view));
    EXPECT_FALSE(cmd->SetParam(nan.data(), 36));
    // The refused block must not have touched the record: the size is still its default 30.
    EXPECT_EQ(CFilterLensFlare::current().size, 30.0f);
}

TEST_F(Commands, CrossLightTakesThePanelColourFromTheMenuOnly)
{
    // The drawing colour has alpha 17 and the background is all 9s. The checks below expect 0xFFFF
    // for alpha and no 9 anywhere, so a copied alpha or swapped colours would show.
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        draw = QV::Color16{1000, 2000, 3000, 17};
        back = QV::Color16{9, 9, 9, 9};
    });
    QV::FilterCrossLightParam r;
    r.colourMode = 1;
    r.size = 12;
    // The loaded red 50000 differs from the panel's 1000, which tells the two sources apart after
    // each run.
    r.colourR = 50000;
    r.colourB = 20;
    std::vector<uint8_t> block(40);
    QV::RecordBlock::toBlock(r, block.data());
    std::unique_ptr<CFilterBase> cmd(FilterCommandRegistry::instance().byId(34135)->make(view));
    ASSERT_TRUE(cmd->SetParam(block.data(), 40));
    AnswerDialogOf<CFilterCrossLight>();
    view->OnFilterCommand(34135);
    FinishBackground();
    const QV::FilterCrossLightParam& now = CFilterCrossLight::current();
    EXPECT_EQ(now.colourR, 1000);
    EXPECT_EQ(now.colourG, 2000);
    EXPECT_EQ(now.colourB, 3000);
    EXPECT_EQ(now.colourA, 0xFFFF);
    // A replay without the dialog keeps the record's colour.
    EXPECT_EQ(view->DoUndo(), 1);
    // The menu run has written the panel's colour into the shared record, so the block is loaded
    // again before the replay.
    ASSERT_TRUE(cmd->SetParam(block.data(), 40));
    const Pixels before = Snap();
    // A replay goes in steps: bind the command to the view, execute, wait for the worker, then
    // finish. OnFilterCommand is left out, and with it the dialog that takes the panel's colour.
    ASSERT_TRUE(view->BindFilterCommand(cmd.get()));
    cmd->Execute();
    cmd->WaitForWorker();
    EXPECT_EQ(CFilterCrossLight::current().colourR, 50000);
    EXPECT_EQ(CFilterCrossLight::current().colourB, 20);
    // `release()` ends this test's ownership, so `cmd` must not be used after this line.
    view->FinishFilterCommand(cmd.release());
    FinishBackground();
    EXPECT_NE(Snap(), before);
}

TEST_F(Commands, NoiseRemovalRunsAtOnceAsOneRecord)
{
    const Pixels before = Snap();
    view->OnFilterCommand(kNoiseRemovalId);
    // No background run: the pixels are there when the handler returns.
    const Pixels after = Snap();
    EXPECT_NE(after, before);
    // The document is fresh in this test, so the total is compared directly.
    EXPECT_EQ(Image().undo.undoableCount(), 1);
    EXPECT_EQ(currentFilterId, kNoiseRemovalId);
    EXPECT_EQ(lastFilterId, kNoiseRemovalId);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, kNoiseRemovalMacroKind);
    // The command has no parameters; its step carries the kind alone.
    EXPECT_FALSE(steps[0].hadBlock);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Snap(), before);
    // No dialog answer and no wait here: the rerun of this command also completes inside the
    // handler.
    view->OnFilterCommand(kFilterRerunId);
    EXPECT_EQ(Snap(), after);
    EXPECT_EQ(view->DoUndo(), 1);
    RunDirect(QV::NoiseEngineFactory::medianEngine());
    EXPECT_EQ(Snap(), after);
}

TEST_F(Commands, EveryIdIsRegisteredWithItsMacroKind)
{
    // Pairs of menu id and macro kind. The kinds do not follow the ids at the end: 34227 has 558
    // and 34226 has 559.
    const int ids[][2] = {{34129, 519}, {34130, 520}, {34131, 521}, {34132, 522}, {34133, 523},
                          {34134, 524}, {34135, 525}, {34136, 526}, {34209, 555}, {34210, 556},
                          {34225, 557}, {34227, 558}, {34226, 559}};
    for (const auto& p : ids) {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(p[0]);
        ASSERT_NE(e, nullptr) << p[0];
        EXPECT_EQ(e->macroKind, p[1]);
        // Looking up by kind must lead to the very same entry, which also fails if two commands
        // share a kind.
        EXPECT_EQ(FilterCommandRegistry::instance().byMacroKind(p[1]), e);
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(p[0]);
        view->OnUpdateFilterCommand(&ui);
        EXPECT_TRUE(ui.m_bEnabled) << p[0];
        // Status-bar help: every command from motion blur on has one.
        char text[256] = {};
        if (p[0] >= 34132) {
            // LoadStringA returns the number of characters copied, and 0 when the string is not in
            // the resources.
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
        // GetSubMenu gives null for an item that opens no popup; those are passed over.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            // GetMenuState with MF_BYCOMMAND also looks into nested popups, so a hit says only
            // that the id is somewhere below `sub`. The recursion then finds the innermost popup.
            if (::GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1)) {
                HMENU deeper = popupOf(sub, id, index);
                if (deeper)
                    return deeper;
                // Set only at the level that holds the item, because the message sent for the
                // popup needs its position in its direct parent. When nothing is found `index`
                // stays as it was.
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
    // The fixture registers only the photo and noise commands; the artistic ones are added so that
    // the table has both rows with a maker and rows without.
    registerArtisticCommands();
    HMENU bar = ::GetMenu(main->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    // Reads the state only after WM_INITMENUPOPUP has been sent, since the grey state is brought
    // up to date as a popup opens. An id missing from the menu fails the test and counts as not
    // greyed.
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
        // `registered` adds 1 or 0. The comparison in the loop would also hold with nothing
        // registered, so the total is checked afterwards.
        enabled += registered;
    }
    // emboss, diffusion, oil painting, scratch, line drawing, plaster, woodcut,
    // wind, thorn, wrinkles, light and shadow, line gradation, kaleidoscope
    EXPECT_EQ(enabled, 13);
    for (int id : {34129, 34134, 34209, 34225, 34227})
        EXPECT_FALSE(greyed(id)) << id;
    // Without a document every filter greys.
    view->GetDocument()->OnCloseDocument();
    // The view belonged to the closed document, so the pointer is dropped and the queued messages
    // are run before the menu is asked again.
    view = nullptr;
    pumpQueued();
    for (int id : {34145, 34146, 34129, 34225})
        EXPECT_TRUE(greyed(id)) << id;
}

} // namespace photo_noise_commands_test
