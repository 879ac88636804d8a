#include "engine/tiles/CrtRand.h"

namespace QV {

void CrtRand::skipMap(uint64_t n, uint32_t& accA, uint32_t& accC)
{
    // The step x -> a x + c composed with itself by squaring.
    uint32_t a = 214013u, c = 2531011u;
    accA = 1, accC = 0;
    while (n > 0) {
        if (n & 1) {
            accA = accA * a;
            accC = accC * a + c;
        }
        c = c * a + c;
        a = a * a;
        n >>= 1;
    }
}

void CrtRand::discard(uint64_t n)
{
    uint32_t a, c;
    skipMap(n, a, c);
    state_ = state_ * a + c;
}

} // namespace QV
