/*
 * Keeps the connection's state in step with what the manager and source answer. Triplets pass
 * through send, which calls the platform's entry, records the return and condition codes, and
 * moves the state by the outcome. closeDown repeats stepDown, which picks the triplet that undoes
 * the present state and relies on send to lower it.
 */
#include "imagelib/twain/TwainMachine.h"

#include "imagelib/core/Twain.h"

using namespace twain;

TwainMachine::TwainMachine() = default;
TwainMachine::~TwainMachine() = default;

bool TwainMachine::send(bool toSource, uint32_t group, uint16_t dat, uint16_t msg, void* data)
{
    TW_IDENTITY* dest = toSource ? &source_ : nullptr;
    rc_ = entry(dest, group, dat, msg, data);
    TW_STATUS status{};
    // The status is asked at once, for the same destination, before another triplet can replace
    // it. rc_ keeps the answer of the original triplet, and a failed query leaves 1 as the
    // condition code.
    cc_ = entry(dest, DG_CONTROL, DAT_STATUS, MSG_GET, &status) == TWRC_SUCCESS
              ? status.ConditionCode
              : 1;
    const bool ok = rc_ == TWRC_SUCCESS;
    if (group == DG_CONTROL) {
        switch (dat) {
        case DAT_PARENT:
            if (ok && msg == MSG_OPENDSM)
                state_ = kManagerOpen;
            else if (ok && msg == MSG_CLOSEDSM)
                state_ = kLoaded;
            break;
        case DAT_IDENTITY:
            if (ok && msg == MSG_OPENDS)
                state_ = kSourceOpen;
            else if (ok && msg == MSG_CLOSEDS)
                state_ = kManagerOpen;
            break;
        case DAT_USERINTERFACE:
            if (ok && msg == MSG_ENABLEDS)
                state_ = kSourceEnabled;
            else if (ok && msg == MSG_DISABLEDS)
                state_ = kSourceOpen;
            break;
        case DAT_EVENT:
            // The message counts whatever the return code, since event processing answers
            // TWRC_DSEVENT or TWRC_NOTDSEVENT instead of TWRC_SUCCESS.
            if (msg == MSG_PROCESSEVENT && data) {
                const uint16_t m = static_cast<TW_EVENT*>(data)->TWMessage;
                if (m == MSG_XFERREADY)
                    state_ = kTransferReady;
                else if (m == MSG_CLOSEDSREQ)
                    state_ = kSourceEnabled;
            }
            break;
        case DAT_PENDINGXFERS:
            if (ok && msg == MSG_ENDXFER)
                state_ = static_cast<TW_PENDINGXFERS*>(data)->Count > 0 ? kTransferReady
                                                                         : kSourceEnabled;
            else if (ok && msg == MSG_RESET)
                state_ = kSourceEnabled;
            break;
        default:
            break;
        }
    } else if (group == DG_IMAGE && msg == MSG_GET &&
               (dat == DAT_IMAGENATIVEXFER || dat == DAT_IMAGEMEMXFER)) {
        // A cancelled transfer must still be ended like a finished one, so both lead to
        // kTransferDone. Other answers, TWRC_SUCCESS included, stay at kTransferReady.
        state_ = rc_ == TWRC_XFERDONE || rc_ == TWRC_CANCEL ? kTransferDone : kTransferReady;
    }
    // Thrown last, so the codes and the state are already up to date for whoever catches it.
    // Failures from a source only give false.
    if (!toSource && rc_ == TWRC_FAILURE && throwOnFailure_)
        throw TwainLIB::Err(7000);
    return ok;
}

void TwainMachine::stepDown(void* window)
{
    switch (state_) {
    case kTransferDone:
        send(true, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending_);
        break;
    case kTransferReady:
        send(true, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending_);
        // A reset is only valid while images are still pending.
        if (state_ == kTransferReady)
            send(true, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending_);
        break;
    case kSourceEnabled:
        send(true, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui_);
        break;
    case kSourceOpen:
        send(false, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source_);
        break;
    case kManagerOpen:
        send(false, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window);
        break;
    case kLoaded:
        if (unload())
            state_ = kNotLoaded;
        break;
    default:
        break;
    }
}

int TwainMachine::closeDown(int target, void* window)
{
    // A failing manager triplet must not throw here, or the remaining steps would be skipped.
    throwOnFailure_ = false;
    while (state_ > target) {
        const int before = state_;
        stepDown(window);
        // A step that does not lower the state would repeat for ever.
        if (state_ >= before)
            break;
    }
    // A step failed: the same triplets again, each state set by force.
    while (state_ > target) {
        const int before = state_;
        stepDown(window);
        // Forcing one level guarantees an end. From 5 to target 3 with a failing disable, the
        // state is set to 4, and closing the source is then still tried.
        if (state_ >= before)
            state_ = before - 1;
    }
    throwOnFailure_ = true;
    return state_;
}
