#pragma once
// Registers the readers of the colour engines' adjustment-layer records
// with the filter factory.

namespace QV {

void registerColourFilterClasses();

} // namespace QV
