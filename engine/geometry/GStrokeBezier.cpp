/*
 * Copies the control points and fill byte into a new curve.
 */
#include "engine/geometry/GStrokeBezier.h"

namespace QV {

GStrokeBezier* GStrokeBezier::clone() const { return new GStrokeBezier(*this, fill); }

} // namespace QV
