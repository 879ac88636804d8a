#pragma once
// A main frame with no window: documents built by a benchmark ask it for
// nothing it has to show.
#include "document/AppHooks.h"

namespace bench {

class QuietFrame : public MainFrameHook {
public:
    void activateMainWindow() override {}
    void relayoutActiveView() override {}
    void armIdleCompression(bool) override {}
    void drawStatusProgress(int, int) override {}
    DocViewHook* activeView() override { return nullptr; }
};

} // namespace bench
