#pragma once
// The "set drawing colour" macro step: what the swatch, field and band
// picks record, and the colour box's replay of it.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/tiles/Color16.h"
#include "ui/books/macro/MacroTargets.h"

namespace tvcolor {

constexpr int kColourStep = 4100;
constexpr int kColourStepKind = 9;
constexpr uint32_t kColourStepBlock = 8;

// Red, green, blue and alpha, each little-endian.
std::array<uint8_t, kColourStepBlock> colourStepBlock(const QV::Color16& c);
// False unless the block is exactly 8 bytes.
bool colourFromStepBlock(const uint8_t* block, uint32_t length, QV::Color16& out);

// Hands one step with the colour to the recorder while it records.
bool recordColourStep(const QV::Color16& c);

// Replays the step by handing its colour on: a block of another size is
// accepted without a change (1), another step is not this target's (2).
class ColourStepTarget : public MacroReplayTarget {
public:
    explicit ColourStepTarget(std::function<void(const QV::Color16&)> apply) : apply_(std::move(apply)) {}
    int ReplayMacroStep(const MacroReplayArgs& args) override;

private:
    std::function<void(const QV::Color16&)> apply_;
};

} // namespace tvcolor
