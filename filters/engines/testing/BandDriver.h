#pragma once
// Runs a band engine over a plain image as the framework promises, in the
// plainest form: margins asked once, rows from the rectangle's top by the
// band height in every pass (one call for a whole-image engine), destination planes copied from the source
// (or filled by initialFill), and the write-back by merge kind limited by
// the coverage. Each plane is its own allocation with guard columns and
// rows holding a poison value, so reads outside the declared margins show.
#include <cstdint>

#include "filters/engines/testing/PlainImage.h"
#include "filters/framework/FilterBuff.h"

namespace QV::testkit {

struct BandRun {
    // Inclusive; left > right means the whole image.
    int left = 0, top = 0, right = -1, bottom = -1;
    uint16_t poison = 0;
    // Guard columns and rows beyond the margins.
    int guard = 8;
    // Whether a guard sample changed (a write outside the band).
    bool guardWritten = false;
};

// Renders the engine into the image; false when the engine refused.
bool runBands(Pinsel::FilterBuff& engine, PlainImage& image, BandRun& run);

} // namespace QV::testkit
