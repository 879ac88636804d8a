#pragma once
// The picture the 3D generators put on their surfaces: RGBA bytes, rows top
// to bottom, with the rules both generators share for taking it from a
// layer, making a plain-colour one, naming and refusing its file, and
// sampling its thumbnail.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tiles/Color16.h"

namespace QV {

class FBitmap;

struct Picture3D {
    // A picture whose bytes (width x height x 4, in 64 bits) pass this is
    // treated as unreadable.
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 30;
    // Longest path taken from a preset, in bytes (the Windows path limit
    // less its terminator).
    static constexpr size_t kMaxPath = 259;

    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;

    bool empty() const { return pixels.empty() || width <= 0 || height <= 0; }
    const uint8_t* data() const { return empty() ? nullptr : pixels.data(); }
    void clear();

    // 10 x 10 pixels of the colour's high bytes, opaque.
    void makeColour(uint16_t red, uint16_t green, uint16_t blue);
    // The layer's three channels and its opacity, or its visible mask, as
    // high bytes. False (picture unchanged) for a layer of no pixels, one
    // too large, or one that is not a colour layer.
    bool takeFromLayer(FBitmap* layer);

    // Whether width x height pictures may be held.
    static bool sizeAllowed(int64_t width, int64_t height);

    // A path the picture may not be read from: UNC and device paths
    // ("\\server\...", "\\.\...", "\\?\..."), device names (CON, NUL,
    // COM1 ...). Paths are CP932, scanned DBCS-aware.
    static bool pathRefused(const char* path);
    // The path cut at kMaxPath bytes on a character boundary, a trailing
    // lone lead byte dropped.
    static std::string cutPath(const std::string& path);
    // The file name and the extension (with its dot) of a path, for the
    // unreadable-picture message.
    static void nameAndExtension(const char* path, std::string& name, std::string& extension);

    // The thumbnail of an areaWidth x areaHeight area as 3 bytes R, G, B a
    // pixel, rows top to bottom: black, with the picture scaled uniformly,
    // centred, sampled at the nearest pixel (positions clamped inside the
    // picture) and premultiplied by its alpha.
    std::vector<uint8_t> thumbnail(int areaWidth, int areaHeight) const;
};

} // namespace QV
