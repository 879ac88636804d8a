// The tool box's macro steps: the blocks it records and the replay rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/ToolBoxState.h"
#include "ui/palettes/ToolBoxSteps.h"

namespace toolbox_steps_test {

using namespace toolbox;
using Bytes = std::vector<uint8_t>;

// Holds the recording and the replay of tool box steps against a table written by hand. Replay
// runs through replayStep with a FakeBox, which logs each request as text, and a CmdPanelTools
// whose settings are read back with recordingBlock. Recording runs through recordToolStep and
// recordBlackWhiteStep while a MacroRecordingProbe collects the tracks. The last test joins the
// two halves by replaying a block taken from one panel on another.
struct FakeBox : StepActions {
    std::vector<std::string> log;
    void ReplayButton(int id) override { log.push_back("button " + std::to_string(id)); }
    void ReplayBlackWhite() override { log.push_back("bw"); }
    void ReplayListItem(int list, int item) override
    {
        log.push_back("list " + std::to_string(list) + " " + std::to_string(item));
    }
};

// A positive size is the exact length of the tool's settings block. With -1 the step carries a
// four-byte parameter of zeros instead of settings, so the block checks of the replay test pass
// over it.
struct Expected {
    int step;
    int id;
    const char* replay;   // what the box is told, "" for nothing
    int size;             // record size, 0 for none, -1 for four zero bytes
};

// Every step the box handles, as the table gives it.
const Expected kExpected[] = {
    {3008, 1115, "button 1115", -1}, {3009, 1122, "button 1122", -1}, {3010, 1129, "button 1129", -1},
    {3100, 1108, "bw", 0},          {3101, 1130, "", 0},             {3102, 1131, "", 0},
    {3103, 1132, "", 0},            {3200, 1112, "list 0 0", 16},    {3201, 1109, "list 0 1", 28},
    {3202, 1110, "list 0 2", 28},   {3203, 1111, "list 0 3", 16},    {3204, 1956, "list 0 4", 24},
    {3300, 1126, "list 1 0", 24},   {3301, 1140, "list 1 1", 8},     {3302, 1141, "list 1 2", 8},
    {3303, 1123, "list 1 3", 28},   {3304, 1124, "list 1 4", 28},    {3305, 1125, "list 1 5", 8},
    {3306, 1116, "list 1 6", 28},   {3307, 1117, "list 1 7", 28},    {3308, 1118, "list 1 8", 12},
    {3400, 1113, "list 2 0", 16},   {3401, 1114, "list 2 1", 2},     {3402, 1119, "list 2 2", 24},
    {3403, 1127, "list 2 3", 12},   {3404, 1128, "list 2 4", -1},    {3405, 1121, "list 2 5", 4},
    {3406, 1120, "list 2 6", 8},    {3407, 1134, "list 2 7", 4},     {3408, 1135, "list 2 8", 8},
    {3409, 1136, "list 2 9", 8},    {3410, 1137, "list 2 10", 2},    {3411, 1138, "list 2 11", 8},
    {3412, 1139, "list 2 12", 36},  {3500, 1142, "button 1142", 0},  {3501, 1143, "button 1143", 0},
    {3502, 1144, "button 1144", 0}, {3503, 1145, "button 1145", 0},  {3504, 1146, "button 1146", 0},
    {3505, 1147, "button 1147", 0}, {3506, 1148, "button 1148", 0},  {3507, 1149, "button 1149", 0},
    {3508, 1099, "button 1099", 0},
};

// Null means the box does not handle the step, and the replay test then expects the answer 2.
const Expected* expectedOf(int step)
{
    for (const Expected& e : kExpected)
        if (e.step == step)
            return &e;
    return nullptr;
}

// A block of the tool's record that changes the panel's settings; the
// panel is left as it was.
Bytes changedBlock(CmdPanelTools& panel, int tool, size_t size)
{
    // The settings as they stand, used both to detect a change and to undo each attempt.
    const Bytes now = recordingBlock(panel, tool);
    // One filling may leave a tool's settings as they were, so four are tried: all bytes 0x01, all
    // bytes 0x40, then 1 or 2 in the first byte of each group of four. For the 2-byte block of
    // tool 1114 the third attempt is 01 00.
    std::vector<Bytes> tries;
    for (uint8_t fill : {uint8_t(0x01), uint8_t(0x40)})
        tries.emplace_back(size, fill);
    for (uint8_t word : {uint8_t(1), uint8_t(2)}) {
        Bytes b(size, 0);
        for (size_t i = 0; i < size; i += 4)
            b[i] = word;
        tries.push_back(b);
    }
    for (const Bytes& b : tries) {
        applyToolBlock(panel, tool, b.data(), uint32_t(b.size()));
        // Has to be read before the next line puts the old block back.
        const bool changed = recordingBlock(panel, tool) != now;
        applyToolBlock(panel, tool, now.data(), uint32_t(now.size()));
        if (changed)
            return b;
    }
    // No filling changed anything; the caller asserts that this does not happen.
    return {};
}

TEST(ToolBoxSteps, ReplayOfEveryStepAndTheNumbersAroundThem)
{
    CmdPanelTools panel;
    // Runs past both ends of the table and through its gaps, such as 3011 to 3099.
    for (int step = 2990; step <= 3520; ++step) {
        const Expected* e = expectedOf(step);
        SCOPED_TRACE(step);
        {
            FakeBox box;
            // Without a block a handled step still answers 1 and chooses its tool, even where a
            // recorded step would carry settings.
            EXPECT_EQ(replayStep(box, panel, step, nullptr, 0), e ? 1 : 2);
            if (!e) {
                EXPECT_TRUE(box.log.empty());
                continue;
            }
            // Steps 3101 to 3103 are accepted with 1 but ask nothing of the box.
            if (*e->replay) {
                EXPECT_EQ(box.log, std::vector<std::string>{e->replay});
            } else {
                EXPECT_TRUE(box.log.empty());
            }
        }
        if (e->size <= 0)
            continue;
        // The block is applied at exactly its record size, never otherwise,
        // and the tool is chosen either way.
        const Bytes before = recordingBlock(panel, e->id);
        const Bytes block = changedBlock(panel, e->id, size_t(e->size));
        ASSERT_FALSE(block.empty());
        // The right size comes last, since it is the one that changes the settings; the two wrong
        // sizes are compared with the state before.
        for (int delta : {-1, 1, 0}) {
            FakeBox box;
            Bytes sent(block);
            // Drops the last byte or appends one 0x01, so a 16-byte block is sent as 15, 17 and
            // then 16 bytes.
            sent.resize(size_t(e->size + delta), 0x01);
            EXPECT_EQ(replayStep(box, panel, step, sent.data(), uint32_t(sent.size())), 1);
            EXPECT_EQ(box.log, std::vector<std::string>{e->replay});
            if (delta == 0) {
                EXPECT_NE(recordingBlock(panel, e->id), before);
            } else {
                EXPECT_EQ(recordingBlock(panel, e->id), before) << "size " << sent.size();
            }
        }
        // Puts the settings back, so that the changed block does not carry over into the following
        // steps.
        applyToolBlock(panel, e->id, before.data(), uint32_t(before.size()));
    }
}

TEST(ToolBoxSteps, PaintCanWithATwentyThreeByteBlockKeepsItsSettings)
{
    CmdPanelTools panel;
    FakeBox box;
    const Bytes before = recordingBlock(panel, 1119);
    // One byte short of the 24 that step 3402 takes: the list item is chosen, the block is
    // ignored.
    const Bytes block(23, 0x7F);
    EXPECT_EQ(replayStep(box, panel, 3402, block.data(), 23), 1);
    EXPECT_EQ(box.log, std::vector<std::string>{"list 2 2"});
    EXPECT_EQ(recordingBlock(panel, 1119), before);
}

TEST(ToolBoxSteps, RowsAgreeWithTheCommandTableAndTheLists)
{
    size_t n = 0;
    const StepRow* rows = stepRows(n);
    ASSERT_EQ(n, std::size(kExpected));
    for (size_t i = 0; i < n; ++i) {
        const StepRow& r = rows[i];
        SCOPED_TRACE(r.step);
        EXPECT_EQ(CMacroBase::KindOfStep(r.step), kStepKind);
        // Rows marked NotRecorded can be replayed but must not be found by button id. For the
        // others the lookup has to return this very row, hence the comparison of addresses.
        if (r.block != StepBlock::NotRecorded) {
            EXPECT_EQ(CMacroBase::StepFromCommand(r.id), r.step);
            EXPECT_EQ(stepRowOfId(r.id), &r);
        } else {
            EXPECT_EQ(stepRowOfId(r.id), nullptr);
        }
        if (r.replay == StepReplay::ListItem) {
            const ListItem* item = listItem(r.list, r.item);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->tool, r.id);
        }
    }
    // The shortcut rows name the box but are never its own.
    for (int id : {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107})
        EXPECT_EQ(stepRowOfId(id), nullptr) << id;
}

