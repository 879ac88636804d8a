// The size dialogs' parameter blocks: exact lengths, checked values, the
// bytes field by field.
#include "document/dialogs/SizeDialogStates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "StateBlocks.h"

namespace size_dialog_states_test {

TEST(SizeDialogStates, WriteIsLittleEndianFieldByField)
{
    // The resolution 0x0B3F has two different low bytes, 3F then 0B when written, so a wrong byte
    // order cannot pass unnoticed as it could with fields of 0.
    NewDocSizeState n{1, 2, 1, 0, 0x0B3F, 2, 12, 1};
    uint8_t nb[NewDocSizeState::kSize];
    n.write(nb);
    // Comparing vectors compares their lengths too, which pins the block size: eight fields make
    // 32 bytes here, and the blocks below have 24 and 28.
    EXPECT_EQ(std::vector<uint8_t>(nb, nb + sizeof nb), block({1, 2, 1, 0, 0x0B3F, 2, 12, 1}));

    EditSizeState e{8, 100, 200, 0, 1, 300};
    uint8_t eb[EditSizeState::kSize];
    e.write(eb);
    EXPECT_EQ(std::vector<uint8_t>(eb, eb + sizeof eb), block({8, 100, 200, 0, 1, 300}));

    EditSizeDpiState d{7, 8, 1, 1, 2880, 0, 1};
    uint8_t db[EditSizeDpiState::kSize];
    d.write(db);
    EXPECT_EQ(std::vector<uint8_t>(db, db + sizeof db), block({7, 8, 1, 1, 2880, 0, 1}));

    // What was written reads back unchanged.
    NewDocSizeState n2;
    EditSizeState e2;
    EditSizeDpiState d2;
    ASSERT_EQ(n2.read(nb, sizeof nb), StateRead::Ok);
    ASSERT_EQ(e2.read(eb, sizeof eb), StateRead::Ok);
    ASSERT_EQ(d2.read(db, sizeof db), StateRead::Ok);
    EXPECT_EQ(n2, n);
    EXPECT_EQ(e2, e);
    EXPECT_EQ(d2, d);
}

TEST(SizeDialogStates, OnlyTheExactLengthIsTaken)
{
    // Four bytes of 0x01 make a field of 16843009, so a reader that took values from a block of
    // the wrong length would leave a state different from the default it is compared with.
    const std::vector<uint8_t> big(64, 0x01);
    // The lengths lie on either side of 24, 28 and 32, the three block sizes, with the empty, the
    // one-field and the oversized block added. The conditions below spare a block its own length,
    // should a size ever change to one in this list.
    for (size_t len : {size_t(0), size_t(4), size_t(23), size_t(25), size_t(27), size_t(29), size_t(31),
                       size_t(33), size_t(64)}) {
        NewDocSizeState n;
        EditSizeState e;
        EditSizeDpiState d;
        if (len != NewDocSizeState::kSize) {
            EXPECT_EQ(n.read(big.data(), len), StateRead::WrongLength) << len;
            EXPECT_EQ(n, NewDocSizeState{}) << len;
        }
        if (len != EditSizeState::kSize) {
            EXPECT_EQ(e.read(big.data(), len), StateRead::WrongLength) << len;
            EXPECT_EQ(e, EditSizeState{}) << len;
        }
        if (len != EditSizeDpiState::kSize) {
            EXPECT_EQ(d.read(big.data(), len), StateRead::WrongLength) << len;
            EXPECT_EQ(d, EditSizeDpiState{}) << len;
        }
    }
    NewDocSizeState n;
    // A null pointer is reported as a wrong length even when the length given is right.
    EXPECT_EQ(n.read(nullptr, NewDocSizeState::kSize), StateRead::WrongLength);
}

TEST(SizeDialogStates, NewDocumentValuesAreCheckedOrRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> in;
        StateRead result;
        NewDocSizeState expect;
    };
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    // Sizes and resolution are moved to the nearest bound, and units and preset fall back to 0.
    // The sixth and eighth fields, type and background, have no fallback: a value outside 0 to 2
    // refuses the whole block, and the state keeps its defaults.
    const Case cases[] = {
        {"in range", block({800, 600, 1, 1, 300, 1, 5, 2}), StateRead::Ok, {800, 600, 1, 1, 300, 1, 5, 2}},
        {"sizes low", block({0, -5, 0, 0, 0, 0, 0, 0}), StateRead::Ok, {1, 1, 0, 0, 1, 0, 0, 0}},
        {"sizes high", block({8001, hi, 0, 0, 2881, 0, 0, 0}), StateRead::Ok, {8000, 8000, 0, 0, 2880, 0, 0, 0}},
        {"extremes", block({lo, lo, lo, hi, lo, 0, lo, 0}), StateRead::Ok, {1, 1, 0, 0, 1, 0, 0, 0}},
        {"units other than 0 and 1", block({10, 10, 2, -1, 72, 0, 0, 0}), StateRead::Ok, {10, 10, 0, 0, 72, 0, 0, 0}},
        {"preset 13", block({10, 10, 0, 0, 72, 0, 13, 0}), StateRead::Ok, {10, 10, 0, 0, 72, 0, 0, 0}},
        {"preset 12", block({10, 10, 0, 0, 72, 0, 12, 0}), StateRead::Ok, {10, 10, 0, 0, 72, 0, 12, 0}},
        {"preset -1", block({10, 10, 0, 0, 72, 0, -1, 0}), StateRead::Ok, {10, 10, 0, 0, 72, 0, 0, 0}},
        {"type 3", block({10, 10, 0, 0, 72, 3, 0, 0}), StateRead::Refused, {}},
        {"type -1", block({10, 10, 0, 0, 72, -1, 0, 0}), StateRead::Refused, {}},
        {"background 3", block({10, 10, 0, 0, 72, 0, 0, 3}), StateRead::Refused, {}},
        {"background min", block({10, 10, 0, 0, 72, 0, 0, lo}), StateRead::Refused, {}},
    };
    for (const Case& c : cases) {
        NewDocSizeState s;
        EXPECT_EQ(s.read(c.in.data(), c.in.size()), c.result) << c.name;
        EXPECT_EQ(s, c.expect) << c.name;
    }
}

