#pragma once
// A stream into a growable memory buffer that can be read back from the
// start; writing and reading keep separate positions.
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/ExpandBuff.h"

namespace QV {

class BuffArc : public ARCBase, public ExpandBuff {
public:
    static constexpr int32_t kStep = 65536;

    int32_t readPos = 0;

    BuffArc() : ExpandBuff(kStep, kStep) {}

    int32_t read(void* buffer, int32_t count) override;
    // A null buffer only reserves the bytes; returns where they begin.
    int32_t write(const void* buffer, int32_t count) override;
};

} // namespace QV
