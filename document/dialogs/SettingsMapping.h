#pragma once
// The "Status" values and the settings dialog's page values: filling the
// pages from the values, applying them back, and the memory page's graph
// and the correction page's ramp. Sizes are 64-bit: the pages offer up to
// the physical memory, which passes 2 GB.
#include <cstdint>

struct SettingsValues {
    int unit = 0;
    int64_t undoBytes = int64_t(16) << 20;
    int dispCache = 1250;   // units of 4 KB
    int drawCache = 1000;   // units of 8 KB
    int pressTime = 300;    // seconds; negative: no idle compression
    float monitorCorrect = 0.0f;
    int stretchCorrect = 1;
    int displayCorrect = 0;
    int displayDither = 1;
    int valueFormat = 0;

    // What the registry reader accepts and what the dialog stores.
    static constexpr int64_t kMaxUndoMB = 65536;
    static constexpr int kMaxCacheUnits = 1048576;
};

// The stored form of the display correction: hundredths, 0.001 added away
// from zero against the float's error.
int correctionHundredths(float value);

struct SetupPageValues {
    // memory page
    int64_t undoKB = 0;
    int64_t dispKB = 0;
    int64_t drawKB = 0;
    int compress = 0;
    int delay = 0;        // seconds
    // correction page
    int percent = 0;      // -50 .. 50
    int dither = 0;
    int stretch = 0;
    int smooth = 0;
    int preview = 0;
    int percentAtOpen = 0;
    // other page
    int unit = 0;
    int valueFormat = 0;
};

namespace setup {

constexpr int kSizeStepKB = 256;
constexpr int kDelayStep = 5;
constexpr int kDelaySteps = 120;
constexpr int kPercentMin = -50;
constexpr int kPercentMax = 50;

SetupPageValues fill(const SettingsValues& values);
// OK: the page values into the settings, kept to the stored ranges.
void apply(const SetupPageValues& pages, SettingsValues& values);
// The three pages' defaults, each page alone.
void memoryDefaults(SetupPageValues& pages);
void correctionDefaults(SetupPageValues& pages);
void otherDefaults(SetupPageValues& pages);

// The largest size slider position: the physical memory, and no more than
// what can be stored.
int sizeSliderMax(int64_t physicalKB, int64_t limitKB);
int64_t undoLimitKB();
int64_t dispLimitKB();
int64_t drawLimitKB();

// The memory graph's lower bars, in pixels from the left of a graph
// `width` wide: the undo bar ends at `undoEnd` (one pixel wider than its
// share), the cache bar runs from there to `cacheEnd`; both cut at width.
struct MemoryBars {
    int undoEnd = 0;
    int cacheEnd = 0;
};
MemoryBars memoryBars(int width, int64_t undoKB, int64_t cacheKB, int64_t physicalKB);

// The grey of the ramp's column (of 16) at a correction percent.
int rampLevel(int column, int percent);

} // namespace setup
