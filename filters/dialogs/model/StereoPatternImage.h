#pragma once
// The stereogram's pattern from a loaded picture: its colours and, where it
// has one, its mask as opacity (else its opacity value). Only columns below
// the largest period are ever read, so no more are kept.
#include <memory>

#include "filters/engines/patterns/StereoPattern.h"

namespace QV {

class FBitmap;

// Null for no picture or an empty one.
std::shared_ptr<const StereoPattern> stereoPatternFrom(FBitmap* picture);

} // namespace QV
