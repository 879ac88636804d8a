/*
 * Implements the FilterHost interface, so filter code can work through virtual calls, with a
 * shared instance handed out by tarvFilterHost().
 */
#pragma once
// The main frame as the filter runner reaches it.
#include "filters/runner/FilterHooks.h"

class TarvFilterHost : public FilterHost {
public:
    // These handles belong to the main frame and are null without one.
    HANDLE progressEvent() override;
    HANDLE cancelEvent() override;
    HANDLE discardEvent() override;
    bool recordingActive() override;
    TvkPinsel* mainEngine() override;
    void showWaitCursor(bool on) override;
    void updateClientWindow() override;
    void drawStatusProgress(int total, int done) override;
    void enableMenu(bool on) override;
    void showMemoryMessage() override;
};

TarvFilterHost& tarvFilterHost();
