#pragma once
// The "Status" values of the registry: read at start-up, applied to the
// engine, written at shut-down.
#include <cstdint>
#include <string>

class CWinApp;

struct TarvSettings {
    int unit = 0;
    int64_t undoBytes = int64_t(16) << 20;
    int dispCache = 1250;
    int drawCache = 1000;
    int pressTime = 300;
    float monitorCorrect = 0.0f;
    int stretchCorrect = 1;
    int displayCorrect = 0;
    int displayDither = 1;
    int valueFormat = 0;
    std::string loadDir;
    std::string saveDir;

    // Empty folders become `programFolder`; values are kept to usable ranges.
    void read(CWinApp& app, const std::string& programFolder);
    void write(CWinApp& app) const;
    // Caches, display correction and the depth-dependent conversion.
    void apply(int screenBits) const;
    // Dither under 24 bits, fine conversion at 24 or more.
    void applyDisplayConversion(int screenBits) const;
    // The stored form of the display correction: hundredths, rounded away
    // from the float's error.
    static int correctionHundredths(float value);
};

// Bits per pixel of the screen (planes × bits).
int screenBitsPerPixel();