TEST(ToolBoxSteps, RecordingHandsOverTheStepWithItsBlock)
{
    CmdPanelTools panel;
    MacroRecordingProbe probe;
    for (const Expected& e : kExpected) {
        // Black and white has a recording function of its own, and the other three record nothing;
        // both cases are checked after the loop.
        if (e.id == 1108 || e.id == 1130 || e.id == 1131 || e.id == 1132)
            continue;
        SCOPED_TRACE(e.step);
        // Cleared for each row, so exactly one step may be present afterwards and tracks[0] is the
        // new one.
        probe.tracks.clear();
        ASSERT_TRUE(recordToolStep(panel, e.id));
        ASSERT_EQ(probe.stepIds(), std::vector<int>{e.step});
        const CMacroBase* step = probe.tracks[0]->step();
        if (e.size == -1) {
            ASSERT_EQ(step->GetParamLength(), 4);
            EXPECT_EQ(Bytes(step->ParamData(), step->ParamData() + 4), Bytes(4, 0));
        } else {
            ASSERT_EQ(step->GetParamLength(), e.size);
            if (e.size > 0) {
                // The recorded parameter is the panel's current settings block, byte for byte.
                EXPECT_EQ(Bytes(step->ParamData(), step->ParamData() + e.size), recordingBlock(panel, e.id));
            }
        }
    }
    probe.tracks.clear();
    ASSERT_TRUE(recordBlackWhiteStep());
    ASSERT_EQ(probe.stepIds(), std::vector<int>{3100});
    EXPECT_EQ(probe.tracks[0]->step()->GetParamLength(), 0);
    // Controls without a step of their own record nothing.
    for (int id : {1130, 1131, 1132, 1101, 1100, 0, 9999})
        EXPECT_FALSE(recordToolStep(panel, id)) << id;
}

TEST(ToolBoxSteps, NothingIsRecordedWithRecordingOff)
{
    CmdPanelTools panel;
    MacroRecordingProbe probe;
    // The probe stays in place and only its flag is off, so the empty track list shows that the
    // flag alone stops the recording.
    probe.recording = false;
    EXPECT_FALSE(recordToolStep(panel, 1113));
    EXPECT_FALSE(recordBlackWhiteStep());
    EXPECT_TRUE(probe.tracks.empty());
}

TEST(ToolBoxSteps, RecordedBlockReplaysToTheSameSettings)
{
    CmdPanelTools source;
    BrushSettings b;
    source.GetBrushSettings(b);
    // Changed before the block is taken; the target panel is built separately and can learn of it
    // only through the block.
    b.step = 37;
    source.SetBrushSettings(b);
    const Bytes block = recordingBlock(source, 1113);
    CmdPanelTools target;
    FakeBox box;
    ASSERT_EQ(replayStep(box, target, 3400, block.data(), uint32_t(block.size())), 1);
    EXPECT_EQ(recordingBlock(target, 1113), block);
}

} // namespace toolbox_steps_test
