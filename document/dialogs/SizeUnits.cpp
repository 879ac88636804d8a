/*
 * Converts between pixels and millimetres at a resolution, limits both, and supplies data sizes
 * and presets. The conversions leave the pixel result unlimited, so a caller applies clampPixels
 * itself. maxMm derives the millimetre limit from the pixel limit, and clampMm builds on it.
 */
#include "document/dialogs/SizeUnits.h"

#include "engine/tiles/TruncatedInt.h"

#include <algorithm>
#include <cmath>

namespace sizeunits {

namespace {

constexpr int kPresets[kPresetCount][2] = {
    {0, 0},      {320, 200}, {320, 240}, {640, 400}, {640, 480}, {800, 600},  {1024, 768},
    {200, 320},  {240, 320}, {400, 640}, {480, 640}, {600, 800}, {768, 1024},
};

} // namespace

float pixelsToMm(int pixels, int dpi)
{
    // Keeps the division below from dividing by zero.
    if (dpi <= 0)
        dpi = 1;
    // 640 pixels at 72 dpi give 16256.5 / 72, about 225.78 mm, which mmToPixels turns back into
    // 640.
    return static_cast<float>((25.4 * pixels + 0.5) / dpi);
}

int mmToPixels(float mm, int dpi) { return QV::truncatedInt((double(dpi) * double(mm) + 0.5) * 0.03937008); }

int typedMmToPixels(float mm, int dpi) { return QV::truncatedInt(double(dpi) * double(mm) * 0.03937008); }

int clampPixels(int pixels) { return std::clamp(pixels, kMinPixels, kMaxPixels); }

int clampDpi(int dpi) { return std::clamp(dpi, kMinDpi, kMaxDpi); }

float maxMm(int dpi) { return static_cast<float>(25.4 / clampDpi(dpi) * kMaxPixels); }

float clampMm(float mm, int dpi)
{
    // The negated test also catches NaN, which would pass a plain "less than" check.
    if (!(mm >= kMinMm))
        return kMinMm;
    return std::min(mm, maxMm(dpi));
}

int64_t sizeKB(int width, int height) { return int64_t(width) * int64_t(height) * 3 / 1024; }

int64_t shownSizeKB(int width, int height) { return std::max<int64_t>(1, sizeKB(width, height)); }

bool presetSize(int preset, int& width, int& height)
{
    // On false, width and height keep the caller's values.
    if (preset <= 0 || preset >= kPresetCount)
        return false;
    width = kPresets[preset][0];
    height = kPresets[preset][1];
    return true;
}

} // namespace sizeunits
