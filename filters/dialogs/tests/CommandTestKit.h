#pragma once
// What the command tests share: a command answers its size, macro kind,
// template and block alike through the runner's base and the dialog's, and
// refuses a block of another tag or length.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/TvkPinsel.h"
#include "filters/dialogs/CFilterDialog.h"
#include "filters/dialogs/model/FilterCommandRows.h"
#include "filters/runner/FilterBase.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"

namespace command_test {

// Both bases answer the command's size, macro kind and dialog.
inline void expectBasesAnswer(CFilterBase& base, CFilterDialog& dialog, int size, int kind, int dialogId)
{
    EXPECT_EQ(base.GetParamSize(), size);
    EXPECT_EQ(dialog.GetParamSize(), size);
    EXPECT_EQ(base.GetMacroKind(), kind);
    EXPECT_EQ(base.DialogId(), dialogId);
}

// Both bases read back the block in force; a short buffer is refused.
inline void expectBasesRead(CFilterBase& base, CFilterDialog& dialog, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> a(block.size()), b(block.size());
    EXPECT_TRUE(base.GetParam(a.data(), int(a.size())));
    EXPECT_TRUE(dialog.GetParam(b.data(), int(b.size())));
    EXPECT_EQ(a, block);
    EXPECT_EQ(b, block);
    EXPECT_FALSE(base.GetParam(a.data(), int(a.size()) - 1));
}

template <class Cmd>
void expectOneAnswerThroughBothBases(int size, int kind, int dialogId, std::vector<uint8_t> block)
{
    Cmd cmd;
    CFilterBase& base = cmd;
    CFilterDialog& dialog = cmd;
    expectBasesAnswer(base, dialog, size, kind, dialogId);
    EXPECT_TRUE(base.SetParam(block.data(), int(block.size())));
    expectBasesRead(base, dialog, block);
    block[0] ^= 1;
    EXPECT_FALSE(base.SetParam(block.data(), int(block.size())));
    EXPECT_FALSE(dialog.SetParam(block.data(), int(block.size())));
    block[0] ^= 1;
    EXPECT_FALSE(base.SetParam(block.data(), int(block.size()) - 1));
    EXPECT_FALSE(dialog.SetParam(block.data(), int(block.size()) - 1));
    block.push_back(0);
    EXPECT_FALSE(base.SetParam(block.data(), int(block.size())));
}

// The registry's entry for a command row, found by id and by macro kind
// alike, makes a command of the row's macro kind and record size (made).
inline void expectEntryOfRow(int id, std::unique_ptr<CFilterBase>& made)
{
    auto& reg = FilterCommandRegistry::instance();
    const FilterCommandEntry* e = reg.byId(id);
    ASSERT_NE(e, nullptr) << id;
    const QV::FilterCommandRow* row = QV::filterCommandRowById(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(e->macroKind, row->macroKind);
    ASSERT_EQ(reg.byMacroKind(row->macroKind), e);
    made.reset(e->make(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetMacroKind(), row->macroKind);
    if (row->recordSize != QV::FilterCommandRow::kVariableSize) {
        EXPECT_EQ(made->GetParamSize(), row->recordSize);
    }
}

// A test that starts and ends with no command registered and its
// family's dialog records at their defaults.
class RegistryTest : public ::testing::Test {
protected:
    virtual void resetRecords() {}
    void SetUp() override
    {
        resetRecords();
        FilterCommandRegistry::instance().clear();
    }
    void TearDown() override { FilterCommandRegistry::instance().clear(); }
};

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

// The program's host with its tool engine while the test runs, as the menu
// and the player both build a command: by id and by macro kind; check sees
// each command made, as Cmd.
template <class Cmd, class Check>
void forMenuAndPlayer(EngineHost& host, int id, int kind, Check check)
{
    FilterHost* before = filterHost();
    setFilterHost(&host);
    for (const FilterCommandEntry* e :
         {FilterCommandRegistry::instance().byId(id), FilterCommandRegistry::instance().byMacroKind(kind)}) {
        ASSERT_NE(e, nullptr);
        std::unique_ptr<CFilterBase> made(e->make(nullptr));
        auto* cmd = dynamic_cast<Cmd*>(made.get());
        ASSERT_NE(cmd, nullptr);
        check(*cmd);
    }
    setFilterHost(before);
}

} // namespace command_test
