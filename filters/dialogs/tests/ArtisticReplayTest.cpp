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
#include "filters/dialogs/tests/StepReplay.h"
#include "filters/dialogs/tests/CommandRecordResets.h"
#include "framework/TestSeams.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTargets.h"

namespace artistic_replay_test {

// Each test fills a record and hands it to one of two checks: CheckReplays, which encodes it for
// the base fixture's check, or CheckPlayerReplays, which builds and replays the step itself.
class ArtisticReplay : public filter_test::StepReplayTest {
protected:
    void prepareDocument() override
    {
        host.recording = true;
        // The slope in x differs by channel, so the channels hold different pictures. The factor
        // 257 spreads 0 to 255 over the full 16 bits: 255 * 257 = 65535.
        PaintLayer([](int c, int x, int y) { return ((x * (5 + c) + y * 3) % 256) * 257; }, false);
    }
    void registerCommands() override { registerArtisticCommands(); }
    void resetRecords() override
    {
        // Both the command records and the dialog store are reset, so no test starts from settings
        // another one left.
        filter_test::resetArtisticRecords();
        FilterDialogStore::resetForTest();
    }

    template <class Record>
    void CheckReplays(int commandId, const Record& record)
    {
        std::vector<uint8_t> block(sizeof(Record));
        QV::encodeRecord(record, block.data());
        // The qualification is needed: this template hides the base's function of the same name,
        // and a plain call would choose the template again with the vector as its record.
        StepReplayTest::CheckReplays(commandId, block);
    }

    // The step as the player holds and replays it, silent and with its
    // dialog (accepted), gives the menu's pixels, whatever record the
    // dialog held before; a block the command refuses fails a silent step
    // with its message and changes nothing.
    template <class Record>
    void CheckPlayerReplays(int commandId, const Record& record)
    {
        SCOPED_TRACE(commandId);
        std::vector<uint8_t> block(sizeof(Record)), defaults(sizeof(Record));
        QV::encodeRecord(record, block.data());
        QV::encodeRecord(Record{}, defaults.data());
        // With a record equal to the defaults, the replays below could succeed without using the
        // step's block at all.
        ASSERT_NE(block, defaults);
        const Pixels before = Snap();
        // This instance only loads the record through SetParam; the menu command that follows has
        // to pick it up from there.
        std::unique_ptr<CFilterBase> loader(FilterCommandRegistry::instance().byId(commandId)->make(view));
        ASSERT_TRUE(loader->SetParam(block.data(), static_cast<int>(block.size())));
        steps.clear();
        // The OK press is arranged before the command starts, as the dialog is run and answered
        // within the call below.
        PressOk();
        view->OnFilterCommand(static_cast<UINT>(commandId));
        FinishBackground();
        const Pixels menu = Snap();
        // A filter that left the pixels alone would make the later comparisons meaningless.
        ASSERT_NE(menu, before);
        ASSERT_EQ(steps.size(), 1u);
        const int stepId = steps[0].kind;
        // Back to the starting pixels, so that a replay filters the same input as the menu did.
        ASSERT_EQ(view->DoUndo(), 1);
        ASSERT_EQ(Snap(), before);

        // Builds a new step for each run, so nothing carries over from the last one. SetParam is
        // expected to take the malformed blocks too; the refusal comes only from Replay.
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
            // The current record goes back to the defaults before each round, so the menu's pixels
            // can only come from the block in the step.
            ASSERT_TRUE(loader->SetParam(defaults.data(), static_cast<int>(defaults.size())));
            // An impossible id, so that the check below proves this replay set it, not the menu
            // run or the previous round.
            lastFilterId = -1;
            // Counted anew in each round: a replay has to add exactly one undo step, which is then
            // taken back.
            const int records = Image().undo.undoableCount();
            EXPECT_EQ(replay(block, withDialog), kMacroReplayDone);
            EXPECT_EQ(Snap(), menu);
            EXPECT_EQ(Image().undo.undoableCount(), records + 1);
            EXPECT_EQ(lastFilterId, commandId);
            EXPECT_EQ(view->DoUndo(), 1);
            EXPECT_EQ(Snap(), before);
        }

