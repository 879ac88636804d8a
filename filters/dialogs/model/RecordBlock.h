#pragma once
// Parameter records leave the process as little-endian blocks, written and
// read field by field.
#include <cstdint>

namespace QV::RecordBlock {

void putI32(uint8_t* at, int32_t value);
int32_t getI32(const uint8_t* at);
void putF32(uint8_t* at, float value);
float getF32(const uint8_t* at);
void putU16(uint8_t* at, uint16_t value);
uint16_t getU16(const uint8_t* at);

// Whether a block is one of this record: not null, exactly the size, and
// its first field the tag.
bool isRecord(const void* block, int size, int expectedSize, int32_t tag);

// Writes a record made of int32 fields, in the order of the member list.
template <class Record, class Fields>
void encode(const Record& r, const Fields& fields, uint8_t* out)
{
    int at = 0;
    for (auto f : fields) {
        putI32(out + at, r.*f);
        at += 4;
    }
}

template <class Record, class Fields>
void decode(const uint8_t* in, const Fields& fields, Record& r)
{
    int at = 0;
    for (auto f : fields) {
        r.*f = getI32(in + at);
        at += 4;
    }
}

} // namespace QV::RecordBlock
