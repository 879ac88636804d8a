#pragma once
// The blur dialogs' slider scales: fine steps for small radii. The wide
// scale (0..81) reaches 100, the narrow one (0..56) 50.
#include <cstdint>
#include <string>

namespace QV::RadiusScale {

enum class Scale { Wide, Narrow };

int lastPosition(Scale s);
double toRadius(int position, Scale s);
// The position as a real number; the slider takes it truncated.
double toPosition(double radius, Scale s);
int sliderPosition(double radius, Scale s);
// One decimal, halves away from zero, the same in every build.
std::string oneDecimal(double value);

} // namespace QV::RadiusScale
