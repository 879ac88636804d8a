/*
 * Holds the vector form in use in one atomic, filled on first use from the environment and the
 * processor probe and read afterwards by simdLevel.
 */
#include "engine/tiles/simd/SimdLevel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace QV {

namespace {

bool probeAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // Fills the data the support query reads, which counts when the probe runs before static
    // constructors have finished.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

SimdLevel startupSimdLevel()
{
    const char* forced = std::getenv("TV_SIMD");
    // Other values fall through to the probe, so the variable cannot force the 256-bit form.
    if (forced && std::strcmp(forced, "sse2") == 0)
        return SimdLevel::Baseline;
    return simdAvx2Supported() ? SimdLevel::Avx2 : SimdLevel::Baseline;
}

std::atomic<int>& simdLevelSlot()
{
    static std::atomic<int> level{static_cast<int>(startupSimdLevel())};
    return level;
}

} // namespace

bool simdAvx2Supported()
{
    static const bool supported = probeAvx2();
    return supported;
}

SimdLevel simdLevel() { return static_cast<SimdLevel>(simdLevelSlot().load(std::memory_order_relaxed)); }

void setSimdLevel(SimdLevel level)
{
    if (level == SimdLevel::Avx2 && !simdAvx2Supported())
        level = SimdLevel::Baseline;
    simdLevelSlot().store(static_cast<int>(level), std::memory_order_relaxed);
}

void resetSimdLevel() { simdLevelSlot().store(static_cast<int>(startupSimdLevel()), std::memory_order_relaxed); }

} // namespace QV
