#pragma once
// The application's base of band-buffered engines.
#include "filters/framework/FilterBuff.h"

namespace QV {

class FilterCommonBuff : public Pinsel::FilterBuff {
public:
    using Pinsel::FilterBuff::FilterBuff;
    const char* className() const override { return "FilterCommonBuff"; }
};

} // namespace QV
