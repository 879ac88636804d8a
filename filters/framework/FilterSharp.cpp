#include "filters/framework/FilterSharp.h"

namespace QV {

Pinsel::FilterSharp::FilterSharp(int l) : level(l < 0 ? 0 : l > 7 ? 7 : l) { loadKernel(); }

void Pinsel::FilterSharp::loadKernel()
{
    const int l = level < 0 ? 0 : level > 7 ? 7 : level;
    int16_t k[9];
    for (int16_t& w : k)
        w = -1;
    k[4] = static_cast<int16_t>(23 - 2 * l);
    setMatrix(1, 1, 1, 1, 2, k, 1, 0);
}

} // namespace QV
