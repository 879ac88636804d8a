// Built at -O1: its copy of the generator's refill (an inline template,
// kept once by the linker) uses more scratch registers than the copy in
// mixed_levels_test.cpp, built at -O3. Listed first, so the linker keeps it.
#include <cstdint>
#include <random>

namespace mixed_levels {

uint32_t drawMany(uint32_t seed)
{
    std::mt19937 rng(seed);
    uint32_t sum = 0;
    for (int i = 0; i < 2000; ++i)
        sum += rng();
    return sum;
}

} // namespace mixed_levels
