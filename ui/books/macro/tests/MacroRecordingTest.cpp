/*
 * Checks how commands, finished tracks and filter steps become recorded macro tracks, and when
 * they do not. Each test creates a MacroRecordingProbe, which supplies the recording state and
 * collects the tracks offered to it, then calls one of the macroRecord functions and compares the
 * return value with what the probe holds. Ownership is the recurring rule: a track passed to
 * macroRecordTrack belongs to the callee whether it is kept or not.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/tiles/Memory.h"
#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

namespace macro_recording_test {

// Stands in for the object whose parameters are recorded. It hands out its bytes only when asked
// for exactly the size it announced, so a caller that mixes up the two calls gets no block.
class FixedSource : public MacroParamSource {
public:
    explicit FixedSource(std::vector<uint8_t> s) : state(std::move(s)) {}
    uint32_t GetStateSize() override { return static_cast<uint32_t>(state.size()); }
    bool GetStateData(void* buffer, uint32_t size) override
    {
        if (size != state.size())
            return false;
        std::memcpy(buffer, state.data(), size);
        return true;
    }
    std::vector<uint8_t> state;
};

TEST(MacroRecording, NothingWhileTheFlagIsOff)
{
    MacroRecordingProbe probe;
    probe.recording = false;
    FixedSource src({1, 2, 3});
    EXPECT_FALSE(macroRecordCommand(33539, &src));
    EXPECT_FALSE(macroRecordTrack(new CMacroCmd(302, true, true, false)));   // deleted, not kept
    // The flag is looked at before the sink, so the probe is not even asked.
    EXPECT_EQ(probe.offered, 0);
    EXPECT_TRUE(probe.tracks.empty());
}

TEST(MacroRecording, CommandsBecomeTracksWithTheSourcesBlock)
{
    MacroRecordingProbe probe;
    FixedSource src({1, 2, 3});
    FixedSource emptySrc({});
    // One command with its source and the track expected from it; step 0 means that the call must
    // return false and leave no track.
    struct Case {
        int command;
        MacroParamSource* source;
        int step;          // 0: nothing recorded
        int blockLength;
        uint8_t show;
    };
    // A command leads to a step id, and the kind of that step decides whether it can be recorded.
    // The block comes from the source, and showDialog follows from whether the step has a dialog:
    // 34068 gives step 503 with the flag set, 34065 gives step 501 without it.
    const Case cases[] = {
        {0, nullptr, 0, 0, 0},           // command 0: row 0
        {34924, &src, 0, 0, 0},          // kind 0: batch
        {12345, &src, 0, 0, 0},          // no step
        {33539, nullptr, 302, 0, 0},     // zoom in, no block
        {34068, &src, 503, 3, 1},        // a filter with a dialog keeps the block
        {34068, &emptySrc, 503, 0, 1},   // a size of 0 gives none
        {34065, &src, 501, 3, 0},        // no dialog: no show-dialog flag
    };
    for (const Case& c : cases) {
        // Emptied for each case so that tracks[0] is the track of this command.
        probe.tracks.clear();
        EXPECT_EQ(macroRecordCommand(c.command, c.source), c.step != 0) << c.command;
        if (c.step == 0) {
            EXPECT_TRUE(probe.tracks.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(probe.tracks.size(), 1u) << c.command;
        const CMacroCmd& t = *probe.tracks[0];
        EXPECT_EQ(t.step()->GetStepId(), c.step);
        EXPECT_EQ(t.step()->GetParamLength(), c.blockLength);
        EXPECT_EQ(t.showDialog, c.show);
        EXPECT_EQ(t.enabled, 1);
        EXPECT_EQ(t.hold, 0);
        if (c.blockLength) {
            // The last byte of the source, which shows that the contents were copied and not just
            // the length.
            EXPECT_EQ(t.step()->ParamData()[2], 3);
        }
    }
}

TEST(MacroRecording, RefusedTracksAreDeleted)
{
    {
        MacroRecordingProbe probe;
        probe.refuse = true;
        EXPECT_FALSE(macroRecordCommand(33539, nullptr));
        EXPECT_FALSE(macroRecordTrack(new CMacroCmd(302, true, true, false)));
        // Both calls got as far as the sink, unlike in the test with the flag off, and the sink
        // turned them down.
        EXPECT_EQ(probe.offered, 2);
        EXPECT_TRUE(probe.tracks.empty());
    }
    // A host that records but no sink: the track goes away (ASan sees leaks).
    MacroRecordingProbe hostOnly;
    // Takes the sink away while the probe still reports that recording is on. The old sink is kept
    // so that it can be put back before the probe goes out of scope.
    MacroStepSink* previous = setMacroBook(nullptr);
    EXPECT_FALSE(macroRecordTrack(new CMacroCmd(302, true, true, false)));
    EXPECT_FALSE(macroRecordCommand(33539, nullptr));
    setMacroBook(previous);
    EXPECT_TRUE(hostOnly.tracks.empty());
}

TEST(MacroRecording, ReadyTracksAndFilterStepsAreHandedOver)
{
    MacroRecordingProbe probe;
    CMacroCmd* t = new CMacroCmd(1400, true, true, false);
    EXPECT_TRUE(macroRecordTrack(t));
    ASSERT_EQ(probe.tracks.size(), 1u);
    // The very same object, not a copy. Using t after the call is valid here because the probe has
    // kept the track.
    EXPECT_EQ(probe.tracks[0].get(), t);

    const uint8_t block[4] = {4, 3, 2, 1};
    EXPECT_TRUE(macroRecordStep(502, block, 4));
    // A step without a block is still recorded, with a parameter length of 0.
    EXPECT_TRUE(macroRecordStep(501, nullptr, 0));
    EXPECT_FALSE(macroRecordStep(5000, block, 4));   // kind 0
    // In the order of the calls, and without 5000, which was refused.
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{1400, 502, 501}));
    EXPECT_EQ(probe.tracks[1]->showDialog, 1);
    EXPECT_EQ(probe.tracks[1]->step()->GetParamLength(), 4);
    EXPECT_EQ(probe.tracks[2]->step()->GetParamLength(), 0);
}

// The raw allocator refuses large requests: the state buffer cannot be had.
void* refuseLarge(size_t size) { return size >= (1u << 24) ? nullptr : std::malloc(size); }

TEST(MacroRecording, AllocationFailureRecordsNothing)
{
    MacroRecordingProbe probe;
    probe.tracks.reserve(4);
    class HugeSource : public MacroParamSource {
    public:
        // 32 MiB, above the 16 MiB from which refuseLarge answers null.
        uint32_t GetStateSize() override { return 1u << 25; }
        // Claims success without writing anything, so a failure to record must come from the
        // allocation and not from the source.
        bool GetStateData(void*, uint32_t) override { return true; }
    } huge;
    const QV::RawAllocator old = QV::setRawAllocator({refuseLarge, nullptr});
    const bool recorded = macroRecordCommand(34068, &huge);
    // The old allocator goes back before the expectations run, so nothing after the call under
    // test depends on the refusing one.
    QV::setRawAllocator(old);
    QV::resetAllocatorForTest();
    EXPECT_FALSE(recorded);
    EXPECT_EQ(probe.offered, 0);
    EXPECT_TRUE(probe.tracks.empty());
}

} // namespace macro_recording_test
