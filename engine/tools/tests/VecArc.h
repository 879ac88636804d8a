#pragma once
// A byte stream over a vector: writes append, reads take what is left.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/tiles/ARCBase.h"

namespace QV::testing {

class VecArc : public ARCBase {
public:
    int32_t read(void* b, int32_t n) override
    {
        const int32_t k = std::min<int32_t>(n, static_cast<int32_t>(bytes.size() - pos));
        std::memcpy(b, bytes.data() + pos, static_cast<size_t>(k));
        pos += static_cast<size_t>(k);
        return k;
    }
    int32_t write(const void* b, int32_t n) override
    {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + n);
        return n;
    }
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

} // namespace QV::testing
