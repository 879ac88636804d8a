#pragma once
// The 3D text's settings: the current record the dialog edits, which lives
// as long as the program, the copy the last preview was made from, the
// "初期設定" rule, the preset files and the picture the letters wear.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tiles/Color16.h"

class CParamFile;

namespace QV {

class Tool3DString;

class Tool3DStringData {
public:
    static const char* const kVersion;   // the preset files' description
    static constexpr size_t kMaxTextBytes = 80;
    static constexpr size_t kMaxPathBytes = 259;
    static constexpr int kColourTextureSide = 10;
    // A picture of more bytes is taken as unreadable.
    static constexpr uint64_t kMaxPictureBytes = uint64_t(1) << 30;

    Tool3DStringData();
    // A plain copy: the picture pointer is shared, not owned by the copy.
    Tool3DStringData(const Tool3DStringData&) = default;
    Tool3DStringData& operator=(const Tool3DStringData&) = default;
    virtual ~Tool3DStringData() = default;

    // Whether a preview of one would look like one of the other: the
    // document outline and the picture's pixels take no part.
    bool operator==(const Tool3DStringData& other) const;

    // The program's two records.
    static Tool3DStringData& current();
    static Tool3DStringData& previewed();

    // "初期設定": keeps the text and the picture with its source, file and
    // colour; everything else returns to its default.
    void restoreDefaults();

    // One set of the fifteen values under the version text.
    void savePreset(CParamFile& file) const;
    enum class Load {
        Applied,           // the record took the file's values
        OtherDescription,  // another tool's file: nothing changes
    };
    // Every set in file order writes what it holds (the last wins) over a
    // default record; values are clamped to the settings' ranges, texts cut
    // at a character boundary. The old picture is freed and the record
    // assigned whole: no picture, no document outline.
    Load loadPreset(const CParamFile& file);
    // The settings' ranges; a light angle that is not finite becomes -45.
    void clampValues();

    // Text cut to at most `limit` bytes without splitting a double-byte
    // character; a lead byte without its trail is dropped.
    static std::string cutText(const std::string& text, size_t limit);
    // A picture path that may be opened: not a network (UNC) or device
    // path, nor a device name.
    static bool pictureAllowed(const std::string& path);

    // The picture, owned by the current record.
    void freePicture();
    // A 10 x 10 picture of the plain colour.
    void makeColourTexture();
    // Reads the picture for the source: a file through `load` (RGBA rows),
    // else the plain colour. A file that cannot be read, is not allowed or
    // is too large: false, and the colour words take the drawing colour,
    // whose plain picture is used (the source stays 0).
    using PictureReader = std::function<bool(const std::string& path, int& width, int& height,
                                             std::vector<uint8_t>& rgba)>;
    bool rebuildPicture(const PictureReader& load, Color16 drawing);

    // The nominal size of the text for an output side (the preview's or
    // the document's larger side) at a distance.
    static int nominalSize(int side, int distance);
    // Hands the record to the renderer for a nominal size, with the
    // surface colour: the plain colour, or the drawing colour for a file.
    void setupModel(Tool3DString& model, int nominal, Color16 drawing) const;

    std::string text;
    std::string fontName;
    int32_t italic;
    int32_t distance;
    int32_t horizontalAngle;
    int32_t verticalAngle;
    int32_t thickness;
    int32_t textureRepeat;
    double lightAngle;
    int32_t tileTexture;
    int32_t showDocumentSize;
    int32_t textureSource;   // 0 a picture file, 1 a plain colour
    std::string textureFile;
    int32_t colorRed;
    int32_t colorGreen;
    int32_t colorBlue;
    uint8_t* texturePixels = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
};

} // namespace QV