        std::vector<uint8_t> wrong = block;
        // One flipped bit in the first byte gives a block of the right length but wrong content;
        // the other bad block is right up to its missing last byte.
        wrong[0] ^= 1;
        std::vector<uint8_t> shortBlock(block.begin(), block.end() - 1);
        const int records = Image().undo.undoableCount();
        // Drops message boxes from before, so the two counted below are one for each refused
        // block.
        fw::test::Reset();
        for (const std::vector<uint8_t>* b : {&wrong, &shortBlock})
            EXPECT_EQ(replay(*b, false), kMacroReplayFailed);
        // An assertion rather than an expectation, because the next line reads the first box.
        ASSERT_EQ(fw::test::Boxes().size(), 2u);
        EXPECT_EQ(fw::test::Boxes()[0].text, "フィルターを実行できません");
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(Image().undo.undoableCount(), records);
    }
};

TEST_F(ArtisticReplay, EmbossStepsReplayAsTheMenuRendered)
{
    // Fields not set in these tests keep the record's initial values.
    QV::FilterEmbossParam r;
    r.direction = 3;
    CheckReplays(34145, r);
}

TEST_F(ArtisticReplay, DiffusionStepsReplayAsTheMenuRendered)
{
    QV::FilterDiffusionParam r;
    r.strength = 5;
    CheckReplays(34146, r);
}

// Both commands run on one document. This works because the check ends on the pixels it started
// from and takes its own snapshot at the start.
TEST_F(ArtisticReplay, EmbossAndDiffusionStepsReplayThroughThePlayer)
{
    QV::FilterEmbossParam emboss;
    emboss.direction = 5;
    CheckPlayerReplays(34145, emboss);
    QV::FilterDiffusionParam diffusion;
    diffusion.strength = 7;
    CheckPlayerReplays(34146, diffusion);
}

TEST_F(ArtisticReplay, OilPaintingStepsReplayAsTheMenuRendered)
{
    QV::FilterOilpictureParam r;
    r.touch = 8;
    CheckReplays(34148, r);
}

TEST_F(ArtisticReplay, ScratchStepsReplayAsTheMenuRendered)
{
    QV::FilterScratchParam r;
    r.length = 4;
    CheckReplays(34150, r);
}

TEST_F(ArtisticReplay, LineDrawingStepsReplayAsTheMenuRendered)
{
    QV::FilterByLineParam r;
    r.length = 12;
    r.divisions = 5;
    r.baseAngle = 30;
    CheckReplays(34151, r);
}

// The ids do not form one run: this command and the woodcut lie far from the others, so each test
// names its own.
TEST_F(ArtisticReplay, PlasterStepsReplayAsTheMenuRendered)
{
    QV::FilterBumpyParam r;
    r.degree = 3;
    r.distance = 4;
    CheckReplays(34936, r);
}

TEST_F(ArtisticReplay, WoodcutStepsReplayAsTheMenuRendered)
{
    QV::FilterWoodcutParam r;
    r.simplicity = 9;
    r.roughness = 20;
    CheckReplays(34950, r);
}

TEST_F(ArtisticReplay, WindStepsReplayAsTheMenuRendered)
{
    QV::FilterWindParam r;
    r.strength = 60;
    r.direction = 3;
    CheckReplays(34147, r);
}

TEST_F(ArtisticReplay, ThornStepsReplayAsTheMenuRendered)
{
    QV::FilterThornParam r;
    r.size = 10;
    r.strength = 40;
    r.direction = 2;
    CheckReplays(34149, r);
}

// Four fields travel in one block here, the most of these tests.
TEST_F(ArtisticReplay, WrinklesStepsReplayAsTheMenuRendered)
{
    QV::FilterWrinklesParam r;
    r.strength = 80;
    r.level = 4;
    r.type = 6;
    r.correction = 1;
    CheckReplays(34152, r);
}

TEST_F(ArtisticReplay, LightAndShadowStepsReplayAsTheMenuRendered)
{
    QV::FilterLightAndShadowParam r;
    r.height = 3;
    r.strength = 80;
    r.direction = 1;
    CheckReplays(34154, r);
}

} // namespace artistic_replay_test
