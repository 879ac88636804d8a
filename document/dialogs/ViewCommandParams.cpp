/*
 * Translates dialog choices and numbers into the values passed on to image operations. Every
 * function is a pure calculation with no shared state, so they can be called in any order. Most
 * bring an odd input to a usable value instead of reporting an error.
 */
#include "document/dialogs/ViewCommandParams.h"

#include "engine/bitmap/BlendKernels.h"

namespace viewcmd {

int32_t blendModeByComboIndex(int index)
{
    // The position in this table is the list index, so reordering it changes what a stored index
    // means.
    static constexpr int32_t kModes[kBlendCount] = {
        QV::BlendNormal,     QV::BlendMultiply,  QV::BlendInverseMultiply, QV::BlendAdd,
        QV::BlendSubtract,   QV::BlendScreen,    QV::BlendOverlay,         QV::BlendSoftLight,
        QV::BlendHardLight,  QV::BlendDodge,     QV::BlendDarken,          QV::BlendLighten,
        QV::BlendHue,        QV::BlendSaturation, QV::BlendHueSaturation,  QV::BlendLuminosity,
    };
    return index >= 0 && index < kBlendCount ? kModes[index] : QV::BlendNormal;
}

uint16_t composeStrength(int percent)
{
    const int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    // 50 percent gives 127 and then 0x7F7F; 100 gives 0xFFFF, the one value for which
    // needsOpacityNode is false.
    const unsigned o = unsigned(p * 255 / 100);
    return uint16_t(o | o << 8);
}

std::pair<int, int> borderWidths(int width, int position)
{
    if (position == 1)
        return {0, width};
    if (position == 2)
        return {width, 0};
    // The inside takes the remainder, so the two always add up to the width: 5 gives 2 outside and
    // 3 inside.
    return {width / 2, width - width / 2};
}

float rotationRadians(float degrees, bool counterClockwise)
{
    const double r = double(degrees) * kDegreeToRadian;
    return float(counterClockwise ? r : -r);
}

float scaleFactor(int newSize, int reference)
{
    // The added half makes reference times factor land at newSize + 0.5, so float error does not
    // drop it below newSize. From 100 to 200 the factor is 2.005.
    return float((double(newSize) + 0.5) / double(reference < 1 ? 1 : reference));
}

uint16_t rangeTolerance(int tolerance)
{
    const int t = tolerance < 0 ? 0 : tolerance > 200 ? 200 : tolerance;
    // Tolerance 0 still gives 326, not 0, and 200 gives exactly 0xFFFF.
    return uint16_t((t + 1) * 0xFFFF / 201);
}

RangeTarget rangeTarget(int kind, uint32_t pickedColor)
{
    RangeTarget t;
    auto colour = [&t](uint16_t r, uint16_t g, uint16_t b) {
        t.hasColor = true;
        t.red = r;
        t.green = g;
        t.blue = b;
    };
    switch (kind) {
    case kRangeSpot:
        // Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF the
        // full 0xFFFF. Red is the lowest byte of the picked colour.
        colour(uint16_t((pickedColor & 0xFF) * 257), uint16_t((pickedColor >> 8 & 0xFF) * 257),
               uint16_t((pickedColor >> 16 & 0xFF) * 257));
        break;
    case 2: colour(0xFFFF, 0, 0); break;
    case 3: colour(0xFFFF, 0xFFFF, 0); break;
    case 4: colour(0, 0xFFFF, 0); break;
    case 5: colour(0, 0xFFFF, 0xFFFF); break;
    case 6: colour(0, 0, 0xFFFF); break;
    case 7: colour(0xFFFF, 0, 0xFFFF); break;
    case kRangeHighlights:
        t.brightness = true;
        t.band = 0;
        break;
    // The band numbers do not follow the order of the kinds: midtones are 2 and shadows 1.
    case kRangeMidtones:
        t.brightness = true;
        t.band = 2;
        break;
    case kRangeShadows:
        t.brightness = true;
        t.band = 1;
        break;
    default: break;
    }
    return t;
}

MatteParams matteParams(int mode, int width)
{
    // Only mode 2 uses the caller's width; both matte modes fix it at 5.
    if (mode == 1)
        return {1, 5, 0};
    if (mode == 2)
        return {2, width, 0};
    return {1, 5, 0xFFFF};
}

} // namespace viewcmd
