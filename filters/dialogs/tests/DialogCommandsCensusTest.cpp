// The 24 tone, blur, photo and noise command classes on their dialogs: one
// answer through both bases, their dialogs' ids, and registry entries that
// build the dialog command.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/model/tests/RecordBytes.h"
#include "filters/dialogs/tests/CensusRows.h"
#include "filters/dialogs/tests/CommandTestKit.h"

namespace {

using QV::RecordBytes::ints;

using dialog_census::Row;
using dialog_census::rows;

// Takes its set-up from RegistryTest and adds nothing; the class gives the suite its name.
class DialogCommands : public command_test::RegistryTest {};

// A command is both a CFilterBase and a CFilterDialog. Size, ids and parameter block are asked for
// through each base, so an override that reached one of them alone would show as a difference.
TEST_F(DialogCommands, OneAnswerThroughBothBases)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<FilterCommandBase> cmd(row.make());
        CFilterBase& base = *cmd;
        auto* dialog = dynamic_cast<CFilterDialog*>(cmd.get());
        ASSERT_NE(dialog, nullptr);
        const int size = int(row.block.size());
        EXPECT_EQ(base.GetParamSize(), size);
        EXPECT_EQ(dialog->GetParamSize(), size);
        EXPECT_EQ(base.GetMacroKind(), row.macroKind);
        EXPECT_EQ(base.DialogId(), row.dialogId);
        EXPECT_EQ(dialog->dialogId, row.dialogId);
        // Kept because a command's parameters can outlast the object; the block is written back at
        // the end of the pass.
        std::vector<uint8_t> before(row.block.size());
        ASSERT_TRUE(base.GetParam(before.data(), size));
        std::vector<uint8_t> wrongTag = row.block;
        // Flipping the lowest bit of the first byte makes the tag differ from the right one
        // whatever its value, while the size stays correct.
        wrongTag[0] ^= 1;
        EXPECT_FALSE(base.SetParam(wrongTag.data(), size));
        EXPECT_FALSE(dialog->SetParam(row.block.data(), size - 1));
        // The size has to match exactly, and one byte more is refused like one byte less. The
        // vector ends at size, so the refusal must come before the block is read.
        EXPECT_FALSE(base.SetParam(row.block.data(), size + 1));
        ASSERT_TRUE(base.SetParam(row.block.data(), size));
        std::vector<uint8_t> a(row.block.size()), b(row.block.size());
        EXPECT_TRUE(base.GetParam(a.data(), size));
        EXPECT_TRUE(dialog->GetParam(b.data(), size));
        // Set through one base and read through both: the two answers must equal the census block
        // byte for byte.
        EXPECT_EQ(a, row.block);
        EXPECT_EQ(b, row.block);
        EXPECT_FALSE(base.GetParam(a.data(), size + 1));
        // Back to what it was, for the rows after.
        ASSERT_TRUE(dialog->SetParam(before.data(), size));
    }
}

// No command the two families register is left without its dialog or
// outside the census.
TEST_F(DialogCommands, EveryMadeCommandOfTheFamiliesIsACensusRow)
{
    registerToneBlurCommands();
    registerPhotoNoiseCommands();
    const auto all = rows();
    int made = 0;
    // Every menu command id of the filters.
    for (int id = 34000; id < 36000; ++id) {
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(id);
        // An entry may be registered without a maker; it builds no command and is not counted.
        if (!e || !e->make)
            continue;
        ++made;
        SCOPED_TRACE(id);
        std::unique_ptr<CFilterBase> cmd(e->make(nullptr));
        EXPECT_NE(dynamic_cast<FilterCommandBase*>(cmd.get()), nullptr);
        bool listed = false;
        for (const Row& row : all)
            listed = listed || row.commandId == id;
        EXPECT_TRUE(listed);
    }
    // The loop has shown that what is made is listed. With distinct ids in the census, equal
    // counts add the other direction: a row whose command has no maker would leave made too small.
    EXPECT_EQ(made, int(all.size()));
}

// Looks a command up by menu id and by macro kind, since both routes must lead to a maker of the
// same dialog. The assertions end the whole test at the first missing entry, before it is used.
TEST_F(DialogCommands, EveryRegistryEntryBuildsTheDialogCommand)
{
    registerToneBlurCommands();
    registerPhotoNoiseCommands();
    auto& reg = FilterCommandRegistry::instance();
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        for (const FilterCommandEntry* e : {reg.byId(row.commandId), reg.byMacroKind(row.macroKind)}) {
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(e->make);
            std::unique_ptr<CFilterBase> cmd(e->make(nullptr));
            auto* dialogCommand = dynamic_cast<FilterCommandBase*>(cmd.get());
            ASSERT_NE(dialogCommand, nullptr);
            EXPECT_EQ(cmd->DialogId(), row.dialogId);
        }
    }
}

TEST_F(DialogCommands, ScrollAndCrossLightMakersCarryThePanelColours)
{
    // In place before the commands are registered and built, so the makers can find the colours.
    // Each channel has its own value, so a swapped channel or a mix-up of draw and back would be
    // noticed.
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        draw = QV::Color16{0x1111, 0x2222, 0x3333, 0};
        back = QV::Color16{0x4444, 0x5555, 0x6666, 0};
    });
    registerToneBlurCommands();
    registerPhotoNoiseCommands();
    auto& reg = FilterCommandRegistry::instance();
    std::unique_ptr<CFilterBase> scroll(reg.byId(34246)->make(nullptr));
    auto* s = dynamic_cast<FilterScrollDlg*>(scroll.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->drawColour[0], 0x1111);
    // The callback gave 0 for the fourth channel, and the command must carry 0xFFFF instead.
    EXPECT_EQ(s->drawColour[3], 0xFFFF);
    EXPECT_EQ(s->backColour[2], 0x6666);
    std::unique_ptr<CFilterBase> cross(reg.byMacroKind(525)->make(nullptr));
    auto* c = dynamic_cast<FilterCrossLightDlg*>(cross.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->drawColour[1], 0x2222);
    // The callback is shared by the process and would otherwise still supply these colours in the
    // tests that follow.
    setFilterPanelColours(nullptr);
}

} // namespace
