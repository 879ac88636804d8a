// The tone, blur, photo and noise commands in the started program: each
// command's step, recorded at OK on a block other than the defaults,
// replays by its macro kind with and without the dialog as the menu
// rendered it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/dialogs/commands/PhotoCommands.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/tests/CensusRows.h"
#include "app/shell/testing/StepReplay.h"
#include "filters/dialogs/tests/CommandRecordResets.h"

namespace value_replay_test {

class ValueReplay : public filter_test::StepReplayTest {
protected:
    void prepareDocument() override
    {
        host.recording = true;
        PaintEdgesAndSpots(false);
    }
    void registerCommands() override
    {
        registerToneBlurCommands();
        registerPhotoNoiseCommands();
    }
    void resetRecords() override
    {
        setFilterPanelColours(nullptr);
        filter_test::resetToneBlurRecords();
        filter_test::resetPhotoNoiseRecords();
        FilterDialogStore::resetForTest();
    }
    // The block as the menu's OK records it: a dialog may put the panel's
    // colours into its record as it opens (the cross light does).
    std::vector<uint8_t> AsTheMenuRecordsIt(int commandId, const std::vector<uint8_t>& block)
    {
        EXPECT_TRUE(RunFromMenu(commandId, block));
        EXPECT_EQ(steps.size(), 1u);
        if (steps.size() != 1)
            return block;
        EXPECT_EQ(view->DoUndo(), 1);
        return steps[0].block;
    }
};

TEST_F(ValueReplay, EveryCommandsStepReplaysAsTheMenuRendered)
{
    for (const dialog_census::Row& row : dialog_census::rows()) {
        SCOPED_TRACE(row.name);
        CheckReplays(row.commandId, AsTheMenuRecordsIt(row.commandId, row.block));
        if (HasFatalFailure())
            return;
    }
}

} // namespace value_replay_test
