#pragma once
// The main frame, a document's owner and the stop boxes as the books'
// tests see them: each counts or keeps what it is told.
#include <string>
#include <vector>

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

class StopBoxes : public MessageBoxHook {
public:
    std::vector<std::string> texts;
    void showStop(const char* text, const char*) override { texts.emplace_back(text); }
};

}   // namespace book_hook_fakes
