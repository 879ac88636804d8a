#include "filters/engines/tone/AutoCorrection.h"

namespace QV {

AutoCorrection AutoCorrection::fromHistogram(const int32_t* bins)
{
    AutoCorrection a;
    int64_t n = 0, mx = 0;
    for (int i = 0; i < 256; ++i) {
        const int64_t b = bins[i] < 0 ? 0 : bins[i];
        n += b;
        mx = b > mx ? b : mx;
    }
    if (n > 0) {
        // Up from the dark end while the tail holds at most 1/200 of the
        // pixels and the bin at most 1/100 of the tallest.
        int64_t tail = 0;
        for (int i = 0; i < 256; ++i) {
            const int64_t b = bins[i] < 0 ? 0 : bins[i];
            tail += b;
            if (tail * 200 > n || b * 100 > mx)
                break;
            a.lo = i;
        }
        tail = 0;
        for (int i = 255; i >= 0; --i) {
            const int64_t b = bins[i] < 0 ? 0 : bins[i];
            tail += b;
            if (tail * 200 > n || b * 100 > mx)
                break;
            a.hi = i;
        }
    }
    const int span = a.hi - a.lo;
    for (int i = 0; i < 256; ++i) {
        if (i < a.lo)
            a.curve[i] = 0;
        else if (i >= a.hi || span <= 0)
            a.curve[i] = 0xFFFF;
        else   // the exact quotient, in integers
            a.curve[i] = 255 * (i - a.lo) / span * 257;
    }
    return a;
}

Pinsel::FilterToneCurve* AutoCorrection::makeFilter() const
{
    auto* f = new Pinsel::FilterToneCurve();
    f->setCurve(curve, -1);
    return f;
}

} // namespace QV
