/*
 * Translates stored settings into the setup page's units and back, and supplies the page's
 * defaults, slider range, memory graph and ramp. Filling converts without clamping, whereas
 * applying brings numbers into range and flags to 0 or 1. Undo memory is stored in bytes and shown
 * in KB; a display cache unit is 4 KB and a draw cache unit 8 KB.
 */
#include "document/dialogs/SettingsMapping.h"

#include <algorithm>

int correctionHundredths(float value)
{
    const double v = double(value) * 100.0;
    // The nudge away from zero offsets binary error before the cast truncates: 0.29f times 100 is
    // just under 29 and would otherwise give 28.
    return int(value < 0 ? v - 0.001 : v + 0.001);
}

namespace setup {

int64_t undoLimitKB() { return SettingsValues::kMaxUndoMB * 1024; }
int64_t dispLimitKB() { return int64_t(SettingsValues::kMaxCacheUnits) * 4; }
int64_t drawLimitKB() { return int64_t(SettingsValues::kMaxCacheUnits) * 8; }

SetupPageValues fill(const SettingsValues& v)
{
    SetupPageValues p;
    p.undoKB = v.undoBytes / 1024;
    p.dispKB = int64_t(v.dispCache) * 4;
    p.drawKB = int64_t(v.drawCache) * 8;
    // Any negative press time means compression is off; apply writes -1 for it.
    if (v.pressTime < 0) {
        p.compress = 0;
        p.delay = 0;
    } else {
        p.compress = 1;
        p.delay = v.pressTime;
    }
    p.percent = correctionHundredths(v.monitorCorrect);
    p.percentAtOpen = p.percent;
    p.dither = v.displayDither;
    p.smooth = v.displayCorrect;
    p.stretch = v.stretchCorrect;
    p.unit = v.unit;
    p.valueFormat = v.valueFormat;
    return p;
}

void apply(const SetupPageValues& p, SettingsValues& v)
{
    // Clamped in KB before the multiplication, so that an oversized entry cannot overflow it.
    v.undoBytes = std::clamp<int64_t>(p.undoKB, 0, undoLimitKB()) * 1024;
    // The division keeps whole units only: 20 KB becomes 2 units and reads back as 16 KB.
    v.drawCache = int(std::clamp<int64_t>(p.drawKB / 8, 0, SettingsValues::kMaxCacheUnits));
    v.dispCache = int(std::clamp<int64_t>(p.dispKB / 4, 0, SettingsValues::kMaxCacheUnits));
    // A negative delay becomes 0, or it would read back as compression off.
    v.pressTime = p.compress ? std::max(p.delay, 0) : -1;
    v.displayCorrect = p.smooth ? 1 : 0;
    v.stretchCorrect = p.stretch ? 1 : 0;
    v.displayDither = p.dither ? 1 : 0;
    // An unknown format falls back to 0, not to the nearest valid one.
    v.valueFormat = p.valueFormat >= 0 && p.valueFormat <= 2 ? p.valueFormat : 0;
    v.unit = p.unit ? 1 : 0;
    v.monitorCorrect = float(std::clamp(p.percent, kPercentMin, kPercentMax)) * 0.01f;
}

void memoryDefaults(SetupPageValues& p)
{
    p.undoKB = 16384;
    p.dispKB = 5120;
    p.drawKB = 8192;
    p.compress = 1;
    p.delay = 300;
}

void correctionDefaults(SetupPageValues& p)
{
    p.percent = 0;
    p.dither = 1;
    p.stretch = 1;
    p.smooth = 0;
}

void otherDefaults(SetupPageValues& p)
{
    p.unit = 0;
    p.valueFormat = 0;
}

int sizeSliderMax(int64_t physicalKB, int64_t limitKB)
{
    const int64_t kb = std::clamp<int64_t>(std::min(physicalKB, limitKB), 0, INT64_MAX);
    // Whole steps only, capped at the largest position an int can hold.
    return int(std::min<int64_t>(kb / kSizeStepKB, INT32_MAX));
}

MemoryBars memoryBars(int width, int64_t undoKB, int64_t cacheKB, int64_t physicalKB)
{
    MemoryBars bars;
    if (width <= 0 || physicalKB <= 0)
        return bars;
    // Each share is at most the graph: larger sizes only fill it.
    auto share = [&](int64_t kb) {
        kb = std::clamp<int64_t>(kb, 0, physicalKB);
        return int64_t(width) * kb / physicalKB;
    };
    // The extra 1 keeps the undo bar visible at 0 KB. With a width of 100 and 1000 KB of memory,
    // 250 KB of undo ends at 26 and 500 KB of cache at 76.
    const int64_t undoEnd = std::min<int64_t>(share(undoKB) + 1, width);
    const int64_t cacheEnd = std::min<int64_t>(undoEnd + share(cacheKB), width);
    bars.undoEnd = int(undoEnd);
    bars.cacheEnd = int(cacheEnd);
    return bars;
}

int rampLevel(int column, int percent)
{
    // 255 is a multiple of 15: the rounded division is exact.
    const int base = 255 * column / 15;
    // Column 5 at 20 percent gives 85 + 51 = 136; column 15 would reach 306 and is held at 255.
    return std::clamp(base + 255 * percent / 100, 0, 255);
}

} // namespace setup
