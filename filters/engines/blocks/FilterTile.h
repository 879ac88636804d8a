#pragma once
// Tile: squares, triangles, diamonds or hexagons cut from the picture, each
// moved by its own random offset over a background of one of five kinds.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/engines/blocks/BandPlanes.h"
#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class Rect;

class FilterTile : public FilterCommonBuff {
public:
    enum Shape : int32_t { Triangles = 0, Squares = 1, Diamonds = 2, Hexagons = 3 };
    enum Background : int32_t { FillB = 0, FillA = 1, Invert = 2, Leave = 3, Clear = 4 };

    FilterTile();

    const char* displayName() const override { return "タイル"; }
    const char* className() const override { return "FilterTile"; }
    bool usesMask() const override { return false; }
    // Tiles move the opacity with the colour; the coverage is never read.
    unsigned planesTouched() const override { return SourceMaskPlane | DestinationMaskPlane; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    int32_t size = 32;
    int32_t moving = 100;
    int32_t background = FillA;
    int32_t shape = Hexagons;
    Color16 colourA;
    Color16 colourB;

private:
    struct Offset {
        int dx = 0, dy = 0;
    };
    struct Band;
    Offset draw();
    void copyRow(const Band& b, int row, int from, int to, Offset o, bool blendEnds) const;
    void fillBackground(const BandPlanes& b, int firstRow, int lastRow) const;

    FilterRandom random_;
    int rows_ = 33;   // R
    int calls_ = 0;
};

class FilterTileWithData : public FilterTile {
public:
    FilterTileWithData(int size, int moving, int background, int shape, const Color16& a, const Color16& b);
    const char* className() const override { return "FilterTileWithData"; }
};

} // namespace QV
