#pragma once
// Maps a node onto a target raster scaled by a horizontal and a vertical
// factor: the zoom engine of the document view and of scaled copies.
// Positions are a whole source index plus a phase in sixteenths; target
// tiles are produced 64x64 at a time from source tiles gathered into a
// window that slides along a row of target tiles.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Point.h"

namespace QV {

class FBitmap;
class MarkSource;

class Resampler {
public:
    struct MapEntry {
        int32_t sourceIndex = 0;
        int32_t phase = 0;   // sixteenths beyond sourceIndex
    };

    // Where a horizontal kernel reads (one interleaved work-row pixel of
    // alpha, red, green, blue) and writes (four output planes).
    struct Cursor {
        const uint16_t* source = nullptr;
        uint16_t* output = nullptr;
        ptrdiff_t planeStride = 4096;
    };
    using PixelKernel = void (*)(Cursor&);
    // Mixes rows r and r + 1 of four planes (or of the three colour planes,
    // pointer at the red plane) into the work row, over columns.
    using RowKernel = void (*)(uint16_t* workRow, const uint16_t* source, ptrdiff_t planeDistance,
                               ptrdiff_t rowDistance, int columns);

    // Magnification, one per target column.
    struct Step {
        PixelKernel alpha = nullptr;
        PixelKernel colour = nullptr;
        int phase = 0;
        int advance = 0;   // samples of the interleaved work row
    };
    // Magnification, one per target row.
    struct RowStep {
        RowKernel alpha = nullptr;
        RowKernel colour = nullptr;
        int phase = 0;
        ptrdiff_t advance = 0;       // colour window
        ptrdiff_t markAdvance = 0;   // mark window
    };
    // Reduction: the target pixel covers source positions (s0, startPhase)
    // to (s1, endPhase).
    struct Box {
        int startPhase = 0;
        int endPhase = 0;
        int inner = -1;        // whole pixels strictly inside; -1 past the target
        int64_t width = 0;     // covered width in sixteenths; averages divide by it
        ptrdiff_t advance = 0;       // work row samples (columns) or colour window (rows)
        ptrdiff_t markAdvance = 0;   // mark window (rows)
    };
    struct SourceSlot {
        int state = 0;   // 0 empty, 1 uniform mask, 2 mask with data
        int column = 0;
        int row = 0;
        uint16_t value = 0;
    };
    enum Mode : int { ModeIdentity = 0, ModeReduceByN = 1, ModeMagnifyByN = 2, ModeGeneral = 3 };

    // Delivers the composed source tile whose top-left pixel is origin.
    using Fetch = std::function<void(PixBlkRGB& colour, PixBlk16& mask, const Point& origin)>;
    // Delivers a 16-bit overlay tile at a document point.
    using OverlayFetch = std::function<void(PixBlk16& out, const Point& origin)>;

    Resampler(FBitmap* source, double scaleX, double scaleY, bool smooth, bool averageReduce,
              bool averageIntegerReduce);
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    ~Resampler();

    // Recomputes sizes, maps, mode and tables from the source and scales.
    // A failure (out of memory) leaves the resampler as it was.
    void update();
    void setScales(double x, double y)
    {
        scaleX_ = x;
        scaleY_ = y;
    }
    void setSmooth(bool on);
    bool invalidateSourceCache();
    int tileCols() const { return static_cast<int>((static_cast<int64_t>(plan_.targetWidth) + 63) / 64); }
    int tileRows() const { return static_cast<int>((static_cast<int64_t>(plan_.targetHeight) + 63) / 64); }

    // The target tile state for the tile at origin; false outside the target.
    bool sourceWindow(const Point& origin, int margin);

    // --- colour tiles ---
    void resampleTile(const Point& origin, PixBlkRGB& colour, PixBlk16& mask);
    void resampleTileFrom(const Point& origin, PixBlkRGB& colour, PixBlk16& mask, const Fetch& fetch);
    void reduceTileByN(int n, const Point& origin, PixBlkRGB& colour, PixBlk16& mask, const Fetch& fetch);

    // --- display marks and overlay masks ---
    // The floats' or the channels' marks of the source's document.
    bool resampleMaskBits(const Point& origin, PixBlk1& out, bool floats);
    // The same over any mark source; offset is the source's document offset.
    bool resampleMaskBitsFrom(const Point& origin, PixBlk1& out, MarkSource& marks, const Point& offset);
    void markBitsTileByN(int n, MarkSource& marks, const Point& origin, const Point& offset, PixBlk1& out);
    void resampleOverlayMask(const Point& origin, PixBlk16& out);
    void resampleOverlayMaskFrom(const Point& origin, PixBlk16& out, const OverlayFetch& fetch, const Point& offset);

    // --- tables, shared with the image buffer resampling ---
    static void buildMap(MapEntry* map, int64_t targetSize, int64_t sourceSize, int64_t entryCount, bool smooth);
    // count valid entries of n; steps are n + 1 from index -1.
    static void buildColumnTables(int64_t count, int64_t entries, bool reduce, const MapEntry* map,
                                  std::vector<Box>* boxes, std::vector<Step>* steps, bool smooth);
    static void buildRowTables(int64_t count, int64_t entries, bool reduce, const MapEntry* map,
                               std::vector<Box>* boxes, std::vector<RowStep>* steps, bool smooth,
                               ptrdiff_t stride1, ptrdiff_t stride2);

