#pragma once
// The fixture of the dialog-command tests in the started program: one run
// from the menu checked all around it, and a record loaded into a command
// of the registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/tiles/Color16.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "app/shell/testing/FilterProgramTest.h"

namespace command_test {

// A record as the block a command takes.
template <class R>
std::vector<uint8_t> blockOf(const R& r)
{
    std::vector<uint8_t> block(sizeof r);
    QV::RecordBlock::toBlock(r, block.data());
    return block;
}

class CommandRunTest : public filter_test::FilterProgramTest {
protected:
    // Paints the document afresh, and the pixels a run is judged by.
    virtual void Paint() = 0;
    virtual Pixels Snap() = 0;
    // The family's process-wide records back at their start.
    virtual void resetFamilyRecords() = 0;

    void resetRecords() override
    {
        setFilterPanelColours(nullptr);
        resetFamilyRecords();
    }

    void prepareDocument() override
    {
        host.recording = true;
        Paint();
    }

    // A command with a dialog has it accepted as it opens.
    template <class Cmd>
    static void AnswerDialogOf()
    {
        if constexpr (std::is_base_of_v<FilterCommandBase, Cmd>)
            PressOk();
    }

    std::unique_ptr<CFilterBase> MakeCommand(int commandId)
    {
        return std::unique_ptr<CFilterBase>(FilterCommandRegistry::instance().byId(commandId)->make(view));
    }

    // A command of the registry takes the record as its own.
    template <class Cmd>
    void Load(const typename Cmd::CommandTraits::Record& r)
    {
        const std::vector<uint8_t> block = blockOf(r);
        ASSERT_TRUE(MakeCommand(Cmd::CommandTraits::kCommandId)->SetParam(block.data(), int(block.size())));
    }

    // The command panel answers with these colours.
    static void UsePanelColours(QV::Color16 draw, QV::Color16 back)
    {
        setFilterPanelColours([draw, back](QV::Color16& d, QV::Color16& b) {
            d = draw;
            b = back;
        });
    }

    template <class Cmd>
    void RunFromMenu(int commandId)
    {
        AnswerDialogOf<Cmd>();
        view->OnFilterCommand(commandId);
        FinishBackground();
    }

    // With the panel showing these colours, the record loaded and its
    // command run from the menu; the record in force after.
    template <class Cmd>
    const typename Cmd::CommandTraits::Record& RunWithPanelColours(const typename Cmd::CommandTraits::Record& r,
                                                                   QV::Color16 draw, QV::Color16 back)
    {
        UsePanelColours(draw, back);
        Load<Cmd>(r);
        RunFromMenu<Cmd>(Cmd::CommandTraits::kCommandId);
        return Cmd::current();
    }

    // A recorded step replayed: the block set on the command, which runs
    // without its dialog; check sees the record while the command is bound.
    template <class Check>
    void ReplayBlock(std::unique_ptr<CFilterBase> cmd, const std::vector<uint8_t>& block, Check check)
    {
        ASSERT_TRUE(cmd->SetParam(block.data(), int(block.size())));
        ASSERT_TRUE(view->BindFilterCommand(cmd.get()));
        cmd->Execute();
        cmd->WaitForWorker();
        check();
        view->FinishFilterCommand(cmd.release());
        FinishBackground();
    }

    // Runs a command from the menu as one undo record equal to its engine
    // run directly, with undo, redo, Ctrl+G and the recorded step; the
    // document is painted afresh after, and the pixels of the run returned.
    template <class Cmd>
    Pixels CheckCommand(bool changes = true)
    {
        using Traits = typename Cmd::CommandTraits;
        SCOPED_TRACE(testing::Message() << "command " << Traits::kCommandId);
        const Pixels before = Snap();
        const int records = Image().undo.undoableCount();
        steps.clear();
        RunFromMenu<Cmd>(Traits::kCommandId);
        const Pixels after = Snap();
        if (changes) {
            EXPECT_NE(after, before);
        }
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        EXPECT_EQ(lastFilterId, Traits::kCommandId);
        EXPECT_EQ(steps.size(), 1u);
        if (steps.size() == 1) {
            EXPECT_EQ(steps[0].kind, Traits::kMacroKind);
            EXPECT_EQ(steps[0].block, blockOf(static_cast<const typename Traits::Record&>(Cmd::current())));
        }
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snap(), before);
        EXPECT_EQ(view->DoRedo(), 1);
        EXPECT_EQ(Snap(), after);
        // Ctrl+Z then Ctrl+G: the same record gives the same pixels.
        EXPECT_EQ(view->DoUndo(), 1);
        RunFromMenu<Cmd>(kFilterRerunId);
        EXPECT_EQ(Snap(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snap(), before);
        RunDirect(Traits::engineFor(Cmd::current()));
        EXPECT_EQ(Snap(), after);
        Paint();
        return after;
    }

    // A record loaded by SetParam reads back the same and runs as the
    // command's own; another tag or a short block leaves it.
    template <class Cmd>
    void CheckLoaded(const typename Cmd::CommandTraits::Record& r)
    {
        const std::vector<uint8_t> block = blockOf(r);
        std::unique_ptr<CFilterBase> cmd = MakeCommand(Cmd::CommandTraits::kCommandId);
        ASSERT_TRUE(cmd->SetParam(block.data(), static_cast<int>(block.size())));
        std::vector<uint8_t> back(block.size());
        ASSERT_TRUE(cmd->GetParam(back.data(), static_cast<int>(back.size())));
        EXPECT_EQ(back, block);
        CheckCommand<Cmd>();
        // Refused: another tag, a short block; the record stays.
        std::vector<uint8_t> wrong = block;
        wrong[0] ^= 1;
        EXPECT_FALSE(cmd->SetParam(wrong.data(), static_cast<int>(wrong.size())));
        EXPECT_FALSE(cmd->SetParam(block.data(), static_cast<int>(block.size()) - 1));
        ASSERT_TRUE(cmd->GetParam(back.data(), static_cast<int>(back.size())));
        EXPECT_EQ(back, block);
    }

    // The record loaded, then the command checked as CheckCommand does.
    template <class Cmd>
    Pixels CheckCommandWith(const typename Cmd::CommandTraits::Record& r)
    {
        Load<Cmd>(r);
        return CheckCommand<Cmd>();
    }

    template <class... Cmds>
    void CheckEachCommand()
    {
        (CheckCommand<Cmds>(), ...);
    }
};

} // namespace command_test
