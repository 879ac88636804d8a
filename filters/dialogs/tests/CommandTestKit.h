#pragma once
// What the command tests share: a command answers its size, macro kind,
// template and block alike through the runner's base and the dialog's, and
// refuses a block of another tag or length.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/TvkPinsel.h"
#include "filters/dialogs/CFilterDialog.h"
#include "filters/runner/FilterBase.h"
#include "filters/runner/FilterHooks.h"

namespace command_test {

template <class Cmd>
void expectOneAnswerThroughBothBases(int size, int kind, int dialogId, std::vector<uint8_t> block)
{
    Cmd cmd;
    CFilterBase& base = cmd;
    CFilterDialog& dialog = cmd;
    EXPECT_EQ(base.GetParamSize(), size);
    EXPECT_EQ(dialog.GetParamSize(), size);
    EXPECT_EQ(base.GetMacroKind(), kind);
    EXPECT_EQ(base.DialogId(), dialogId);
    EXPECT_TRUE(base.SetParam(block.data(), int(block.size())));
    std::vector<uint8_t> a(block.size()), b(block.size());
    EXPECT_TRUE(base.GetParam(a.data(), int(a.size())));
    EXPECT_TRUE(dialog.GetParam(b.data(), int(b.size())));
    EXPECT_EQ(a, block);
    EXPECT_EQ(b, block);
    EXPECT_FALSE(base.GetParam(a.data(), int(a.size()) - 1));
    block[0] ^= 1;
    EXPECT_FALSE(base.SetParam(block.data(), int(block.size())));
    EXPECT_FALSE(dialog.SetParam(block.data(), int(block.size())));
    block[0] ^= 1;
    EXPECT_FALSE(base.SetParam(block.data(), int(block.size()) - 1));
    EXPECT_FALSE(dialog.SetParam(block.data(), int(block.size()) - 1));
    block.push_back(0);
    EXPECT_FALSE(base.SetParam(block.data(), int(block.size())));
}

// A host whose only answer is its tool engine.
class EngineHost : public FilterHost {
public:
    HANDLE progressEvent() override { return nullptr; }
    HANDLE cancelEvent() override { return nullptr; }
    HANDLE discardEvent() override { return nullptr; }
    bool recordingActive() override { return false; }
    TvkPinsel* mainEngine() override { return &engine; }
    void showWaitCursor(bool) override {}
    void updateClientWindow() override {}
    void drawStatusProgress(int, int) override {}
    void enableMenu(bool) override {}
    void showMemoryMessage() override {}
    TvkPinsel engine;
};

} // namespace command_test
