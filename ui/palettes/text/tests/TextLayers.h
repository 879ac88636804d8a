#pragma once
// Layers with a transparent 16-bit mask for the text tests, and their mask
// read back.
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "ui/palettes/text/TextGlyphSource.h"

inline std::unique_ptr<QV::FBitmap> textLayer(int w, int h)
{
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(w, h, false, false, 16));
    layer->resetMask(0, 16);
    return layer;
}

inline std::vector<uint16_t> maskValues(QV::FBitmap* layer)
{
    std::vector<uint16_t> out;
    QV::FBitmap* m = layer->mask;
    for (int y = 0; y < m->height; ++y)
        for (int x = 0; x < m->width; ++x)
            out.push_back(m->valueAt(QV::Point(x, y)));
    return out;
}

// The mask expected when boxes of value v (absolute positions) are laid on
// a layer placed at placement.
struct MaskBox {
    int left, top, width, height;
};
inline std::vector<uint16_t> expectedMask(int w, int h, const TextRect& placement, const std::vector<MaskBox>& boxes,
                                          uint16_t v = 0xFFFF)
{
    std::vector<uint16_t> out(size_t(w) * h, 0);
    for (const MaskBox& b : boxes)
        for (int y = b.top; y < b.top + b.height; ++y)
            for (int x = b.left; x < b.left + b.width; ++x) {
                const int lx = x - placement.left, ly = y - placement.top;
                if (lx >= 0 && lx < w && ly >= 0 && ly < h)
                    out[size_t(ly) * w + lx] = v;
            }
    return out;
}
