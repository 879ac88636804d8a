/*
 * Scales vectors to unit length and builds face normals from two triangle edges.
 */
#include "filters/engines/common/Vector3.h"

#include <cmath>

namespace QV {

void Vector3::normalize()
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // Dividing by 0 here would turn all three components into NaN.
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
}

Vector3 Vector3::faceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    const float px = c.x - b.x, py = c.y - b.y, pz = c.z - b.z;
    const float qx = b.x - a.x, qy = b.y - a.y, qz = b.z - a.z;
    return {py * qz - pz * qy, pz * qx - px * qz, px * qy - py * qx};
}

} // namespace QV
