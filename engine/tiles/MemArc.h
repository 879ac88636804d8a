#pragma once
// A stream over caller-owned memory of a known length.
#include "engine/tiles/ARCBase.h"

namespace QV {

class MemArc : public ARCBase {
public:
    // Not freed here, so the memory must outlive the stream.
    uint8_t* data;
    int32_t length;
    // Offset of the next byte; the constructor takes any start, and a negative one is refused at
    // the first transfer.
    int32_t position;

    MemArc(void* memory, int32_t size, int32_t start = 0)
        : data(static_cast<uint8_t*>(memory)), length(size < 0 ? 0 : size), position(start) {}

    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    int32_t read1(uint8_t* dst) override;
    int32_t read2(uint16_t* dst) override;
    int32_t read4(uint32_t* dst) override;

private:
    const uint8_t* take(int32_t count);
};

} // namespace QV
