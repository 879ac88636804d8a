#pragma once
// The figure programs' clock.
#include <windows.h>

// Milliseconds of the performance counter.
inline double figureNowMs()
{
    static LARGE_INTEGER f{};
    if (!f.QuadPart)
        ::QueryPerformanceFrequency(&f);
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}
