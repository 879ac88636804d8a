// The lighting command: its tagless block through both bases, and the
// maker the menu and the player share, with the tool engine and work size.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/TvkPinsel.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "filters/dialogs/commands/LightingCommands.h"
#include "filters/dialogs/tests/CommandTestKit.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"

namespace lighting_commands_test {
namespace {

using QV::FilterLightingParam;

class LightingCommands : public command_test::RegistryTest {
protected:
    // The block in force is static and outlives a command, so without this a block set by one test
    // would be the next test's starting state.
    void resetRecords() override { FilterLightingDlg::resetStaticsForTest(); }
};

// sizeOf gives the length first and write gets that same length as its capacity. A failed write is
// reported but the buffer is still returned, so the caller's checks go on.
std::vector<uint8_t> bytesOf(const FilterLightingParam& b)
{
    std::vector<uint8_t> out(size_t(QV::LightingBlock::sizeOf(b)));
    EXPECT_TRUE(QV::LightingBlock::write(b, out.data(), int(out.size())));
    return out;
}

TEST_F(LightingCommands, OneAnswerThroughBothBases)
{
    CFilterLighting cmd;
    CFilterBase& base = cmd;
    CFilterDialog& dialog = cmd;
    // 220 is 72 * 3 + 4: the placeholder, one light and the ambient.
    command_test::expectBasesAnswer(base, dialog, 220, 527, 300);
    FilterLightingParam two = FilterLightingParam::defaults();
    // A third entry makes four records with the ambient, so 72 * 4 + 4 = 292 bytes. The copy gets
    // its own index and negative places, so mixed-up records or a lost sign would show.
    two.lights.push_back(two.lights[1]);
    two.lights[2].index = 2;
    two.lights[2].x = -300;
    two.lights[2].xPixels = -77;
    const std::vector<uint8_t> block = bytesOf(two);
    ASSERT_EQ(block.size(), 292u);
    EXPECT_TRUE(base.SetParam(block.data(), int(block.size())));
    EXPECT_EQ(base.GetParamSize(), 292);
    command_test::expectBasesRead(base, dialog, block);
    EXPECT_FALSE(base.GetParam(nullptr, int(block.size())));
    // Sizes other than 72 n + 4 are refused and the block in force stays.
    for (int size : {0, 4, 75, 291, 293})
        EXPECT_FALSE(base.SetParam(block.data(), size)) << size;
    // 291 and 293 miss the right size by one byte, and 4 is the formula with n = 0, which is
    // refused as well.
    EXPECT_EQ(FilterLightingDlg::current(), [&] {
        FilterLightingParam read;
        EXPECT_TRUE(QV::LightingBlock::read(block.data(), int(block.size()), read));
        return read;
    }());
}

using command_test::EngineHost;

TEST_F(LightingCommands, MenuAndPlayerGetTheToolEngineAndWorkSize)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(320, 90, true, 16));
    EngineHost host;
    host.engine.target = (*(*root)[0])[0];
    // The host is cleared further down and has to be put back, as it is shared by the whole
    // process.
    FilterHost* before = filterHost();
    registerLightingCommands();
    command_test::forMenuAndPlayer<CFilterLighting>(host, 34941, 527, [&](CFilterLighting& l) {
        EXPECT_EQ(l.toolEngine, &host.engine);
        EXPECT_EQ(l.workWidth, 320);
        EXPECT_EQ(l.workHeight, 90);
    });
    // No engine: 500 x 500.
    setFilterHost(nullptr);
    std::unique_ptr<CFilterBase> alone(makeLightingCommand());
    auto* l = dynamic_cast<CFilterLighting*>(alone.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->toolEngine, nullptr);
    EXPECT_EQ(l->workWidth, 500);
    EXPECT_EQ(l->workHeight, 500);
    setFilterHost(before);
}

} // namespace
} // namespace lighting_commands_test
