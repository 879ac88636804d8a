#pragma once
// The row loop of zigzag and eddy: every pixel inside the inscribed
// ellipse takes the sample at the centre minus its offset.
#include "filters/engines/deform/DeformRows.h"

namespace QV {

template <typename Map>
void runEllipseRows(FilterCommonFunction& f, Pinsel* engine, const Rect& r, const DeformTarget& target, Map map)
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1, hw = W / 2, hh = H / 2;
    const float cx = static_cast<float>(r.left + hw), cy = static_cast<float>(r.top + hh);
    runDeformRows(
        f, engine, H, target.channels,
        [&](int j, DeformWorker& worker) {
            for (int i = 0; i < W; ++i) {
                if (!FilterCommonFunction::insideEllipse(i, j, hw, hh))
                    continue;
                const RadialMapping::Vec<float> o = map(i, j, hw, hh);
                const uint16_t c = worker.sampleAt(f, cx - o.x, cy - o.y);
                target.write(r.left + i, r.top + j, worker.sample, c);
            }
        },
        [&](int a, int b) { notifyRows(f, r, r.top + a, r.top + b); });
}

} // namespace QV
