#pragma once
// A growable byte buffer from the no-reserve allocator.
#include <cstdint>

namespace QV {

class ExpandBuff {
public:
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
    int32_t growth;

    ExpandBuff(int32_t initialCapacity, int32_t growthStep);
    ~ExpandBuff();
    ExpandBuff(const ExpandBuff&) = delete;
    ExpandBuff& operator=(const ExpandBuff&) = delete;
};

} // namespace QV
