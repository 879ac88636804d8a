// The Edit, Arrange and Selection dialogs' parameter blocks: exact lengths,
// the bytes field by field, every value limited.
#include "document/dialogs/ViewDialogStates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "StateBlocks.h"

namespace view_dialog_states_test {

// The buffer has exactly the length the state declares, so the comparisons with expected blocks
// also check that length.
template <class State>
std::vector<uint8_t> written(const State& s)
{
    uint8_t out[State::kSize];
    s.write(out);
    return {out, out + sizeof out};
}

// The starting state can be passed in because some limits live in the state and not in the bytes.
// The check is an EXPECT since the ASSERT macros can't be used in a function that returns a value.
template <class State>
State readOk(const std::vector<uint8_t>& bytes, State s = State{})
{
    EXPECT_EQ(s.read(bytes.data(), bytes.size()), StateRead::Ok);
    return s;
}

TEST(ViewDialogStates, WriteIsLittleEndianFieldByField)
{
    EXPECT_EQ(written(EditPaintState{1, 50, 7, 1}), block({1, 50, 7, 1}));
    EXPECT_EQ(written(EditDrawEdgeState{5, 2, 30, 15, 0}), block({5, 2, 30, 15, 0}));
    // The angle is stored as the raw bits of the float, not converted to an integer.
    EXPECT_EQ(written(ArrangeRotState{-90.5f, 1}), block({floatBits(-90.5f), 1}));
    EXPECT_EQ(written(ArrangeZoonState{200, 0x1234, 0}), block({200, 0x1234, 0}));
    // Only the amount is written; the limits 1 and 100 stay in the state, so a reader must already
    // know which dialog it serves.
    EXPECT_EQ(written(SelectAmountState{77, 1, 100}), block({77}));
    EXPECT_EQ(written(SelectEdgeState{3, 100}), block({3, 100}));
    EXPECT_EQ(written(SelectMatState{64, 2, 3}), block({64, 2, 3}));
    EXPECT_EQ(written(ColorAreaState{11, 0x00332211, 200, 1}), block({11, 0x00332211, 200, 1}));
}

TEST(ViewDialogStates, OnlyTheExactLengthIsTaken)
{
    // Longer than the largest block here, five 32-bit values or 20 bytes, so lengths on both sides
    // of the right one are tried.
    const std::vector<uint8_t> big(40, 0x01);
    auto refuses = [&big](auto fresh) {
        using State = decltype(fresh);
        for (size_t len = 0; len <= big.size(); ++len) {
            if (len == State::kSize)
                continue;
            // A new copy for each length, so that a wrongly accepted read can't spoil the
            // following rounds. A refused read has to leave the state as it was.
            State s = fresh;
            EXPECT_EQ(s.read(big.data(), len), StateRead::WrongLength) << len;
            EXPECT_TRUE(s == fresh) << len;
        }
        State s = fresh;
        // A null pointer is refused even when the length is right.
        EXPECT_EQ(s.read(nullptr, State::kSize), StateRead::WrongLength);
    };
    refuses(EditPaintState{});
    refuses(EditDrawEdgeState{});
    refuses(ArrangeRotState{});
    refuses(ArrangeZoonState{});
    refuses(SelectAmountState::feather());
    refuses(SelectEdgeState{});
    refuses(SelectMatState{});
    refuses(ColorAreaState{});
}

TEST(ViewDialogStates, StartValues)
{
    // A state that has never been read shows these values in its dialog, so changing a default
    // changes what the user first sees.
    EXPECT_EQ(EditPaintState{}, (EditPaintState{0, 100, 0, 0}));
    EXPECT_EQ(EditDrawEdgeState{}, (EditDrawEdgeState{1, 0, 100, 0, 0}));
    EXPECT_EQ(ArrangeRotState{}.angle, 45.0f);
    EXPECT_EQ(ArrangeZoonState{}.linkAspect, 1);
    EXPECT_EQ(SelectMatState{}, (SelectMatState{1, 0, 0}));
    EXPECT_EQ(ColorAreaState{}, (ColorAreaState{0, 0, 0, 0}));
}

TEST(ViewDialogStates, FillAndBorderValuesAreLimited)
{
    // Two rules apply. The percentage moves to the nearest end, so 101 becomes 100, while the
    // choices and the flag fall back to 0 when out of range, so 16 becomes 0 and not 15.
    struct Case {
        std::vector<int32_t> in;
        EditPaintState out;
    };
    const Case fill[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 100, 15, 1}, {1, 100, 15, 1}},
        {{2, 101, 16, 2}, {0, 100, 0, 0}},
        {{-1, -5, -1, -1}, {0, 0, 0, 0}},
        {{INT32_MAX, INT32_MIN, INT32_MAX, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : fill) {
        const auto in = block({c.in[0], c.in[1], c.in[2], c.in[3]});
        EXPECT_EQ(readOk<EditPaintState>(in), c.out) << c.in[0] << ' ' << c.in[1] << ' ' << c.in[2];
    }
    struct EdgeCase {
        std::vector<int32_t> in;
        EditDrawEdgeState out;
    };
    // The width is limited to 1 to 16, so a border can't vanish: 0 becomes 1 and 17 becomes 16.
    // The position, the mode and the flag go to 0 instead, and the percentage is limited as for
    // the fill.
    const EdgeCase edge[] = {
        {{1, 0, 100, 0, 0}, {1, 0, 100, 0, 0}},
        {{16, 2, 0, 15, 1}, {16, 2, 0, 15, 1}},
        {{0, 3, -1, 16, 5}, {1, 0, 0, 0, 0}},
        {{17, -1, 101, -3, 1}, {16, 0, 100, 0, 1}},
        {{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0}, {1, 0, 100, 0, 0}},
    };
    for (const EdgeCase& c : edge) {
        const auto in = block({c.in[0], c.in[1], c.in[2], c.in[3], c.in[4]});
        EXPECT_EQ(readOk<EditDrawEdgeState>(in), c.out) << c.in[0] << ' ' << c.in[1];
    }
}

TEST(ViewDialogStates, AngleOutsideItsRangeOrNotFiniteTakesTheStartValue)
{
    // The range excludes both full turns. Unlike the percentages, a bad angle isn't moved to the
    // nearest end: 360 gives the start value 45, not 359.99. Not-a-number needs its own care,
    // because it fails every ordering comparison.
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {
        {90.0f, 90.0f},
        {-359.99f, -359.99f},
        {359.99f, 359.99f},
        {0.0f, 0.0f},
        {360.0f, 45.0f},
        {-360.0f, 45.0f},
        {std::numeric_limits<float>::infinity(), 45.0f},
        {-std::numeric_limits<float>::infinity(), 45.0f},
        {std::numeric_limits<float>::quiet_NaN(), 45.0f},
        {1e30f, 45.0f},
    };
    for (const Case& c : cases) {
        // The flag 7 is neither 0 nor 1 and reads as 0, also when the angle beside it is good.
        const ArrangeRotState s = readOk<ArrangeRotState>(block({floatBits(c.in), 7}));
        EXPECT_EQ(s.angle, c.out) << c.in;
        EXPECT_EQ(s.counterClockwise, 0);
    }
    EXPECT_EQ(readOk<ArrangeRotState>(block({floatBits(1.5f), 1})).counterClockwise, 1);
}

TEST(ViewDialogStates, ReferenceSizesNeverZero)
{
    // A zero reference would divide the size dialog's percentages by zero.
    struct Case {
        int32_t w, h, link;
        ArrangeZoonState out;
    };
    // Sizes are limited to 1 to 8000, so -7 becomes 1 and 8001 becomes 8000. A link value of 2 is
    // no valid flag and turns into 0.
    const Case cases[] = {
        {200, 100, 1, {200, 100, 1}},
        {0, 0, 0, {1, 1, 0}},
        {-7, 8001, 2, {1, 8000, 0}},
        {8000, 1, 1, {8000, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOk<ArrangeZoonState>(block({c.w, c.h, c.link})), c.out) << c.w << ' ' << c.h;
}

TEST(ViewDialogStates, SelectionValuesAreLimited)
{
    struct AmountCase {
        SelectAmountState fresh;
        int32_t in, out;
    };
    // The same input can give different results depending on the limits carried by the fresh
    // state: extend cuts 17 to 16, whereas feather allows up to 100.
    const AmountCase amounts[] = {
        {SelectAmountState::feather(), 0, 1},   {SelectAmountState::feather(), 100, 100},
        {SelectAmountState::feather(), 101, 100}, {SelectAmountState::extend(), 16, 16},
        {SelectAmountState::extend(), 17, 16},  {SelectAmountState::extend(), INT32_MIN, 1},
    };
    for (const AmountCase& c : amounts)
        EXPECT_EQ(readOk(block({c.in}), c.fresh).amount, c.out) << c.fresh.maxValue << ' ' << c.in;

    EXPECT_EQ(readOk<SelectEdgeState>(block({-1, 101})), (SelectEdgeState{0, 100}));
    EXPECT_EQ(readOk<SelectEdgeState>(block({100, 0})), (SelectEdgeState{100, 0}));

    struct MatCase {
        std::vector<int32_t> in;
        SelectMatState out;
    };
    // The width is limited to 1 to 64, and the two choices fall back to 0. Their ranges differ: 3
    // is too large for the first but valid for the second.
    const MatCase mats[] = {
        {{64, 2, 3}, {64, 2, 3}},
        {{0, 3, 4}, {1, 0, 0}},
        {{65, -1, -1}, {64, 0, 0}},
    };
    for (const MatCase& c : mats)
        EXPECT_EQ(readOk<SelectMatState>(block({c.in[0], c.in[1], c.in[2]})), c.out) << c.in[0];

    struct AreaCase {
        std::vector<int32_t> in;
        ColorAreaState out;
    };
    // The colour is never refused; its top byte is cleared, so 0xFF123456 becomes 0x00123456. Kind
    // 12 falls back to 0 and 201 is cut to 200. Kind 8 passes, although the list shows a separator
    // there, because only the range 0 to 11 is checked.
    const AreaCase areas[] = {
        {{11, 0x00FFFFFF, 200, 1}, {11, 0x00FFFFFF, 200, 1}},
        {{12, int32_t(0xFF123456), 201, 2}, {0, 0x00123456, 200, 0}},
        {{-1, -1, -1, -1}, {0, 0x00FFFFFF, 0, 0}},
        {{8, 0, 0, 0}, {8, 0, 0, 0}},
    };
    for (const AreaCase& c : areas)
        EXPECT_EQ(readOk<ColorAreaState>(block({c.in[0], c.in[1], c.in[2], c.in[3]})), c.out) << c.in[0];
}

TEST(ViewDialogStates, WhatWasWrittenReadsBackUnchanged)
{
    // The values lie inside their limits and differ from the defaults, so a field lost on the way
    // would show up. Values outside would be changed on reading and could not compare equal.
    const EditDrawEdgeState e{7, 1, 33, 9, 1};
    EXPECT_EQ(readOk<EditDrawEdgeState>(written(e)), e);
    const ArrangeRotState r{-12.25f, 1};
    EXPECT_EQ(readOk<ArrangeRotState>(written(r)), r);
    const ColorAreaState a{9, 0x00ABCDEF, 150, 1};
    EXPECT_EQ(readOk<ColorAreaState>(written(a)), a);
}

} // namespace view_dialog_states_test
