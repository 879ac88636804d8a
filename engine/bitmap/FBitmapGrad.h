#pragma once
// A gradient: a colour ramp (the node's only channel) laid over the plane
// by a shape; its blocks are computed, never stored.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

class FBitmapGrad : public FBitmap {
public:
    using PointF = TmpPoint<float>;

    enum Shape : int32_t {
        ShapeNone = 0,
        ShapeStrip = 1,
        ShapeLinear = 2,
        ShapeCircle = 3,
        ShapeEllipse = 4,
        ShapeSquare = 5,
        ShapeRectangle = 6,
        ShapeAngular = 7,
    };
    // rampMode: bits 0-1 the strip's orientation, bit 2 reverses the ramp.
    static constexpr int32_t kStripOrientation = 3;
    static constexpr int32_t kStripReverse = 4;

    FBitmapGrad(int width, int height, uint8_t creationFlag);
    ~FBitmapGrad() override;

    int type() const override { return TypeGrad; }
    int sourceKind() const override { return 1; }
    int channelCount() const override { return ramp ? 1 : 0; }
    FBitmap* channel(int index) const override { return index == 0 ? ramp : nullptr; }
    void setChannelSlot(int index, FBitmap* node) override;
    void writeData(ARCBase& archive, Progress* progress) override;
    uint16_t defaultValue() const override { return 0; }
    void prepareCompose() override;
    void buildReadState() override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    void getBlocks(PixBlkList& list, const Point& origin) override;
    bool isGenerated(const Point&) override { return ramp != nullptr; }
    int classifyGenerated(const Point&) override;
    bool generateBlock(PixBlk16& block, const Point& origin) override;

    // Stores the ramp (owned, not attached as a channel) and resets the
    // geometry; earlier contents are freed unless the ramp is the current one.
    void setRamp(FBitmap* node);
    void setLinear(const PointF& start, const PointF& end);
    void setCircle(const PointF& centre, const PointF& onCircle);
    void setEllipse(const PointF& centre, const PointF& corner);
    void setSquare(const PointF& centre, const PointF& point);
    void setSquareHalf(const PointF& centre, float half);
    void setRectangle(const PointF& centre, const PointF& corner);
    void setAngular(const PointF& centre, const PointF& point);
    // The setter of the current shape; nothing for shapes 0 and 1.
    void setGeometry(const PointF& first, const PointF& second);

    // Position along the ramp and ramp entries per pixel at a node pixel;
    // a shape of zero size gives (1, 1), spreads never exceed N.
    void positionAt(int x, int y, float& p, float& s) const;

    static constexpr int kMaxShape = 7;

    FBitmap* ramp = nullptr;
    uint8_t hasRamp = 0;
    uint8_t rampDirty = 0;
    uint8_t placed = 0;
    uint8_t smooth = 1;
    int32_t shape = 0;
    int32_t rampMode = 0;
    float dx = 0, dy = 0, lengthSquared = 0, startProjection = 0;
    float centreX = 0, centreY = 0;
    float length = 0, rx = 0, ry = 0;
    float startAngle = 0;

private:
    // A shape about a centre: the shape, its centre and a ramp to rebuild.
    void placeCentre(int32_t centredShape, const PointF& c);
    // The compose preparation and the rows (shapes 2-7) or strip (shape 1)
    // are rebuilt on the first request after a change. Composition workers
    // may request blocks at once: one rebuilds, the others wait for it.
    void refresh();
    void rebuildRows();
    bool rowsReady() const;
    bool rampCoverageUniform(uint16_t& value) const;
    void freeRows();
    uint16_t sampleEntry(const uint16_t* row, float p, float s, bool wrap) const;
    void fillChannelBlocks(uint16_t* const* out, const Point& origin) const;
    // Blocks of the given ramp rows, row by row for shapes of one spread.
    bool fillRowsOfOneSpread(const uint16_t* const* rows, int count, uint16_t* const* out,
                             const Point& origin) const;
    // Strip mode.
    bool buildStrip();
    void freeStrip();
    void stripIndices(const Point& origin, int indices[4]) const;
    void stripBlocks(PixBlkList* channelsOut, PixBlk16* coverageOut, const Point& origin) const;

    std::vector<uint16_t> channelRows;
    std::vector<uint16_t> coverageRow;
    int32_t rampLength = 0;
    int32_t rampChannels = 0;
    std::vector<PixBlkList> stripChannels;
    std::vector<PixBlk16> stripCoverage;
    std::mutex rebuildLock;
    // Whether the ramp's mask holds one value, found with the rows (the
    // test compacts the mask, which readers must not do at once).
    bool maskIsUniform = true;
    uint16_t uniformMaskValue = 0;
};

} // namespace QV
