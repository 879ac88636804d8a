#include "engine/tiles/ColorSpec.h"

namespace QV {

ColorSpec::ColorSpec(uint16_t grey_) : colour(grey_), kind(KindGrey), grey(grey_) {}

// The grey level is not used by colour entries; it stays 0.
ColorSpec::ColorSpec(const Color16& colour_) : colour(colour_), kind(KindRGB) {}

} // namespace QV
