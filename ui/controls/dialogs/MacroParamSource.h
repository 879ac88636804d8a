#pragma once
// A dialog whose state becomes a recorded step's parameter block.
#include <cstdint>

class MacroParamSource {
public:
    virtual ~MacroParamSource() = default;
    virtual uint32_t GetStateSize() = 0;
    virtual bool GetStateData(void* buffer, uint32_t size) = 0;
};
