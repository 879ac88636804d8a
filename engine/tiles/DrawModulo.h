#pragma once
// r % d for a draw r of the project's generator (0..32767), as a multiply and
// shift: with m = floor(2^32 / d) + 1 the product overshoots r / d by less
// than r / 2^32 < 2^-17, which never reaches the next whole number while
// d < 2^17; a larger d leaves every draw as it is. For divisors fixed
// through a render and used once or more a pixel.
#include <cstdint>

namespace QV {

class DrawModulo {
public:
    // d >= 1.
    explicit DrawModulo(int d)
        : d_(static_cast<uint32_t>(d)), m_(d < (1 << 17) ? (uint64_t(1) << 32) / static_cast<uint32_t>(d) + 1 : 0)
    {
    }
    int of(int r) const
    {
        if (m_ == 0)
            return r;
        const uint32_t q = static_cast<uint32_t>((static_cast<uint64_t>(r) * m_) >> 32);
        return r - static_cast<int>(q * d_);
    }

private:
    uint32_t d_;
    uint64_t m_;
};

} // namespace QV
