#pragma once
// The 3D mapping generator's settings: what the dialog edits, their
// defaults and ranges, the comparison that decides whether the preview is
// out of date, the defaults button's rule and the ".F3M" preset sets.
#include <cstdint>
#include <string>

#include "generators/common/Picture3D.h"

class CParamFile;

namespace QV {

struct Tool3DMappingData {
    static const char* const kVersion;
    static const char* const kExtension;

    int32_t shape = 0;
    int32_t distance = 50;
    int32_t horizontalAngle = 0;
    int32_t verticalAngle = 0;
    int32_t textureRepeat = 4;
    double lightAngle = -45.0;
    int32_t tileTexture = 0;
    int32_t showDocumentSize = 0;
    int32_t textureSource = 1; // 0 a picture file, 1 a plain colour
    std::string textureFile;
    int32_t colorRed = 0xFFFF;
    int32_t colorGreen = 0;
    int32_t colorBlue = 0;
    // The current picture; its pixels take no part in the comparison.
    Picture3D picture;

    virtual ~Tool3DMappingData() = default;

    // Every setting and the picture's size match; showDocumentSize and the
    // pixels take no part.
    bool equals(const Tool3DMappingData& other) const;
    // This record's settings and picture size into `to`, without the pixels
    // (the last-previewed copy).
    void copySettingsTo(Tool3DMappingData& to) const;

    // "初期設定": everything back to its default except the shape, the
    // picture (source, file, colour, pixels), then the shape's angles.
    void restoreDefaults();
    // The shape's own angles; a shape outside 0..7 keeps them.
    void applyShapeDefaultAngles();

    // The nominal square side for the larger side of a document or preview.
    static int nominalSize(int side, int distance);

    // One set of the twelve values in their file order.
    void save(CParamFile& file) const;
    enum class Load { Applied, OtherVersion };
    // Another version changes nothing. Otherwise every set in file order
    // over a default record (a value of another kind is skipped), each
    // value brought into its range, the path cut at the path limit; the
    // record replaces this one, picture pixels dropped.
    Load load(const CParamFile& file);
    // Every value brought into the ranges of the settings.
    void clampToRanges();
};

} // namespace QV
