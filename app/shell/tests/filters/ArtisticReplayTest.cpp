// The artistic commands in the started program: the step recorded at OK,
// replayed by its macro kind with and without the dialog, gives the menu's
// pixels; Execute on a fresh bound command renders the current record; a
// block the command refuses makes the replay fail and changes nothing. Emboss
// and diffusion also go through the player's own step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/commands/ArtisticCommands.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "app/shell/testing/StepReplay.h"
#include "filters/dialogs/tests/CommandRecordResets.h"
#include "framework/TestSeams.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTargets.h"

namespace artistic_replay_test {

// A record of the command's kind, its defaults but for what `set` changes,
// as the block a step holds.
template <class Record, class Set>
std::vector<uint8_t> blockWith(Set set)
{
    Record r{};
    set(r);
    std::vector<uint8_t> block(sizeof(Record));
    QV::encodeRecord(r, block.data());
    return block;
}

class ArtisticReplay : public filter_test::StepReplayTest {
protected:
    void prepareDocument() override
    {
        host.recording = true;
        PaintLayer([](int c, int x, int y) { return ((x * (5 + c) + y * 3) % 256) * 257; }, false);
    }
    void registerCommands() override { registerArtisticCommands(); }
    void resetRecords() override
    {
        filter_test::resetArtisticRecords();
        FilterDialogStore::resetForTest();
    }

    // The step as the player holds and replays it, silent and with its
    // dialog (accepted), gives the menu's pixels, whatever record the
    // dialog held before; a block the command refuses fails a silent step
    // with its message and changes nothing.
    template <class Record, class Set>
    void CheckPlayerReplays(int commandId, Set set)
    {
        SCOPED_TRACE(commandId);
        const std::vector<uint8_t> block = blockWith<Record>(set), defaults = blockWith<Record>([](Record&) {});
        ASSERT_NE(block, defaults);
        const Pixels before = Snap();
        std::unique_ptr<CFilterBase> loader = RunFromMenu(commandId, block);
        ASSERT_TRUE(loader);
        const Pixels menu = Snap();
        ASSERT_NE(menu, before);
        ASSERT_EQ(steps.size(), 1u);
        const int stepId = steps[0].kind;
        ASSERT_EQ(view->DoUndo(), 1);
        ASSERT_EQ(Snap(), before);

        auto replay = [&](const std::vector<uint8_t>& b, bool withDialog) {
            std::unique_ptr<CMacroBase> step(CMacroBase::Create(stepId));
            EXPECT_TRUE(step->SetParam(b.data(), static_cast<uint32_t>(b.size())));
            if (withDialog)
                PressOk();
            const int r = step->Replay(withDialog, false);
            FinishBackground();
            return r;
        };
        for (bool withDialog : {false, true}) {
            SCOPED_TRACE(withDialog ? "with its dialog" : "without its dialog");
            ASSERT_TRUE(loader->SetParam(defaults.data(), static_cast<int>(defaults.size())));
            lastFilterId = -1;
            const int records = Image().undo.undoableCount();
            EXPECT_EQ(replay(block, withDialog), kMacroReplayDone);
            EXPECT_EQ(Snap(), menu);
            EXPECT_EQ(Image().undo.undoableCount(), records + 1);
            EXPECT_EQ(lastFilterId, commandId);
            EXPECT_EQ(view->DoUndo(), 1);
            EXPECT_EQ(Snap(), before);
        }

        std::vector<uint8_t> wrong = block;
        wrong[0] ^= 1;
        std::vector<uint8_t> shortBlock(block.begin(), block.end() - 1);
        const int records = Image().undo.undoableCount();
        fw::test::Reset();
        for (const std::vector<uint8_t>* b : {&wrong, &shortBlock})
            EXPECT_EQ(replay(*b, false), kMacroReplayFailed);
        ASSERT_EQ(fw::test::Boxes().size(), 2u);
        EXPECT_EQ(fw::test::Boxes()[0].text, "フィルターを実行できません");
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(Image().undo.undoableCount(), records);
    }
};

TEST_F(ArtisticReplay, EveryCommandsStepReplaysAsTheMenuRendered)
{
    using namespace QV;
    struct Case {
        const char* name;
        int commandId;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"emboss", 34145, blockWith<FilterEmbossParam>([](auto& r) { r.direction = 3; })},
        {"diffusion", 34146, blockWith<FilterDiffusionParam>([](auto& r) { r.strength = 5; })},
        {"oil painting", 34148, blockWith<FilterOilpictureParam>([](auto& r) { r.touch = 8; })},
        {"scratch", 34150, blockWith<FilterScratchParam>([](auto& r) { r.length = 4; })},
        {"line drawing", 34151, blockWith<FilterByLineParam>([](auto& r) { r.length = 12; r.divisions = 5; r.baseAngle = 30; })},
        {"plaster", 34936, blockWith<FilterBumpyParam>([](auto& r) { r.degree = 3; r.distance = 4; })},
        {"woodcut", 34950, blockWith<FilterWoodcutParam>([](auto& r) { r.simplicity = 9; r.roughness = 20; })},
        {"wind", 34147, blockWith<FilterWindParam>([](auto& r) { r.strength = 60; r.direction = 3; })},
        {"thorn", 34149, blockWith<FilterThornParam>([](auto& r) { r.size = 10; r.strength = 40; r.direction = 2; })},
        {"wrinkles", 34152, blockWith<FilterWrinklesParam>([](auto& r) { r.strength = 80; r.level = 4; r.type = 6; r.correction = 1; })},
        {"light and shadow", 34154, blockWith<FilterLightAndShadowParam>([](auto& r) { r.height = 3; r.strength = 80; r.direction = 1; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckReplays(c.commandId, c.block);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(ArtisticReplay, EmbossAndDiffusionStepsReplayThroughThePlayer)
{
    CheckPlayerReplays<QV::FilterEmbossParam>(34145, [](auto& r) { r.direction = 5; });
    CheckPlayerReplays<QV::FilterDiffusionParam>(34146, [](auto& r) { r.strength = 7; });
}

} // namespace artistic_replay_test
