#pragma once
// Parameter records leave the process as little-endian blocks, written and
// read field by field.
#include <array>
#include <cstdint>
#include <tuple>

namespace QV::RecordBlock {

// The type a member pointer names, for sizes.
template <class Record, class T>
T memberType(T Record::*);

void putI32(uint8_t* at, int32_t value);
int32_t getI32(const uint8_t* at);
void putF32(uint8_t* at, float value);
float getF32(const uint8_t* at);
void putU16(uint8_t* at, uint16_t value);
uint16_t getU16(const uint8_t* at);

// Whether a block is one of this record: not null, exactly the size, and
// its first field the tag.
bool isRecord(const void* block, int size, int expectedSize, int32_t tag);

// One field of a record: signed 32-bit, unsigned 16-bit or a single float.
inline void putField(uint8_t* at, int32_t v) { putI32(at, v); }
inline void putField(uint8_t* at, uint16_t v) { putU16(at, v); }
inline void putField(uint8_t* at, float v) { putF32(at, v); }
inline bool getField(const uint8_t* at, int32_t& v)
{
    v = getI32(at);
    return true;
}
inline bool getField(const uint8_t* at, uint16_t& v)
{
    v = getU16(at);
    return true;
}
// A float that is not finite is refused.
bool getField(const uint8_t* at, float& v);

// Bytes of a field list (a std::array or std::tuple of member pointers).
template <class Fields>
constexpr int blockSize(const Fields& fields)
{
    return std::apply([](auto... f) { return (0 + ... + static_cast<int>(sizeof(memberType(f)))); }, fields);
}

// Writes a record field by field, in the order of the member list.
template <class Record, class Fields>
void encode(const Record& r, const Fields& fields, uint8_t* out)
{
    int at = 0;
    std::apply(
        [&](auto... f) {
            ((putField(out + at, r.*f), at += static_cast<int>(sizeof(r.*f))), ...);
        },
        fields);
}

// Reads the fields back; false when a float is not finite (the record is
// then partly written and must not be used).
template <class Record, class Fields>
bool decode(const uint8_t* in, const Fields& fields, Record& r)
{
    int at = 0;
    bool ok = true;
    std::apply(
        [&](auto... f) {
            ((ok = getField(in + at, r.*f) && ok, at += static_cast<int>(sizeof(r.*f))), ...);
        },
        fields);
    return ok;
}

// A block as a record: exact size, the tag first, every float finite.
template <class Record>
bool fromBlock(const void* block, int size, Record& out)
{
    if (!isRecord(block, size, blockSize(Record::kFields), Record::kTag))
        return false;
    Record r{};
    if (!decode(static_cast<const uint8_t*>(block), Record::kFields, r))
        return false;
    out = r;
    return true;
}

template <class Record>
void toBlock(const Record& r, uint8_t* out)
{
    encode(r, Record::kFields, out);
}

} // namespace QV::RecordBlock