TEST(SizeDialogStates, SizeAndResolutionValuesAreChecked)
{
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    struct SizeCase {
        const char* name;
        std::vector<uint8_t> in;
        EditSizeState expect;
    };
    // This block has no refusing field. An anchor outside 0 to 8 becomes 0, the top left; a flag
    // other than 0 or 1 becomes 0, so 5 does not count as set; sizes and resolution go to the
    // nearest bound.
    const SizeCase sizes[] = {
        {"in range", block({8, 10, 20, 1, 0, 144}), {8, 10, 20, 1, 0, 144}},
        {"anchor 9", block({9, 10, 20, 0, 0, 72}), {0, 10, 20, 0, 0, 72}},
        {"anchor -1", block({-1, 10, 20, 0, 0, 72}), {0, 10, 20, 0, 0, 72}},
        {"limits", block({hi, 0, 9000, 5, lo, 0}), {0, 1, 8000, 0, 0, 1}},
        {"resolution high", block({4, 1, 1, 1, 1, hi}), {4, 1, 1, 1, 1, 2880}},
    };
    for (const SizeCase& c : sizes) {
        EditSizeState s;
        EXPECT_EQ(s.read(c.in.data(), c.in.size()), StateRead::Ok) << c.name;
        EXPECT_EQ(s, c.expect) << c.name;
    }
    struct DpiCase {
        const char* name;
        std::vector<uint8_t> in;
        EditSizeDpiState expect;
    };
    // The same rules with two more flags: 2 and -1 both become 0, and a resolution of -72 is
    // lifted to 1.
    const DpiCase dpis[] = {
        {"in range", block({10, 20, 1, 1, 300, 0, 1}), {10, 20, 1, 1, 300, 0, 1}},
        {"flags other than 0 and 1", block({10, 20, 0, 0, 72, 2, -1}), {10, 20, 0, 0, 72, 0, 0}},
        {"limits", block({lo, hi, 1, 0, -72, 1, 1}), {1, 8000, 1, 0, 1, 1, 1}},
    };
    // A new state for each case, so no value from an earlier block can stand in for one the reader
    // left out.
    for (const DpiCase& c : dpis) {
        EditSizeDpiState s;
        EXPECT_EQ(s.read(c.in.data(), c.in.size()), StateRead::Ok) << c.name;
        EXPECT_EQ(s, c.expect) << c.name;
    }
}

} // namespace size_dialog_states_test
