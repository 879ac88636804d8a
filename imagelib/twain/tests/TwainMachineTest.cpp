/*
 * Tests the state machine with a subclass whose entry stands in for the source manager. A test
 * jumps to a state with start, sends triplets or closes down, and compares the resulting state,
 * the codes and the recorded trace. The traces fix the order of closing: end or reset the
 * transfers, disable the source, close it, then close the manager.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "imagelib/core/Twain.h"
#include "imagelib/twain/TwainMachine.h"

using namespace twain;

namespace {

struct TwainCall {
    bool toSource;
    uint32_t group;
    uint16_t dat;
    uint16_t msg;
    // Member by member, which lets whole traces be compared as vectors.
    bool operator==(const TwainCall&) const = default;
};

// Answers every triplet with success unless scripted otherwise, and records
// each one but the status questions.
class ScriptedMachine : public TwainMachine {
public:
    std::vector<TwainCall> calls;
    std::set<uint16_t> failing;    // messages that answer TWRC_FAILURE
    uint16_t transferAnswer = TWRC_XFERDONE;
    uint16_t pendingAfterEnd = 0;
    uint16_t condition = 0;
    bool statusFails = false;
    int unloads = 0;

    // Enters a state directly, without the triplets that normally lead there.
    void start(int s) { setState(s); }

protected:
    uint16_t entry(TW_IDENTITY* dest, uint32_t group, uint16_t dat, uint16_t msg,
                   void* data) override
    {
        // Answered before the recording, so the status question that follows a triplet does not
        // show up in the traces.
        if (dat == DAT_STATUS) {
            if (statusFails)
                return TWRC_FAILURE;
            static_cast<TW_STATUS*>(data)->ConditionCode = condition;
            return TWRC_SUCCESS;
        }
        calls.push_back({dest != nullptr, group, dat, msg});
        // Matched by message alone, whatever the group or data type, and ahead of transferAnswer.
        if (failing.count(msg))
            return TWRC_FAILURE;
        if (dat == DAT_IMAGENATIVEXFER || dat == DAT_IMAGEMEMXFER)
            return transferAnswer;
        // The count does not go down from one MSG_ENDXFER to the next; only a reset brings it to
        // 0.
        if (dat == DAT_PENDINGXFERS)
            static_cast<TW_PENDINGXFERS*>(data)->Count = msg == MSG_RESET ? 0 : pendingAfterEnd;
        return TWRC_SUCCESS;
    }
    bool unload() override
    {
        ++unloads;
        return true;
    }
};

const TwainCall kEndXfer{true, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER};
const TwainCall kReset{true, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET};
const TwainCall kDisable{true, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS};
// Closing the source is addressed to the manager, hence no destination, unlike the three triplets
// above.
const TwainCall kCloseDs{false, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS};
const TwainCall kCloseDsm{false, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM};

TEST(TwainMachine, ClosesDownStepByStepFromEveryState)
{
    struct Case {
        int from;
        uint16_t pending;
        std::vector<TwainCall> trace;
    };
    // From 7 with images pending, the first end only leads to 6, where the transfer is ended again
    // and the rest is reset. With none pending, a single end is enough and disabling follows at
    // once.
    const Case cases[] = {
        {7, 0, {kEndXfer, kDisable, kCloseDs, kCloseDsm}},
        {7, 2, {kEndXfer, kEndXfer, kReset, kDisable, kCloseDs, kCloseDsm}},
        {6, 0, {kEndXfer, kDisable, kCloseDs, kCloseDsm}},
        {6, 1, {kEndXfer, kReset, kDisable, kCloseDs, kCloseDsm}},
        {5, 0, {kDisable, kCloseDs, kCloseDsm}},
        {4, 0, {kCloseDs, kCloseDsm}},
        {3, 0, {kCloseDsm}},
        {2, 0, {}},
        {1, 0, {}},
    };
    for (const Case& c : cases) {
        ScriptedMachine m;
        m.start(c.from);
        m.pendingAfterEnd = c.pending;
        EXPECT_EQ(m.closeDown(1, nullptr), 1) << c.from;
        EXPECT_EQ(m.calls, c.trace) << c.from;
        // In state 1 no manager is loaded, so there is nothing to unload.
        EXPECT_EQ(m.unloads, c.from >= 2 ? 1 : 0) << c.from;
    }
}

TEST(TwainMachine, StopsAtTheTargetState)
{
    ScriptedMachine m;
    m.start(6);
    EXPECT_EQ(m.closeDown(3, nullptr), 3);
    // State 3 still has the manager open, so MSG_CLOSEDSM must not appear.
    EXPECT_EQ(m.calls, (std::vector<TwainCall>{kEndXfer, kDisable, kCloseDs}));
}

TEST(TwainMachine, AFailingStepIsForcedWithoutThrowing)
{
    ScriptedMachine m;
    m.start(5);
    // This close goes to the manager, where a failure normally throws; closeDown has to hold that
    // back and still reach state 1.
    m.failing = {MSG_CLOSEDS};
    EXPECT_EQ(m.closeDown(1, nullptr), 1);
    // The first pass stops at the refused close; the second sends it again.
    EXPECT_EQ(m.calls, (std::vector<TwainCall>{kDisable, kCloseDs, kCloseDs, kCloseDsm}));
    // Throwing is back on afterwards.
    m.start(3);
    EXPECT_THROW(m.send(false, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr), TwainLIB::Err);
}

TEST(TwainMachine, ManagerFailuresThrowAndSourceFailuresAnswerFalse)
{
    ScriptedMachine m;
    m.start(2);
    // One message for each side: opening goes to the manager and throws, enabling goes to the
    // source and answers false. Neither may move the state.
    m.failing = {MSG_OPENDSM, MSG_ENABLEDS};
    try {
        m.send(false, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr);
        FAIL() << "no error";
    } catch (const TwainLIB::Err& e) {
        EXPECT_EQ(e.xerr(), 7000);
    }
    EXPECT_EQ(m.state(), 2);
    m.start(4);
    TW_USERINTERFACE ui{};
    EXPECT_FALSE(m.send(true, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
    EXPECT_EQ(m.state(), 4);
    EXPECT_EQ(m.returnCode(), TWRC_FAILURE);
}

TEST(TwainMachine, ConditionCodesFollowEveryTriplet)
{
    ScriptedMachine m;
    m.start(3);
    m.condition = 9;
    m.send(false, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m.source());
    // The condition is fetched although the triplet itself succeeded.
    EXPECT_EQ(m.conditionCode(), 9);
    EXPECT_EQ(m.state(), 4);
    m.statusFails = true;
    m.send(true, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &m.userInterface());
    // When the status question fails too, the code falls back to 1 instead of keeping the earlier
    // 9.
    EXPECT_EQ(m.conditionCode(), 1);
    EXPECT_EQ(m.state(), 5);
}

TEST(TwainMachine, EventsAndTransfersMoveTheStateWhateverTheAnswer)
{
    ScriptedMachine m;
    m.start(5);
    TW_EVENT ev{};
    // The scripted entry answers TWRC_SUCCESS here, not TWRC_DSEVENT; the message in the record
    // alone moves the state.
    ev.TWMessage = MSG_XFERREADY;
    m.send(true, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
    EXPECT_EQ(m.state(), 6);

    struct Case {
        uint16_t answer;
        int state;
    };
    // A cancelled transfer still has to be ended, so it moves to 7 just like a finished one; a
    // failed one stays at 6.
    for (const Case c : {Case{TWRC_XFERDONE, 7}, Case{TWRC_CANCEL, 7}, Case{TWRC_FAILURE, 6}}) {
        m.start(6);
        m.transferAnswer = c.answer;
        m.send(true, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, nullptr);
        EXPECT_EQ(m.state(), c.state) << c.answer;
    }
    ev.TWMessage = MSG_CLOSEDSREQ;
    m.send(true, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
    // The last case left the machine at 6, so the close request takes it back a state.
    EXPECT_EQ(m.state(), 5);
}

}  // namespace
