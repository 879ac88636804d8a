// The grid command's 12-byte record and the application's help mapping.
#include "document/dialogs/GridState.h"
#include "document/dialogs/HelpRequest.h"

#include <gtest/gtest.h>

#include <vector>

namespace grid_state_test {

// Builds the expected bytes without GridState: three 32-bit values, lowest byte first. 40 becomes
// 28 00 00 00 in hex, and -5 becomes FB FF FF FF.
std::vector<uint8_t> record(int32_t w, int32_t h, int32_t visible)
{
    std::vector<uint8_t> out;
    for (int32_t v : {w, h, visible})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(GridState, RoundTripsFieldByField)
{
    GridState g;
    g.width = 40;
    g.height = 3;
    g.visible = 1;
    uint8_t bytes[GridState::kSize];
    ASSERT_TRUE(g.write(bytes, sizeof bytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), record(40, 3, 1));
    GridState back;
    ASSERT_TRUE(back.read(bytes, sizeof bytes));
    EXPECT_EQ(back.width, 40);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.visible, 1);
}

TEST(GridState, OnlyTheExactLengthIsTaken)
{
    const auto bytes = record(30, 30, 1);
    // One byte short, one byte over, nothing at all and two whole records: a longer buffer is
    // refused too, not read as a prefix.
    for (size_t n : {size_t(0), size_t(11), size_t(13), size_t(24)}) {
        std::vector<uint8_t> b = bytes;
        b.resize(n);
        GridState g;
        EXPECT_FALSE(g.read(b.data(), b.size())) << n;
        // The record holds 30, so a width still at the default 16 shows that the refused read did
        // not store it.
        EXPECT_EQ(g.width, 16);
        // As large as the longest n tried, so the length passed to write never exceeds the buffer.
        uint8_t out[24];
        EXPECT_FALSE(g.write(out, n)) << n;
    }
}

TEST(GridState, ValuesOutsideTheirRanges)
{
    struct Case {
        int32_t w, h, visible;
        int32_t wantW, wantH, wantVisible;
    };
    // Width and height are clamped to 2..100, so 1 gives 2 and 101 gives 100. Visible is on only
    // for exactly 1: 2, -1 and 256 all read as 0.
    const Case cases[] = {
        {1, 101, 0, 2, 100, 0},
        {-5, INT32_MAX, 1, 2, 100, 1},
        {INT32_MIN, 0, 2, 2, 2, 0},
        {2, 100, -1, 2, 100, 0},
        {50, 60, 256, 50, 60, 0},
    };
    for (const Case& c : cases) {
        const auto b = record(c.w, c.h, c.visible);
        GridState g;
        // Out-of-range values do not make the read fail; only the length does.
        ASSERT_TRUE(g.read(b.data(), b.size()));
        EXPECT_EQ(g.width, c.wantW) << c.w;
        EXPECT_EQ(g.height, c.wantH) << c.h;
        EXPECT_EQ(g.visible, c.wantVisible) << c.visible;
    }
}

TEST(HelpRequest, MapsContextsAndCommands)
{
    struct Case {
        uint32_t context, command;
        uint32_t wantContext, wantCommand;
    };
    // With the context command, 0x10000 + 1000 up to 98303 (0x17FFF) turns into a pop-up, while
    // 98304 and 65535 on either side pass through unchanged. The same id with command 2 also stays
    // as it is. The finder rows replace the command whatever it was and reset the context to 0.
    // Both 131200 and 131201, which are 0x20000 + 128 and + 129, go to the finder, but 0x20000 +
    // 174 does not.
    const Case cases[] = {
        // A command's help id shown as a pop-up, only for context requests.
        {0x10000 + 1000, help::kContext, 0x10000 + 1000, help::kContextPopup},
        {0x10000 + 33030, help::kContext, 0x10000 + 33030, help::kContext},
        {98303, help::kContext, 98303, help::kContextPopup},
        {98304, help::kContext, 98304, help::kContext},
        {65535, help::kContext, 65535, help::kContext},
        {0x10000 + 1000, 2, 0x10000 + 1000, 2},
        // General contexts open the finder.
        {131200, help::kContext, 0, help::kFinder},
        {131201, 2, 0, help::kFinder},
        {0x20000, help::kContext, 0, help::kFinder},
        {0x10000, help::kContext, 0, help::kFinder},
        {0, 3, 0, help::kFinder},
        // A dialog's page stays as it was asked.
        {0x20000 + 174, help::kContext, 0x20000 + 174, help::kContext},
    };
    for (const Case& c : cases) {
        const HelpRequest r = mapHelpRequest(c.context, c.command);
        // The message prints the input pair, which identifies the failing row.
        EXPECT_EQ(r.context, c.wantContext) << c.context << " " << c.command;
        EXPECT_EQ(r.command, c.wantCommand) << c.context << " " << c.command;
    }
}

} // namespace grid_state_test
