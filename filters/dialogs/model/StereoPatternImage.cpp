/*
 * Copies a picture's first three channels and its opacity into one array, row by row, and returns
 * it shared and read-only. A picture without the needed channels gives null.
 */
#include "filters/dialogs/model/StereoPatternImage.h"

#include <algorithm>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Point.h"
#include "filters/dialogs/model/StereoviewBlock.h"

namespace QV {

std::shared_ptr<const StereoPattern> stereoPatternFrom(FBitmap* picture)
{
    if (!picture || picture->width < 1 || picture->height < 1 || picture->channelCount() < 3)
        return nullptr;
    auto p = std::make_shared<StereoPattern>();
    // A picture 1000 wide keeps its first 400 columns; the height is never cut.
    p->width = std::min(picture->width, int(FilterStereoviewParam::kPeriodMax));
    p->height = picture->height;
    // Both factors are widened first, so a large picture does not overflow an int.
    p->pixels.resize(size_t(p->width) * size_t(p->height));
    FBitmap* r = picture->channel(0);
    FBitmap* g = picture->channel(1);
    FBitmap* b = picture->channel(2);
    if (!r || !g || !b)
        return nullptr;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            const Point at(x, y);
            StereoPattern::Pixel& px = p->pixels[size_t(y) * size_t(p->width) + size_t(x)];
            px.r = r->valueAt(at);
            px.g = g->valueAt(at);
            px.b = b->valueAt(at);
            // The mask gives an opacity for each pixel; without one, the same value goes to them
            // all.
            px.a = picture->mask ? picture->mask->valueAt(at) : picture->opacity;
        }
    return p;
}

} // namespace QV
