// The artistic command classes: one answer through both bases, and their
// registry entries.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filters/dialogs/tests/CommandTestKit.h"
#include "filters/dialogs/commands/ArtisticCommands.h"
#include "filters/dialogs/model/FilterCommandRows.h"
#include "filters/dialogs/tests/CommandRecordResets.h"
#include "TarvResource.h"
#include "document/TvkPinsel.h"
#include "filters/runner/FilterHooks.h"
#include "filters/runner/FilterIds.h"

namespace {

// Adds the artistic dialogs' own reset to the kit's fixture. The records are static per dialog
// class and outlive the command objects, so a value set by one test would otherwise show up in the
// next.
class Commands : public command_test::RegistryTest {
protected:
    void resetRecords() override
    {
        filter_test::resetArtisticRecords();
        FilterLineGradationDlg::resetStaticsForTest();
        FilterKaleidoscopeDlg::resetStaticsForTest();
    }
};

TEST_F(Commands, OneAnswerThroughBothBases)
{
    // The arguments are the block size, the macro kind, the dialog id and a block to send. Blocks
    // open with a four-byte tag, then the parameters as little-endian values, so the size must
    // equal the byte count: 8 here is the tag plus one 32-bit value.
    command_test::expectOneAnswerThroughBothBases<CFilterEmboss>(8, 528, 254, {0x87, 0x0C, 0, 0, 2, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterDiffusion>(8, 529, 248, {0x5A, 0x0C, 0, 0, 77, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterOilpicture>(12, 541, 249, {0x5F, 0x0C, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterScratch>(12, 531, 250, {0x63, 0x0C, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterBumpy>(12, 543, 308, {0xC0, 0x0D, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterWoodcut>(24, 542, 307, {0xB6, 0x0D, 0, 0, 3, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0,
                                                 0x34, 0x12, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    command_test::expectOneAnswerThroughBothBases<CFilterByLine>(16, 532, 256, {0x81, 0x0C, 0, 0, 44, 0, 0, 0, 9, 0, 0, 0, 0x2D, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterWind>(12, 530, 255, {0x7D, 0x0C, 0, 0, 64, 0, 0, 0, 3, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterLightAndShadow>(16, 534, 253, {0x77, 0x0C, 0, 0, 9, 0, 0, 0, 33, 0, 0, 0, 2, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterWrinkles>(20, 533, 251,
                                  {0x68, 0x0C, 0, 0, 150, 0, 0, 0, 4, 0, 0, 0, 77, 0, 0, 0, 1, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterThorn>(16, 535, 252, {0x6F, 0x0C, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    // A type the list lacks is still taken: the engine renders it.
    command_test::expectOneAnswerThroughBothBases<CFilterLineGradation>(12, 539, 309,
                                                                        {0xCA, 0x0D, 0, 0, 6, 0, 0, 0, 77, 0, 0, 0});
    command_test::expectOneAnswerThroughBothBases<CFilterKaleidoscope>(
        16, 538, 303, {0x10, 0x0E, 0, 0, 3, 0, 0, 0, 0x00, 0x00, 0x34, 0x42, 1, 0, 0, 0});
}

using command_test::EngineHost;

// The menu and the player build the kaleidoscope through one maker, which
// gives it the program's tool engine.
TEST_F(Commands, KaleidoscopeByMenuOrMacroKindGetsTheToolEngine)
{
    EngineHost host;
    // Remember the host in force, because the second half of the test removes it and must put it
    // back.
    FilterHost* before = filterHost();
    registerArtisticCommands();
    // Builds the command by menu id 34940 and by macro kind 538; comparing addresses shows that
    // both get the host's own engine, not a copy.
    command_test::forMenuAndPlayer<CFilterKaleidoscope>(
        host, 34940, 538, [&](CFilterKaleidoscope& k) { EXPECT_EQ(k.toolEngine, &host.engine); });
    // Without a host the maker still returns a command, with a null engine.
    setFilterHost(nullptr);
    std::unique_ptr<CFilterBase> alone(makeKaleidoscopeCommand());
    EXPECT_EQ(dynamic_cast<CFilterKaleidoscope*>(alone.get())->toolEngine, nullptr);
    setFilterHost(before);
}

// A direction or type outside its list is refused like a wrong size, and
// the record in force stays.
TEST_F(Commands, OutOfListDirectionsAreRefused)
{
    // Reads the record in force, sends the block with each bad value written at byte offset at,
    // then reads the record again. The block is taken by value because the loop overwrites it.
    auto refused = [](CFilterBase& cmd, std::vector<uint8_t> block, int at) {
        std::vector<uint8_t> before(block.size());
        ASSERT_TRUE(cmd.GetParam(before.data(), int(before.size())));
        // 4 is just past the 3 that the wind is sent in the first test; the extremes catch a range
        // check that overflows.
        for (int32_t bad : {4, -1, INT_MIN, INT_MAX}) {
            std::memcpy(block.data() + at, &bad, 4);
            EXPECT_FALSE(cmd.SetParam(block.data(), int(block.size()))) << bad;
        }
        std::vector<uint8_t> after(block.size());
        ASSERT_TRUE(cmd.GetParam(after.data(), int(after.size())));
        // Comparing the whole block shows that a refusal leaves no half-written record behind.
        EXPECT_EQ(after, before);
    };
    CFilterWind wind;
    // Offset 8 is the last field of a 12-byte block: tag at 0, first value at 4, second at 8. The
    // 16-byte blocks below have one value more, so their last field is at 12.
    refused(wind, {0x7D, 0x0C, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}, 8);
    CFilterLightAndShadow light;
    refused(light, {0x77, 0x0C, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0}, 12);
    CFilterThorn thorn;
    refused(thorn, {0x6F, 0x0C, 0, 0, 8, 0, 0, 0, 15, 0, 0, 0, 2, 0, 0, 0}, 12);
    // The thorn's list is shorter, so 3 is already refused here although the loop starts at 4.
    const std::vector<uint8_t> three = {0x6F, 0x0C, 0, 0, 8, 0, 0, 0, 15, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_FALSE(static_cast<CFilterBase&>(thorn).SetParam(three.data(), int(three.size())));
}

TEST_F(Commands, RegisteredByIdAndByMacroKind)
{
    registerArtisticCommands();
    for (int id : {34145, 34146, 34148, 34150, 34151, 34936, 34950, 34147, 34149, 34152, 34154}) {
        std::unique_ptr<CFilterBase> cmd;
        command_test::expectEntryOfRow(id, cmd);
        // The helper hands the command out through cmd; if it made none, the dialog id cannot be
        // compared.
        if (cmd) {
            EXPECT_EQ(cmd->DialogId(), QV::filterCommandRowById(id)->dialogId);
        }
    }
    // Another family's rows are not registered here.
    EXPECT_EQ(FilterCommandRegistry::instance().byId(34129), nullptr);
}

TEST_F(Commands, RecallThroughTheCommandReachesTheDialog)
{
    CFilterEmboss cmd;
    // Set first, so that the false below shows the recall reached the dialog's own flag.
    cmd.okPressed = true;
    static_cast<CFilterBase&>(cmd).RecallParams(false, false);
    EXPECT_FALSE(cmd.okPressed);
    EXPECT_FALSE(cmd.rememberParams);
}

// Finds an item by id under a menu; its text and its popup's text.
bool findItem(HMENU menu, UINT id, const std::string& popupText, std::string& text, std::string& popup)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        char t[128] = {};
        ::GetMenuStringA(menu, UINT(i), t, int(sizeof t), MF_BYPOSITION);
        // GetSubMenu returns null for a plain item, so a popup is searched depth first, with its
        // own text handed down as the popup text of what lies in it. The outputs are written only
        // at the match.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (findItem(sub, id, t, text, popup))
                return true;
        } else if (::GetMenuItemID(menu, i) == id) {
            text = t;
            popup = popupText;
            return true;
        }
    }
    return false;
}

TEST_F(Commands, TheMenuHoldsEveryRowUnderItsSubmenu)
{
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    for (const auto& row : QV::filterCommandRows()) {
        std::string text, popup;
        ASSERT_TRUE(findItem(menu, UINT(row.commandId), "", text, popup)) << row.commandId;
        EXPECT_EQ(text, row.menuText) << row.commandId;
        // A row without a submenu sits directly in the Filter popup. The texts are compared byte
        // by byte, so the literal must be compiled in the code page GetMenuStringA answers in.
        EXPECT_EQ(popup, row.submenu ? row.submenu : "ﾌｨﾙﾀ(&L)") << row.commandId;
    }
    ::DestroyMenu(menu);
}

// The view routes the Filter menu's commands by the id list: every item
// under "ﾌｨﾙﾀ(&L)" is on it, and so is every row.
void filterItems(HMENU menu, std::vector<UINT>& ids)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i))
            filterItems(sub, ids);
        else if (const UINT id = ::GetMenuItemID(menu, i); id != 0 && id != UINT(-1))
            ids.push_back(id);
    }
}

TEST_F(Commands, EveryFilterMenuItemIsOnTheViewsIdList)
{
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char t[64] = {};
        ::GetMenuStringA(menu, UINT(i), t, int(sizeof t), MF_BYPOSITION);
        if (std::string(t) == "ﾌｨﾙﾀ(&L)")
            filterItems(::GetSubMenu(menu, i), ids);
    }
    ::DestroyMenu(menu);
    // Guards the loop below: if the popup's text did not match, ids would be empty and the loop
    // would pass without checking anything.
    EXPECT_GT(ids.size(), 60u);
    for (UINT id : ids)
        EXPECT_TRUE(isFilterMenuId(id)) << id;
    for (const auto& row : QV::filterCommandRows())
        EXPECT_TRUE(isFilterMenuId(unsigned(row.commandId))) << row.commandId;
    EXPECT_TRUE(isFilterMenuId(34950));
}

} // namespace
