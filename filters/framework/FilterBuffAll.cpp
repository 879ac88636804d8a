/*
 * Sets the base frame's wholeImage flag and asks for zero margins, one row per call and merge kind
 * 1.
 */
#include "filters/framework/FilterBuffAll.h"

namespace QV {

Pinsel::FilterBuffAll::FilterBuffAll(int orient, uint8_t opt) : FilterBuff(orient, opt) { wholeImage = 1; }

void Pinsel::FilterBuffAll::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& kind)
{
    top = bottom = left = right = 0;
    linesPerCall = 1;
    kind = 1;
}

} // namespace QV
