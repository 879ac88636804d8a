// The deformation commands: one answer through both bases, the
// curved-surface command's sub-type blocks, and their registry entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "filters/dialogs/tests/CommandTestKit.h"
#include "filters/dialogs/commands/DeformCommands.h"
#include "filters/dialogs/model/FilterCommandRows.h"
#include "filters/dialogs/model/tests/RecordBytes.h"
#include "framework/TestSeams.h"

namespace {

using QV::RecordBytes::ints;

// SetUp in the base class calls resetRecords() before each test, so a test here may change the
// static records without restoring them for the next one.
class DeformCommands : public command_test::RegistryTest {
protected:
    void resetRecords() override
    {
        FilterShakeDlg::resetStaticsForTest();
        FilterGlassDlg::resetStaticsForTest();
        CurveGlobals::resetForTest();
    }
};

TEST_F(DeformCommands, ShakeAndGlassAnswerAlike)
{
    // Three ints make the 12 bytes expected of the first command, six ints the 24 of the second.
    command_test::expectOneAnswerThroughBothBases<CFilterShake>(12, 537, 305, ints({3495, 70, 3}));
    command_test::expectOneAnswerThroughBothBases<CFilterGlass>(24, 544, 304, ints({3480, 4, 60, -90, 2, 7}));
}

// The size a curve command reports follows the tag of the last block it accepted, so the order of
// the steps below matters.
TEST_F(DeformCommands, CurveBlocksPerSubType)
{
    CFilterCurve cmd;
    CFilterBase& base = cmd;
    // No block has been set yet, so this is the size for the sub-type that the reset selects.
    EXPECT_EQ(base.GetParamSize(), 12);
    EXPECT_EQ(base.GetMacroKind(), 547);
    struct Case {
        std::vector<uint8_t> block;
        int size;
    };
    std::vector<uint8_t> raster = ints({3006, 4, 1, 3, 50, 1, 7, 90});
    // The eight ints fill 32 bytes; the 16 filler bytes are not zero, so the read-back shows that
    // the tail is stored too.
    raster.resize(48, 0x11);
    // The raster block must stay last, because the refusal checks that follow expect tag 3006 and
    // size 48 to be in force.
    const Case cases[] = {
        {ints({3000, 1, -40}), 12},        {ints({3001, 5, 30}), 12},     {ints({3002, 3, 2, 40}), 16},
        {ints({3003, 20, -90}), 12},       {ints({3004, 720}), 8},        {ints({3005, 1, 1, -30, 20}), 20},
        {raster, 48},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(base.SetParam(c.block.data(), int(c.block.size())));
        EXPECT_EQ(base.GetParamSize(), c.size);
        std::vector<uint8_t> back(c.block.size());
        ASSERT_TRUE(base.GetParam(back.data(), int(back.size())));
        EXPECT_EQ(back, c.block);
        // A buffer of another size is refused, not left unfilled as success.
        std::vector<uint8_t> other(c.block.size() + 4);
        EXPECT_FALSE(base.GetParam(other.data(), int(other.size())));
    }
    // A wrong size for a tag, an unknown tag or a code outside its list
    // leaves the current sub-type as it was.
    const std::vector<uint8_t> refused[] = {ints({3006, 1, 1}), ints({3002, 1, 1}), ints({3007, 0, 0}),
                                            ints({3000, 5, 100}), ints({3005, 3, 0, 0, 0})};
    // The last two blocks have the right length for their tags, 12 and 20 bytes, so they can be
    // refused only for their contents. Code 5 is accepted under tag 3001 above but not under 3000.
    for (const auto& b : refused) {
        EXPECT_FALSE(base.SetParam(b.data(), int(b.size())));
        EXPECT_EQ(CurveGlobals::currentTag(), 3006);
        EXPECT_EQ(base.GetParamSize(), 48);
    }
    // Each sub-type keeps its own record across switches.
    const auto sphere = ints({3000, 1, -40});
    ASSERT_TRUE(base.SetParam(sphere.data(), 12));
    // The 3 is the fourth int of the raster block, still held after the switch to tag 3000.
    EXPECT_EQ(CurveGlobals::records().raster.verticalCount, 3);
    EXPECT_EQ(CurveGlobals::records().spherize.strength, -40);
}

TEST_F(DeformCommands, CurveMakerCarriesThePanelColours)
{
    // The alphas 5 and 0 differ from the 0xFFFF expected below, so the checks show that the made
    // command does not take alpha from the panel.
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        draw = QV::Color16{100, 200, 300, 5};
        back = QV::Color16{7, 8, 9, 0};
    });
    // SetUp emptied the registry, so the lookup by macro kind finds the command only after this
    // call.
    registerDeformCommands();
    std::unique_ptr<CFilterBase> made(FilterCommandRegistry::instance().byMacroKind(547)->make(nullptr));
    // Cleared before the first assertion, since a failing ASSERT returns at once and would leave
    // the hook set for later tests.
    setFilterPanelColours(nullptr);
    auto* cmd = dynamic_cast<CFilterCurve*>(made.get());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->drawColour.r, 100);
    // 300 does not fit in eight bits; a channel cut to a byte would read 44.
    EXPECT_EQ(cmd->drawColour.b, 300);
    EXPECT_EQ(cmd->drawColour.a, 0xFFFF);
    EXPECT_EQ(cmd->backColour.g, 8);
    EXPECT_EQ(cmd->backColour.a, 0xFFFF);
    // Made without the dialog (a replay), the record keeps its colours.
    const auto& r = CurveGlobals::records().raster;
    // Still 0 rather than the panel's 100: the panel colours went into the command's own members.
    EXPECT_EQ(r.drawing[0], 0);
    EXPECT_EQ(r.backColour[3], 0xFFFF);
}

TEST_F(DeformCommands, CurveOpensOnTheProgramsTemplateAndOkRendersTheSubType)
{
    CFilterCurve cmd;
    // currentTag() returns a reference, so the sub-type can be chosen without sending a block.
    CurveGlobals::currentTag() = 3004;
    bool opened = false;
    // Must be set before DoModal(), which returns only once the dialog closes; the click on Cancel
    // inside the hook is what ends it.
    fw::test::OnNextDialog([&](CDialog* w) {
        opened = ::IsWindowVisible(w->m_hWnd) != 0;
        char caption[64] = {};
        ::GetWindowTextA(w->m_hWnd, caption, sizeof caption);
        EXPECT_STREQ(caption, "曲面変形");
        // The tag doubles as the id of the button that selects the sub-type.
        EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, 3004), BST_CHECKED);
        ::SendMessageA(::GetDlgItem(w->m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
    });
    CFilterBase& base = cmd;
    EXPECT_EQ(base.DoModal(), IDCANCEL);
    // Stays false if the hook never ran, in which case the checks inside it would have been
    // skipped unnoticed.
    EXPECT_TRUE(opened);
}

TEST_F(DeformCommands, RegisteredByIdAndByMacroKind)
{
    registerDeformCommands();
    for (int id : {34161, 34946, 34938}) {
        // A fresh owner on each pass, so the command made for one id is deleted before the next. A
        // failed ASSERT in the helper leaves only the helper, and the remaining ids are still
        // tried.
        std::unique_ptr<CFilterBase> cmd;
        command_test::expectEntryOfRow(id, cmd);
    }
}

} // namespace
