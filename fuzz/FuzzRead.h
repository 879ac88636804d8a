#pragma once
// A reader run over a copy of the fuzz input: a stream error is the one
// failure it may report (the empty result); any other aborts the run.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"

namespace fuzzing {

template <class Read>
auto readGuarded(const uint8_t* data, size_t size, Read read) -> decltype(read(std::declval<QV::MemArc&>()))
{
    std::vector<uint8_t> copy(data, data + size);
    QV::MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    try {
        return read(in);
    } catch (const QV::Err& e) {
        if (e.code() != QV::ErrStream)
            std::abort();
    }
    return {};
}

} // namespace fuzzing
