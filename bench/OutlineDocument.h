#pragma once
// The picture the moving outline's steps are measured on, with a
// selection whose outline runs along the strips or across their tiles,
// and a view of it in a window of 1050 x 800 at a zoom.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheView.h"

namespace bench {

constexpr int kPictureW = 2400, kPictureH = 1600, kWindowW = 1050, kWindowH = 800;

// The whole picture (its outline runs along the strips and down their end
// tiles), an ellipse of 800 x 600 in the window's middle and a band 200
// wide from the window's top left to its bottom right (slanted outlines,
// which cross the tiles diagonally).
enum OutlineShape : int { WholePicture = 0, Ellipse = 1, DiagonalBand = 2 };

inline bool outlineSelects(int shape, int x, int y)
{
    switch (shape) {
    case Ellipse: {
        const double dx = (x + 0.5 - 525.0) / 400.0, dy = (y + 0.5 - 400.0) / 300.0;
        return dx * dx + dy * dy <= 1.0;
    }
    case DiagonalBand: {
        // The distance to the line from (0, 0) to (2 W, 2 H) of the window.
        const double d = (double(x) * kWindowH - double(y) * kWindowW) / std::hypot(double(kWindowW), double(kWindowH));
        return std::abs(d) <= 100.0;
    }
    default:
        return true;
    }
}

// A 2400 x 1600 picture of varied pixels with the shape selected.
inline QV::FBitmapRoot* outlineDocument(int shape)
{
    using namespace QV;
    static std::unique_ptr<FBitmapRoot> roots[3];
    std::unique_ptr<FBitmapRoot>& root = roots[shape];
    if (root)
        return root.get();
    root.reset(newDocumentTree(kPictureW, kPictureH, false, 8));
    auto* layer = static_cast<FBitmapMLT*>((*(*root)[0])[0]);
    std::vector<uint16_t> r(kPictureW), g(kPictureW), b(kPictureW), m(kPictureW);
    FBitmap* selection = FBitmap::createNBit(kPictureW, kPictureH, 1, 8, nullptr);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            r[x] = static_cast<uint16_t>(x * 27 + y * 5);
            g[x] = static_cast<uint16_t>(y * 41 + x);
            b[x] = static_cast<uint16_t>((x ^ y) * 131);
            m[x] = outlineSelects(shape, x, y) ? 0xFFFF : 0;
        }
        const uint16_t* rows[3] = {r.data(), g.data(), b.data()};
        layer->writeRuns(Point(0, y), kPictureW, rows, 3, false);
        selection->writeRun(Point(0, y), kPictureW, m.data(), false);
    }
    root->appendChannelSlot();
    root->setChannelSlot(0, selection);
    return root.get();
}

// The view at the zoom (1: 1:1, -2: 1:2) over the window's tiles.
inline void outlineWindowView(QV::FBitmapRoot& root, QV::FBitmap::CacheView& view, int64_t zoomArg)
{
    const double zoom = zoomArg > 0 ? double(zoomArg) : 1.0 / double(-zoomArg);
    root.addCache(&view, false);
    view.setZoom(zoom);
    QV::Rect visible;
    visible.set(0, 0, static_cast<int>((kWindowW - 1) / (64 * zoom)), static_cast<int>((kWindowH - 1) / (64 * zoom)),
                false);
    view.setVisibleTiles(visible);
}

} // namespace bench
