#pragma once
// Maze: a random maze over the selection, walls raised in the wall colour
// mixed with the picture, paths showing the picture shifted down. Pass 0
// blocks the cells not wholly selected, pass 1 grows the maze and draws.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/engines/patterns/MazeGenerator.h"
#include "filters/engines/common/PiecePainterBuff.h"
#include "filters/engines/patterns/BandPasses.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterMaze : public PiecePainterBuff {
public:
    FilterMaze();

    const char* displayName() const override { return "迷路"; }
    const char* className() const override { return "FilterMaze"; }
    int passCount() override { return 2; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    int32_t kind = MazeGenerator::FreeWalls;
    int32_t colourOnly = 0;
    int32_t cellSize = 8;
    int32_t fillDegree = 5;
    int32_t weightPercent = 50;   // 100 minus the colour ratio
    Color16 wall{0, 0, 0, 0xFFFF};

    // For tests, valid after a run.
    const MazeGenerator& maze() const { return maze_; }
    int64_t budget() const { return budget_; }
    int originX() const { return originX_; }
    int originY() const { return originY_; }

private:
    void setUp(const Rect& rect);
    void blockBand(int stride, const uint16_t* coverage);
    void drawBand(int stride, uint16_t* const* source, const uint16_t* sourceMask, uint16_t* const* destination,
                  uint16_t* destinationMask) const;

    FilterRandom random_;
    MazeGenerator maze_;
    Color16 pathColour_{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    float weight_ = 0.5f;
    BandPasses passes_;
    int workW_ = 0, workH_ = 0;
    int64_t budget_ = 0;
    int originX_ = 0, originY_ = 0;
};

class FilterMazeWithData : public FilterMaze {
public:
    FilterMazeWithData(int kind, int colourOnly, int cellSize, int fillDegree, int colourRatio, const Color16& wall);
    const char* className() const override { return "FilterMazeWithData"; }
};

} // namespace QV
