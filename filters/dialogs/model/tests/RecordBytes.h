// Record blocks written out by hand for the record tests: little-endian
// words and halves, and a record's block as the codec writes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "filters/dialogs/model/RecordBlock.h"

namespace QV::RecordBytes {

using Bytes = std::vector<uint8_t>;

inline void word(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void half(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline Bytes words(std::initializer_list<uint32_t> ws)
{
    Bytes b;
    for (uint32_t w : ws)
        word(b, w);
    return b;
}

inline Bytes ints(std::initializer_list<int32_t> vs)
{
    Bytes b;
    for (int32_t v : vs)
        word(b, static_cast<uint32_t>(v));
    return b;
}

// Records with a field list go through the codec itself; the others
// through their own encodeRecord, found where the record is declared.
template <class Record>
Bytes blockOf(const Record& r)
{
    if constexpr (requires { Record::kFields; }) {
        Bytes b(static_cast<size_t>(RecordBlock::blockSize(Record::kFields)));
        RecordBlock::toBlock(r, b.data());
        return b;
    } else {
        Bytes b(sizeof(Record));
        encodeRecord(r, b.data());
        return b;
    }
}

// The block is read back by read (the record's codec); one byte short, one
// byte long, a null block and another filter's tag are refused.
template <class Record>
void expectTakenOnlyAsItIs(const Bytes& b, int32_t otherTag, bool (*read)(const void*, int, Record&))
{
    Record r{};
    EXPECT_TRUE(read(b.data(), int(b.size()), r));
    EXPECT_FALSE(read(b.data(), int(b.size()) - 1, r));
    Bytes longer = b;
    longer.push_back(0);
    EXPECT_FALSE(read(longer.data(), int(longer.size()), r));
    EXPECT_FALSE(read(nullptr, int(b.size()), r));
    Bytes foreign = b;
    std::memcpy(foreign.data(), &otherTag, 4);
    EXPECT_FALSE(read(foreign.data(), int(foreign.size()), r));
}

// The default's block is taken; one byte short, one byte long, a null
// block and another tag are refused.
template <class Record>
void expectRefusedShapesOf()
{
    Bytes good = blockOf(Record::defaults());
    Record r;
    EXPECT_TRUE(RecordBlock::fromBlock(good.data(), int(good.size()), r));
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(RecordBlock::fromBlock(good.data(), int(good.size()) - 1, r));
    EXPECT_FALSE(RecordBlock::fromBlock(longer.data(), int(longer.size()), r));
    EXPECT_FALSE(RecordBlock::fromBlock(nullptr, int(good.size()), r));
    good[0] ^= 1;
    EXPECT_FALSE(RecordBlock::fromBlock(good.data(), int(good.size()), r));
}

template <class... Records>
void expectRefusedShapes()
{
    (expectRefusedShapesOf<Records>(), ...);
}

} // namespace QV::RecordBytes
