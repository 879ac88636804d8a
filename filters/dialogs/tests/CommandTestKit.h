#pragma once
// What the command tests share: a command answers its size, macro kind,
// template and block alike through the runner's base and the dialog's, and
// refuses a block of another tag or length.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filters/dialogs/CFilterDialog.h"
#include "filters/framework/win/FilterBase.h"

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

} // namespace command_test
