#pragma once
// The zoom-independent part of a document view's renderer: its grid of
// the node's tiles, its display tile indexes, and the process-wide display
// settings, tables and registry of views that a settings change refreshes.
#include <cstdint>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/host/DisplayTileStore.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/PixBlkRGB.h"

namespace QV {

class FBitmap::CacheViewBase : public FBitmap::CacheFBitmap {
public:
    explicit CacheViewBase(FBitmap* node);
    ~CacheViewBase() override;

    // Drops every tile index and marks the whole screen.
    virtual void refreshAll();

    Array<DisplayTileIndex*>& tileIndexes() { return tileIndexes_; }

    // --- process-wide display settings (user-interface thread) ---
    static void setTileCacheSize(int entries);
    static int tileCacheSize();
    static void setDither(bool on);
    static bool dither();
    static void setFineConvert(bool on);
    static bool fineConvert();
    // Kept within -0.5 ... 0.5; a NaN changes nothing.
    static void setDisplayGamma(float value);
    static float displayGamma();
    static void ensureToneTables();
    static int viewCount();
    static CacheViewBase* view(int i);

    // --- display conversion ---
    // 0x00BBGGRR through the tone tables.
    static uint32_t toDisplayColor(uint32_t colour);
    static void convertTilePlain(const PixBlkRGB& in, PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static void convertTileFine(const PixBlkRGB& in, PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static void applyDisplayTone(PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static void ditherTile(PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static const PixBlkRGB& checkerboardTile();
    static const uint16_t* toneTable16();
    static const uint8_t* toneTable8();
    // Per 8-bit value: 5-bit level << 10 | run position << 5 | low fill.
    static const uint16_t* ditherLevels();
    // Gammas this close to 0 leave colours as they are.
    static constexpr float kNeutralGamma = 0.001f;

protected:
    void deleteTileIndexes();

    Array<DisplayTileIndex*> tileIndexes_;
};

} // namespace QV
