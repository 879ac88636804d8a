#include "engine/tiles/CrtRand.h"

namespace QV {

void CrtRand::discard(uint64_t n)
{
    // The step x -> a x + c composed with itself by squaring.
    uint32_t a = 214013u, c = 2531011u;
    uint32_t accA = 1, accC = 0;
    while (n > 0) {
        if (n & 1) {
            accA = accA * a;
            accC = accC * a + c;
        }
        c = c * a + c;
        a = a * a;
        n >>= 1;
    }
    state_ = state_ * accA + accC;
}

} // namespace QV
