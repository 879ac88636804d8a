#pragma once
// The text tool's settings and the 1,108-byte block in which the dialog
// store and macros keep them: little-endian, face and text in fixed
// CP932 fields.
#include <cstddef>
#include <cstdint>
#include <string>

struct TextSettings {
    static constexpr size_t kBlockSize = 1108;
    static constexpr size_t kFaceBytes = 32;
    static constexpr size_t kTextBytes = 1024;
    static constexpr int32_t kDefaultResolution = 72;
    static constexpr int32_t kDefaultTenths = 120;
    static constexpr int32_t kMinPixels = 8;
    static constexpr int32_t kMaxPixels = 2000;
    static constexpr int32_t kMinSpacing = -20;
    static constexpr int32_t kMaxSpacing = 200;
    static const char* const kDefaultFace;   // "ＭＳ Ｐ明朝" in CP932

    enum Unit : int32_t { UnitPoints = 0, UnitPixels = 1 };

    int32_t resolution = kDefaultResolution;
    std::string faceName = kDefaultFace;
    int32_t sizeTenths = kDefaultTenths;
    int32_t sizePixels = kDefaultResolution * kDefaultTenths / 720;
    int32_t lineSpacingPercent = 0;
    int32_t lineSpacingPixels = 0;
    int32_t charSpacingPercent = 0;
    int32_t charSpacingPixels = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    int32_t antiAlias = 0;
    int32_t alignment = 0;
    std::string text;
    int32_t sizeUnit = UnitPoints;
    int32_t preview = 0;
    uint8_t charSet = 128;

    // The block; false (nothing written or read) for any other size.
    bool writeBlock(uint8_t* out, size_t size) const;
    bool readBlock(const uint8_t* in, size_t size);

    // Resolution as the conversions use it: 0 or below counts as 72.
    int32_t effectiveResolution() const { return resolution > 0 ? resolution : kDefaultResolution; }
    // Limits of the size in tenths of a point: 8 to 2000 pixels.
    int32_t minTenths() const;
    int32_t maxTenths() const;
    int32_t pixelsFromTenths(int32_t tenths) const;
    int32_t tenthsFromPixels(int32_t pixels) const;
    // Spacing in pixels from the percentages (rounded to the nearest).
    void computeSpacingPixels();
    // Back to the defaults, keeping resolution and text.
    void resetToDefaults();
};
