#pragma once
// Puts 65-level glyph coverage into the mask of a layer: 64 makes a pixel
// opaque, 1 to 63 add to it. Each tile is announced to the undo recorders
// of the layer and of its mask once per render, before its first change.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "ui/palettes/text/TextGlyphSource.h"

namespace QV {
class FBitmap;
class FBitmap16Bit;
}

class GlyphCompose {
public:
    // target is placed at placement's top-left: a glyph pixel at (x, y)
    // lands at (x - left, y - top) of the target.
    GlyphCompose(QV::FBitmap* target, const TextRect& placement);

    // A glyph image of width x height bytes (rows stride apart) whose
    // top-left pixel lies at (left, top).
    void compose(int32_t left, int32_t top, const uint8_t* coverage, int width, int height, int stride);

    static uint16_t levelFor(uint8_t coverage);

private:
    // Tiles marked once each: a flag a tile over a bounded node's own
    // tiles, a set for any other.
    class TileMarks {
    public:
        explicit TileMarks(const QV::FBitmap* node);
        // True when the tile was not marked before.
        bool insert(int tx, int ty);

    private:
        int columns_ = 0, rows_ = 0;
        std::vector<uint8_t> flags_;
        std::set<std::pair<int, int>> others_;
    };

    void announceTarget(int x, int y);

    QV::FBitmap* target_;
    QV::FBitmap* mask_ = nullptr;
    // The mask's tiles, changed where they lie, when it is a plain 16-bit node.
    QV::FBitmap16Bit* mask16_ = nullptr;
    TextRect placement_;
    TileMarks targetTiles_;
    TileMarks maskTiles_;
    std::pair<int, int> lastTargetTile_{INT32_MIN, INT32_MIN};
};
