#pragma once
// The tone-curve dialog's parameter block: 8,940 bytes, little-endian, every
// array indexed by channel first (0 composite, 1 red, 2 green, 3 blue).
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Array.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV {

struct ToneCurveParam {
    static constexpr int kSize = 8940;
    static constexpr int kChannels = 4;
    static constexpr int kMaxPoints = 20;

    int32_t channel = 0;
    int32_t mode = 2;
    int32_t preview = 0;
    int32_t gamma[kChannels] = {100, 100, 100, 100};
    int32_t inputBlack[kChannels] = {};
    int32_t inputWhite[kChannels] = {255, 255, 255, 255};
    int32_t outputBlack[kChannels] = {};
    int32_t outputWhite[kChannels] = {255, 255, 255, 255};
    int32_t pointCount[kChannels] = {2, 2, 2, 2};
    float points[kChannels][kMaxPoints][2] = {};
    int32_t table[kChannels][256] = {};
    int32_t histogram[kChannels][256] = {};

    // The defaults: identity tables, points (0, 0) and (255, 255), level
    // mode, no preview, empty histograms.
    ToneCurveParam();
    bool operator==(const ToneCurveParam&) const = default;

    // Every field but the histograms within its range: channel 0..3, mode
    // 0..2, preview 0/1, gamma 10..999, levels 0..255 with input black at
    // most input white, counts 2..20, points finite in 0..255, tables
    // 0..65535.
    bool valid() const;
    // Resets every field but the histograms to the defaults.
    void resetKeepingHistograms();
    // The exact linear table of each channel whose gamma is 100.
    void rebuildLinearTables();
};

void encodeBlock(const ToneCurveParam& p, uint8_t out[ToneCurveParam::kSize]);
// Exactly 8,940 bytes and valid; the histograms are left as out had them.
// Else false and out unchanged.
bool decodeBlock(const void* block, int size, ToneCurveParam& out);

// The fields the block shares with the tone-curve file, from the gammas
// to the tables: 4,832 bytes.
constexpr int kToneCurveSharedSize = 4832;
void encodeSharedFields(const ToneCurveParam& p, uint8_t* out);
void decodeSharedFields(const uint8_t* in, ToneCurveParam& p);

// The table of levels (ib, iw, ob, ow) at gamma 1.00, in engine units.
void linearLevelTable(int inputBlack, int inputWhite, int outputBlack, int outputWhite, int32_t out[256]);

// The default block with the four histograms of a target (composite as
// luminance, red, green, blue), counted inside the selection when one is
// given; a target with fewer channels leaves the missing ones empty.
ToneCurveParam toneCurveDefaults(FBitmap& target, const Array<FBitmap*>* selection);

// The engine of a block: the current channel's table, on all three colour
// channels for the composite or on its own channel otherwise.
Pinsel::FilterToneCurve* toneCurveEngine(const ToneCurveParam& p);

} // namespace QV
