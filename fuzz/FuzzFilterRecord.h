#pragma once
// Filter records taken from fuzz input and checked for a clean round trip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/layers/FilterFactory.h"

namespace fuzzing {

// The filter record the input holds; none where it holds none or the read
// refuses it.
inline std::unique_ptr<QV::Pinsel::FilterPixBlk> filterRecordOf(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    QV::MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    try {
        return std::unique_ptr<QV::Pinsel::FilterPixBlk>(QV::readFilterRecord(in));
    } catch (const QV::Err&) {
        return nullptr;
    }
}

// The written record read back and written again: the read takes the whole
// record and the second write is the first byte for byte; anything else
// traps.
inline void trapUnlessRecordRoundTrips(const QV::BuffArc& first)
{
    QV::MemArc back(first.data, first.size);
    std::unique_ptr<QV::Pinsel::FilterPixBlk> again(QV::readFilterRecord(back));
    if (!again || back.position != first.size)
        __builtin_trap();
    QV::BuffArc second;
    again->write(second);
    if (second.size != first.size || std::memcmp(second.data, first.data, static_cast<size_t>(first.size)) != 0)
        __builtin_trap();
}

} // namespace fuzzing
