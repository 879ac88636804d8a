#pragma once
// The "Status" values of the registry: read at start-up, applied to the
// engine, written at shut-down.
#include <cstdint>
#include <string>

#include "document/dialogs/SettingsMapping.h"

class CWinApp;

struct TarvSettings : SettingsValues {
    std::string loadDir;
    std::string saveDir;

    // Empty folders become `programFolder`; values are kept to usable ranges.
    // An empty folder is the program folder; for opening, the user's own
    // picture folder when one is given.
    void read(CWinApp& app, const std::string& programFolder, const std::string& pictureFolder = std::string());
    void write(CWinApp& app) const;
    // Caches, display correction and the depth-dependent conversion.
    void apply(int screenBits) const;
    // Dither under 24 bits, fine conversion at 24 or more.
    void applyDisplayConversion(int screenBits) const;
    static int correctionHundredths(float value) { return ::correctionHundredths(value); }
};

// Bits per pixel of the screen (planes × bits).
int screenBitsPerPixel();
