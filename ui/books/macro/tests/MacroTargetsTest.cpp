/*
 * Checks how replaying a step reaches the target registered for its kind. The fixture puts a
 * logging target in place of each registered one, the tests create steps and replay them, and the
 * shared log shows which target was called and with what. The registry outlives a single test, so
 * whatever a test replaces has to be put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTargets.h"

namespace macro_targets_test {

// Keeps the block as a pointer and not as a copy, so that a test can compare addresses. It is
// valid only as long as the step that owns the block.
struct Call {
    int kind, step;
    bool show, update;
    const uint8_t* block;
    uint32_t length;
};

// Holds a reference to the fixture's log, so the log must outlive the target. The fixture declares
// log before targets, and members are destroyed in reverse order.
class LoggingTarget : public MacroReplayTarget {
public:
    LoggingTarget(int k, std::vector<Call>& l, int a) : kind(k), log(l), answer(a) {}
    int ReplayMacroStep(const MacroReplayArgs& a) override
    {
        log.push_back({kind, a.stepId, a.showDialog, a.updateParams, a.block, a.length});
        return answer;
    }
    int kind;
    std::vector<Call>& log;
    int answer;
};

// Registers a logging target for every kind, restoring the old ones after.
class AllTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < kMacroKindCount; ++k) {
            targets.emplace_back(new LoggingTarget(k, log, k % 3));   // answers 0, 1 or 2
            old.push_back(registerMacroTarget(k, targets.back().get()));
        }
    }
    // Runs before the fixture's members are destroyed, so the registry no longer points to the
    // logging targets when they are deleted.
    void TearDown() override
    {
        for (int k = 0; k < kMacroKindCount; ++k)
            registerMacroTarget(k, old[static_cast<size_t>(k)]);
    }
    std::vector<Call> log;
    std::vector<std::unique_ptr<LoggingTarget>> targets;
    std::vector<MacroReplayTarget*> old;
};

TEST_F(AllTargets, EachKindReachesItsTargetWithTheArgumentsUnchanged)
{
    const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
    for (int kind = 1; kind <= 20; ++kind) {
        std::unique_ptr<CMacroBase> s(CMacroBase::CreateOfKind(4242, kind));
        s->SetParam(block, 6);
        log.clear();
        // Odd kinds replay with both flags off, kind 2 with the dialog only and kind 4 with both,
        // so swapped arguments would show up.
        const int r = s->Replay(kind % 2 == 0, kind % 4 == 0);
        // Kinds 10 to 15 answer 1 without calling their target. Kind 12 shows the difference: its
        // target would have answered 0.
        const bool accepted = kind >= 10 && kind <= 15;
        if (accepted) {
            EXPECT_EQ(r, 1) << kind;
            EXPECT_TRUE(log.empty()) << kind;
            continue;
        }
        // The target's answer comes back unchanged: kind 7 returns 1 and kind 8 returns 2.
        EXPECT_EQ(r, kind % 3) << kind;
        ASSERT_EQ(log.size(), 1u) << kind;
        EXPECT_EQ(log[0].kind, kind);
        EXPECT_EQ(log[0].step, 4242);
        EXPECT_EQ(log[0].show, kind % 2 == 0);
        EXPECT_EQ(log[0].update, kind % 4 == 0);
        // The target sees the step's own block, not a copy of it.
        EXPECT_EQ(log[0].block, s->ParamData());
        EXPECT_EQ(log[0].length, 6u);
    }
}

TEST_F(AllTargets, DummiesAnswerOneWithoutACall)
{
    for (int id : {0, 1600, 5000, 99999}) {
        std::unique_ptr<CMacroBase> s(CMacroBase::Create(id));
        EXPECT_EQ(s->Replay(true, true), 1) << id;
    }
    EXPECT_TRUE(log.empty());
}

TEST(MacroTargets, KindWithoutTargetAnswersTwo)
{
    // Step 302 is of kind 5, so removing that one target is enough to leave its replay without a
    // receiver.
    MacroReplayTarget* old = registerMacroTarget(5, nullptr);
    std::unique_ptr<CMacroBase> s(CMacroBase::Create(302));
    EXPECT_EQ(s->Replay(false, false), 2);
    registerMacroTarget(5, old);
    EXPECT_EQ(registerMacroTarget(21, nullptr), nullptr);   // outside the kinds: ignored
    EXPECT_EQ(macroTarget(-1), nullptr);
}

} // namespace macro_targets_test