    // --- kernels and passes ---
    static const PixelKernel horizontalAlphaKernels[16];
    static const PixelKernel horizontalColourKernels[16];
    static const RowKernel verticalAlphaKernels[16];
    static const RowKernel verticalColourKernels[16];
    static void copyRowAlpha(uint16_t* workRow, const uint16_t* source, ptrdiff_t planeDistance,
                             ptrdiff_t rowDistance, int columns);
    static void copyRowColour(uint16_t* workRow, const uint16_t* source, ptrdiff_t planeDistance,
                              ptrdiff_t rowDistance, int columns);
    static void copyPixelAlpha(Cursor& c);
    static void copyPixelColour(Cursor& c);
    // Horizontal passes from table entry t0 over n target pixels.
    static void resampleRowColour(Cursor& c, int64_t t0, int n, const uint16_t* workRow, const Box* boxes,
                                  const Step* steps, bool reduce);
    static void resampleRowAlpha(Cursor& c, int64_t t0, int n, const uint16_t* workRow, const Box* boxes,
                                 const Step* steps, bool reduce);
    static void boxAverageColour(Cursor& c, const Box& box);
    static void boxAverageRowsColour(uint16_t* workRow, const uint16_t* source, ptrdiff_t planeDistance,
                                     ptrdiff_t rowDistance, int columns, const Box& box);
    static void boxAverageRowsAlpha(uint16_t* workRow, const uint16_t* source, ptrdiff_t planeDistance,
                                    ptrdiff_t rowDistance, int columns, const Box& box);
    // Writes the n x n squares of integer replication; false (nothing
    // written) for factors other than 2, 4, 8 and 16.
    static bool replicateTile(int n, uint16_t* const out[4], const uint16_t* source, ptrdiff_t planeDistance,
                              ptrdiff_t rowDistance);

    // Copies 64 rows of a block (its value when uniform) into a window.
    static void copyBlockToWindow(uint16_t* destination, const PixBlk16& block, ptrdiff_t rowStride);
    // The block copied into the window at tile (column, row), following
    // whether every block so far is the one uniform value: -2 before the
    // first, -1 once one has samples or they differ.
    static void windowBlock(uint16_t* window, ptrdiff_t rowStride, int column, int row, const PixBlk16& block,
                            int& uniform);

    // --- state, for callers and tests ---
    int mode() const { return plan_.mode; }
    int factor() const { return plan_.factor; }
    int targetWidth() const { return plan_.targetWidth; }
    int targetHeight() const { return plan_.targetHeight; }
    int sourceWidth() const { return plan_.sourceWidth; }
    int sourceHeight() const { return plan_.sourceHeight; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    bool smooth() const { return smooth_; }
    bool averageReduce() const { return averageReduce_; }
    bool averageIntegerReduce() const { return averageIntegerReduce_; }
    void setAverageReduce(bool on) { averageReduce_ = on; }
    void setAverageIntegerReduce(bool on) { averageIntegerReduce_ = on; }
    bool isEmpty() const { return plan_.targetWidth < 1; }
    const MapEntry& xMap(int64_t i) const { return plan_.xMap[static_cast<size_t>(i)]; }
    const MapEntry& yMap(int64_t i) const { return plan_.yMap[static_cast<size_t>(i)]; }
    int windowTilesX() const { return plan_.windowTilesX; }
    int windowTilesY() const { return plan_.windowTilesY; }
    FBitmap* source() const { return source_; }

    // Target tile state of the last sourceWindow.
    int originX = 0, originY = 0, lastX = 0, lastY = 0;
    int firstSourceX = 0, lastSourceX = 0, firstSourceY = 0, lastSourceY = 0;
    int firstTileX = 0, firstTileY = 0, lastTileX = 0, lastTileY = 0;

private:
    // Sizes, maps, mode and tables: what update derives from the source and
    // scales, built aside and then taken over whole.
    struct Plan {
        int sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0;
        std::vector<MapEntry> xMap, yMap;
        int windowTilesX = 0, windowTilesY = 0;
        std::vector<SourceSlot> slots;
        ptrdiff_t windowWidth = 0, windowHeight = 0, windowArea = 0;
        std::vector<uint16_t> colourWindow, markWindow, overlayWindow;
        int mode = ModeGeneral, factor = 0;
        std::vector<PixBlkRGB> reduceColour;
        std::vector<PixBlk16> reduceMask;
        std::vector<PixBlk1> reduceBits;
        std::vector<Step> xSteps;
        std::vector<RowStep> ySteps;
        std::vector<Box> xBoxes, yBoxes;
        std::vector<uint16_t> workRow;
        bool reduceX = true, reduceY = true;
    };
    void adopt(Plan& plan);
    void clearPlan();
    // Gathers the colour window for the tile; the uniform alpha of the
    // whole range or -1.
    int gatherColour(const Fetch& fetch);
    const Step* xStep(int64_t t) const { return &plan_.xSteps[static_cast<size_t>(t + 1)]; }
    const RowStep* yStep(int64_t t) const { return &plan_.ySteps[static_cast<size_t>(t + 1)]; }
    const uint16_t* windowAt(const std::vector<uint16_t>& window, int sx, int sy) const;

    FBitmap* source_;
    bool smooth_;
    bool averageReduce_;
    bool averageIntegerReduce_;
    double scaleX_;
    double scaleY_;
    Plan plan_;
    int windowTiles_ = 0;
    bool sourceWindowValid_ = false;
    // Work tiles of one call: a fetched source tile, mark blocks.
    PixBlkRGB fetchedColour_;
    PixBlk16 fetchedMask_;
    PixBlk16 markBlock_;
    PixBlk1 markBits_;
    // Output planes of one target tile (66 x 66 for the padded marks).
    std::vector<uint16_t> planes_;
};

} // namespace QV
