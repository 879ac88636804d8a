#pragma once
// The TWAIN state machine: one triplet at a time through the manager's
// entry point, the condition code asked after each, the state moved by
// what succeeded, and the step-by-step close-down. Loading the manager and
// the entry call itself belong to the platform half.
#include <cstdint>

#include "imagelib/core/Export.h"
#include "imagelib/twain/TwainRecords.h"

class TARVLIB_API TwainMachine {
public:
    enum State : int {
        kNotLoaded = 1,
        kLoaded = 2,
        kManagerOpen = 3,
        kSourceOpen = 4,
        kSourceEnabled = 5,
        kTransferReady = 6,
        kTransferDone = 7,
    };

    TwainMachine();
    virtual ~TwainMachine();

    int state() const { return state_; }
    uint16_t returnCode() const { return rc_; }
    uint16_t conditionCode() const { return cc_; }
    twain::TW_IDENTITY& source() { return source_; }
    twain::TW_IDENTITY& application() { return app_; }
    twain::TW_PENDINGXFERS& pending() { return pending_; }
    twain::TW_USERINTERFACE& userInterface() { return ui_; }

    // A triplet to the manager (toSource false) or the open source; true
    // for TWRC_SUCCESS. A manager triplet's TWRC_FAILURE throws
    // TwainLIB::Err 7000 unless closing down.
    bool send(bool toSource, uint32_t group, uint16_t dat, uint16_t msg, void* data);

    // Steps down to target; when a step fails, sends the steps again and
    // sets each state by force. Answers the final state.
    int closeDown(int target, void* window);

protected:
    // The manager's entry point; answers the return code.
    virtual uint16_t entry(twain::TW_IDENTITY* dest, uint32_t group, uint16_t dat, uint16_t msg,
                           void* data) = 0;
    // Unloads the manager (state 2 to 1); false when nothing was loaded.
    virtual bool unload() = 0;
    void setState(int s) { state_ = s; }

private:
    void stepDown(void* window);

    int state_ = kNotLoaded;
    uint16_t rc_ = twain::TWRC_SUCCESS;
    uint16_t cc_ = 0;
    bool throwOnFailure_ = true;
    twain::TW_IDENTITY source_{};
    twain::TW_IDENTITY app_{};
    twain::TW_PENDINGXFERS pending_{};
    twain::TW_USERINTERFACE ui_{};
};
