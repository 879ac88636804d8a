#pragma once
// The filter commands' steps in the started program: the step recorded at
// OK, replayed by its macro kind with and without the dialog, gives the
// menu's pixels; Execute on a fresh bound command renders the current
// record; a block the command refuses makes the replay fail and changes
// nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "filters/runner/FilterBase.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"

namespace filter_test {

class StepReplayTest : public FilterProgramTest {
protected:
    Pixels Snap() { return SnapLayer(2, false); }
    // A step replayed as a player does it: the command of the step's kind
    // takes the block, then runs with its dialog through the view (accepted)
    // or without it (Execute on the bound command). False when the block is
    // refused; nothing runs then.
    bool Replay(int kind, const std::vector<uint8_t>& block, bool withDialog)
    {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byMacroKind(kind);
        if (!e || !e->make)
            return false;
        CFilterBase* cmd = e->make(view);
        if (!cmd->SetParam(block.data(), static_cast<int>(block.size()))) {
            delete cmd;
            return false;
        }
        if (withDialog) {
            PressOk();
            const bool ok = view->RunFilter(cmd) == 1;
            FinishBackground();
            return ok;
        }
        return ExecuteBound(cmd);
    }
    bool ExecuteBound(CFilterBase* cmd)
    {
        if (!view->BindFilterCommand(cmd)) {
            delete cmd;
            return false;
        }
        cmd->Execute();
        cmd->WaitForWorker();
        view->FinishFilterCommand(cmd);
        FinishBackground();
        return true;
    }

    // The command from the menu on the block: the dialog opens on it, OK.
    // Answers the command that took the block (it reads the current record
    // back), or null when the command refuses it; nothing runs then.
    std::unique_ptr<CFilterBase> RunFromMenu(int commandId, const std::vector<uint8_t>& block)
    {
        std::unique_ptr<CFilterBase> loader(FilterCommandRegistry::instance().byId(commandId)->make(view));
        if (!loader->SetParam(block.data(), static_cast<int>(block.size())))
            return nullptr;
        steps.clear();
        PressOk();
        view->OnFilterCommand(static_cast<UINT>(commandId));
        FinishBackground();
        return loader;
    }

    // The menu's run of the command on the block, then the block replayed
    // by its kind with and without the dialog, a fresh command, and damaged
    // blocks that change nothing.
    void CheckReplays(int commandId, const std::vector<uint8_t>& block)
    {
        SCOPED_TRACE(commandId);
        const Pixels before = Snap();
        // From the menu: the dialog opens on the current record, OK.
        std::unique_ptr<CFilterBase> loader = RunFromMenu(commandId, block);
        ASSERT_TRUE(loader);
        const Pixels menu = Snap();
        EXPECT_NE(menu, before);
        EXPECT_EQ(lastFilterId, commandId);
        // The step is what a recorder keeps: the kind and the record's bytes.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].block, block);
        const int kind = steps[0].kind;
        EXPECT_EQ(view->DoUndo(), 1);
        ASSERT_EQ(Snap(), before);

        for (bool withDialog : {false, true}) {
            SCOPED_TRACE(withDialog ? "with its dialog" : "without its dialog");
            const int records = Image().undo.undoableCount();
            ASSERT_TRUE(Replay(kind, steps[0].block, withDialog));
            EXPECT_EQ(Snap(), menu);
            EXPECT_EQ(Image().undo.undoableCount(), records + 1);
            EXPECT_EQ(view->DoUndo(), 1);
            EXPECT_EQ(Snap(), before);
        }
        // A fresh command renders the current record, the one last accepted.
        ASSERT_TRUE(ExecuteBound(FilterCommandRegistry::instance().byId(commandId)->make(view)));
        EXPECT_EQ(Snap(), menu);
        EXPECT_EQ(view->DoUndo(), 1);

        // A damaged step: another tag, a short block. The replay fails, the
        // document and the current record stay.
        std::vector<uint8_t> wrong = steps[0].block;
        wrong[0] ^= 1;
        const int records = Image().undo.undoableCount();
        for (bool withDialog : {false, true}) {
            EXPECT_FALSE(Replay(kind, wrong, withDialog));
            EXPECT_FALSE(Replay(kind, std::vector<uint8_t>(block.begin(), block.end() - 1), withDialog));
        }
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(Image().undo.undoableCount(), records);
        std::vector<uint8_t> now(block.size());
        ASSERT_TRUE(loader->GetParam(now.data(), static_cast<int>(now.size())));
        EXPECT_EQ(now, block);
    }
};

} // namespace filter_test
