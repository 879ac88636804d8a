/*
 * Packs a colour into the eight bytes of a macro step and, on replay, unpacks them and passes the
 * colour to the target's callback. Packing and unpacking must keep the same channel and byte
 * order.
 */
#include "ui/color/model/ColorStep.h"

#include "ui/books/macro/MacroRecording.h"

namespace tvcolor {

std::array<uint8_t, kColourStepBlock> colourStepBlock(const QV::Color16& c)
{
    std::array<uint8_t, kColourStepBlock> b{};
    const uint16_t v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        // Low byte first: a red of 0x1234 becomes 0x34, 0x12.
        b[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(v[i]);
        b[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(v[i] >> 8);
    }
    return b;
}

bool colourFromStepBlock(const uint8_t* block, uint32_t length, QV::Color16& out)
{
    if (!block || length != kColourStepBlock)
        return false;
    auto at = [&](int i) { return static_cast<uint16_t>(block[2 * i] | block[2 * i + 1] << 8); };
    out = QV::Color16(at(0), at(1), at(2), at(3));
    return true;
}

bool recordColourStep(const QV::Color16& c)
{
    const auto block = colourStepBlock(c);
    return macroRecordStep(kColourStep, block.data(), kColourStepBlock);
}

int ColourStepTarget::ReplayMacroStep(const MacroReplayArgs& args)
{
    if (args.stepId != kColourStep)
        return kMacroReplayNotHere;
    QV::Color16 c;
    // A block of the wrong size or an empty callback changes nothing, yet the step still counts as
    // done.
    if (colourFromStepBlock(args.block, args.length, c) && apply_)
        apply_(c);
    return kMacroReplayDone;
}

} // namespace tvcolor
