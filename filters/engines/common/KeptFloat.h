#pragma once
// A double rounded to float where the formula stores a float between two
// double steps. GCC 12's SLP vectoriser at -O3 pairs two such round trips
// and drops the rounding (double -> float -> double becomes a no-op), so
// the result would depend on how the optimiser grouped the code; the empty
// asm makes the float a value it cannot see through.
namespace QV {

inline float keptFloat(double v)
{
    float f = static_cast<float>(v);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__("" : "+x"(f));
#endif
    return f;
}

} // namespace QV
