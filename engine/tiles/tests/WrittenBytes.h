#pragma once
// The bytes a writer puts into a fresh memory archive, for tests that read
// them back or spoil them.
#include <cstdint>
#include <vector>

#include "engine/tiles/BuffArc.h"

namespace QV::test {

template <class Write>
std::vector<uint8_t> writtenBytes(int32_t mode, Write&& write)
{
    BuffArc ar;
    ar.mode = mode;
    write(ar);
    return std::vector<uint8_t>(ar.data, ar.data + ar.size);
}

} // namespace QV::test
