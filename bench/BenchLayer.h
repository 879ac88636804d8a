#pragma once
// A photographic 48-bit layer with a soft mask for the geometry benchmarks:
// every tile its own (no shared blocks), the mask full in the middle, soft
// towards the edges and empty in the corners. Also its 16-bit RGBA bytes
// for the peers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiles.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/PixBlk16.h"

namespace bench {

inline uint16_t softCoverage(int x, int y, int width, int height)
{
    const double u = (2.0 * x + 1 - width) / width, v = (2.0 * y + 1 - height) / height;
    const double d = std::sqrt(u * u + v * v);
    if (d <= 0.7)
        return 0xFFFF;
    if (d >= 1.2)
        return 0;
    return static_cast<uint16_t>((1.2 - d) / 0.5 * 65535.0);
}

inline std::unique_ptr<QV::FBitmap> photoLayer(int width, int height)
{
    std::unique_ptr<QV::FBitmap> n(QV::FBitmapRGB::create(width, height, true, false, 16));
    int k = 0;
    for (int y = 0; y < height; y += 64)
        for (int x = 0; x < width; x += 64, ++k) {
            for (int c = 0; c < 3; ++c) {
                QV::PixBlk16 b;
                const std::vector<uint16_t> s = photoTile(k * 3 + c);
                uint16_t* out = b.writableDataExpanded();
                for (int i = 0; i < 4096; ++i)
                    out[i] = s[size_t(i)];
                n->channel(c)->storeBlock(b, QV::Point(x, y), false);
            }
            QV::PixBlk16 m;
            uint16_t* out = m.writableDataExpanded();
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    out[j * 64 + i] = softCoverage(x + i, y + j, width, height);
            n->mask->storeBlock(m, QV::Point(x, y), false);
        }
    return n;
}

// Photo-like tiles in every colour channel of a layer, from `seed` on.
inline void paintPhotoLayer(QV::FBitmap* layer, int seed)
{
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < layer->height; y += 64)
            for (int x = 0; x < layer->width; x += 64) {
                QV::PixBlk16 t;
                std::memcpy(t.writableDataExpanded(), photoTile(seed + c + x / 64 + y / 64).data(), 8192);
                layer->channel(c)->storeBlock(t, QV::Point(x, y), false);
            }
}

// Colour and mask interleaved, four samples a pixel.
inline std::vector<uint16_t> rgbaOf(QV::FBitmap* n)
{
    std::vector<uint16_t> out(size_t(n->width) * size_t(n->height) * 4);
    QV::FBitmap* planes[4] = {n->channel(0), n->channel(1), n->channel(2), n->mask};
    for (int y = 0; y < n->height; y += 64)
        for (int x = 0; x < n->width; x += 64)
            for (int c = 0; c < 4; ++c) {
                QV::PixBlk16 b;
                planes[c]->getBlock(b, QV::Point(x, y));
                for (int j = 0; j < 64 && y + j < n->height; ++j)
                    for (int i = 0; i < 64 && x + i < n->width; ++i)
                        out[(size_t(y + j) * size_t(n->width) + size_t(x + i)) * 4 + size_t(c)] =
                            b.hasBlock() ? b.data()[j * 64 + i] : b.fill;
            }
    return out;
}

// The colour alone, three samples a pixel.
inline std::vector<uint16_t> rgbOf(QV::FBitmap* n)
{
    const std::vector<uint16_t> rgba = rgbaOf(n);
    std::vector<uint16_t> rgb(size_t(n->width) * size_t(n->height) * 3);
    for (size_t i = 0, count = size_t(n->width) * size_t(n->height); i < count; ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 6);
    return rgb;
}

} // namespace bench
