/*
 * Turns the dialogs' records into new filter engines, bringing each number into the range the
 * engine takes, so a record with wild values still gives a usable engine. The caller receives the
 * raw pointer.
 */
#include "ui/color/adjust/AdjustEngines.h"

namespace QV {

namespace {

// Limits before narrowing: 150 per cent gives 384, then 256; -33 gives -84 by truncation.
int32_t limit256(int64_t v) { return static_cast<int32_t>(v < -256 ? -256 : v > 256 ? 256 : v); }

} // namespace

int32_t balanceAmount(int32_t percent)
{
    // 64 bits: a record from a macro file may hold any value.
    return limit256(static_cast<int64_t>(percent) * 256 / 100);
}

Pinsel::FilterColorBrance3* colorBalanceEngine(const FilterColorBalanceParam& r)
{
    auto* f = new Pinsel::FilterColorBrance3();
    f->range = r.range >= 0 && r.range <= 2 ? r.range : 1;
    f->amounts = {balanceAmount(r.cyanRed), balanceAmount(r.magentaGreen), balanceAmount(r.yellowBlue)};
    return f;
}

Pinsel::FilterBrightContrast* contrastEngine(const FilterContrastParam& r)
{
    auto* f = new Pinsel::FilterBrightContrast();
    f->contrast = limit256(r.contrast);
    f->brightness = limit256(r.brightness);
    return f;
}

} // namespace QV
