/*
 * Checks how a chosen colour becomes a macro step and comes back on replay. The colour is packed
 * into an 8-byte block, recorded through a probe that stands in for the macro recorder, and
 * replayed through the target registered for the step's kind, which calls back with the colour.
 */
#include "ui/color/model/ColorStep.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

namespace tvcolor {
namespace {

TEST(ColorStep, BlockIsFourLittleEndianComponents)
{
    const auto b = colourStepBlock(QV::Color16(0x0102, 0x0304, 0x0506, 0xFFFF));
    EXPECT_EQ(b, (std::array<uint8_t, 8>{2, 1, 4, 3, 6, 5, 0xFF, 0xFF}));
    QV::Color16 c;
    ASSERT_TRUE(colourFromStepBlock(b.data(), 8, c));
    EXPECT_EQ(c, QV::Color16(0x0102, 0x0304, 0x0506, 0xFFFF));
    // The length must be exactly 8: a shorter block, a longer one and a null pointer are all
    // refused.
    EXPECT_FALSE(colourFromStepBlock(b.data(), 7, c));
    EXPECT_FALSE(colourFromStepBlock(b.data(), 9, c));
    EXPECT_FALSE(colourFromStepBlock(nullptr, 8, c));
}

TEST(ColorStep, RecordsOnlyWhileRecordingAndReplaysThroughItsKind)
{
    std::vector<QV::Color16> applied;
    ColourStepTarget target([&](const QV::Color16& c) { applied.push_back(c); });
    // The registry is shared state, so the earlier target is kept and put back at the end. The
    // registered target is a local object and must not stay registered after this test.
    MacroReplayTarget* previous = registerMacroTarget(kColourStepKind, &target);

    MacroRecordingProbe probe;
    probe.recording = false;
    EXPECT_FALSE(recordColourStep(QV::Color16(1, 2, 3, 0xFFFF)));
    EXPECT_TRUE(probe.tracks.empty());
    probe.recording = true;
    ASSERT_TRUE(recordColourStep(QV::Color16(0x1111, 0x2222, 0x3333, 0xFFFF)));
    ASSERT_EQ(probe.stepIds(), std::vector<int>{kColourStep});
    CMacroBase* step = probe.tracks[0]->step();
    EXPECT_EQ(step->GetParamLength(), 8);

    EXPECT_EQ(step->Replay(false, false), kMacroReplayDone);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], QV::Color16(0x1111, 0x2222, 0x3333, 0xFFFF));

    // A block of another size is accepted and changes nothing.
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    step->SetParam(six, 6);
    // Replay still answers done, but the callback does not run, so the count of applied colours
    // stays at 1.
    EXPECT_EQ(step->Replay(false, false), kMacroReplayDone);
    EXPECT_EQ(applied.size(), 1u);

    MacroReplayArgs other{4101, false, false, nullptr, 0, nullptr};
    EXPECT_EQ(target.ReplayMacroStep(other), kMacroReplayNotHere);

    // Without a colour box the step is nobody's.
    registerMacroTarget(kColourStepKind, nullptr);
    EXPECT_EQ(step->Replay(false, false), kMacroReplayNotHere);
    registerMacroTarget(kColourStepKind, previous);
}

} // namespace
} // namespace tvcolor
