#pragma once
// The main frame and a document's owner as the books' tests see them:
// each counts what it is told.
#include "document/AppHooks.h"

namespace book_hook_fakes {

class FakeMainFrame : public MainFrameHook {
public:
    int activations = 0;
    int titles = 0;
    void activateMainWindow() override { ++activations; }
    void relayoutActiveView() override {}
    void armIdleCompression(bool) override {}
    void drawStatusProgress(int, int) override {}
    DocViewHook* activeView() override { return nullptr; }
    void refreshActiveTitle() override { ++titles; }
};

class FakeOwner : public DocOwnerHook {
public:
    int modified = 0;
    void setModified() override { ++modified; }
};

}   // namespace book_hook_fakes
